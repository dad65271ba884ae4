/*
 * Passes a link from one process to another over a local socket whose name both derive from the
 * data directory. HandOver writes one newline-ended line; the Listen side splits its input on
 * newlines and reports each non-empty link to AppLifecycle.
 */
#include "app/LinkForwarder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/AppLifecycle.h"

namespace {
constexpr qint64 kMaxLinkBytes = 8192;
constexpr int kHandOverMs = 1000;
}  // namespace

LinkForwarder::LinkForwarder(const QString& dataDir, QObject* parent) : QObject(parent) {
  // Made absolute so that a relative and a full spelling of one directory hash to the same name.
  const QByteArray key = QDir(dataDir).absolutePath().toUtf8();
  name_ = QStringLiteral("tessera-links-") +
          QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

bool LinkForwarder::HandOver(const QString& url) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kHandOverMs)) return false;
  socket.write(url.toUtf8() + '\n');
  const bool sent = socket.waitForBytesWritten(kHandOverMs);
  socket.disconnectFromServer();
  return sent;
}

void LinkForwarder::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // On Unix a crashed run leaves its socket file behind, which would make listen fail.
  QLocalServer::removeServer(name_);
  if (!server_->listen(name_)) return;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        // 8193 buffered bytes without a newline drop the connection; 8192 still wait for more.
        if (socket->bytesAvailable() > kMaxLinkBytes && !socket->canReadLine()) {
          socket->abort();
          return;
        }
        // One signal may bring several lines; an unfinished one stays buffered until the next.
        while (socket->canReadLine()) {
          const QString url = QString::fromUtf8(socket->readLine(kMaxLinkBytes)).trimmed();
          if (!url.isEmpty()) AppLifecycle::instance().ReportLinkReceived(url);
        }
      });
    }
  });
}
