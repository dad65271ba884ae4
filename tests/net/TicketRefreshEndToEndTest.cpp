// Refreshing the ticket lists against the development server: what stays,
// what goes, what carries over, and that failures leave the stored lists.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/TicketMerge.h"
#include "store/StoreSandbox.h"

using nettest::RunUntil;

namespace {

// Runs ticket refreshes as a client would, from the request to the development server through to
// the stored state. SetUp loads sample tickets into the server and puts the demo holder's login in
// AppInfo; Refresh then asks for one list and waits for its answer, and the tests read the outcome
// from AppInfo. One test carries client flags through a restart and changed server data, while the
// others make requests fail or end the session before the answer is handled.
QString FixtureFile(const char* name) {
  return QStringLiteral(TESSERA_FIXTURES_DIR "/net/") + QLatin1String(name);
}

// The fixture's tickets in a list, sorted (the server's order is its own).
QStringList MergeTickets(const Wire::TicketList& list) {
  QStringList out;
  // Tickets without the MRG- prefix are passed over, so anything else the server sends this holder
  // cannot upset the comparisons.
  for (const auto& t : list)
    if (t->reservation_no.startsWith(QLatin1String("MRG-"))) out << t->reservation_no;
  out.sort();
  return out;
}

class TicketRefreshEndToEnd : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    AddTickets("devserver_sample_tickets.json");
    AppInfo& info = store_.start();
    info.LoginTel = QString::fromLatin1(DevService::DemoTel);
    info.SessionId = DemoSession();
  }

  void AddTickets(const char* fixture) {
    QString error;
    ASSERT_TRUE(server_->Service().AddTicketsFromFile(FixtureFile(fixture), &error)) << error.toStdString();
  }

  int Refresh(bool isUsed) {
    // -1 stands for "no answer yet" and ends the wait below once the callback overwrites it; if
    // the wait runs out, -1 is returned and matches none of the expected codes.
    int status = -1;
    api_->GetTicketData(isUsed, [&](const API::Response& r) { status = r.status_cd; });
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function returning int.
    EXPECT_TRUE(RunUntil([&] { return status != -1; }));
    return status;
  }

  StoreSandbox store_;
};

}  // namespace

TEST_F(TicketRefreshEndToEnd, TwoRefreshesKeepClientStateAndDropWhatTheServerNoLongerSends) {
  ASSERT_EQ(Refresh(false), 200);
  ASSERT_EQ(Refresh(true), 200);
  AppInfo* info = &AppInfo::instance();
  // MRG-USED is expected in the used list alone, so the second refresh must leave the first one's
  // list as it was.
  EXPECT_EQ(MergeTickets(info->AvailableTickets),
            QStringList({"MRG-COMPANION-OK", "MRG-OPEN", "MRG-PERIOD-UNDECIDED"}));
  EXPECT_EQ(MergeTickets(info->UsedTickets), QStringList({"MRG-USED"}));
  EXPECT_TRUE(info->FindTicket("MRG-USED")->Used);
  EXPECT_EQ(info->FindTicket("MRG-PERIOD-UNDECIDED")->seat_schedule, "2030-05-03 00:00:00");

  // The holder confirms a popup and sees the resale popups; the state is saved.
  auto open = info->FindTicket("MRG-OPEN");
  ASSERT_EQ(open->popup.size(), 2);
  open->popup[0].IsChecked = true;
  open->resale_popup[0].IsShowedStart = true;
  info->FindTicket("MRG-USED")->resale_popup[0].IsShowedAnnounce = true;
  // The flags were set on records in memory; the restart below reads the state back from storage,
  // so they have to be saved first.
  info->Save();

  // Same answers again, after a restart of the application.
  info = &store_.start();
  ASSERT_EQ(Refresh(false), 200);
  ASSERT_EQ(Refresh(true), 200);
  open = info->FindTicket("MRG-OPEN");
  EXPECT_TRUE(open->popup[0].IsChecked);
  EXPECT_FALSE(open->popup[1].IsChecked);
  EXPECT_TRUE(open->resale_popup[0].IsShowedStart);
  EXPECT_TRUE(info->FindTicket("MRG-USED")->resale_popup[0].IsShowedAnnounce);

  // The organiser replaces the popups and cancels the period performance.
  AddTickets("devserver_sample_tickets_round2.json");
  ASSERT_EQ(Refresh(false), 200);
  // MRG-COMPANION-OK remains because the second file is added to the tickets the server already
  // has, not put in place of them all.
  EXPECT_EQ(MergeTickets(info->AvailableTickets), QStringList({"MRG-COMPANION-OK", "MRG-OPEN"}));
  open = info->FindTicket("MRG-OPEN");
  ASSERT_EQ(open->popup.size(), 2);
  EXPECT_EQ(open->popup[0].id, "MRG-P3");
  EXPECT_FALSE(open->popup[0].IsChecked);
  // Flags follow the popup's id, not its position: the one confirmed at index 0 now sits at index
  // 1 behind the new MRG-P3. Copying by index would give the opposite result.
  EXPECT_TRUE(open->popup[1].IsChecked);
  EXPECT_TRUE(open->resale_popup[0].IsShowedStart);
}

TEST_F(TicketRefreshEndToEnd, FailedRefreshesLeaveTheStoredListsAlone) {
  ASSERT_EQ(Refresh(false), 200);
  ASSERT_EQ(Refresh(true), 200);
  AppInfo& info = AppInfo::instance();
  info.CurrentTicket = info.FindTicket("MRG-OPEN");
  // The lists hold shared pointers, so the comparisons below are by identity: even an equal but
  // newly built record would count as a change.
  const auto available = info.AvailableTickets;
  const auto used = info.UsedTickets;
  const auto current = info.CurrentTicket;
  const QString passcode = info.AccidentPasscode;

  // Each fault is paired with the status the callback must see: an HTTP 503 and a dropped
  // connection both arrive as 501, an unreadable answer as 1.
  const std::pair<const char*, int> faults[] = {{"http:503", 501}, {"html", 1}, {"drop", 501}};
  for (const auto& [fault, status] : faults) {
    for (const bool isUsed : {false, true}) {
      const QString action =
          isUsed ? QStringLiteral("ticket/list/used") : QStringLiteral("ticket/list/unused");
      ASSERT_TRUE(server_->SetFault(action, QLatin1String(fault)));
      EXPECT_EQ(Refresh(isUsed), status) << fault << " " << action.toStdString();
      // Cleared again so that each round runs with a single failing action.
      ASSERT_TRUE(server_->SetFault(action, QStringLiteral("none")));
      EXPECT_EQ(info.AvailableTickets, available) << fault;
      EXPECT_EQ(info.UsedTickets, used) << fault;
      EXPECT_EQ(info.CurrentTicket, current) << fault;
      EXPECT_EQ(info.AccidentPasscode, passcode) << fault;
    }
  }
}

TEST_F(TicketRefreshEndToEnd, AListThatArrivesAfterTheSessionEndedIsNotMerged) {
  struct Case {
    const char* name;
    std::function<void(AppInfo&)> endSession;
  };
  const Case cases[] = {
      {"sign-out", [](AppInfo& info) { info.ResetDatA(); }},
      {"311 reset",
       [](AppInfo& info) {
         info.ResetDatA();
         info.ResetDatB();
       }},
      {"account deleted, then another holder signed in",
       [](AppInfo& info) {
         info.ResetDatA();
         info.ResetDatB();
         // The state again has a login when the late list arrives, so checking merely that someone
         // is signed in would merge it into the wrong holder's lists.
         info.Set(QStringLiteral("08011112222"), QStringLiteral("someone-else"), QStringLiteral("aid-2"));
       }},
  };
  for (const auto& c : cases) {
    for (const bool isUsed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (isUsed ? " (used list)" : " (unused list)"));
      AppInfo& info = store_.start();
      info.LoginTel = QString::fromLatin1(DevService::DemoTel);
      info.SessionId = DemoSession();
      info.Save();
      int status = -1;
      // Starts as true, so the false expected below can only come from the callback having seen an
      // answer without a list.
      bool listHandedOn = true;
      api_->GetTicketData(isUsed, [&](const API::Response& r) {
        status = r.status_cd;
        listHandedOn = r.data.ticket.has_value();
      });
      // The session ends while the request is under way.
      c.endSession(info);
      // Taken after endSession, so that whatever ending the session stores is already included and
      // a later difference must come from the answer.
      const QByteArray stored = store_.plaintext();
      ASSERT_TRUE(RunUntil([&] { return status != -1; }));
      EXPECT_EQ(status, 200);  // the server answered the session it was sent
      EXPECT_FALSE(listHandedOn);
      EXPECT_TRUE(info.AvailableTickets.isEmpty());
      EXPECT_TRUE(info.UsedTickets.isEmpty());
      EXPECT_EQ(store_.plaintext(), stored);  // nothing of the old session saved
    }
  }
}
