/*
 * Free functions that stand between their callers and the AppInfo singleton, the server API, the
 * popup stack and the scene controller's ops hooks. Functions on stored state read AppInfo
 * directly, and those that replace a value save it in the same call. Popup functions do nothing
 * when there is no controller or no stack. Functions that go through an ops hook test that it is
 * set and otherwise fall back to doing nothing, answering false or running the callback at once,
 * so a caller that waits for a callback has to know which fallback applies.
 */
#include "tickets/TopCalls.h"

#include "BuildSettings.h"
#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/API.h"
#include "net/DLImageTexture.h"
#include "platform/BindingAndroidIos.h"
#include "store/AppInfo.h"
#include "ui/OptionsScreen.h"

namespace TopCalls {

namespace {
ScreenController& sc() {
  return ScreenController::instance();
}
// Looked up afresh on each call and never cached, so a controller without a stack, or no
// controller, yields null and callers must test the result.
PopupStack* popups() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}
constexpr int kNoResponse = int(PinoEnums::APIStatus::NoResponse);
}  // namespace

// ---------------------------------------------------------------- stored state

const Wire::TicketList& AvailableTickets() {
  return AppInfo::instance().AvailableTickets;
}
const Wire::TicketList& UsedTickets() {
  return AppInfo::instance().UsedTickets;
}
QString LoginTel() {
  return AppInfo::instance().LoginTel;
}
const QList<APIRecords::ResponseNews>& StoredNews() {
  return AppInfo::instance().News;
}
// Hands out the stored list itself: an edit changes AppInfo at once but is not saved until Save()
// is called. Don't keep references to its elements across ReplaceStoredNews, which swaps in
// another list.
QList<APIRecords::ResponseNews>& StoredNewsMutable() {
  return AppInfo::instance().News;
}

// The fresh list decides which items exist; only the opened flag is carried over, matched by id.
// With 1 (opened) and 2 (unopened) stored and 2 and 3 fresh, item 1 disappears, 2 stays unopened
// and 3 keeps the flag it arrived with. The merge works on a copy, so the caller's list is left
// unchanged.
void ReplaceStoredNews(const QList<APIRecords::ResponseNews>& fresh) {
  auto& info = AppInfo::instance();
  QList<APIRecords::ResponseNews> list = fresh;
  for (auto& item : list) {
    for (const auto& old : info.News) {
      if (old.id == item.id) {
        item.isOpened = old.isOpened;
        break;
      }
    }
  }
  info.News = std::move(list);
  info.Save();
}

bool BatchHintShown() {
  return AppInfo::instance().IsDisplayedTopBatchHint;
}
bool SingleHintShown() {
  return AppInfo::instance().IsDisplayedTopSingleHint;
}

// The conditional selects which of the two flags is assigned, so the other keeps its value.
// Nothing here sets a flag back to false.
void SetHintShown(bool batch) {
  auto& info = AppInfo::instance();
  (batch ? info.IsDisplayedTopBatchHint : info.IsDisplayedTopSingleHint) = true;
  info.Save();
}

// A null ticket is stored as well, after which IsApplicant() answers false.
void SetCurrentTicket(const TicketPtr& ticket) {
  AppInfo::instance().CurrentTicket = ticket;
  AppInfo::instance().Save();
}

// The phone numbers are compared as exact text, so two spellings of the same number do not match.
bool IsApplicant() {
  const auto& info = AppInfo::instance();
  return info.CurrentTicket && info.CurrentTicket->reservation_user_tell == info.LoginTel;
}

bool CustomerDatRecorded() {
  const QDateTime recorded =
      Etc::DateTimeParse(AppInfo::instance().CustomerDatRecorded, QStringLiteral("CustomerDatRecorded"));
  // An invalid QDateTime reports year 0 and so counts as not recorded, as does a date in year 1;
  // only year 2 or later gives true.
  return recorded.date().year() > 1;
}

void Save() {
  AppInfo::instance().Save();
}

void ShowPendingKeyFileLog() {}

// ---------------------------------------------------------------------- server

void OfflineProcess(StatusCallback cb) {
  // Without a hook the callback runs before this function returns, with the status of a success,
  // so callers must cope with both immediate and later answers. The controller is used without an
  // exists() test and must already be there.
  if (sc().ops.OfflineProcess)
    sc().ops.OfflineProcess(std::move(cb));
  else if (cb)
    cb(int(PinoEnums::APIStatus::Valid));  // nothing queued can be uploaded
}

// Only the status code is passed on; the callback does not receive the answer's data.
void GetTicketData(bool isUsed, StatusCallback cb) {
  API::instance().GetTicketData(isUsed, [cb](const API::Response& answer) {
    if (cb) cb(answer.status_cd);
  });
}

// The list pointer is passed whatever the status is, so test the status first. It points into the
// answer, so copy the list inside the callback if it is needed later.
void News(std::function<void(int, const QList<APIRecords::ResponseNews>*)> cb) {
  API::instance().News(AppInfo::instance().SessionId, [cb](const API::Response& answer) {
    if (cb) cb(answer.status_cd, &answer.data.news);
  });
}

void DownloadAllCompletionImages() {
  DLImageTexture::Instance().DownloadAllCompletionImages(true);
}

void LogOfflineQueueSummary() {
  if (QString::fromLatin1(BuildSettings::Endpoint) == QLatin1String("production")) return;
  const auto& info = AppInfo::instance();
  DebugLog(QStringLiteral("OfflineData: entries %1, bundles %2, popups %3")
               .arg(info.EntranceOfflineTickets.size())
               .arg(info.BundleOfflineTickets.size())
               .arg(info.PopupConfirmOfflineDats.size()));
}

// Without a hook the callback runs at once for a normal start (fromLogin false) but is dropped
// after a login (fromLogin true), so a login path must not depend on it being called.
void IntervalCheckOnAppStart(bool fromLogin, std::function<void()> cb) {
  if (ScreenController::exists() && sc().ops.IntervalCheckOnAppStart)
    sc().ops.IntervalCheckOnAppStart(fromLogin, std::move(cb));
  else if (cb && !fromLogin)
    cb();
}

// ------------------------------------------------------------------ popup stack

void ShowLoadingScreen() {
  if (auto* p = popups()) p->ShowLoadingScreen();
}

void HideLoadingScreen() {
  if (auto* p = popups()) p->HideLoadingScreen();
}

// With no popup stack the error is not shown and onClose is not called either.
void ShowErrorScreen(int code, bool ignoreOffline, std::function<void()> onClose) {
  if (auto* p = popups()) p->ShowErrorScreen(code, ignoreOffline, std::move(onClose));
}

void ShowErrorDialog(const QString& title, const QString& message) {
  if (auto* p = popups()) p->ShowErrorScreen(title, message);
}

// The flag selects the text keys: true gives PerformancePopUpDenyApplicantTitle, false gives
// PerformancePopUpDenyFellowTitle, and likewise for the message. The button title is shared by
// both.
void ShowInfoDistribureOrReturn(bool own) {
  auto* p = popups();
  if (!p) return;
  const QString who = own ? QStringLiteral("Applicant") : QStringLiteral("Fellow");
  p->ShowInfoScreen(
      LanguageContoller::Get(QStringLiteral("PerformancePopUpDeny%1Title").arg(who)),
      LanguageContoller::Get(QStringLiteral("PerformancePopUpDeny%1Message").arg(who)),
      ScreenInfo::ONE_AND_CLOSE,
      [] { ScreenController::instance().ChangeScene(MarouScene::Detail, false, true, true); }, {}, true, {},
      LanguageContoller::Get(QStringLiteral("PerformancePopUpDenyBtnTitle")),
      PinoEnums::PopupHierarchy::Default);
}

void ShowNewsScreen(const APIRecords::ResponseNews& news, PinoEnums::PopupHierarchy hierarchy) {
  if (ScreenController::exists() && sc().ops.ShowNewsScreen)
    sc().ops.ShowNewsScreen(news.title, news.text, news.links, {}, hierarchy);
}

void ShowContactAgreementScreen() {
  if (auto* p = popups()) p->ShowContactAgreementScreen();
}

void ShowCustomerDatAgreementScreen() {
  if (auto* p = popups()) p->ShowCustomerDatAgreementScreen();
}

void ShowOptionsScreen(const QString& externalAppName, const QString& externalAppUrl, bool optionDistribution,
                       bool optionResale, bool optionDetail) {
  auto* p = popups();
  if (!p) return;
  auto* options = p->CreatePopup<OptionsScreen>();
  p->AddPopupScreen(options, PinoEnums::PopupHierarchy::Default);
  options->Show(externalAppName, externalAppUrl, optionDistribution, optionResale, optionDetail);
}

// ----------------------------------------------------- organisers' popups, resale

void ShowPerformancePopupScreen(const TicketPtr& ticket, bool promptDistribute) {
  if (ScreenController::exists() && sc().ops.ShowPerformancePopupScreen)
    sc().ops.ShowPerformancePopupScreen(ticket, PinoEnums::PerformancePopupTiming::Startup, {}, {},
                                        PinoEnums::PopupHierarchy::Default, promptDistribute);
}

void ShowPopupOrChangeScene(const TicketPtr& ticket, std::function<void()> change, std::function<void()> refused,
                            PinoEnums::PerformancePopupTiming timing) {
  if (ScreenController::exists() && sc().ops.ShowPopupOrChangeScene) {
    // The same action fills two callback slots, so it is copied, while refused is used once and
    // can be moved. Without a hook the change runs directly and refused is never called.
    sc().ops.ShowPopupOrChangeScene(ticket, change, change, std::move(refused), timing);
    return;
  }
  if (change) change();
}

// This and the next two queries test the controller, then the hook, then call it. The order
// matters because calling an empty std::function throws; a missing controller or hook reads as
// false.
bool ResalePopupEnablility(const Ticket& ticket) {
  return ScreenController::exists() && sc().ops.ResalePopupEnablility && sc().ops.ResalePopupEnablility(ticket);
}
bool ResalePeriodEnablility(const Ticket& ticket) {
  return ScreenController::exists() && sc().ops.ResalePeriodEnablility && sc().ops.ResalePeriodEnablility(ticket);
}
bool ResaleEnablilityStart(const Ticket& ticket) {
  return ScreenController::exists() && sc().ops.ResaleEnablilityStart && sc().ops.ResaleEnablilityStart(ticket);
}

// Both callback slots get the same function, so the caller cannot tell which one ran. Without a
// hook it is not called at all, unlike the change action of ShowPopupOrChangeScene.
void AddResalePopupScreen(const TicketPtr& ticket, qsizetype periodIndex, PinoEnums::ResalePopupType type,
                          std::function<void()> answered) {
  if (ScreenController::exists() && sc().ops.AddResalePopupScreen)
    sc().ops.AddResalePopupScreen(ticket, periodIndex, type, answered, answered, PinoEnums::PopupHierarchy::Default);
}

void ResaleOpen() {
  if (ScreenController::exists() && sc().ops.ResaleOpen) sc().ops.ResaleOpen();
}

// ---------------------------------------------------------- platform, diagnostics

void ShowMessageAppLinksPermission() {
  if (ScreenController::exists()) sc().ShowMessageAppLinksPermission();
}

void StartRecordingDetection() {
  BindingAndroidIos::StartRecordingDetection();
}

void DebugLog(const QString& line) {
  if (ScreenController::exists()) sc().ShowDebugScreenLog(line);
}

// --------------------------------------------------------- ticket predicates, dates

QDateTime AnnounceEndTime(const APIRecords::ResalePeriods& p) {
  return Etc::DateTimeParse(p.announce_end_time, QStringLiteral("ResalePeriods.announce_end_time"));
}

QDateTime ParseStartTime(const Ticket& t) {
  // The start time is a time of day; it is read on the performance day so two
  // tickets of one day compare by it.
  // Hours past 23 ("26:44") run into the next day, as admission times do;
  // any other text is read as it stands (and may be unreadable).
  bool numeric = false;
  // Takes the text before the first colon: "26:44" gives 26 and "9:30" gives 9, while text that is
  // no number leaves numeric false and goes to the plain parse.
  const int hours = t.start_time.section(QLatin1Char(':'), 0, 0).trimmed().toInt(&numeric);
  // The colon test keeps a bare "26" out of this branch. The first ten characters of the
  // performance day are its date part, so a time of day attached to it cannot mix with the start
  // time; "26:44" becomes 2:44 on the following day.
  if (numeric && hours >= 24 && t.start_time.contains(QLatin1Char(':')))
    return Etc::DateTimeParseDay24h(t.performance_day.left(10), t.start_time);
  return Etc::DateTimeParse(t.performance_day.left(10) + QLatin1Char(' ') + t.start_time,
                            QStringLiteral("start_time"));
}

}  // namespace TopCalls
