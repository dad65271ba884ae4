#pragma once
// Scene tests: a scene controller on the manual clock with fake platform
// seams, optionally with the application window loaded offscreen. A test
// runs a transition by stepping the clock (Transition() steps 0.45 s) and
// checks the panels' positions, the history and the after-transition work.

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>

#include <map>
#include <memory>

#include "core/SceneHooks.h"
#include "core/ScreenController.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

// A screen that counts what navigation asks of it.
class RecordingScreen : public QObject, public SceneHooks {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool FellowApproval = false;
  QStringList calls;

  void UpdateTicketDat() override { calls << QStringLiteral("UpdateTicketDat"); }
  void ReList() override { calls << QStringLiteral("ReList"); }
  void Reload(bool loadAvailable) override { calls << QStringLiteral("Reload(%1)").arg(loadAvailable); }
  void SetupSafeAreaLayout() override { calls << QStringLiteral("SetupSafeAreaLayout"); }
  void FellowApprovalOff() override {
    FellowApproval = false;
    calls << QStringLiteral("FellowApprovalOff");
  }
  bool IsFellowApprovalMode() const override { return FellowApproval; }
  void ShowNoCaptureView() override { calls << QStringLiteral("ShowNoCaptureView"); }
  void HideNoCaptureView() override { calls << QStringLiteral("HideNoCaptureView"); }
};

class SceneHarness {
 public:
  struct Options {
    bool withWindow = false;       // load the application window offscreen
    bool recordingScreens = true;  // give every scene a RecordingScreen
    DeviceProfile profile;
    QString sessionId;  // stored session id at start ("" = signed out)
  };
  // Options of a holder who is already signed in.
  static Options SignedIn() {
    Options o;
    o.sessionId = QStringLiteral("sid");
    return o;
  }

  SceneHarness() : SceneHarness(Options{}) {}
  explicit SceneHarness(Options options);
  ~SceneHarness();

  ScreenController& sc() { return *controller_; }
  ManualTimeSource& clock() { return *clock_; }
  FakePlatform& platform() { return platform_; }
  FakeNativePlugin& plugin() { return plugin_; }
  QQuickWindow* window() const { return window_; }

  // Runs Start() as the first frame does.
  void Start();
  void Step(qint64 ms) { clock_->advance(ms); }
  // Steps one slide transition (0.45 s) and the frame that completes it.
  void Transition() { Step(450 + 16); }
  // Steps one drag-release movement (0.3 s).
  void Release() { Step(300 + 16); }
  // Lets discarded panels go.
  void Flush();

  QList<MarouScene> History() const { return ScreenController::HistoryStack; }
  // The recording screen of a panel (nullptr when the panel has none).
  static RecordingScreen* ScreenOf(const ScenePanel* panel);
  // Every line of the scene log written since the harness started.
  const QStringList& LogLines() const { return log_; }

  QString sessionId;

 private:
  ManualClockScope clock_;
  FakePlatform platform_;
  FakeNativePlugin plugin_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;
  std::unique_ptr<ScreenController> controller_;
  QStringList log_;
};
