// The debug modal of development builds, opened from the menu: its switches
// change the scene controller's settings, its failure button raises a real
// failure that starts the error report, its link buttons open the app links.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "core/ScreenDebugLog.h"
#include "diag/LogCatch.h"
#include "diag/ModalDebug.h"
#include "notices/ScreenReport.h"
#include "support/ShellHarness.h"
#include "ui/HamburgerMenu.h"
#include "ui/ModalParts.h"

namespace {

// Returns nullptr when the menu does not show or the current modal is not a ModalDebug, so each
// test asserts the result before using it. Each Step(600) moves the stepped clock on by 600 ms,
// first for the menu to open, then for the modal to take its place.
ModalDebug* OpenFromMenu(ShellHarness& s) {
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  if (!menu) return nullptr;
  s.Step(600);
  menu->Click(int(HamburgerMenu::Debug));
  s.Step(600);
  return qobject_cast<ModalDebug*>(s.popups().currentModalScreen());
}

}  // namespace

TEST(DebugModal, SwitchesSetTheControllersDevelopmentSettings) {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "development builds only";
  ShellHarness s;
  // Replaced before the menu is opened, so that whatever the menu or the modal asks about the
  // endpoint, the answer is already "not production".
  s.sc().ops.IsProductionEndpoint = [] { return false; };
  ModalDebug* modal = OpenFromMenu(s);
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->title(), QStringLiteral("Debug 設定"));
  s.Screenshot(QStringLiteral("debug_modal"));
  ScreenController& sc = s.sc();
  struct Case {
    const char* label;
    // A pointer to member lets one loop read each flag on the live controller instead of on a
    // copy.
    bool ScreenController::*flag;
  };
  const Case cases[] = {{"ログ表示を許可", &ScreenController::useScreenDebugLog},
                        {"時間チートを許可", &ScreenController::AllowCheatTime},
                        {"SMS認証をTimeout(Android)", &ScreenController::SmsRetrieverStatusSetTimeout},
                        {"お客様登録：6ヶ月で更新を7日に変更", &ScreenController::useCustomerDatUpdateInterval7Days},
                        {"お客様登録：記録時に7ヶ月前とする", &ScreenController::useCustomerDatSave7MonthsAgo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* row = qobject_cast<ModalPartsLabelAndSwitch*>(modal->Row(QString::fromUtf8(c.label)));
    ASSERT_NE(row, nullptr);
    // The starting value is read, not assumed, so a flag may begin on or off. Starting from false,
    // the tap makes it true and Toggle() makes it false again, which leaves every setting as it
    // was found for the next case.
    const bool before = sc.*c.flag;
    EXPECT_EQ(row->on(), before);
    ASSERT_TRUE(s.Tap(QString::fromUtf8(c.label)));
    EXPECT_EQ(sc.*c.flag, !before);
    row->Toggle();
    EXPECT_EQ(sc.*c.flag, before);
  }
}

TEST(DebugModal, TheFailureButtonRaisesAFailureThatStartsTheReport) {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "development builds only";
  ShellHarness s;
  s.sc().ops.IsProductionEndpoint = [] { return false; };
  // Switched on before the failure, because the checks below expect the failure in the on-screen
  // log and the overlay to be visible.
  s.sc().useScreenDebugLog = true;
  ModalDebug* modal = OpenFromMenu(s);
  ASSERT_NE(modal, nullptr);
  qobject_cast<ModalPartsLabelAndButton*>(modal->Row(QStringLiteral("Make_Null_Reference_Error")))->BtnJob();
  s.Step(600);
  EXPECT_EQ(s.popups().currentModalScreen(), nullptr);
  EXPECT_TRUE(ScreenDebugLog::instance().staticLog().contains(QStringLiteral("null:0")));
  // The report is looked up as the visible popup, since no modal screen is current once the
  // failure has been raised.
  auto* report = qobject_cast<ScreenReport*>(s.popups().VisiblePopup());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->mode(), int(ScreenReport::WILL_SEND));
  EXPECT_TRUE(LogCatch::instance()->logStack().last().startsWith(QStringLiteral("--- Exception : ")));
  // The on-screen log overlay shows the lines.
  QQuickItem* overlay = s.sc().Layer(QStringLiteral("LogLayer"))->findChild<QQuickItem*>(QStringLiteral("ScreenDebugLog"));
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  s.Screenshot(QStringLiteral("debug_log"));
}

TEST(DebugModal, LinkButtonsOpenTheAppLinkOfEachHost) {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "development builds only";
  ShellHarness::Options o;
  // No window is needed here: the test takes no screenshot and reads just the addresses handed to
  // the platform.
  o.withWindow = false;
  ShellHarness s(o);
  s.sc().ops.IsProductionEndpoint = [] { return false; };
  ModalDebug* modal = OpenFromMenu(s);
  ASSERT_NE(modal, nullptr);
  for (const char* label : {"iOS_DevApp:_code:000001", "iOS_StgApp:_code:000001", "iOS_ProApp:_code:000001"})
    qobject_cast<ModalPartsLabelAndButton*>(modal->Row(QString::fromLatin1(label)))->BtnJob();
  // Whole lists are compared, so a missing, extra or swapped link fails too. The order is that of
  // the labels above: development, staging, production.
  EXPECT_EQ(s.h().platform().openedUrls,
            (QStringList{ModalDebug::AppLinkUrl(QString::fromLatin1(BuildSettings::AppLinkHostDevelopment)),
                         ModalDebug::AppLinkUrl(QString::fromLatin1(BuildSettings::AppLinkHostStaging)),
                         ModalDebug::AppLinkUrl(QString::fromLatin1(BuildSettings::AppLinkHostProduction))}));
}
