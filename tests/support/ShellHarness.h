#pragma once
// The application as main() wires it (AppWiring::Wire) over a scene harness:
// the real scene templates, the popup stack, the menu, the session check and
// the log capture, with a private state store. The window is loaded
// offscreen when asked; screenshots go to build/screenshots/.

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

class ShellHarness {
 public:
  struct Options {
    bool signedIn = true;
    bool withWindow = true;
    DeviceProfile profile;
    // The server the client talks to ("" a closed loopback port: no answer).
    QString server;
    QString caCert;
    // Runs on the fresh store before the controller starts.
    std::function<void(AppInfo&)> prepare;
  };

  explicit ShellHarness(const Options& options) {
    AddEntranceScenes();  // as main() does, before the controller takes the scene table
    AddTicketScenes();
    API::RunSettings settings;
    QString error;
    API::RunSettingsFromOptions(options.server.isEmpty() ? QStringLiteral("https://127.0.0.1:9") : options.server,
                                options.caCert, &settings, &error);
    API::instance().configure(settings);
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    AppInfo& info = AppInfo::instance();
    if (options.signedIn) info.Set(QStringLiteral("09012345678"), QStringLiteral("sid-test"), QStringLiteral("aid-test"));
    if (options.prepare) options.prepare(info);
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;  // lists what is stored, asks no server
    SceneHarness::Options o;
    o.withWindow = options.withWindow;
    o.recordingScreens = false;
    o.profile = options.profile;
    o.sessionId = info.SessionId;
    harness_ = std::make_unique<SceneHarness>(o);
    AppWiring::Wire(harness_->sc(), options.profile);
    harness_->Start();
    harness_->Step(100);
  }
  ShellHarness() : ShellHarness(Options{}) {}
  ~ShellHarness() {
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    AppInfo::seams() = {};
    API::instance().configure(API::RunSettings{});
  }

  SceneHarness& h() { return *harness_; }
  ScreenController& sc() { return harness_->sc(); }
  PopupStack& popups() { return *harness_->sc().popupStack; }
  QQuickWindow* window() const { return harness_->window(); }
  void Step(qint64 ms) { harness_->Step(ms); }

  // The first visible item whose accessible name is name (depth first).
  QQuickItem* Named(const QString& name) const {
    return window() ? findNamed(window()->contentItem(), name) : nullptr;
  }
  // Taps the centre of an item as a finger would.
  bool Tap(QQuickItem* item);
  bool Tap(const QString& name) { return Tap(Named(name)); }

  void Screenshot(const QString& name) const {
    if (!window()) return;
    const QImage image = window()->grabWindow();
    QDir().mkpath(QStringLiteral(TESSERA_BINARY_DIR "/screenshots"));
    image.save(QStringLiteral(TESSERA_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png"));
  }

 private:
  static QQuickItem* findNamed(QQuickItem* item, const QString& name);

  QTemporaryDir dir_;
  std::unique_ptr<SceneHarness> harness_;
};
