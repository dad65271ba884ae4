#pragma once
// A small HTTPS peer that reads raw HTTP requests the way the ticketing server
// does and answers every one with a fixed JSON envelope ("version" with an
// open gate, everything else 200 with empty data unless the test answers
// itself). It shares nothing with the client's encoder or the development
// server's request handling, so what it records is what the client put on
// the wire.

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "devserver/DevCerts.h"

namespace rawpeer {

struct RawRequest {
  QByteArray method;
  QByteArray path;
  QByteArray contentType;
  QByteArray body;
};

// An answer: status line, content type and body.
struct RawAnswer {
  QByteArray status = "200 OK";
  QByteArray contentType = "application/json";
  QByteArray body = R"({"status":true,"status_cd":200,"data":{},"error":[]})";
};

// A fresh certificate authority and server certificate for the peer.
struct PeerCerts {
  PeerCerts() {
    QString error;
    ok = dir.isValid() && DevCerts::Ensure(dir.path(), &paths, &error);
  }
  QTemporaryDir dir;
  DevCertPaths paths;
  bool ok = false;
};

// One connection: reads the request line, the headers and Content-Length
// bytes of body, then answers.
class RawPeer : public QObject {
 public:
  explicit RawPeer(const DevCertPaths& certs) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QFile certFile(certs.serverCert), keyFile(certs.serverKey);
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) serve(socket);
    });
    server_.listen(QHostAddress::LocalHost, 0);
  }
  QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }
  // The paths asked for, without the version check.
  QStringList paths() const {
    QStringList out;
    for (const auto& r : requests)
      if (r.path != "/api/version/") out << QString::fromLatin1(r.path);
    return out;
  }
  std::vector<RawRequest> requests;
  // The answer to every request but the version check, which always finds the
  // gate open; unset: 200 with empty data.
  std::function<RawAnswer(const RawRequest&)> answer;

 private:
  void serve(QSslSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
      if (headerEnd < 0) return;
      RawRequest r;
      const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      r.method = requestLine.value(0);
      r.path = requestLine.value(1);
      qsizetype length = 0;
      for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") length = value.toLongLong();
        if (name == "content-type") r.contentType = value;
      }
      if (buffer->size() < headerEnd + 4 + length) return;
      r.body = buffer->mid(headerEnd + 4, length);
      requests.push_back(r);
      RawAnswer a;
      if (r.path == "/api/version/")
        a.body = R"({"status":true,"status_cd":200,"data":{"current_datetime":"2026-12-23 10:00:00",)"
                 R"("version":{"status":0}},"error":[]})";
      else if (answer)
        a = answer(r);
      socket->write("HTTP/1.1 " + a.status + "\r\nContent-Type: " + a.contentType +
                    "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                    "\r\n\r\n" + a.body);
      socket->disconnectFromHost();
    });
  }
  QSslServer server_;
};

// The peer's own reading of a form body.
inline QList<std::pair<QString, QString>> DecodeForm(const QByteArray& body) {
  QList<std::pair<QString, QString>> fields;
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    auto decode = [](QByteArray part) {
      part.replace('+', ' ');
      return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    fields.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
  }
  return fields;
}

// One field of a form body, as the peer reads it (empty when it is not there).
inline QString FormField(const QByteArray& body, const char* name) {
  for (const auto& f : DecodeForm(body))
    if (f.first == QLatin1String(name)) return f.second;
  return {};
}

}  // namespace rawpeer
