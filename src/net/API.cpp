/*
 * Turns each server operation into a named list of form values and carries it through one shared
 * path to the callback. A catalogue method picks the action path and fields; the gated ones first
 * ask "version" through VersionCheck and then go on to PostData, while the version request and the
 * token check go there directly. Post encodes the form, hands it to the transport and turns the
 * outcome into either one parsed record or one failure code. The settings given to configure
 * decide host and trust, so they need to be in place before the first request.
 */
#include "net/API.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>

#include <exception>

#include "BuildSettings.h"
#include "core/LanguageContoller.h"
#include "net/SecretMask.h"
#include "store/AppInfo.h"

// When no log hook is set, log() writes all its levels to this category as info messages, so a Qt
// logging rule such as tessera.api.info=false silences errors as well.
Q_LOGGING_CATEGORY(lcApi, "tessera.api")

namespace {

// A null QString is a value that was never given; the form must not go out.
FormField F(const char* name, const QString& value) {
  // The field starts without a value, and only a non-null string fills it. F("tel", "") therefore
  // goes out as an empty tel, while F("tel", QString()) stays unset and makes Post answer with
  // status 1.
  FormField field{QString::fromLatin1(name), std::nullopt};
  if (!value.isNull()) field.value = value;
  return field;
}

// A text whose "nothing" is the empty text (the deep-link code, the
// customer-data fields, a report): a null QString here is sent empty.
FormField E(const char* name, const QString& value) {
  // The result always carries a value, so a field built here can never hold a request back. Use it
  // only where the server may take empty text for "nothing"; with F the same null would stop the
  // whole form.
  return FormField{QString::fromLatin1(name), value.isNull() ? QStringLiteral("") : value};
}

}  // namespace

// ---- Endpoint

API::EServerEndpoint API::ServerEndPoint() {
  // Worked out once, on the first call, and kept for the life of the process. The comparison is
  // exact and case-sensitive, so any name other than the three tested here, even "Production",
  // gives DEV.
  static const EServerEndpoint endpoint = [] {
    const QLatin1String name(BuildSettings::Endpoint);
    if (name == QLatin1String("production")) return EServerEndpoint::PRODUCTION;
    if (name == QLatin1String("staging")) return EServerEndpoint::STG;
    if (name == QLatin1String("test")) return EServerEndpoint::TEST;
    return EServerEndpoint::DEV;
  }();
  return endpoint;
}

// The development host is set before the switch, so DEV and any value outside the enumerators both
// end up with it. The result has a scheme but no trailing slash, because BASEURL() appends
// "/api/".
QString API::HostOf(EServerEndpoint endpoint) {
  const char* name = BuildSettings::HostDevelopment;
  switch (endpoint) {
    case EServerEndpoint::PRODUCTION:
      name = BuildSettings::HostProduction;
      break;
    case EServerEndpoint::STG:
      name = BuildSettings::HostStaging;
      break;
    case EServerEndpoint::TEST:
      name = BuildSettings::HostTest;
      break;
    case EServerEndpoint::DEV:
      break;
  }
  return QStringLiteral("https://") + QString::fromUtf8(name);
}

QString API::HOST() const {
  return settings_.host.isEmpty() ? HostOf(ServerEndPoint()) : settings_.host;
}

QString API::ApplicationVersion() {
  return QString::fromUtf8(BuildSettings::AppVersion);
}

// Both options may be empty, which leaves default settings and returns true. *error is written
// only on refusal. After a refusal *out may be half filled, for instance with the host set but no
// certificates, so callers must not use it then.
bool API::RunSettingsFromOptions(const QString& serverUrl, const QString& caCertFile, RunSettings* out,
                                 QString* error) {
  *out = RunSettings{};
  if (!BuildSettings::DevOptions && (!serverUrl.isEmpty() || !caCertFile.isEmpty())) {
    *error = QStringLiteral("--server and --ca-cert are not available in production builds");
    return false;
  }
  if (!serverUrl.isEmpty()) {
    const QUrl url(serverUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
      *error =
          QStringLiteral("--server wants an https URL of a host, such as https://127.0.0.1:8443, not \"%1\"")
              .arg(serverUrl);
      return false;
    }
    // Removes the single "/" that the check above lets through; otherwise BASEURL() would contain
    // "//api/".
    out->host = url.adjusted(QUrl::RemovePath | QUrl::StripTrailingSlash).toString();
  }
  if (!caCertFile.isEmpty()) {
    QFile file(caCertFile);
    if (!file.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("--ca-cert: cannot read %1").arg(caCertFile);
      return false;
    }
    // One file may hold several PEM certificates and all of them are taken. Text that is not PEM
    // gives an empty list rather than an error, which is why emptiness is tested next.
    out->trust.extraCaCertificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (out->trust.extraCaCertificates.isEmpty()) {
      *error = QStringLiteral("--ca-cert: %1 holds no PEM certificate").arg(caCertFile);
      return false;
    }
  }
  return true;
}

// ---- Instance

API::API(QObject* parent) : QObject(parent), transport_(new ApiTransport(this)) {}

API::~API() = default;

// Created on first use and never deleted, so it stays valid for callbacks that arrive late, even
// while other static objects are being destroyed.
API& API::instance() {
  static API* client = new API();
  return *client;
}

// The host is read from settings_ each time a URL is built, but trust has to be pushed to the
// transport. Changing one without the other would leave the new host checked against the old
// certificates.
void API::configure(const RunSettings& settings) {
  settings_ = settings;
  transport_->setTrust(settings.trust);
}

// ---- Frame

void API::log(LogLevel level, const QString& line) const {
  // A hook replaces the Qt output completely; a line is never written to both.
  if (hooks.log) {
    hooks.log(level, line);
    return;
  }
  // The log output; kept below warning level so an unreachable server in a
  // test or a demo is not mistaken for a fault of the program.
  switch (level) {
    case LogLevel::Info:
      qCInfo(lcApi).noquote() << line;
      break;
    case LogLevel::Warning:
      qCInfo(lcApi).noquote() << "[warning]" << line;
      break;
    case LogLevel::Error:
      qCInfo(lcApi).noquote() << "[error]" << line;
      break;
  }
}

// Writes three error lines in order: the URL, the start of the answer, then the message. The body
// is empty when no answer was received. Form values are not part of the URL, and sent is passed on
// so that the texts can be masked against them.
void API::logAnswerFailure(const QString& url, const QByteArray& body, const FormArgs& sent,
                           const QString& message) const {
  log(LogLevel::Error, QStringLiteral("api ") + url);
  // Only the start of a long answer is decoded and logged.
  const QString answer = QString::fromUtf8(body.left(SecretMask::MaxLoggedChars * 4));
  const QString excerpt = SecretMask::MaskedExcerpt(answer, sent);
  // A UTF-8 character takes at most four bytes, so the decoded prefix covers MaxLoggedChars
  // characters when the body is long enough. This is the number of bytes after that prefix; it is
  // zero or negative for a short body, and then no note is added.
  const qsizetype more = body.size() - qsizetype(SecretMask::MaxLoggedChars) * 4;
  log(LogLevel::Error, QStringLiteral("API response ") + excerpt +
                           (more > 0 ? QStringLiteral(" (%1 more bytes)").arg(more) : QString()));
  // A secret of the answer quoted in the message is masked wherever it stood in the answer.
  log(LogLevel::Error,
      SecretMask::Masked(SecretMask::MaskedExcerpt(message, sent), sent, QString::fromUtf8(body)));
}

void API::Post(const QString& urlIn, const Args& args, Delivery delivery) {
  // Adds the closing slash the server paths need, without doubling one already there: "version"
  // goes out as "version/".
  const QString url = urlIn.endsWith(QLatin1Char('/')) ? urlIn : urlIn + QLatin1Char('/');
  const std::optional<QByteArray> body = ApiForm::Body(args);
  // A copy kept only for masking log lines, because the answer arrives after the caller's
  // arguments may be gone. An operation without arguments gets an empty list.
  const FormArgs sent = args.value_or(FormArgs{});
  // No body means a form value was missing. Nothing is sent, and the callback gets status 1 before
  // Post returns, so a caller must be ready for an answer that comes synchronously.
  if (!body) {
    if (!delivery.hasCallback) return;
    try {
      delivery.deliverFailure(1);
    } catch (const std::exception& e) {
      logAnswerFailure(url, {}, sent, QString::fromUtf8(e.what()));
    } catch (...) {
      logAnswerFailure(url, {}, sent, QStringLiteral("unknown failure in the callback"));
    }
    return;
  }
  transport_->Post(
      QUrl(url), *body, [this, url, sent, delivery = std::move(delivery)](const TransportResult& r) {
        // No usable answer arrived, so the body is ignored and the callback gets 501. An exception
        // from the callback is logged and stops here instead of travelling up into the transport.
        if (!r.ok) {
          if (!r.errorText.isEmpty())
            log(LogLevel::Warning, QStringLiteral("API Error: ") + SecretMask::Masked(r.errorText, sent));
          if (!delivery.hasCallback) return;
          try {
            delivery.deliverFailure(501);
          } catch (const std::exception& e) {
            logAnswerFailure(url, {}, sent, QString::fromUtf8(e.what()));
          } catch (...) {
            logAnswerFailure(url, {}, sent, QStringLiteral("unknown failure in the callback"));
          }
          return;
        }
        // Without a callback the answer is dropped unread; calling an empty std::function would
        // throw.
        if (!delivery.hasCallback) return;
        bool read = false;
        try {
          read = delivery.readAndDeliver(r.body);
        } catch (const std::exception& e) {
          // The callback had the answer and failed while handling it: it has run
          // once, so it is not called a second time.
          logAnswerFailure(url, r.body, sent, QString::fromUtf8(e.what()));
          return;
        } catch (...) {
          logAnswerFailure(url, r.body, sent, QStringLiteral("unknown failure in the callback"));
          return;
        }
        // True means the callback has already run with the parsed record. False means parsing
        // failed before it was called, so delivering status 1 below is still its first and only
        // call.
        if (read) return;
        logAnswerFailure(url, r.body, sent, QStringLiteral("the answer is not a readable answer record"));
        try {
          delivery.deliverFailure(1);
        } catch (const std::exception& e) {
          logAnswerFailure(url, r.body, sent, QString::fromUtf8(e.what()));
        } catch (...) {
          logAnswerFailure(url, r.body, sent, QStringLiteral("unknown failure in the callback"));
        }
      });
}

void API::VersionCheck(std::function<void(bool mayPass)> done) {
  AppVersion(QString::fromLatin1(VersionDevice), ApplicationVersion(), [this, done](const Response& answer) {
    // Only a definite verdict can block. If the version request itself fails with 501 or 1,
    // done(true) runs and the real operation is tried, so its caller gets that operation's own
    // failure rather than silence.
    if (answer.status_cd == 200) {
      // Passed on before the verdict is looked at, so the server time is used even when this
      // version is then blocked.
      if (hooks.serverTimeReceived) hooks.serverTimeReceived(answer.data.current_datetime);
      // An answer without a version record counts as status 0 and passes. Status 2 or 4 shows the
      // dialog and calls done(false); any other value, such as 1, goes on to done(true).
      const int status = answer.data.version ? answer.data.version->status : 0;
      if (status == 2 || status == 4) {
        const QString title = LanguageContoller::Get(QStringLiteral("TitleInfoDialog"));
        // The record can be read without another check: a status of 2 or 4 can only have come from
        // a version that is present.
        const QString message = answer.data.version->message;
        if (hooks.showVersionDialog) hooks.showVersionDialog(title, message, status);
        done(false);
        return;
      }
    }
    done(true);
  });
}

// ---- Catalogue

void API::MakeAid(const QString& device, const QString& os_version, const QString& app_version,
                  Callback<Response> cb) {
  Call(QStringLiteral("makeAid"),
       FormArgs{F("device", device), F("os_version", os_version), F("app_version", app_version)},
       std::move(cb));
}

void API::UserMakeSMSAuth(const QString& aid, Callback<Response> cb) {
  Call(QStringLiteral("user/makeSmsAuth"), FormArgs{F("aid", aid)}, std::move(cb));
}

void API::UserMakeSMSAuthAndroid(const QString& aid, const QString& tel, Callback<Response> cb) {
  Call(QStringLiteral("user/makeSmsAuthAndroid"), FormArgs{F("aid", aid), F("tel", tel)}, std::move(cb));
}

void API::UserMakeTelAuth(const QString& aid, const QString& device, const QString& tel,
                          Callback<Response> cb) {
  Call(QStringLiteral("user/makeTelAuth"), FormArgs{F("aid", aid), F("device", device), F("tel", tel)},
       std::move(cb));
}

void API::UserSignUpCheck(const QString& aid, Callback<Response> cb) {
  Call(QStringLiteral("user/signUpCheck"), FormArgs{F("aid", aid)}, std::move(cb));
}

void API::UserSignUp(const QString& aid, Callback<Response> cb) {
  Call(QStringLiteral("user/signUp"), FormArgs{F("aid", aid)}, std::move(cb));
}

void API::UserLoginAndroid(const QString& onetime_cd, Callback<Response> cb) {
  Call(QStringLiteral("user/loginAndroid"), FormArgs{F("onetime_cd", onetime_cd)}, std::move(cb));
}

void API::DeleteAccount(const QString& aid, const QString& session_id, Callback<Response> cb) {
  Call(QStringLiteral("user/deleteUserInfo"), FormArgs{F("aid", aid), F("session_id", session_id)},
       std::move(cb));
}

void API::TicketList(const QString& session_id, const QString& external_app_cd, Callback<Response> cb) {
  // The session must be given, but a null app code is the normal case of no deep link and goes out
  // as empty text.
  Call(QStringLiteral("ticket/list/unused"),
       FormArgs{F("session_id", session_id), E("external_app_cd", external_app_cd)}, std::move(cb));
}

void API::UsedTicketList(const QString& session_id, Callback<Response> cb) {
  Call(QStringLiteral("ticket/list/used"), FormArgs{F("session_id", session_id)}, std::move(cb));
}

void API::News(const QString& session_id, Callback<Response> cb) {
  Call(QStringLiteral("news"), FormArgs{F("session_id", session_id)}, std::move(cb));
}

void API::TicketFellowSave(const QString& session_id, const QString& invitation_reservation_no,
                           const QString& name1, const QString& tel, Callback<Response> cb) {
  Call(QStringLiteral("ticket/fellow/save"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no),
                F("name1", name1), F("tel", tel)},
       std::move(cb));
}

void API::TicketFellowReceive(const QString& session_id, const QString& invitation_reservation_no,
                              const QString& fellow_user_tell, Callback<Response> cb) {
  Call(QStringLiteral("ticket/fellow/receive"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no),
                F("fellow_user_tell", fellow_user_tell)},
       std::move(cb));
}

void API::TicketFellowReturn(const QString& session_id, const QString& invitation_reservation_no,
                             Callback<Response> cb) {
  Call(QStringLiteral("ticket/fellow/return"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no)},
       std::move(cb));
}

void API::TicketFellowRequest(const QString& session_id, const QString& invitation_reservation_no,
                              const QString& fellow_user_tell, Callback<Response> cb) {
  Call(QStringLiteral("ticket/fellow/request"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no),
                F("fellow_user_tell", fellow_user_tell)},
       std::move(cb));
}

void API::TicketFellowCancel(const QString& session_id, const QString& invitation_reservation_no,
                             Callback<Response> cb) {
  Call(QStringLiteral("ticket/fellow/cancel"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no)},
       std::move(cb));
}

void API::TicketCompletion(const QString& session_id, const QString& invitation_reservation_no,
                           const QString& completion_time, const QString& accident_mode,
                           Callback<Response> cb) {
  Call(QStringLiteral("ticket/completion"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no),
                F("completion_time", completion_time), F("accident_mode", accident_mode)},
       std::move(cb));
}

void API::ErrorLog(const QString& aid, const QString& session_id, const QString& tel,
                   const QString& error_log, Callback<Response> cb) {
  // Only the report text may be null. A null aid, session_id or tel keeps the report from being
  // sent, and cb gets status 1.
  Call(QStringLiteral("errorLog"),
       FormArgs{F("aid", aid), F("session_id", session_id), F("tel", tel), E("error_log", error_log)},
       std::move(cb));
}

void API::BundleCompletion(const QString& session_id, const QString& invitation_reservation_no,
                           const QString& completion_time, const QString& accident_mode,
                           Callback<Response> cb) {
  Call(QStringLiteral("ticket/bundle_completion"),
       FormArgs{F("session_id", session_id), F("invitation_reservation_no", invitation_reservation_no),
                F("completion_time", completion_time), F("accident_mode", accident_mode)},
       std::move(cb));
}

void API::ChangeLog(const QString& aid, const QString& session_id, const QString& tel,
                    const QString& change_time, const QString& change_password, Callback<Response> cb) {
  Call(QStringLiteral("changeLog"),
       FormArgs{F("aid", aid), F("session_id", session_id), F("tel", tel), F("change_time", change_time),
                F("change_password", change_password)},
       std::move(cb));
}

void API::Completion(bool entrance, const QString& sessionId, const QString& invitationReservationNo,
                     const QString& completionDate, const QString& accident_mode, Callback<Response> cb) {
  // Chooses between two actions with identical fields: true posts to ticket/completion, false to
  // ticket/bundle_completion.
  if (entrance)
    TicketCompletion(sessionId, invitationReservationNo, completionDate, accident_mode, std::move(cb));
  else
    BundleCompletion(sessionId, invitationReservationNo, completionDate, accident_mode, std::move(cb));
}

void API::AppVersion(const QString& device, const QString& version, Callback<Response> cb) {
  // Must bypass the version gate: VersionCheck calls this method, so a gated call would ask for
  // the version again without end.
  CallPostData<Response>(QStringLiteral("version"), FormArgs{F("device", device), F("version", version)},
                         std::move(cb));
}

void API::ErrorMsgs(Callback<Response> cb) {
  // The one operation here with no form at all; nullopt stands for no arguments, unlike a list
  // holding a field without a value, which stops the request.
  Call(QStringLiteral("error_msg"), std::nullopt, std::move(cb));
}

void API::CompletionImage(const QString& session_id, qint32 performance_id, qint32 performance_detail_id,
                          Callback<Response> cb) {
  // The two ids are turned into decimal text and so are never null; only a null session_id can
  // stop this request.
  Call(QStringLiteral("ticket/completion_img"),
       FormArgs{F("session_id", session_id), F("performance_id", QString::number(performance_id)),
                F("performance_detail_id", QString::number(performance_detail_id))},
       std::move(cb));
}

void API::MailAuth(const QString& session_id, const QString& email, Callback<Response> cb) {
  Call(QStringLiteral("mail/auth"), FormArgs{F("session_id", session_id), F("email", email)}, std::move(cb));
}

void API::CustormerDataSave(const QString& session_id, Callback<Response> cb) {
  // The stored customer data is copied into the form during this call, before the version gate
  // answers, so later edits do not change what is sent.
  CustormerDataSave(session_id, AppInfo::instance().CustomerDat, std::move(cb));
}

void API::CustormerDataSave(const QString& session_id, const CustomerDat& c, Callback<Response> cb) {
  // A partly filled customer record can be saved: null texts go out empty and sex is always sent
  // as a number. Only a null session_id stops the request.
  Call(QStringLiteral("user/save"),
       FormArgs{F("session_id", session_id), E("last_name", c.last_name), E("first_name", c.first_name),
                E("last_name_kana", c.last_name_kana), E("first_name_kana", c.first_name_kana),
                F("sex", QString::number(c.sex)), E("birthday", c.birthday), E("email", c.email),
                E("postcode", c.postcode), E("prefecture", c.prefecture), E("city", c.city),
                E("town_address", c.town_address), E("building", c.building)},
       std::move(cb));
}

void API::CustormerDataGet(const QString& session_id, Callback<ResponseCD> cb) {
  CallB<ResponseCD>(QStringLiteral("user/info"), FormArgs{F("session_id", session_id)}, std::move(cb));
}

void API::PerformancePopupConfirm(const QString& session_id, const QString& reservation_no,
                                  const QString& popup_id, Callback<Response> cb) {
  Call(QStringLiteral("ticket/confirmedPopup"),
       FormArgs{F("session_id", session_id), F("reservation_no", reservation_no), F("popup_id", popup_id)},
       std::move(cb));
}

void API::MakeTekkoAuth(const QString& aid, const QString& session_id, Callback<Response> cb) {
  Call(QStringLiteral("user/makeTekkoAuth"), FormArgs{F("aid", aid), F("session_id", session_id)},
       std::move(cb));
}

void API::CheckToken(const QString& aid, const QString& session_id, Callback<ResponseCheckToken> cb) {
  // Skips the version gate, so the token can be checked and cb is called even when this version is
  // blocked.
  CallPostData<ResponseCheckToken>(QStringLiteral("user/checkToken"),
                                   FormArgs{F("aid", aid), F("session_id", session_id)}, std::move(cb));
}
