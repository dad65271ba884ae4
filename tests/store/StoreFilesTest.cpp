/*
 * Tests StoreFiles on real files, each test in its own temporary folder: replacing a file whole,
 * keeping the old one when a step fails, setting a file aside and clearing old temporaries.
 * WriteAtomically answers with an empty string on success and an error text otherwise, so the
 * tests check isEmpty.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "StoreSandbox.h"
#include "store/StoreFiles.h"

namespace {

QByteArray readFile(const QString& path) {
  QByteArray out;
  // The result is not checked, so a failed read shows only in the bytes that come back.
  StoreFiles::ReadAll(path, &out);
  return out;
}

}  // namespace

TEST(StoreFiles, WriteReplacesTheWholeContentReadableByTheUserOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral(".app_data6j.dat"));
  EXPECT_TRUE(StoreFiles::WriteAtomically(path, "first, longer content").isEmpty());
  // Shorter than the first content, so any tail left from it would show in the comparison.
  EXPECT_TRUE(StoreFiles::WriteAtomically(path, "second").isEmpty());
  EXPECT_EQ(readFile(path), QByteArray("second"));
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_FALSE(QFile::exists(StoreFiles::TempPathFor(path)));
}

TEST(StoreFiles, LeftoverTemporaryWithOtherRightsIsReplacedAndLocked) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state"));
  // Sits at the very path the next write uses for its temporary. Its longer text would show up if
  // the file were not emptied, and its 0644 mode if the rights were kept.
  QFile stale(StoreFiles::TempPathFor(path));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("torn write from a killed save, much longer than the next one");
  stale.close();
  ::chmod(QFile::encodeName(stale.fileName()).constData(), 0644);
  EXPECT_TRUE(StoreFiles::WriteAtomically(path, "new").isEmpty());
  EXPECT_EQ(readFile(path), QByteArray("new"));
  EXPECT_EQ(modeOf(path), 0600);
}

TEST(StoreFiles, AFailedWriteLeavesThePreviousFileIntact) {
  FaultReset reset;
  for (const char* step : {"open", "write", "sync", "rename"}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state"));
    ASSERT_TRUE(StoreFiles::WriteAtomically(path, "previous").isEmpty());
    // Returning true makes the named step fail.
    StoreFiles::SetFaultHookForTest([&](const char* s) { return qstrcmp(s, step) == 0; });
    const QString error = StoreFiles::WriteAtomically(path, "next");
    // Must be cleared before the next round, whose first write has to succeed; the hook also
    // refers to this round's step.
    StoreFiles::SetFaultHookForTest({});
    EXPECT_TRUE(error.startsWith(QLatin1String(step))) << step << ": " << error.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("previous")) << step;
    EXPECT_FALSE(QFile::exists(StoreFiles::TempPathFor(path))) << step;
  }
}

TEST(StoreFiles, WriteIntoAMissingFolderFailsWithoutCreatingAnything) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("missing/state"));
  EXPECT_FALSE(StoreFiles::WriteAtomically(path, "x").isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(StoreFiles, SetAsideMovesTheFileUnderItsOwnNameAndNeverReplacesAnother) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral(".app_data6j.dat"));
  // One fixed time for all three moves makes their names collide, so the second and third need the
  // suffixes -2 and -3.
  const QDateTime when(QDate(2026, 12, 23), QTime(10, 15, 0));
  QStringList asides;
  for (const char* content : {"one", "two", "three"}) {
    ASSERT_TRUE(StoreFiles::WriteAtomically(path, content).isEmpty());
    asides << StoreFiles::SetAside(path, when);
    EXPECT_FALSE(QFile::exists(path));
  }
  EXPECT_EQ(asides, QStringList({path + QStringLiteral(".unreadable-20261223T101500"),
                                 path + QStringLiteral(".unreadable-20261223T101500-2"),
                                 path + QStringLiteral(".unreadable-20261223T101500-3")}));
  EXPECT_EQ(readFile(asides[0]), QByteArray("one"));
  EXPECT_EQ(readFile(asides[2]), QByteArray("three"));
  // With no file to move there is no new name, and the result is empty.
  EXPECT_TRUE(StoreFiles::SetAside(dir.filePath(QStringLiteral("absent")), when).isEmpty());
}

TEST(StoreFiles, StaleTemporariesOfDeadProcessesAreRemovedAndLiveOnesKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral(".app_data6j.dat"));
  const QString own = StoreFiles::TempPathFor(path);
  // The number is above the highest process id Linux gives out, so no running process owns this
  // file.
  const QString dead = path + QStringLiteral(".tmp-999999999");
  // Ends like a temporary but does not begin with the data file's name, so it must stay.
  const QString other = dir.filePath(QStringLiteral("unrelated.tmp-1"));
  for (const QString& p : {own, dead, other}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  StoreFiles::RemoveStaleTemps(path);
  EXPECT_TRUE(QFile::exists(own));
  EXPECT_FALSE(QFile::exists(dead));
  EXPECT_TRUE(QFile::exists(other));
}
