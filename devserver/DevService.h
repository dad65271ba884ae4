#pragma once
// The development ticketing service: every action of the server API with the
// behaviour of the real service (aids, phone verification, sessions checked on
// every call, ticket lists, entries, companion handovers, popup confirmation,
// customer data, news, version verdict), kept in one JSON state file.
// Thread-safe: the HTTPS front end calls it from its worker threads.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "net/ApiForm.h"

class DevService {
 public:
  using Console = std::function<void(const QString& line)>;
  // The sample holder that --demo signs in.
  static constexpr const char* DemoTel = "09012345678";
  // A holder whose tickets carry organisers' popups and resale periods.
  static constexpr const char* NoticeTel = "09077778888";

  // statePath empty: state lives in memory only.
  DevService(QString statePath, Console console);

  // Reads the state file when it exists. One that is no state file is set
  // aside under its own name plus ".unreadable-<time>" and the state starts
  // empty; false with a message when the file cannot be read or set aside.
  bool Load(QString* error);
  bool Save(QString* error = nullptr);

  // Seeds (or re-seeds) the sample holders, performances and news around now.
  void SeedSample(const QDateTime& now);
  // Adds tickets (a JSON array of ticket objects, as the ticket lists send
  // them) to the reservations; tickets of a reservation number already held
  // replace it. False when the file cannot be read.
  bool AddTicketsFromFile(const QString& path, QString* error);

  static const QStringList& Actions();
  static bool IsAction(const QString& action);

  // One API action; answers the JSON envelope {status, status_cd, data, error}.
  QJsonObject Handle(const QString& action, const FormArgs& fields);

  // Development controls.
  void SetVersionStatus(int status, const QString& message);
  void SetCheckInterval(int seconds);
  // Every passcode mail carries this code (empty: a random one).
  void SetMailCode(const QString& code);
  // Gives every ticket of a performance date a new completion-image version
  // (empty: no image); the number of tickets changed.
  int SetCompletionImageVersion(int performanceId, int performanceDetailId, const QString& version);
  // While set, completion images go out with a digest that does not match.
  void SetCompletionImageDigestBroken(bool broken);
  // Simulates the holder's verification SMS (iOS) or call: the aid is
  // verified for tel (the call uses the number given to makeTelAuth).
  bool ConfirmSms(const QString& aid, const QString& tel);
  bool ConfirmCall(const QString& aid);
  // The one-time code last sent to tel by the Android SMS login.
  // The code of the last passcode mail to a holder (empty when none).
  QString MailCodeFor(const QString& tel);
  QString OneTimeCodeFor(const QString& tel) const;
  // Verifications a number may start in one calendar month; the next one is
  // answered 350.
  static constexpr int VerificationsPerMonth = 5;
  // The text of the verification SMS carrying code.
  static QString VerificationSmsText(const QString& code);
  // The oldest SMS sent to any of tels and not yet handed over (the simulated
  // device's inbox); empty when none waits.
  QString TakeSmsFor(const QStringList& tels);
  // The holder's phone sent body to the verification number (iOS): the aid
  // whose code it is becomes verified for from. False when no aid waits for it.
  bool ReceiveSms(const QString& from, const QString& body);
  // A call from the holder's phone: the most recent aid waiting for a call
  // from that number (or from an unknown number) becomes verified.
  bool ReceiveCall(const QString& from);
  // The number makeTelAuth names for the call (tests of a broken answer).
  void SetCallNumber(const QString& number);
  void SetVerificationLimit(const QString& tel, bool reached);
  // Issues a session for tel directly (demo and tests).
  QString IssueSession(const QString& tel, const QString& aid = {});
  QJsonObject Snapshot() const;
  // How often the state file was written (it is written only after a change).
  int StateWrites() const;
  // Every entry the service accepted ("ticket/completion" and
  // "ticket/bundle_completion"), oldest first: {seat, bundle, completion_time,
  // accident_mode}. A refused double never appears here.
  QJsonArray AcceptedEntries() const;

  static QString ServerPattern(const QDateTime& t);
  static QString SeatNumber(const QJsonObject& ticket);

 private:
  struct State {
    QJsonObject version;
    int checkInterval = 600;
    QJsonArray errorMsg;
    QJsonArray news;
    QStringList externalApps;
    QString accidentPasscode;
    std::map<QString, QJsonObject> aids;
    std::map<QString, QJsonObject> sessions;
    std::map<QString, QJsonObject> users;
    std::vector<QJsonObject> reservations;
    QJsonArray popupConfirmations;
    QJsonArray logs;
    std::vector<std::pair<QString, QString>> smsOutbox;  // (tel, text), oldest first
    QString callNumber = QStringLiteral("05098765432");
    QJsonArray acceptedEntries;
    bool brokenImageDigest = false;  // not stored
  };
  struct Call {
    const FormArgs& fields;
    QString field(const char* name) const;
  };
  using Handler = QJsonObject (DevService::*)(const Call&, const QString& tel);

  static const std::map<QString, std::pair<Handler, bool>>& handlers();
  static QJsonObject answer(int statusCd, const QJsonObject& data = {}, const QJsonArray& error = {});

  QJsonObject toJson() const;
  void fromJson(const QJsonObject& root);
  void saveLocked();
  // Drops what the service no longer needs to keep (see the limits in the source).
  void pruneLocked(const QDateTime& now);
  void pruneLogsLocked();
  void say(const QString& line) const;
  QString newSecret(int hexChars) const;
  QString newDigits(int count) const;
  QString telForSession(const QString& sessionId) const;
  QJsonObject& user(const QString& tel);
  // Counts one verification of tel this month; false when that goes over the limit.
  bool countVerification(const QString& tel);
  bool limitReached(const QString& tel);
  QJsonArray ticketsFor(const QString& tel, bool used) const;
  QJsonObject* reservationOfSeat(const QString& seatNo);
  QJsonObject* reservationByNo(const QString& reservationNo);

  QJsonObject makeAid(const Call&, const QString&);
  QJsonObject makeSmsAuth(const Call&, const QString&);
  QJsonObject makeSmsAuthAndroid(const Call&, const QString&);
  QJsonObject makeTelAuth(const Call&, const QString&);
  QJsonObject signUpCheck(const Call&, const QString&);
  QJsonObject signUp(const Call&, const QString&);
  QJsonObject loginAndroid(const Call&, const QString&);
  QJsonObject deleteUserInfo(const Call&, const QString& tel);
  QJsonObject listUnused(const Call&, const QString& tel);
  QJsonObject listUsed(const Call&, const QString& tel);
  QJsonObject newsList(const Call&, const QString& tel);
  QJsonObject fellowSave(const Call&, const QString& tel);
  QJsonObject fellowRequest(const Call&, const QString& tel);
  QJsonObject fellowReceive(const Call&, const QString& tel);
  QJsonObject fellowReturn(const Call&, const QString& tel);
  QJsonObject fellowCancel(const Call&, const QString& tel);
  QJsonObject completion(const Call&, const QString& tel);
  QJsonObject bundleCompletion(const Call&, const QString& tel);
  QJsonObject completeSeat(const Call&, const QString& tel, bool bundle);
  int enterSeat(const QString& seat, const QString& tel, bool bundle, const QString& when);
  QJsonObject errorLog(const Call&, const QString& tel);
  QJsonObject changeLog(const Call&, const QString& tel);
  QJsonObject version(const Call&, const QString&);
  QJsonObject errorMsgs(const Call&, const QString&);
  QJsonObject completionImg(const Call&, const QString& tel);
  QJsonObject mailAuth(const Call&, const QString& tel);
  QJsonObject userSave(const Call&, const QString& tel);
  QJsonObject userInfo(const Call&, const QString& tel);
  QJsonObject confirmedPopup(const Call&, const QString& tel);
  QJsonObject makeTekkoAuth(const Call&, const QString& tel);
  QJsonObject checkToken(const Call&, const QString& tel);
  QJsonObject handOver(const QString& tel, const QString& invNo, const QString& name, const QString& toTel,
                       bool mustBeListed);

  QString statePath_;
  Console console_;
  mutable std::mutex mutex_;
  State state_;
  QJsonObject saved_;  // the state as the file holds it
  int writes_ = 0;
  qsizetype prunedLogs_ = -1;
  QDateTime lastPrune_;  // when ages were last looked at  // the number of logs when they were last bounded
  QString fixedMailCode_;
};
