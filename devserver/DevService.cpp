/*
 * Answers the API actions from one in-memory state of aids, sessions, users, reservations and
 * logs, and keeps that state in a JSON file. Handle looks the action up in a table, turns the
 * session id into a phone number where the action needs one, runs the handler under mutex_, prunes
 * and then saves if something changed. Handlers and the private helpers rely on that lock being
 * held, while the public calls that touch the state take it themselves. Sign-up runs from makeAid
 * through an SMS, call or code verification, which marks the aid verified, to a session. Load
 * replaces the reservations, so tickets from files have to be added after it.
 */
#include "devserver/DevService.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QDate>

#include <fcntl.h>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Status codes of the service (the client's error table gives their texts).
enum Code {
  // The one code for which answer() sets "status" to true; each other code goes out with "status"
  // false.
  Ok = 200,
  Unexpected = 500,
  SmsAuthFailed = 300,
  SessionUnknown = 311,
  AlreadyEntered = 312,
  // Also the answer to an unknown action, and to a seat the caller may not touch, so such a caller
  // learns no more than that the seat is unknown to them.
  ReservationUnknown = 313,
  TelUnknown = 314,
  TicketRegistered = 324,
  NotEnterableNow = 327,
  AlreadyAllocated = 339,
  SameTicketHeld = 340,
  FellowInvalid = 344,
  MailFormat = 345,
  LimitReached = 350,
  AlreadyVerified = 353,
  // Sent by userSave together with the "error" array, which lists one code per bad field.
  InputErrors = 357,
  NoCustomerData = 390,
};

// What the service keeps: error logs by their size, entries and aids not
// taken up, sessions by age (the real service forgets them as well).
constexpr qsizetype kMaxLogTextChars = 256 * 1024;  // one error log as kept
// Counted in QString characters, not bytes. Eight logs of the full 256 * 1024 characters fill it
// exactly; a ninth pushes the oldest out.
constexpr qsizetype kMaxLogsChars = 2 * 1024 * 1024;  // all kept logs together
constexpr qsizetype kMaxLogs = 200;
constexpr qsizetype kMaxAcceptedEntries = 1000;
// Applies to aids that were never verified; pruneLocked leaves verified ones alone whatever their
// age.
constexpr int kUnusedAidHours = 24;
constexpr size_t kMaxUnusedAids = 500;
// Compared with calendar days, so a session issued on the 1st still works on the 31st and is
// dropped the day after.
constexpr int kSessionDays = 30;
constexpr size_t kMaxSessions = 2000;

// Writes the state readable by its user only: a temporary file beside it,
// flushed, then renamed over it.
bool writePrivately(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  // In the same directory as the target, so the rename stays inside one file system and swaps the
  // file in a single step.
  const QByteArray temp = target + ".tmp";
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open counts only when the file is created. A temporary file left by an
  // earlier run keeps its old mode, so it is set again before any byte is written.
  bool ok = ::fchmod(fd, 0600) == 0;
  // write may take fewer bytes than offered. With 10000 bytes and a first write of 4096, the next
  // round starts at offset 4096 with 5904 left.
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, otherwise the loop could spin without making
    // progress.
    ok = n > 0;
    if (ok) done += n;
  }
  // The data is flushed before the rename, so the final name never points at content still waiting
  // to be written. The call stands before "&& ok" so that it, like close below, runs even after a
  // failed write; the descriptor is then closed on every path.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.constData(), target.constData()) == 0;
  // On failure the temporary file goes and the earlier state file stays as it was.
  if (!ok) ::unlink(temp.constData());
  return ok;
}

// Reads what ServerPattern writes, as local time. Other text gives an invalid QDateTime, which
// callers have to test for before comparing.
QDateTime parseServerTime(const QString& text) {
  return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Brings phone numbers to one form for comparing and for use as keys: "090-1234-5678" becomes
// "09012345678". Text without digits gives an empty string, which callers treat as no number.
QString digitsOnly(const QString& s) {
  QString out;
  for (QChar c : s)
    if (c.isDigit()) out.append(c);
  return out;
}

// Replaces the first element of parent[key] (an array of objects) matching pred
// by edit(element); true when one matched.
template <typename Pred, typename Edit>
bool editFirst(QJsonObject& parent, const char* key, Pred pred, Edit edit) {
  // QJsonArray and QJsonObject are values, so the element is edited as a copy and has to be put
  // back twice: into the list, then the list into the parent. Without both steps the edit would be
  // lost.
  QJsonArray list = parent.value(QLatin1String(key)).toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    QJsonObject item = list.at(i).toObject();
    if (!pred(item)) continue;
    // An edit may decide to change nothing; the function still returns true, as that means
    // "matched". Callers therefore report refusals through a captured result variable.
    edit(item);
    list.replace(i, item);
    parent.insert(QLatin1String(key), list);
    return true;
  }
  return false;
}

// A missing key and a value that is not a string both read as empty, so a number stored under the
// key is not converted.
QString str(const QJsonObject& o, const char* key) {
  return o.value(QLatin1String(key)).toString();
}
// A missing key or a value that is not a number reads as 0. A ticket without "status" thus counts
// as status 0, which liveStatus accepts.
int num(const QJsonObject& o, const char* key) {
  return o.value(QLatin1String(key)).toInt();
}

// True while a seat can still be entered or handed over. Status 2 marks an entered seat, and 1
// hides the ticket in the client; neither is live.
bool liveStatus(int status) {
  return status == 0 || status == 7;
}

}  // namespace

DevService::DevService(QString statePath, Console console)
    : statePath_(std::move(statePath)), console_(std::move(console)) {
  // Defaults for a first run; fromJson keeps this version object and the passcode below when the
  // state file lacks them.
  state_.version = QJsonObject{
      {"version", QStringLiteral("0.1.0")}, {"status", 0}, {"date", QString()}, {"message", QString()}};
  state_.accidentPasscode = QStringLiteral("4649");
}

// The first field of that name wins. An absent field and one without a value both come back empty,
// so handlers cannot tell the two apart.
QString DevService::Call::field(const char* name) const {
  for (const FormField& f : fields)
    if (f.name == QLatin1String(name)) return f.value.value_or(QString());
  return {};
}

const QStringList& DevService::Actions() {
  // Built once from the handler table, so the list cannot drift from what Handle accepts; it comes
  // in the sorted order of the map's keys.
  static const QStringList actions = [] {
    QStringList list;
    for (const auto& [name, _] : handlers()) list << name;
    return list;
  }();
  return actions;
}

bool DevService::IsAction(const QString& action) {
  return handlers().count(action) != 0;
}

// action -> handler, and whether the action needs a valid session.
const std::map<QString, std::pair<DevService::Handler, bool>>& DevService::handlers() {
  // With true, Handle refuses the call unless the session is known, so the handler can count on a
  // non-empty tel. With false, tel arrives empty and the handler must not use it. An action added
  // here is at once known to Actions and IsAction.
  static const std::map<QString, std::pair<Handler, bool>> table = {
      {"makeAid", {&DevService::makeAid, false}},
      {"user/makeSmsAuth", {&DevService::makeSmsAuth, false}},
      {"user/makeSmsAuthAndroid", {&DevService::makeSmsAuthAndroid, false}},
      {"user/makeTelAuth", {&DevService::makeTelAuth, false}},
      {"user/signUpCheck", {&DevService::signUpCheck, false}},
      {"user/signUp", {&DevService::signUp, false}},
      {"user/loginAndroid", {&DevService::loginAndroid, false}},
      {"user/deleteUserInfo", {&DevService::deleteUserInfo, true}},
      {"ticket/list/unused", {&DevService::listUnused, true}},
      {"ticket/list/used", {&DevService::listUsed, true}},
      {"news", {&DevService::newsList, true}},
      {"ticket/fellow/save", {&DevService::fellowSave, true}},
      {"ticket/fellow/receive", {&DevService::fellowReceive, true}},
      {"ticket/fellow/return", {&DevService::fellowReturn, true}},
      {"ticket/fellow/request", {&DevService::fellowRequest, true}},
      {"ticket/fellow/cancel", {&DevService::fellowCancel, true}},
      {"ticket/completion", {&DevService::completion, true}},
      {"errorLog", {&DevService::errorLog, false}},
      {"ticket/bundle_completion", {&DevService::bundleCompletion, true}},
      {"changeLog", {&DevService::changeLog, false}},
      {"version", {&DevService::version, false}},
      {"error_msg", {&DevService::errorMsgs, false}},
      {"ticket/completion_img", {&DevService::completionImg, true}},
      {"mail/auth", {&DevService::mailAuth, true}},
      {"user/save", {&DevService::userSave, true}},
      {"user/info", {&DevService::userInfo, true}},
      {"ticket/confirmedPopup", {&DevService::confirmedPopup, true}},
      {"user/makeTekkoAuth", {&DevService::makeTekkoAuth, true}},
      {"user/checkToken", {&DevService::checkToken, true}},
  };
  return table;
}

// "data" and "error" are put in every answer, also when they are empty, so the shape is the same
// for success and refusal.
QJsonObject DevService::answer(int statusCd, const QJsonObject& data, const QJsonArray& error) {
  return QJsonObject{{"status", statusCd == Ok}, {"status_cd", statusCd}, {"data", data}, {"error", error}};
}

// Runs one action from start to end under the lock, so two requests never see each other's
// half-made changes. An unknown action is answered before the lock is taken, as the table never
// changes.
QJsonObject DevService::Handle(const QString& action, const FormArgs& fields) {
  const auto it = handlers().find(action);
  if (it == handlers().end()) return answer(ReservationUnknown);
  std::lock_guard lock(mutex_);
  pruneLocked(QDateTime::currentDateTime());  // an expired session is unknown
  const Call call{fields};
  QString tel;
  if (it->second.second) {
    tel = telForSession(call.field("session_id"));
    // telForSession gives an empty number for a missing, unknown or pruned session id, so all of
    // these end here.
    if (tel.isEmpty()) return answer(SessionUnknown);
  }
  QJsonObject result = (this->*(it->second.first))(call, tel);
  // The handler may just have added a log, an aid or a session, so the limits are applied again
  // before the state is compared and written.
  pruneLocked(QDateTime::currentDateTime());
  // Runs after refusals as well, because a refused action can still have changed the state: user()
  // creates the record of a number on first mention.
  saveLocked();
  return result;
}

// ---- persistence

QJsonObject DevService::toJson() const {
  // Keep this in step with fromJson. The SMS outbox, the call number and the broken-digest switch
  // are not part of it, so they end with the process, and changing them alone causes no write.
  auto mapToObject = [](const std::map<QString, QJsonObject>& m) {
    QJsonObject o;
    for (const auto& [k, v] : m) o.insert(k, v);
    return o;
  };
  QJsonArray reservations;
  for (const QJsonObject& r : state_.reservations) reservations.append(r);
  return QJsonObject{
      {"version", state_.version},
      {"check_interval", state_.checkInterval},
      {"error_msg", state_.errorMsg},
      {"news", state_.news},
      {"external_apps", QJsonArray::fromStringList(state_.externalApps)},
      {"accident_passcode", state_.accidentPasscode},
      {"aids", mapToObject(state_.aids)},
      {"sessions", mapToObject(state_.sessions)},
      {"users", mapToObject(state_.users)},
      {"reservations", reservations},
      {"popup_confirmations", state_.popupConfirmations},
      {"logs", state_.logs},
      {"accepted_entries", state_.acceptedEntries},
  };
}

// Replaces the whole saved part of the state. Missing keys empty their lists and maps and set the
// check interval to 600; only the version and the accident passcode fall back to what is already
// in memory.
void DevService::fromJson(const QJsonObject& root) {
  auto objectToMap = [](const QJsonObject& o) {
    std::map<QString, QJsonObject> m;
    for (auto it = o.begin(); it != o.end(); ++it) m[it.key()] = it.value().toObject();
    return m;
  };
  if (root.contains("version")) state_.version = root.value("version").toObject();
  state_.checkInterval = root.value("check_interval").toInt(600);
  state_.errorMsg = root.value("error_msg").toArray();
  state_.news = root.value("news").toArray();
  state_.externalApps.clear();
  for (const auto& v : root.value("external_apps").toArray()) state_.externalApps << v.toString();
  state_.accidentPasscode = root.value("accident_passcode").toString(state_.accidentPasscode);
  state_.aids = objectToMap(root.value("aids").toObject());
  state_.sessions = objectToMap(root.value("sessions").toObject());
  state_.users = objectToMap(root.value("users").toObject());
  state_.reservations.clear();
  for (const auto& v : root.value("reservations").toArray()) state_.reservations.push_back(v.toObject());
  state_.popupConfirmations = root.value("popup_confirmations").toArray();
  state_.logs = root.value("logs").toArray();
  state_.acceptedEntries = root.value("accepted_entries").toArray();
}

// A missing file or an empty path is a normal first start and returns true. error is written
// without a null check here, so the caller must pass a valid pointer, unlike with Save.
bool DevService::Load(QString* error) {
  std::lock_guard lock(mutex_);
  if (statePath_.isEmpty() || !QFile::exists(statePath_)) return true;
  QFile file(statePath_);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1").arg(statePath_);
    return false;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  if (!doc.isObject()) {
    // Kept aside for a look, never destroyed; the server starts afresh.
    file.close();
    // The time in the name keeps files set aside at different seconds apart.
    const QString aside = statePath_ + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // QFile::rename does not overwrite an existing file. If the move fails, loading fails too,
    // since the next save would otherwise replace the unreadable file.
    if (!QFile::rename(statePath_, aside)) {
      *error = QStringLiteral("%1 is not a state file (%2) and cannot be set aside")
                   .arg(statePath_, parse.errorString());
      return false;
    }
    say(QStringLiteral("the state file was unreadable (%1); kept as %2, starting afresh")
            .arg(parse.errorString(), aside));
    return true;
  }
  fromJson(doc.object());
  // Taken from toJson instead of the parsed document, so filled-in defaults and keys that fromJson
  // ignores do not look like a change and cause a write.
  saved_ = toJson();
  // A state file of an older run may be readable by others.
  ::chmod(QFile::encodeName(statePath_).constData(), 0600);
  return true;
}

// Writes even when nothing has changed, unlike saveLocked, and reports a failure to its caller.
// error may be null here.
bool DevService::Save(QString* error) {
  std::lock_guard lock(mutex_);
  if (statePath_.isEmpty()) return true;
  pruneLocked(QDateTime::currentDateTime());
  const QJsonObject now = toJson();
  if (!writePrivately(statePath_, QJsonDocument(now).toJson(QJsonDocument::Indented))) {
    if (error) *error = QStringLiteral("cannot write %1").arg(statePath_);
    return false;
  }
  saved_ = now;
  ++writes_;
  return true;
}

// The state is written only when it differs from what the file holds, so
// the many requests that only read (the version check first of all) cost no
// write.
void DevService::saveLocked() {
  // The caller must hold mutex_. An empty path means the state lives in memory only.
  if (statePath_.isEmpty()) return;
  pruneLocked(QDateTime::currentDateTime());
  const QJsonObject now = toJson();
  if (now == saved_) return;
  if (!writePrivately(statePath_, QJsonDocument(now).toJson(QJsonDocument::Indented))) {
    say(QStringLiteral("cannot write the state file %1").arg(statePath_));
    // saved_ keeps its old value after a failed write, so the next call sees the difference again
    // and retries.
    return;
  }
  saved_ = now;
  ++writes_;
}

int DevService::StateWrites() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void DevService::pruneLogsLocked() {
  // Error logs: each kept up to a size, all of them up to a total.
  qsizetype total = 0;
  // Goes from the newest log to the oldest, so the limits are used up by the newest and what falls
  // out is the oldest.
  for (qsizetype i = state_.logs.size() - 1; i >= 0; --i) {
    QJsonObject log = state_.logs.at(i).toObject();
    QString text = log.value("error_log").toString();
    if (text.size() > kMaxLogTextChars) {
      text.truncate(kMaxLogTextChars);
      log.insert("error_log", text);
      log.insert("truncated", true);
      state_.logs.replace(i, log);
    }
    // Adds the length after cutting. One log alone is at most an eighth of the total, so the
    // newest is never dropped for its size.
    total += text.size();
    // size - i is the number of logs from this one to the newest. With 201 logs, index 0 gives
    // 201, which is over 200, so that one goes.
    if (total > kMaxLogsChars || state_.logs.size() - i > kMaxLogs) {
      // Removes this log and all older ones: i + 1 removals from the front. The indexes shift with
      // the first removal, so the outer loop has to stop here.
      for (qsizetype j = 0; j <= i; ++j) state_.logs.removeFirst();
      break;
    }
  }
}

// The caller holds mutex_. Called before and after each action and ahead of each write, so the
// cheap checks come first and the full walk is rare.
void DevService::pruneLocked(const QDateTime& now) {
  // prunedLogs_ is the count left by the last pass. An appended log changes the count, for example
  // from 200 to 201, and starts a new pass; otherwise the long texts are not walked again.
  if (state_.logs.size() != prunedLogs_) {
    pruneLogsLocked();
    prunedLogs_ = state_.logs.size();
  }
  while (state_.acceptedEntries.size() > kMaxAcceptedEntries) state_.acceptedEntries.removeFirst();
  // Ages are looked at once a minute, counts whenever one is over its limit.
  const bool aged = !lastPrune_.isValid() || lastPrune_.secsTo(now) >= 60;
  // Between the minute checks an old aid or session can outlive its limit by up to a minute; going
  // over a count starts the walk at once.
  if (!aged && state_.aids.size() <= kMaxUnusedAids && state_.sessions.size() <= kMaxSessions) return;
  lastPrune_ = now;
  // Aids never verified are dropped after a day, the oldest first beyond a count.
  std::vector<std::pair<QDateTime, QString>> unused;
  for (auto it = state_.aids.begin(); it != state_.aids.end();) {
    const QJsonObject& rec = it->second;
    const QDateTime made = parseServerTime(str(rec, "made"));
    // An aid whose "made" time is missing or unreadable is neither dropped nor counted, as its age
    // is unknown.
    if (!rec.value("verified").toBool() && made.isValid()) {
      if (made.secsTo(now) > kUnusedAidHours * 3600) {
        // erase returns the next element; the continue then skips the ++it below, which would jump
        // over one.
        it = state_.aids.erase(it);
        continue;
      }
      unused.emplace_back(made, it->first);
    }
    ++it;
  }
  if (unused.size() > kMaxUnusedAids) {
    std::sort(unused.begin(), unused.end());
    // Adding to i avoids an unsigned subtraction. With 503 unused aids, i runs over 0, 1 and 2,
    // the three oldest after the sort, and 500 remain.
    for (size_t i = 0; i + kMaxUnusedAids < unused.size(); ++i) state_.aids.erase(unused[i].second);
  }
  // Sessions expire, and only the newest are kept beyond a count.
  std::vector<std::pair<QDateTime, QString>> live;
  for (auto it = state_.sessions.begin(); it != state_.sessions.end();) {
    const QDateTime issued = parseServerTime(str(it->second, "issued"));
    // daysTo counts changes of date, not spans of 24 hours, so the time of day at sign-in does not
    // matter.
    if (issued.isValid() && issued.daysTo(now) > kSessionDays) {
      it = state_.sessions.erase(it);
      continue;
    }
    // A session with an unreadable issue time does not expire by age, but it does count towards
    // kMaxSessions.
    live.emplace_back(issued, it->first);
    ++it;
  }
  if (live.size() > kMaxSessions) {
    std::sort(live.begin(), live.end());
    for (size_t i = 0; i + kMaxSessions < live.size(); ++i) state_.sessions.erase(live[i].second);
  }
}

// Takes either a bare JSON array or an object with the array under "ticket", the shape of the
// ticket list answer's data. An empty or missing array is an error. error must not be null.
bool DevService::AddTicketsFromFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1").arg(path);
    return false;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value("ticket").toArray();
  if (list.isEmpty()) {
    *error = QStringLiteral("%1 holds no ticket array").arg(path);
    return false;
  }
  std::lock_guard lock(mutex_);
  for (const auto& v : list) {
    const QJsonObject t = v.toObject();
    // A ticket already held under the same reservation number is replaced, so adding the same file
    // again makes no duplicates. Entries and handovers recorded on the old ticket are lost with
    // it, and within one file the later ticket of a number wins.
    std::erase_if(state_.reservations,
                  [&](const QJsonObject& r) { return str(r, "reservation_no") == str(t, "reservation_no"); });
    state_.reservations.push_back(t);
  }
  saveLocked();
  return true;
}

// ---- helpers

void DevService::say(const QString& line) const {
  // Callers hold mutex_ while the console function runs, so that function must not call back into
  // a method that takes the lock.
  if (console_) console_(line);
}

// Each 32-bit random number gives eight hex digits, padded on the left so leading zeros are not
// lost. For 15 characters two numbers make 16 digits, and the last one is cut off.
QString DevService::newSecret(int hexChars) const {
  QString out;
  while (out.size() < hexChars)
    out += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
  return out.left(hexChars);
}

// Draws digit by digit, so a code may begin with 0 and has to stay text; as a number "004217"
// would lose its length.
QString DevService::newDigits(int count) const {
  QString out;
  for (int i = 0; i < count; ++i) out += QChar(u'0' + int(QRandomGenerator::system()->bounded(10)));
  return out;
}

QString DevService::ServerPattern(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The applicant's own seat: a reservation "R100" without "reservation_user_no" has the seat
// "R100001". Seat look-ups go through here so that both forms are treated alike.
QString DevService::SeatNumber(const QJsonObject& ticket) {
  const QString own = str(ticket, "reservation_user_no");
  return own.isEmpty() ? str(ticket, "reservation_no") + QStringLiteral("001") : own;
}

QString DevService::telForSession(const QString& sessionId) const {
  if (sessionId.isEmpty()) return {};
  const auto it = state_.sessions.find(sessionId);
  return it == state_.sessions.end() ? QString() : str(it->second, "tel");
}

// Creates the record on first use, so even a mere look-up can add a user with blank customer data.
// std::map keeps the reference valid while other users are added, until this one is erased. "sex"
// starts at -1, a value userSave refuses as input.
QJsonObject& DevService::user(const QString& tel) {
  QJsonObject& u = state_.users[tel];
  if (!u.contains("customer")) {
    u.insert("customer", QJsonObject{{"last_name", ""},
                                     {"first_name", ""},
                                     {"last_name_kana", ""},
                                     {"first_name_kana", ""},
                                     {"sex", -1},
                                     {"birthday", ""},
                                     {"email", ""},
                                     {"postcode", ""},
                                     {"prefecture", ""},
                                     {"city", ""},
                                     {"town_address", ""},
                                     {"building", ""}});
  }
  return u;
}

// Gives a session without any verification step. It takes the lock itself, so it is not for use
// inside a handler.
QString DevService::IssueSession(const QString& tel, const QString& aid) {
  std::lock_guard lock(mutex_);
  const QString sid = newSecret(32);
  state_.sessions[sid] =
      QJsonObject{{"tel", tel}, {"aid", aid}, {"issued", ServerPattern(QDateTime::currentDateTime())}};
  user(tel);
  saveLocked();
  return sid;
}

// The tickets tel sees: reservations they bought, and those holding a
// companion ticket handed to them (with only their own companion tickets).
QJsonArray DevService::ticketsFor(const QString& tel, bool used) const {
  QJsonArray out;
  for (const QJsonObject& r : state_.reservations) {
    // The buyer's branch ends in continue, so a buyer always gets the full reservation and never
    // the reduced companion view below.
    if (str(r, "reservation_user_tell") == tel) {
      // A buyer's reservation is used once the own seat is entered and no
      // companion ticket left with the buyer is still enterable.
      bool pending = liveStatus(num(r, "status"));
      for (const auto& v : r.value("invitation").toArray()) {
        const QJsonObject inv = v.toObject();
        // Only companion tickets without a holder keep the buyer's reservation open; one handed to
        // somebody else no longer counts.
        if (str(inv, "invitation_user_tell").isEmpty() && liveStatus(num(inv, "status"))) pending = true;
      }
      // With the own seat entered (2) and one unassigned companion ticket at 0, the reservation is
      // still listed as unused; once that ticket is entered or handed on, it moves to the used
      // list.
      const bool isUsed = num(r, "status") == 2 && !pending;
      if (isUsed == used) out.append(r);
      continue;
    }
    QJsonArray mine;
    for (const auto& v : r.value("invitation").toArray())
      if (str(v.toObject(), "invitation_user_tell") == tel) mine.append(v);
    if (mine.isEmpty()) continue;
    bool allUsed = true;
    // A person holding several companion tickets of one reservation sees them together: the group
    // stays unused until each has status 2.
    for (const auto& v : mine) allUsed = allUsed && num(v.toObject(), "status") == 2;
    if (allUsed != used) continue;
    // A copy, so cutting down the lists for this viewer leaves the stored reservation untouched.
    QJsonObject view = r;
    view.insert("invitation", mine);
    // Only the viewer's own entry is passed on, so the names and numbers of the other companions
    // do not reach them.
    QJsonArray fellows;
    for (const auto& v : r.value("fellow").toArray())
      if (str(v.toObject(), "fellow_user_tell") == tel) fellows.append(v);
    view.insert("fellow", fellows);
    // The reservation's own status stays as it is: the client hides a ticket
    // whose status is INVALID (1), so marking the buyer's seat that way here
    // would hide every companion ticket from the person who received it.
    out.append(view);
  }
  return out;
}

// A seat is named by its own reservation number (the applicant's seat or a
// companion's), never by the bare reservation number: the real service
// refuses that where a seat is meant.
QJsonObject* DevService::reservationOfSeat(const QString& seatNo) {
  // An empty number must stop here, as it would equal the number of any companion ticket that
  // lacks one. The pointer returned points into state_.reservations and holds until that vector is
  // changed.
  if (seatNo.isEmpty()) return nullptr;
  for (QJsonObject& r : state_.reservations) {
    if (SeatNumber(r) == seatNo) return &r;
    for (const auto& v : r.value("invitation").toArray())
      if (str(v.toObject(), "invitation_reservation_no") == seatNo) return &r;
  }
  return nullptr;
}

QJsonObject* DevService::reservationByNo(const QString& reservationNo) {
  // As with seats, an empty number would match a reservation that has none.
  if (reservationNo.isEmpty()) return nullptr;
  for (QJsonObject& r : state_.reservations)
    if (str(r, "reservation_no") == reservationNo) return &r;
  return nullptr;
}

// ---- sign-up and verification

QJsonObject DevService::makeAid(const Call& c, const QString&) {
  // The letter and 15 hex digits make 16 characters.
  const QString aid = QStringLiteral("A") + newSecret(15).toUpper();
  // "tel" and "verified" are filled in later by whichever verification the client chooses. "made"
  // starts the 24 hours after which an unverified aid is dropped.
  state_.aids[aid] = QJsonObject{{"device", c.field("device")},
                                 {"os_version", c.field("os_version")},
                                 {"app_version", c.field("app_version")},
                                 {"tel", ""},
                                 {"verified", false},
                                 {"made", ServerPattern(QDateTime::currentDateTime())}};
  return answer(Ok, {{"aid", aid}});
}

// Here the holder sends the SMS and the service receives it, so the phone number is not known yet;
// ReceiveSms or ConfirmSms stores it. Asking again replaces the number to be sent, and the earlier
// one stops matching.
QJsonObject DevService::makeSmsAuth(const Call& c, const QString&) {
  const auto it = state_.aids.find(c.field("aid"));
  if (it == state_.aids.end()) return answer(SmsAuthFailed);
  const QString authNum = newDigits(6);
  const QString twilio = QStringLiteral("05012345678");
  it->second.insert("auth_num", authNum);
  // Decides which confirmation finds the aid later: ConfirmSms and ReceiveSms look for "sms",
  // ConfirmCall and ReceiveCall for "call".
  it->second.insert("method", "sms");
  say(QStringLiteral("sms verification for aid %1: the holder sends %2 to %3; simulate it with "
                     "POST /__dev/sms aid=%1&tel=<number>")
          .arg(it->first, authNum, twilio));
  return answer(Ok, {{"auth_num", authNum}, {"twilio_number", twilio}});
}

QString DevService::VerificationSmsText(const QString& code) {
  // Two lines; the first has four words, the fourth the code; the second is
  // the application's SMS retriever hash.
  return QStringLiteral("<#> テッセラ 認証コード %1\nFA+9qCX9VSu").arg(code);
}

// True when the limit is switched on by hand through SetVerificationLimit or when this month's
// count has reached VerificationsPerMonth. It counts nothing itself.
bool DevService::limitReached(const QString& tel) {
  if (user(tel).value("limit_reached").toBool()) return true;
  // The count is stored under the month, such as "2024-05", so a new month finds no entry and
  // starts at 0 without any reset.
  const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
  return user(tel).value("verifications").toObject().value(month).toInt() >= VerificationsPerMonth;
}

// Uses up one verification of the current month. At the limit it returns false and leaves the
// count alone, so the count never goes past VerificationsPerMonth.
bool DevService::countVerification(const QString& tel) {
  if (limitReached(tel)) return false;
  QJsonObject& u = user(tel);
  const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
  QJsonObject counts = u.value("verifications").toObject();
  counts.insert(month, counts.value(month).toInt() + 1);
  u.insert("verifications", counts);
  return true;
}

QJsonObject DevService::makeSmsAuthAndroid(const Call& c, const QString&) {
  const auto it = state_.aids.find(c.field("aid"));
  const QString tel = digitsOnly(c.field("tel"));
  if (it == state_.aids.end() || tel.isEmpty()) return answer(SmsAuthFailed);
  // Only the manual switch is checked this early. The monthly count comes after the
  // already-verified case, so a number that has used up its month still gets 353 for an aid it has
  // verified.
  if (user(tel).value("limit_reached").toBool()) return answer(LimitReached);
  // This aid has the number verified already (an earlier answer was lost):
  // no new SMS, the client signs up.
  if (it->second.value("verified").toBool() && str(it->second, "tel") == tel) {
    say(QStringLiteral("sms for %1: already verified for aid %2, answering 353").arg(tel, it->first));
    return answer(AlreadyVerified);
  }
  // Counted when the SMS is sent, whether or not its code is ever used.
  if (!countVerification(tel)) {
    say(QStringLiteral("sms for %1: monthly verification limit reached, answering 350").arg(tel));
    return answer(LimitReached);
  }
  const QString code = newDigits(6);
  it->second.insert("tel", tel);
  // A repeated request overwrites the code, so only the newest SMS signs the holder in.
  it->second.insert("onetime_cd", code);
  it->second.insert("method", "android");
  const QString text = VerificationSmsText(code);
  // Stands in for the phone network: the text waits in memory until TakeSmsFor fetches it.
  state_.smsOutbox.emplace_back(tel, text);
  say(QStringLiteral("sms to %1: %2").arg(tel, QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
  return answer(Ok);
}

QJsonObject DevService::makeTelAuth(const Call& c, const QString&) {
  const auto it = state_.aids.find(c.field("aid"));
  const QString tel = digitsOnly(c.field("tel"));
  // An iOS client may leave out its number; ReceiveCall then fills it in from the caller. Other
  // devices have to send one.
  const bool ios = c.field("device") == QLatin1String("ios");
  if (it == state_.aids.end() || (tel.isEmpty() && !ios)) return answer(TelUnknown);
  // Only checks the limit. The verification is counted when the call arrives, so a request without
  // a call costs nothing.
  if (!tel.isEmpty() && limitReached(tel)) return answer(LimitReached);
  const QString twilio = state_.callNumber;
  it->second.insert("tel", tel);
  it->second.insert("method", "call");
  // Lets ReceiveCall pick the latest request when several aids wait for a call.
  it->second.insert("call_requested", ServerPattern(QDateTime::currentDateTime()));
  say(QStringLiteral("call verification for aid %1: the holder calls %2 from %3; simulate it with "
                     "POST /__dev/call aid=%1")
          .arg(it->first, twilio, tel.isEmpty() ? QStringLiteral("an iPhone") : tel));
  return answer(Ok, {{"twilio_number", twilio}});
}

QJsonObject DevService::signUpCheck(const Call& c, const QString&) {
  const auto it = state_.aids.find(c.field("aid"));
  if (it == state_.aids.end()) return answer(SmsAuthFailed);
  const QString tel = str(it->second, "tel");
  if (!tel.isEmpty() && user(tel).value("limit_reached").toBool()) return answer(LimitReached);
  // "over_limit" is left on the aid by a confirmation that arrived after the month was used up; it
  // tells the client why the aid never becomes verified.
  if (it->second.value("over_limit").toBool()) return answer(LimitReached);
  const bool verified = it->second.value("verified").toBool();
  // The flag goes out as the text "1" or "0", not as a JSON boolean.
  return answer(Ok, {{"signUpCheck", verified ? QStringLiteral("1") : QStringLiteral("0")}});
}

QJsonObject DevService::signUp(const Call& c, const QString&) {
  const auto it = state_.aids.find(c.field("aid"));
  // A known aid that is not verified gets the same refusal as an unknown one.
  if (it == state_.aids.end() || !it->second.value("verified").toBool()) return answer(SmsAuthFailed);
  const QString tel = str(it->second, "tel");
  const QString sid = newSecret(32);
  // The aid stays verified, so a client that lost this answer can sign up again and gets a further
  // session.
  state_.sessions[sid] =
      QJsonObject{{"tel", tel}, {"aid", it->first}, {"issued", ServerPattern(QDateTime::currentDateTime())}};
  user(tel);
  say(QStringLiteral("signed up %1").arg(tel));
  return answer(Ok, {{"session_id", sid}, {"tel", tel}});
}

QJsonObject DevService::loginAndroid(const Call& c, const QString&) {
  const QString code = c.field("onetime_cd");
  // Aids without a pending code read as empty, so an empty input would match the first of them.
  if (code.isEmpty()) return answer(SmsAuthFailed);
  for (auto& [aid, rec] : state_.aids) {
    if (str(rec, "onetime_cd") != code) continue;
    const QString tel = str(rec, "tel");
    rec.insert("verified", true);
    // The code works once; a second try with it finds no aid and is refused.
    rec.remove("onetime_cd");
    const QString sid = newSecret(32);
    state_.sessions[sid] =
        QJsonObject{{"tel", tel}, {"aid", aid}, {"issued", ServerPattern(QDateTime::currentDateTime())}};
    user(tel);
    say(QStringLiteral("signed in %1 by sms code").arg(tel));
    return answer(Ok, {{"session_id", sid}, {"tel", tel}});
  }
  return answer(SmsAuthFailed);
}

QJsonObject DevService::deleteUserInfo(const Call&, const QString& tel) {
  // Ends the sessions of this number on all devices, including the one making this request.
  std::erase_if(state_.sessions, [&](const auto& s) { return str(s.second, "tel") == tel; });
  // Customer data, mail passcode and monthly counts sit in this record and go with it.
  // Reservations and aids stay, and user() starts a blank record if the number signs up again.
  state_.users.erase(tel);
  say(QStringLiteral("deleted the account of %1").arg(tel));
  return answer(Ok);
}

// Confirms by aid, without needing the text of the SMS. True means the aid was found and updated,
// not that it is verified: over the limit it also returns true, and signUpCheck then answers 350.
bool DevService::ConfirmSms(const QString& aid, const QString& tel) {
  std::lock_guard lock(mutex_);
  const auto it = state_.aids.find(aid);
  const QString digits = digitsOnly(tel);
  if (it == state_.aids.end() || digits.isEmpty() || str(it->second, "method") != QLatin1String("sms"))
    return false;
  it->second.insert("tel", digits);
  if (countVerification(digits))
    it->second.insert("verified", true);
  else
    it->second.insert("over_limit", true);
  saveLocked();
  return true;
}

// Finds the aid by the text received, which must equal the number makeSmsAuth gave out, apart from
// spaces around it. The sender becomes the aid's phone number.
bool DevService::ReceiveSms(const QString& from, const QString& body) {
  std::lock_guard lock(mutex_);
  const QString digits = digitsOnly(from);
  for (auto& [aid, rec] : state_.aids) {
    if (str(rec, "method") != QLatin1String("sms") || str(rec, "auth_num").isEmpty() ||
        str(rec, "auth_num") != body.trimmed())
      continue;
    rec.insert("tel", digits);
    // Removed so that the same SMS cannot match twice; the test for an empty "auth_num" above then
    // keeps a blank SMS from matching this aid.
    rec.remove("auth_num");
    const bool counted = !digits.isEmpty() && countVerification(digits);
    rec.insert(counted ? "verified" : "over_limit", true);
    say(QStringLiteral("sms received from %1 for aid %2%3")
            .arg(digits, aid, counted ? QString() : QStringLiteral(" (over the monthly limit)")));
    saveLocked();
    return true;
  }
  say(QStringLiteral("sms received from %1 matches no verification").arg(digits));
  return false;
}

// Chooses among the unverified aids waiting for a call: those that named this number and those
// that named none. The most recent request wins.
bool DevService::ReceiveCall(const QString& from) {
  std::lock_guard lock(mutex_);
  const QString digits = digitsOnly(from);
  QJsonObject* best = nullptr;
  QString bestAid;
  for (auto& [aid, rec] : state_.aids) {
    if (str(rec, "method") != QLatin1String("call") || rec.value("verified").toBool()) continue;
    const QString tel = str(rec, "tel");
    if (!tel.isEmpty() && tel != digits) continue;
    // Comparing as text works because the pattern is fixed in width and starts with the year:
    // "2024-05-01 09:00:00" sorts before "2024-05-01 10:00:00".
    if (!best || str(rec, "call_requested") > str(*best, "call_requested")) {
      best = &rec;
      bestAid = aid;
    }
  }
  if (!best || digits.isEmpty()) return false;
  best->insert("tel", digits);
  const bool counted = countVerification(digits);
  best->insert(counted ? "verified" : "over_limit", true);
  say(QStringLiteral("call received from %1 for aid %2%3")
          .arg(digits, bestAid, counted ? QString() : QStringLiteral(" (over the monthly limit)")));
  saveLocked();
  return true;
}

bool DevService::ConfirmCall(const QString& aid) {
  std::lock_guard lock(mutex_);
  const auto it = state_.aids.find(aid);
  if (it == state_.aids.end() || str(it->second, "method") != QLatin1String("call")) return false;
  const QString tel = str(it->second, "tel");
  // Without a number there is nobody to charge the verification to, so the aid is verified
  // uncounted; the order of the test keeps countVerification from being called with an empty
  // number.
  if (tel.isEmpty() || countVerification(tel))
    it->second.insert("verified", true);
  else
    it->second.insert("over_limit", true);
  saveLocked();
  return true;
}

void DevService::SetCallNumber(const QString& number) {
  std::lock_guard lock(mutex_);
  // Given out by makeTelAuth from now on. It is not in the state file, so it has to be set again
  // after each start.
  state_.callNumber = number;
}

// Returns the oldest waiting SMS for any of the numbers and removes it, so each is delivered once.
// Empty when none waits. Numbers are compared by their digits, the form the outbox holds.
QString DevService::TakeSmsFor(const QStringList& tels) {
  std::lock_guard lock(mutex_);
  QStringList wanted;
  for (const QString& t : tels) wanted << digitsOnly(t);
  auto& box = state_.smsOutbox;
  for (auto it = box.begin(); it != box.end(); ++it) {
    if (!wanted.contains(it->first)) continue;
    // Copied before the erase, which destroys the stored text.
    const QString text = it->second;
    box.erase(it);
    return text;
  }
  return {};
}

// Reads the code without using it up. If several aids wait with this number, the first in the
// order of the aids is taken; after loginAndroid the code is gone and the result is empty.
QString DevService::OneTimeCodeFor(const QString& tel) const {
  std::lock_guard lock(mutex_);
  for (const auto& [aid, rec] : state_.aids)
    if (str(rec, "tel") == digitsOnly(tel) && !str(rec, "onetime_cd").isEmpty())
      return str(rec, "onetime_cd");
  return {};
}

void DevService::SetMailCode(const QString& code) {
  std::lock_guard lock(mutex_);
  // An empty code brings back random ones.
  fixedMailCode_ = code;
}

QString DevService::MailCodeFor(const QString& tel) {
  std::lock_guard lock(mutex_);
  return str(user(digitsOnly(tel)), "mail_passcode");
}

void DevService::SetVerificationLimit(const QString& tel, bool reached) {
  std::lock_guard lock(mutex_);
  QJsonObject& u = user(digitsOnly(tel));
  u.insert("limit_reached", reached);
  // Clearing the switch alone would not be enough: a used-up monthly count would keep limitReached
  // true.
  if (!reached) u.remove("verifications");  // a fresh month
  saveLocked();
}

// ---- tickets

QJsonObject DevService::listUnused(const Call& c, const QString& tel) {
  const QJsonArray tickets = ticketsFor(tel, false);
  const QString code = c.field("external_app_cd");
  QString flag = QStringLiteral("0");
  if (!code.isEmpty() && state_.externalApps.contains(code)) {
    // "2" means the service knows the app code but no unused ticket carries it, and "1" that at
    // least one does. "0" stays for a missing or unknown code.
    flag = QStringLiteral("2");
    for (const auto& v : tickets)
      if (str(v.toObject(), "external_app_cd") == code) flag = QStringLiteral("1");
  }
  return answer(
      Ok,
      {{"ticket", tickets}, {"accident_passcode", state_.accidentPasscode}, {"external_app_cd_flag", flag}});
}

QJsonObject DevService::listUsed(const Call&, const QString& tel) {
  return answer(Ok, {{"ticket", ticketsFor(tel, true)}, {"accident_passcode", state_.accidentPasscode}});
}

QJsonObject DevService::newsList(const Call&, const QString&) {
  return answer(Ok, {{"news", state_.news}});
}

QJsonArray DevService::AcceptedEntries() const {
  std::lock_guard lock(mutex_);
  return state_.acceptedEntries;
}

QJsonObject DevService::completion(const Call& c, const QString& tel) {
  return completeSeat(c, tel, false);
}
QJsonObject DevService::bundleCompletion(const Call& c, const QString& tel) {
  return completeSeat(c, tel, true);
}

// Several seat numbers may come joined by ","; the entry is all or nothing.
QJsonObject DevService::completeSeat(const Call& c, const QString& tel, bool bundle) {
  // Empty parts are skipped, so "S1,,S2" gives two seats; a field that is empty or holds only
  // commas gives none and is refused.
  const QStringList seats = c.field("invitation_reservation_no").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (seats.isEmpty()) return answer(ReservationUnknown);
  QString when = c.field("completion_time");
  // Both "2024/05/01 10:00:00" and the form with dashes are accepted; the tickets store the one
  // with dashes.
  when.replace(QLatin1Char('/'), QLatin1Char('-'));
  const QDateTime at = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The time of the swipe is the entry's time; one that cannot be read is
  // refused, never replaced by the time of arrival.
  if (!at.isValid()) {
    say(QStringLiteral("entry refused: unreadable completion_time \"%1\"").arg(c.field("completion_time")));
    return answer(Unexpected);
  }
  when = ServerPattern(at);
  // enterSeat changes the reservations seat by seat, so a full copy is kept to return to. For
  // "S1,S2" with S2 already entered, S1 is entered first, then undone, and the answer is 312. A
  // seat named twice is refused the same way.
  const std::vector<QJsonObject> before = state_.reservations;
  for (const QString& seat : seats) {
    const int result = enterSeat(seat.trimmed(), tel, bundle, when);
    if (result != Ok) {
      state_.reservations = before;
      return answer(result);
    }
  }
  // Reached only when all seats went through, so refused entries never show up here. The time is
  // kept as the client sent it.
  for (const QString& seat : seats)
    state_.acceptedEntries.append(QJsonObject{{"seat", seat.trimmed()},
                                              {"bundle", bundle},
                                              {"completion_time", c.field("completion_time")},
                                              {"accident_mode", c.field("accident_mode")}});
  say(QStringLiteral("%1 %2 entered at %3%4")
          .arg(
              bundle ? QStringLiteral("bundle of") : QStringLiteral("seat"), seats.join(QLatin1Char(',')),
              when,
              c.field("accident_mode") == QLatin1String("1") ? QStringLiteral(" (outage mode)") : QString()));
  return answer(Ok);
}

// Changes one seat and returns a status code; the caller undoes earlier seats if it is not Ok.
int DevService::enterSeat(const QString& seat, const QString& tel, bool bundle, const QString& when) {
  QJsonObject* r = reservationOfSeat(seat);
  if (!r) return ReservationUnknown;
  const bool buyer = str(*r, "reservation_user_tell") == tel;
  // A bundle entry has its own status and time fields, so entering the bundle does not mark the
  // seat itself as entered, nor the other way round.
  const char* statusKey = bundle ? "bundle_status" : "status";
  const char* timeKey = bundle ? "bundle_completion_time" : "completion_time";
  // Only a reservation marked with "bundle" 1 takes part in bundle entry.
  if (bundle && num(*r, "bundle") != 1) return NotEnterableNow;
  int result = Ok;
  auto enter = [&](QJsonObject& seatObj) {
    const int status = num(seatObj, statusKey);
    if (status == 2) {
      result = AlreadyEntered;
    } else if (bundle ? status != 0 : !liveStatus(status)) {
      // A bundle can be entered from status 0 only, while a seat can be entered from 0 or 7.
      result = NotEnterableNow;
    } else {
      seatObj.insert(statusKey, 2);
      seatObj.insert(timeKey, when);
    }
  };
  if (SeatNumber(*r) == seat) {
    // The applicant's seat can be entered by the buyer alone.
    if (!buyer) return ReservationUnknown;
    enter(*r);
    return result;
  }
  const bool found = editFirst(
      *r, "invitation", [&](const QJsonObject& inv) { return str(inv, "invitation_reservation_no") == seat; },
      [&](QJsonObject& inv) {
        // The buyer may enter companion tickets (batch admission); a
        // companion only their own.
        if (!buyer && str(inv, "invitation_user_tell") != tel) {
          result = ReservationUnknown;
          return;
        }
        enter(inv);
      });
  return found ? result : ReservationUnknown;
}

// Gives a companion ticket of tel's reservation to another number, for both fellowSave and
// fellowRequest. It marks the ticket with its new holder and the matching "fellow" entry with the
// ticket; the two lists must always change together, as fellowCancel and fellowReceive rely on
// both.
QJsonObject DevService::handOver(const QString& tel, const QString& invNo, const QString& name,
                                 const QString& toTel, bool mustBeListed) {
  QJsonObject* r = reservationOfSeat(invNo);
  if (!r || str(*r, "reservation_user_tell") != tel) return answer(ReservationUnknown);
  const QString target = digitsOnly(toTel);
  if (target.isEmpty()) return answer(TelUnknown);
  // The buyer already holds the reservation and cannot hand a ticket to the own number.
  if (target == tel) return answer(SameTicketHeld);
  bool listed = false;
  QString fellowName = name;
  for (const auto& v : r->value("fellow").toArray()) {
    const QJsonObject f = v.toObject();
    if (str(f, "fellow_user_tell") != target) continue;
    listed = true;
    if (fellowName.isEmpty()) fellowName = str(f, "fellow_user_name");
    // One ticket per person and reservation: somebody whose entry has a ticket handed over (1) or
    // received (2) gets no second one.
    if (!str(f, "invitation_reservation_no").isEmpty() && num(f, "fellow_user_status") > 0)
      return answer(SameTicketHeld);
  }
  if (mustBeListed && !listed) return answer(FellowInvalid);
  int result = Ok;
  // The checks sit inside the edit, so they see the very ticket that is changed. If one fails, the
  // ticket is put back unchanged and result carries the reason.
  const bool found = editFirst(
      *r, "invitation",
      [&](const QJsonObject& inv) { return str(inv, "invitation_reservation_no") == invNo; },
      [&](QJsonObject& inv) {
        if (!str(inv, "invitation_user_tell").isEmpty()) {
          result = AlreadyAllocated;
        } else if (!liveStatus(num(inv, "status"))) {
          result = NotEnterableNow;
        } else {
          inv.insert("invitation_user_tell", target);
        }
      });
  // Happens when invNo names the applicant's own seat: reservationOfSeat finds it, but it is not
  // among the companion tickets.
  if (!found) return answer(ReservationUnknown);
  if (result != Ok) return answer(result);
  const bool updated = editFirst(
      *r, "fellow", [&](const QJsonObject& f) { return str(f, "fellow_user_tell") == target; },
      [&](QJsonObject& f) {
        // 1 means handed over but not yet received; fellowReceive raises it to 2, and cancelling
        // or returning sets it back to 0.
        f.insert("fellow_user_status", 1);
        f.insert("invitation_reservation_no", invNo);
        f.insert("hasInvitationUserTel", true);
        if (!fellowName.isEmpty()) f.insert("fellow_user_name", fellowName);
      });
  // A number not listed so far gets a new entry. This is reached from fellowSave only, since
  // fellowRequest has refused such a number above.
  if (!updated) {
    QJsonArray fellows = r->value("fellow").toArray();
    fellows.append(QJsonObject{{"fellow_user_name", fellowName},
                               {"fellow_user_tell", target},
                               {"fellow_user_status", 1},
                               {"member_no", ""},
                               {"hasInvitationUserTel", true},
                               {"invitation_reservation_no", invNo}});
    r->insert("fellow", fellows);
  }
  say(QStringLiteral("companion ticket %1 handed to %2").arg(invNo, target));
  return answer(Ok);
}

QJsonObject DevService::fellowSave(const Call& c, const QString& tel) {
  return handOver(tel, c.field("invitation_reservation_no"), c.field("name1"), c.field("tel"), false);
}

QJsonObject DevService::fellowRequest(const Call& c, const QString& tel) {
  // No name is passed, so handOver takes the one already in the list.
  return handOver(tel, c.field("invitation_reservation_no"), QString(), c.field("fellow_user_tell"), true);
}

QJsonObject DevService::fellowCancel(const Call& c, const QString& tel) {
  const QString invNo = c.field("invitation_reservation_no");
  QJsonObject* r = reservationOfSeat(invNo);
  if (!r || str(*r, "reservation_user_tell") != tel) return answer(ReservationUnknown);
  // Stays at -1 when no entry carries this ticket, which then ends in FellowInvalid like a status
  // of 0.
  int status = -1;
  for (const auto& v : r->value("fellow").toArray())
    if (str(v.toObject(), "invitation_reservation_no") == invNo)
      status = num(v.toObject(), "fellow_user_status");
  // Once received, the ticket can no longer be taken back by the buyer; its holder has to return
  // it.
  if (status == 2) return answer(TicketRegistered);
  if (status != 1) return answer(FellowInvalid);
  editFirst(
      *r, "invitation", [&](const QJsonObject& i) { return str(i, "invitation_reservation_no") == invNo; },
      [](QJsonObject& i) { i.insert("invitation_user_tell", ""); });
  // The entry is found by the ticket number, which the edit then clears. The person stays in the
  // list with status 0 and can be handed a ticket again.
  editFirst(
      *r, "fellow", [&](const QJsonObject& f) { return str(f, "invitation_reservation_no") == invNo; },
      [](QJsonObject& f) {
        f.insert("fellow_user_status", 0);
        f.insert("invitation_reservation_no", "");
        f.insert("hasInvitationUserTel", false);
      });
  say(QStringLiteral("handover of %1 cancelled").arg(invNo));
  return answer(Ok);
}

QJsonObject DevService::fellowReceive(const Call& c, const QString& tel) {
  const QString invNo = c.field("invitation_reservation_no");
  QJsonObject* r = reservationOfSeat(invNo);
  if (!r) return answer(ReservationUnknown);
  // The ticket itself must name the caller as its holder; an entry in the "fellow" list is not
  // enough.
  bool mine = false;
  for (const auto& v : r->value("invitation").toArray())
    mine = mine || (str(v.toObject(), "invitation_reservation_no") == invNo &&
                    str(v.toObject(), "invitation_user_tell") == tel);
  if (!mine) return answer(TelUnknown);
  // Remains the answer when no "fellow" entry carries this ticket.
  int result = FellowInvalid;
  editFirst(
      *r, "fellow", [&](const QJsonObject& f) { return str(f, "invitation_reservation_no") == invNo; },
      [&](QJsonObject& f) {
        if (num(f, "fellow_user_status") == 2) {
          result = TicketRegistered;
        } else {
          f.insert("fellow_user_status", 2);
          result = Ok;
        }
      });
  if (result == Ok) say(QStringLiteral("%1 received companion ticket %2").arg(tel, invNo));
  return answer(result);
}

QJsonObject DevService::fellowReturn(const Call& c, const QString& tel) {
  const QString invNo = c.field("invitation_reservation_no");
  QJsonObject* r = reservationOfSeat(invNo);
  if (!r) return answer(ReservationUnknown);
  // Remains the answer when the ticket exists but the caller does not hold it, because the match
  // below asks for both the number and the holder.
  int result = TelUnknown;
  editFirst(
      *r, "invitation",
      [&](const QJsonObject& i) {
        return str(i, "invitation_reservation_no") == invNo && str(i, "invitation_user_tell") == tel;
      },
      [&](QJsonObject& i) {
        // A ticket already used for entry cannot go back to the buyer, who could otherwise pass it
        // on.
        if (num(i, "status") == 2) {
          result = AlreadyEntered;
          return;
        }
        i.insert("invitation_user_tell", "");
        result = Ok;
      });
  // The "fellow" list is freed only after the ticket itself was, so a refusal leaves both as they
  // were.
  if (result != Ok) return answer(result);
  editFirst(
      *r, "fellow", [&](const QJsonObject& f) { return str(f, "invitation_reservation_no") == invNo; },
      [](QJsonObject& f) {
        f.insert("fellow_user_status", 0);
        f.insert("invitation_reservation_no", "");
        f.insert("hasInvitationUserTel", false);
      });
  say(QStringLiteral("%1 returned companion ticket %2").arg(tel, invNo));
  return answer(Ok);
}

QJsonObject DevService::confirmedPopup(const Call& c, const QString& tel) {
  const QString reservation = c.field("reservation_no");
  const QString popupId = c.field("popup_id");
  // Popups belong to the whole reservation, so this takes the reservation number and not a seat
  // number.
  QJsonObject* r = reservationByNo(reservation);
  if (!r) return answer(ReservationUnknown);
  bool known = false;
  for (const auto& v : r->value("popup").toArray()) known = known || str(v.toObject(), "id") == popupId;
  if (!known) return answer(ReservationUnknown);
  // Appended each time, so confirming the same popup twice leaves two records.
  state_.popupConfirmations.append(QJsonObject{{"tel", tel},
                                               {"reservation_no", reservation},
                                               {"popup_id", popupId},
                                               {"time", ServerPattern(QDateTime::currentDateTime())}});
  say(QStringLiteral("%1 confirmed popup %2 of %3").arg(tel, popupId, reservation));
  return answer(Ok);
}

// ---- logs, version, texts, images

QJsonObject DevService::errorLog(const Call& c, const QString&) {
  // Stored at full length first; the pruning that Handle runs after the handler cuts it to the
  // limit before the state is written.
  state_.logs.append(QJsonObject{{"kind", "errorLog"},
                                 {"aid", c.field("aid")},
                                 {"tel", c.field("tel")},
                                 {"time", ServerPattern(QDateTime::currentDateTime())},
                                 {"error_log", c.field("error_log")}});
  say(QStringLiteral("error log received from aid %1 (%2 characters)")
          .arg(c.field("aid"))
          .arg(c.field("error_log").size()));
  return answer(Ok);
}

QJsonObject DevService::changeLog(const Call& c, const QString&) {
  // Shares the list with the error logs and counts towards kMaxLogs, but has no "error_log" text
  // and so adds nothing to the size total.
  state_.logs.append(QJsonObject{{"kind", "changeLog"},
                                 {"aid", c.field("aid")},
                                 {"tel", c.field("tel")},
                                 {"change_time", c.field("change_time")}});
  return answer(Ok);
}

// The current time is part of the answer only, not of the state, so asking for the version causes
// no write.
QJsonObject DevService::version(const Call&, const QString&) {
  return answer(
      Ok, {{"current_datetime", ServerPattern(QDateTime::currentDateTime())}, {"version", state_.version}});
}

QJsonObject DevService::errorMsgs(const Call&, const QString&) {
  // A copy, so that the message table is not added to the stored version object and sent with each
  // version answer.
  QJsonObject v = state_.version;
  v.insert("error_msg", state_.errorMsg);
  return answer(Ok, {{"version", v}});
}

// Sets the image version on all tickets of one performance date and returns how many there were. 0
// means none matched, and then nothing is written.
int DevService::SetCompletionImageVersion(int performanceId, int performanceDetailId, const QString& version) {
  std::lock_guard lock(mutex_);
  int changed = 0;
  for (QJsonObject& t : state_.reservations) {
    if (t.value("performance_id").toInt() != performanceId ||
        t.value("performance_detail_id").toInt() != performanceDetailId)
      continue;
    t["image_last_update"] = version;
    ++changed;
  }
  if (changed) saveLocked();
  return changed;
}

void DevService::SetCompletionImageDigestBroken(bool broken) {
  std::lock_guard lock(mutex_);
  state_.brokenImageDigest = broken;
}

QJsonObject DevService::completionImg(const Call& c, const QString&) {
  // A missing or unreadable id becomes 0. No ticket has to match: the version then stays empty and
  // an image is still drawn.
  const int performance = c.field("performance_id").toInt();
  const int detail = c.field("performance_detail_id").toInt();
  QString version;
  for (const QJsonObject& t : state_.reservations)
    if (t.value("performance_id").toInt() == performance && t.value("performance_detail_id").toInt() == detail)
      version = t.value("image_last_update").toString();
  // A 720 x 312 image coloured by the performance and its image version, so
  // each performance date and each new version looks different.
  QImage image(720, 312, QImage::Format_RGB32);
  // Brings the sum into the hue range 0 to 359. Performance 10 and detail 2 give 470 + 26 = 496;
  // with a version part of 100 that is 596, so hue 236.
  const int hue = int((uint(performance) * 47u + uint(detail) * 13u + qHash(version) % 360u) % 360u);
  const QColor base = QColor::fromHsv(hue, 140, 220);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 720, 312);
  gradient.setColorAt(0, base);
  gradient.setColorAt(1, base.darker(160));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QPen(Qt::white, 12));
  painter.drawLine(300, 170, 345, 215);
  painter.drawLine(345, 215, 430, 110);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Taken over the PNG bytes, not over the Base64 text sent beside it, so a client has to decode
  // before comparing.
  QByteArray digest = QCryptographicHash::hash(png, QCryptographicHash::Md5).toHex();
  // One extra byte gives a digest of the usual form that does not fit the image, so a client's
  // handling of a damaged download can be tried out.
  if (state_.brokenImageDigest) digest = QCryptographicHash::hash(png + "x", QCryptographicHash::Md5).toHex();
  return answer(Ok, {{"completion_img", QJsonObject{{"img", QString::fromLatin1(png.toBase64())},
                                                     {"md5", QString::fromLatin1(digest)}}}});
}

// ---- customer data and resale

QJsonObject DevService::mailAuth(const Call& c, const QString& tel) {
  static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  const QString email = c.field("email");
  if (!mail.match(email).hasMatch()) return answer(MailFormat);
  // The mail carries a four-digit code; the answer only its digest with the
  // session id, which the app checks the typed code against.
  const QString code = fixedMailCode_.isEmpty() ? newDigits(4) : fixedMailCode_;
  // Kept so that MailCodeFor can hand it out; a new request replaces it.
  user(tel).insert("mail_passcode", code);
  say(QStringLiteral("mail to %1: passcode %2").arg(email, code));
  // The code comes first, then the session id, with nothing between: code "1234" and session "ab"
  // digest "1234ab". The app has to join them in the same order.
  const QByteArray digest =
      QCryptographicHash::hash((code + c.field("session_id")).toUtf8(), QCryptographicHash::Sha256).toHex();
  return answer(Ok, {{"passcode", QString::fromLatin1(digest)}});
}

QJsonObject DevService::userSave(const Call& c, const QString& tel) {
  // Each field with the code reported when it is blank. All fields are checked before answering,
  // so the client gets every problem at once.
  static const std::vector<std::pair<const char*, int>> required = {
      {"last_name", 359}, {"first_name", 361},   {"last_name_kana", 363}, {"first_name_kana", 365},
      {"birthday", 368},  {"email", 369},        {"postcode", 372},       {"prefecture", 374},
      {"city", 376},      {"town_address", 378},
  };
  QJsonArray errors;
  for (const auto& [field, code] : required)
    if (c.field(field).trimmed().isEmpty()) errors.append(code);
  bool sexOk = false;
  const int sex = c.field("sex").toInt(&sexOk);
  // A missing value fails the conversion and is reported here too; the -1 of a blank record is
  // refused as negative.
  if (!sexOk || sex < 0) errors.append(367);
  static const QRegularExpression postcode(QStringLiteral("^[0-9]{7}$"));
  // An empty postcode has been reported as 372 already and does not get 373 as well. "123-4567"
  // gives 373, as the hyphen is not allowed.
  if (!c.field("postcode").isEmpty() && !postcode.match(c.field("postcode")).hasMatch()) errors.append(373);
  if (!errors.isEmpty()) return answer(InputErrors, {}, errors);
  // Built anew and not merged into the old data, so a "building" left out is stored as empty. It
  // is the one field that may be blank.
  QJsonObject customer;
  for (const char* key : {"last_name", "first_name", "last_name_kana", "first_name_kana", "birthday", "email",
                          "postcode", "prefecture", "city", "town_address", "building"})
    customer.insert(QLatin1String(key), c.field(key));
  customer.insert("sex", sex);
  user(tel).insert("customer", customer);
  say(QStringLiteral("customer data of %1 saved").arg(tel));
  return answer(Ok);
}

QJsonObject DevService::userInfo(const Call&, const QString& tel) {
  return answer(Ok, user(tel).value("customer").toObject());
}

QJsonObject DevService::makeTekkoAuth(const Call&, const QString&) {
  return answer(Ok, {{"token", newSecret(24)}});
}

QJsonObject DevService::checkToken(const Call&, const QString&) {
  return answer(Ok, {{"interval", state_.checkInterval}});
}

// ---- controls

void DevService::SetVersionStatus(int status, const QString& message) {
  std::lock_guard lock(mutex_);
  // Changes these two keys and leaves the version number and date as they are.
  state_.version.insert("status", status);
  state_.version.insert("message", message);
  saveLocked();
}

void DevService::SetCheckInterval(int seconds) {
  std::lock_guard lock(mutex_);
  state_.checkInterval = seconds;
  saveLocked();
}

// Returns a copy in the shape of the state file, taken under the lock, so the caller can read it
// while requests go on.
QJsonObject DevService::Snapshot() const {
  std::lock_guard lock(mutex_);
  return toJson();
}
