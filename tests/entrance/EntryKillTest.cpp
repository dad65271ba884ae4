// The phone is killed at the gate. A child process (entry_kill_child: the
// real state store, server client and admission, no screens) tears a
// reservation while the development server drops the connection, hangs,
// answers with a captive-portal page or 503, or answers at once, and is
// killed with SIGKILL at a random moment: before the swipe is stored, while
// it is saved, while its request is out, while its answer is saved, or while
// a restart uploads what was queued. After every restart and a refresh the
// server must have every entry exactly once and the phone must show exactly
// what the server has; and no entry the server heard of may be missing from
// the phone's file. The seed is printed; TESSERA_KILL_SEED repeats a run.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <chrono>
#include <csignal>
#include <map>

#include "net/NetTestSupport.h"

namespace {

constexpr int kRounds = 200;
// A holder's lists grow with every reservation torn; a new holder (a fresh
// phone) now and then keeps each start and refresh small.
constexpr int kRoundsPerHolder = 25;
constexpr int kLineWaitMs = 15000;

// One seat list as the child prints it: "seat:status,..." then " queued=seat,...".
struct Holdings {
  std::map<QString, int> status;
  QSet<QString> queued;
  QSet<QString> storedEntered() const {
    QSet<QString> out = queued;
    for (const auto& [seat, s] : status)
      if (s == 2) out.insert(seat);
    return out;
  }
};

Holdings parseHoldings(const QString& text) {
  Holdings h;
  const qsizetype split = text.indexOf(QStringLiteral(" queued="));
  for (const QString& item : text.left(split).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList parts = item.split(QLatin1Char(':'));
    if (parts.size() == 2) h.status[parts[0]] = parts[1].toInt();
  }
  if (split >= 0)
    for (const QString& seat : text.mid(split + 8).split(QLatin1Char(','), Qt::SkipEmptyParts))
      h.queued.insert(seat);
  return h;
}

// The child process: it forks one phone after another ("F"), each sharing
// its input and output, so a round costs no process start.
class Phones {
 public:
  explicit Phones(const QStringList& args) {
    process_.setProgram(QStringLiteral(TESSERA_ENTRY_KILL_CHILD));
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
  }
  ~Phones() {
    if (phone_ > 0) Kill();
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kLineWaitMs)) process_.kill();
  }
  bool Started() { return process_.waitForStarted(kLineWaitMs); }

  // A fresh phone: it starts from the files its killed predecessor left.
  bool Start() {
    seen_.clear();
    Send("F");
    QString pid;
    if (!Next(QStringLiteral("P "), &pid)) return false;
    phone_ = pid.toInt();
    return phone_ > 0;
  }

  // The next line that starts with `prefix` (others are kept as markers);
  // false when none comes in time.
  bool Next(const QString& prefix, QString* line, int waitMs = kLineWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      while (process_.canReadLine()) {
        const QString l = QString::fromUtf8(process_.readLine()).trimmed();
        seen_ << l.left(1);
        if (l.startsWith(prefix)) {
          if (line) *line = l.mid(prefix.size()).trimmed();
          return true;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || process_.state() == QProcess::NotRunning) return false;
      process_.waitForReadyRead(int(left.count()));
    }
  }
  void Send(const QByteArray& line) {
    process_.write(line + '\n');
    process_.waitForBytesWritten(kLineWaitMs);
  }
  // SIGKILL to the phone; true once the child reports it gone.
  bool Kill() {
    ::kill(pid_t(phone_), SIGKILL);
    phone_ = 0;
    return Next(QStringLiteral("E"), nullptr);
  }
  // The phone quits as a holder closes the app; true once it is gone.
  bool Quit() {
    Send("X");
    phone_ = 0;
    return Next(QStringLiteral("E"), nullptr);
  }
  // Whether the phone printed this marker ("A", "R", "D") before it ended.
  bool Saw(const QString& marker) const { return seen_.contains(marker); }

 private:
  QProcess process_;
  qint64 phone_ = 0;
  QStringList seen_;
};

// Busy-waits up to `us` microseconds (the kill lands anywhere in that span).
void spin(qint64 us) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < until) {
  }
}

class EntryKillTest : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    // The reservations torn are made from the sample one whose doors are
    // open, one before each round that tears: the buyer's seat and one
    // companion seat each, both enterable offline.
    for (const auto& r : server_->Service().Snapshot().value("reservations").toArray())
      if (r.toObject().value("reservation_no").toString() == QLatin1String("S1001")) model_ = r.toObject();
    ASSERT_FALSE(model_.isEmpty());
  }

  // The next holder, on a phone of their own that holds nothing yet.
  void NewHolder(int k) {
    tel_ = QStringLiteral("0907777%1").arg(k, 4, 10, QLatin1Char('0'));
    session_ = server_->Service().IssueSession(tel_);
    // The store keeps its files in "local" beside the data directory.
    phoneDir_ = dir_.filePath(QStringLiteral("phone-%1/files").arg(k));
    seats_.clear();
  }

  // A new reservation on the server; its number.
  QString AddReservation(int i) {
    QJsonObject t = model_;
    const QString no = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
    t["reservation_no"] = no;
    t["reservation_user_tell"] = tel_;
    t.remove("reservation_user_no");
    t["status"] = 0;
    t["off_line"] = 1;
    t["invitation"] = QJsonArray{QJsonObject{{"invitation_reservation_no", no + QStringLiteral("002")},
                                             {"invitation_user_tell", ""},
                                             {"seat_no", "11番"},
                                             {"status", 0}}};
    t["fellow"] = QJsonArray();
    t["popup"] = QJsonArray();
    QFile file(dir_.filePath(QStringLiteral("kill-ticket.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact));
    file.close();
    QString error;
    EXPECT_TRUE(server_->Service().AddTicketsFromFile(file.fileName(), &error)) << error.toStdString();
    seats_ << no + QStringLiteral("001") << no + QStringLiteral("002");
    return no;
  }

  QStringList ChildArgs() const {
    return {phoneDir_, server_->BaseUrl(), server_->Certs().caCert, tel_, session_};
  }

  // How often the server accepted each seat.
  std::map<QString, int> Accepted() const {
    std::map<QString, int> counts;
    for (const auto& v : server_->Service().AcceptedEntries())
      ++counts[v.toObject().value("seat").toString()];
    return counts;
  }

  // A start: the file never shows a seat the server has, or a seat whose
  // request had left, as not entered. (Between the refresh of the unused
  // list and that of the used list a used reservation is in neither, so a
  // seat the server has may be absent.)
  void CheckStart(const QString& loaded, const QSet<QString>& sent, int round) {
    const Holdings file = parseHoldings(loaded);
    const QSet<QString> stored = file.storedEntered();
    const auto accepted = Accepted();
    for (const auto& [seat, n] : accepted)
      ASSERT_TRUE(stored.contains(seat) || !file.status.count(seat))
          << "round " << round << ": the server has " << seat.toStdString() << " but the phone's file says "
          << file.status.at(seat);
    for (const QString& seat : sent)
      ASSERT_TRUE(stored.contains(seat) || (!file.status.count(seat) && accepted.count(seat)))
          << "round " << round << ": the request for " << seat.toStdString()
          << " left before its save was on disk";
    queuedAtStart_ += int(file.queued.size());
  }

  // After the upload and the refresh, with the server answering.
  void CheckRefreshed(const QString& view, const QSet<QString>& queuedAtStart, int round) {
    ASSERT_FALSE(view.startsWith(QLatin1String("failed"))) << "round " << round << ": " << view.toStdString();
    const Holdings h = parseHoldings(view);
    ASSERT_TRUE(h.queued.isEmpty()) << "round " << round << ": still queued after the upload";
    const auto accepted = Accepted();
    for (const auto& [seat, times] : accepted)
      ASSERT_EQ(times, 1) << "round " << round << ": " << seat.toStdString() << " entered " << times
                          << " times";
    for (const QString& seat : seats_) {
      const auto it = accepted.find(seat);
      const int times = it == accepted.end() ? 0 : it->second;
      ASSERT_LE(times, 1) << "round " << round << ": " << seat.toStdString() << " entered twice";
      ASSERT_TRUE(h.status.count(seat)) << "round " << round << ": the phone does not list "
                                        << seat.toStdString() << " (it shows " << view.toStdString() << ")";
      ASSERT_EQ(h.status.at(seat) == 2, times == 1)
          << "round " << round << ": " << seat.toStdString() << " shows " << h.status.at(seat)
          << " on the phone and was accepted " << times << " times";
    }
    for (const QString& seat : queuedAtStart)
      ASSERT_EQ(accepted.count(seat), 1u)
          << "round " << round << ": queued " << seat.toStdString() << " was lost";
  }

  QJsonObject model_;
  QString tel_;
  QString session_;
  QString phoneDir_;
  QStringList seats_;
  int queuedAtStart_ = 0;
};

const char* const kFaults[] = {"", "drop", "delay:20000", "html", "http:503"};

}  // namespace

TEST_F(EntryKillTest, EveryEntryReachesTheServerExactlyOnceWhereverThePhoneIsKilled) {
  const quint32 seed = qEnvironmentVariableIsSet("TESSERA_KILL_SEED")
                           ? quint32(qEnvironmentVariableIntValue("TESSERA_KILL_SEED"))
                           : QRandomGenerator::global()->generate();
  std::printf("kill test seed %u (TESSERA_KILL_SEED repeats it)\n", seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  QRandomGenerator random(seed);
  const QString completion = QStringLiteral("ticket/completion");
  int torn = 0;
  std::map<std::string, int> kills;

  for (int round = 0; round < kRounds;) {
    NewHolder(round / kRoundsPerHolder);
    Phones phones(ChildArgs());
    ASSERT_TRUE(phones.Started());
    QSet<QString> sent;  // the seats whose request left in the last round
    for (int i = 0; i < kRoundsPerHolder && round < kRounds; ++i, ++round) {
      const bool killDuringUpload = i > 0 && random.bounded(5) == 0;
      const char* fault = kFaults[random.bounded(int(std::size(kFaults)))];
      server_->ClearFaults();  // also lets go of a request a delay still holds
      if (killDuringUpload && *fault) {
        ASSERT_TRUE(server_->SetFault(completion, QString::fromLatin1(fault)));
      }
      const QString reservation = killDuringUpload ? QString() : AddReservation(torn++);

      ASSERT_TRUE(phones.Start()) << "round " << round;
      QString loaded;
      ASSERT_TRUE(phones.Next(QStringLiteral("L "), &loaded)) << "round " << round;
      CheckStart(loaded, sent, round);
      if (HasFatalFailure()) return;
      sent.clear();

      if (killDuringUpload) {
        spin(random.bounded(40000));
        ASSERT_TRUE(phones.Kill()) << "round " << round;
        ++kills["during the upload and refresh"];
        continue;
      }
      QString view;
      ASSERT_TRUE(phones.Next(QStringLiteral("V "), &view)) << "round " << round;
      CheckRefreshed(view, parseHoldings(loaded).queued, round);
      if (HasFatalFailure()) return;

      if (*fault) {
        ASSERT_TRUE(server_->SetFault(completion, QString::fromLatin1(fault)));
      }
      phones.Send("T " + reservation.toLatin1());
      // Where the kill lands: before the swipe is stored, while it is saved,
      // while its request is out, while its answer is saved. A hanging
      // server never answers: that kill comes while it hangs.
      static const char* const kPhases[] = {"before the swipe is stored", "while the swipe is saved",
                                            "while the request is out", "while the answer is saved"};
      static const char* const kMarkers[] = {nullptr, "A", "R", "D"};
      int at = int(random.bounded(4));
      if (at == 3 && QByteArray(fault).startsWith("delay")) at = 2;
      if (kMarkers[at]) {
        ASSERT_TRUE(phones.Next(QString::fromLatin1(kMarkers[at]), nullptr)) << "round " << round;
      }
      spin(random.bounded(at == 2 ? 5000 : 2000));
      ASSERT_TRUE(phones.Kill()) << "round " << round;
      ++kills[kPhases[at]];
      if (phones.Saw(QStringLiteral("R")))
        sent = {reservation + QStringLiteral("001"), reservation + QStringLiteral("002")};
    }

    // The holder's last start, with the server answering: everything settles,
    // and the phone quits as a holder closes the app.
    server_->ClearFaults();
    ASSERT_TRUE(phones.Start());
    QString loaded;
    ASSERT_TRUE(phones.Next(QStringLiteral("L "), &loaded));
    CheckStart(loaded, sent, round);
    QString view;
    ASSERT_TRUE(phones.Next(QStringLiteral("V "), &view));
    CheckRefreshed(view, parseHoldings(loaded).queued, round);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(phones.Quit());
  }

  for (const auto& [phase, n] : kills) std::printf("%d kills %s\n", n, phase.c_str());
  std::printf("%d queued entries found at restarts, %zu seats entered\n", queuedAtStart_, Accepted().size());
  // A run whose restarts never found a queued entry proved nothing.
  EXPECT_GT(queuedAtStart_, 0);
}
