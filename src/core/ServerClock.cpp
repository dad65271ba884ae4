/*
 * Estimates the server's present time and uses it to judge whether the device clock can be
 * believed. SetServerTime stores a received time with the running time at that moment, and
 * ServerTime adds the running time passed since, so changing the device clock does not move the
 * estimate. TimeFairAndDo turns the comparison into an action: it runs the positive callback or
 * hands the negative one to a dialog. Until a server time is set, the comparison answers UNKNOWN.
 */
#include "core/ServerClock.h"

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PlatformBackend.h"

ServerClock::ServerClock(QObject* parent) : QObject(parent), _ServerTime(PinoDateTime::MinValue()) {}

// The lookup is repeated on each call, so the controller's clock takes over from the standalone
// one as soon as it exists.
ServerClock& ServerClock::instance() {
  if (ScreenController::exists() && ScreenController::instance().serverClock)
    return *ScreenController::instance().serverClock;
  static ServerClock standalone;
  return standalone;
}

double ServerClock::runningSeconds() {
  return double(TimeSource::instance().runningMs()) / 1000.0;
}

QString ServerClock::text(const char* key) const {
  const QString k = QString::fromLatin1(key);
  return services.text ? services.text(k) : LanguageContoller::Get(k);
}

void ServerClock::debugLog(const QString& line) const {
  if (services.debugLog)
    services.debugLog(line);
  else if (ScreenController::exists())
    ScreenController::instance().ShowDebugScreenLog(line);
}

void ServerClock::SetServerTime(const QString& current_datetime) {
  _ServerTime = Etc::DateTimeParse(current_datetime, QStringLiteral("ResponseData.current_datetime"));
  // Reads the _ServerTime just assigned, so the order of these two lines matters. The pair must
  // change together, because ServerTime measures elapsed time from this baseline.
  SinceStartupAtGetServerTime = PinoDateTime::IsMinValue(_ServerTime) ? 0 : runningSeconds();
}

QDateTime ServerClock::ServerTime() const {
  if (PinoDateTime::IsMinValue(_ServerTime)) return _ServerTime;
  // A time of 10:00:00 received at 12.5 running seconds and asked for at 72.5 gives 60000 ms, so
  // the estimate is 10:01:00.
  const qint64 elapsedMs = qint64((runningSeconds() - SinceStartupAtGetServerTime) * 1000.0);
  const QDateTime estimate = _ServerTime.addMSecs(elapsedMs);
  debugLog(QStringLiteral("CalcTime:") + PinoExtensions::ToServerPattern(estimate));
  return estimate;
}

PinoEnums::Fairness ServerClock::IsLocalTimeCorrect() const {
  const QDateTime server = ServerTime();
  if (PinoDateTime::IsMinValue(server)) return PinoEnums::Fairness::UNKNOWN;
  // ToleranceTime is in minutes: a value of 5 would give 300 seconds either way, with both ends
  // still counted as correct.
  const qint64 tolerance = qint64(Constants::ToleranceTime * 60.0f);
  const QDateTime device = PinoDateTime::Now();
  if (server.addSecs(-tolerance) <= device && device <= server.addSecs(tolerance))
    return PinoEnums::Fairness::CORRECT;
  return PinoEnums::Fairness::INCORRECT;
}

void ServerClock::TimeFairAndDo(std::function<void()> actPositive, std::function<void()> actNegative) {
  const bool allowCheat = services.allowCheatTime
                              ? services.allowCheatTime()
                              : (ScreenController::exists() && ScreenController::instance().AllowCheatTime);
  if (allowCheat) {
    if (actPositive) actPositive();
    return;
  }
  switch (IsLocalTimeCorrect()) {
    case PinoEnums::Fairness::INCORRECT:
      ShowTimeCheatPopup(std::move(actNegative));
      break;
    case PinoEnums::Fairness::UNKNOWN:
      ShowTimeNotGetPopup(std::move(actNegative));
      break;
    case PinoEnums::Fairness::CORRECT:
      if (actPositive) actPositive();
      break;
  }
}

void ServerClock::clearShowingNextFrame() {
  // A delay of 0 runs at a later tick, not inside this call, so the flag still reads true while
  // the closing tap is being handled.
  TimeSource::instance().after(0, this, [this] { ShowingCheatTimePopup = false; });
}

void ServerClock::ShowTimeCheatPopup(std::function<void()> actNegative) {
  // With the current ticket in accident no dialog opens, and neither callback of TimeFairAndDo
  // runs.
  if (services.currentTicketInAccident && services.currentTicketInAccident()) return;
  ShowingCheatTimePopup = true;
  const bool ios = services.isIos ? services.isIos() : PlatformBackend::instance().isIos();
  ClockDialog dialog;
  dialog.title = text("TimeCheatTitle");
  dialog.close = [this, actNegative = std::move(actNegative)] {
    clearShowingNextFrame();
    if (actNegative) actNegative();
  };
  if (ios) {
    dialog.message = text("TimeCheatMessageIos");
  } else {
    dialog.message = text("TimeCheatMessageAndroid");
    dialog.closeOnly = false;
    dialog.primaryTitle = text("TimeCheatBtnTitle");
    // Going to the date settings releases the flag but does not run actNegative; that belongs to
    // the close button.
    dialog.primary = [this] {
      debugLog(QStringLiteral("Tap MoveToDateSetting"));
      if (services.openDateSettings)
        services.openDateSettings();
      else
        BindingAndroidIos::MoveToDateSetting();
      clearShowingNextFrame();
    };
  }
  if (services.showInfo) services.showInfo(dialog);
}

void ServerClock::ShowTimeNotGetPopup(std::function<void()> actNegative) {
  if (services.currentTicketInAccident && services.currentTicketInAccident()) return;
  ShowingCheatTimePopup = true;
  ClockDialog dialog;
  dialog.title = text("TimeNotGetTitle");
  dialog.message = text("TimeNotGetMessage");
  dialog.close = [this, actNegative = std::move(actNegative)] {
    clearShowingNextFrame();
    if (actNegative) actNegative();
  };
  if (services.showInfo) services.showInfo(dialog);
}
