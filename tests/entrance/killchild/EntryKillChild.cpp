// The phone of the gate kill test (tests/entrance/EntryKillTest.cpp): the
// real state store, server client and admission, and no screens. A phone
// starts from its data directory, uploads what it queued and refreshes both
// lists as the top screen does, reports what it holds, then tears the
// reservations it is told to until it is killed.
//
//   entry_kill_child DATA_DIR SERVER_URL CA_CERT TEL SESSION
//
// The process starts once and forks a fresh phone for every "F" line (a
// round then costs no process start); it prints "E" when that phone has
// ended, and quits at "X" or the end of its input.
// A phone's lines out: "P <pid>", "L <file>" (what the start loaded),
// "V <device>" (after the upload and refresh; "V failed <step> <status>"
// when one failed), then per tear "A" (marked and saved), "R" (request handed
// to the network), "D <status>" (answered). <file> and <device> are
// "seat:status" items joined by ",", then " queued=" and the queued seats.
// Lines in: "T <reservation_no>" tears every seat of the reservation; "X"
// quits (the pending save is flushed).
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "entrance/EntryAdmission.h"
#include "net/API.h"
#include "store/AppInfo.h"

namespace {

void say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The seats of the test's reservations ("K..."), with their status.
QString holdings(const AppInfo& info) {
  QStringList seats;
  for (const auto* list : {&info.AvailableTickets, &info.UsedTickets})
    for (const auto& t : *list) {
      if (!t || !t->reservation_no.startsWith(QLatin1Char('K'))) continue;
      seats << QStringLiteral("%1:%2").arg(AppInfo::EntranceItemKey(*t, nullptr)).arg(t->status);
      for (const auto& inv : t->invitation)
        if (inv) seats << QStringLiteral("%1:%2").arg(inv->invitation_reservation_no).arg(inv->status);
    }
  QStringList queued;
  for (const auto* queue : {&info.EntranceOfflineTickets, &info.BundleOfflineTickets})
    for (const auto& entry : *queue)
      for (const auto& item : entry.tickets) queued << item.ReservationNo;
  return seats.join(QLatin1Char(',')) + QStringLiteral(" queued=") + queued.join(QLatin1Char(','));
}

void tear(const QString& reservationNo) {
  AppInfo& info = AppInfo::instance();
  const Wire::TicketPtr ticket = info.FindTicket(reservationNo);
  SwipeValues v;
  if (ticket) {
    v.rows << AppInfo::EntrancePerson{ticket, nullptr, ticket->reservation_no};
    for (const auto& inv : ticket->invitation)
      v.rows << AppInfo::EntrancePerson{ticket, inv, inv->invitation_reservation_no};
    v.offlineCapable = ticket->off_line == 1;
  }
  v.accidentMode = EntryAdmission::AccidentMode(false, false, v.rows);
  v.completionTime = PinoExtensions::ToTicketPattern(PinoDateTime::Now());
  EntryAdmission::instance().Admit(v);
  say(QStringLiteral("A"));
}

int runPhone(const QStringList& args) {
  say(QStringLiteral("P %1").arg(::getpid()));
  API api;
  API::RunSettings settings;
  QString error;
  if (!API::RunSettingsFromOptions(args[2], args[3], &settings, &error)) {
    std::fputs(error.toUtf8().constData(), stderr);
    return 2;
  }
  api.configure(settings);
  api.hooks.log = [](API::LogLevel, const QString&) {};
  AppInfo::SetDataDir(args[1]);
  AppInfo& info = AppInfo::instance();
  if (info.SessionId.isEmpty()) info.Set(args[4], args[5], QString());
  say(QStringLiteral("L ") + holdings(info));

  EntryAdmission& admission = EntryAdmission::instance();
  admission.setClient(&api);
  QObject::connect(&admission, &EntryAdmission::requestSent, [] { say(QStringLiteral("R")); });
  QObject::connect(&admission, &EntryAdmission::answered,
                   [](const QString&, int status, EntryAdmission::Outcome, bool) {
                     say(QStringLiteral("D %1").arg(status));
                   });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  input.setEnabled(false);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    char line[256];
    const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
      input.setEnabled(false);
      QCoreApplication::exit(0);
      return;
    }
    line[n] = 0;
    for (const QString& command : QString::fromLatin1(line).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (command.startsWith(QLatin1String("T "))) tear(command.mid(2).trimmed());
      if (command == QLatin1String("X")) QCoreApplication::exit(0);
    }
  });

  // The start of the top screen: the upload of what waits, then both lists.
  api.OfflineProcess([&](int uploaded) {
    if (uploaded != 200) {
      say(QStringLiteral("V failed upload %1").arg(uploaded));
      input.setEnabled(true);
      return;
    }
    api.GetTicketData(false, [&](const API::Response& available) {
      if (available.status_cd != 200) {
        say(QStringLiteral("V failed available %1").arg(available.status_cd));
        input.setEnabled(true);
        return;
      }
      api.GetTicketData(true, [&](const API::Response& used) {
        say(used.status_cd == 200 ? QStringLiteral("V ") + holdings(AppInfo::instance())
                                  : QStringLiteral("V failed used %1").arg(used.status_cd));
        input.setEnabled(true);
      });
    });
  });
  const int rc = QCoreApplication::exec();
  AppInfo::FlushSaves();
  return rc;
}

// One line of stdin, read a byte at a time: what follows is the next phone's.
bool readCommand(std::string* line) {
  line->clear();
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    *line += c;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 6) {
    std::fputs("usage: entry_kill_child DATA_DIR SERVER_URL CA_CERT TEL SESSION\n", stderr);
    return 2;
  }
  std::string command;
  while (readCommand(&command)) {
    if (command == "X") break;
    if (command != "F") continue;  // a line a killed phone did not read
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      const int rc = runPhone(args);
      std::fflush(stdout);
      _exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    say(QStringLiteral("E"));
  }
  return 0;
}
