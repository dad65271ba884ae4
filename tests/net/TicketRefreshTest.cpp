// Merging whole ticket-list answers into the state store, without a network:
// the answers are the development server's sample tickets.
#include <gtest/gtest.h>

#include <QFile>

#include "net/API.h"
#include "net/NetTestSupport.h"
#include "net/TicketMerge.h"
#include "store/AppInfo.h"

namespace {

// Feeds parsed answers straight into the two merge functions of TicketMerge and checks what they
// do to an AppInfo. Answer wraps a fixture's tickets in a complete successful or failing reply,
// while Parsed takes hand-written JSON for the odd shapes. Most tests merge once to build a state,
// change client-side fields on the stored records, then merge again and compare lists, open
// ticket, passcode and outage entries. Records are shared pointers, so many comparisons are about
// identity rather than content.
const QString kRefreshHolder = QStringLiteral("09012345678");

QByteArray FixtureBytes(const char* name) {
  QFile file(QStringLiteral(TESSERA_FIXTURES_DIR "/net/") + QLatin1String(name));
  // If the file cannot be opened, empty bytes are returned; Answer then builds JSON with no value
  // after "ticket", and its own parse check fails too.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// An answer of the ticket lists carrying the fixture's tickets.
API::Response Answer(const char* fixture, int statusCd = 200, const char* extra = "") {
  // extra is spliced in behind the passcode inside "data", so it must bring its own leading comma,
  // as in ,"external_app_cd_flag":"1".
  const QByteArray json = QByteArray("{\"status\":true,\"status_cd\":") + QByteArray::number(statusCd) +
                          ",\"data\":{\"accident_passcode\":\"7788\"" + extra +
                          ",\"ticket\":" + FixtureBytes(fixture) + "}}";
  API::Response answer;
  EXPECT_TRUE(Json::Parse(json, answer));
  return answer;
}

API::Response Parsed(const char* json) {
  API::Response answer;
  EXPECT_TRUE(Json::Parse(QByteArray(json), answer)) << json;
  return answer;
}

using nettest::ReservationNos;

class TicketRefresh : public ::testing::Test {
 protected:
  void SetUp() override { info.LoginTel = kRefreshHolder; }

  // Taken by value because the merge writes its filtered list back into the answer. The ASSERT
  // leaves this helper only; the calling test carries on after a failure.
  void MergeUnused(API::Response answer) {
    ASSERT_TRUE(TicketMerge::MergeAvailableTicketAnswer(info, answer, &verdict));
  }

  // A separate object for each test rather than AppInfo::instance(), so no lists or flags pass
  // from one test to the next.
  AppInfo info;
  PinoEnums::ExAppCode verdict = PinoEnums::ExAppCode::NO_RES;
};

}  // namespace

TEST_F(TicketRefresh, FirstRefreshKeepsWhatTheHolderMaySee) {
  MergeUnused(Answer("devserver_sample_tickets.json"));
  EXPECT_EQ(ReservationNos(info.AvailableTickets),
            QStringList({"MRG-OPEN", "MRG-COMPANION-OK", "MRG-PERIOD-UNDECIDED", "MRG-USED"}));
  EXPECT_EQ(info.AccidentPasscode, "7788");
  // Even MRG-USED has Used unset here, since it came in through the merge for the unused list.
  for (const auto& t : info.AvailableTickets) EXPECT_FALSE(t->Used) << t->reservation_no.toStdString();

  const auto period = info.FindTicket("MRG-PERIOD-UNDECIDED");
  ASSERT_TRUE(period);
  EXPECT_EQ(period->seat_partition, "3");
  EXPECT_EQ(period->seat_schedule, "2030-05-03 00:00:00");
}

TEST_F(TicketRefresh, SecondRefreshKeepsClientStateAndDropsWhatTheServerNoLongerSends) {
  MergeUnused(Answer("devserver_sample_tickets.json"));
  // Holding the shared pointer keeps the old record alive after the list is replaced, so it can be
  // compared with its successor at the end.
  const API::TicketPtr held = info.FindTicket("MRG-OPEN");  // a screen holding the ticket
  ASSERT_TRUE(held);
  held->popup[0].IsChecked = true;  // MRG-P1
  held->popup[0].SetLastDisplayedDate(QDateTime(QDate(2030, 5, 1), QTime(20, 15)));
  held->popup[1].IsChecked = true;  // MRG-P2, no longer sent
  held->resale_popup[0].IsShowedStart = true;
  held->is_seat_schedule_show = true;
  // Client state on a ticket must not save it: the second answer leaves this one out, so it goes,
  // flag and all.
  info.FindTicket("MRG-PERIOD-UNDECIDED")->resale_popup[0].IsShowedAnnounce = true;
  info.CurrentTicket = info.FindTicket("MRG-PERIOD-UNDECIDED");

  MergeUnused(Answer("devserver_sample_tickets_round2.json"));

  // The cancelled period performance is gone, and the open ticket with it.
  EXPECT_EQ(ReservationNos(info.AvailableTickets), QStringList({"MRG-OPEN"}));
  EXPECT_EQ(info.CurrentTicket, nullptr);

  const auto fresh = info.AvailableTickets[0];
  EXPECT_NE(fresh, held);  // a new record...
  ASSERT_EQ(fresh->popup.size(), 2);
  EXPECT_EQ(fresh->popup[0].id, "MRG-P3");
  // Both old popups were confirmed, so copying flags by position would confirm MRG-P3 as well.
  // Matched by id, it finds no predecessor and starts unconfirmed.
  EXPECT_FALSE(fresh->popup[0].IsChecked);
  EXPECT_TRUE(fresh->popup[1].IsChecked);
  // Shown at 20:15, but kept as a day: the time part is stored as midnight.
  EXPECT_EQ(fresh->popup[1].last_displayed_day, "2030-05-01 00:00:00");
  EXPECT_TRUE(fresh->resale_popup[0].IsShowedStart);
  EXPECT_TRUE(fresh->is_seat_schedule_show);

  // ...while the record the screen holds stays whole.
  EXPECT_EQ(held->reservation_no, "MRG-OPEN");
  // The merge has to copy client state out of the old record; moving its popups into the fresh one
  // would empty what the screen is showing.
  EXPECT_EQ(held->popup.size(), 2);
}

TEST_F(TicketRefresh, OpenTicketIsRepointedToTheFreshRecord) {
  MergeUnused(Answer("devserver_sample_tickets.json"));
  const API::TicketPtr before = info.FindTicket("MRG-OPEN");
  info.CurrentTicket = before;
  MergeUnused(Answer("devserver_sample_tickets.json"));
  ASSERT_NE(info.CurrentTicket, nullptr);
  // The same answer parsed twice gives different records. If CurrentTicket stayed on the old one,
  // later changes to the open ticket would miss the record in the list.
  EXPECT_NE(info.CurrentTicket, before);
  EXPECT_EQ(info.CurrentTicket, info.FindTicket("MRG-OPEN"));
}

TEST_F(TicketRefresh, OpenUsedTicketIsFoundInTheUsedList) {
  auto used = std::make_shared<API::ResponseTicket>();
  used->reservation_no = "U1";
  info.UsedTickets = {used};
  info.CurrentTicket = used;
  MergeUnused(Parsed(R"({"status_cd":200,"data":{"ticket":[]}})"));
  // U1 is absent from the unused answer, yet the open ticket is kept because the merge also looks
  // in UsedTickets, whose records it leaves in place.
  EXPECT_EQ(info.CurrentTicket, used);
}

TEST_F(TicketRefresh, AnswersWithoutATicketListLeaveTheStateAlone) {
  MergeUnused(Answer("devserver_sample_tickets.json"));
  // GONE belongs to no stored ticket, so a used merge that went through would remove it; a count
  // that stays at 2 shows the clean-up did not run either.
  info.AccidentDats = {{"MRG-OPEN", "2030-05-03 23:00:00"}, {"GONE", "2030-05-03 23:00:00"}};
  info.CurrentTicket = info.FindTicket("MRG-OPEN");
  const auto available = info.AvailableTickets;
  const auto current = info.CurrentTicket;
  // The first refresh stored four tickets, so mid(3) yields a list with just MRG-USED. It is not
  // empty, so wrongly clearing it would show.
  info.UsedTickets = info.AvailableTickets.mid(3);
  const auto used = info.UsedTickets;

  struct Case {
    const char* name;
    API::Response answer;
  };
  // A list counts only with a success status, and a success only with a list: 357 is refused
  // despite its valid tickets. The last two answers carry the passcode 0000, which would replace
  // 7788 if it were stored before the list is checked.
  const Case cases[] = {
      {"transport failure", Parsed(R"({"status_cd":501})")},
      {"unreadable answer", Parsed(R"({"status_cd":1})")},
      {"error with a list", Answer("devserver_sample_tickets_round2.json", 357)},
      {"success without the key", Parsed(R"({"status_cd":200,"data":{"accident_passcode":"0000"}})")},
      {"success with null", Parsed(R"({"status_cd":200,"data":{"ticket":null,"accident_passcode":"0000"}})")},
  };
  for (const auto& c : cases) {
    for (const bool isUsed : {false, true}) {
      // A fresh copy for each round, because the merge functions take an answer they may change
      // and every case is used for both lists.
      API::Response answer = c.answer;
      const bool merged = isUsed ? TicketMerge::MergeUsedTicketAnswer(info, answer)
                                 : TicketMerge::MergeAvailableTicketAnswer(info, answer, &verdict);
      EXPECT_FALSE(merged) << c.name;
      EXPECT_EQ(info.AvailableTickets, available) << c.name;
      EXPECT_EQ(info.UsedTickets, used) << c.name;
      EXPECT_EQ(info.CurrentTicket, current) << c.name;
      EXPECT_EQ(info.AccidentPasscode, "7788") << c.name;
      EXPECT_EQ(info.AccidentDats.size(), 2) << c.name;
    }
  }
}

TEST_F(TicketRefresh, AnEmptyListEmptiesTheStoredList) {
  MergeUnused(Answer("devserver_sample_tickets.json"));
  info.CurrentTicket = info.FindTicket("MRG-OPEN");
  // An empty array is a real answer, "no tickets", unlike the missing or null key in the test
  // above, and so it clears the list and the open ticket.
  MergeUnused(Parsed(R"({"status_cd":200,"data":{"ticket":[]}})"));
  EXPECT_TRUE(info.AvailableTickets.isEmpty());
  EXPECT_EQ(info.CurrentTicket, nullptr);
  EXPECT_EQ(info.AccidentPasscode, "");  // the answer gave none
}

TEST_F(TicketRefresh, MergedAnswerCarriesTheFilteredList) {
  API::Response answer = Answer("devserver_sample_tickets.json");
  ASSERT_TRUE(TicketMerge::MergeAvailableTicketAnswer(info, answer, &verdict));
  // Equality here is by pointer: whoever receives the answer afterwards works on the same records
  // as the store, with the filtered-out tickets gone.
  EXPECT_EQ(*answer.data.ticket, info.AvailableTickets);
}

TEST_F(TicketRefresh, OutageEntryOutlivesAnUnusedRefreshButNotAUsedOne) {
  // Set before the merge, which matches the entries to the fresh records by reservation number and
  // fills in IsInAccident and AccidentEndDate from them.
  info.AccidentDats = {{"MRG-OPEN", "2030-05-03 23:00:00"}, {"GONE", "2030-05-03 23:00:00"}};
  MergeUnused(Answer("devserver_sample_tickets.json"));
  EXPECT_TRUE(info.FindTicket("MRG-OPEN")->IsInAccident);
  EXPECT_EQ(info.FindTicket("MRG-OPEN")->AccidentEndDate, QDateTime(QDate(2030, 5, 3), QTime(23, 0)));
  EXPECT_FALSE(info.FindTicket("MRG-COMPANION-OK")->IsInAccident);
  EXPECT_EQ(info.AccidentDats.size(), 2);

  API::Response usedAnswer =
      Parsed(R"({"status_cd":200,"data":{"ticket":[{"reservation_no":"U1","status":2}]}})");
  ASSERT_TRUE(TicketMerge::MergeUsedTicketAnswer(info, usedAnswer));
  // GONE is dropped because neither list has such a ticket; MRG-OPEN is not in the used answer but
  // is still among the available tickets. Both entries have the same end time, so that cannot be
  // what separates them.
  ASSERT_EQ(info.AccidentDats.size(), 1);
  EXPECT_EQ(info.AccidentDats[0].reservation_no, "MRG-OPEN");
  EXPECT_TRUE(info.UsedTickets[0]->Used);
}

TEST_F(TicketRefresh, DeepLinkVerdictComesFromTheFlag) {
  using Code = PinoEnums::ExAppCode;
  const std::pair<const char*, Code> cases[] = {{",\"external_app_cd_flag\":\"1\"", Code::VALID_TICKET},
                                                {",\"external_app_cd_flag\":\"2\"", Code::VALID_NO_TICKET},
                                                {",\"external_app_cd_flag\":\"0\"", Code::INVALID},
                                                {",\"external_app_cd_flag\":\"9\"", Code::NO_RES},
                                                {"", Code::NO_RES}};
  for (const auto& [extra, code] : cases) {
    // Reset to a code other than NO_RES, so the rows with flag 9 and with no flag prove that the
    // merge writes NO_RES itself instead of leaving the verdict untouched.
    verdict = Code::INVALID;
    MergeUnused(Answer("devserver_sample_tickets_round2.json", 200, extra));
    EXPECT_EQ(verdict, code) << extra;
  }
}
