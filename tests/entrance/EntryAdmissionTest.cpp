// Admission by swipe against the development server: what each kind of
// answer does to the marks, the queue and the file, for seats that may be
// kept offline and seats that may not; and that queued entries reach the
// server exactly once, with the time of the swipe, once it answers again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>
#include <thread>

#include "entrance/EntryAdmission.h"
#include "net/NetTestSupport.h"
#include "store/StoreSandbox.h"

using nettest::RunUntil;

namespace {

constexpr const char* kOfflineTicket = "S1001";  // off_line 1: own seat + companion S1001002
constexpr const char* kOnlineTicket = "S1002";   // off_line 0: own seat + companions S1002002, S1002003
constexpr const char* kSwipeTime = "2026/12/24 18:30:05";

class EntryAdmissionTest : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    AppInfo& info = store_.start();
    info.LoginTel = QString::fromLatin1(DevService::DemoTel);
    info.SessionId = DemoSession();
    info.Save();
    ASSERT_EQ(Refresh(), 200);
    admission_ = std::make_unique<EntryAdmission>();
    admission_->setClient(api_.get());
    QObject::connect(admission_.get(), &EntryAdmission::answered,
                     [this](const QString&, int status, EntryAdmission::Outcome outcome, bool) {
                       answers_.push_back({status, outcome});
                     });
  }

  int Refresh(bool used = false) {
    int status = -1;
    api_->GetTicketData(used, [&](const API::Response& r) { status = r.status_cd; });
    EXPECT_TRUE(RunUntil([&] { return status != -1; }));
    return status;
  }

  int Upload() {
    int result = -1;
    api_->OfflineProcess([&](int r) { result = r; });
    EXPECT_TRUE(RunUntil([&] { return result != -1; }));
    return result;
  }

  // The buyer's own seat and the first companion seat of the reservation.
  QList<AppInfo::EntrancePerson> Rows(const char* reservationNo) {
    auto ticket = AppInfo::instance().FindTicket(QString::fromLatin1(reservationNo));
    EXPECT_TRUE(ticket);
    if (!ticket) return {};
    EXPECT_FALSE(ticket->invitation.isEmpty());
    auto companion = ticket->invitation.first();
    return {{ticket, companion, companion->invitation_reservation_no}, {ticket, nullptr, ticket->reservation_no}};
  }

  SwipeValues Swipe(const char* reservationNo, bool offlineCapable, const QString& accidentMode) {
    SwipeValues v;
    v.rows = Rows(reservationNo);
    v.offlineCapable = offlineCapable;
    v.accidentMode = accidentMode;
    v.completionTime = QString::fromLatin1(kSwipeTime);
    return v;
  }

  void WaitForAnswers(size_t n) { ASSERT_TRUE(RunUntil([&] { return answers_.size() >= n; })); }

  // Status of the companion part and of the own part, as the records show them.
  std::pair<int, int> Statuses(const char* reservationNo) const {
    auto t = AppInfo::instance().FindTicket(QString::fromLatin1(reservationNo));
    return {t->invitation.first()->status, t->status};
  }

  // The same, as the file says after a restart (which keeps the queues).
  std::pair<int, int> StatusesOnDisk(const char* reservationNo) {
    store_.start();
    return Statuses(reservationNo);
  }

  int Queued() const {
    return int(AppInfo::instance().EntranceOfflineTickets.size() + AppInfo::instance().BundleOfflineTickets.size());
  }

  QJsonArray Accepted() const { return server_->Service().AcceptedEntries(); }

  StoreSandbox store_;
  std::unique_ptr<EntryAdmission> admission_;
  struct Answer {
    int status;
    EntryAdmission::Outcome outcome;
  };
  std::vector<Answer> answers_;
};

struct AnswerCase {
  const char* name;
  const char* fault;   // on "ticket/completion"; "version" blocks by the version gate
  bool offlineCapable;
  bool accident;       // made under outage (accident_mode "1")
  EntryAdmission::Outcome outcome;
  bool queuedAfter;    // the entry is still in the queue
  bool enteredAfter;   // the records (and the file) show the seats entered
};

// answer x offline-capable x outage -> queued / kept / rolled back
const AnswerCase kAnswerCases[] = {
    {"Ok_Offline", "", true, false, EntryAdmission::Outcome::Entered, false, true},
    {"Ok_Online", "", false, false, EntryAdmission::Outcome::Entered, false, true},
    {"Ok_Outage", "", true, true, EntryAdmission::Outcome::Entered, false, true},
    {"Refused_Offline", "status:327", true, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"Refused_Online", "status:327", false, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"Dropped_Offline", "drop", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"Dropped_Outage", "drop", true, true, EntryAdmission::Outcome::Queued, true, true},
    {"Dropped_Online", "drop", false, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"CaptivePortal_Offline", "html", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"CaptivePortal_Online", "html", false, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"Http503_Offline", "http:503", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"Http503_Online", "http:503", false, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"ServerFault500_Offline", "status:500", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"SessionEnded_Offline", "status:311", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"SessionEnded_Online", "status:311", false, false, EntryAdmission::Outcome::RolledBack, false, false},
    {"AnswerLost_Offline", "lost", true, false, EntryAdmission::Outcome::Queued, true, true},
    {"VersionBlocked_Offline", "version", true, false, EntryAdmission::Outcome::Blocked, true, true},
    {"VersionBlocked_Online", "version", false, false, EntryAdmission::Outcome::Blocked, false, false},
};

// The case prints as its name, so test names are the same in every run.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryAnswers : public EntryAdmissionTest, public ::testing::WithParamInterface<AnswerCase> {};

}  // namespace

TEST_P(EntryAnswers, SettleTheMarksTheQueueAndTheFile) {
  const AnswerCase& c = GetParam();
  const char* reservation = c.offlineCapable && !c.accident ? kOfflineTicket : kOnlineTicket;
  // The companion seat was put up for resale and taken back (7): a rollback
  // returns it to 7, not to 0.
  AppInfo::instance().FindTicket(QString::fromLatin1(reservation))->invitation.first()->status = 7;
  AppInfo::instance().Save();
  const QString fault = QString::fromLatin1(c.fault);
  if (fault == QLatin1String("version")) {
    server_->Service().SetVersionStatus(2, QStringLiteral("更新してください"));
  } else if (!fault.isEmpty()) {
    ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), fault));
  }

  const QString mode = c.accident ? QStringLiteral("1") : QStringLiteral("0");
  admission_->Admit(Swipe(reservation, c.offlineCapable, mode));
  // Marked at once, whatever comes.
  EXPECT_EQ(Statuses(reservation), std::make_pair(2, 2));
  // Before any answer the file holds the entry only when it may be kept offline.
  EXPECT_EQ(Queued(), c.offlineCapable ? 1 : 0);
  WaitForAnswers(1);
  EXPECT_EQ(answers_[0].outcome, c.outcome) << answers_[0].status;
  EXPECT_EQ(admission_->Pending(), 0);

  const auto expected = c.enteredAfter ? std::make_pair(2, 2) : std::make_pair(7, 0);
  EXPECT_EQ(Statuses(reservation), expected);
  EXPECT_EQ(Queued(), c.queuedAfter ? 1 : 0);
  EXPECT_EQ(StatusesOnDisk(reservation), expected);
  EXPECT_EQ(Queued(), c.queuedAfter ? 1 : 0);
  if (c.queuedAfter) {
    const auto& entry = AppInfo::instance().EntranceOfflineTickets.first();
    EXPECT_EQ(entry.accident_mode, c.accident ? 1 : 0);
    EXPECT_EQ(entry.tickets.first().CompletionTimeOffline, QString::fromLatin1(kSwipeTime));
  }
}

INSTANTIATE_TEST_SUITE_P(EntryAdmission, EntryAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The request of a swipe: both seats in row order, the swipe's time and mode.
TEST_F(EntryAdmissionTest, OneRequestCarriesTheRowsKeysTheSwipeTimeAndTheMode) {
  auto values = Swipe(kOnlineTicket, false, QStringLiteral("2"));
  const QString ids = EntryAdmission::ReservationIds(values.rows);
  EXPECT_EQ(ids, QStringLiteral("S1002002,S1002001"));
  admission_->Admit(values);
  WaitForAnswers(1);
  ASSERT_EQ(answers_[0].outcome, EntryAdmission::Outcome::Entered);
  const QJsonArray accepted = Accepted();
  ASSERT_EQ(accepted.size(), 2);
  for (const auto& v : accepted) {
    EXPECT_EQ(v.toObject().value("completion_time").toString(), QString::fromLatin1(kSwipeTime));
    EXPECT_EQ(v.toObject().value("accident_mode").toString(), QStringLiteral("2"));
  }
}

TEST(EntryAdmissionValues, AccidentModeFollowsOutageThenFellowApprovalWithACompanion) {
  auto ticket = std::make_shared<Wire::ResponseTicket>();
  auto companion = std::make_shared<Wire::ResponseInvitation>();
  const QList<AppInfo::EntrancePerson> own{{ticket, nullptr, QStringLiteral("R")}};
  const QList<AppInfo::EntrancePerson> withCompanion{{ticket, companion, QStringLiteral("A")},
                                                     {ticket, nullptr, QStringLiteral("R")}};
  struct Case {
    bool accident, fellow;
    const QList<AppInfo::EntrancePerson>* rows;
    const char* mode;
  } cases[] = {{true, true, &withCompanion, "1"}, {true, false, &own, "1"},
               {false, true, &withCompanion, "2"}, {false, true, &own, "0"},
               {false, false, &withCompanion, "0"}};
  for (const auto& c : cases)
    EXPECT_EQ(EntryAdmission::AccidentMode(c.accident, c.fellow, *c.rows), QString::fromLatin1(c.mode));
}

// The venue network fails in every way; each swipe reaches the server once,
// with the time it was made, after the server answers again.
TEST_F(EntryAdmissionTest, OfflineSwipesReachTheServerExactlyOnceWithTheirOwnTimeAfterAnOutage) {
  const QString completion = QStringLiteral("ticket/completion");
  // Swipe 1 while the connection drops; its answer arrives as 501.
  ASSERT_TRUE(server_->SetFault(completion, QStringLiteral("drop")));
  auto first = Swipe(kOfflineTicket, true, QStringLiteral("0"));
  first.rows = {first.rows[1]};  // the own seat only
  admission_->Admit(first);
  WaitForAnswers(1);
  EXPECT_EQ(answers_[0].outcome, EntryAdmission::Outcome::Queued);
  // Uploads meet the other faults; nothing leaves the queue.
  for (const QString& fault : {QStringLiteral("html"), QStringLiteral("http:503")}) {
    ASSERT_TRUE(server_->SetFault(completion, fault));
    EXPECT_EQ(Upload(), 501) << fault.toStdString();
    EXPECT_EQ(Queued(), 1);
  }
  // The server takes the upload but its answer is lost: still queued here.
  ASSERT_TRUE(server_->SetFault(completion, QStringLiteral("lost")));
  EXPECT_EQ(Upload(), 501);
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(Accepted().size(), 1);

  // A second swipe (the companion) made under outage mode, while slow.
  ASSERT_TRUE(server_->SetFault(completion, QStringLiteral("http:503")));
  auto second = Swipe(kOfflineTicket, true, QStringLiteral("1"));
  second.completionTime = QStringLiteral("2026/12/24 18:31:00");
  second.rows = {second.rows[0]};
  admission_->Admit(second);
  WaitForAnswers(2);
  EXPECT_EQ(Queued(), 2);

  // A restart, the server back, a refresh: each swipe reaches it once.
  store_.start();
  server_->ClearFaults();
  EXPECT_EQ(Upload(), 200);
  EXPECT_EQ(Queued(), 0);
  ASSERT_EQ(Refresh(), 200);
  const QJsonArray accepted = Accepted();
  ASSERT_EQ(accepted.size(), 2);
  EXPECT_EQ(accepted[0].toObject().value("seat").toString(), QStringLiteral("S1001001"));
  EXPECT_EQ(accepted[0].toObject().value("completion_time").toString(), QString::fromLatin1(kSwipeTime));
  EXPECT_EQ(accepted[1].toObject().value("seat").toString(), QStringLiteral("S1001002"));
  EXPECT_EQ(accepted[1].toObject().value("completion_time").toString(), QStringLiteral("2026/12/24 18:31:00"));
  EXPECT_EQ(accepted[1].toObject().value("accident_mode").toString(), QStringLiteral("1"));
  // The device shows what the server has: the reservation is used now.
  ASSERT_EQ(Refresh(true), 200);
  EXPECT_FALSE(Wire::ResponseTicket::FirstWithReservationNo(AppInfo::instance().AvailableTickets,
                                                             QString::fromLatin1(kOfflineTicket)));
  auto t = AppInfo::instance().FindTicket(QString::fromLatin1(kOfflineTicket));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->status, 2);
  EXPECT_EQ(t->invitation.first()->status, 2);
}

// A refresh that comes while entries are queued or their answer is out does
// not undo their marks on the screen, nor write an unconfirmed seat as entered.
TEST_F(EntryAdmissionTest, ARefreshKeepsTheMarksOfQueuedAndPendingEntries) {
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("drop")));
  admission_->Admit(Swipe(kOfflineTicket, true, QStringLiteral("0")));
  WaitForAnswers(1);
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("delay:1500")));
  admission_->Admit(Swipe(kOnlineTicket, false, QStringLiteral("0")));
  ASSERT_EQ(Refresh(), 200);  // the lists still say both are open
  EXPECT_EQ(Statuses(kOfflineTicket), std::make_pair(2, 2));
  EXPECT_EQ(Statuses(kOnlineTicket), std::make_pair(2, 2));
  {
    // What the file holds meanwhile: the queued entry, not the pending one.
    StoreSandbox* store = &store_;
    const QByteArray text = store->plaintext();
    AppInfo onDisk;
    QString error;
    ASSERT_TRUE(AppInfo::ReadJsonText(text, onDisk, &error));
    EXPECT_EQ(onDisk.FindTicket(QString::fromLatin1(kOnlineTicket))->status, 0);
    EXPECT_EQ(onDisk.FindTicket(QString::fromLatin1(kOfflineTicket))->status, 2);
  }
  WaitForAnswers(2);
  EXPECT_EQ(answers_[1].outcome, EntryAdmission::Outcome::Entered);
  EXPECT_EQ(StatusesOnDisk(kOnlineTicket), std::make_pair(2, 2));
}

// The writer thread is slow (here: held at the start of its write). The
// completion of a seat that may be kept offline must not leave before the
// save that queues it is on disk: a phone killed in between would leave the
// server with an entry the phone never stored. A seat that may not be kept
// offline has nothing to wait for.
TEST_F(EntryAdmissionTest, AQueuedEntryIsSentOnlyOnceItsSaveIsOnDisk) {
  struct FaultReset {
    ~FaultReset() { StoreFiles::SetFaultHookForTest({}); }
  } reset;
  const QString dataPath = store_.dataPath();
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  StoreFiles::SetPathFaultHookForTest([&](const char* step, const QString& path) {
    if (path == dataPath && qstrcmp(step, "open") == 0) {
      held = true;
      while (!release) std::this_thread::yield();
    }
    return false;
  });
  QStringList sent;
  QObject::connect(admission_.get(), &EntryAdmission::requestSent, [&sent](const QString& id) { sent << id; });
  const auto completionsAtServer = [this] { return int(RequestedActions().count(QStringLiteral("ticket/completion"))); };

  const QString queued = admission_->Admit(Swipe(kOfflineTicket, true, QStringLiteral("0")));
  ASSERT_TRUE(RunUntil([&] { return held.load(); }));
  const QString live = admission_->Admit(Swipe(kOnlineTicket, false, QStringLiteral("0")));
  WaitForAnswers(1);  // the live entry goes out and is answered meanwhile
  EXPECT_EQ(answers_[0].outcome, EntryAdmission::Outcome::Entered);
  EXPECT_EQ(sent, QStringList{live});
  EXPECT_EQ(completionsAtServer(), 1);

  release = true;
  WaitForAnswers(2);
  EXPECT_EQ(sent, (QStringList{live, queued}));
  EXPECT_EQ(answers_[1].outcome, EntryAdmission::Outcome::Entered);
  EXPECT_EQ(completionsAtServer(), 2);
  EXPECT_EQ(Queued(), 0);
}
