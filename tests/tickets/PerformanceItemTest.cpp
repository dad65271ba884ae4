/*
 * Checks how a list cell turns one ticket into the texts, colours, warnings and options it shows,
 * and what a tap on it does. A test builds a ticket, adjusts it and passes it to cellFor, which
 * creates a cell with a fixed context and calls Set; the test then reads the derived fields
 * directly. Date, time, holder and resale answers come from that context, so the results do not
 * depend on the real clock. The tap tests also work with shared state: the current ticket in
 * AppInfo and the static ScreenController::SceneChanging, which has to be false again when a test
 * ends.
 */
#include "TopFixture.h"

#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "tickets/PerformanceItem.h"

using namespace topfx;

namespace {

// Looks the wording up by key, so the tests do not repeat it. Keys are needed exactly as spelled,
// "PerformaceOpenTime" included.
QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

// Builds the surroundings a cell judges its ticket by: kToday from midnight, 10:00 as the present,
// kMe as holder. The two resale answers are the same for every ticket and are captured by value,
// because the lambdas live on after this function returns.
CellContext context(bool periodResale = false, bool resaleStart = false) {
  CellContext c;
  c.today = QDateTime(kToday, QTime(0, 0));
  c.now = QDateTime(kToday, QTime(10, 0));
  c.loginTel = kMe;
  c.exAppCode = QStringLiteral("artistapp");
  c.resalePeriodEnabled = [periodResale](const APIRecords::ResponseTicket&) { return periodResale; };
  c.resaleStartEnabled = [resaleStart](const APIRecords::ResponseTicket&) { return resaleStart; };
  return c;
}

// Set has already run when the cell is handed out, so its fields can be read at once. The default
// context is built afresh for each call.
std::unique_ptr<PerformanceItem> cellFor(const APIRecords::TicketPtr& t, CellContext c = context()) {
  auto cell = std::make_unique<PerformanceItem>(true, std::move(c));
  cell->Set(t);
  return cell;
}

class PerformanceCell : public TopTest {};

}  // namespace

TEST_F(PerformanceCell, ShowsDateWithWeekdayAndDoorAndStartTimes) {
  auto cell = cellFor(Standard("A", 2));
  EXPECT_EQ(cell->startDateText, QStringLiteral("2026年12月25日(金)"));
  EXPECT_FALSE(cell->endDateVisible);
  // The gap between the two times is one full-width space and belongs to the expected text.
  EXPECT_EQ(cell->timeText, text("PerformaceOpenTime") + QStringLiteral(" 17:00　") +
                                text("PerformaceStartTime") + QStringLiteral(" 18:00"));
  EXPECT_TRUE(cell->timeVisible);
  EXPECT_EQ(cell->title, QStringLiteral("公演 A"));
  EXPECT_EQ(cell->place, QStringLiteral("東京ドーム"));
  EXPECT_FALSE(cell->todayVisible);
  EXPECT_EQ(cell->underlineColor, PinoColors::PrimaryDark);
}

TEST_F(PerformanceCell, TimeLineDropsWhatIsMissingAndHidesWhenEmpty) {
  struct Case {
    const char* open;
    const char* start;
    bool visible;
  };
  for (const Case& c : {Case{"", "18:00", true}, Case{"17:00", "", true}, Case{"", "", false}}) {
    auto t = Standard("A", 1);
    t->open_time = QString::fromLatin1(c.open);
    t->start_time = QString::fromLatin1(c.start);
    auto cell = cellFor(t);
    EXPECT_EQ(cell->timeVisible, c.visible) << c.open << "/" << c.start;
    // A missing time takes its label with it: an empty open string has 0 as its first character,
    // so the label must be absent.
    EXPECT_EQ(cell->timeText.contains(text("PerformaceOpenTime")), *c.open != 0);
  }
}

TEST_F(PerformanceCell, TodayAndRunningPeriodsTakeTheAccentColours) {
  struct Case {
    APIRecords::TicketPtr ticket;
    bool badge;
    bool accent;
  };
  auto lateYesterday = Standard("L", -1);
  // 26:00 on the 22nd is 02:00 on the 23rd. That lies past the midnight in context().today, so the
  // ticket counts as today's although it is already 10:00; an end at 22:00 falls short of it.
  lateYesterday->admission_end_time = QStringLiteral("26:00");
  auto endedYesterday = Standard("E", -1);
  endedYesterday->admission_end_time = QStringLiteral("22:00");
  // Periods take the accent from their first to their last day, but not the badge: -1 to 3 is
  // running, -5 to 0 ends today and still counts, 1 to 3 has not begun.
  const Case cases[] = {
      {Standard("T", 0), true, true},    {Standard("F", 1), false, false},  {lateYesterday, true, true},
      {endedYesterday, false, false},    {Period("P", -1, 3), false, true}, {Period("Q", 1, 3), false, false},
      {Period("R", -5, 0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticket->reservation_no.toStdString());
    auto cell = cellFor(c.ticket);
    EXPECT_EQ(cell->todayVisible, c.badge);
    EXPECT_EQ(cell->backgroundColor == PinoColors::Accent, c.accent);
    EXPECT_EQ(cell->dateColor == PinoColors::White, c.accent);
  }
}

TEST_F(PerformanceCell, PeriodShowsItsRunAndNoTimes) {
  // The run goes from the 22nd to the 26th. The 〜 belongs to the start text, since the end stands
  // in a field of its own.
  auto cell = cellFor(Period("P", -1, 3));
  EXPECT_EQ(cell->startDateText, QStringLiteral("2026年12月22日(火)〜"));
  EXPECT_TRUE(cell->endDateVisible);
  EXPECT_EQ(cell->endDateText, QStringLiteral("2026年12月26日(土)"));
  EXPECT_FALSE(cell->timeVisible);
}

TEST_F(PerformanceCell, DeepLinkedAppColoursWinOverToday) {
  auto t = Standard("X", 0);
  // Equals exAppCode in context(), and this match brings the app's label and colours. The ticket
  // is for today, so Accent would otherwise apply; only the badge remains of that.
  t->external_app_cd = QStringLiteral("artistapp");
  t->external_app_nm = QStringLiteral("アーティスト公式アプリ");
  auto cell = cellFor(t);
  EXPECT_EQ(cell->backgroundColor, PinoColors::BrilliantBlue);
  EXPECT_EQ(cell->exAppTextColor, PinoColors::White);
  EXPECT_TRUE(cell->exAppVisible);
  EXPECT_EQ(cell->exAppText, QStringLiteral("アーティスト公式アプリチケット"));
  EXPECT_TRUE(cell->todayVisible);

  // The app name is still set, so it is the code alone that hides the label.
  t->external_app_cd = QStringLiteral("otherapp");
  EXPECT_FALSE(cellFor(t)->exAppVisible);
}

TEST_F(PerformanceCell, UsedTicketIsGreyWithoutWarningsOrOptions) {
  auto t = Standard("U", 0);
  // The ticket gets what brings up badge, warnings and options in other tests: today's date, a
  // seat to hand out, status 6 and both resale answers true. Used must outweigh all of it.
  t->Used = true;
  t->invitation_flag = 1;
  t->invitation = {CompanionFor()};
  t->status = 6;
  auto cell = cellFor(t, context(true, true));
  EXPECT_TRUE(cell->used);
  EXPECT_EQ(cell->titleColor, PinoColors::TextSecondary);
  EXPECT_EQ(cell->dateColor, PinoColors::TextSecondary);
  EXPECT_FALSE(cell->todayVisible);
  EXPECT_FALSE(cell->warning0Visible || cell->warning1Visible || cell->optionVisible);
}

TEST_F(PerformanceCell, WarningsAndOptionsFollowOwnershipAndResaleStates) {
  struct Case {
    const char* name;
    std::function<void(APIRecords::ResponseTicket&)> setup;
    CellContext ctx;
    const char* slot0;  // nullptr: hidden
    const char* slot1;
    bool option;
    bool distribution, resale;
    int link;
  };
  auto single = [](APIRecords::ResponseTicket& t) {
    t.invitation_flag = 1;
    t.admission_type = 1;
    t.invitation = {CompanionFor()};
  };
  const int entry = int(MarouScene::Entry), detail = int(MarouScene::Detail);
  const Case cases[] = {
      {"plain own ticket", [](APIRecords::ResponseTicket&) {}, context(), nullptr, nullptr, false, false,
       false, entry},
      {"single companion to hand out", single, context(), "TopWarningDistribution", nullptr, true, true,
       false, entry},
      {"batch without customer data: option only",
       [](APIRecords::ResponseTicket& t) {
         // Only admission_type differs from the row above: with 2 the handover remains an option
         // but no longer raises the warning.
         t.invitation_flag = 1;
         t.admission_type = 2;
         t.invitation = {CompanionFor()};
       },
       context(), nullptr, nullptr, true, true, false, entry},
      {"exchanged bundle seat is not distributable",
       [](APIRecords::ResponseTicket& t) {
         t.invitation_flag = 1;
         t.admission_type = 1;
         t.bundle = 1;
         t.invitation = {CompanionFor()};
         // On a bundle ticket, bundle_status 2 withdraws both the warning and the option that the
         // same companion seat gives two rows earlier.
         t.invitation[0]->bundle_status = 2;
       },
       context(), nullptr, nullptr, false, false, false, entry},
      {"resale period", [](APIRecords::ResponseTicket&) {}, context(true), nullptr, "TopWarningResalePeriod",
       true, false, true, entry},
      {"own ticket on resale", [](APIRecords::ResponseTicket& t) { t.status = 6; }, context(), nullptr,
       "TopWarningResale", true, false, true, entry},
      {"own resale result inside the announcement window",
       [](APIRecords::ResponseTicket& t) {
         t.status = 8;
         APIRecords::ResalePeriods p;
         // The context's 10:00 lies between 09:00 and 11:00. left(10) keeps only the date part of
         // day(0), so that a chosen time can follow.
         p.announce_time = day(0).left(10) + QStringLiteral(" 09:00:00");
         p.announce_end_time = day(0).left(10) + QStringLiteral(" 11:00:00");
         t.resale_popup = {p};
       },
       context(), nullptr, "TopWarningResaleCheck", true, false, true, entry},
      {"companion on resale", [](APIRecords::ResponseTicket& t) { t.invitation = {CompanionFor({}, 6)}; },
       context(), nullptr, "TopWarningResale", true, false, false, entry},
      {"received, not yet accepted",
       [](APIRecords::ResponseTicket& t) {
         t.reservation_user_tell = kFriend;
         t.invitation = {CompanionFor(kMe, 0)};
         // The record ties kMe to the seat through the seat's own number. With status 1 it still
         // has to be received, so this is the one row whose button leads to Detail.
         APIRecords::ResponseFellow f;
         f.fellow_user_tell = kMe;
         f.fellow_user_status = 1;
         f.invitation_reservation_no = t.invitation[0]->invitation_reservation_no;
         t.fellow = {f};
       },
       context(), "TopWarningReceive", nullptr, false, false, false, detail},
      {"received and resale opened", [](APIRecords::ResponseTicket& t) { t.reservation_user_tell = kFriend; },
       context(false, true), nullptr, nullptr, true, false, true, entry},
      {"external app link",
       [](APIRecords::ResponseTicket& t) {
         t.external_app_nm = QStringLiteral("公式アプリ");
         t.external_app_url = QStringLiteral("https://example.jp/app");
       },
       context(), nullptr, nullptr, true, false, false, entry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Standard("W", 3);
    c.setup(*t);
    auto cell = cellFor(t, c.ctx);
    EXPECT_EQ(cell->warning0Visible, c.slot0 != nullptr);
    if (c.slot0) {
      EXPECT_EQ(cell->warning0Text, text(c.slot0));
    }
    EXPECT_EQ(cell->warning1Visible, c.slot1 != nullptr);
    if (c.slot1) {
      EXPECT_EQ(cell->warning1Text, text(c.slot1));
    }
    EXPECT_EQ(cell->optionVisible, c.option);
    EXPECT_EQ(cell->OptionDistribution, c.distribution);
    EXPECT_EQ(cell->OptionResale, c.resale);
    EXPECT_EQ(cell->ticketBtnLink, c.link);
  }
}

TEST_F(PerformanceCell, CountsTheSeatsTheHolderCarries) {
  auto own = Standard("A", 1);
  // The buyer's own seat and both companion seats make 3, although one of them is held by kFriend.
  own->invitation = {CompanionFor(), CompanionFor(kFriend)};
  EXPECT_EQ(cellFor(own)->ticketCountText, QStringLiteral("3枚"));
  auto received = Standard("B", 1);
  received->reservation_user_tell = kFriend;
  // Bought by someone else, so only seats under kMe count: two of three, with none added for the
  // buyer.
  received->invitation = {CompanionFor(kMe), CompanionFor(kMe), CompanionFor(QStringLiteral("07000000000"))};
  EXPECT_EQ(cellFor(received)->ticketCountText, QStringLiteral("2枚"));
}

TEST_F(PerformanceCell, NullTicketLeavesTheCellEmpty) {
  PerformanceItem cell(true, context());
  cell.Set(nullptr);
  EXPECT_TRUE(cell.title.isEmpty());
  cell.Click();  // nothing to open
  EXPECT_EQ(AppInfo::instance().CurrentTicket, nullptr);
}

TEST_F(PerformanceCell, TapDuringASceneChangeKeepsTheCurrentTicket) {
  auto previous = Standard("OLD", 1);
  AppInfo::instance().CurrentTicket = previous;
  auto cell = cellFor(Standard("NEW", 1));
  // The flag is static and would carry over into other tests, so it is cleared right after the
  // tap. The second tap on the same cell goes through, which shows that a refused tap leaves the
  // cell usable.
  ScreenController::SceneChanging = true;
  cell->Click();
  ScreenController::SceneChanging = false;
  EXPECT_EQ(AppInfo::instance().CurrentTicket, previous);
  cell->Click();
  EXPECT_EQ(AppInfo::instance().CurrentTicket, cell->Ticket);
}

TEST_F(PerformanceCell, TapDuringASceneChangeOnlyLogsAndGoesNoFurther) {
  // Neither the customer-data check nor the pre-entry popups may run for a
  // ticket other than the current one; whatever would follow shows in the log.
  for (const bool toDetail : {false, true}) {
    auto cell = cellFor(Standard("NEW", 0));
    // Overwrites the link that Set chose, so that both ways on from a tap are tried with the same
    // kind of ticket.
    cell->ticketBtnLink = toDetail ? int(MarouScene::Detail) : int(MarouScene::Entry);
    QStringList lines;
    auto connection = QObject::connect(sc_.get(), &ScreenController::logWritten,
                                       [&](const QString& line) { lines << line; });
    ScreenController::SceneChanging = true;
    cell->Click();
    ScreenController::SceneChanging = false;
    // The slot refers to lines, which ends with this pass of the loop while sc_ lives on, so the
    // connection has to go first.
    QObject::disconnect(connection);
    EXPECT_EQ(lines, QStringList{QStringLiteral("PerformanceItem.Click: scene is changing now.")})
        << (toDetail ? "to Detail" : "to Entry");
  }
}

TEST_F(PerformanceCell, SpokenNameSaysTitleDayVenueAndTheHoldersTicketCount) {
  auto withCompanions = Standard("A", 2);
  withCompanions->invitation = {CompanionFor(), CompanionFor(kFriend)};
  auto handedToMe = Standard("B", 0);
  handedToMe->reservation_user_tell = kFriend;
  handedToMe->invitation = {CompanionFor(kMe), CompanionFor(QStringLiteral("07000000000"))};
  auto noVenue = Standard("C", 1);
  // Without a venue its separator must go too, so that the name does not hold two 、 in a row.
  noVenue->place_name.clear();
  struct Case {
    APIRecords::TicketPtr ticket;
    const char* name;
  };
  const Case cases[] = {
      {withCompanions, "公演 A、12月25日、東京ドーム、チケット3枚"},
      {handedToMe, "公演 B、12月23日、東京ドーム、チケット1枚"},
      {Period("P", -1, 3), "展覧会 P、12月22日〜12月26日、美術館、チケット1枚"},
      {noVenue, "公演 C、12月24日、チケット1枚"},
  };
  for (const Case& c : cases) {
    auto cell = cellFor(c.ticket);
    EXPECT_EQ(cell->spokenName, QString::fromUtf8(c.name));
  }
}

TEST_F(PerformanceCell, SpokenDetailCarriesTheWarningsShown) {
  auto toHandOutAndOnResale = Standard("A", 2);
  toHandOutAndOnResale->invitation_flag = 1;
  toHandOutAndOnResale->admission_type = 1;
  toHandOutAndOnResale->status = 6;
  toHandOutAndOnResale->invitation = {CompanionFor()};
  auto cell = cellFor(toHandOutAndOnResale);
  // Both slots must be filled, or the joined text below would say nothing about the order: slot 0,
  // then 、, then slot 1.
  ASSERT_TRUE(cell->warning0Visible && cell->warning1Visible);
  EXPECT_EQ(cell->spokenDetail, text("TopWarningDistribution") + QStringLiteral("、") + text("TopWarningResale"));
  EXPECT_TRUE(cellFor(Standard("B", 2))->spokenDetail.isEmpty());
}
