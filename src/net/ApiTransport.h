#pragma once
// One HTTPS form POST with a whole-request time-out: the transport under the
// API client. TLS verification is always on; redirects are never followed (a
// 3xx answer is a failure, so a session id is never re-posted elsewhere).
// The time-out is a TimeSource delay that aborts the request, because Qt's
// transfer time-out only measures silence on the connection.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkAccessManager;

struct TransportResult {
  bool ok = false;     // completed with an HTTP status below 300
  int httpStatus = 0;  // 0 when no answer arrived
  bool timedOut = false;
  QString errorText;  // the transport's description of a failure
  QByteArray body;
};

// Which certificate authorities the client trusts for this run.
struct TlsTrust {
  QList<QSslCertificate> extraCaCertificates;  // trusted in addition to the system's
  bool onlyExtra = false;                      // trust nothing but extraCaCertificates
};

class ApiTransport : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 DefaultTimeoutMs = 30000;

  explicit ApiTransport(QObject* parent = nullptr);
  ~ApiTransport() override;

  void setTrust(const TlsTrust& trust);
  const TlsTrust& trust() const { return trust_; }
  void setTimeoutMs(qint64 ms) { timeoutMs_ = ms; }
  qint64 timeoutMs() const { return timeoutMs_; }
  // An answer whose body is larger is aborted (a failure, like no answer).
  void setMaxAnswerBytes(qint64 bytes) { maxAnswerBytes_ = bytes; }
  qint64 maxAnswerBytes() const { return maxAnswerBytes_; }

  // Posts body as a UTF-8 form; done runs exactly once, on the main thread.
  void Post(const QUrl& url, const QByteArray& body, std::function<void(const TransportResult&)> done);

  // Requests started and not yet finished (held ones too).
  int inFlight() const { return inFlight_; }

  // While held, posts wait in order and go out on Release(): start-up holds
  // them until its first frame is out (the first request loads the TLS
  // backend and starts the network thread).
  void Hold();
  void Release();

 private:
  QSslConfiguration sslConfiguration() const;

  QNetworkAccessManager* manager_;
  TlsTrust trust_;
  qint64 timeoutMs_ = DefaultTimeoutMs;
  qint64 maxAnswerBytes_;
  int inFlight_ = 0;
  struct HeldPost {
    QUrl url;
    QByteArray body;
    std::function<void(const TransportResult&)> done;
  };
  bool held_ = false;
  std::vector<HeldPost> heldPosts_;
};
