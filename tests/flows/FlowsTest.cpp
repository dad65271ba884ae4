// Every flow in tests/flows/ runs against its own tessera-devserver and must
// pass (exit code 0, no QML warning, its dump expectations met); flows that
// are broken on purpose end with exit code 3, one line naming the step, and
// a data directory as a normal quit leaves it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BuildSettings.h"
#include "FlowSupport.h"

using namespace flows;

namespace {

std::vector<std::string> flowFiles() {
  std::vector<std::string> out;
  const QDir dir(QStringLiteral(TESSERA_FLOWS_DIR));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    out.push_back(dir.filePath(name).toStdString());
  return out;
}

std::string testName(const std::string& file) {
  std::string name = QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

QString describe(const FlowRun& run) {
  return QStringLiteral("exit %1\n--- stderr\n%2\n--- flow log\n%3\n--- devserver\n%4")
      .arg(run.exitCode)
      .arg(run.stderrText, run.logText, run.serverOutput.right(4000));
}

// The lines the flow runner wrote about the run (the app's own log lines start otherwise).
QStringList flowLines(const QString& stderrText) {
  QStringList out;
  for (const QString& line : stderrText.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("tessera: flow"))) out << line;
  return out;
}

// One test per flow file, "Flow.<file name>", so CTest runs them side by side.
class FlowFile : public testing::Test {
 public:
  explicit FlowFile(std::string file) : file_(std::move(file)) {}
  void TestBody() override;

 private:
  std::string file_;
};

const bool registered = [] {
  for (const std::string& file : flowFiles())
    testing::RegisterTest("Flow", testName(file).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [file]() -> testing::Test* { return new FlowFile(file); });
  return true;
}();

}  // namespace

void FlowFile::TestBody() {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "production builds run no flows";
  const QString file = QString::fromStdString(file_);
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const FlowRun run = RunFlow(file, root.path());
  ASSERT_TRUE(run.finished) << "the flow did not end\n" << describe(run).toStdString();
  EXPECT_EQ(run.exitCode, 0) << describe(run).toStdString();
  EXPECT_TRUE(run.qmlWarnings.isEmpty()) << run.qmlWarnings.join('\n').toStdString();
  const QStringList missing = CheckDumps(ReadHeader(file), run.workDir);
  EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

TEST(BadFlow, EndsWithExitCodeThreeAndOneLineNamingTheStep) {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "production builds run no flows";
  struct Case {
    const char* what;
    QByteArray flow;
    const char* line;  // a regular expression the one line must match
  };
  const QByteArray signedIn = R"({"signIn": "09012345678", "steps": )";
  const Case cases[] = {
      {"unreadable JSON", R"([{"expectScene": "Top"},)", "^tessera: flow: the flow file .* is not JSON"},
      {"unknown verb", signedIn + R"([{"expectScene": "Top"}, {"tapp": "メニュー"}]})",
       "^tessera: flow step 1: unknown verb 'tapp'$"},
      {"a step without its name",
       signedIn + R"([{"expectScene": "Top"}, {"waitFor": "メニュー"}, {"tap": ""}]})",
       "^tessera: flow step 2: tap needs a name"},
      {"a name nobody has",
       signedIn + R"([{"expectScene": "Top"}, {"tap": "存在しないボタン", "timeout": 300}]})",
       "^tessera: flow step 1 \\(tap\\): no visible, enabled item named \"存在しないボタン\" within 300 ms$"},
      {"a step that times out",
       signedIn + R"([{"waitFor": "メニュー"}, {"expectScene": "Detail", "timeout": 300}]})",
       "^tessera: flow step 1 \\(expectScene\\): the scene is Top, not Detail, after 300 ms$"},
  };
  // The folder a passing flow leaves, to compare with.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString normal =
      WriteFile(root.path(), "normal.json", signedIn + R"([{"expectScene": "Top"}, {"quit": true}]})");
  const FlowRun reference = RunFlow(normal, root.filePath("normal"));
  ASSERT_EQ(reference.exitCode, 0) << describe(reference).toStdString();
  // The state files; the completion images arrive in the background, so how
  // many are there at a quit depends on timing.
  auto stateFiles = [](const QString& dataDir) {
    QStringList out;
    for (const QString& f : FilesUnder(dataDir))
      if (!f.contains(QLatin1String("/completonImages/"))) out << f;
    return out;
  };
  const QStringList normalFiles = stateFiles(reference.dataDir);
  ASSERT_FALSE(normalFiles.isEmpty());
  // A broken file has no settings, so that run starts signed out: compare it with a signed-out quit.
  const FlowRun signedOut = RunFlow(WriteFile(root.path(), "signed-out.json", R"([{"quit": true}])"),
                                    root.filePath("signed-out"));
  ASSERT_EQ(signedOut.exitCode, 0) << describe(signedOut).toStdString();
  const QStringList signedOutFiles = stateFiles(signedOut.dataDir);
  ASSERT_FALSE(signedOutFiles.isEmpty());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString dir = root.filePath(QString::fromLatin1(c.what).replace(' ', '-'));
    const FlowRun run = RunFlow(WriteFile(dir, "flow.json", c.flow), dir);
    ASSERT_TRUE(run.finished) << describe(run).toStdString();
    EXPECT_EQ(run.exitCode, 3) << describe(run).toStdString();
    const QStringList lines = flowLines(run.stderrText);
    ASSERT_EQ(lines.size(), 1) << describe(run).toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.line)).match(lines[0]).hasMatch())
        << lines[0].toStdString();
    // The data folder holds what a normal quit leaves, and the next start reads it.
    EXPECT_EQ(stateFiles(run.dataDir), QByteArray(c.what) == "unreadable JSON" ? signedOutFiles : normalFiles);
    const FlowRun again = RunFlow(normal, dir + "/again", run.dataDir);
    EXPECT_EQ(again.exitCode, 0) << describe(again).toStdString();
    for (const QString& f : FilesUnder(run.dataDir))
      EXPECT_FALSE(f.contains(QLatin1String(".unreadable-")) || f.contains(QLatin1String(".tmp-")))
          << f.toStdString();
  }
}

// An offline-capable seat torn while the server drops the connection stays
// entered without a dialog; when the holder comes back to the screen after
// half an hour the server answers again: the queued entry goes up exactly
// once, with the time of the tear, before the ticket list is fetched.
TEST(EntryUploadFlow, ServerBackAfterAnOfflineTearUploadsOnceBeforeTheListWithTheOriginalTime) {
  if (!BuildSettings::DevOptions) GTEST_SKIP() << "production builds run no flows";
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QByteArray flow = R"({
    "signIn": "09012345678",
    "devserver": ["--fault", "ticket/completion=drop*1"],
    "expect": {"queued.json": {"scene": "Entry", "overlays": [],
                               "items": [{"nameContains": "入場時間：", "role": "CheckBox"}]}},
    "steps": [
      {"expectScene": "Top"},
      {"tap": "閉じる"},
      {"waitGone": "閉じる"},
      {"tapText": "テッセラ ライブ 2026 東京公演、"},
      {"expectScene": "Entry"},
      {"waitFor": "入場スワイプ"},
      {"swipe": {"fingers": 2, "on": "入場スワイプ", "from": [0.1, 0.5], "to": [0.9, 0.5], "ms": 300}},
      {"wait": 1500},
      {"dump": "queued.json"},
      {"lifecycle": "background"},
      {"clock": {"advanceSeconds": 1860}},
      {"lifecycle": "return"},
      {"wait": 2000},
      {"dump": "after.json"}
    ]})";
  const QString file = WriteFile(root.path(), "upload.json", flow);
  const FlowRun run = RunFlow(file, root.filePath("run"));
  ASSERT_TRUE(run.finished) << describe(run).toStdString();
  ASSERT_EQ(run.exitCode, 0) << describe(run).toStdString();
  const QStringList missing = CheckDumps(ReadHeader(file), run.workDir);
  EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();

  // The time the row showed after the tear.
  QFile queued(QDir(run.workDir).filePath(QStringLiteral("queued.json")));
  ASSERT_TRUE(queued.open(QIODevice::ReadOnly));
  const QString dump = QString::fromUtf8(queued.readAll());
  const auto shown = QRegularExpression(QStringLiteral("入場時間：(\\d{4})/(\\d\\d)/(\\d\\d) (\\d\\d:\\d\\d:\\d\\d)")).match(dump);
  ASSERT_TRUE(shown.hasMatch()) << dump.toStdString();
  const QString tornAt = QStringLiteral("%1-%2-%3 %4").arg(shown.captured(1), shown.captured(2), shown.captured(3),
                                                           shown.captured(4));

  const QStringList lines = run.serverOutput.split(QLatin1Char('\n'));
  QList<int> dropped, taken, lists;
  QStringList entered;
  static const QRegularExpression enteredAt(QStringLiteral("^seat \\S+ entered at (.+)$"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.contains(QLatin1String("/api/ticket/completion/ ")) && l.contains(QLatin1String("injected"))) dropped << i;
    if (l.contains(QLatin1String("/api/ticket/completion/ ")) && l.contains(QLatin1String("status_cd 200"))) taken << i;
    if (l.contains(QLatin1String("/api/ticket/list/unused"))) lists << i;
    if (const auto m = enteredAt.match(l.trimmed()); m.hasMatch()) entered << m.captured(1);
  }
  ASSERT_EQ(dropped.size(), 1) << describe(run).toStdString();
  ASSERT_EQ(taken.size(), 1) << describe(run).toStdString();
  EXPECT_GT(taken[0], dropped[0]);
  // The first list request after the server came back follows the upload.
  int nextList = -1;
  for (int i : lists)
    if (i > dropped[0] && nextList < 0) nextList = i;
  ASSERT_GE(nextList, 0) << describe(run).toStdString();
  EXPECT_LT(taken[0], nextList);
  EXPECT_EQ(entered, QStringList{tornAt});
}
