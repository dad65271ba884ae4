/*
 * Sends form bodies through one QNetworkAccessManager and turns the outcome into a TransportResult
 * for the caller's callback. Post either queues the request while held or starts it, with a
 * time-out and a size check that both end it by abort(); the finished handler then works out the
 * result from the flags they set. inFlight_ rises for a queued or started post and falls when it
 * finishes. A request uses the TLS trust in force when it is started, not when it was queued.
 */
#include "net/ApiTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslSocket>

#include <memory>
#include <utility>

#include "BuildSettings.h"
#include "core/TimeSource.h"
#include "net/JsonFields.h"

namespace {
// The whole body, straight into a buffer with the JSON reader's padding after it.
QByteArray ReadAllPadded(QIODevice& device) {
  QByteArray body = Json::PaddedBuffer(device.bytesAvailable());
  while (device.bytesAvailable() > 0) {
    const qsizetype had = body.size();
    const qint64 wanted = device.bytesAvailable();
    // The padding is counted in each check, so that later chunks cannot use up the room the JSON
    // reader needs.
    if (body.capacity() < had + wanted + Json::ReadPadding) body.reserve(had + wanted + Json::ReadPadding);
    body.resize(had + wanted);
    const qint64 got = device.read(body.data() + had, wanted);
    // Cuts off what read() did not fill: 1000 wanted and 600 got leaves had + 600; an error (-1)
    // counts as 0 and ends the loop.
    body.resize(had + std::max<qint64>(got, 0));
    if (got <= 0) break;
  }
  return body;
}
}  // namespace

ApiTransport::ApiTransport(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), maxAnswerBytes_(BuildSettings::MaxAnswerBytes) {
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiTransport::~ApiTransport() = default;

void ApiTransport::setTrust(const TlsTrust& trust) {
  trust_ = trust;
  // Open connections were verified under the old trust; drop them.
  manager_->clearConnectionCache();
  manager_->clearAccessCache();
}

QSslConfiguration ApiTransport::sslConfiguration() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // With onlyExtra the list is replaced, so the system's authorities no longer count; otherwise
  // the extra ones are added to it.
  if (trust_.onlyExtra)
    config.setCaCertificates(trust_.extraCaCertificates);
  else if (!trust_.extraCaCertificates.isEmpty())
    config.addCaCertificates(trust_.extraCaCertificates);
  return config;
}

void ApiTransport::Hold() {
  held_ = true;
}

void ApiTransport::Release() {
  held_ = false;
  // held_ is already false, so Post sends instead of queueing again. The post was counted when
  // queued and Post counts it anew, hence the decrement. The exchange empties the member before
  // the loop.
  for (HeldPost& post : std::exchange(heldPosts_, {})) {
    --inFlight_;
    Post(post.url, post.body, std::move(post.done));
  }
}

void ApiTransport::Post(const QUrl& url, const QByteArray& body,
                        std::function<void(const TransportResult&)> done) {
  if (held_) {
    heldPosts_.push_back({url, body, std::move(done)});
    ++inFlight_;
    return;
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setSslConfiguration(sslConfiguration());

  QNetworkReply* reply = manager_->post(request, body);
  ++inFlight_;
  auto timedOut = std::make_shared<bool>(false);
  // The body is refused as soon as it is known to be too large: by its
  // announced length, or by what has arrived.
  auto tooLarge = std::make_shared<bool>(false);
  const qint64 limit = maxAnswerBytes_;
  auto checkSize = [reply, tooLarge, limit](qint64 received) {
    if (*tooLarge) return;
    // A missing length header reads as 0, so then only the received count decides.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (received <= limit && announced <= limit) return;
    *tooLarge = true;
    // The flag has to be set before abort(), since abort() emits finished and the handler there
    // must already see the reason.
    reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
  connect(reply, &QNetworkReply::downloadProgress, reply, [checkSize](qint64 received, qint64) {
    checkSize(received);
  });
  // The clock that armed the delay cancels it (tests swap clocks between cases).
  QPointer<TimeSource> clock = &TimeSource::instance();
  const TimeSource::TimerId timer = clock->after(timeoutMs_, reply, [reply, timedOut] {
    *timedOut = true;
    reply->abort();
  });

  connect(reply, &QNetworkReply::finished, this,
          [this, reply, clock, timer, timedOut, tooLarge, limit, done = std::move(done)] {
            if (clock) clock->cancel(timer);
            --inFlight_;
            TransportResult result;
            result.timedOut = *timedOut;
            result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The size flag is tested first because an aborted reply also reports an error, and
            // that text would hide the reason.
            if (*tooLarge) {
              result.errorText = QStringLiteral("answer larger than %1 bytes refused").arg(limit);
            } else if (reply->error() != QNetworkReply::NoError) {
              result.errorText = result.timedOut ? QStringLiteral("request timed out") : reply->errorString();
            } else if (result.httpStatus >= 300 || result.httpStatus < 200) {
              // Qt reports no error for a redirect it was told not to follow, so a 3xx has to be
              // turned into a failure here.
              result.errorText =
                  QStringLiteral("HTTP %1 not accepted (redirects are not followed)").arg(result.httpStatus);
            } else {
              result.ok = true;
              // Read into a buffer with the room the JSON reader needs
              // after the text, so the answer is read where it stands.
              result.body = ReadAllPadded(*reply);
            }
            // Deleted later, since this runs inside a signal of the reply itself.
            reply->deleteLater();
            done(result);
          });
}
