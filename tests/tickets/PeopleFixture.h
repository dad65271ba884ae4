#pragma once
// Shared setup of the ticket-cell, people-list and detail tests: a manual
// clock on Wednesday 2026-12-23 10:00, a fresh state store of a signed-in
// holder, and builders for a reservation with companion tickets.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/APIRecords.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"
#include "support/SampleData.h"
#include "support/SampleTickets.h"

namespace peoplefx {

using sample::day;
using sample::kFriend;
using sample::kMe;
using sample::kToday;
inline const QString kOther = QStringLiteral("07033334444");

using sample::Companion;
using sample::Fellow;
using sample::Reservation;

class PeopleTest : public testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::make_unique<QTemporaryDir>();
    AppInfo::Unload();
    AppInfo::SetDataDir(dataDir_->filePath(QStringLiteral("files")));
    sc_ = std::make_unique<ScreenController>();
    PopupStack::Install(*sc_);
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.AvailableTickets.clear();
    info.UsedTickets.clear();
    info.CurrentTicket.reset();
    info.IsDisplayedDetailHint = false;
  }
  void TearDown() override {
    sc_.reset();
    AppInfo::Unload();
    dataDir_.reset();
  }
  // Stores the ticket as the only usable one and makes it current.
  static void Current(const APIRecords::TicketPtr& t) {
    AppInfo::instance().AvailableTickets = {t};
    AppInfo::instance().CurrentTicket = t;
  }

  ManualClockScope clock_{QDateTime(kToday, QTime(10, 0))};
  std::unique_ptr<ScreenController> sc_;
  std::unique_ptr<QTemporaryDir> dataDir_;
};

}  // namespace peoplefx
