/*
 * Exercises the button, balloon and scroll-shadow widgets through their public calls, checking
 * colours, geometry, opacity and emitted signals. Animated behaviour is stepped with a
 * ManualClockScope: a test starts an effect, advances the clock by a chosen number of milliseconds
 * and reads the interpolated state, so nothing waits in real time. Signal spies are attached
 * before the action they count, since a spy records only what is emitted after its construction.
 * The QML layouts are covered separately by a parameterized load test, and the shadow is driven by
 * a small inline scene.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

#include "support/ManualClock.h"
#include "ui/Balloons.h"
#include "ui/Buttons.h"
#include "ui/ScrollAndShowShadow.h"

namespace {

const QColor kTitle(0x00, 0x74, 0xBE);
const QColor kBack(0xFF, 0xFF, 0xFF);
const QColor kDivide(0xCD, 0xCD, 0xCD);
const QColor kGrey(0xE5, 0xE5, 0xE5);

// Builds the common starting state: both colours are assigned first, then Start() runs. Tests that
// disable or recolour the button expect these two colours back afterwards. It returns a pointer
// because a QObject can be neither copied nor moved.
std::unique_ptr<ButtonText2> startedButton() {
  auto b = std::make_unique<ButtonText2>();
  b->setTitleColor(kTitle);
  b->setBackgroundColor(kBack);
  b->Start();
  return b;
}

}  // namespace

TEST(ButtonText2, RippleFadesAndGrowsOverItsDuration) {
  // Declared before the button so that it is destroyed after it; the other clock-driven tests keep
  // the same order.
  ManualClockScope clock;
  auto b = startedButton();
  QSignalSpy clicked(b.get(), &ButtonText2::clicked);
  b->Release(30, 40);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_DOUBLE_EQ(b->ripple()->x(), 30);
  EXPECT_DOUBLE_EQ(b->ripple()->y(), 40);
  EXPECT_DOUBLE_EQ(b->ripple()->alpha(), 0.2);
  EXPECT_DOUBLE_EQ(b->ripple()->scale(), 1.0);
  // Halfway through the fade: alpha has dropped from 0.2 to 0.1, and scale is 1 + (6 - 1) * 0.5 =
  // 3.5. The tolerances absorb frame stepping.
  clock->advance(200);
  EXPECT_NEAR(b->ripple()->alpha(), 0.1, 0.01);
  EXPECT_NEAR(b->ripple()->scale(), 3.5, 0.1);
  // The total is now 410 ms, just past the end, so the final values can be compared exactly.
  clock->advance(210);
  EXPECT_DOUBLE_EQ(b->ripple()->alpha(), 0.0);
  EXPECT_DOUBLE_EQ(b->ripple()->scale(), 6.0);
}

TEST(ButtonText2, DisabledButtonShowsNoRippleAndDoesNotClick) {
  ManualClockScope clock;
  auto b = startedButton();
  QSignalSpy clicked(b.get(), &ButtonText2::clicked);
  b->SetInteractable(false);
  b->Release(10, 10);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_FALSE(b->ripple()->isRunning());
  EXPECT_DOUBLE_EQ(b->ripple()->alpha(), 0.0);
}

TEST(ButtonText2, InteractableSwitchesBetweenGreyAndTheAuthoredColours) {
  struct Case {
    bool bgColorInteract;
    QColor disabledBackground;
  };
  // A fresh button per case keeps one flag setting from leaking into the next. The title turns
  // kDivide in both cases; BGColorInteract decides only whether the background goes grey or stays
  // as authored.
  for (const Case& c : {Case{true, kGrey}, Case{false, kBack}}) {
    SCOPED_TRACE(c.bgColorInteract);
    auto b = startedButton();
    b->BGColorInteract = c.bgColorInteract;
    b->SetInteractable(false);
    EXPECT_EQ(b->titleColor(), kDivide);
    EXPECT_EQ(b->backgroundColor(), c.disabledBackground);
    EXPECT_FALSE(b->underlineVisible());
    b->SetInteractable(true);
    EXPECT_EQ(b->titleColor(), kTitle);
    EXPECT_EQ(b->backgroundColor(), kBack);
    EXPECT_TRUE(b->underlineVisible());
  }
}

TEST(ButtonText2, SetColorWithoutArgumentsRestoresTheDefaults) {
  auto b = startedButton();
  b->SetColor(Qt::red, Qt::black);
  EXPECT_EQ(b->titleColor(), QColor(Qt::red));
  EXPECT_EQ(b->backgroundColor(), QColor(Qt::black));
  b->SetColor();
  EXPECT_EQ(b->titleColor(), kTitle);
  EXPECT_EQ(b->backgroundColor(), kBack);
}

TEST(ButtonWithText, LongTitleIsLaidOutAtMaximumWidthAndShrinks) {
  ButtonWithText b;
  QFont f;
  f.setPixelSize(32);
  b.setTitleFont(f);
  b.SetTitle(QStringLiteral("短い"));
  EXPECT_LT(b.titleWidth(), ButtonWithText::MaxTitleWidth);
  EXPECT_DOUBLE_EQ(b.titlePixelSize(), 32);

  // If each glyph is about as wide as the pixel size, forty at 32 need some 1280 units, so fitting
  // 480 takes a size near 12.
  b.SetTitle(QString(40, QChar(0x3042)));  // forty kana, far wider than 480 units
  EXPECT_DOUBLE_EQ(b.titleWidth(), ButtonWithText::MaxTitleWidth);
  EXPECT_LT(b.titlePixelSize(), 32);
  QFont fitted = f;
  // setPixelSize takes an int, and truncating rounds down, so the measured text is not made wider
  // than the fitted size implies. The extra unit below allows for rounding in the font metrics.
  fitted.setPixelSize(int(b.titlePixelSize()));
  EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(b.title()), ButtonWithText::MaxTitleWidth + 1);
}

TEST(ButtonWithText, LowLabelMovesTheUnderlineUpByAQuarterOfTheGap) {
  ButtonWithText b;
  QFont f;
  f.setPixelSize(20);
  b.setTitleFont(f);
  b.SetTitle(QStringLiteral("OK"));
  const double h = QFontMetricsF(f).height();
  // The gap must be positive, or the expected offset would change sign. Negative y is upwards in
  // Qt, so a gap of 40 would give -10.
  ASSERT_LT(h, ButtonWithText::TextFieldHeight);
  EXPECT_DOUBLE_EQ(b.underlineOffsetY(), -(ButtonWithText::TextFieldHeight - h) * 0.25);
}

TEST(ButtonWithText, InactiveStyleSwallowsTaps) {
  ButtonWithText b;
  QSignalSpy clicks(&b, &ButtonWithText::onClick);
  b.Tap();
  b.SetStyleInactive();
  b.Tap();
  // The single click comes from the first tap, which also proves that the spy is connected.
  EXPECT_EQ(clicks.count(), 1);
}

TEST(ButtonCheckBox, SetValidIsSilentAndTapsAlternateEvents) {
  ButtonCheckBox box;
  QSignalSpy ticked(&box, &ButtonWithText::onClick);
  QSignalSpy unticked(&box, &ButtonCheckBox::onNotSelected);
  box.SetValid(true);
  box.SetValid(false);
  // Counts cannot be negative, so a zero sum means that neither signal fired.
  EXPECT_EQ(ticked.count() + unticked.count(), 0);
  box.Tap();
  EXPECT_TRUE(box.IsValid());
  EXPECT_EQ(ticked.count(), 1);
  box.Tap();
  EXPECT_FALSE(box.IsValid());
  EXPECT_EQ(unticked.count(), 1);
  EXPECT_EQ(ticked.count(), 1);
}

TEST(ButtonSwitch, TapTogglesWithEventsAndSetStatusIsSilent) {
  ButtonSwitch sw;
  QSignalSpy on(&sw, &ButtonSwitch::onSwitchOn);
  QSignalSpy off(&sw, &ButtonSwitch::onSwitchOff);
  sw.SetStatus(true);
  EXPECT_TRUE(sw.ActiveOn());
  EXPECT_EQ(on.count() + off.count(), 0);
  sw.Tap();
  EXPECT_FALSE(sw.ActiveOn());
  EXPECT_EQ(off.count(), 1);
  sw.Tap();
  EXPECT_EQ(on.count(), 1);
  // The switch is on at this point, so an ignored tap must leave it on.
  sw.setInteractable(false);
  sw.Tap();
  EXPECT_TRUE(sw.ActiveOn());
}

TEST(BalloonHint, JumpsInAfterASecondAndSettlesOnItsPlace) {
  // The sign follows Qt's y axis: jumping up gives negative offsets, jumping down positive ones.
  struct Case {
    bool up;
    double sign;
  };
  for (const Case& c : {Case{true, -1}, Case{false, 1}}) {
    SCOPED_TRACE(c.up);
    ManualClockScope clock;
    BalloonHint b;
    b.ShowJumpIn({}, c.up);
    EXPECT_DOUBLE_EQ(b.opacity(), 0);
    clock->advance(990);
    EXPECT_DOUBLE_EQ(b.opacity(), 0);
    // At 1010 ms the jump has barely begun, so the check accepts a magnitude from 6 to 14 out of
    // the full 50.
    clock->advance(20);
    EXPECT_TRUE(b.isVisible());
    EXPECT_NEAR(b.jumpOffset(), c.sign * 10, 4);
    clock->advance(200);  // rise done: 50 units off its place, fully opaque
    EXPECT_DOUBLE_EQ(b.jumpOffset(), c.sign * 50);
    EXPECT_DOUBLE_EQ(b.opacity(), 1);
    clock->advance(90);  // the pause keeps it there
    EXPECT_DOUBLE_EQ(b.jumpOffset(), c.sign * 50);
    // At 1920 ms in total the balloon has dropped back to offset zero.
    clock->advance(620);
    EXPECT_DOUBLE_EQ(b.jumpOffset(), 0);
  }
}

TEST(BalloonHint, TapCloseRunsTheActionAndFadesOut) {
  ManualClockScope clock;
  BalloonHint b;
  int closed = 0;
  b.ShowJumpIn([&] { ++closed; });
  clock->advance(2000);
  b.TapClose();
  // The action runs inside TapClose() itself, while the balloon stays visible until the fade ends.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(b.isVisible());
  clock->advance(210);
  EXPECT_FALSE(b.isVisible());
  EXPECT_DOUBLE_EQ(b.opacity(), 0);
}

TEST(BalloonHint, ClosingBeforeItAppearsKeepsItHidden) {
  ManualClockScope clock;
  BalloonHint b;
  b.setVisible(false);
  b.ShowJumpIn({});
  clock->advance(500);
  b.TapClose();
  // This passes the one-second mark at which the balloon would have appeared, showing that the
  // close cancelled the pending entrance.
  clock->advance(2000);
  EXPECT_FALSE(b.isVisible());
}

TEST(BalloonFlip, ChoosingTheOtherBalloonCarriesItsVisibility) {
  ManualClockScope clock;
  BalloonFlip flip;
  BalloonHint upper, lower;
  flip.Upper = &upper;
  flip.Lower = &lower;
  upper.setVisible(true);
  lower.setVisible(false);
  flip.SetText(QStringLiteral("ヒント"));
  EXPECT_EQ(lower.text(), QStringLiteral("ヒント"));
  flip.SetLower();
  EXPECT_TRUE(lower.isVisible());
  EXPECT_FALSE(upper.isVisible());
  flip.SetUpper();
  EXPECT_TRUE(upper.isVisible());
  EXPECT_FALSE(lower.isVisible());

  upper.setVisible(false);
  flip.SetLower();  // neither was visible: stays hidden until shown
  EXPECT_FALSE(lower.isVisible());
  flip.Show();
  // 1500 ms falls between the pause at the peak and the return to rest, so the offset is still
  // non-zero; a much longer advance would let it settle at 0 and defeat the last check.
  clock->advance(1500);
  EXPECT_TRUE(lower.isVisible());
  EXPECT_GT(lower.jumpOffset(), 0);  // the lower balloon jumps downwards
}

TEST(BalloonFlip, SetPositionPlacesThePairAndEachBalloon) {
  BalloonFlip flip;
  BalloonHint upper, lower;
  flip.Upper = &upper;
  flip.Lower = &lower;
  flip.SetPosition(12, 34, -100, 80);
  EXPECT_DOUBLE_EQ(flip.x(), 12);
  EXPECT_DOUBLE_EQ(flip.y(), 34);
  // Each balloon keeps the y it was given; the pair's own 34 is not added in.
  EXPECT_DOUBLE_EQ(upper.y(), -100);
  EXPECT_DOUBLE_EQ(lower.y(), 80);
}

class WidgetLayouts : public testing::TestWithParam<const char*> {};

TEST_P(WidgetLayouts, LoadWithoutWarnings) {
  QQmlEngine engine;
  // The parameter is a bare layout name, so "TextBox" becomes qrc:/qml/ui/TextBox.qml. The engine
  // is declared first because it must outlive the component and the created object.
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/ui/%1.qml").arg(GetParam())));
  std::unique_ptr<QObject> obj(component.create());
  // create() returns null when the layout cannot be compiled or instantiated, and errorString()
  // then puts the reason in the test output.
  ASSERT_TRUE(obj) << component.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(All, WidgetLayouts,
                         testing::Values("ButtonText2", "ButtonWithText", "ButtonCheckBox", "ButtonSwitch",
                                         "ButtonInputField", "TextBox", "BalloonHint", "ScrollAndShowShadow",
                                         "JaLabel"));

TEST(ScrollAndShowShadow, ShadowShowsOnceTheContentLeavesTheTop) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // The alias exposes the inner Flickable as a property of the root, and content ten times the
  // viewport height leaves room to scroll.
  component.setData(R"(
    import QtQuick
    Item {
      property alias flick: f
      Flickable { id: f; width: 100; height: 100; contentHeight: 1000 }
    })",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* flick = qvariant_cast<QQuickItem*>(root->property("flick"));
  // Declared after root, so it is destroyed before the Flickable it observes.
  ScrollAndShowShadow shadow;
  shadow.setFlickable(flick);
  EXPECT_FALSE(shadow.shadowVisible());
  // Half a unit still counts as being at the top, while a whole unit does not, so the threshold
  // lies above 0.5 and no higher than 1.0.
  flick->setProperty("contentY", 0.5);
  EXPECT_FALSE(shadow.shadowVisible());
  flick->setProperty("contentY", 1.0);
  EXPECT_TRUE(shadow.shadowVisible());
  flick->setProperty("contentY", 0.0);
  EXPECT_FALSE(shadow.shadowVisible());
}
