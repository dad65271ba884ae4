// The passcode dialog: at most 13 digits, the button while something is
// typed, the passcode or today's date, and the shake on a wrong code.
#include <gtest/gtest.h>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "login/ScreenInputCode.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

// Runs the passcode dialog inside a popup stack on a fresh controller. Time stands still until a
// test advances the manual clock, so the shake and the slide can be checked at exact points. The
// tests that need a dialog call show(), type through KeyboardTextChanged, tap, and then read the
// dialog's state and the callback counter; the date test asks ExpectedPasscode directly.
class InputCode : public testing::Test {
 protected:
  void SetUp() override { PopupStack::Install(sc_); }
  ScreenInputCode* show(const QString& passcode) {
    auto* d = sc_.popupStack->CreatePopup<ScreenInputCode>();
    d->Show(QStringLiteral("パスコード"), QStringLiteral("入力してください"), [this] { ++primary_; },
            [this] { ++closed_; }, passcode, QStringLiteral("確認"));
    sc_.popupStack->AddPopupScreen(d, PinoEnums::PopupHierarchy::Default);
    return d;
  }
  ManualClockScope clock_;
  FakePlatform platform_;
  ScreenController sc_;
  int primary_ = 0, closed_ = 0;
};

TEST_F(InputCode, TheFieldKeepsAtMostThirteenDigitsAndLettersVanish) {
  auto* d = show(QStringLiteral("1234"));
  EXPECT_TRUE(d->placeholderVisible());
  EXPECT_FALSE(d->codeButtonEnabled());
  // Filtering comes before the cut: "12a34-5678901234567" holds 17 digits, of which the first 13
  // stay. Full-width digits vanish like letters, and leading zeros survive because the value stays
  // text.
  const std::pair<const char*, const char*> cases[] = {
      {"12a34-5678901234567", "1234567890123"}, {"abc", ""}, {"１２３", ""}, {"0001112223334", "0001112223334"},
      {"   98 76 ", "9876"},
  };
  for (const auto& [typed, kept] : cases) {
    EXPECT_EQ(d->KeyboardTextChanged(QString::fromUtf8(typed)), QString::fromLatin1(kept)) << typed;
    EXPECT_EQ(d->fieldText(), QString::fromLatin1(kept));
    EXPECT_EQ(d->codeButtonEnabled(), !QString::fromLatin1(kept).isEmpty()) << typed;
    EXPECT_EQ(d->placeholderVisible(), QString::fromLatin1(kept).isEmpty()) << typed;
  }
}

TEST_F(InputCode, AWrongCodeShakesTheFieldAndTheRightOneRunsTheCallbackOnce) {
  // A QPointer turns null when the dialog is deleted, so the guarded second tap and the last check
  // cannot touch a dead object.
  QPointer<ScreenInputCode> d = show(QStringLiteral("2468"));
  d->OpenKeyboard();
  clock_->advance(400);
  EXPECT_DOUBLE_EQ(d->dialogY(), ScreenInputCode::RaisedY);
  d->KeyboardTextChanged(QStringLiteral("1357"));
  d->CodeBtnTapped();
  EXPECT_DOUBLE_EQ(d->fieldShakeX(), -ScreenInputCode::ShakeDistance);
  clock_->advance(400);
  EXPECT_DOUBLE_EQ(d->fieldShakeX(), 0);
  EXPECT_EQ(primary_, 0);
  d->HideKeybord();
  clock_->advance(400);
  EXPECT_DOUBLE_EQ(d->dialogY(), 0);
  d->KeyboardTextChanged(QStringLiteral("2468"));
  d->CodeBtnTapped();
  if (d) d->CodeBtnTapped();
  // Deferred deletes wait for an event loop, which this test does not run, so they are sent by
  // hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(primary_, 1);
  EXPECT_TRUE(d.isNull());
}

TEST_F(InputCode, ADatePatternNameExpectsTodaysDate) {
  clock_->setNow(QDateTime(QDate(2026, 12, 24), QTime(9, 0)));
  EXPECT_EQ(ScreenInputCode::ExpectedPasscode(QStringLiteral("yyyyMMdd")), QStringLiteral("20261224"));
  EXPECT_EQ(ScreenInputCode::ExpectedPasscode(QStringLiteral("MMdd")), QStringLiteral("1224"));
  EXPECT_EQ(ScreenInputCode::ExpectedPasscode(QStringLiteral("0000")), QStringLiteral("0000"));
}
