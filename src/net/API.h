#pragma once
// The one server client. Every operation is an HTTPS form POST to BASEURL +
// action path + "/", answered by a JSON document that is read into one of
// the answer records (API::Response, API::ResponseCD, API::ResponseCheckToken;
// the records are named here through APIRecords). Nearly every operation
// first passes the version gate (a "version" request whose answer also sets
// the server clock).
//
// Failures never arrive as exceptions: the callback gets an answer record
// whose status_cd is 501 (no answer: connection, TLS, time-out, HTTP >= 300)
// or 1 (a form value was missing, or the body was not a readable answer). A
// callback runs exactly once per request; an operation the version gate
// blocks never calls back.
//
// Form values are strings; a null QString is a missing value (the request
// is then not sent, status 1), an empty one is sent empty. Texts whose
// "nothing" is the empty text (the deep-link code, the customer-data fields,
// a report) are sent empty when null.

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

#include "net/APIRecords.h"
#include "net/ApiForm.h"
#include "net/ApiTransport.h"
#include "net/JsonFields.h"

class API : public QObject, public APIRecords {
  Q_OBJECT
 public:
  enum class EServerEndpoint : qint32 { DEV = 0, STG = 1, PRODUCTION = 2, TEST = 3 };
  // The endpoint this build talks to (a build setting).
  static EServerEndpoint ServerEndPoint();
  static bool InProduction() { return ServerEndPoint() == EServerEndpoint::PRODUCTION; }
  static bool InStg() { return ServerEndPoint() == EServerEndpoint::STG; }
  static bool InDev() { return ServerEndPoint() == EServerEndpoint::DEV; }
  static bool InTest() { return ServerEndPoint() == EServerEndpoint::TEST; }
  static QString HostOf(EServerEndpoint endpoint);

  template <typename R>
  using Callback = std::function<void(const R&)>;
  using Args = std::optional<FormArgs>;

  enum class LogLevel { Info, Warning, Error };

  // What the client needs from the rest of the application; unset entries
  // use the application's own (popup stack, server clock, log output).
  struct Hooks {
    std::function<void()> hideLoading;
    std::function<void(const QString& title, const QString& message, int status)> showVersionDialog;
    std::function<void(const QString& current_datetime)> serverTimeReceived;
    std::function<void(LogLevel level, const QString& line)> log;
    // The external app code of the deep link in force, sent with the usable-ticket list.
    std::function<QString()> externalAppCode;
    // The server's verdict on that code: NO_RES when the list is asked for, the
    // merged verdict once a usable-ticket list arrived.
    std::function<void(PinoEnums::ExAppCode verdict)> externalAppVerdict;
    // A usable-ticket list was merged and saved.
    std::function<void()> availableTicketsLoaded;
  };

  // Where this run talks to and whom it trusts (--server, --ca-cert, --demo).
  struct RunSettings {
    QString host;  // scheme and host (and port), no trailing slash; empty: the build's endpoint host
    TlsTrust trust;
  };
  // Reads the development options: an https URL and a PEM file of CA
  // certificates trusted in addition to the system's. Production builds
  // refuse both. False with a one-line message when refused.
  static bool RunSettingsFromOptions(const QString& serverUrl, const QString& caCertFile, RunSettings* out,
                                     QString* error);

  explicit API(QObject* parent = nullptr);
  ~API() override;
  static API& instance();

  void configure(const RunSettings& settings);
  const RunSettings& runSettings() const { return settings_; }
  Hooks hooks;
  ApiTransport& transport() { return *transport_; }

  QString HOST() const;
  QString BASEURL() const { return HOST() + QStringLiteral("/api/"); }

  // ---- Frame
  void Call(const QString& action, Args args, Callback<Response> cb) {
    CallGated<Response>(action, std::move(args), std::move(cb));
  }
  template <typename R>
  void CallB(const QString& action, Args args, Callback<R> cb) {
    CallGated<R>(action, std::move(args), std::move(cb));
  }
  // Without the version gate ("version" itself and "user/checkToken").
  template <typename R>
  void CallPostData(const QString& action, Args args, Callback<R> cb) {
    PostData<R>(BASEURL() + action, std::move(args), std::move(cb));
  }
  template <typename R>
  void PostData(const QString& url, Args args, Callback<R> cb);
  // Asks "version"; mayPass is false when the answer blocks this version (the
  // version dialog is then shown).
  void VersionCheck(std::function<void(bool mayPass)> done);

  // ---- Catalogue (form fields in the order the server expects)
  void MakeAid(const QString& device, const QString& os_version, const QString& app_version,
               Callback<Response> cb);
  void UserMakeSMSAuth(const QString& aid, Callback<Response> cb);
  void UserMakeSMSAuthAndroid(const QString& aid, const QString& tel, Callback<Response> cb);
  void UserMakeTelAuth(const QString& aid, const QString& device, const QString& tel, Callback<Response> cb);
  void UserSignUpCheck(const QString& aid, Callback<Response> cb);
  void UserSignUp(const QString& aid, Callback<Response> cb);
  void UserLoginAndroid(const QString& onetime_cd, Callback<Response> cb);
  void DeleteAccount(const QString& aid, const QString& session_id, Callback<Response> cb);
  void TicketList(const QString& session_id, const QString& external_app_cd, Callback<Response> cb);
  void UsedTicketList(const QString& session_id, Callback<Response> cb);
  void News(const QString& session_id, Callback<Response> cb);
  void TicketFellowSave(const QString& session_id, const QString& invitation_reservation_no,
                        const QString& name1, const QString& tel, Callback<Response> cb);
  void TicketFellowReceive(const QString& session_id, const QString& invitation_reservation_no,
                           const QString& fellow_user_tell, Callback<Response> cb);
  void TicketFellowReturn(const QString& session_id, const QString& invitation_reservation_no,
                          Callback<Response> cb);
  void TicketFellowRequest(const QString& session_id, const QString& invitation_reservation_no,
                           const QString& fellow_user_tell, Callback<Response> cb);
  void TicketFellowCancel(const QString& session_id, const QString& invitation_reservation_no,
                          Callback<Response> cb);
  void TicketCompletion(const QString& session_id, const QString& invitation_reservation_no,
                        const QString& completion_time, const QString& accident_mode, Callback<Response> cb);
  void ErrorLog(const QString& aid, const QString& session_id, const QString& tel, const QString& error_log,
                Callback<Response> cb);
  void BundleCompletion(const QString& session_id, const QString& invitation_reservation_no,
                        const QString& completion_time, const QString& accident_mode, Callback<Response> cb);
  void ChangeLog(const QString& aid, const QString& session_id, const QString& tel,
                 const QString& change_time, const QString& change_password, Callback<Response> cb);
  void Completion(bool entrance, const QString& sessionId, const QString& invitationReservationNo,
                  const QString& completionDate, const QString& accident_mode, Callback<Response> cb);
  void AppVersion(const QString& device, const QString& version, Callback<Response> cb);
  void ErrorMsgs(Callback<Response> cb);
  void CompletionImage(const QString& session_id, qint32 performance_id, qint32 performance_detail_id,
                       Callback<Response> cb);
  void MailAuth(const QString& session_id, const QString& email, Callback<Response> cb);
  // The customer data of AppInfo.CustomerDat at the moment of the call.
  void CustormerDataSave(const QString& session_id, Callback<Response> cb);
  void CustormerDataSave(const QString& session_id, const CustomerDat& customer, Callback<Response> cb);
  void CustormerDataGet(const QString& session_id, Callback<ResponseCD> cb);
  void PerformancePopupConfirm(const QString& session_id, const QString& reservation_no,
                               const QString& popup_id, Callback<Response> cb);
  void MakeTekkoAuth(const QString& aid, const QString& session_id, Callback<Response> cb);
  void CheckToken(const QString& aid, const QString& session_id, Callback<ResponseCheckToken> cb);

  // ---- Ticket lists merged into the state store (APITicketRefresh.cpp)
  // Fetches one list and merges it into AppInfo (TicketMerge), saves, then
  // hands the merged answer to cb whatever its status.
  void GetTicketData(bool isUsed, Callback<Response> cb);
  void GetAvailableTicketData(Callback<Response> cb);
  void GetUsedTicketData(Callback<Response> cb);
  // Marks AppInfo's tickets under outage (also run by the state's start-up).
  static void AccidentDatsToTickets(bool isUsed, bool removeFlag);

  // ---- Offline work, uploaded before every refresh (OfflineUpload.cpp)
  // Sends the queued single entries, bundle exchanges, popup confirmations,
  // the error log and the outage logs, one request at a time, and calls back
  // once with 200 (all sent), 501 (no usable answer; the rest stays queued),
  // 311, or the code that refused a log. Only one chain runs: a caller that
  // comes while it runs gets the same result. A version-gate block ends the
  // chain without a callback, as it does for any gated operation.
  void OfflineProcess(std::function<void(int result)> callback);
  // An entry whose live request is running is left to that request.
  void SetEntryInFlight(const QString& entryId, bool inFlight);
  bool IsEntryInFlight(const QString& entryId) const { return entriesInFlight_.contains(entryId); }
  bool OfflineChainRunning() const { return chainRunning_; }
  // An answer that settles an entry: the server took it (200) or refused it
  // for the seat's state. No answer (501), an unreadable one such as a Wi-Fi
  // login page (1), an ended session (311) and server faults (500 and up)
  // leave it to be sent again.
  static bool IsDefiniteEntryAnswer(int statusCd);
  // "accident_mode" of a queued entry: the mode it was made with, else
  // "1" for a ticket under outage, "2" in fellow-approval mode, "0".
  static QString AccidentModeText(const OfflineDat& entry);
  // What a completion sent through CompletionReportingGate reports when the
  // version gate stopped it.
  static constexpr int GateBlocked = -1;
  // Completion, but a version-gate block is reported as GateBlocked instead of
  // dropping the callback (the version dialog is shown as usual).
  void CompletionReportingGate(bool entrance, const QString& sessionId, const QString& invitationReservationNo,
                               const QString& completionDate, const QString& accident_mode,
                               Callback<Response> cb);

  // The version reported to "version" and the device code sent with it.
  static QString ApplicationVersion();
  static constexpr const char* VersionDevice = "android";

 private:
  // The parts of one request that do not depend on the answer record.
  struct Delivery {
    // Reads body into the record and hands it to the callback; false when
    // the body is not a readable answer (the callback has not run).
    std::function<bool(const QByteArray& body)> readAndDeliver;
    std::function<void(int code)> deliverFailure;
    bool hasCallback = false;
  };
  template <typename R>
  void CallGated(const QString& action, Args args, Callback<R> cb);
  void Post(const QString& url, const Args& args, Delivery delivery);
  void log(LogLevel level, const QString& line) const;
  void logAnswerFailure(const QString& url, const QByteArray& body, const FormArgs& sent,
                        const QString& message) const;

  RunSettings settings_;
  ApiTransport* transport_;

  // Offline chain (OfflineUpload.cpp).
  void runOfflineChain();
  void finishOfflineChain(int result);
  void DoEntrance(const OfflineDat& entry, bool isBundle, std::function<void(int statusCd)> callback);
  void OfflineProcessPopupConfirm();
  void CallErrorLog();
  void SendAccidentLog();
  void ShowOfflineLogs() const;
  bool chainRunning_ = false;
  std::vector<std::function<void(int)>> chainWaiting_;
  QSet<QString> entriesInFlight_;
};

template <typename R>
void API::PostData(const QString& url, Args args, Callback<R> cb) {
  Delivery delivery;
  delivery.hasCallback = bool(cb);
  delivery.readAndDeliver = [cb](const QByteArray& body) {
    R answer;
    if (!Json::Parse(body, answer)) return false;
    cb(answer);
    return true;
  };
  delivery.deliverFailure = [cb](int code) {
    R failed;
    failed.status = false;
    failed.status_cd = code;
    cb(failed);
  };
  Post(url, args, std::move(delivery));
}

template <typename R>
void API::CallGated(const QString& action, Args args, Callback<R> cb) {
  VersionCheck([this, action, args = std::move(args), cb = std::move(cb)](bool mayPass) mutable {
    if (!mayPass) {
      if (hooks.hideLoading) hooks.hideLoading();
      return;
    }
    PostData<R>(BASEURL() + action, std::move(args), std::move(cb));
  });
}
