// The state files read ahead of the start (on a worker at start-up): the
// start takes what was read only while the files on disk are the ones read,
// so a file replaced or damaged in between is read as it is now.
#include <gtest/gtest.h>

#include <thread>

#include "StoreFixtures.h"
#include "net/JsonFields.h"

namespace {

QByteArray encryptedState(const KeyMaterial& key, const QString& sessionId) {
  AppInfo state = GoldenRecord();
  state.SessionId = sessionId;
  return StateCipher::toBase64(StateCipher::derive(key).encrypt(state.ToJsonText()).value());
}

// What one start hands to its JSON reader, and its log and set-aside files.
struct StartSeen {
  QList<QByteArray> plaintexts;
  QStringList log;
  QStringList setAside;
};

StartSeen startWith(std::shared_ptr<const AppInfoFiles::ReadAhead> ahead) {
  AppInfoFiles files(AppInfo::DataDir());
  files.UseReadAhead(std::move(ahead));
  StartSeen seen;
  files.Start({}, [&](const QByteArray& plaintext, QString*) {
    seen.plaintexts << plaintext;
    return true;
  });
  seen.log = files.LogKeyAndDat().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  seen.setAside = files.SetAsidePaths();
  return seen;
}

// As the store replaces a file: a new file renamed over the old one.
void replaceFile(const QString& path, const QByteArray& bytes) {
  ASSERT_EQ(StoreFiles::WriteAtomically(path, bytes), QString()) << path.toStdString();
}

QString sessionOf(const QByteArray& plaintext) {
  AppInfo state;
  QString error;
  return AppInfo::ReadJsonText(plaintext, state, &error) ? state.SessionId : QStringLiteral("unreadable");
}

}  // namespace

TEST(StateReadAhead, TheStartTakesWhatWasReadOnlyWhileTheFilesAreTheOnesRead) {
  const KeyMaterial other{QStringLiteral("0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9"),
                          QStringLiteral("9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a")};
  struct Case {
    const char* name;
    std::function<void(const StoreSandbox&)> between;  // after the read-ahead, before the start
    QString session;                                   // what the start reads
  };
  const Case cases[] = {
      {"unchanged", [](const StoreSandbox&) {}, QStringLiteral("sess-first")},
      {"data file replaced",
       [](const StoreSandbox& box) {
         replaceFile(box.dataPath(), encryptedState(FixtureKey(), QStringLiteral("sess-second")));
       },
       QStringLiteral("sess-second")},
      {"key and data file replaced",
       [&](const StoreSandbox& box) {
         box.writeKey(box.keyPath(), other);
         replaceFile(box.dataPath(), encryptedState(other, QStringLiteral("sess-other")));
       },
       QStringLiteral("sess-other")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    StoreSandbox box;
    box.writeKey(box.keyPath(), FixtureKey());
    WriteBytes(box.dataPath(), encryptedState(FixtureKey(), QStringLiteral("sess-first")));
    auto ahead = AppInfoFiles::ReadCurrentFiles(AppInfo::DataDir(), AppInfoFiles::Layout::Android);
    ASSERT_TRUE(ahead->plaintext);
    EXPECT_EQ(sessionOf(*ahead->plaintext), QStringLiteral("sess-first"));
    c.between(box);

    const StartSeen seen = startWith(ahead);
    ASSERT_EQ(seen.plaintexts.size(), 1);
    EXPECT_EQ(sessionOf(seen.plaintexts[0]), c.session);
    EXPECT_EQ(seen.log, QStringList({"Key Exist", "Dat Exist"}));
  }
}

// A data file damaged after it was read ahead is set aside as it is now,
// and one that was unreadable when read ahead fails as a start without it does.
TEST(StateReadAhead, AnUnreadableDataFileFailsAsItIsOnDisk) {
  for (const bool damagedAfter : {true, false}) {
    SCOPED_TRACE(damagedAfter ? "damaged after the read-ahead" : "damaged before it");
    ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0)));
    StoreSandbox box;
    box.writeKey(box.keyPath(), FixtureKey());
    const QByteArray good = encryptedState(FixtureKey(), QStringLiteral("sess-first"));
    const QByteArray damaged = good.left(good.size() - 4);
    WriteBytes(box.dataPath(), damagedAfter ? good : damaged);
    auto ahead = AppInfoFiles::ReadCurrentFiles(AppInfo::DataDir(), AppInfoFiles::Layout::Android);
    if (damagedAfter) replaceFile(box.dataPath(), damaged);

    const StartSeen seen = startWith(ahead);
    EXPECT_TRUE(seen.plaintexts.isEmpty());
    ASSERT_EQ(seen.setAside.size(), 1);
    EXPECT_EQ(ReadBytes(seen.setAside[0]), damaged);
    ASSERT_EQ(seen.log.size(), 4);
    EXPECT_TRUE(seen.log[2].startsWith(QStringLiteral("LoadError :CryptographicException"))) << seen.log[2].toStdString();
  }
}

// The process's own read-ahead: the first access loads the same state, with
// the same log, as a start that reads the files itself.
TEST(StateReadAhead, AStartAfterTheReadAheadLoadsWhatAStartWithoutItLoads) {
  ManualClockScope clock;
  StoreSandbox box;
  box.start() = GoldenRecord();
  AppInfo::instance().Save();
  const QByteArray without = box.start().ToJsonText();
  const QString logWithout = AppInfo::Files().LogKeyAndDat();

  AppInfo::Unload();
  AppInfo::ReadAhead();
  const QByteArray with = AppInfo::instance().ToJsonText();
  EXPECT_EQ(with, without);
  EXPECT_EQ(AppInfo::Files().LogKeyAndDat(), logWithout);
  EXPECT_EQ(AppInfo::instance().SessionId, GoldenRecord().SessionId);
}

// The problems of a state read on the worker are reported by the start that
// takes it, on its thread, as a start that reads the file itself reports them.
TEST(StateReadAhead, TheReadingProblemsOfTheStateReadAheadAreReportedByTheStart) {
  ManualClockScope clock;
  StoreSandbox box;
  box.writeKey(box.keyPath(), FixtureKey());
  QByteArray text = GoldenRecord().ToJsonText();
  ASSERT_TRUE(text.contains("\"IntervalAuthConfirmTime\":300"));
  ASSERT_TRUE(text.contains("\"IsDisplayedDetailHint\":"));
  text.replace("\"IntervalAuthConfirmTime\":300", "\"IntervalAuthConfirmTime\":\"often\"");
  text.replace("\"IsDisplayedDetailHint\":", "\"IsDisplayedDetailHint\":[],\"_\":");
  const QByteArray file = StateCipher::toBase64(StateCipher::derive(FixtureKey()).encrypt(text).value());

  QStringList lines;
  QList<std::thread::id> threads;
  Json::SetIssueSink([&](const QString& line) {
    lines << line;
    threads << std::this_thread::get_id();
  });
  struct SinkReset {
    ~SinkReset() { Json::SetIssueSink(nullptr); }
  } sinkReset;

  WriteBytes(box.dataPath(), file);
  box.start();
  const QStringList without = lines;
  lines.clear();
  AppInfo::Unload();
  WriteBytes(box.dataPath(), file);  // the start above wrote the state back without the problems
  AppInfo::ReadAhead();
  const AppInfo& state = AppInfo::instance();

  EXPECT_EQ(without.size(), 2) << without.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines, without);
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(state.IntervalAuthConfirmTime, AppInfo().IntervalAuthConfirmTime);
  EXPECT_EQ(state.SessionId, GoldenRecord().SessionId);
  EXPECT_FALSE(ReadBytes(box.dataPath()) == file);  // written again without them
}
