#include "store/AppInfo.h"

#include <QDir>
#include <QStandardPaths>

#include <future>


#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "core/TimeSource.h"
#include "net/JsonReader.h"
#include "net/TicketMerge.h"
#include "platform/PlatformBackend.h"
#include "store/KeyFile.h"
#include "store/StateWriter.h"

namespace {

const QString kMinimumDate = QStringLiteral("0001-01-01 00:00:00");
const QString kServerPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The state files read ahead on a worker, and the data file's state read
// from their plaintext on the same worker; its reading problems wait to be
// reported by the start that takes it.
struct StateAhead {
  std::shared_ptr<const AppInfoFiles::ReadAhead> files;
  std::unique_ptr<AppInfo> state;  // when the plaintext was read as JSON
  QString error;                   // why it was not
  QStringList issues;
};

struct Process {
  QString dataDir;
  std::future<std::shared_ptr<StateAhead>> ahead;
  std::unique_ptr<AppInfo> instance;
  std::unique_ptr<AppInfoFiles> files;
  // Made after the files, gone before them: what it writes is theirs.
  std::unique_ptr<StateWriter> writer;
  // The size of the last state saved: the next one's buffer is made that
  // large (and a little more) before it is filled, so it never grows midway.
  size_t lastSaveSize = 0;
};

Process& process() {
  static Process p;
  return p;
}

// The account-deletion dialog and the way back to the login scene when the
// wiring has not put anything else in their place.
void confirmOnPopupStack(std::function<void()> onConfirm) {
  if (!ScreenController::exists() || !ScreenController::instance().popupStack) return;
  ScreenController::instance().popupStack->ShowInfoScreen(
      LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupTitle")),
      LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupSentence")), ScreenInfo::ONE_AND_CLOSE,
      std::move(onConfirm), {}, true, {},
      LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupBtnTitle")),
      PinoEnums::PopupHierarchy::Default);
}

void changeToPlatformSmsLogin() {
  if (!ScreenController::exists()) return;
  const MarouScene scene =
      PlatformBackend::instance().isIos() ? MarouScene::LoginSmsIos : MarouScene::LoginSmsAndroid;
  ScreenController::instance().ChangeScene(scene, true, true, false);
}

}  // namespace

bool AppInfo::ReadJsonText(const QByteArray& plaintext, AppInfo& out, QString* error) {
  AppInfo loaded;
  QString why;
  if (!Json::Parse(plaintext, loaded, &why)) {
    *error = QStringLiteral("JsonException: %1").arg(why);
    return false;
  }
  out = std::move(loaded);
  return true;
}

#define F(member) TESSERA_JSON_FIELD(Self, member)

const Json::Table<HeldQueues>& HeldQueues::JsonFields() {
  using Self = HeldQueues;
  static const Json::Table<Self> table(
      "HeldQueues", {F(tel), F(EntranceOfflineTickets), F(BundleOfflineTickets), F(PopupConfirmOfflineDats)});
  return table;
}

// CurrentTicket, CustomerDat, EntranceAuth and ErrorMessageTexts are left out:
// they are working state of this run only.
const Json::Table<AppInfo>& AppInfo::JsonFields() {
  using Self = AppInfo;
  static const Json::Table<Self> table("AppInfo", {F(LoginTel),
                                                   F(SessionId),
                                                   F(SessionIdTime),
                                                   F(aid),
                                                   F(News),
                                                   F(EntranceQueue),
                                                   F(AvailableTickets),
                                                   F(UsedTickets),
                                                   F(RevokedTickets),
                                                   F(AccidentPasscode),
                                                   F(AccidentDats),
                                                   F(AccidentLogs),
                                                   F(PermissionErrLog),
                                                   F(IsDisplayedLoginTutorialSMS),
                                                   F(IsDisplayedTopBatchHint),
                                                   F(IsDisplayedTopSingleHint),
                                                   F(IsDisplayedEntrylHint),
                                                   F(IsDisplayedDetailHint),
                                                   F(IntervalAuthConfirmTime),
                                                   F(LastEnteredPerformanceTime),
                                                   F(LastEnteredPerformanceID),
                                                   F(CustomerDatRecorded),
                                                   F(EntranceOfflineTickets),
                                                   F(BundleOfflineTickets),
                                                   F(PopupConfirmOfflineDats),
                                                   F(CompletionImgDats),
                                                   F(ErrorLogOffline),
                                                   F(HeldOfflineQueues),
                                                   F(AccidentClockMark)});
  return table;
}

#undef F

AppInfo::Seams& AppInfo::seams() {
  static Seams s;
  return s;
}

void AppInfo::SetDataDir(const QString& dir) {
  process().dataDir = dir;
}

QString AppInfo::DataDir() {
  if (process().dataDir.isEmpty())
    process().dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return process().dataDir;
}

namespace {

AppInfoFiles::Layout filesLayout() {
  // iOS keeps its files under their own names in D; moving them to the
  // other platforms' layout would strand them for the iOS build.
  return PlatformBackend::instance().isIos() ? AppInfoFiles::Layout::Ios : AppInfoFiles::Layout::Android;
}

}  // namespace

void AppInfo::ReadAhead() {
  Process& p = process();
  if (p.instance || p.ahead.valid()) return;
  p.ahead = std::async(std::launch::async, [dir = DataDir(), layout = filesLayout()] {
    auto ahead = std::make_shared<StateAhead>();
    ahead->files = AppInfoFiles::ReadCurrentFiles(dir, layout);
    if (!ahead->files->plaintext) return ahead;
    Json::IssueCapture capture;
    auto state = std::make_unique<AppInfo>();
    if (ReadJsonText(*ahead->files->plaintext, *state, &ahead->error)) ahead->state = std::move(state);
    ahead->issues = capture.Take();
    return ahead;
  });
}

void AppInfo::Unload() {
  if (process().ahead.valid()) process().ahead.get();
  // What was saved reaches the disk before the files are let go; a
  // completion that saves again is written too.
  if (StateWriter* writer = process().writer.get()) do {
      writer->Flush();
    } while (writer->Finished() != writer->LastSubmitted());
  process().writer.reset();
  process().instance.reset();
  process().files.reset();
}

AppInfoFiles& AppInfo::Files() {
  instance();
  return *process().files;
}

AppInfo& AppInfo::instance() {
  Process& p = process();
  if (!p.instance) {
    p.instance = std::make_unique<AppInfo>();
    p.instance->startUp();
  }
  return *p.instance;
}

QString AppInfo::JCaesar(const QString& source, int16_t shift) {
  return ::JCaesar(source, shift);
}

void AppInfo::startUp() {
  Process& p = process();
  QDir().mkpath(DataDir());
  p.files = std::make_unique<AppInfoFiles>(DataDir(), filesLayout());
  // Files read ahead of another directory or layout match none of this start's.
  const std::shared_ptr<StateAhead> ahead = p.ahead.valid() ? p.ahead.get() : nullptr;
  if (ahead) p.files->UseReadAhead(ahead->files);
  p.writer = std::make_unique<StateWriter>();
  // The state is the data file's, read without a problem: the file on disk
  // holds it already.
  bool readAsStored = false;
  p.files->Start(
      [this](const MsNrbf::LegacyAppData& legacy) {
        LoginTel = legacy.LoginTel;
        SessionId = legacy.SessionId;
        SessionIdTime = legacy.SessionIdTime;
        aid = legacy.aid;
      },
      [this, &p, &ahead, &readAsStored](const QByteArray& plaintext, QString* error) {
        p.lastSaveSize = size_t(plaintext.size());
        // The plaintext read ahead was read as the state ahead as well.
        if (ahead && ahead->files->plaintext && &plaintext == &*ahead->files->plaintext) {
          Json::ReportIssueLines(ahead->issues);
          if (!ahead->state) {
            *error = ahead->error;
            return false;
          }
          *this = std::move(*ahead->state);
          readAsStored = ahead->issues.isEmpty();
          return true;
        }
        QStringList issues;
        bool read = false;
        {
          Json::IssueCapture capture;
          read = ReadJsonText(plaintext, *this, error);
          issues = capture.Take();
        }
        Json::ReportIssueLines(issues);
        readAsStored = read && issues.isEmpty();
        return read;
      });
  // Lists are never "none" here, so the collections need no filling in.
  // Outage marks are not stored; they come back from the outage entries.
  TicketMerge::AccidentDatsToTickets(*this, false, false);
  TicketMerge::AccidentDatsToTickets(*this, true, false);
  const bool revokedDropped = !RevokedTickets.isEmpty();
  RevokedTickets.clear();
  // Written when it differs from the file (made, set aside, read with
  // problems, revocations dropped), when older files were found (the state
  // is written in the current form), or while the key has to reach the disk.
  if (!readAsStored || revokedDropped || p.files->FoundOlderData() || !p.files->KeyStored()) Save();
}

QByteArray AppInfo::ToJsonText() const {
  return Json::ToJson(*this);
}

quint64 AppInfo::Save() {
  Process& p = process();
  if (const QString error = p.files->PrepareSave(); !error.isEmpty()) {
    qCWarning(lcStore).noquote() << "Error : " + error;
    return 0;
  }
  // The writer, when idle, encrypts the text while the rest is serialised.
  StateWriter::Draft draft = p.writer->Begin(p.files->Cipher(), p.files->DataPath());
  Json::TextBuffer& json = draft.text();
  json.reserve(p.lastSaveSize + p.lastSaveSize / 8);
  {
    Json::Writer writer(json);
    writer.Watch(&draft, StateWriter::PieceBytes);
    // An entry the server has not confirmed, of a seat that may not be kept
    // offline, must not be on disk as entered.
    const bool pending = !PendingLiveEntries.isEmpty();
    if (pending) applyPendingLive(false);
    Json::WriteValue(*this, writer);
    if (pending) applyPendingLive(true);
  }
  p.lastSaveSize = json.size();
  return p.writer->Submit(std::move(draft));
}

void AppInfo::WhenSaved(quint64 generation, std::function<void(bool written)> done) {
  StateWriter* writer = process().writer.get();
  if (generation == 0 || !writer) {
    if (done) done(false);
    return;
  }
  writer->WhenWritten(generation, std::move(done));
}

void AppInfo::FlushSaves() {
  if (StateWriter* writer = process().writer.get()) writer->Flush();
}

void AppInfo::debugLog(const QString& line) const {
  if (seams().debugLog)
    seams().debugLog(line);
  else
    ScreenDebugLog::instance().Write(line);
}

void AppInfo::Set(const QString& tel, const QString& sessionId, const QString& aidValue) {
  if (!tel.isNull()) LoginTel = tel;
  if (!sessionId.isNull()) {
    SessionId = sessionId;
    SessionIdTime = TimeSource::instance().now().toString(kServerPattern);
  }
  if (!aidValue.isNull()) aid = aidValue;
  settleHeldQueues();
  Save();
}

void AppInfo::holdOfflineQueues() {
  if (EntranceOfflineTickets.isEmpty() && BundleOfflineTickets.isEmpty() && PopupConfirmOfflineDats.isEmpty())
    return;
  const QString tel = !LoginTel.isEmpty() ? LoginTel : HeldOfflineQueues.tel;
  // Without a number nobody could claim them; the reset empties them as before.
  if (tel.isEmpty()) return;
  if (HeldOfflineQueues.tel != tel) HeldOfflineQueues = HeldQueues{};
  HeldOfflineQueues.tel = tel;
  HeldOfflineQueues.EntranceOfflineTickets += std::exchange(EntranceOfflineTickets, {});
  HeldOfflineQueues.BundleOfflineTickets += std::exchange(BundleOfflineTickets, {});
  HeldOfflineQueues.PopupConfirmOfflineDats += std::exchange(PopupConfirmOfflineDats, {});
}

void AppInfo::settleHeldQueues() {
  if (HeldOfflineQueues.isEmpty() || SessionId.isEmpty() || LoginTel.isEmpty()) return;
  if (LoginTel == HeldOfflineQueues.tel) {
    // The held entries are older than anything queued since: they go first.
    HeldQueues held = std::exchange(HeldOfflineQueues, HeldQueues{});
    // The confirmations were made under a session that has ended.
    for (auto& confirm : held.PopupConfirmOfflineDats) confirm.session_id = SessionId;
    EntranceOfflineTickets = held.EntranceOfflineTickets + EntranceOfflineTickets;
    BundleOfflineTickets = held.BundleOfflineTickets + BundleOfflineTickets;
    PopupConfirmOfflineDats = held.PopupConfirmOfflineDats + PopupConfirmOfflineDats;
    debugLog(QStringLiteral("Held offline queues returned to the signed-in number"));
  } else {
    HeldOfflineQueues = HeldQueues{};
    debugLog(QStringLiteral("Held offline queues of another number dropped"));
  }
}

void AppInfo::ResetDatA() {
  debugLog(QStringLiteral("ResetDatA()"));
  holdOfflineQueues();
  LoginTel = QString();
  aid = QString();
  SessionId = QStringLiteral("");
  SessionIdTime = QStringLiteral("");
  IsDisplayedLoginTutorialSMS = false;
  Save();
}

void AppInfo::ResetDatB() {
  debugLog(QStringLiteral("ResetDatB()"));
  holdOfflineQueues();
  CustomerDat = Wire::CustomerDat{};
  CustomerDatRecorded = kMinimumDate;
  AvailableTickets.clear();
  UsedTickets.clear();
  RevokedTickets.clear();
  CurrentTicket.reset();
  News.clear();
  AccidentDats.clear();
  AccidentLogs.clear();
  EntranceOfflineTickets.clear();
  BundleOfflineTickets.clear();
  PopupConfirmOfflineDats.clear();
  if (seams().deleteCompletionImagesAll) seams().deleteCompletionImagesAll();
  CompletionImgDats.clear();
  PermissionErrLog = false;
  IsDisplayedTopBatchHint = false;
  IsDisplayedTopSingleHint = false;
  IsDisplayedEntrylHint = false;
  IsDisplayedDetailHint = false;
  ErrorLogOffline = QStringLiteral("");
  Save();
  if (seams().resetTopScreenState) seams().resetTopScreenState();
  if (seams().discardPreparedScene) seams().discardPreparedScene();
}

void AppInfo::DeleteAccount() {
  const Seams& s = seams();
  const auto confirm = s.confirmDeleteAccount ? s.confirmDeleteAccount : confirmOnPopupStack;
  confirm([] {
    const Seams& s = seams();
    if (s.showLoading) s.showLoading();
    auto answer = [](int statusCd) {
      const Seams& s = seams();
      AppInfo& info = AppInfo::instance();
      if (statusCd == 200) {
        info.debugLog(QStringLiteral("Del Account Start"));
        info.ResetDatA();
        if (s.changeToSmsLogin)
          s.changeToSmsLogin();
        else
          changeToPlatformSmsLogin();
        // The account is gone, so nothing it queued can be uploaded any more.
        info.HeldOfflineQueues = HeldQueues{};
        info.ResetDatB();
      } else if (s.showError) {
        s.showError(statusCd);
      }
      if (s.hideLoading) s.hideLoading();
    };
    const AppInfo& info = AppInfo::instance();
    if (s.deleteUserInfo)
      s.deleteUserInfo(info.aid, info.SessionId, answer);
    else
      answer(501);  // no server client wired: as if there were no connection
  });
}

Wire::TicketPtr AppInfo::FindTicket(const QString& reservationNo) const {
  if (auto t = Wire::ResponseTicket::FirstWithReservationNo(AvailableTickets, reservationNo)) return t;
  return Wire::ResponseTicket::FirstWithReservationNo(UsedTickets, reservationNo);
}
