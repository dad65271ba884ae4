// The upload of queued offline work against the development server: order,
// one request at a time, what stops the chain, what leaves the queues.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/ApiForm.h"
#include "store/StoreSandbox.h"

using nettest::RunUntil;

namespace {

// Each test fills the offline queues with Queue, runs the chain with Upload and compares what the
// server received, through Sent, with what the queues still hold.
class OfflineUpload : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because DemoSession asks the running server for a session.
    DevServerTest::SetUp();
    AppInfo& info = store_.start();
    info.LoginTel = QString::fromLatin1(DevService::DemoTel);
    info.SessionId = DemoSession();
    info.aid = QStringLiteral("aid-1");
    int status = -1;
    // The ticket list has to be loaded before any test runs, because Queue looks its reservations
    // up in it.
    api_->GetTicketData(false, [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    ASSERT_EQ(status, 200);
    // Forgets the list request, so that the tests count only what the upload sends.
    server_->ClearRequests();
  }

  // Queues one swipe of the given seats of a reservation (own seat: "").
  QString Queue(const char* reservationNo, const QStringList& seats, bool isBundle, int accidentMode = 0,
                bool fellow = false) {
    AppInfo& info = AppInfo::instance();
    auto ticket = info.FindTicket(QString::fromLatin1(reservationNo));
    EXPECT_TRUE(ticket);
    QList<AppInfo::EntrancePerson> rows;
    for (const QString& seat : seats) {
      // An empty seat matches no companion and leaves inv null; the row then stands for the ticket
      // holder's own seat and carries the ticket's reservation number.
      Wire::InvitationPtr inv;
      for (const auto& i : ticket->invitation)
        if (i->invitation_reservation_no == seat) inv = i;
      rows.append({ticket, inv, seat.isEmpty() ? ticket->reservation_no : seat});
    }
    // The swipe counter becomes the seconds of the completion time, padded to two digits: the
    // first swipe of a test is at 10:00:01, the second at 10:00:02. This lets a request be traced
    // to its swipe.
    const QString id = info.QueueEntranceOffline(rows, isBundle, fellow, accidentMode,
                                                 QStringLiteral("2026/12/24 10:00:%1").arg(++swipes_, 2, 10, QLatin1Char('0')));
    // Saved at once, so that a test which starts the store again finds the entry there.
    info.Save();
    return id;
  }

  // Runs one chain to its end and returns the code it reports. The value -1 means no report yet,
  // and it is also what a caller gets when the wait runs out, after the failed expectation.
  int Upload() {
    int result = -1;
    api_->OfflineProcess([&](int r) { result = r; });
    EXPECT_TRUE(RunUntil([&] { return result != -1; }));
    return result;
  }

  // The actions sent, without the version gate's requests, each with the
  // value of one field when it has it.
  QStringList Sent(const char* field = "invitation_reservation_no") const {
    // A request without the field appears as its bare action, as "errorLog" does in the first
    // test. A field sent without a value adds only the space after the action.
    QStringList out;
    for (const auto& r : server_->Requests()) {
      if (r.action == QLatin1String("version")) continue;
      QString line = r.action;
      for (const auto& f : ApiForm::Parse(r.body))
        if (f.name == QLatin1String(field)) line += QLatin1Char(' ') + f.value.value_or(QString());
      out << line;
    }
    return out;
  }

  StoreSandbox store_;
  int swipes_ = 0;
};

}  // namespace

TEST_F(OfflineUpload, SendsEveryKindOfWorkInOrderOneRequestEachAndEmptiesTheQueues) {
  AppInfo& info = AppInfo::instance();
  // One swipe of three seats is one entry and so one request: its seats are joined with commas in
  // the order queued, the holder's own seat S1002001 last.
  Queue("S1002", {"S1002002", "S1002003", ""}, false);
  Queue("S1001", {""}, false);
  Queue("S1003", {""}, true);
  info.PopupConfirmOfflineDats.append({info.SessionId, QStringLiteral("S1001"), QStringLiteral("P101-2")});
  info.ErrorLogOffline = QStringLiteral("log line");
  info.AccidentLogs.append({QStringLiteral("aid-1"), info.SessionId, info.LoginTel,
                            QStringLiteral("2026-12-24 09:00:00"), QStringLiteral("1234")});
  info.Save();

  EXPECT_EQ(Upload(), 200);
  EXPECT_EQ(Sent(), QStringList({"ticket/completion S1002002,S1002003,S1002001", "ticket/completion S1001001",
                                 "ticket/bundle_completion S1003001", "ticket/confirmedPopup", "errorLog",
                                 "changeLog"}));
  // The completion time of the swipe goes with it.
  EXPECT_EQ(Sent("completion_time").first(), "ticket/completion 2026/12/24 10:00:01");
  // Saves and starts the store again, so the queues are checked as they were stored and not just
  // as they stand in memory.
  info.Save();
  AppInfo& after = store_.start();
  EXPECT_TRUE(after.EntranceOfflineTickets.isEmpty());
  EXPECT_TRUE(after.BundleOfflineTickets.isEmpty());
  EXPECT_TRUE(after.PopupConfirmOfflineDats.isEmpty());
  EXPECT_TRUE(after.ErrorLogOffline.isEmpty());
  EXPECT_TRUE(after.AccidentLogs.isEmpty());
}

TEST_F(OfflineUpload, NothingQueuedIsDoneWithoutARequest) {
  EXPECT_EQ(Upload(), 200);
  // Looks at the raw requests and not at Sent, which would hide a version request: an empty upload
  // must not send even that.
  EXPECT_TRUE(server_->Requests().empty());
}

// What an answer to the first of three queued entries does to the chain.
TEST_F(OfflineUpload, OnlyADefiniteAnswerTakesAnEntryOffItsQueue) {
  // The result is 501 for most failures, while status 311 comes back as itself. Both leave the
  // three entries queued. Status 327 counts as settled, so the entries go and the chain ends with
  // 200.
  struct Case {
    const char* fault;
    int result;
    int entriesLeft;
    bool bundleSent;
  } cases[] = {
      {"drop", 501, 3, false},        {"html", 501, 3, false},        {"http:503", 501, 3, false},
      {"status:500", 501, 3, false},  {"status:311", 311, 3, false},  {"lost", 501, 3, false},
      {"status:327", 200, 0, true},   // refused for the seat's state: settled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    AppInfo& info = AppInfo::instance();
    // A case that stops the chain leaves its entries behind, so both queues are emptied before the
    // next case counts its own.
    info.EntranceOfflineTickets.clear();
    info.BundleOfflineTickets.clear();
    Queue("S1002", {"S1002002"}, false);
    Queue("S1002", {"S1002003"}, false);
    Queue("S1002", {""}, false);
    // The bundle entry comes after the completions in the chain, so whether it was sent tells if
    // the chain went on past them.
    Queue("S1003", {""}, true);
    ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QString::fromLatin1(c.fault)));
    server_->ClearRequests();
    EXPECT_EQ(Upload(), c.result);
    // The test does not save before this, so the count shows what the upload itself left in the
    // store.
    EXPECT_EQ(store_.start().EntranceOfflineTickets.size(), c.entriesLeft);
    EXPECT_EQ(AppInfo::instance().BundleOfflineTickets.size(), c.bundleSent ? 0 : 1);
    EXPECT_EQ(Sent().count(QStringLiteral("ticket/bundle_completion S1003001")), c.bundleSent ? 1 : 0);
    if (!c.bundleSent) {
      // A stopped chain has tried only the first entry; the second and third were not sent after
      // it.
      EXPECT_EQ(Sent(), QStringList({"ticket/completion S1002002"}));
    }
    server_->ClearFaults();
  }
}

TEST_F(OfflineUpload, AVersionBlockLeavesTheEntriesAndLetsTheNextChainRun) {
  Queue("S1001", {""}, false);
  server_->Service().SetVersionStatus(4, QStringLiteral("停止中"));
  int calls = 0;
  api_->OfflineProcess([&](int) { ++calls; });
  // A blocked chain ends without calling back, so the wait watches the running flag; Upload would
  // wait here until its bound.
  ASSERT_TRUE(RunUntil([&] { return !api_->OfflineChainRunning(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(AppInfo::instance().EntranceOfflineTickets.size(), 1);
  server_->Service().SetVersionStatus(0, QString());
  // This succeeds only if the blocked chain gave up its running state; otherwise the new call
  // would join a chain that no longer reports.
  EXPECT_EQ(Upload(), 200);
  EXPECT_TRUE(AppInfo::instance().EntranceOfflineTickets.isEmpty());
}

TEST_F(OfflineUpload, ACallerWhileTheChainRunsSharesItsResultAndSendsNothingTwice) {
  Queue("S1001", {""}, false);
  // The delayed answer keeps the first chain under way when the second call arrives.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("delay:300")));
  std::vector<int> results;
  api_->OfflineProcess([&](int r) { results.push_back(r); });
  api_->OfflineProcess([&](int r) { results.push_back(r); });
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results, std::vector<int>({200, 200}));
  EXPECT_EQ(Sent(), QStringList({"ticket/completion S1001001"}));
  // Counted on the server's side as well: the shared chain delivered the entry once.
  EXPECT_EQ(server_->Service().AcceptedEntries().size(), 1);
}

TEST_F(OfflineUpload, AnEntryWhoseLiveRequestRunsIsLeftToIt) {
  const QString live = Queue("S1001", {""}, false);
  Queue("S1002", {""}, false);
  // Marks the entry by its id as being sent elsewhere. The upload passes over it, goes on to S1002
  // and still reports 200, but leaves the entry queued for the live request to settle.
  api_->SetEntryInFlight(live, true);
  EXPECT_EQ(Upload(), 200);
  EXPECT_EQ(Sent(), QStringList({"ticket/completion S1002001"}));
  ASSERT_EQ(AppInfo::instance().EntranceOfflineTickets.size(), 1);
  EXPECT_EQ(AppInfo::instance().EntranceOfflineTickets.first().entry_id, live);
}

TEST_F(OfflineUpload, AQueuedEntryKeepsTheModeItWasMadeWithAndOlderEntriesWorkItOut) {
  Queue("S1001", {"S1001002"}, false, 1);  // made under outage
  // An entry of an older file: no mode recorded, made in fellow-approval mode.
  Queue("S1002", {"S1002002"}, false, -1, true);
  // An older file has no ids either.
  for (auto& e : AppInfo::instance().EntranceOfflineTickets) e.entry_id.clear();
  EXPECT_EQ(Upload(), 200);
  // The recorded mode 1 is sent as it is. The second entry has -1 and the fellow flag, from which
  // mode 2 is worked out. Both go out although their ids were cleared.
  EXPECT_EQ(Sent("accident_mode"), QStringList({"ticket/completion 1", "ticket/completion 2"}));
}

TEST_F(OfflineUpload, ARefusedErrorLogStaysAndItsCodeIsTheResult) {
  AppInfo::instance().ErrorLogOffline = QStringLiteral("log");
  ASSERT_TRUE(server_->SetFault(QStringLiteral("errorLog"), QStringLiteral("status:344")));
  // Unlike the settled 327 of a completion, this refusal keeps the log queued, and the next upload
  // sends it again.
  EXPECT_EQ(Upload(), 344);
  EXPECT_EQ(AppInfo::instance().ErrorLogOffline, QStringLiteral("log"));
  server_->ClearFaults();
  EXPECT_EQ(Upload(), 200);
  EXPECT_TRUE(AppInfo::instance().ErrorLogOffline.isEmpty());
}
