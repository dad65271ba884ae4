/*
 * Runs two deadlines, one for the session check and one for the store review, each switched off by
 * holding the maximum time. Tick compares both with the clock. Sending a check switches its
 * deadline off, and afterCheck sets the next one once the answer allows it, so a rejected session
 * stays unchecked until SetNextCheckTime runs again. The review deadline is derived from the last
 * entry stored in AppInfo, which lets it survive a restart.
 */
#include "login/IntervalCheck.h"

#include <QPointer>

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/PinoDateTime.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "net/API.h"
#include "platform/PlatformBackend.h"
#include "store/AppInfo.h"

namespace {
IntervalCheck* g_instance = nullptr;
constexpr int kValid = 200;
// Both the answer status of a rejected session and the error number shown when no ids are stored.
constexpr int kAuthError = 311;

bool isOffline(int status) {
  return status == int(PinoEnums::APIStatus::NoResponse) || status == 0;
}
PopupStack* popups() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}
void log(const QString& line) {
  if (ScreenController::exists()) ScreenController::instance().ShowDebugScreenLog(line);
}
}  // namespace

IntervalCheck::IntervalCheck(QObject* parent)
    : QObject(parent), AuthNextCheckTime(PinoDateTime::MaxValue()), ReqReviewPopupTime(PinoDateTime::MaxValue()) {
  g_instance = this;
}

IntervalCheck::~IntervalCheck() {
  if (g_instance == this) g_instance = nullptr;
}

IntervalCheck* IntervalCheck::instance() {
  return g_instance;
}

void IntervalCheck::Attach() {
  // Without dropping the earlier connection, a second Attach would run Tick twice per frame.
  disconnect(frameConnection_);
  frameConnection_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this] { Tick(); });
}

void IntervalCheck::OnAppStart(bool fromLogin, Callback callback) {
  // Comes before the early return so that a stored entry is also picked up after a login.
  scheduleReviewFromStoredEntry();
  if (fromLogin) {
    SetNextCheckTime();
    return;
  }
  log(QStringLiteral("IntervalAuthConfirmTime: %1").arg(AppInfo::instance().IntervalAuthConfirmTime));
  authConfirm(std::move(callback));
}

void IntervalCheck::OnAppStop() {
  AuthNextCheckTime = PinoDateTime::MaxValue();
}

void IntervalCheck::SetNextCheckTime() {
  // The constant is a lower bound in seconds: with a minimum of 60 and a stored 1, the next check
  // is 60 seconds away.
  const int seconds = std::max(Constants::IntervalAuthConfirmMinTime, AppInfo::instance().IntervalAuthConfirmTime);
  AuthNextCheckTime = PinoDateTime::Now().addSecs(seconds);
}

void IntervalCheck::authConfirm(Callback callback) {
  // The deadline stays untouched here, so a due check comes up again on later frames until the
  // login scenes are left. The callback is dropped.
  if (!ScreenController::exists() || IsLoginScene(ScreenController::instance().CurrentScene())) return;
  const AppInfo& info = AppInfo::instance();
  if (info.aid.isEmpty() || info.SessionId.isEmpty()) {
    log(QStringLiteral("no id"));
    OnAppStop();
    if (auto* p = popups()) p->ShowErrorScreen(kAuthError);
    return;
  }
  // With the deadline off and checking_ set, Tick sends no second request while this one is out.
  OnAppStop();
  checking_ = true;
  QPointer<IntervalCheck> self(this);
  API::instance().CheckToken(info.aid, info.SessionId, [self, callback](const API::ResponseCheckToken& answer) {
    // The answer may arrive after this object is gone.
    if (!self) return;
    self->checking_ = false;
    const int status = answer.status_cd;
    if (status == kValid) {
      // A missing or zero interval keeps the one in force.
      if (answer.data.interval > 0) {
        AppInfo& info = AppInfo::instance();
        const int interval = answer.data.interval < 2 ? 1 : answer.data.interval;
        if (interval != info.IntervalAuthConfirmTime) {
          info.IntervalAuthConfirmTime = interval;
          info.Save();
        }
      }
      self->afterCheck(callback);
    } else if (status == kAuthError) {
      // No afterCheck here: the callback does not run and the checks stay paused.
      if (auto* p = popups()) p->ShowErrorScreen(kAuthError);
    } else if (isOffline(status)) {
      // Without a network there is nobody to ask: no dialog, try again one
      // interval later.
      log(QStringLiteral("checkToken offline: %1").arg(status));
      self->afterCheck(callback);
    } else if (auto* p = popups()) {
      // The next check and the callback wait until the error screen runs this function.
      p->ShowErrorScreen(status, false, [self, callback] {
        if (self) self->afterCheck(callback);
      });
    } else {
      self->afterCheck(callback);
    }
  });
}

void IntervalCheck::afterCheck(const Callback& callback) {
  SetNextCheckTime();
  // Checks started by Tick carry no callback and stop here, since Tick runs reviewCheck itself.
  if (!callback) return;
  reviewCheck();
  callback();
}

void IntervalCheck::Tick() {
  if (!checking_ && PinoDateTime::Now() >= AuthNextCheckTime) authConfirm({});
  reviewCheck();
}

void IntervalCheck::reviewCheck() {
  if (!RequestReview || PinoDateTime::IsMaxValue(ReqReviewPopupTime) || PinoDateTime::Now() <= ReqReviewPopupTime)
    return;
  AppInfo& info = AppInfo::instance();
  // The stored entry is used up and saved before asking, so a restart does not schedule the same
  // review again. This also happens on iOS, where askForReview asks nothing.
  info.LastEnteredPerformanceID = 0;
  info.LastEnteredPerformanceTime = Constants::DateTimeMinValue;
  info.Save();
  ReqReviewPopupTime = PinoDateTime::MaxValue();
  askForReview();
}

void IntervalCheck::askForReview() {
  PlatformBackend& platform = PlatformBackend::instance();
  if (platform.isIos()) return;
  platform.requestStoreReview();
}

void IntervalCheck::entered(int performanceID, const QString& enteredTime) {
  AppInfo& info = AppInfo::instance();
  // Further tickets for the same performance keep the first entry time and so do not push the
  // review back.
  if (info.LastEnteredPerformanceID != 0 && info.LastEnteredPerformanceID == performanceID) return;
  info.LastEnteredPerformanceID = performanceID;
  info.LastEnteredPerformanceTime = enteredTime;
  info.Save();
  scheduleReviewFromStoredEntry();
}

void IntervalCheck::scheduleReviewFromStoredEntry() {
  const AppInfo& info = AppInfo::instance();
  if (info.LastEnteredPerformanceID == 0) return;
  const QDateTime at = Etc::DateTimeParse(info.LastEnteredPerformanceTime, QStringLiteral("LastEnteredPerformanceTime"));
  // An unreadable time leaves the review deadline as it was.
  if (PinoDateTime::IsMinValue(at) || PinoDateTime::IsMaxValue(at)) {
    log(QStringLiteral("parse error: LastEnteredPerformanceTime"));
    return;
  }
  // The constant counts minutes: a value of 5 with an entry at 18:00 gives 18:05. If that moment
  // has already passed, the review is due at the next reviewCheck.
  ReqReviewPopupTime = at.addSecs(qint64(Constants::ReqReviewEnteredTimePlus) * 60);
}
