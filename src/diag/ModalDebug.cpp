/*
 * Fills a modal with development switches and test buttons. Fill reads the current flags from the
 * scene controller, and each switch writes its flag straight back through a guarded pointer. One
 * button throws and catches a real exception to exercise the error report path, and the last three
 * open app links.
 */
#include "diag/ModalDebug.h"

#include <QPointer>

#include <stdexcept>
#include <vector>

#include "BuildSettings.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "diag/LogCatch.h"
#include "platform/BindingAndroidIos.h"

ModalDebug::ModalDebug(PopupStack* stack) : RowsModal(stack) {
  title_ = QStringLiteral("Debug 設定");
  Fill();
}

QString ModalDebug::AppLinkUrl(const QString& host) {
  return QStringLiteral("https://") + host + QStringLiteral("/ulink/app.html?ex_app=000001");
}

void ModalDebug::Fill() {
  // Clearing first lets Fill run again without doubling the rows.
  rows_.Clear();
  if (!BuildSettings::DevOptions || !ScreenController::exists()) {
    Q_EMIT rowsChanged();
    return;
  }
  ScreenController& sc = ScreenController::instance();
  QPointer<ScreenController> controller(&sc);
  // Builds the setter for one flag from a pointer to member. The inner lambda copies both values,
  // because it outlives this call, and does nothing once the controller is gone.
  const auto toggle = [controller](bool ScreenController::*flag) {
    return [controller, flag](bool on) {
      if (controller) (*controller).*flag = on;
    };
  };
  rows_.Switch(QStringLiteral("ログ表示を許可"), sc.useScreenDebugLog, toggle(&ScreenController::useScreenDebugLog));
  rows_.Switch(QStringLiteral("時間チートを許可"), sc.AllowCheatTime, toggle(&ScreenController::AllowCheatTime));
  rows_.Switch(QStringLiteral("SMS認証をTimeout(Android)"), sc.SmsRetrieverStatusSetTimeout,
               toggle(&ScreenController::SmsRetrieverStatusSetTimeout));
  rows_.Button(QStringLiteral("SMS認証をSkip(Android)"), QStringLiteral("実行"), {});
  rows_.Switch(QStringLiteral("お客様登録：6ヶ月で更新を7日に変更"), sc.useCustomerDatUpdateInterval7Days,
               toggle(&ScreenController::useCustomerDatUpdateInterval7Days));
  rows_.Switch(QStringLiteral("お客様登録：記録時に7ヶ月前とする"), sc.useCustomerDatSave7MonthsAgo,
               toggle(&ScreenController::useCustomerDatSave7MonthsAgo));
  QPointer<ModalDebug> self(this);
  rows_.Button(QStringLiteral("Make_Null_Reference_Error"), QStringLiteral("実行"), [self, controller] {
    // Ignores another tap while the modal is already closing.
    if (!self || self->isHiding()) return;
    if (controller) controller->ShowDebugScreenLog(QStringLiteral("null:0"));
    self->Hide();
    // A real failure, caught at the boundary like any unhandled one.
    try {
      const std::vector<int> six(6);
      // The checked access throws std::out_of_range, since valid indexes are 0 to 5; operator[]
      // would be undefined behaviour instead of a catchable failure.
      [[maybe_unused]] const int value = six.at(10);
    } catch (const std::exception& e) {
      if (LogCatch* log = LogCatch::instance())
        log->LogException(QString::fromLatin1(e.what()), QStringLiteral("ModalDebug.MakeNullReferenceError"));
    }
  });
  const std::pair<const char*, const char*> links[] = {
      {"iOS_DevApp:_code:000001", BuildSettings::AppLinkHostDevelopment},
      {"iOS_StgApp:_code:000001", BuildSettings::AppLinkHostStaging},
      {"iOS_ProApp:_code:000001", BuildSettings::AppLinkHostProduction}};
  for (const auto& [label, host] : links) {
    const QString url = AppLinkUrl(QString::fromLatin1(host));
    rows_.Button(QString::fromLatin1(label), QStringLiteral("開く"), [url] { BindingAndroidIos::OpenURL(url, BindingAndroidIos::OwnLink::Allow); });
  }
  Q_EMIT rowsChanged();
}
