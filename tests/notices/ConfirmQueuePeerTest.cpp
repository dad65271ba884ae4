// A small HTTPS peer that answers the way the ticketing server's operations
// are described, and records what reaches it. A popup confirmed while the
// server is out of reach, or while a captive page answers in its place, waits
// in the offline queue; the next refresh sends it once, with the session id
// stored at confirmation time, before it asks for the ticket list.
#include <gtest/gtest.h>

#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <memory>

#include "devserver/DevCerts.h"
#include "net/NetTestSupport.h"
#include "notices/ScreenPopupPerformance.h"
#include "support/ShellHarness.h"

namespace {

struct PeerRequest {
  QByteArray path;
  QList<std::pair<QString, QString>> form;
  QString field(const char* name) const {
    for (const auto& f : form)
      if (f.first == QLatin1String(name)) return f.second;
    return {};
  }
};

class Peer : public QObject {
 public:
  enum class Mode { Answer, CaptivePage, Unavailable };
  explicit Peer(const DevCertPaths& certs) {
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
  Mode mode = Mode::Answer;
  std::vector<PeerRequest> requests;

 private:
  static QList<std::pair<QString, QString>> decode(const QByteArray& body) {
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
      const qsizetype eq = pair.indexOf('=');
      auto part = [](QByteArray p) {
        p.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(p));
      };
      fields.append({part(pair.left(eq)), part(pair.mid(eq + 1))});
    }
    return fields;
  }
  void serve(QSslSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
      if (headerEnd < 0) return;
      const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
      qsizetype length = 0;
      for (const QByteArray& line : lines.mid(1))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      if (buffer->size() < headerEnd + 4 + length) return;
      PeerRequest r{lines.value(0).trimmed().split(' ').value(1), decode(buffer->mid(headerEnd + 4, length))};
      requests.push_back(r);
      QByteArray status = "200 OK", type = "application/json", answer;
      if (r.path == "/api/version/") {
        answer = R"({"status":true,"status_cd":200,"data":{"current_datetime":"2026-12-23 10:00:00",)"
                 R"("version":{"status":0}},"error":[]})";
      } else if (mode == Mode::CaptivePage) {
        type = "text/html";
        answer = "<html><body>Please sign in to the hotel Wi-Fi</body></html>";
      } else if (mode == Mode::Unavailable) {
        status = "503 Service Unavailable";
        answer = "busy";
      } else if (r.path == "/api/ticket/list/unused/") {
        answer = R"({"status":true,"status_cd":200,"data":{"ticket":[]},"error":[]})";
      } else {
        answer = R"({"status":true,"status_cd":200,"data":{},"error":[]})";
      }
      socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                    "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" +
                    answer);
      socket->disconnectFromHost();
    });
  }
  QSslServer server_;
};

QString at(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Certs {
  Certs() {
    QString error;
    ok = dir.isValid() && DevCerts::Ensure(dir.path(), &paths, &error);
  }
  QTemporaryDir dir;
  DevCertPaths paths;
  bool ok = false;
};

}  // namespace

TEST(ConfirmQueuePeer, QueuedConfirmationGoesOutOnceWithItsSessionBeforeTheNextList) {
  for (const Peer::Mode offline : {Peer::Mode::CaptivePage, Peer::Mode::Unavailable}) {
    SCOPED_TRACE(offline == Peer::Mode::CaptivePage ? "captive page" : "server unavailable");
    Certs certs;
    ASSERT_TRUE(certs.ok);
    Peer peer(certs.paths);
    ShellHarness::Options o;
    o.withWindow = false;
    o.server = peer.url();
    o.caCert = certs.paths.caCert;
    o.prepare = [](AppInfo& info) {
      auto t = std::make_shared<Wire::ResponseTicket>();
      t->reservation_no = QStringLiteral("R77");
      t->reservation_user_tell = info.LoginTel;
      t->popup_flag = 1;
      Wire::ResponsePopup p;
      p.id = QStringLiteral("P-9");
      p.timing_to_display = QStringLiteral("1");
      p.display_count_type = QStringLiteral("0");
      p.schedule_display_startdatetime = at(QDateTime::currentDateTime().addYears(-1));
      p.schedule_display_enddatetime = at(QDateTime::currentDateTime().addYears(1));
      t->popup = {p};
      info.AvailableTickets = {t};
    };
    ShellHarness s(o);
    peer.mode = offline;
    const auto ticket = AppInfo::instance().AvailableTickets.first();
    ASSERT_TRUE(s.sc().ops.ShowPerformancePopupScreen(ticket, PinoEnums::PerformancePopupTiming::Startup, {}, {},
                                                      PinoEnums::PopupHierarchy::Default, false));
    auto* window = qobject_cast<ScreenPopupPerformance*>(s.popups().VisiblePopup());
    ASSERT_NE(window, nullptr);
    window->PrimaryTapped();
    s.Step(100);
    auto& queue = AppInfo::instance().PopupConfirmOfflineDats;
    ASSERT_TRUE(nettest::RunUntil([&] { return queue.size() == 1; }));
    EXPECT_TRUE(ticket->popup[0].IsChecked);
    // The holder's session changes before the upload; the confirmation keeps its own.
    AppInfo::instance().SessionId = QStringLiteral("sid-later");
    peer.requests.clear();
    peer.mode = Peer::Mode::Answer;

    int status = -1;
    s.sc().UpdateData(false, [&status](int st) { status = st; });
    ASSERT_TRUE(nettest::RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, 200);
    const QStringList first = peer.paths();
    const QString sent = first.join(QLatin1Char(' '));
    EXPECT_EQ(first.count(QStringLiteral("/api/ticket/confirmedPopup/")), 1) << sent.toStdString();
    EXPECT_LT(first.indexOf(QStringLiteral("/api/ticket/confirmedPopup/")),
              first.indexOf(QStringLiteral("/api/ticket/list/unused/")))
        << sent.toStdString();
    for (const auto& r : peer.requests) {
      if (r.path != "/api/ticket/confirmedPopup/") continue;
      EXPECT_EQ(r.field("session_id"), QStringLiteral("sid-test"));
      EXPECT_EQ(r.field("reservation_no"), QStringLiteral("R77"));
      EXPECT_EQ(r.field("popup_id"), QStringLiteral("P-9"));
    }
    EXPECT_TRUE(queue.isEmpty());

    // The next refresh sends it no more.
    peer.requests.clear();
    status = -1;
    s.sc().UpdateData(false, [&status](int st) { status = st; });
    ASSERT_TRUE(nettest::RunUntil([&] { return status != -1; }));
    EXPECT_FALSE(peer.paths().contains(QStringLiteral("/api/ticket/confirmedPopup/")));
  }
}
