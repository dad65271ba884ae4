// The flow runner on a small window of its own, stepped by the manual clock:
// what it touches, how many fingers arrive, and how it reads a flow file.
// (tests/flows/ runs whole flows against the real application.)
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "BuildSettings.h"
#include "app/AppWiring.h"
#include "app/FlowRunner.h"
#include "platform/AppLifecycle.h"
#include "platform/DesktopNativePlugin.h"
#include "platform/NativePlugin.h"
#include "platform/PlatformBackend.h"
#include "support/ManualClock.h"

#if TESSERA_DEV_OPTIONS

namespace {

// Buttons that count their taps, a field, and a touch area that records the
// most touch points it saw at once and how far apart two of them got.
const QByteArray kProbe = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 390; height: 844; visible: true
    property int firstTaps: 0
    property int secondTaps: 0
    property int hiddenTaps: 0
    property int disabledTaps: 0
    property alias field: field
    property alias touches: touches
    Rectangle {
        x: 20; y: 20; width: 160; height: 60
        Accessible.role: Accessible.Button; Accessible.name: "保存"
        MouseArea { anchors.fill: parent; onClicked: firstTaps++ }
    }
    Rectangle {
        x: 200; y: 20; width: 160; height: 60
        Accessible.role: Accessible.Button; Accessible.name: "保存"
        MouseArea { anchors.fill: parent; onClicked: secondTaps++ }
    }
    Rectangle {
        x: 20; y: 100; width: 160; height: 60; enabled: false
        Accessible.role: Accessible.Button; Accessible.name: "送信"
        MouseArea { anchors.fill: parent; onClicked: disabledTaps++ }
    }
    Item {
        x: 200; y: 100; width: 160; height: 60; clip: true
        Rectangle {
            y: 80; width: 160; height: 60
            Accessible.role: Accessible.Button; Accessible.name: "隠れたボタン"
            MouseArea { anchors.fill: parent; onClicked: hiddenTaps++ }
        }
    }
    TextInput {
        id: field
        x: 20; y: 180; width: 300; height: 40
        Accessible.role: Accessible.EditableText; Accessible.name: "電話番号"
        focus: true
    }
    MultiPointTouchArea {
        id: touches
        x: 0; y: 300; width: 390; height: 500
        Accessible.role: Accessible.Graphic; Accessible.name: "チケット画像"
        maximumTouchPoints: 5
        property int most: 0
        property real firstY: -1
        property real lastY: -1
        onPressed: (points) => firstY = points[0].y
        onReleased: (points) => lastY = points[0].y
        property real widest: 0
        property real narrowest: 10000
        onTouchUpdated: (points) => {
            most = Math.max(most, points.length)
            if (points.length === 2) {
                const d = Math.hypot(points[0].x - points[1].x, points[0].y - points[1].y)
                widest = Math.max(widest, d)
                narrowest = Math.min(narrowest, d)
            }
        }
    }
}
)";

// Gives each test a fresh probe window and a way to run a flow on it. Members are destroyed in
// reverse order, so the runner goes before the window it touches, and the manual clock outlives
// them both.
class FlowRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    engine_.loadData(kProbe);
    ASSERT_FALSE(engine_.rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
    ASSERT_TRUE(window_);
    // Connects the window's keys to the application's back-key signal, which the test of the
    // "back" step listens to.
    AppWiring::WatchDesktopWindow(window_);
    clock_->advance(50);
  }

  // Runs steps to their end (or the bound); the exit code, -1 if still running.
  int Run(const QByteArray& stepsJson, FlowTimeSource* movable = nullptr, qint64 boundMs = 20000) {
    // The steps go through a real file, so each run also exercises the loader.
    const QString path = dir_.filePath(QStringLiteral("flow.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stepsJson);
    file.close();
    QJsonArray steps;
    QString error;
    int badStep = -1;
    // A loading error isn't checked here. It is handed to Start with the number of the bad step,
    // so it ends the run the way a failing step does.
    FlowRunner::Load(path, &steps, &error, &badStep);
    // The runner is a member so that a test can still read its failure text after Run returns. The
    // next Run replaces it.
    runner_ = std::make_unique<FlowRunner>(FlowRunner::Setup{window_, movable, {}});
    int code = -1;
    // Connected before Start, so a finish reported from within Start isn't missed.
    QObject::connect(runner_.get(), &FlowRunner::finished, [&code](int c) { code = c; });
    runner_->Start(steps, error, badStep);
    // Time moves only here, in steps of 16 ms, about one frame at 60 Hz. The default bound of
    // 20000 ms allows 1250 steps, and the loop stops as soon as an exit code arrives.
    for (qint64 t = 0; t < boundMs && code < 0; t += 16) clock_->advance(16);
    return code;
  }

  int Int(const char* name) const { return window_->property(name).toInt(); }
  QObject* Touches() const { return window_->property("touches").value<QObject*>(); }

  ManualClockScope clock_;
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
  QTemporaryDir dir_;
  std::unique_ptr<FlowRunner> runner_;
};

}  // namespace

TEST_F(FlowRunnerTest, TapFindsTheNthVisibleEnabledItemOfThatName) {
  // Without an index the first match is tapped. "存" is only part of the name, and tapText still
  // finds the first button with it. So the first button gets steps one and three and the second
  // gets step two.
  EXPECT_EQ(Run(R"([{"tap": "保存"}, {"tap": "保存", "index": 1}, {"tapText": "存"}])"), 0)
      << runner_->failure().toStdString();
  EXPECT_EQ(Int("firstTaps"), 2);
  EXPECT_EQ(Int("secondTaps"), 1);
}

TEST_F(FlowRunnerTest, DisabledAndClippedItemsAreNotThereToTap) {
  struct Case {
    const char* steps;
    const char* why;
  };
  // The hidden button starts at y 80 inside a clipping parent 60 high, so no part of it shows. Two
  // buttons share the name "保存" with indexes 0 and 1, so index 2 finds nothing. The short timeouts
  // end each wait after 200 ms of manual time.
  const Case cases[] = {
      {R"([{"tap": "送信", "timeout": 200}])", "no visible, enabled item named \"送信\" within 200 ms"},
      {R"([{"tap": "隠れたボタン", "timeout": 200}])", "no visible, enabled item named \"隠れたボタン\""},
      {R"([{"tap": "保存", "index": 2, "timeout": 200}])", "(index 2)"},
      {R"([{"waitFor": "隠れたボタン", "timeout": 200}])",
       "no item named \"隠れたボタン\" appeared within 200 ms"},
      {R"([{"waitGone": "保存", "timeout": 200}])", "the item named \"保存\" was still shown after 200 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(Run(c.steps), FlowRunner::FailureExitCode);
    // Steps are counted from 0, and each flow here has a single step.
    EXPECT_TRUE(runner_->failure().startsWith(QStringLiteral("flow step 0 (")))
        << runner_->failure().toStdString();
    EXPECT_TRUE(runner_->failure().contains(QString::fromUtf8(c.why))) << runner_->failure().toStdString();
  }
  // All cases ran on the same window, so a zero here covers every one of them.
  EXPECT_EQ(Int("disabledTaps"), 0);
  EXPECT_EQ(Int("hiddenTaps"), 0);
}

TEST_F(FlowRunnerTest, StrokesArriveWithAsManyTouchPointsAsFingers) {
  struct Case {
    int fingers;
    int points;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.fingers);
    // The probe keeps the largest number it has seen. Without the reset, a count from an earlier
    // stroke would carry over into the next case.
    Touches()->setProperty("most", 0);
    // The touch area covers y 300 to 800, so a stroke from 700 to 400 stays inside it all the way.
    const QByteArray steps =
        QStringLiteral(R"([{"swipe": {"fingers": %1, "from": [195, 700], "to": [195, 400], "ms": 200}}])")
            .arg(c.fingers)
            .toUtf8();
    EXPECT_EQ(Run(steps), 0) << runner_->failure().toStdString();
    EXPECT_EQ(Touches()->property("most").toInt(), c.points);
  }
}

TEST_F(FlowRunnerTest, StrokeOnAnItemRunsInFractionsOfItsBoxAndTapAtHitsWindowPixels) {
  // The touch area is 500 high from y 300: 0.9 to 0.1 of it is 450 to 50 inside it.
  EXPECT_EQ(Run(R"([{"swipe": {"on": "チケット画像", "from": [0.5, 0.9], "to": [0.5, 0.1], "ms": 100}},
                    {"tapAt": [100, 50]}])"),
            0)
      << runner_->failure().toStdString();
  // Touch points are reported relative to the item, so the expected values are 450 and 50, not the
  // window's 750 and 350. The tolerance allows for rounding to pixels.
  EXPECT_NEAR(Touches()->property("firstY").toDouble(), 450, 1.5);
  EXPECT_NEAR(Touches()->property("lastY").toDouble(), 50, 1.5);
  // The point (100, 50) lies in the first button, which spans x 20 to 180 and y 20 to 80.
  EXPECT_EQ(Int("firstTaps"), 1);
}

TEST_F(FlowRunnerTest, PinchMovesTwoFingersApartByTheScale) {
  EXPECT_EQ(Run(R"([{"pinch": {"on": "チケット画像", "scale": 2, "ms": 200}}])"), 0)
      << runner_->failure().toStdString();
  EXPECT_EQ(Touches()->property("most").toInt(), 2);
  const double narrowest = Touches()->property("narrowest").toDouble();
  const double widest = Touches()->property("widest").toDouble();
  // Compares the ratio and not the distances, because the flow doesn't say how far apart the
  // fingers begin. A pinch from 100 to 200 pixels would give 2.0, as would any other start that
  // doubles.
  EXPECT_NEAR(widest / narrowest, 2.0, 0.1);
}

TEST_F(FlowRunnerTest, TypingGoesToTheFocusedFieldAndBackIsTheSystemBackKey) {
  // Typing names no target, so the field must have the focus before the flow begins.
  window_->property("field").value<QQuickItem*>()->forceActiveFocus();
  QSignalSpy back(&AppLifecycle::instance(), &AppLifecycle::backKeyReleased);
  EXPECT_EQ(Run(R"([{"type": "090あ"}, {"key": "backspace"}, {"key": "back"}])"), 0)
      << runner_->failure().toStdString();
  // The backspace removes the last character typed, "あ", which leaves "090".
  EXPECT_EQ(window_->property("field").value<QObject*>()->property("text").toString(), QStringLiteral("090"));
  // One signal from two keys: the backspace was used up by the text field, and only "back" counts
  // as the system key.
  EXPECT_EQ(back.count(), 1);
}

TEST_F(FlowRunnerTest, ClockStepMovesWallClockAndRunningTimeTogether) {
  FlowTimeSource movable;
  const qint64 runningBefore = movable.runningMs();
  const QDateTime nowBefore = movable.now();
  EXPECT_EQ(Run(R"([{"clock": {"advanceSeconds": 1800}}])", &movable), 0) << runner_->failure().toStdString();
  // 1800 seconds are 1,800,000 ms. The test asks for at least that much, since time may also pass
  // while the flow runs.
  EXPECT_GE(movable.runningMs() - runningBefore, 1800 * 1000);
  EXPECT_GE(nowBefore.msecsTo(movable.now()), 1800 * 1000);
  // Without a movable clock the step fails rather than pretending.
  EXPECT_EQ(Run(R"([{"clock": {"advanceSeconds": 1}}])"), FlowRunner::FailureExitCode);
}

TEST_F(FlowRunnerTest, DeviceStepChangesTheSimulatedDeviceMidFlow) {
  DesktopPlatform platform;
  // The installed backend is an object on this test's stack, so it is uninstalled at the end,
  // before it goes out of scope.
  PlatformBackend::install(&platform);
  auto* plugin = qobject_cast<DesktopNativePlugin*>(&NativePlugin::instance());
  ASSERT_TRUE(plugin);
  plugin->startRecordingDetection();
  // Both spies exist before the flow starts, because the signals are sent while the step runs.
  QSignalSpy sms(plugin, &NativePlugin::SmsAuthRecieveRetrieverResult);
  QSignalSpy capture(plugin, &NativePlugin::ScreenCaptureStatusChanged);
  EXPECT_EQ(
      Run(R"([{"device": {"sdkLevel": 30, "simState": 1, "captured": true, "sms": "<#> 123456 です"}}])"), 0)
      << runner_->failure().toStdString();
  EXPECT_EQ(PlatformBackend::instance().profile().sdkLevel, 30);
  EXPECT_EQ(PlatformBackend::instance().profile().simState, 1);
  EXPECT_TRUE(plugin->isCaptured());
  // One change of state gives one signal, whose argument is the word "start".
  ASSERT_EQ(capture.count(), 1);
  EXPECT_EQ(capture[0][0].toString(), QStringLiteral("start"));
  ASSERT_EQ(sms.count(), 1);
  EXPECT_EQ(sms[0][0].toString(), QStringLiteral("<#> 123456 です"));
  // The plugin is reached through a shared instance, so the captured state is put back for the
  // tests that follow.
  plugin->setCaptured(false);
  PlatformBackend::install(nullptr);
}

// Uses no fixture: validation is static and looks at the JSON alone, so it needs neither a window
// nor a clock.
TEST(FlowFileReading, BadStepsAreNamedBeforeAnythingRuns) {
  struct Case {
    const char* step;
    const char* why;  // empty: the step is understood
  };
  // The accepted steps come first. The others each break one rule, such as a misspelt verb or
  // setting, two verbs in one step, or a value of the wrong type or range. An empty object has no
  // verb and is reported as 'nothing'.
  const Case cases[] = {
      {R"({"tap": "メニュー", "index": 1, "timeout": 300})", ""},
      {R"({"swipe": {"fingers": 2, "from": [0, 0], "to": [1, 1], "on": "一覧"}})", ""},
      {R"({"device": {"sdkLevel": 30, "sms": "<#> 123456", "captured": true}})", ""},
      {R"({"expectScene": "LoginSmsAndroid"})", ""},
      {R"({"tapp": "メニュー"})", "unknown verb 'tapp'"},
      {R"({})", "unknown verb 'nothing'"},
      {R"("tap")", "a step must be an object"},
      {R"({"tap": ""})", "tap needs a name"},
      {R"({"waitFor": 3})", "waitFor needs a name"},
      {R"({"tap": "a", "wait": 3})", "a step has one verb"},
      {R"({"tap": "a", "timout": 3})", "tap has no setting 'timout'"},
      {R"({"tap": "a", "index": -1})", "index must be a whole number"},
      {R"({"expectScene": "Toop"})", "no scene is called 'Toop'"},
      {R"({"swipe": {"fingers": 3, "from": [0, 0], "to": [1, 1]}})", "swipe fingers must be 1 or 2"},
      {R"({"swipe": {"from": [0], "to": [1, 1]}})", "swipe needs \"from\" and \"to\""},
      {R"({"pinch": {"on": "x", "scale": 0}})", "pinch needs a positive \"scale\""},
      {R"({"key": "home"})", "key must be"},
      {R"({"wait": -5})", "wait needs milliseconds"},
      {R"({"clock": {"advanceSeconds": 10, "days": 1}})", "clock needs"},
      {R"({"lifecycle": "sleep"})", "lifecycle must be"},
      {R"({"device": {"sdkLevel": "high"}})", "device: "},
      {R"({"device": {"captured": "yes"}})", "device captured must be true or false"},
      {R"({"quit": false})", "quit must be true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Wrapped in an array so that a bare string such as "tap" can be parsed too, then taken out
    // again as the first element.
    const QJsonValue step = QJsonDocument::fromJson(QByteArray("[") + c.step + "]").array().at(0);
    const QString why = FlowRunner::Validate(step);
    // An empty text in the table means that validation must return no complaint.
    if (!*c.why) {
      EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    } else {
      // Only part of the message is compared, so the table needs just the words that identify the
      // rule.
      EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
    }
  }
}

#endif  // TESSERA_DEV_OPTIONS
