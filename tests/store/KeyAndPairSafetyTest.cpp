// The key and data files are only ever useful together: the platform picks
// where both live, a data file is never written with a key that is not on
// disk, and a migration moves a key with its data file or moves neither.
#include <gtest/gtest.h>

#include "StoreFixtures.h"
#include "support/FakePlatform.h"
#include "support/QtWarnings.h"

namespace {

DeviceProfile iosProfile() {
  DeviceProfile profile;
  profile.platform = QStringLiteral("ios");
  return profile;
}

void installFirstJsonGeneration(const StoreSandbox& box, const char* keyName, const char* dataName) {
  box.writeKey(box.d(keyName), FixtureKey());
  WriteBytes(box.d(dataName), ReadBytes(FixturePath(QStringLiteral("generations/app_data5j.dat"))));
}

}  // namespace

TEST(StorePlatformLayout, AnIosStartKeepsItsFilesInTheDataDirectoryAcrossRestarts) {
  ManualClockScope clock;
  FakePlatform platform(iosProfile());
  StoreSandbox box;
  installFirstJsonGeneration(box, "k2.dat", "app_data5j.dat");

  AppInfo& info = box.start();
  EXPECT_EQ(info.SessionId, QStringLiteral("sess-5j-0001"));
  EXPECT_EQ(AppInfo::Files().KeyPath(), box.d(".k2.dat"));
  EXPECT_EQ(AppInfo::Files().DataPath(), box.d(".app_data5j.dat"));
  // Nothing went to the other platforms' no-backup folder.
  EXPECT_FALSE(QFile::exists(box.keyPath()));
  EXPECT_FALSE(QFile::exists(box.dataPath()));
  EXPECT_EQ(ReadBytes(box.d(".k2.dat")), KeyFile::Format(FixtureKey()).toUtf8());

  info.Set(QString(), QStringLiteral("ios-session"), QString());
  AppInfo& again = box.start();
  EXPECT_EQ(again.SessionId, QStringLiteral("ios-session"));
  EXPECT_EQ(logLines(), QStringList({"Key Exist", "Dat Exist"}));
  EXPECT_FALSE(QFile::exists(box.dataPath()));
}

TEST(StoreKeySafety, ADataFileIsNeverWrittenWithAKeyThatIsNotOnDisk) {
  struct Case {
    const char* name;
    int failingKeyWrites;  // how many writes of the key file fail in a row
    bool stateSavedAtStart;
  };
  const Case cases[] = {
      {"one failed write is retried at once", 1, true},
      {"a key that cannot be written keeps every save back", 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    FaultReset reset;
    StoreSandbox box;
    int failures = c.failingKeyWrites;
    StoreFiles::SetPathFaultHookForTest([&](const char* step, const QString& path) {
      if (path != box.keyPath() || qstrcmp(step, "write") != 0 || failures == 0) return false;
      --failures;
      return true;
    });
    QtWarnings::Expect expected(QStringLiteral("Error : "));
    AppInfo& info = box.start();
    info.Set(QStringLiteral("09012345678"), QStringLiteral("kept"), QString());
    AppInfo::FlushSaves();
    EXPECT_EQ(AppInfo::Files().KeyStored(), c.stateSavedAtStart);
    EXPECT_EQ(QFile::exists(box.dataPath()), c.stateSavedAtStart);
    if (!c.stateSavedAtStart) {
      EXPECT_TRUE(logLines().contains(QStringLiteral("NewKey Write Error")));
      // The disk works again: the next save writes the key first, then the state.
      failures = 0;
      info.Save();
      EXPECT_TRUE(AppInfo::Files().KeyStored());
    }
    StoreFiles::SetFaultHookForTest({});
    EXPECT_EQ(box.start().SessionId, QStringLiteral("kept"));
    EXPECT_TRUE(logLines().filter(QStringLiteral("LoadError")).isEmpty());
  }
}

TEST(StoreMigration, AKeyAndItsDataFileMoveTogetherOrNotAtAll) {
  struct Case {
    const char* name;
    const char* failingMove;  // the source whose move fails at the first start
  };
  const Case cases[] = {
      {"the data file cannot follow its moved key", ".app_data5j.dat"},
      {"the key cannot move", ".k2.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    FaultReset reset;
    StoreSandbox box;
    installFirstJsonGeneration(box, ".k2.dat", ".app_data5j.dat");
    const QString failing = box.d(c.failingMove);
    StoreFiles::SetPathFaultHookForTest(
        [&](const char* step, const QString& path) { return qstrcmp(step, "move") == 0 && path == failing; });
    {
      QtWarnings::Expect expected(QStringLiteral("Error : could not move"));
      AppInfo& info = box.start();
      // The pair stays together where it was, and the holder's state is loaded.
      EXPECT_EQ(info.SessionId, QStringLiteral("sess-5j-0001"));
      EXPECT_TRUE(QFile::exists(box.d(".k2.dat")));
      EXPECT_TRUE(QFile::exists(box.d(".app_data5j.dat")));
      EXPECT_FALSE(QFile::exists(box.keyPath()));
      EXPECT_FALSE(QFile::exists(box.dataPath()));
      info.Set(QString(), QStringLiteral("saved-in-place"), QString());
    }
    StoreFiles::SetFaultHookForTest({});
    // The next start moves both and keeps what was saved meanwhile.
    AppInfo& info = box.start();
    EXPECT_EQ(info.SessionId, QStringLiteral("saved-in-place"));
    EXPECT_FALSE(QFile::exists(box.d(".k2.dat")));
    EXPECT_FALSE(QFile::exists(box.d(".app_data5j.dat")));
    EXPECT_EQ(ReadBytes(box.keyPath()), KeyFile::Format(FixtureKey()).toUtf8());
    EXPECT_TRUE(box.filesStartingWith(QStringLiteral(".app_data")).filter(QStringLiteral("unreadable")).isEmpty());
  }
}

TEST(StoreMigration, AStartCutAfterTheKeyMovedMovesTheDataFileAfterIt) {
  ManualClockScope clock;
  StoreSandbox box;
  // The key reached the no-backup folder; the process died before its data file followed.
  box.writeKey(box.keyPath(), FixtureKey());
  WriteBytes(box.d(".app_data5j.dat"), ReadBytes(FixturePath(QStringLiteral("generations/app_data5j.dat"))));
  AppInfo& info = box.start();
  EXPECT_EQ(info.SessionId, QStringLiteral("sess-5j-0001"));
  EXPECT_FALSE(QFile::exists(box.d(".app_data5j.dat")));
  EXPECT_EQ(box.plaintext(), info.ToJsonText());
}
