#pragma once
// The desktop build's command line. Unknown options and malformed values are
// errors (one line, exit code 2); the development options exist only in
// development builds.

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

struct CommandLineOptions {
  QString dataDir;                         // --data-dir DIR (empty: the platform's location)
  QString link;                            // --link URL
  QString screenshot;                      // --screenshot FILE
  std::optional<double> exitAfterSeconds;  // --exit-after SECONDS
  double scale = 1.0;                      // --scale F
  QString platformProfile;                 // --platform-profile FILE
  QSize windowSize;                        // --window-size WxH (invalid: the phone size of Main.qml)
  bool help = false;                       // --help
  // Development builds only.
  bool demo = false;  // --demo
  QString server;     // --server URL
  QString caCert;     // --ca-cert FILE
  QString flow;       // --flow FILE.json
  QString flowLog;    // --flow-log FILE.jsonl
  QString devSignIn;  // --dev-signin TEL

  // The options of this run (set by main; read by the wiring of the server client).
  static const CommandLineOptions& Current();
  static void SetCurrent(const CommandLineOptions& options);
};

struct CommandLineResult {
  bool ok = false;
  CommandLineOptions options;
  QString error;  // one line, without the program name
};

// Parses the arguments after the program name; "--name value" and
// "--name=value" are both accepted.
CommandLineResult ParseCommandLine(const QStringList& arguments);

// The arguments without the options Qt's GUI application reads itself
// ("-platform offscreen", "-reverse" ...), so the command line can be read
// before the application object exists.
QStringList WithoutQtOptions(const QStringList& arguments);

// The --help text.
QString CommandLineHelp();
