/*
 * Checks how the top screen turns the tickets and news stored in AppInfo into cells, popups and an
 * opened ticket. A test fills AppInfo, or the deep-link fields of the scene controller, before it
 * calls makeScreen, because the listing reads them while the screen is built. The result is then
 * read through rows, the model's cells and the visible popup; rows writes stacked cells in
 * brackets, so B[A,C] is one outer cell with two more inside. Loops that build a screen for each
 * case call TearDown and SetUp themselves, so that no case sees the state of the one before.
 */
#include "TopFixture.h"

#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "tickets/NoTicketMessage.h"

using namespace topfx;

namespace {
class TopListing : public TopTest {};
}  // namespace

TEST_F(TopListing, SameDayTicketsStackInOneOuterCellAndTheNextDayStartsAnother) {
  auto& info = AppInfo::instance();
  // E is stored between tickets of day 1 and must not split them: sorting by day and then by start
  // time gives B 13:00, A 18:00, C 20:00 and then E.
  info.AvailableTickets = {Standard("A", 1, "18:00"), Standard("E", 2), Standard("B", 1, "13:00"),
                           Standard("C", 1, "20:00")};
  auto s = makeScreen();
  EXPECT_EQ(rows(*s), QStringList({"B[A,C]", "E"}));
  EXPECT_TRUE(s->titleVisible());
}

TEST_F(TopListing, TodayComesFirstThenEarlierDaysFirst) {
  // The number after the name is the day counted from the test's today, so T is today's and D3 is
  // three days later. P runs from two days ago to four days ahead and therefore plays today as
  // well.
  AppInfo::instance().AvailableTickets = {Standard("D3", 3), Standard("D1", 1), Standard("T", 0),
                                          Period("P", -2, 4), Standard("D2", 2)};
  auto s = makeScreen();
  // Both of today's tickets come first; among them the run that began two days
  // ago sorts before today's performance.
  EXPECT_EQ(rows(*s), QStringList({"P", "T", "D1", "D2", "D3"}));
}

TEST_F(TopListing, UsedListIsNewestFirstAndShowsNoTodayGrouping) {
  auto& info = AppInfo::instance();
  // Stored in the order -10, 0, -3, which is neither oldest nor newest first, so the expected
  // order can only come from the sort.
  for (auto t : {Standard("U1", -10), Standard("U3", 0), Standard("U2", -3)}) {
    t->Used = true;
    info.UsedTickets << t;
  }
  auto s = makeScreen(true);
  EXPECT_EQ(rows(*s), QStringList({"U3", "U2", "U1"}));
  // U3 is dated today, so this cell would carry the mark if the used list treated today the way
  // the available list does.
  EXPECT_FALSE(s->model()->cells().first()->todayVisible);
}

TEST_F(TopListing, SecondTicketOfAPeriodRunJoinsTheFirstEvenWithOthersBetween) {
  // P1 and P2 share the 7 and Q has an 8, so only those two belong together. By first day the
  // order is P1 and Q on day 1, S on day 2, P2 on day 3; P2 still has to find its way back past S
  // and Q into the cell of P1.
  AppInfo::instance().AvailableTickets = {Period("P2", 3, 9, 7, 1), Standard("S", 2),
                                          Period("P1", 1, 9, 7, 1), Period("Q", 1, 9, 8, 1)};
  auto s = makeScreen();
  EXPECT_EQ(rows(*s), QStringList({"P1[P2]", "Q", "S"}));
  // Listing rewrites a period ticket's day to its first day.
  EXPECT_EQ(AppInfo::instance().AvailableTickets[0]->performance_day, day(3));
}

TEST_F(TopListing, AdmissionPastMidnightStartsItsOwnGroupAndShowsToday) {
  // At 00:30 the calendar has moved on to kToday while both tickets are dated the day before. Y
  // admits until 25:00, which is 01:00 of kToday, so it still counts as today's; X does not. That
  // is why two tickets of one date end up in separate cells.
  clock_->setNow(QDateTime(kToday, QTime(0, 30)));
  auto early = Standard("X", -1, "13:00");
  auto late = Standard("Y", -1, "21:00");
  late->admission_end_time = QStringLiteral("25:00");
  AppInfo::instance().AvailableTickets = {late, early};
  auto s = makeScreen();
  EXPECT_EQ(rows(*s), QStringList({"X", "Y"}));
  const auto cells = s->model()->cells();
  EXPECT_FALSE(cells[0]->todayVisible);
  EXPECT_TRUE(cells[1]->todayVisible);
}

TEST_F(TopListing, OnlyTheFirstPageIsBuiltAndSkippedTicketsCountTowardIt) {
  auto noDay = Standard("N", 0);
  noDay->performance_day.clear();
  AppInfo::instance().AvailableTickets = {Standard("A", 1), Standard("B", 2), noDay, Standard("C", 3)};
  auto s = makeScreen(false, 2);
  ASSERT_EQ(s->PageCellMaxNum, 2);
  // The ticket without a day sorts first (minimum date), takes a place on the
  // first page and makes no cell.
  EXPECT_EQ(rows(*s), QStringList({"A"}));
  // Two places are used up although only A made a cell, because N took the other. Of the four
  // tickets B and C remain to be paged in.
  EXPECT_EQ(s->DisplayedCellCount, 2);
  EXPECT_EQ(s->TicketsNotToday.size(), 2);
}

TEST_F(TopListing, ScrollingNearTheEndPagesInOneCellOnceTheLayoutSettled) {
  AppInfo::instance().AvailableTickets = {Standard("A", 1), Standard("B", 2), Standard("C", 3),
                                          Standard("D", 4)};
  auto s = makeScreen(false, 1);
  EXPECT_EQ(rows(*s), QStringList({"A"}));
  s->OnScrollValueChanged(600, 700, 0);  // before the layout settled: nothing
  EXPECT_EQ(s->model()->count(), 1);
  // Moves the test clock on by 64 ms, after which RelayoutDone is set. Scroll calls before that
  // point are ignored, so a paging test needs this step first.
  clock_->advance(16 * 4);
  ASSERT_TRUE(s->RelayoutDone);
  s->OnScrollValueChanged(600, 1000, 0);  // more than a cell below the view
  EXPECT_EQ(s->model()->count(), 1);
  // 1000 of content less a view of 600 and a position of 300 leaves 100 below the view, near
  // enough to page. One call adds one cell: B here and C with the next.
  s->OnScrollValueChanged(600, 1000, 300);
  s->OnScrollValueChanged(600, 1000, 301);
  EXPECT_EQ(rows(*s), QStringList({"A", "B", "C"}));
  s->OnScrollValueChanged(600, 1000, 302);
  s->OnScrollValueChanged(600, 1000, 303);  // nothing left to page
  EXPECT_EQ(rows(*s), QStringList({"A", "B", "C", "D"}));
}

TEST_F(TopListing, PagingKeepsGroupingSameDayTickets) {
  AppInfo::instance().AvailableTickets = {Standard("A", 1, "10:00"), Standard("B", 1, "12:00"),
                                          Standard("C", 2)};
  auto s = makeScreen(false, 1);
  clock_->advance(16 * 4);
  // Content and view are both 600, so nothing is left below and both calls page. The first brings
  // B, which has the day of A and goes into its cell; the second brings C, which opens a new one.
  s->OnScrollValueChanged(600, 600, 0);
  s->OnScrollValueChanged(600, 600, 0);
  EXPECT_EQ(rows(*s), QStringList({"A[B]", "C"}));
}

TEST_F(TopListing, EmptyUsedListShowsNothing) {
  auto s = makeScreen(true);
  EXPECT_EQ(s->model()->count(), 0);
  EXPECT_EQ(s->noTicketMessage(), nullptr);
}

TEST_F(TopListing, EmptyAvailableListShowsOnlyTheNoTicketMessage) {
  auto s = makeScreen();
  // The message is itself a row of the model, hence a count of 1 without a single ticket.
  ASSERT_EQ(s->model()->count(), 1);
  NoTicketMessage* m = s->noTicketMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(s->titleVisible());
  EXPECT_EQ(m->lead, LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLead")));
  EXPECT_EQ(m->link2Text, LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLink2Text")));
  EXPECT_EQ(visiblePopup(), nullptr);
}

TEST_F(TopListing, DeepLinkVerdictShowsItsDialogOnceAndIsCleared) {
  struct Case {
    PinoEnums::ExAppCode verdict;
    bool withTickets;
    const char* titleKey;  // nullptr: no dialog
  };
  // INVALID raises its dialog whether or not tickets are stored, while VALID_TICKET and NO_RES
  // raise none.
  const Case cases[] = {
      {PinoEnums::ExAppCode::INVALID, false, "TopUnivLinksErrorNoAppCodeTitle"},
      {PinoEnums::ExAppCode::INVALID, true, "TopUnivLinksErrorNoAppCodeTitle"},
      {PinoEnums::ExAppCode::VALID_NO_TICKET, true, "TopUnivLinksErrorNoTicketTitle"},
      {PinoEnums::ExAppCode::VALID_TICKET, true, nullptr},
      {PinoEnums::ExAppCode::NO_RES, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.verdict));
    // The test framework sets the fixture up once for the whole test, so each case first takes
    // down what the last one left. The final case is taken down by the framework.
    TearDown();
    SetUp();
    if (c.withTickets) AppInfo::instance().AvailableTickets = {Standard("A", 1)};
    sc_->UnivLinksExAppCode = QStringLiteral("artistapp");
    sc_->UnivLinksDoJudge = true;
    sc_->UnivLinksExAppCodeRes = c.verdict;
    auto s = makeScreen();
    // The request to judge is used up by the listing even when the verdict shows no dialog.
    EXPECT_FALSE(sc_->UnivLinksDoJudge);
    if (c.titleKey) {
      EXPECT_EQ(visibleTitle(), LanguageContoller::Get(QString::fromLatin1(c.titleKey)));
    } else {
      EXPECT_EQ(visiblePopup(), nullptr);
    }
    // A second listing does not judge again.
    s->ReList();
    // Only the first listing's dialog may be open by now, so closing one must leave none.
    if (visiblePopup()) sc_->popupStack->HideErrorScreen();
    EXPECT_EQ(visiblePopup(), nullptr);
  }
}

TEST_F(TopListing, DeepLinkedAppTicketsComeFirstAndALoneOneOpensItself) {
  struct Case {
    QList<int> exAppDays;  // days of the deep-linked app's tickets
    bool opened;
  };
  // A lone app ticket opens itself whether it is five days ahead or today's. With two of them
  // neither opens, even when one is today's.
  for (const Case& c : {Case{{5}, true}, Case{{0}, true}, Case{{5, 6}, false}, Case{{0, 5}, false}}) {
    TearDown();
    SetUp();
    auto& info = AppInfo::instance();
    info.AvailableTickets = {Standard("T", 0), Standard("N", 1)};
    for (int d : c.exAppDays) {
      auto t = Standard(QStringLiteral("X%1").arg(d), d);
      t->external_app_cd = QStringLiteral("artistapp");
      t->external_app_short_nm = QStringLiteral("ファンクラブ");
      info.AvailableTickets << t;
    }
    sc_->UnivLinksExAppCode = QStringLiteral("artistapp");
    sc_->UnivLinksDoJudge = true;
    sc_->UnivLinksExAppCodeRes = PinoEnums::ExAppCode::VALID_TICKET;
    auto s = makeScreen();
    const QStringList r = rows(*s);
    // T and N need rows of their own besides the app's tickets. This has to stop the case on
    // failure, since the loop below indexes r.
    ASSERT_GE(r.size(), c.exAppDays.size() + 2);
    for (qsizetype i = 0; i < c.exAppDays.size(); ++i)
      EXPECT_TRUE(r[i].startsWith('X')) << r.join(' ').toStdString();
    PerformanceItem* first = s->model()->cells().first();
    EXPECT_TRUE(first->exAppVisible);
    EXPECT_EQ(first->exAppText, QStringLiteral("ファンクラブチケット"));
    EXPECT_EQ(first->backgroundColor, PinoColors::BrilliantBlue);
    // Nothing is tapped here, so a CurrentTicket can only have been set by the listing itself.
    EXPECT_EQ(info.CurrentTicket != nullptr, c.opened) << r.join(' ').toStdString();
  }
}

TEST_F(TopListing, TiedPeriodAndStandardTicketsOfOneDaySortWithoutFault) {
  // Period tickets tie with every standard ticket of their first day while the
  // standard ones order by start time among themselves.
  auto& info = AppInfo::instance();
  // Start hours run from 10 to 21 and repeat, and 50 + i gives each period ticket a number of its
  // own so that none join as one run. The ties are not transitive: a period ticket equals both
  // 10:00 and 11:00, which differ from each other. std::sort has undefined behaviour with such a
  // comparison, so a change to the ordering must keep this in mind.
  for (int i = 0; i < 40; ++i) {
    info.AvailableTickets << Standard(QStringLiteral("S%1").arg(i), 2,
                                      QStringLiteral("%1:00").arg(10 + i % 12));
    info.AvailableTickets << Period(QStringLiteral("P%1").arg(i), 2, 3 + i % 4, 50 + i, 1);
  }
  // A page of 200 takes all 80 tickets at once, leaving none to be paged in.
  auto s = makeScreen(false, 200);
  int cellsAndInner = 0;
  // Counts an outer cell and those stacked in it, so the sum is 80 however the tickets are
  // grouped; a lost or doubled ticket would change it.
  for (PerformanceItem* c : s->model()->cells()) cellsAndInner += 1 + int(c->inner().size());
  EXPECT_EQ(cellsAndInner, 80);
}

TEST_F(TopListing, UnreadableStartTimesCompareEqual) {
  APIRecords::ResponseTicket a = *Standard("A", 1, "夕方"), b = *Standard("B", 1, "10:00");
  // One unreadable time is enough for a tie, although the other side is a valid 10:00. An empty
  // time behaves the same way below.
  EXPECT_EQ(ScreenTop::SortByDate(a, b, 0), 0);
  b.start_time.clear();
  EXPECT_EQ(ScreenTop::SortByDate(a, b, 0), 0);
  APIRecords::ResponseTicket c = *Standard("C", 1, "09:00"), d = *Standard("D", 1, "10:00");
  // The last argument chooses the direction: with 0 the earlier time comes first, so 09:00 against
  // 10:00 is negative, and 1 turns the sign round.
  EXPECT_LT(ScreenTop::SortByDate(c, d, 0), 0);
  EXPECT_GT(ScreenTop::SortByDate(c, d, 1), 0);
}

TEST_F(TopListing, StartupNewsPopupsShowOnceForUnopenedItemsFlaggedOne) {
  struct Case {
    const char* flag;
    bool opened;
    bool shown;
  };
  // Only the flag 1 on an unopened item shows a popup. The unreadable x and the empty flag count
  // as not set.
  for (const Case& c : {Case{"1", false, true}, Case{"1", true, false}, Case{"0", false, false},
                        Case{"x", false, false}, Case{"", false, false}}) {
    SCOPED_TRACE(c.flag);
    TearDown();
    SetUp();
    APIRecords::ResponseNews item;
    item.id = 5;
    item.title = QStringLiteral("メンテナンスのお知らせ");
    item.popup_display_flag = QString::fromLatin1(c.flag);
    item.isOpened = c.opened;
    AppInfo::instance().News = {item};
    auto s = makeScreen();
    EXPECT_TRUE(s->newsVisible());
    EXPECT_EQ(visibleTitle() == item.title, c.shown);
    // Showing the popup marks the item as opened, so the first case ends opened although it began
    // unopened.
    EXPECT_EQ(AppInfo::instance().News[0].isOpened, c.opened || c.shown);
    // The start-up chance is spent by the first listing even when no item qualified.
    EXPECT_FALSE(ScreenTop::AtStartNewsPopup);
    if (visiblePopup()) sc_->popupStack->HideInfoScreen();
    s->ReList();  // no second start-up popup
    EXPECT_EQ(visiblePopup(), nullptr);
  }
}

TEST_F(TopListing, TappingANewsCellMarksItReadAndOpensIt) {
  APIRecords::ResponseNews item;
  item.id = 1;
  item.title = QStringLiteral("アプリを更新しました");
  AppInfo::instance().News = {item};
  auto s = makeScreen();
  ASSERT_TRUE(s->news()[0].toMap().value(QStringLiteral("unread")).toBool());
  s->NewsTap(0);
  EXPECT_TRUE(AppInfo::instance().News[0].isOpened);
  // The list is read again after the tap, because the cell's unread mark must follow isOpened.
  EXPECT_FALSE(s->news()[0].toMap().value(QStringLiteral("unread")).toBool());
  EXPECT_EQ(visibleTitle(), item.title);
  s->NewsTap(7);  // out of range: nothing
}

TEST_F(TopListing, StartTimesPastMidnightSortAfterTheEveningOfTheirDay) {
  struct Case {
    const char* a;
    const char* b;
    // Hours run on past 24 within the ticket's own day: 26:44 is minute 1604 and 19:00 is minute
    // 1140, so 26:44 sorts later. QTime has no hour 26, so reading these with it would make them
    // unreadable and therefore equal.
    int ascending;  // sign of SortByDate(a, b, 0)
  } cases[] = {
      {"26:44", "19:00", 1}, {"19:00", "26:44", -1}, {"24:30", "25:00", -1},
      {"26:44", "26:44", 0}, {"24:00", "23:59", 1},
  };
  for (const Case& c : cases) {
    const APIRecords::ResponseTicket a = *Standard("A", 1, QString::fromLatin1(c.a));
    const APIRecords::ResponseTicket b = *Standard("B", 1, QString::fromLatin1(c.b));
    // Reduces the result to -1, 0 or 1, so the table need not depend on its size.
    const int sign = (ScreenTop::SortByDate(a, b, 0) > 0) - (ScreenTop::SortByDate(a, b, 0) < 0);
    EXPECT_EQ(sign, c.ascending) << c.a << " vs " << c.b;
    const int reversed = (ScreenTop::SortByDate(a, b, 1) > 0) - (ScreenTop::SortByDate(a, b, 1) < 0);
    EXPECT_EQ(reversed, -c.ascending) << c.a << " vs " << c.b << " descending";
  }
}

TEST_F(TopListing, ResalePopupAnswerMarksTheTicketStoredNowNotTheOneItWasRaisedFor) {
  auto& info = AppInfo::instance();
  auto raisedFor = Standard("R1", 1);
  APIRecords::ResalePeriods period;
  period.id = QStringLiteral("p1");
  raisedFor->resale_popup = {period};
  info.AvailableTickets = {raisedFor};
  // A refresh while the popup waited replaced the ticket by a fresh record.
  auto fresh = std::make_shared<APIRecords::ResponseTicket>(*raisedFor);
  // The fresh record stands second, behind R0, so it has to be found by its reservation number and
  // not by its old position.
  info.AvailableTickets = {Standard("R0", 2), fresh};

  struct Case {
    bool announce;
    bool start;
    bool announced;
  } cases[] = {{false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    // Clears both marks, as the first case leaves the start mark set.
    fresh->resale_popup[0].IsShowedStart = fresh->resale_popup[0].IsShowedAnnounce = false;
    // An answer with announce true sets both marks; with false it sets only the start mark.
    ScreenTop::ResalePopupAnswered(QStringLiteral("R1"), QStringLiteral("p1"), c.announce);
    EXPECT_EQ(fresh->resale_popup[0].IsShowedStart, c.start) << c.announce;
    EXPECT_EQ(fresh->resale_popup[0].IsShowedAnnounce, c.announced) << c.announce;
  }
  EXPECT_FALSE(raisedFor->resale_popup[0].IsShowedStart) << "the replaced record is left alone";
  // A ticket that is gone, or a period that is gone, writes nothing.
  ScreenTop::ResalePopupAnswered(QStringLiteral("NOPE"), QStringLiteral("p1"), true);
  // R1 exists but has no period p9. No expectation follows these two calls: they pass by returning
  // without reaching into a record that was not found.
  ScreenTop::ResalePopupAnswered(QStringLiteral("R1"), QStringLiteral("p9"), true);
}
