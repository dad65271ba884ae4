#pragma once
// The development server inside a test's process on loopback HTTPS, serving
// its sample data, and the application's server client pointed at it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "devserver/DevServer.h"
#include "support/ShellHarness.h"

namespace sample {

// The holder the sample data belongs to.
inline const QString kDemoTel = QString::fromLatin1(DevService::DemoTel);

// Starts the server with the sample data, its state (and certificates) kept
// at `stateFile`; console lines go to `console` (none given: the server's own
// output). A server that does not start fails the running test and gives null.
std::unique_ptr<DevServer> StartSampleServer(const QString& stateFile, DevService::Console console = {});

// Points API::instance() at `server`, as the app does for --server and
// --ca-cert. Settings it refuses fail the running test and give false.
bool PointApiAt(const DevServer& server);

// The application's start against `server` with the sample holder signed in
// on a fresh session; `prepare` adds to the stored state.
ShellHarness::Options SignedInAt(DevServer& server, std::function<void(AppInfo&)> prepare = {});

// A test against the sample server: a fresh folder dir_, the server started
// on SetUp with its state under dir_/server and stopped on TearDown.
class SampleServerTest : public testing::Test {
 protected:
  // quiet: the server's console lines are dropped; pointApi: API::instance()
  // talks to it.
  explicit SampleServerTest(bool quiet = false, bool pointApi = true) : quiet_(quiet), pointApi_(pointApi) {}
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    server_ = StartSampleServer(dir_.filePath(QStringLiteral("server/state.json")),
                                quiet_ ? DevService::Console([](const QString&) {}) : DevService::Console());
    ASSERT_TRUE(server_);
    if (pointApi_) {
      ASSERT_TRUE(PointApiAt(*server_));
    }
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }

  QTemporaryDir dir_;
  std::unique_ptr<DevServer> server_;

 private:
  bool quiet_;
  bool pointApi_;
};

}  // namespace sample
