/*
 * Checks the command line at two levels. The first tests call the parser in process and look at
 * its result: a success flag, a one-line error and the parsed options. The later ones start the
 * built program through a helper that fixes the environment, and judge it by exit code, output
 * streams and files left behind. Options for development builds are compared with the build
 * setting, so the same tests hold in both kinds of build. The last test is separate and compares
 * the README with the source tree.
 */
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "app/CommandLine.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

// A value may follow its option as the next argument or after an equals sign; the list mixes both
// forms.
TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  const auto r =
      ParseCommandLine({"--data-dir", "/tmp/d", "--link=https://a/ulink/app.html?ex_app=1", "--screenshot",
                        "s.png", "--exit-after", "2.5", "--scale=2", "--platform-profile", "p.json", "--window-size", "320x568"});
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.link, "https://a/ulink/app.html?ex_app=1");  // "=" inside the value survives
  EXPECT_EQ(r.options.screenshot, "s.png");
  // The exit delay is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(r.options.exitAfterSeconds);
  EXPECT_DOUBLE_EQ(*r.options.exitAfterSeconds, 2.5);
  EXPECT_DOUBLE_EQ(r.options.scale, 2);
  EXPECT_EQ(r.options.platformProfile, "p.json");
  EXPECT_EQ(r.options.windowSize, QSize(320, 568));
  // Without the option the size stays an invalid QSize, which tells "not given" apart from a given
  // size.
  EXPECT_FALSE(ParseCommandLine({}).options.windowSize.isValid());
  EXPECT_FALSE(r.options.help);
  EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
  EXPECT_TRUE(ParseCommandLine({}).ok);
}

TEST(CommandLine, RejectsUnknownOptionsAndMalformedValuesWithOneLine) {
  // Some of these are well formed but out of range: "320x10" is a proper size with too small a
  // height, and "inf" and "nan" are accepted by Qt's number parsing, so they need a check of their
  // own.
  const QStringList cases[] = {
      {"--frobnicate"},         {"stray"},
      {"--data-dir"},           {"--data-dir="},
      {"--exit-after", "soon"}, {"--exit-after", "-1"},
      {"--exit-after", "inf"},  {"--scale", "0"},
      {"--scale", "nan"},       {"--scale", "x2"},
      {"--window-size", "320"}, {"--window-size", "320x10"},
      {"--window-size", "-320x568"}, {"--window-size", "320x568x2"},
      {"--help=yes"},           {"-h"},
  };
  for (const auto& args : cases) {
    const auto r = ParseCommandLine(args);
    EXPECT_FALSE(r.ok) << qPrintable(args.join(' '));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.error.contains('\n'));
  }
}

TEST(CommandLine, DevelopmentOptionsOnlyInDevelopmentBuilds) {
  const auto r = ParseCommandLine({"--demo", "--server", "https://127.0.0.1:8443", "--ca-cert", "ca.pem"});
  // In other builds these options are refused like unknown ones, so success must equal the build
  // setting.
  EXPECT_EQ(r.ok, BuildSettings::DevOptions);
  if (BuildSettings::DevOptions) {
    EXPECT_TRUE(r.options.demo);
    EXPECT_EQ(r.options.server, "https://127.0.0.1:8443");
    EXPECT_EQ(r.options.caCert, "ca.pem");
    EXPECT_TRUE(CommandLineHelp().contains("--demo"));
  } else {
    EXPECT_FALSE(CommandLineHelp().contains("--demo"));
  }
}

TEST(CommandLine, FlowOptionsAreDevelopmentOptions) {
  const auto r = ParseCommandLine(
      {"--flow", "top.json", "--flow-log=log.jsonl", "--dev-signin", "09012345678"});
  EXPECT_EQ(r.ok, BuildSettings::DevOptions);
  EXPECT_EQ(CommandLineHelp().contains("--flow"), BuildSettings::DevOptions);
  EXPECT_EQ(CommandLineHelp().contains("--dev-signin"), BuildSettings::DevOptions);
  // Elsewhere the parse has failed, so there are no values left to compare.
  if (!BuildSettings::DevOptions) return;
  EXPECT_EQ(r.options.flow, "top.json");
  EXPECT_EQ(r.options.flowLog, "log.jsonl");
  EXPECT_EQ(r.options.devSignIn, "09012345678");
  // The holder is a phone number, nothing else.
  for (const char* tel : {"090-1234-5678", "0901234567x", "123", "090123456789"})
    EXPECT_FALSE(ParseCommandLine({"--dev-signin", tel}).ok) << tel;
}

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
const QString kTessera = QStringLiteral(TESSERA_BINARY_DIR "/src/app/tessera");

// What one child process left behind. An exit code of -1 stands for a crash, so it can't be
// mistaken for a code the program chose.
struct ProcessRun {
  int exitCode = -1;
  QString err;
  QString out;
};

// platform: the Qt platform the run asks for ("xcb" without a display fails
// as soon as the GUI starts).
ProcessRun RunTessera(const QStringList& args, const QString& platform = QStringLiteral("offscreen")) {
  QProcess p;
  // Static, so all runs share one folder, which lasts until the test program ends.
  static QTemporaryDir runtimeDir;  // Qt warns on stderr without one
  // The runtime directory is expected to be accessible to its owner alone; Qt warns about other
  // permissions, and the tests count the lines on stderr.
  QFile::setPermissions(runtimeDir.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
  env.insert("QT_QPA_PLATFORM", platform);
  // With both display variables gone, a run that asks for "xcb" can't reach the desktop of the
  // machine running the tests.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  // A leak report at exit would add lines to stderr and change the exit code, both of which are
  // checked here.
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  p.setProcessEnvironment(env);
  p.start(kTessera, args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardError()), QString::fromLocal8Bit(p.readAllStandardOutput())};
}
}  // namespace

TEST(TesseraProcess, BadArgumentsExitWithCodeTwoAndOneErrorLine) {
  QTemporaryDir dir;
  QFile profile(dir.filePath("bad.json"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  // Valid JSON with a wrong type: the level is text, not a number. The case list also has a
  // profile that doesn't exist, so both reading and content errors are covered.
  profile.write(R"({"sdkLevel":"new"})");
  profile.close();
  const QStringList cases[] = {
      {"--bogus"},
      {"--scale", "big"},
      {"--exit-after"},
      {"--platform-profile", dir.filePath("missing.json")},
      {"--platform-profile", dir.filePath("bad.json")},
  };
  for (const auto& args : cases) {
    const ProcessRun r = RunTessera(args);
    EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(' '));
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    // Exactly one line, so a stray Qt warning beside the error fails the test too.
    ASSERT_EQ(lines.size(), 1) << qPrintable(r.err);
    EXPECT_TRUE(lines[0].startsWith("tessera: ")) << qPrintable(lines[0]);
  }
}

TEST(TesseraProcess, ScreenshotIsAPngOfTheWindow) {
  QTemporaryDir dir;
  const QString png = dir.filePath("first.png");
  const ProcessRun r =
      RunTessera({"--data-dir", dir.filePath("data"), "--screenshot", png, "--exit-after", "1"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // No window size is passed, so this is also the check of the default size.
  EXPECT_EQ(image.size(), QSize(390, 844));
}

// Runs on sibling data directories must not share a signed-in state.
TEST(TesseraProcess, StateStaysInsideTheDataDirectoryGiven) {
  QTemporaryDir dir;
  const QString data = dir.filePath("data");
  const ProcessRun r = RunTessera({"--data-dir", data, "--exit-after", "1"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_TRUE(QFileInfo::exists(data + "/local/.k3.dat"));
  EXPECT_TRUE(QFileInfo::exists(data + "/local/.app_data6j.dat"));
  // The data directory is "data" inside the temporary folder. A store placed beside it instead of
  // in it would show up as "local" here.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("local")));
}

TEST(TesseraProcess, HelpAndOptionErrorsNeedNoDisplay) {
  // Creating the GUI application on "xcb" without a display ends the process with an error. An
  // exit code of 0 therefore shows that help is answered before that point.
  const ProcessRun help = RunTessera({"--help"}, QStringLiteral("xcb"));
  EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
  EXPECT_TRUE(help.out.startsWith("Usage: tessera")) << qPrintable(help.out);
  const ProcessRun bad = RunTessera({"--scale", "big"}, QStringLiteral("xcb"));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err.split('\n', Qt::SkipEmptyParts).size(), 1) << qPrintable(bad.err);
  // Qt's own options are still Qt's.
  const ProcessRun qtOption = RunTessera({"-platform", "offscreen", "--help"}, QStringLiteral("xcb"));
  EXPECT_EQ(qtOption.exitCode, 0) << qPrintable(qtOption.err);
}

TEST(TesseraProcess, WhatARunCannotWriteIsRefusedAtStart) {
  QTemporaryDir dir;
  // The store's folder "local" beside its directory is taken by a file.
  const QString blocked = dir.filePath("blocked");
  QDir().mkpath(blocked);
  // A plain file where a folder is needed blocks its creation for every user, whereas removed
  // write permission would not stop root.
  QFile taken(blocked + "/local");
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  struct Case {
    const char* name;
    QStringList args;
    const char* says;
  };
  // The 30 second exit is a fallback: a run that is wrongly accepted ends by itself and fails on
  // its exit code instead of hanging.
  const Case cases[] = {
      {"screenshot into a missing folder",
       {"--data-dir", dir.filePath("data"), "--screenshot", dir.filePath("missing/shot.png"), "--exit-after", "30"},
       "--screenshot"},
      {"data directory whose files cannot be written", {"--data-dir", blocked, "--exit-after", "30"},
       "data directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun r = RunTessera(c.args);
    EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(r.err);
    EXPECT_TRUE(lines[0].contains(QLatin1String(c.says))) << qPrintable(lines[0]);
  }
  // The refusal must not have created the missing folder on the way.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

// Every folder the README's folder map names is in the tree.
TEST(Readme, FolderMapNamesOnlyFoldersThatExist) {
  QFile readme(QStringLiteral(TESSERA_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("## Folder map"));
  ASSERT_GE(start, 0);
  // Cuts out the section up to the next second-level heading. A "### " heading doesn't end it,
  // because the searched text has a space after the second hash.
  const QString map = text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
  QStringList named;
  // Takes backquoted paths that begin with a known top folder, without the closing slash:
  // `src/app/` gives src/app. Text with "<" in it is a placeholder and doesn't match.
  const QRegularExpression folder(QStringLiteral("`((?:src|tests|devserver|resources|bench|fuzz|docs)[^`<]*?)/?`"));
  for (auto it = folder.globalMatch(map); it.hasNext();) named << it.next().captured(1);
  // Guards against an empty pass: if the pattern stopped matching, the loop below would check
  // nothing.
  ASSERT_GT(named.size(), 8);
  for (const QString& f : named)
    EXPECT_TRUE(QFileInfo(QStringLiteral(TESSERA_SOURCE_DIR "/") + f).isDir()) << f.toStdString();
}
