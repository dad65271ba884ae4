/*
 * Signs the run in through two blocking requests: one for an installation id, one for a session
 * that belongs to that id and the telephone number. Both go through post, which turns the
 * asynchronous transport into a call that waits in a local event loop. The time-out applies to
 * each request separately.
 */
#include "app/DevSignIn.h"

#include "BuildSettings.h"

#if TESSERA_DEV_OPTIONS

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "net/API.h"
#include "net/ApiTransport.h"
#include "store/AppInfo.h"

namespace DevSignIn {

namespace {

// One POST, waited for in a local event loop.
bool post(API& api, const QUrl& url, const QByteArray& body, int timeoutMs, QByteArray* answer,
          QString* error) {
  QEventLoop loop;
  bool finished = false;
  TransportResult result;
  api.transport().Post(url, body, [&](const TransportResult& r) {
    result = r;
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  // If the transport answers inside Post, quit() has come before exec() and has no effect, so
  // entering the loop then would wait for the whole time-out.
  if (!finished) loop.exec();
  if (!finished) {
    *error = QStringLiteral("%1 did not answer within %2 ms").arg(url.path()).arg(timeoutMs);
    return false;
  }
  if (!result.ok) {
    *error = QStringLiteral("%1: %2").arg(url.path(), result.errorText);
    return false;
  }
  *answer = result.body;
  return true;
}

}  // namespace

bool Run(API& api, const QString& tel, QString* error, int timeoutMs) {
  const QString host = api.HOST();
  QByteArray answer;
  if (!post(api, QUrl(host + QStringLiteral("/api/makeAid/")),
            QByteArrayLiteral("device=desktop&os_version=dev-signin&app_version=dev-signin"), timeoutMs,
            &answer, error))
    return false;
  // Expects {"data": {"aid": "..."}}. A missing level or a body that is not JSON yields an empty
  // string, so one test covers every malformed answer.
  const QString aid =
      QJsonDocument::fromJson(answer).object().value("data").toObject().value("aid").toString();
  if (aid.isEmpty()) {
    *error = QStringLiteral("makeAid gave no installation id");
    return false;
  }
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("tel"), tel);
  query.addQueryItem(QStringLiteral("aid"), aid);
  QUrl session(host + QStringLiteral("/__dev/session"));
  session.setQuery(query);
  if (!post(api, session, {}, timeoutMs, &answer, error)) return false;
  // The session comes as plain text, not JSON; trimming removes a trailing line break that would
  // otherwise become part of the id.
  const QString sessionId = QString::fromUtf8(answer).trimmed();
  if (sessionId.isEmpty()) {
    *error = QStringLiteral("the server issued no session for %1").arg(tel);
    return false;
  }
  // Stored after both requests have succeeded, so a failure leaves the previous sign-in as it was.
  AppInfo::instance().Set(tel, sessionId, aid);
  return true;
}

}  // namespace DevSignIn

#endif  // TESSERA_DEV_OPTIONS
