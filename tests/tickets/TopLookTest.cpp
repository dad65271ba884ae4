// The look of the top screen in the application window, offscreen, at the
// two phone sizes: a hint balloon keeps clear of what it must not cover and
// points at its label, the options button is a finger's size, and the whole
// card of a performance opens it.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/PopupStack.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "support/SampleData.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"
#include "ui/Balloons.h"

namespace {

using sample::kMe;

APIRecords::TicketPtr ticket(const QString& no, const QString& name, int offset) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = QDate(2026, 12, 23).addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
  t->performance_name = name;
  t->place_name = QStringLiteral("サントリーホール 大ホール");
  t->open_time = QStringLiteral("18:20");
  t->start_time = QStringLiteral("19:00");
  t->reservation_user_tell = kMe;
  return t;
}

// A ticket with a companion seat not yet handed over: its cell shows the
// distribution warning and the options button, and gets the single hint.
APIRecords::TicketPtr withOpenCompanion(APIRecords::TicketPtr t) {
  t->invitation_flag = 1;
  t->admission_type = 1;
  auto inv = std::make_shared<APIRecords::ResponseInvitation>();
  inv->invitation_reservation_no = QStringLiteral("C1");
  t->invitation = {inv};
  return t;
}

QList<QQuickItem*> named(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> found;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (item->objectName() == name) found << item;
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root);
  return found;
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

struct Phone {
  const char* name;
  QSize size;
};
const Phone kPhones[] = {{"390x844", QSize(390, 844)}, {"320x568", QSize(320, 568)}};

class TopLook : public testing::Test {
 protected:
  void open(QSize size, const Wire::TicketList& tickets) {
    harness_.reset();
    AddEntranceScenes();
    AddTicketScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.AvailableTickets = tickets;
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;  // lists what is stored
    SceneHarness::Options options;
    options.withWindow = true;
    options.recordingScreens = false;
    options.sessionId = QStringLiteral("s");
    harness_ = std::make_unique<SceneHarness>(options);
    PopupStack::Install(harness_->sc());
    ASSERT_NE(harness_->window(), nullptr);
    harness_->window()->resize(size);
    QCoreApplication::processEvents();
    harness_->Start();
    harness_->Step(2000);  // the balloons jump in after a second and settle
    harness_->window()->grabWindow();  // as drawn: the list has laid its rows out
  }
  void TearDown() override {
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
  }
  ScreenTop* top() { return qobject_cast<ScreenTop*>(harness_->sc().SceneCurrentRT()->screen()); }
  QQuickItem* list() { return top()->listView; }

  QTemporaryDir dir_;
  std::unique_ptr<SceneHarness> harness_;
};

}  // namespace

TEST_F(TopLook, TheHintBalloonCoversNoDateTitleOrBadgeAndPointsAtItsLabel) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    open(phone.size, {ticket("A", "劇団テッセラ 第12回公演「青い鳥」", 0),
                      withOpenCompanion(ticket("B", "ニューイヤー・クラシック・コンサート", 1)),
                      ticket("C", "J1リーグ 最終節 東京 vs 横浜", 5)});
    ASSERT_EQ(top()->Balloons.size(), 1);
    BalloonHint* balloon = top()->Balloons[0];
    ASSERT_TRUE(balloon && balloon->isVisible());
    const auto bodies = named(balloon, QStringLiteral("balloonBody"));
    const auto tails = named(balloon, QStringLiteral("balloonTail"));
    ASSERT_EQ(bodies.size(), 1);
    ASSERT_EQ(tails.size(), 1);
    const QRectF body = sceneRect(bodies[0]);
    const QRectF tail = sceneRect(tails[0]);

    int covered = 0;
    for (const char* kind : {"dateBand", "cellTitle", "todayBadge", "hintLabel", "optionButton"}) {
      for (QQuickItem* item : named(list(), QLatin1String(kind))) {
        const QRectF r = sceneRect(item);
        EXPECT_FALSE(body.intersects(r)) << kind << " under the balloon";
        EXPECT_FALSE(tail.intersects(r.adjusted(0, 0, 0, -1))) << kind << " under the tail";
        ++covered;
      }
    }
    EXPECT_GE(covered, 9);  // three bands and titles, the badge, the label, the button
    // The tail stands on the balloon's upper edge, below and within its label.
    const auto labels = named(list(), QStringLiteral("hintLabel"));
    ASSERT_EQ(labels.size(), 1);
    const QRectF label = sceneRect(labels[0]);
    EXPECT_LT(tail.top(), body.top());
    EXPECT_GE(tail.top(), label.bottom() - 1);
    EXPECT_GT(tail.center().x(), label.left());
    EXPECT_LT(tail.center().x(), label.right());
  }
}

// Every place a finger taps, on a list and on the no-ticket message.
TEST_F(TopLook, EveryTouchTargetIsAtLeast44PixelsSquare) {
  for (const Phone& phone : kPhones) {
    for (bool empty : {false, true}) {
      SCOPED_TRACE(std::string(phone.name) + (empty ? " empty" : " list"));
      open(phone.size, empty ? Wire::TicketList{}
                             : Wire::TicketList{withOpenCompanion(ticket("B", "ニューイヤー・クラシック・コンサート", 1))});
      if (!empty) {
        ASSERT_EQ(named(list(), QStringLiteral("optionButton")).size(), 1);
      }
      QQuickItem* scene = harness_->sc().SceneCurrentRT()->item();
      int targets = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        const QRectF r = sceneRect(item);  // window pixels
        if (item->inherits("QQuickMouseArea") && r.intersects(QRectF(QPointF(0, 0), QSizeF(phone.size)))) {
          ++targets;
          EXPECT_GE(r.width(), 44) << qPrintable(item->parentItem()->objectName());
          EXPECT_GE(r.height(), 44) << qPrintable(item->parentItem()->objectName());
        }
        for (QQuickItem* child : item->childItems()) walk(child);
      };
      walk(scene);
      EXPECT_GE(targets, empty ? 3 : 4);  // links or card, band, ticket, options; the menu
    }
  }
}

TEST_F(TopLook, ATapAnywhereOnTheCardOpensThePerformance) {
  struct Spot {
    const char* what;
    std::function<QPointF(QQuickItem* band, QQuickItem* title)> at;
  };
  const Spot spots[] = {
      {"the date band", [](QQuickItem* band, QQuickItem*) { return sceneRect(band).center(); }},
      {"the venue below the title",
       [](QQuickItem*, QQuickItem* title) { return sceneRect(title).bottomLeft() + QPointF(10, 12); }},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    open(QSize(390, 844), {ticket("A", "ニューイヤー・クラシック・コンサート", 1)});
    const auto bands = named(list(), QStringLiteral("dateBand"));
    const auto titles = named(list(), QStringLiteral("cellTitle"));
    ASSERT_EQ(bands.size(), 1);
    ASSERT_EQ(titles.size(), 1);
    QTest::mouseClick(harness_->window(), Qt::LeftButton, {}, spot.at(bands[0], titles[0]).toPoint());
    ASSERT_TRUE(AppInfo::instance().CurrentTicket);
    EXPECT_EQ(AppInfo::instance().CurrentTicket->reservation_no, QStringLiteral("A"));
    harness_->Transition();
    EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry);
  }
}

// A day's group carries one 本日 mark, on its date band, however many of its
// performances play today; a group of another day carries none.
TEST_F(TopLook, TheTodayMarkIsTheGroupsOnce) {
  open(QSize(390, 844), {ticket("A", "劇団テッセラ 第12回公演「青い鳥」", 0), ticket("B", "TESSERA LIVE", 0),
                         ticket("C", "アコースティック・ナイト vol.8", 0), ticket("D", "J1リーグ 最終節", 1)});
  const auto bands = named(list(), QStringLiteral("dateBand"));
  ASSERT_EQ(bands.size(), 2);
  EXPECT_EQ(named(bands[0], QStringLiteral("todayBadge")).size(), 1);
  EXPECT_EQ(named(bands[1], QStringLiteral("todayBadge")).size(), 0);
  EXPECT_EQ(named(list(), QStringLiteral("innerToday")).size(), 0);
}

// A balloon stays with its cell while the list scrolls far enough for the
// cell's delegate to be reused for rows further down, and is at its cell again
// when the list comes back.
TEST_F(TopLook, TheHintBalloonStaysWithItsCellWhenItsDelegateIsReused) {
  Wire::TicketList tickets{withOpenCompanion(ticket("B", "ニューイヤー・クラシック・コンサート", 1))};
  for (int i = 0; i < 30; ++i) tickets << ticket(QStringLiteral("N%1").arg(i), QStringLiteral("公演 %1").arg(i), 2 + i);
  open(QSize(390, 844), tickets);
  ASSERT_EQ(top()->Balloons.size(), 1);
  BalloonHint* balloon = top()->Balloons[0];
  ASSERT_NE(balloon, nullptr);
  QQuickItem* l = list();
  auto roomOfFirstCell = [&] {
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(l, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    EXPECT_NE(row, nullptr);
    QQuickItem* room = row ? row->findChild<QQuickItem*>(QStringLiteral("hintRoom")) : nullptr;
    EXPECT_NE(room, nullptr);
    return room ? room->mapToItem(balloon->parentItem(), QPointF(0, ScreenTop::HintGap)).y() : -1.0;
  };
  EXPECT_DOUBLE_EQ(balloon->y(), roomOfFirstCell());
  for (int step = 0; step < 300 && !top()->TicketsNotToday.isEmpty(); ++step) {
    l->setProperty("contentY", l->property("contentY").toDouble() + 120);
    harness_->Step(16);
  }
  ASSERT_TRUE(top()->TicketsNotToday.isEmpty());
  l->setProperty("contentY", l->property("contentY").toDouble() + 100000);
  harness_->Step(50);
  // Far above what is shown, not on a cell further down.
  EXPECT_LT(balloon->y() + balloon->height(), l->property("contentY").toDouble());
  l->setProperty("contentY", l->property("originY"));
  harness_->Step(50);
  EXPECT_DOUBLE_EQ(balloon->y(), roomOfFirstCell());
}
