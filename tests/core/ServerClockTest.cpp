// The server clock and the device-clock check: tolerance, unknown time,
// running time across device sleep, the two dialogs and their actions.
#include <gtest/gtest.h>

#include <optional>

#include "core/ServerClock.h"
#include "support/ManualClock.h"

namespace {

// Doubles as the manual clock's start and as the moment behind the server text "2026-12-23
// 10:00:00", so the two clocks agree until a test moves one of them.
const QDateTime kStart(QDate(2026, 12, 23), QTime(10, 0));

// The clock scope is declared before the ServerClock, so the manual clock is in place when that
// object is built and is still there when it is destroyed. The service stubs read and write the
// fields below at call time, so a test can flip a flag after construction and it still takes
// effect.
class ServerClockTest : public ::testing::Test {
 protected:
  ServerClockTest() : clock_(kStart) {
    // Wrapping the key in angle brackets lets a test tell a looked-up text from a bare key.
    sc_.services.text = [](const QString& key) { return QStringLiteral("<%1>").arg(key); };
    sc_.services.showInfo = [this](const ClockDialog& d) { dialog_ = d; };
    sc_.services.currentTicketInAccident = [this] { return inAccident_; };
    sc_.services.allowCheatTime = [this] { return allowCheat_; };
    sc_.services.isIos = [this] { return ios_; };
    sc_.services.openDateSettings = [this] { ++dateSettingsOpened_; };
    sc_.services.debugLog = [this](const QString& line) { debugLines_ << line; };
  }

  // Runs TimeFairAndDo and tells which action ran ('+', '-', or none yet).
  void Check() {
    // Cleared first so that the result belongs to this call. It stays 0 while a dialog waits for
    // its answer.
    ran_ = 0;
    sc_.TimeFairAndDo([this] { ran_ = '+'; }, [this] { ran_ = '-'; });
  }

  ManualClockScope clock_;
  ServerClock sc_;
  // Empty means that no dialog was shown. The stored copy keeps the button callbacks, so a test
  // can press them after the check has returned.
  std::optional<ClockDialog> dialog_;
  bool inAccident_ = false;
  bool allowCheat_ = false;
  bool ios_ = false;
  int dateSettingsOpened_ = 0;
  QStringList debugLines_;
  char ran_ = 0;
};

TEST_F(ServerClockTest, DeviceClockWithinFiveMinutesOfServerIsCorrect) {
  struct Row {
    int deviceAheadSeconds;
    PinoEnums::Fairness expected;
  };
  // The limit is inclusive and counts in both directions: 300 seconds ahead still passes, 301 does
  // not, and 360 behind fails like 360 ahead.
  for (const Row row : {Row{0, PinoEnums::Fairness::CORRECT}, Row{240, PinoEnums::Fairness::CORRECT},
                        Row{-240, PinoEnums::Fairness::CORRECT}, Row{300, PinoEnums::Fairness::CORRECT},
                        Row{301, PinoEnums::Fairness::INCORRECT}, Row{360, PinoEnums::Fairness::INCORRECT},
                        Row{-360, PinoEnums::Fairness::INCORRECT}}) {
    // Order matters in each round. The device clock goes back to the start, the server time is
    // taken there, and then the device clock alone jumps. The jump must not carry the estimate
    // along, or no difference would show.
    clock_->setNow(kStart);
    sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
    clock_->setNow(kStart.addSecs(row.deviceAheadSeconds));
    EXPECT_EQ(sc_.IsLocalTimeCorrect(), row.expected) << row.deviceAheadSeconds;
  }
}

TEST_F(ServerClockTest, NoServerTimeIsUnknownAndShowsTheNoTimeDialog) {
  EXPECT_EQ(sc_.IsLocalTimeCorrect(), PinoEnums::Fairness::UNKNOWN);
  Check();
  ASSERT_TRUE(dialog_);
  EXPECT_EQ(dialog_->title, QStringLiteral("<TimeNotGetTitle>"));
  EXPECT_EQ(dialog_->message, QStringLiteral("<TimeNotGetMessage>"));
  EXPECT_TRUE(dialog_->closeOnly);
  EXPECT_TRUE(sc_.ShowingCheatTimePopup);
  EXPECT_EQ(ran_, 0);
  // Closing runs the negative action at once, while the popup flag falls with the next frame,
  // which the 16 ms step below provides.
  dialog_->close();
  EXPECT_EQ(ran_, '-');
  EXPECT_TRUE(sc_.ShowingCheatTimePopup) << "cleared one frame later";
  clock_->advance(16);
  EXPECT_FALSE(sc_.ShowingCheatTimePopup);
}

TEST_F(ServerClockTest, UnreadableServerTimeLeavesItUnknown) {
  sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
  // A text that cannot be read discards the good time set just before it, along with its
  // running-time mark, instead of leaving a stale estimate in use.
  sc_.SetServerTime(QStringLiteral("not a date"));
  EXPECT_EQ(sc_.IsLocalTimeCorrect(), PinoEnums::Fairness::UNKNOWN);
  EXPECT_EQ(sc_.SinceStartupAtGetServerTime, 0);
}

TEST_F(ServerClockTest, EstimateAdvancesWithRunningTimeIncludingSleep) {
  // Makes the running time non-zero before the server time arrives. The estimate must add only the
  // time since then: 09:58:00 plus ten minutes is 10:08:00, not 10:08:05.
  clock_->advance(5000);
  sc_.SetServerTime(QStringLiteral("2026-12-23 09:58:00"));
  clock_->advance(10 * 60 * 1000);
  EXPECT_EQ(sc_.ServerTime(), QDateTime(QDate(2026, 12, 23), QTime(10, 8)));
  EXPECT_TRUE(debugLines_.contains(QStringLiteral("CalcTime:2026-12-23 10:08:00")));
  // Two hours in a pocket: the running time counts the sleep, so the device
  // clock and the estimate still agree.
  clock_->sleep(2 * 3600 * 1000);
  EXPECT_EQ(sc_.ServerTime(), QDateTime(QDate(2026, 12, 23), QTime(12, 8)));
  // The device clock now stands at 12:10:05 against an estimate of 12:08:00. That is 125 seconds
  // ahead, inside the tolerance, so the positive action runs without a dialog.
  Check();
  EXPECT_EQ(ran_, '+');
  EXPECT_FALSE(dialog_);
}

TEST_F(ServerClockTest, WrongClockOnAndroidOffersDateSettings) {
  sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
  clock_->setNow(kStart.addSecs(3600));
  Check();
  ASSERT_TRUE(dialog_);
  EXPECT_EQ(dialog_->title, QStringLiteral("<TimeCheatTitle>"));
  EXPECT_EQ(dialog_->message, QStringLiteral("<TimeCheatMessageAndroid>"));
  EXPECT_FALSE(dialog_->closeOnly);
  EXPECT_EQ(dialog_->primaryTitle, QStringLiteral("<TimeCheatBtnTitle>"));
  // The primary button leads to the settings and ends the dialog, but neither action runs, so the
  // caller gets no answer from this check.
  dialog_->primary();
  EXPECT_EQ(dateSettingsOpened_, 1);
  EXPECT_TRUE(debugLines_.contains(QStringLiteral("Tap MoveToDateSetting")));
  EXPECT_EQ(ran_, 0) << "opening the settings does not run the negative action";
  clock_->advance(16);
  EXPECT_FALSE(sc_.ShowingCheatTimePopup);
}

TEST_F(ServerClockTest, WrongClockOnIosOnlyCloses) {
  ios_ = true;
  sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
  // An hour behind this time, so the dialog path is also covered for a slow clock.
  clock_->setNow(kStart.addSecs(-3600));
  Check();
  ASSERT_TRUE(dialog_);
  EXPECT_EQ(dialog_->message, QStringLiteral("<TimeCheatMessageIos>"));
  EXPECT_TRUE(dialog_->closeOnly);
  dialog_->close();
  EXPECT_EQ(ran_, '-');
}

TEST_F(ServerClockTest, AllowCheatTimePassesAnHourAhead) {
  // The switch lets the same 3600 second lead through that opens the dialog in the Android test.
  allowCheat_ = true;
  sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
  clock_->setNow(kStart.addSecs(3600));
  Check();
  EXPECT_EQ(ran_, '+');
  EXPECT_FALSE(dialog_);
}

TEST_F(ServerClockTest, OutageTicketShowsNothingAndRunsNothing) {
  inAccident_ = true;
  // The outage must win over both failures: first a known server time with the device an hour
  // ahead, then an unknown one. Writing the year 1 date straight into the field puts the clock
  // back to unknown for the second round.
  for (const bool known : {true, false}) {
    if (known)
      sc_.SetServerTime(QStringLiteral("2026-12-23 10:00:00"));
    else
      sc_._ServerTime = QDateTime(QDate(1, 1, 1), QTime(0, 0));
    clock_->setNow(kStart.addSecs(3600));
    Check();
    EXPECT_FALSE(dialog_);
    EXPECT_EQ(ran_, 0);
    EXPECT_FALSE(sc_.ShowingCheatTimePopup);
  }
}

}  // namespace
