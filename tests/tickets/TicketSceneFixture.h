#pragma once
// Scene tests of one ticket (the detail and entry scenes): the holder signed
// in with ticket_ as the only usable ticket, the scene controller in a window
// on the manual clock at 10:00 today, wired as the app wires it. No server
// runs: the upload and ticket-list steps answer at once.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/PeopleFixture.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace peoplefx {

class TicketScene : public testing::Test {
 protected:
  // Stores the holder and ticket_ (`prepare` adds to the stored state), then
  // shows Top; `wire` adds to the app's wiring before the start.
  void StartScenes(const std::function<void(AppInfo&)>& prepare,
                   const std::function<void(ScreenController&)>& wire = {}) {
    AddTicketScenes();
    AddEntranceScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.SessionId = QStringLiteral("s");
    if (prepare) prepare(info);
    info.AvailableTickets = {ticket_};
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    SceneHarness::Options options;
    options.withWindow = true;
    options.recordingScreens = false;
    options.sessionId = QStringLiteral("s");
    harness_ = std::make_unique<SceneHarness>(options);
    harness_->clock().setNow(QDateTime(kToday, QTime(10, 0)));
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    harness_->sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
    harness_->sc().ops.GetTicketData = [](bool, std::function<void(int)> cb) { cb(200); };
    if (wire) wire(harness_->sc());
    ASSERT_NE(harness_->window(), nullptr);
    harness_->Start();
    harness_->Step(100);
  }
  void TearDown() override {
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
  }
  // Opens `scene` of ticket_ as a tap on its cell does.
  template <class Screen>
  Screen* OpenScene(MarouScene scene) {
    AppInfo::instance().CurrentTicket = ticket_;
    harness_->sc().ChangeScene(scene, false, true, true);
    harness_->Transition();
    harness_->Step(100);
    return qobject_cast<Screen*>(harness_->sc().SceneCurrentRT()->screen());
  }
  // The server's clock as the version answer would set it, `offsetMin` from the device's.
  void serverClock(int offsetMin) {
    harness_->sc().serverClock->SetServerTime(
        PinoExtensions::ToServerPattern(harness_->clock().now().addSecs(qint64(offsetMin) * 60)));
  }

  QTemporaryDir dir_;
  APIRecords::TicketPtr ticket_;
  std::unique_ptr<SceneHarness> harness_;
};

}  // namespace peoplefx
