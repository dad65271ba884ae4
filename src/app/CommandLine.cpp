/*
 * Turns an argument list into a CommandLineOptions value, or into the first error met.
 * ParseCommandLine looks each name up in one table, which says whether a value follows and whether
 * the build allows the option, and then checks and stores the value. WithoutQtOptions has to
 * filter the list first, because the parser would refuse "-platform" as unknown. Parsing itself
 * changes no global state: the options of the run become visible through Current() after a call to
 * SetCurrent, and until then Current() gives the defaults.
 */
#include "app/CommandLine.h"

#include <QRegularExpression>

#include <cmath>

#include "BuildSettings.h"

namespace {

// Current() hands out a reference to this object, so a later SetCurrent shows through references
// taken earlier.
CommandLineOptions g_current;

struct Option {
  const char* name;
  bool takesValue;
  bool developmentOnly;
};

// A new option needs a row here, a branch in ParseCommandLine and a line in CommandLineHelp. With
// the row alone it would be accepted and then silently ignored.
constexpr Option kOptions[] = {
    {"--data-dir", true, false},   {"--link", true, false},  {"--screenshot", true, false},
    {"--exit-after", true, false}, {"--scale", true, false}, {"--platform-profile", true, false},
    {"--window-size", true, false},
    {"--help", false, false},      {"--demo", false, true},  {"--server", true, true},
    {"--ca-cert", true, true},
    {"--flow", true, true},        {"--flow-log", true, true}, {"--dev-signin", true, true},
};

const Option* findOption(const QString& name) {
  for (const auto& o : kOptions) {
    if (name != QLatin1String(o.name)) continue;
    // In a build without development options these names look exactly like misspelt ones, so the
    // caller reports "unknown option" for both.
    if (o.developmentOnly && !BuildSettings::DevOptions) return nullptr;
    return &o;
  }
  return nullptr;
}

bool parseNumber(const QString& text, double* out) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

const CommandLineOptions& CommandLineOptions::Current() {
  return g_current;
}

void CommandLineOptions::SetCurrent(const CommandLineOptions& options) {
  g_current = options;
}

CommandLineResult ParseCommandLine(const QStringList& arguments) {
  CommandLineResult r;
  // Returns a copy of the result with ok false; options read before the error are still in it, so
  // callers must test ok first.
  auto fail = [&r](const QString& message) {
    r.ok = false;
    r.error = message;
    return r;
  };
  for (int i = 0; i < arguments.size(); ++i) {
    QString name = arguments[i];
    std::optional<QString> inlineValue;
    if (const int eq = name.indexOf(QLatin1Char('=')); name.startsWith(QLatin1String("--")) && eq > 0) {
      inlineValue = name.mid(eq + 1);
      name = name.left(eq);
    }
    const Option* option = findOption(name);
    if (!option) {
      if (!name.startsWith(QLatin1Char('-')))
        return fail(QStringLiteral("unexpected argument '%1'").arg(name));
      return fail(QStringLiteral("unknown option '%1'").arg(name));
    }
    QString value;
    if (option->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        // Takes the next argument whatever it looks like: "--link --help" stores "--help" as the
        // link and shows no help. The extra step of i keeps the value from being parsed as an
        // option.
        value = arguments[++i];
      } else {
        return fail(QStringLiteral("option '%1' needs a value").arg(name));
      }
      // Catches "--link=" as well as an empty separate argument, so an empty string in the options
      // means that the option was not given.
      if (value.isEmpty()) return fail(QStringLiteral("option '%1' needs a value").arg(name));
    } else if (inlineValue) {
      return fail(QStringLiteral("option '%1' takes no value").arg(name));
    }

    auto& o = r.options;
    // Each branch overwrites its field, so when an option is repeated the last one counts.
    if (name == QLatin1String("--data-dir")) {
      o.dataDir = value;
    } else if (name == QLatin1String("--link")) {
      o.link = value;
    } else if (name == QLatin1String("--screenshot")) {
      o.screenshot = value;
    } else if (name == QLatin1String("--exit-after")) {
      double seconds = 0;
      // Zero is allowed, and since the field is an optional it stays distinct from "not given".
      if (!parseNumber(value, &seconds) || seconds < 0)
        return fail(
            QStringLiteral("--exit-after needs a number of seconds (0 or more), not '%1'").arg(value));
      o.exitAfterSeconds = seconds;
    } else if (name == QLatin1String("--scale")) {
      double scale = 0;
      if (!parseNumber(value, &scale) || scale < 0.25 || scale > 8)
        return fail(QStringLiteral("--scale needs a factor from 0.25 to 8, not '%1'").arg(value));
      o.scale = scale;
    } else if (name == QLatin1String("--window-size")) {
      // Three or four digits per side keep toInt far from overflow. A text that does not match
      // gives 0 by 0 and fails the same range check: "320x568" passes, "200x568" matches but is
      // too narrow, "320*568" does not match.
      static const QRegularExpression size(QStringLiteral("^([0-9]{3,4})x([0-9]{3,4})$"));
      const auto m = size.match(value);
      const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
      const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
      if (w < 240 || w > 2000 || h < 320 || h > 4000)
        return fail(QStringLiteral("--window-size needs WIDTHxHEIGHT in window pixels (e.g. 320x568), not '%1'")
                        .arg(value));
      o.windowSize = QSize(w, h);
    } else if (name == QLatin1String("--platform-profile")) {
      o.platformProfile = value;
    } else if (name == QLatin1String("--help")) {
      o.help = true;
    } else if (name == QLatin1String("--demo")) {
      o.demo = true;
    } else if (name == QLatin1String("--server")) {
      o.server = value;
    } else if (name == QLatin1String("--ca-cert")) {
      o.caCert = value;
    } else if (name == QLatin1String("--flow")) {
      o.flow = value;
    } else if (name == QLatin1String("--flow-log")) {
      o.flowLog = value;
    } else if (name == QLatin1String("--dev-signin")) {
      static const QRegularExpression digits(QStringLiteral("^[0-9]{10,11}$"));
      if (!digits.match(value).hasMatch())
        return fail(
            QStringLiteral("--dev-signin needs a phone number of 10 or 11 digits, not '%1'").arg(value));
      o.devSignIn = value;
    }
  }
  // Reached after every argument has passed; an empty list is valid too and gives the defaults.
  r.ok = true;
  return r;
}

// Drops Qt's own options by exact name, together with the value that follows where there is one:
// "-platform offscreen --scale 2" leaves "--scale 2". The order of the remaining arguments is
// kept.
QStringList WithoutQtOptions(const QStringList& arguments) {
  static const QStringList withValue = {
      QStringLiteral("-platform"),       QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
      QStringLiteral("-plugin"),         QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
      QStringLiteral("-qwindowtitle"),   QStringLiteral("-display"),            QStringLiteral("-geometry"),
      QStringLiteral("-style"),          QStringLiteral("-stylesheet"),         QStringLiteral("-session"),
  };
  static const QStringList flags = {QStringLiteral("-reverse"), QStringLiteral("-nograb"),
                                    QStringLiteral("-dograb"), QStringLiteral("-sync")};
  QStringList out;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (withValue.contains(a)) {
      // Steps over the value. If the option is the last argument, i passes the end and the loop
      // simply stops.
      ++i;
      continue;
    }
    if (flags.contains(a) || a.startsWith(QLatin1String("-qmljsdebugger="))) continue;
    out << a;
  }
  return out;
}

QString CommandLineHelp() {
  QString text = QStringLiteral(
      "Usage: tessera [options]\n"
      "\n"
      "  --data-dir DIR            persistent data directory of the state store\n"
      "                            (default: the platform's application-data location)\n"
      "  --link URL                the launch link, as the platform would hand it over;\n"
      "                            with tessera already running on the same data directory,\n"
      "                            the link goes to that instance as a link received while running\n"
      "  --screenshot FILE         write a PNG of the window once start-up transitions have settled\n"
      "  --exit-after SECONDS      quit after this many seconds\n"
      "  --scale F                 UI scale factor (device pixels per window pixel, 0.25 to 8)\n"
      "  --platform-profile FILE   device profile of the desktop simulator (JSON)\n"
      "  --window-size WxH         window size in window pixels (default 390x844), e.g. 320x568\n"
      "  --help                    show this text and exit\n");
  // The same switch as in findOption, so the help lists the development options exactly in the
  // builds that accept them.
  if (BuildSettings::DevOptions) {
    text += QStringLiteral(
        "\nDevelopment build:\n"
        "  --demo                    run against the development server, started beside the app\n"
        "  --server URL              the ticketing server to use (https only)\n"
        "  --ca-cert FILE            a PEM certificate trusted in addition to the system's\n"
        "  --flow FILE.json          run the steps of FILE once start-up has settled, then quit\n"
        "                            (exit code 0 when all pass, 3 at the first failing step)\n"
        "  --flow-log FILE.jsonl     one JSON line per flow step: index, verb, ok, ms, scene\n"
        "  --dev-signin TEL          start signed in as TEL: the development server (--server or\n"
        "                            --demo) issues a session, stored as the developer login stores one\n");
  }
  text += QStringLiteral(
      "\nOn the desktop, Escape (and Backspace outside a text field) is the system back key;\n"
      "minimising the window sends the application to the background, restoring returns it.\n");
  return text;
}
