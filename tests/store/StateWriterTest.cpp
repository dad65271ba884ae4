// Saves are serialised on the main thread and written on the writer thread:
// in order, the newest state winning over one still waiting, each save's
// completion once it (or a newer state) is on disk.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <rapidjson/document.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "StoreSandbox.h"
#include "net/JsonFields.h"
#include "store/StateWriter.h"
#include "support/QtWarnings.h"

namespace {

// LastEnteredPerformanceID of the data file as it stands (the state's number
// in these tests), read without going through the store.
int numberOnDisk(const StateCipher& cipher, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const auto bytes = StateCipher::fromBase64(f.readAll());
  if (!bytes) return -1;
  const auto plain = cipher.decrypt(*bytes);
  if (!plain) return -1;
  rapidjson::Document doc;
  doc.Parse(plain->constData(), size_t(plain->size()));
  return doc.IsObject() && doc.HasMember("LastEnteredPerformanceID")
             ? doc["LastEnteredPerformanceID"].GetInt()
             : -1;
}

quint64 saveNumber(AppInfo& info, int k) {
  info.LastEnteredPerformanceID = k;
  return info.Save();
}

bool spinUntil(const std::atomic<bool>& flag) {
  for (int i = 0; i < 50'000'000 && !flag.load(); ++i) std::this_thread::yield();
  return flag.load();
}

}  // namespace

TEST(StateWriter, StatesLandInOrderAndAStateStillWaitingGivesWayToTheNewest) {
  ManualClockScope clock;
  FaultReset reset;
  StoreSandbox box;
  AppInfo& info = box.start();
  AppInfo::FlushSaves();
  const StateCipher cipher = StateCipher::derive(AppInfo::Files().CurrentKey());
  const QString path = box.dataPath();

  // Each state that reaches the file, seen by the writer right after its rename;
  // the first write waits at its start until the main thread lets it go.
  std::mutex mutex;
  std::vector<int> landed;
  std::atomic<bool> firstStarted{false};
  std::atomic<bool> release{false};
  StoreFiles::SetPathFaultHookForTest([&](const char* step, const QString& p) {
    if (p != path) return false;
    if (qstrcmp(step, "open") == 0 && !firstStarted.exchange(true)) spinUntil(release);
    if (qstrcmp(step, "syncdir") == 0) {
      std::lock_guard lock(mutex);
      landed.push_back(numberOnDisk(cipher, path));
    }
    return false;
  });

  std::vector<std::pair<int, bool>> completions;
  auto track = [&](quint64 generation, int k) {
    AppInfo::WhenSaved(generation, [&completions, k](bool written) { completions.push_back({k, written}); });
  };
  track(saveNumber(info, 1), 1);
  ASSERT_TRUE(spinUntil(firstStarted));
  for (int k = 2; k <= 5; ++k) track(saveNumber(info, k), k);
  EXPECT_TRUE(completions.empty());  // nothing is on disk yet
  release = true;
  AppInfo::FlushSaves();

  StoreFiles::SetFaultHookForTest({});
  EXPECT_EQ(landed, (std::vector<int>{1, 5}));  // 2 to 4 were overtaken while they waited
  EXPECT_EQ(completions,
            (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}, {4, true}, {5, true}}));
  EXPECT_EQ(numberOnDisk(cipher, path), 5);
  // Waiting on a save already written answers at once.
  bool again = false;
  AppInfo::WhenSaved(2, [&again](bool written) { again = written; });
  EXPECT_TRUE(again);
}

TEST(StateWriter, CompletionsArriveThroughTheEventLoopAndAQuitWritesWhatWasSaved) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  bool written = false;
  AppInfo::WhenSaved(saveNumber(info, 7), [&written](bool ok) { written = ok; });
  QTimer wake;  // keeps the loop returning while the writer works
  wake.start(5);
  QEventLoop loop;
  for (int i = 0; i < 100000 && !written; ++i) loop.processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(written);

  // Saved, then the app goes away at once: the state is on disk all the same.
  saveNumber(info, 8);
  EXPECT_EQ(box.start().LastEnteredPerformanceID, 8);
}

TEST(StateWriter, AFailedWriteIsReportedToItsCompletionAndTheNextSaveWritesTheWholeState) {
  ManualClockScope clock;
  FaultReset reset;
  StoreSandbox box;
  AppInfo& info = box.start();
  saveNumber(info, 1);
  AppInfo::FlushSaves();
  StoreFiles::SetFaultHookForTest([](const char* step) { return qstrcmp(step, "sync") == 0; });
  int result = -1;
  {
    QtWarnings::Expect expected(QStringLiteral("Error : sync"));
    AppInfo::WhenSaved(saveNumber(info, 2), [&result](bool ok) { result = ok ? 1 : 0; });
    AppInfo::FlushSaves();
    EXPECT_EQ(expected.seen().size(), 1);  // logged on this thread, once
  }
  StoreFiles::SetFaultHookForTest({});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(info.LastEnteredPerformanceID, 2);
  EXPECT_EQ(box.start().LastEnteredPerformanceID, 1);  // the previous file stayed

  AppInfo& again = AppInfo::instance();
  AppInfo::WhenSaved(saveNumber(again, 3), [&result](bool ok) { result = ok ? 1 : 0; });
  AppInfo::FlushSaves();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(box.start().LastEnteredPerformanceID, 3);
}

TEST(StateWriter, AStateDroppedWhileItWasBeingSerialisedIsNeverWrittenAndTheNextOneIs) {
  // The writer was idle, so it took the state's text piece by piece; the
  // serialiser then gave up (as on an exception) before the state was whole.
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  saveNumber(info, 1);
  AppInfo::FlushSaves();
  const StateCipher cipher = StateCipher::derive(AppInfo::Files().CurrentKey());
  const QString path = box.dataPath();
  const auto serialise = [&](StateWriter::Draft& draft, int k) {
    Json::Writer writer(draft.text());
    writer.Watch(&draft, 16);  // many small pieces
    info.LastEnteredPerformanceID = k;
    Json::WriteValue(info, writer);
  };

  StateWriter writer;
  {
    StateWriter::Draft dropped = writer.Begin(cipher, path);
    serialise(dropped, 2);
  }
  writer.Flush();
  EXPECT_EQ(writer.Finished(), 0u);
  EXPECT_EQ(numberOnDisk(cipher, path), 1);

  StateWriter::Draft next = writer.Begin(cipher, path);
  serialise(next, 3);
  const quint64 generation = writer.Submit(std::move(next));
  bool written = false;
  writer.WhenWritten(generation, [&written](bool ok) { written = ok; });
  writer.Flush();
  EXPECT_TRUE(written);
  EXPECT_EQ(numberOnDisk(cipher, path), 3);
}
