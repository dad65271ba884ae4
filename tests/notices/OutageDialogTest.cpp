// The outage dialog from the menu, through the application's own wiring:
// the way on to the passcode, the digits-only field, a refused passcode
// (message, shake, the set button off for the waiting time), the right one
// (the mode on, the bar on the entry screen), and no passcode in any log line.
#include <gtest/gtest.h>

#include <QPointer>
#include <QRegularExpression>

#include "core/LanguageContoller.h"
#include "core/ScreenDebugLog.h"
#include "notices/AccidentController.h"
#include "notices/ScreenAccident.h"
#include "support/SampleData.h"
#include "support/ShellHarness.h"
#include "ui/HamburgerMenu.h"
#include "ui/SafeAreaEnvironment.h"

namespace {

using sample::kPasscode;

// Every log line of the test: Qt's messages and the on-screen debug log.
QStringList* gLines = nullptr;
QtMessageHandler gPrevious = nullptr;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (gLines) gLines->append(message);
  if (gPrevious) gPrevious(type, context, message);
}

Wire::TicketPtr TodaysTicket() {
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = QStringLiteral("O1");
  t->performance_type = QStringLiteral("0");
  t->performance_day = QStringLiteral("2026-12-23 00:00:00");
  t->performance_name = QStringLiteral("テッセラ ライブ");
  t->admission_start_time = QStringLiteral("09:00");
  t->admission_end_time = QStringLiteral("20:00");
  t->reservation_user_tell = QStringLiteral("09012345678");
  t->admission_type = 1;
  t->seat_partition = QStringLiteral("1");
  return t;
}

class OutageDialog : public testing::Test {
 protected:
  void SetUp() override {
    AccidentController::instance().Reset();
    gLines = &lines_;
    gPrevious = qInstallMessageHandler(capture);
    debugConn_ = QObject::connect(&ScreenDebugLog::instance(), &ScreenDebugLog::written,
                                  [this](const QString& line) { lines_ << line; });
  }
  void TearDown() override {
    QObject::disconnect(debugConn_);
    qInstallMessageHandler(gPrevious);
    gLines = nullptr;
    AccidentController::instance().Reset();
  }
  QStringList lines_;
  QMetaObject::Connection debugConn_;
};

TEST_F(OutageDialog, FromTheMenuARefusedThenTheRightPasscodeSwitchesOnAndTheEntryScreenShowsTheBar) {
  ShellHarness::Options o;
  o.prepare = [](AppInfo& info) {
    info.AccidentPasscode = kPasscode;
    info.AvailableTickets = {TodaysTicket()};
    info.IsDisplayedEntrylHint = true;
  };
  ShellHarness s(o);
  s.sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };

  // The menu's outage item opens the dialog.
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  ASSERT_NE(menu, nullptr);
  s.Step(600);
  menu->Click(int(HamburgerMenu::Accident));
  s.Step(800);
  QPointer<ScreenAccident> dialog = qobject_cast<ScreenAccident*>(s.popups().VisiblePopup());
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->pane0Visible());
  EXPECT_FALSE(dialog->pane1Visible());
  ASSERT_TRUE(s.Tap(LanguageContoller::Get(QStringLiteral("AccidentBtnEnd"))));
  s.Step(100);
  ASSERT_TRUE(dialog->pane1Visible());

  // The field keeps digits only, at most 13, and shows them masked.
  EXPECT_EQ(dialog->TelTextChangedPC(QStringLiteral("12ab-34 567890123456")), QStringLiteral("1234567890123"));
  QQuickItem* field = s.Named(LanguageContoller::Get(QStringLiteral("AccidentPlaceholder")));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("echoMode").toInt(), 2) << "TextInput.Password";
  EXPECT_FALSE(field->property("displayText").toString().contains(QStringLiteral("123")));

  // A wrong passcode: the refusal text, the shake, and a second's wait.
  dialog->TelTextChangedPC(QStringLiteral("1111"));
  ASSERT_TRUE(dialog->setBtnEnabled());
  dialog->SubmitCode();
  EXPECT_FALSE(dialog->message1Visible());
  EXPECT_DOUBLE_EQ(dialog->codeShakeX(), -ScreenAccident::ShakeDistance);
  EXPECT_FALSE(dialog->setBtnEnabled());
  s.Step(200);
  EXPECT_TRUE(dialog->message1Visible());
  EXPECT_EQ(dialog->message1(), LanguageContoller::Get(QStringLiteral("AccidentMessage2")));
  dialog->TelTextChangedPC(kPasscode);
  dialog->SubmitCode();  // the button is off: nothing happens
  EXPECT_FALSE(AppInfo::instance().AvailableTickets[0]->IsInAccident);
  s.Step(900);
  ASSERT_TRUE(dialog->setBtnEnabled());
  EXPECT_DOUBLE_EQ(dialog->codeShakeX(), 0);

  // The right one.
  dialog->SubmitCode();
  EXPECT_TRUE(dialog->modeDuringVisible());
  EXPECT_FALSE(dialog->pane1Visible());
  AppInfo& info = AppInfo::instance();
  EXPECT_TRUE(info.AvailableTickets[0]->IsInAccident);
  ASSERT_EQ(info.AccidentLogs.size(), 1);
  dialog->CloseTapped();
  s.Step(600);
  EXPECT_TRUE(!dialog || !dialog->isVisible());

  // The entry screen of the ticket shows the bar and keeps its header below it.
  info.CurrentTicket = info.AvailableTickets[0];
  s.sc().ChangeScene(MarouScene::Entry, false, true, true);
  s.h().Transition();
  s.Step(500);
  QQuickItem* bar = s.Named(LanguageContoller::Get(QStringLiteral("AccidentModeDuringBar")));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(SafeAreaEnvironment::AccidentBarHeight(), AccidentController::BAR_HEIGHT);
  const QRectF barBox = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
  QQuickItem* menuButton = s.Named(QStringLiteral("メニュー"));
  ASSERT_NE(menuButton, nullptr);
  EXPECT_LE(barBox.bottom(), menuButton->mapToScene(QPointF(0, 0)).y() + 0.5) << "the bar covers the header";

  ASSERT_FALSE(lines_.isEmpty()) << "the capture hears the application's lines";
  for (const QString& line : lines_) {
    EXPECT_FALSE(line.contains(kPasscode)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("1111"))) << line.toStdString();
  }
}

}  // namespace
