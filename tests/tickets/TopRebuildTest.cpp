// Rebuilding the top list from changed stored tickets: the rebuilt list must
// show exactly what a list built afresh from the same tickets shows, while
// the rows that still show the same reservation stay the same objects.
#include "TopFixture.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <functional>

#include "tickets/NoTicketMessage.h"

using namespace topfx;

namespace {

class TopRebuild : public TopTest {
 protected:
  // Every property a delegate reads of a cell, by name, inner cells as rows.
  static QStringList look(const PerformanceItem* cell) {
    QStringList out;
    const QMetaObject* mo = cell->metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
      const QMetaProperty p = mo->property(i);
      if (QByteArray(p.name()) == "innerCells") continue;
      out << QString::fromLatin1(p.name()) + QLatin1Char('=') + p.read(cell).toString();
    }
    for (const PerformanceItem* inner : cell->inner()) out << QStringLiteral("inner{") + look(inner).join(u';') + u'}';
    return out;
  }
  static QList<QStringList> looks(ScreenTop& s) {
    QList<QStringList> out;
    for (const PerformanceItem* cell : s.model()->cells()) out << look(cell);
    return out;
  }
};

Wire::TicketList renamed(Wire::TicketList list, const QString& no, const QString& name) {
  for (auto& t : list) {
    if (t->reservation_no != no) continue;
    t = std::make_shared<APIRecords::ResponseTicket>(*t);
    t->performance_name = name;
  }
  return list;
}

}  // namespace

TEST_F(TopRebuild, ARebuiltListShowsWhatAFreshOneShowsAndKeepsTheRowsStillShown) {
  const auto a = Standard("A", 1, "18:00"), a2 = Standard("A2", 1, "20:00"), b = Standard("B", 2),
             c = Standard("C", 3), today = Standard("T", 0);
  const auto resale = [] {
    auto t = Standard("R", 4);
    t->status = 6;  // on resale: a warning and the option button
    return t;
  }();
  struct Case {
    const char* what;
    Wire::TicketList before, after;
    QStringList rows;
    QStringList kept;  // outer rows that stay the same objects
    int pageCells = 10;
    int pagedIn = 0;  // cells paged in by scrolling before the rebuild
  };
  const Case cases[] = {
      {"nothing changed", {a, b, c}, {a, b, c}, {"A", "B", "C"}, {"A", "B", "C"}},
      {"a title changed", {a, b}, renamed({a, b}, "B", "新しい公演名"), {"A", "B"}, {"A", "B"}},
      {"one left the middle", {a, b, c}, {a, c}, {"A", "C"}, {"A", "C"}},
      {"one came first", {a, b}, {today, a, b}, {"T", "A", "B"}, {"A", "B"}},
      {"one joined a day's group", {a, b}, {a, a2, b}, {"A[A2]", "B"}, {"A", "B"}},
      {"the group's second left", {a, a2, b}, {a, b}, {"A", "B"}, {"A", "B"}},
      {"the group's first left", {a, a2, b}, {a2, b}, {"A2", "B"}, {"B"}},
      {"a warning came", {a, b}, {a, resale}, {"A", "R"}, {"A"}},
      {"everything went", {a, b}, {}, {}, {}},
      {"the first came after none", {}, {a}, {"A"}, {}},
      {"paged-in rows go back to the first page", {a, b, c}, {a, b, c}, {"A"}, {"A"}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& info = AppInfo::instance();
    info.AvailableTickets = c.before;
    auto s = makeScreen(false, c.pageCells);
    if (c.pagedIn > 0) {
      clock_->advance(16 * 4);
      for (int i = 0; i < c.pagedIn; ++i) s->OnScrollValueChanged(600, 600, 0);
      ASSERT_EQ(s->model()->count(), 1 + c.pagedIn);
    }
    QHash<QString, PerformanceItem*> before;
    for (PerformanceItem* cell : s->model()->cells()) before[cell->Ticket->reservation_no] = cell;

    info.AvailableTickets = c.after;
    s->ReList();
    auto fresh = makeScreen(false, c.pageCells);
    EXPECT_EQ(rows(*s), c.rows);
    EXPECT_EQ(rows(*fresh), c.rows);
    EXPECT_EQ(looks(*s), looks(*fresh));
    EXPECT_EQ(s->noTicketMessage() != nullptr, fresh->noTicketMessage() != nullptr);
    EXPECT_EQ(s->DisplayedCellCount, fresh->DisplayedCellCount);
    EXPECT_EQ(s->TicketsNotToday, fresh->TicketsNotToday);
    for (PerformanceItem* cell : s->model()->cells()) {
      const QString no = cell->Ticket->reservation_no;
      EXPECT_EQ(before.value(no) == cell, c.kept.contains(no)) << qPrintable(no);
    }
    // Paging goes on from the rebuilt list as from a fresh one.
    clock_->advance(16 * 4);
    s->OnScrollValueChanged(600, 600, 0);
    fresh->OnScrollValueChanged(600, 600, 0);
    EXPECT_EQ(rows(*s), rows(*fresh));
  }
}

// A tap on a row kept through a rebuild opens the ticket the rebuild brought,
// not the record the row showed before.
TEST_F(TopRebuild, AKeptRowOpensTheTicketOfTheNewListing) {
  auto& info = AppInfo::instance();
  info.AvailableTickets = {Standard("A", 1), Standard("B", 2)};
  auto s = makeScreen();
  PerformanceItem* row = s->model()->cellAt(1);
  info.AvailableTickets = renamed(info.AvailableTickets, "B", "新しい公演名");
  s->ReList();
  ASSERT_EQ(s->model()->cellAt(1), row);
  row->Click();
  ASSERT_TRUE(info.CurrentTicket);
  EXPECT_EQ(info.CurrentTicket, info.AvailableTickets[1]);
  EXPECT_EQ(info.CurrentTicket->performance_name, QStringLiteral("新しい公演名"));
}

// The cells stacked in a group reach the layout row by row: a cell paged into
// a group adds its one row, a rebuild that drops one drops its one row, and
// the rows that stay are neither reset nor replaced.
TEST_F(TopRebuild, AGroupsStackedCellsChangeRowByRow) {
  auto& info = AppInfo::instance();
  const auto a = Standard("A", 1, "12:00"), a2 = Standard("A2", 1, "15:00"), a3 = Standard("A3", 1, "18:00");
  info.AvailableTickets = {a, a2, a3};
  auto s = makeScreen(false, 2);  // A and A2 on the first page, A3 paged in
  PerformanceItem* group = s->model()->cellAt(0);
  ASSERT_NE(group, nullptr);
  InnerCells* rows = group->innerCells();
  ASSERT_EQ(rows->rowCount(), 1);
  QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted), removed(rows, &QAbstractItemModel::rowsRemoved),
      reset(rows, &QAbstractItemModel::modelReset);
  auto cellAt = [rows](int row) { return qvariant_cast<QObject*>(rows->data(rows->index(row), InnerCells::CellRole)); };
  QObject* second = cellAt(0);

  clock_->advance(16 * 4);
  s->OnScrollValueChanged(600, 600, 0);
  ASSERT_EQ(rows->rowCount(), 2);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  EXPECT_EQ(cellAt(0), second);
  EXPECT_EQ(cellAt(1), group->inner()[1]);

  info.AvailableTickets = {a, a2};
  s->ReList();
  ASSERT_EQ(s->model()->cellAt(0), group);
  EXPECT_EQ(rows->rowCount(), 1);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 1);
  EXPECT_EQ(removed[0][2].toInt(), 1);
  EXPECT_EQ(cellAt(0), second);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(reset.count(), 0);
}
