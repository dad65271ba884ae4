// A holder's phone may die in the middle of a save. A child process saves
// changing states in a loop and is killed with SIGKILL at random moments;
// every next start must load a complete state the child had saved, no older
// than the last one it was told was on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <thread>

#include "store/AppInfo.h"

namespace {

constexpr int kKills = 120;

int ticketCount(int k) {
  return 30 + k % 17;
}

// State number k: every part of it says k, so a mix of two saves shows.
void fillState(AppInfo& info, int k) {
  info.SessionId = QStringLiteral("s-%1").arg(k);
  info.LastEnteredPerformanceID = k;
  info.AvailableTickets.clear();
  for (int i = 0; i < ticketCount(k); ++i) {
    auto t = std::make_shared<Wire::ResponseTicket>();
    t->reservation_no = QStringLiteral("R%1-%2").arg(k).arg(i);
    t->performance_name = QStringLiteral("公演 %1").arg(k);
    for (int j = 0; j < 3; ++j) {
      auto inv = std::make_shared<Wire::ResponseInvitation>();
      inv->invitation_reservation_no = QStringLiteral("R%1-%2-%3").arg(k).arg(i).arg(j);
      t->invitation << inv;
    }
    info.AvailableTickets << t;
  }
  Wire::OfflineDat queued;
  queued.tickets = {Wire::TicketInvitation{info.AvailableTickets[0], nullptr, QStringLiteral("x"),
                                           QStringLiteral("R%1-0001").arg(k)}};
  info.EntranceOfflineTickets = {queued};
}

// The number of the complete state held, or -1 when it is mixed or partial.
int stateNumber(const AppInfo& info) {
  const int k = info.LastEnteredPerformanceID;
  if (k == 0) return info.SessionId.isEmpty() && info.AvailableTickets.isEmpty() ? 0 : -1;
  if (info.SessionId != QStringLiteral("s-%1").arg(k) || info.AvailableTickets.size() != ticketCount(k))
    return -1;
  for (int i = 0; i < ticketCount(k); ++i) {
    const auto& t = info.AvailableTickets[i];
    if (t->reservation_no != QStringLiteral("R%1-%2").arg(k).arg(i) || t->invitation.size() != 3) return -1;
    if (t->invitation[2]->invitation_reservation_no != QStringLiteral("R%1-%2-2").arg(k).arg(i)) return -1;
  }
  if (info.EntranceOfflineTickets.size() != 1 ||
      info.EntranceOfflineTickets[0].tickets.value(0).ReservationNo != QStringLiteral("R%1-0001").arg(k))
    return -1;
  return k;
}

// The child: start, report the state it found, then save state after state.
// "Q k" before state k is handed to the writer; "S k" once the writer says
// state k (or a newer one) is on disk. A few saves go out between flushes,
// so some are overtaken by newer ones while they wait.
[[noreturn]] void runChild(const QString& dataDir, int out) {
  AppInfo::SetDataDir(dataDir);
  AppInfo& info = AppInfo::instance();
  const int found = stateNumber(info);
  dprintf(out, "L %d %d\n", found, int(AppInfo::Files().SetAsidePaths().size()));
  for (int k = std::max(found, 0) + 1; k < 1000000; ++k) {
    fillState(info, k);
    dprintf(out, "Q %d\n", k);
    AppInfo::WhenSaved(info.Save(), [out, k](bool written) {
      if (written) dprintf(out, "S %d\n", k);
    });
    if (k % 3 == 0) AppInfo::FlushSaves();
  }
  _exit(0);
}

// Reads the child's "Q k" and "S k" lines; false at the end of its output.
bool readLine(FILE* in, int* lastSubmitted, int* lastOnDisk) {
  char kind = 0;
  int k = 0;
  if (std::fscanf(in, " %c %d", &kind, &k) != 2) return false;
  if (kind == 'Q') *lastSubmitted = std::max(*lastSubmitted, k);
  if (kind == 'S') *lastOnDisk = std::max(*lastOnDisk, k);
  return kind == 'Q' || kind == 'S';
}

}  // namespace

TEST(CrashSafety, EveryStartAfterAKillInTheMiddleOfSavingLoadsACompleteSavedState) {
  QTemporaryDir root;
  const QString dataDir = root.filePath(QStringLiteral("files"));
  AppInfo::Unload();
  QRandomGenerator random(4242);
  int lastOnDisk = 0;
  int lastSubmitted = 0;
  int killedMidSave = 0;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      runChild(dataDir, fds[1]);
    }
    ::close(fds[1]);
    FILE* in = ::fdopen(fds[0], "r");
    int found = -2;
    int setAside = -1;
    ASSERT_EQ(std::fscanf(in, " L %d %d", &found, &setAside), 2)
        << "round " << round << ": the child died starting";
    // The state on disk is one handed to the writer, never older than the
    // last one reported on disk (a newer one may have landed unreported).
    ASSERT_TRUE(found >= lastOnDisk && found <= lastSubmitted)
        << "round " << round << ": loaded state " << found << " after state " << lastOnDisk
        << " was reported on disk and state " << lastSubmitted << " handed over";
    ASSERT_EQ(setAside, 0) << "round " << round << ": the start found the file unreadable";
    if (round > 0) {
      ASSERT_GT(found, 0) << "round " << round << ": the start found the empty state";
    }
    lastOnDisk = lastSubmitted = found;

    const int saves = 1 + int(random.bounded(3));
    for (int s = 0; s < saves;) {
      const int before = lastOnDisk;
      ASSERT_TRUE(readLine(in, &lastSubmitted, &lastOnDisk)) << "round " << round;
      if (lastOnDisk != before) ++s;
    }
    // Land the kill anywhere in the next save.
    const int spin = int(random.bounded(40000));
    for (int i = 0; i < spin; ++i) std::this_thread::yield();
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
    while (readLine(in, &lastSubmitted, &lastOnDisk)) {
    }
    ::fclose(in);
    if (!QDir(root.filePath(QStringLiteral("local")))
             .entryList({QStringLiteral(".app_data6j.dat.tmp-*")}, QDir::Files | QDir::Hidden)
             .isEmpty())
      ++killedMidSave;
  }
  // A run whose kills never met a write in progress would prove nothing.
  EXPECT_GT(killedMidSave, 0);
  // Temporaries of the killed savers are cleared by the next start.
  AppInfo::SetDataDir(dataDir);
  AppInfo::instance();
  AppInfo::FlushSaves();  // the start's own save writes a temporary of this process meanwhile
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("local")))
                  .entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden)
                  .isEmpty());
  AppInfo::Unload();
  std::printf("%d of %d kills came in the middle of a save\n", killedMidSave, kKills);
}
