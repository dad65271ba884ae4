#pragma once
// Shared setup of the top-screen tests: a manual clock on Wednesday
// 2026-12-23 10:00, a scene controller with the popup stack, the stored
// state of a signed-in holder, and small ticket builders.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "app/NoticesWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/APIRecords.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"
#include "support/SampleData.h"
#include "tickets/ScreenTop.h"

namespace topfx {

using sample::day;
using sample::kFriend;
using sample::kMe;
using sample::kToday;

// A standard performance `offset` days from today, bought by the holder.
inline APIRecords::TicketPtr Standard(const QString& no, int offset,
                                      const QString& start = QStringLiteral("18:00")) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = day(offset);
  t->performance_name = QStringLiteral("公演 ") + no;
  t->place_name = QStringLiteral("東京ドーム");
  t->open_time = QStringLiteral("17:00");
  t->start_time = start;
  t->reservation_user_tell = kMe;
  t->performance_id = 100;
  return t;
}

// A period performance running from `from` to `to` days from today.
inline APIRecords::TicketPtr Period(const QString& no, int from, int to, int performanceId = 7,
                                    int detailId = 1) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("1");
  t->performance_start_day = day(from);
  t->performance_end_day = day(to);
  t->performance_name = QStringLiteral("展覧会 ") + no;
  t->place_name = QStringLiteral("美術館");
  t->reservation_user_tell = kMe;
  t->performance_id = performanceId;
  t->performance_detail_id = detailId;
  return t;
}

inline APIRecords::InvitationPtr CompanionFor(const QString& tel = {}, int status = 0) {
  auto inv = std::make_shared<APIRecords::ResponseInvitation>();
  inv->invitation_reservation_no = QStringLiteral("C-") + QString::number(status);
  inv->invitation_user_tell = tel;
  inv->status = status;
  return inv;
}

class TopTest : public testing::Test {
 protected:
  void SetUp() override {
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;  // most tests list stored data; launch tests set it
    // A fresh state file per test, in a folder of the test's own.
    dataDir_ = std::make_unique<QTemporaryDir>();
    AppInfo::Unload();
    AppInfo::SetDataDir(dataDir_->filePath(QStringLiteral("files")));  // its "local" sibling stays inside too
    sc_ = std::make_unique<ScreenController>();
    PopupStack::Install(*sc_);
    NoticesWiring::Install(*sc_);  // the news popup and the organisers' popups, as the app wires them
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.AvailableTickets.clear();
    info.UsedTickets.clear();
    info.News.clear();
    info.CurrentTicket.reset();
    info.IsDisplayedTopBatchHint = false;
    info.IsDisplayedTopSingleHint = false;
  }
  void TearDown() override {
    ScreenTop::ResetStaticVar();
    ScreenTop::IsPrevLogin = false;
    sc_.reset();
    AppInfo::Unload();
    dataDir_.reset();
  }

  // A top (or used) screen without layout; the viewport fits `pageCells` cells.
  std::unique_ptr<ScreenTop> makeScreen(bool used = false, int pageCells = 10) {
    auto s = std::make_unique<ScreenTop>();
    s->IsUsed = used;
    const double allowance = used ? 0 : (AppInfo::instance().News.isEmpty() ? 169 : 381);
    s->StartScreen(87 + allowance + 165 * pageCells);
    return s;
  }

  // Rows of the list as reservation numbers: "A[B,C]" is an outer cell with two inner ones.
  static QStringList rows(ScreenTop& s) {
    QStringList out;
    for (PerformanceItem* cell : s.model()->cells()) {
      QString row = cell->Ticket ? cell->Ticket->reservation_no : QStringLiteral("?");
      if (!cell->inner().isEmpty()) {
        QStringList inner;
        for (PerformanceItem* c : cell->inner()) inner << c->Ticket->reservation_no;
        row += QLatin1Char('[') + inner.join(QLatin1Char(',')) + QLatin1Char(']');
      }
      out << row;
    }
    return out;
  }

  PopupOverlay* visiblePopup() const { return sc_->popupStack->VisiblePopup(); }
  QString visibleTitle() const {
    auto* p = visiblePopup();
    return p ? p->property("title").toString() : QString();
  }

  ManualClockScope clock_{QDateTime(kToday, QTime(10, 0))};
  std::unique_ptr<ScreenController> sc_;
  std::unique_ptr<QTemporaryDir> dataDir_;
};

}  // namespace topfx
