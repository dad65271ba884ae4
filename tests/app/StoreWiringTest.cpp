// Saves are written on the writer thread; a phone may end an app that is in
// the background without a word. As the running app is wired, the pending
// save is on disk before the app leaves the foreground and before it quits.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/AppWiring.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

TEST(StoreWiring, ThePendingSaveIsOnDiskBeforeTheAppLeavesTheForegroundOrQuits) {
  struct FaultReset {
    ~FaultReset() { StoreFiles::SetFaultHookForTest({}); }
  } reset;
  StoreSandbox box;
  SceneHarness h(SceneHarness::SignedIn());
  AppWiring::Wire(h.sc(), DeviceProfile{});
  AppInfo& info = box.start();
  AppInfo::FlushSaves();
  // The writer is slow: each write is held a while at its start.
  StoreFiles::SetFaultHookForTest([](const char* step) {
    if (qstrcmp(step, "open") == 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    return false;
  });
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  ASSERT_TRUE(app);

  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"to the background", [app] { Q_EMIT app->applicationStateChanged(Qt::ApplicationSuspended); }},
      {"made inactive", [app] { Q_EMIT app->applicationStateChanged(Qt::ApplicationInactive); }},
      {"quitting", [app] { QMetaObject::invokeMethod(app, "aboutToQuit", Qt::DirectConnection); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool written = false;
    AppInfo::WhenSaved(info.Save(), [&written](bool ok) { written = ok; });
    EXPECT_FALSE(written);
    c.leave();
    EXPECT_TRUE(written);
  }
  // Coming back to the foreground waits for nothing.
  bool written = false;
  AppInfo::WhenSaved(info.Save(), [&written](bool ok) { written = ok; });
  Q_EMIT app->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_FALSE(written);
  AppInfo::FlushSaves();
}
