// The top and used scenes with their layouts loaded in the application window,
// offscreen: the cells appear as delegates and a sideways drag of the finger
// pulls the Used scene in from the left.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/JaPhraseBreak.h"
#include "core/PopupStack.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

APIRecords::TicketPtr ticket(const QString& no, int offset) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = QDate(2026, 12, 23).addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
  t->performance_name = QStringLiteral("公演 ") + no;
  t->place_name = QStringLiteral("東京ドーム");
  t->start_time = QStringLiteral("18:00");
  t->reservation_user_tell = QStringLiteral("09012345678");
  return t;
}

class TopLayout : public testing::Test {
 protected:
  void SetUp() override {
    AddEntranceScenes();
    AddTicketScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));  // its "local" sibling stays inside too
    auto& info = AppInfo::instance();
    info.LoginTel = QStringLiteral("09012345678");
    info.AvailableTickets = {ticket("A", 0), ticket("B", 1), ticket("C", 2)};
    auto used = ticket("U", -4);
    used->Used = true;
    info.UsedTickets = {used};
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;  // lists what is stored
    SceneHarness::Options options;
    options.withWindow = true;
    options.recordingScreens = false;
    options.sessionId = QStringLiteral("s");
    harness_ = std::make_unique<SceneHarness>(options);
    PopupStack::Install(harness_->sc());
    ASSERT_NE(harness_->window(), nullptr);
    harness_->Start();
    harness_->Step(100);
  }
  void TearDown() override {
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
  }
  ScreenTop* screenOf(ScenePanel* panel) {
    return panel ? qobject_cast<ScreenTop*>(panel->screen()) : nullptr;
  }
  // Delegates of the list that show a cell.
  static int shownCells(ScreenTop* s) {
    int n = 0;
    auto* content = qvariant_cast<QQuickItem*>(s->listView->property("contentItem"));
    for (QQuickItem* child : content->childItems())
      if (child->property("kind").isValid() && child->isVisible()) ++n;
    return n;
  }

  QTemporaryDir dir_;
  std::unique_ptr<SceneHarness> harness_;
};

}  // namespace

TEST_F(TopLayout, TopAndUsedScreensShowTheirCells) {
  ScreenTop* top = screenOf(harness_->sc().SceneCurrentRT());
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->IsUsed);
  EXPECT_EQ(shownCells(top), 3);
  ScreenTop* used = screenOf(harness_->sc().ScenePrevRT());
  ASSERT_NE(used, nullptr);
  EXPECT_TRUE(used->IsUsed);
  // The hidden neighbour starts once it is first shown.
  EXPECT_EQ(used->model()->count(), 0);
}

TEST_F(TopLayout, DraggingTheFingerRightBringsTheUsedScene) {
  QQuickWindow* w = harness_->window();
  const QPoint from(60, w->height() / 2);
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (int x = 70; x <= 260; x += 10) {
    QTest::mouseMove(w, QPoint(x, from.y()));
    harness_->Step(16);
  }
  // The Used panel follows the finger on the left.
  ScenePanel* prev = harness_->sc().ScenePrevRT();
  ASSERT_NE(prev, nullptr);
  EXPECT_TRUE(prev->visible());
  EXPECT_GT(harness_->sc().SceneCurrentRT()->x(), 0);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(260, from.y()));
  harness_->Release();
  harness_->Step(100);
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Used);
  ScreenTop* used = screenOf(harness_->sc().SceneCurrentRT());
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(used->model()->count(), 1);
}

TEST_F(TopLayout, AnUpwardDragScrollsTheListAndLeavesThePanelsAlone) {
  auto& info = AppInfo::instance();
  for (int i = 3; i < 30; ++i) info.AvailableTickets << ticket(QStringLiteral("N%1").arg(i), i);
  ScreenTop* top = screenOf(harness_->sc().SceneCurrentRT());
  top->ReList();
  harness_->Step(100);
  QQuickWindow* w = harness_->window();
  const QPoint from(w->width() / 2, w->height() - 80);
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (int dy = 10; dy <= 400; dy += 10) {
    QTest::mouseMove(w, QPoint(from.x(), from.y() - dy));
    harness_->Step(16);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(from.x(), from.y() - 400));
  harness_->Step(500);
  EXPECT_GT(top->listView->property("contentY").toDouble() - top->listView->property("originY").toDouble(),
            100);
  EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), harness_->sc().SceneCurrentRTOrgX);
  EXPECT_FALSE(harness_->sc().ScenePrevRT()->visible());
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Top);
}

TEST_F(TopLayout, OptionButtonOpensTheOptionsPopup) {
  ScreenTop* top = screenOf(harness_->sc().SceneCurrentRT());
  PerformanceItem* cell = top->model()->cellAt(0);
  ASSERT_NE(cell, nullptr);
  cell->OptionDetail = true;
  AppInfo::instance().CurrentTicket = AppInfo::instance().AvailableTickets.last();  // tapped before
  ASSERT_NE(AppInfo::instance().CurrentTicket, cell->Ticket);
  cell->OptionClick();
  harness_->Step(200);
  auto* popup = harness_->sc().popupStack->VisiblePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->property("shown3").toBool());
  EXPECT_FALSE(popup->property("shown0").toBool());
  // Its layout is in the popup layer.
  auto* layer = harness_->window()->findChild<QQuickItem*>(QStringLiteral("PopupLayer"));
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->childItems().isEmpty());
  // The detail the options lead to is this cell's performance.
  EXPECT_EQ(AppInfo::instance().CurrentTicket, cell->Ticket);
}

// A rebuild keeps the delegates of the rows that still show and changes only
// what changed; the delegates of rows that went are dropped before their rows.
TEST_F(TopLayout, ARebuildKeepsTheDelegatesOfRowsStillShown) {
  ScreenTop* top = screenOf(harness_->sc().SceneCurrentRT());
  ASSERT_NE(top, nullptr);
  auto delegateAt = [&](int row) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(top->listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    return item;
  };
  auto titles = [&] {
    QStringList out;
    for (int row = 0; row < top->model()->count(); ++row)
      for (QQuickItem* t : delegateAt(row)->findChildren<QQuickItem*>(QStringLiteral("cellTitle")))
        out << JaPhraseBreak::Plain(t->property("text").toString());
    return out;
  };
  QList<QQuickItem*> shown;
  for (int row = 0; row < 3; ++row) shown << delegateAt(row);
  ASSERT_FALSE(shown.contains(nullptr));

  auto& info = AppInfo::instance();
  auto renamed = std::make_shared<APIRecords::ResponseTicket>(*info.AvailableTickets[1]);
  renamed->performance_name = QStringLiteral("新しい公演名");
  info.AvailableTickets = {info.AvailableTickets[0], renamed};  // B renamed, C gone
  top->ReList();
  harness_->Step(100);
  EXPECT_EQ(top->model()->count(), 2);
  EXPECT_EQ(delegateAt(0), shown[0]);
  EXPECT_EQ(delegateAt(1), shown[1]);
  EXPECT_EQ(titles(), QStringList({"公演 A", "新しい公演名"}));
  EXPECT_EQ(shownCells(top), 2);

  info.AvailableTickets.clear();  // the no-ticket message replaces every row
  top->ReList();
  harness_->Step(100);
  ASSERT_EQ(top->model()->count(), 1);
  EXPECT_NE(top->noTicketMessage(), nullptr);
  EXPECT_EQ(shownCells(top), 1);
}

// Delegates that scroll away are reused for the rows that come: each shown
// delegate shows the cell of its own row, groups included, all the way down
// the list and back, and across a rebuild that deletes the rows the delegates
// set aside had shown.
TEST_F(TopLayout, ReusedDelegatesShowTheCellOfTheirRow) {
  auto& info = AppInfo::instance();
  info.AvailableTickets.clear();
  for (int i = 0; i < 40; ++i) info.AvailableTickets << ticket(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), i / 2);
  ScreenTop* top = screenOf(harness_->sc().SceneCurrentRT());
  top->ReList();
  harness_->Step(100);
  QQuickItem* list = top->listView;
  // The titles a delegate shows, top to bottom (the stacked cells' rows
  // belong to the delegate's items, not to its objects).
  std::function<void(QQuickItem*, QStringList&)> collect = [&](QQuickItem* item, QStringList& out) {
    if (!item->isVisible()) return;
    if (item->objectName() == QLatin1String("cellTitle")) out << JaPhraseBreak::Plain(item->property("text").toString());
    for (QQuickItem* child : item->childItems()) collect(child, out);
  };
  auto titlesOf = [&](QQuickItem* item) {
    QStringList out;
    collect(item, out);
    return out;
  };
  auto checkShown = [&](const char* where) {
    SCOPED_TRACE(where);
    int checked = 0;
    for (int row = 0; row < top->model()->count(); ++row) {
      QQuickItem* item = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
      if (!item || !item->isVisible()) continue;
      const PerformanceItem* cell = top->model()->cellAt(row);
      ASSERT_NE(cell, nullptr);
      QStringList expected{cell->title};
      for (const PerformanceItem* inner : cell->inner()) expected << inner->title;
      EXPECT_EQ(titlesOf(item), expected) << "row " << row;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  };
  checkShown("first page");
  // Down to the end, paging every cell in, then back to the top.
  for (int step = 0; step < 400 && !(top->TicketsNotToday.isEmpty() && top->TicketsToday.isEmpty()); ++step) {
    list->setProperty("contentY", list->property("contentY").toDouble() + 120);
    harness_->Step(16);
  }
  ASSERT_EQ(top->model()->count(), 20);  // two tickets a day, each day one outer cell
  list->setProperty("contentY", list->property("contentY").toDouble() + 100000);
  harness_->Step(50);
  checkShown("at the end");
  list->setProperty("contentY", list->property("originY"));
  harness_->Step(50);
  checkShown("back at the top");
  // Scrolled down again, the rows are rebuilt with other names: the delegates
  // set aside must not read the rows that go.
  list->setProperty("contentY", list->property("contentY").toDouble() + 3000);
  harness_->Step(50);
  for (auto& t : info.AvailableTickets) {
    t = std::make_shared<APIRecords::ResponseTicket>(*t);
    t->performance_name += QStringLiteral("（追加公演）");
  }
  top->ReList();
  harness_->Step(100);
  checkShown("after the rebuild");
  EXPECT_TRUE(top->model()->cellAt(0)->title.endsWith(QStringLiteral("（追加公演）")));
}
