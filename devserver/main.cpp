// tessera-devserver: the development ticketing server, on loopback HTTPS.
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>

#include "devserver/DevServer.h"

namespace {

// Runs a ticketing server for development from the command line: the arguments fill a
// DevServerOptions and a few local variables, the server is built and started, and the main thread
// then sleeps until SIGINT or SIGTERM. What travels in the options must be complete before the
// server is constructed, while the mail code, version verdict and demo holder are applied to its
// service after a successful start. The exit status is 2 for a bad command line, 1 when the start
// fails and 0 after a stop signal or a help request.
void usage(FILE* out) {
  std::fprintf(
      out,
      "usage: tessera-devserver [--port N] [--state FILE] [--sample] [--tickets FILE]...\n"
      "                         [--fault ACTION=KIND]... [--version-status N] [--mail-code NNNN] [--demo]\n"
      "  --port N            port on 127.0.0.1 (0, the default, picks a free one)\n"
      "  --state FILE        JSON state kept across restarts (default: ./devserver-state/state.json);\n"
      "                      the CA and server certificate are made beside it on first start\n"
      "  --sample            seed sample holders and performances around now\n"
      "  --tickets FILE      also serve the tickets of FILE (a JSON array)\n"
      "  --fault ACTION=KIND delay:MS, http:CODE, html, drop or status:N for that action\n"
      "                      (KIND*N: only the next N requests of it)\n"
      "  --version-status N  verdict of the version check (2: update required, 4: blocked)\n"
      "  --mail-code NNNN    the code every passcode mail carries (tests and flows; random by default)\n"
      "  --demo              sign up the demo holder (an installation id and a session for the sample\n"
      "                      number) and write the console to standard error (tessera --demo)\n"
      "controls: POST "
      "https://127.0.0.1:PORT/__dev/{fault,version,sms,call,sms-code,limit,session,sample,image,outage,requests,state}\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  DevServerOptions options;
  options.stateFile = QDir::current().filePath(QStringLiteral("devserver-state/state.json"));
  // -1 stands for "option not given": the test for >= 0 after the start then leaves the service's
  // verdict alone, while a given 0 is applied.
  int versionStatus = -1;
  QString mailCode;
  bool demo = false;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop does not read
    // it as an option: with --port at index 1, i becomes 2 and the loop goes on at 3. The message
    // can still name the option because a is bound to the list element, not to i. A lambda cannot
    // return from main, hence the exit.
    auto value = [&](QString* out) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "tessera-devserver: %s wants a value\n", qPrintable(a));
        std::exit(2);
      }
      *out = args[++i];
    };
    QString v;
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      usage(stdout);
      return 0;
    } else if (a == QLatin1String("--port")) {
      value(&v);
      bool ok = false;
      options.port = v.toInt(&ok);
      // toInt gives 0 for text that is no number, and 0 is a valid port here (pick a free one), so
      // ok has to be tested as well as the range.
      if (!ok || options.port < 0 || options.port > 65535) {
        std::fprintf(stderr, "tessera-devserver: --port wants 0..65535, not %s\n", qPrintable(v));
        return 2;
      }
    } else if (a == QLatin1String("--state")) {
      value(&options.stateFile);
    } else if (a == QLatin1String("--sample")) {
      options.sample = true;
      options.sampleFixtures = true;
    } else if (a == QLatin1String("--tickets")) {
      value(&v);
      options.ticketFiles << v;
    } else if (a == QLatin1String("--fault")) {
      value(&v);
      options.faults << v;
    } else if (a == QLatin1String("--mail-code")) {
      value(&mailCode);
      if (mailCode.size() != 4 || !std::all_of(mailCode.begin(), mailCode.end(), [](QChar c) { return c.isDigit(); })) {
        std::fprintf(stderr, "tessera-devserver: --mail-code wants four digits\n");
        return 2;
      }
    } else if (a == QLatin1String("--demo")) {
      demo = true;
    } else if (a == QLatin1String("--version-status")) {
      value(&v);
      bool ok = false;
      versionStatus = v.toInt(&ok);
      if (!ok) {
        std::fprintf(stderr, "tessera-devserver: --version-status wants a number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "tessera-devserver: unknown option %s\n", qPrintable(a));
      usage(stderr);
      return 2;
    }
  }

  // Block the stop signals before the listener thread starts, so only the
  // main thread receives them (through sigwait below).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits the signal mask of its creator, so this must stay ahead of the server's
  // construction and start. A blocked signal stays pending: a SIGTERM that arrives during the
  // start ends the sigwait below at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (demo) {
    options.console = [](const QString& line) {
      std::fprintf(stderr, "devserver: %s\n", line.toUtf8().constData());
    };
  }
  DevServer server(options);
  QString error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "tessera-devserver: %s\n", qPrintable(error));
    return 1;
  }
  if (!mailCode.isEmpty()) server.Service().SetMailCode(mailCode);
  if (versionStatus >= 0)
    server.Service().SetVersionStatus(versionStatus, QStringLiteral("新しいバージョンをご利用ください。"));
  if (demo) {
    // The demo holder: an installation id verified for the sample number, and
    // a session, as a sign-up would leave them.
    const QString tel = QString::fromLatin1(DevService::DemoTel);
    const QJsonObject made = server.Service().Handle(
        QStringLiteral("makeAid"), FormArgs{{QStringLiteral("device"), QStringLiteral("desktop")},
                                            {QStringLiteral("os_version"), QStringLiteral("demo")},
                                            {QStringLiteral("app_version"), QStringLiteral("demo")}});
    // Handle answers an envelope with the new aid at data.aid; a missing level reads as an empty
    // object or string, so the lookup itself cannot fail.
    server.Service().IssueSession(tel, made.value(QStringLiteral("data")).toObject().value(QStringLiteral("aid")).toString());
    std::fprintf(stderr, "devserver: demo on %s, CA %s\n", server.BaseUrl().toUtf8().constData(),
                 server.Certs().caCert.toUtf8().constData());
  }
  std::printf("CA certificate: %s\n", qPrintable(server.Certs().caCert));
  std::printf("listening on %s\n", qPrintable(server.BaseUrl()));
  // Standard output is fully buffered when it goes to a pipe, and the main thread blocks next:
  // without the flush, a parent process waiting for the address would not see it.
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}
