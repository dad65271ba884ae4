/*
 * Builds a controller whose log and screens a test can inspect, optionally attached to the QML
 * window. Scene templates and canvas are set before Start() runs.
 */
#include "support/SceneHarness.h"

#include <QCoreApplication>
#include <QQuickItem>

SceneHarness::SceneHarness(Options options) : platform_(options.profile) {
  sessionId = options.sessionId;
  controller_ = std::make_unique<ScreenController>();
  QObject::connect(controller_.get(), &ScreenController::logWritten,
                   [this](const QString& line) { log_ << line; });
  // Reads the member on each call, so a test's later change to sessionId is seen at the next
  // lookup.
  controller_->ops.StoredSessionId = [this] { return sessionId; };
  if (options.recordingScreens) {
    for (int s = int(MarouScene::LoginSmsIos); s <= int(MarouScene::Entry); ++s) {
      SceneTemplate tmpl;
      tmpl.makeScreen = [](ScenePanel* panel) { return new RecordingScreen(panel); };
      controller_->ReplaceSceneTemplate(MarouScene(s), tmpl);
    }
  }
  if (options.withWindow) {
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
    if (!engine_->rootObjects().isEmpty())
      window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (window_) {
      auto* sceneParent = window_->findChild<QQuickItem*>(QStringLiteral("SceneParent"));
      controller_->AttachCanvas(window_, engine_.get(), sceneParent);
    }
  }
}

SceneHarness::~SceneHarness() {
  // The controller is attached to the window and engine, so it goes first, and its queued
  // deletions run while they still exist.
  controller_.reset();
  Flush();
  engine_.reset();
  Flush();
}

void SceneHarness::Start() {
  controller_->Start();
}

void SceneHarness::Flush() {
  // Deferred deletes normally wait for an event loop; naming the type runs them at once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

RecordingScreen* SceneHarness::ScreenOf(const ScenePanel* panel) {
  return panel ? qobject_cast<RecordingScreen*>(panel->screen()) : nullptr;
}
