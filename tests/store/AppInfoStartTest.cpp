/*
 * Starts the app's stored state over and over in a throwaway directory and checks what each start
 * makes of the files it finds there. A test fixes the clock, makes a sandbox, puts key and data
 * files in it or saves a state, and calls box.start(), which serves both as the first start and as
 * the restart. The checks then compare the fields in memory, the decrypted data file, the files
 * moved or set aside and the log lines of that start. The state is one shared instance and its
 * files are written on a writer thread, so some checks first unload it or wait in FlushSaves. The
 * later tests bring in files of older generations, and the last one searches everything a start
 * logs for key texts.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include "StoreFixtures.h"
#include "support/QtWarnings.h"

namespace {

// The stored JSON without the keys a test expects to change.
QByteArray jsonWithout(const AppInfo& info, const QStringList& keys) {
  rapidjson::Document doc;
  const QByteArray text = info.ToJsonText();
  doc.Parse(text.constData(), size_t(text.size()));
  // RemoveMember may fill the gap with the last member and so change the order. Two results can
  // still be compared as text as long as both calls name the same keys in the same order.
  for (const QString& key : keys) doc.RemoveMember(key.toUtf8().constData());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// Puts the fixture key and the recorded first JSON data file under the names a test asks for. The
// two belong together: the data file can be read with FixtureKey() only, so neither can be swapped
// alone.
void installGenerationFixtures(const StoreSandbox& box, const char* keyName, const char* dataName,
                               const QString& keyDir = {}) {
  // Without a keyDir the key lies beside the data file, in the sandbox's data directory.
  box.writeKey(keyDir.isEmpty() ? box.d(keyName) : keyDir + QLatin1Char('/') + QLatin1String(keyName),
               FixtureKey());
  WriteBytes(box.d(dataName), ReadBytes(FixturePath(QStringLiteral("generations/app_data5j.dat"))));
}

// Writes `plaintext` as the data file, encrypted with the current key file.
void writeStateText(const StoreSandbox& box, const QByteArray& plaintext) {
  // The key file must be there already, so a caller starts the box once before this. A failed
  // ASSERT leaves this helper only; the calling test goes on.
  const auto key = KeyFile::Parse(QString::fromUtf8(ReadBytes(box.keyPath())));
  ASSERT_TRUE(key);
  WriteBytes(box.dataPath(), StateCipher::toBase64(StateCipher::derive(*key).encrypt(plaintext).value()));
}

}  // namespace

// With nothing on the device, the start itself must leave a complete pair of files behind: a key,
// and a data file that decrypts with it to the same JSON text as the state in memory.
TEST(AppInfoStart, FirstStartOnACleanDeviceWritesAKeyAndAnEmptySignedOutState) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  AppInfo::FlushSaves();  // the start's save is written on the writer thread
  EXPECT_TRUE(info.SessionId.isEmpty());
  ASSERT_TRUE(QFile::exists(box.keyPath()));
  ASSERT_TRUE(QFile::exists(box.dataPath()));
  // 0600 lets the owner read and write and gives group and others nothing.
  EXPECT_EQ(modeOf(box.keyPath()), 0600);
  EXPECT_EQ(modeOf(box.dataPath()), 0600);
  EXPECT_FALSE(QFile::exists(StoreFiles::TempPathFor(box.dataPath())));
  EXPECT_EQ(box.plaintext(), info.ToJsonText());
  EXPECT_EQ(logLines(), QStringList());  // "NewKey Create" goes to the log output only
  // A second start finds both and changes neither the key nor the state.
  const QByteArray key = ReadBytes(box.keyPath());
  // Both files are read before the second start, as they would otherwise be compared with
  // themselves.
  const QByteArray data = ReadBytes(box.dataPath());
  box.start();
  EXPECT_EQ(logLines(), QStringList({"Key Exist", "Dat Exist"}));
  EXPECT_EQ(ReadBytes(box.keyPath()), key);
  EXPECT_EQ(ReadBytes(box.dataPath()), data);
}

// The JSON text covers the stored fields, so one comparison checks them all. The fields that are
// not in that text need a check each, which is the second half of the test.
TEST(AppInfoStart, StoredFieldsSurviveARestartAndRunStateDoesNot) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  AppInfo golden = GoldenRecord();
  golden.AccidentDats.clear();  // no outage entry that would mark the ticket again
  // Assigning through the reference replaces the content of the running instance, so Save() writes
  // the golden record.
  info = golden;
  info.Save();
  AppInfo& again = box.start();
  EXPECT_EQ(again.ToJsonText(), golden.ToJsonText());
  EXPECT_EQ(again.LoginTel, golden.LoginTel);
  ASSERT_EQ(again.AvailableTickets.size(), 1);
  EXPECT_EQ(again.AvailableTickets[0]->invitation[0]->price, 8800);
  // Fields that are never stored come back at their initial values.
  EXPECT_FALSE(again.CurrentTicket);
  EXPECT_TRUE(again.CustomerDat.last_name.isEmpty());
  // The initial value is -1, so 0 here would mean that something had been set.
  EXPECT_EQ(again.CustomerDat.sex, -1);
  EXPECT_TRUE(again.EntranceAuth.isEmpty());
  EXPECT_TRUE(again.ErrorMessageTexts.isEmpty());
  EXPECT_FALSE(again.AvailableTickets[0]->IsInAccident);
  EXPECT_FALSE(again.AvailableTickets[0]->AccidentEndDate.isValid());
}

// Equal bytes show that neither the JSON text nor the encryption adds anything that changes from
// save to save, such as a time or a random start block. A comparison of file bytes can therefore
// stand for a comparison of states.
TEST(AppInfoStart, TwoSavesOfTheSameStateGiveTheSameFile) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  info = GoldenRecord();
  info.Save();
  const QByteArray first = ReadBytes(box.dataPath());
  info.Save();
  EXPECT_EQ(ReadBytes(box.dataPath()), first);
}

TEST(AppInfoStart, RevokedTicketsAreEmptiedAtEveryLoad) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  // One blank ticket is enough, as the list only has to be non-empty when it is saved.
  info.RevokedTickets = {std::make_shared<Wire::ResponseTicket>()};
  info.Save();
  EXPECT_TRUE(box.start().RevokedTickets.isEmpty());
  // A list with at least one entry would begin with this text in the JSON. The start has to drop
  // the entries from the file too, not just from memory.
  EXPECT_FALSE(box.plaintext().contains("\"RevokedTickets\":[{"));
}

// A start rewrites the data file only when the state it holds is not the
// file's: a state read as it is stored stays the file it came from.
TEST(AppInfoStart, AStartRewritesTheDataFileOnlyWhenTheStateDiffersFromIt) {
  struct Case {
    const char* name;
    std::function<void(StoreSandbox&)> store;  // what the previous run left
    bool rewritten;
  };
  // Makes the step that leaves a given state on disk. The inner lambda holds its own copy of the
  // state because it runs later, in the loop, when the temporary GoldenRecord() passed here is
  // gone.
  const auto stored = [](const AppInfo& state) {
    return [state](StoreSandbox& box) {
      box.start() = state;
      AppInfo::instance().Save();
    };
  };
  AppInfo revoked = GoldenRecord();
  revoked.RevokedTickets = {std::make_shared<Wire::ResponseTicket>()};
  const Case cases[] = {
      {"read as stored", stored(GoldenRecord()), false},
      {"revoked tickets dropped", stored(revoked), true},
      {"a value of the wrong kind",
       [](StoreSandbox& box) {
         // This start is needed for its key file, which writeStateText reads. The instance is then
         // unloaded before the data file is replaced beneath it.
         box.start();
         AppInfo::Unload();
         QByteArray text = GoldenRecord().ToJsonText();
         // If the text did not hold this member, replace() would change nothing and the case would
         // quietly become "read as stored".
         ASSERT_TRUE(text.contains("\"IntervalAuthConfirmTime\":300"));
         // A string where a number belongs is still valid JSON. The start must keep the rest of
         // the record, which the SessionId check in the loop shows, and write the corrected state
         // back.
         text.replace("\"IntervalAuthConfirmTime\":300", "\"IntervalAuthConfirmTime\":\"often\"");
         writeStateText(box, text);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    StoreSandbox box;
    c.store(box);
    // The previous run is unloaded before the bytes and the stamp are taken, so that a later
    // difference comes from the start under test.
    AppInfo::Unload();
    const QByteArray before = ReadBytes(box.dataPath());
    // Saving an unchanged state gives the same bytes again, so the bytes could not reveal a
    // needless rewrite. The stamp is compared for that reason.
    const AppInfoFiles::FileStamp stamp = AppInfoFiles::StampOf(box.dataPath());
    AppInfo& info = box.start();
    // The start hands its save to the writer thread. Without this wait the stamp could be read
    // before the rewrite has happened.
    AppInfo::FlushSaves();
    EXPECT_EQ(AppInfoFiles::StampOf(box.dataPath()) != stamp, c.rewritten);
    EXPECT_EQ(info.SessionId, GoldenRecord().SessionId);
    if (c.rewritten) {
      EXPECT_NE(ReadBytes(box.dataPath()), before);
      EXPECT_EQ(box.plaintext(), info.ToJsonText());
    }
  }
}

TEST(AppInfoStart, OutageMarksComeBackFromTheStoredOutageEntriesAtLoad) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  auto ticket = [](const char* no) {
    auto t = std::make_shared<Wire::ResponseTicket>();
    t->reservation_no = QString::fromLatin1(no);
    return t;
  };
  // R1 and R3 have an outage entry and lie in different lists, R2 has none, and the entry for R9
  // matches no ticket. So the marks must reach both lists, leave R2 alone, and keep the entry that
  // finds no ticket.
  info.AvailableTickets = {ticket("R1"), ticket("R2")};
  info.UsedTickets = {ticket("R3")};
  info.AccidentDats = {{QStringLiteral("R1"), QStringLiteral("2026-12-24 05:00:00")},
                       {QStringLiteral("R3"), QStringLiteral("2026-12-24 06:00:00")},
                       {QStringLiteral("R9"), QStringLiteral("2026-12-24 06:00:00")}};
  info.Save();
  AppInfo& again = box.start();
  EXPECT_TRUE(again.AvailableTickets[0]->IsInAccident);
  // The end date is the entry's text read as a local date and time: "2026-12-24 05:00:00" becomes
  // 24 December 2026, 5:00.
  EXPECT_EQ(again.AvailableTickets[0]->AccidentEndDate, QDateTime(QDate(2026, 12, 24), QTime(5, 0)));
  EXPECT_FALSE(again.AvailableTickets[1]->IsInAccident);
  EXPECT_TRUE(again.UsedTickets[0]->IsInAccident);
  EXPECT_EQ(again.AccidentDats.size(), 3);  // nothing removed at load
}

TEST(AppInfoStart, SetWithOnlyASessionIdChangesOnlyTheSessionAndItsTime) {
  ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 30)));
  StoreSandbox box;
  AppInfo& info = box.start();
  info = GoldenRecord();
  info.Save();
  // The two members that are meant to change are left out on both sides; whatever else differs
  // after Set() is a failure.
  const QByteArray before = jsonWithout(info, {"SessionId", "SessionIdTime"});
  // A null QString() means "not given" and leaves its field as it is, so the phone number and the
  // aid of the golden record stay.
  info.Set(QString(), QStringLiteral("X"), QString());
  EXPECT_EQ(info.SessionId, QStringLiteral("X"));
  // The time is the fixed clock's, written as "yyyy-MM-dd hh:mm:ss".
  EXPECT_EQ(info.SessionIdTime, QStringLiteral("2026-12-23 10:15:30"));
  EXPECT_EQ(jsonWithout(info, {"SessionId", "SessionIdTime"}), before);
  EXPECT_EQ(box.plaintext(), info.ToJsonText());  // and it was saved
}

TEST(AppInfoStart, SetStoresEachGivenValue) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  // The session id is null here, so its time must stay empty although the other two values are
  // stored.
  info.Set(QStringLiteral("09012345678"), QString(), QStringLiteral("aid-1"));
  EXPECT_EQ(info.LoginTel, QStringLiteral("09012345678"));
  EXPECT_EQ(info.aid, QStringLiteral("aid-1"));
  EXPECT_TRUE(info.SessionIdTime.isEmpty());
  // Empty but not null: all three count as given, so the phone number and the aid are cleared and
  // the session time is set.
  info.Set(QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
  EXPECT_TRUE(info.LoginTel.isEmpty());
  EXPECT_TRUE(info.aid.isEmpty());
  EXPECT_FALSE(info.SessionIdTime.isEmpty());  // an empty session id is still a given one
  EXPECT_EQ(box.start().aid, QString(""));
}

TEST(AppInfoStart, AFailedSaveKeepsThePreviousFileAndTheStateInMemory) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  info.Set(QStringLiteral("09012345678"), QStringLiteral("before"), QString());
  const QByteArray before = ReadBytes(box.dataPath());
  // The hook is asked before a named step and makes it fail by returning true, here the "write"
  // step alone. It stays in force until it is cleared below, so every save in between fails.
  StoreFiles::SetFaultHookForTest([](const char* step) { return qstrcmp(step, "write") == 0; });
  {
    // The harness fails a test on an unexpected warning, so the one about the failed save is
    // announced. The block keeps the announcement alive until the writer has reported.
    QtWarnings::Expect expected(QStringLiteral("Error : "));
    info.Set(QString(), QStringLiteral("after"), QString());
    AppInfo::FlushSaves();  // the failure is reported once the writer is done
    EXPECT_EQ(expected.seen().size(), 1);
  }
  // Cleared before the last save, which has to succeed.
  StoreFiles::SetFaultHookForTest({});
  EXPECT_EQ(info.SessionId, QStringLiteral("after"));
  // The new text never took the place of the old one: a failed write costs the latest change on
  // disk but not the file.
  EXPECT_EQ(ReadBytes(box.dataPath()), before);
  info.Save();  // the next save that works writes the whole state
  EXPECT_EQ(box.start().SessionId, QStringLiteral("after"));
}

TEST(AppInfoStart, FindTicketPrefersTheUnusedListAndFallsBackToTheUsedOne) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  auto ticket = [](const char* no, bool used) {
    auto t = std::make_shared<Wire::ResponseTicket>();
    t->reservation_no = QString::fromLatin1(no);
    t->Used = used;
    return t;
  };
  EXPECT_FALSE(info.FindTicket(QStringLiteral("R1")));
  // R1 is here twice and once more among the used tickets, so the lookups below show both rules:
  // the unused list comes first, and within a list the first match wins.
  info.AvailableTickets = {ticket("R0", false), ticket("R1", false), ticket("R1", false)};
  info.UsedTickets = {ticket("R1", true), ticket("R2", true)};
  // Shared pointers are compared, so it must be that very ticket and not one with an equal number.
  EXPECT_EQ(info.FindTicket(QStringLiteral("R1")), info.AvailableTickets[1]);
  EXPECT_EQ(info.FindTicket(QStringLiteral("R2")), info.UsedTickets[1]);
  EXPECT_FALSE(info.FindTicket(QStringLiteral("R3")));
  info.AvailableTickets.clear();
  EXPECT_EQ(info.FindTicket(QStringLiteral("R1")), info.UsedTickets[0]);
}

// ---- unreadable files ----

TEST(AppInfoStart, AnUnreadableDataFileIsSetAsideAndAFreshStateWritten) {
  // damage() gets the text of a good data file and returns what is written in its place; error is
  // a word the "LoadError" line must contain.
  struct Case {
    const char* name;
    std::function<QByteArray(const QByteArray& goodText)> damage;
    const char* error;
  };
  // Each case fails at a later stage than a plain read: Base64, decryption, JSON parsing, the kind
  // of the JSON root. "%%" replaces two characters and keeps the length. Cutting four characters
  // takes one whole Base64 group, so the text still decodes, but the ciphertext is one to three
  // bytes short of whole 16-byte blocks.
  const Case cases[] = {
      {"bad Base64", [](const QByteArray& t) { return t.left(40) + "%%" + t.mid(42); }, "Base64"},
      {"written with another key",
       [](const QByteArray&) {
         // Sound Base64 and sound ciphertext, but under the legacy key, so it fails only when it
         // is decrypted.
         const QByteArray plain = GoldenRecord().ToJsonText();
         return StateCipher::toBase64(StateCipher::derive(FixtureLegacyKey()).encrypt(plain).value());
       },
       "CryptographicException"},
      {"cut short", [](const QByteArray& t) { return t.left(t.size() - 4); }, "CryptographicException"},
      {"not JSON",
       [](const QByteArray&) {
         // Decrypts without error to an object that breaks off after its first colon.
         return StateCipher::toBase64(StateCipher::derive(FixtureKey()).encrypt("{\"SessionId\":").value());
       },
       "JsonException"},
      {"JSON that is no object",
       [](const QByteArray&) {
         // Valid JSON, but an array has no members to load a state from.
         return StateCipher::toBase64(StateCipher::derive(FixtureKey()).encrypt("[1,2]").value());
       },
       "JsonException"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The time of the fixed clock goes into the name of a file that is set aside: 10:15:00 on 23
    // December 2026 gives the suffix 20261223T101500.
    ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0)));
    StoreSandbox box;
    // The key is in place before the first start so that the box uses FixtureKey(), with which two
    // of the cases encrypt their text.
    box.writeKey(box.keyPath(), FixtureKey());
    box.start() = GoldenRecord();
    AppInfo::instance().Save();
    const QByteArray damaged = c.damage(ReadBytes(box.dataPath()));
    WriteBytes(box.dataPath(), damaged);

    AppInfo& info = box.start();
    EXPECT_TRUE(info.SessionId.isEmpty());
    EXPECT_TRUE(info.AvailableTickets.isEmpty());
    const QString aside = box.dataPath() + QStringLiteral(".unreadable-20261223T101500");
    // The list holds what the latest start set aside, which is why it is empty again after the
    // second start below.
    EXPECT_EQ(AppInfo::Files().SetAsidePaths(), QStringList({aside}));
    EXPECT_EQ(ReadBytes(aside), damaged);
    const QStringList lines = logLines();
    // The lines of this start alone: "Key Exist", "Dat Exist", the load error and the file set
    // aside.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("Dat Exist"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("LoadError :"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QLatin1String(c.error))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("SetAside ") + aside);
    // The data file now holds the empty state, readable with the same key.
    EXPECT_EQ(box.plaintext(), info.ToJsonText());
    // A second start reads it and sets nothing more aside.
    box.start();
    EXPECT_TRUE(AppInfo::Files().SetAsidePaths().isEmpty());
    EXPECT_EQ(ReadBytes(aside), damaged);
  }
}

TEST(AppInfoStart, AKeyFileThatGivesBackNoKeyIsReplacedAndItsDataFileSetAside) {
  // No separator, no text at all, two fields that shift back to no usable key, and a proper key
  // file cut after 50 bytes, in which the end of the salt is missing.
  const QByteArray badKeys[] = {
      QByteArray("no comma in here"),
      QByteArray(""),
      QByteArray("abc,def"),
      KeyFile::Format(FixtureKey()).toUtf8().left(50),
  };
  for (const QByteArray& badKey : badKeys) {
    SCOPED_TRACE(badKey.toStdString());
    ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0)));
    StoreSandbox box;
    box.start() = GoldenRecord();
    AppInfo::instance().Save();
    const QByteArray data = ReadBytes(box.dataPath());
    WriteBytes(box.keyPath(), badKey);

    AppInfo& info = box.start();
    EXPECT_TRUE(info.SessionId.isEmpty());
    const QString keyAside = box.keyPath() + QStringLiteral(".unreadable-20261223T101500");
    const QString dataAside = box.dataPath() + QStringLiteral(".unreadable-20261223T101500");
    // The key file goes first. The data file is intact, but the newly made key cannot read it, so
    // it follows.
    EXPECT_EQ(AppInfo::Files().SetAsidePaths(), QStringList({keyAside, dataAside}));
    EXPECT_EQ(ReadBytes(keyAside), badKey);
    EXPECT_EQ(ReadBytes(dataAside), data);
    EXPECT_TRUE(KeyFile::Parse(QString::fromUtf8(ReadBytes(box.keyPath()))));
    EXPECT_EQ(box.plaintext(), info.ToJsonText());
    EXPECT_TRUE(logLines().contains(QStringLiteral("SetAside ") + dataAside));
  }
}

TEST(AppInfoStart, AMissingKeyFileMakesANewKeyAndTheOldDataIsSetAside) {
  ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0)));
  StoreSandbox box;
  box.start() = GoldenRecord();
  AppInfo::instance().Save();
  const QByteArray data = ReadBytes(box.dataPath());
  // The data file stays as it was and becomes unreadable only because its key is gone.
  QFile::remove(box.keyPath());
  AppInfo& info = box.start();
  EXPECT_TRUE(info.SessionId.isEmpty());
  EXPECT_EQ(ReadBytes(box.dataPath() + QStringLiteral(".unreadable-20261223T101500")), data);
  // Making a new key adds no line here, as the first test shows, so the load error is already the
  // second line.
  EXPECT_TRUE(logLines()[1].startsWith(QStringLiteral("LoadError :")));
}

// ---- older generations ----

TEST(AppInfoStart, TheFirstJsonGenerationMovesIntoTheNoBackupFolderAndLoads) {
  struct Case {
    const char* name;
    const char* keyName;
    const char* dataName;
    QStringList log;
  };
  // The plain names are first renamed to the hidden ones and then take the same way as those. The
  // second log is therefore the first one without its "OldKey" and "OldDat" lines.
  const Case cases[] = {
      {"first JSON names",
       "k2.dat",
       "app_data5j.dat",
       {"OldKey Exist", "OldKey Rename", "Key Exist", "OldDat Exist", "OldDat Rename", "BkDat Exist",
        "BkDat Rename", "Dat Exist"}},
      {"hidden JSON names",
       ".k2.dat",
       ".app_data5j.dat",
       {"Key Exist", "BkDat Exist", "BkDat Rename", "Dat Exist"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The day of the file's outage entry, before its end.
    ManualClockScope clock(QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    StoreSandbox box;
    installGenerationFixtures(box, c.keyName, c.dataName);
    AppInfo& info = box.start();
    EXPECT_EQ(logLines(), c.log);
    EXPECT_FALSE(QFile::exists(box.d(c.keyName)));
    EXPECT_FALSE(QFile::exists(box.d(c.dataName)));
    // The hidden names are checked in both cases, as the plain files pass through them and must
    // not get stuck there.
    EXPECT_FALSE(QFile::exists(box.d(".k2.dat")));
    EXPECT_FALSE(QFile::exists(box.d(".app_data5j.dat")));
    // The key file is moved as it is, not made anew; the data file could not be read otherwise.
    EXPECT_EQ(ReadBytes(box.keyPath()), KeyFile::Format(FixtureKey()).toUtf8());
    EXPECT_EQ(info.LoginTel, QStringLiteral("09012345678"));
    EXPECT_EQ(info.SessionId, QStringLiteral("sess-5j-0001"));
    EXPECT_EQ(info.aid, QStringLiteral("aid-5j-42"));
    EXPECT_EQ(info.IntervalAuthConfirmTime, 300);
    EXPECT_EQ(info.CustomerDatRecorded, QStringLiteral("2024-01-31 10:00:00"));
    ASSERT_EQ(info.AvailableTickets.size(), 1);
    const auto& ticket = *info.AvailableTickets[0];
    EXPECT_EQ(ticket.performance_name, QStringLiteral("春の公演"));
    // Marked from the stored outage entry, not from the flag the old file held.
    EXPECT_TRUE(ticket.IsInAccident);
    EXPECT_EQ(ticket.AccidentEndDate, QDateTime(QDate(2024, 4, 1), QTime(23, 0)));
    ASSERT_EQ(ticket.invitation.size(), 1);
    EXPECT_EQ(ticket.invitation[0]->invitation_reservation_no, QStringLiteral("R0001002"));
    ASSERT_EQ(ticket.popup.size(), 1);
    EXPECT_TRUE(ticket.popup[0].IsChecked);
    EXPECT_EQ(info.UsedTickets.size(), 1);
    EXPECT_TRUE(info.RevokedTickets.isEmpty());
    EXPECT_FALSE(info.CurrentTicket);
    ASSERT_EQ(info.EntranceOfflineTickets.size(), 1);
    EXPECT_EQ(info.EntranceOfflineTickets[0].tickets[0].ReservationNo, QStringLiteral("R0001002"));
    EXPECT_EQ(info.PopupConfirmOfflineDats.size(), 1);
    EXPECT_TRUE(info.CompletionImgDats.isEmpty());  // a key the old file did not have
    // Saved again in the current generation, readable with the moved key.
    EXPECT_EQ(box.plaintext(), info.ToJsonText());
  }
}

TEST(AppInfoStart, TheLegacyBinaryGenerationHandsOverItsSignInAndIsRemoved) {
  ManualClockScope clock;
  StoreSandbox box;
  // k.dat is needed to read app_data4.dat, yet the log below has it deleted before that file is
  // loaded. The start must therefore take the key out of it before the deletion.
  box.writeKey(box.d("k.dat"), FixtureLegacyKey());
  WriteBytes(box.d("app_data4.dat"), ReadBytes(FixturePath(QStringLiteral("generations/app_data4.dat"))));
  WriteBytes(box.d("app_data.dat"), QByteArray("oldest generation, never read"));
  AppInfo& info = box.start();
  EXPECT_EQ(logLines(), QStringList({"OldestKey Exist", "OldestKey Delete", "OldestDat Exist",
                                     "OldestDat Delete", "OldDatB Exist", "OldDat Load Try",
                                     "OldDat Load Deserialized", "OldDat Load Done", "OldDatB Delete"}));
  // The default options carry the values that the recorded legacy file was made with.
  const LegacyGraphOptions legacy;
  EXPECT_EQ(info.LoginTel, legacy.LoginTel);
  EXPECT_EQ(info.SessionId, legacy.SessionId);
  EXPECT_EQ(info.SessionIdTime, legacy.SessionIdTime);
  EXPECT_EQ(info.aid, legacy.aid);
  EXPECT_TRUE(info.AvailableTickets.isEmpty());  // the rest of the legacy record is not taken
  for (const char* gone : {"k.dat", "app_data4.dat", "app_data.dat"})
    EXPECT_FALSE(QFile::exists(box.d(gone))) << gone;
  EXPECT_TRUE(QFile::exists(box.keyPath()));
  // The legacy files are gone by now, so the second start can have the sign-in from the new data
  // file only.
  EXPECT_EQ(box.start().SessionId, legacy.SessionId);  // and it stays after a restart
}

TEST(AppInfoStart, AnUnreadableLegacyFileIsSetAsideAndNothingTaken) {
  struct Case {
    const char* name;
    bool withKey;
    QByteArray data;
  };
  const QByteArray good = ReadBytes(FixturePath(QStringLiteral("generations/app_data4.dat")));
  // Without k.dat even a good file cannot be decrypted. The damaged one lacks its last 16 bytes,
  // one whole block, so its length is still valid and its padding is not. The last one is
  // encrypted the legacy way, with the ASCII salt and without Base64, and fails only when its
  // content is read as a graph.
  const Case cases[] = {
      {"no legacy key", false, good},
      {"damaged", true, good.left(good.size() - 16)},
      {"not a graph", true,
       StateCipher::derive(FixtureLegacyKey(), StateCipher::SaltEncoding::Ascii).encrypt("garbage").value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock(QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0)));
    StoreSandbox box;
    if (c.withKey) box.writeKey(box.d("k.dat"), FixtureLegacyKey());
    WriteBytes(box.d("app_data4.dat"), c.data);
    AppInfo& info = box.start();
    EXPECT_TRUE(info.LoginTel.isEmpty());
    EXPECT_TRUE(info.SessionId.isEmpty());
    EXPECT_FALSE(QFile::exists(box.d("app_data4.dat")));
    EXPECT_EQ(ReadBytes(box.d("app_data4.dat.unreadable-20261223T101500")), c.data);
    EXPECT_TRUE(logLines().filter(QStringLiteral("LoadError :")).size() == 1);
    // The line appears here too, although the file was kept under its set-aside name.
    EXPECT_TRUE(logLines().contains(QStringLiteral("OldDatB Delete")));
  }
}

TEST(AppInfoStart, EveryGenerationAtOnceEndsInTheCurrentFilesWithTheJsonState) {
  ManualClockScope clock;
  StoreSandbox box;
  box.writeKey(box.d("k.dat"), FixtureLegacyKey());
  WriteBytes(box.d("app_data4.dat"), ReadBytes(FixturePath(QStringLiteral("generations/app_data4.dat"))));
  installGenerationFixtures(box, "k2.dat", "app_data5j.dat");
  AppInfo& info = box.start();
  // The JSON generation is newer than the legacy one: its record wins.
  EXPECT_EQ(info.SessionId, QStringLiteral("sess-5j-0001"));
  // Hidden files are listed as well, so a leftover .k2.dat would show. Folders are not listed, and
  // the current files lie in one of their own.
  const QStringList left = QDir(box.d("")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(AppInfoStart, ACurrentFileIsNeverReplacedByAnOlderGeneration) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  info.Set(QStringLiteral("08000000000"), QStringLiteral("current"), QString());
  // The start would move these hidden files to the current place, but a current file is there. The
  // move is refused with a warning and the older file stays where it was.
  installGenerationFixtures(box, ".k2.dat", ".app_data5j.dat");
  QtWarnings::Expect expected(QStringLiteral("exists already"));
  EXPECT_EQ(box.start().SessionId, QStringLiteral("current"));
  EXPECT_TRUE(QFile::exists(box.d(".app_data5j.dat")));
}

TEST(AppInfoStart, OnIosTheHiddenFirstJsonFilesStayInTheDataDirectory) {
  ManualClockScope clock;
  StoreSandbox box;
  installGenerationFixtures(box, "k2.dat", "app_data5j.dat");
  // Uses the file layer directly, without AppInfo, because the layout is chosen in its
  // constructor.
  AppInfoFiles files(box.d(""), AppInfoFiles::Layout::Ios);
  QByteArray plain;
  // The first callback would receive a legacy record; the second gets the decrypted text and
  // answers true to say that it could be loaded.
  files.Start([](const MsNrbf::LegacyAppData&) { FAIL() << "no legacy file here"; },
              [&](const QByteArray& p, QString*) {
                plain = p;
                return true;
              });
  // In this layout the hidden names are the current ones, so the files are renamed once and go no
  // further, and no separate folder is made.
  EXPECT_EQ(files.KeyPath(), box.d(".k2.dat"));
  EXPECT_EQ(files.DataPath(), box.d(".app_data5j.dat"));
  EXPECT_TRUE(QFile::exists(box.d(".k2.dat")));
  EXPECT_TRUE(QFile::exists(box.d(".app_data5j.dat")));
  EXPECT_FALSE(QDir(box.n("")).exists());
  EXPECT_EQ(plain, ReadBytes(FixturePath(QStringLiteral("generations/state.json"))).trimmed());
  // Save() returns the error text, so empty means that it worked.
  EXPECT_TRUE(files.Save("{}").isEmpty());
  EXPECT_EQ(files.DecryptText(ReadBytes(box.d(".app_data5j.dat")), nullptr), QByteArray("{}"));
}

// ---- key material and the logs ----

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines are
// kept in a function's static variable.
QStringList& capturedLog() {
  static QStringList lines;
  return lines;
}

// Every line of the platform log while it lives; each line is also handed on,
// so the harness still fails a test on an unexpected warning.
class PlatformLogCapture {
 public:
  PlatformLogCapture() {
    capturedLog().clear();
    previous() =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& msg) {
          capturedLog() << msg;
          // Between the installation and the assignment to previous() a message from another
          // thread would still find no handler there.
          if (previous()) previous()(type, context, msg);
        });
  }
  ~PlatformLogCapture() { qInstallMessageHandler(previous()); }

 private:
  static QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

// The texts that would give the key away: both strings, as they are and as
// the key file holds them.
QStringList keyTexts(const KeyMaterial& m) {
  // A log could show the key in clear or in the shifted form of the key file, and the shifted form
  // is as good as the key to anyone who shifts it back.
  return {m.key, m.salt, JCaesar(m.key, KeyFile::ShiftA()), JCaesar(m.salt, KeyFile::ShiftB())};
}

}  // namespace

TEST(AppInfoStart, NoStartLogsTheKeyMaterial) {
  // arrange() prepares the files before the start that is watched; what it logs itself is not
  // captured.
  struct Case {
    const char* name;
    std::function<void(StoreSandbox&)> arrange;
  };
  const QByteArray legacyData = ReadBytes(FixturePath(QStringLiteral("generations/app_data4.dat")));
  const Case cases[] = {
      {"clean device", [](StoreSandbox&) {}},
      {"restart", [](StoreSandbox& box) { box.start(); }},
      {"data file under another key",
       [](StoreSandbox& box) {
         box.writeKey(box.keyPath(), FixtureKey());
         WriteBytes(
             box.dataPath(),
             StateCipher::toBase64(
                 StateCipher::derive(FixtureLegacyKey()).encrypt(GoldenRecord().ToJsonText()).value()));
       }},
      {"unreadable key file",
       [](StoreSandbox& box) {
         box.start();
         WriteBytes(box.keyPath(), KeyFile::Format(FixtureKey()).toUtf8().left(50));
       }},
      {"first JSON generation",
       [](StoreSandbox& box) { installGenerationFixtures(box, "k2.dat", "app_data5j.dat"); }},
      {"legacy generation",
       [&](StoreSandbox& box) {
         box.writeKey(box.d("k.dat"), FixtureLegacyKey());
         WriteBytes(box.d("app_data4.dat"), legacyData);
       }},
      {"damaged legacy file",
       [&](StoreSandbox& box) {
         box.writeKey(box.d("k.dat"), FixtureLegacyKey());
         WriteBytes(box.d("app_data4.dat"), legacyData.left(legacyData.size() - 16));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    StoreSandbox box;
    c.arrange(box);
    QStringList debugLines;
    AppInfo::seams().debugLog = [&](const QString& line) { debugLines << line; };
    QStringList lines;
    {
      PlatformLogCapture capture;
      box.start();
      lines = capturedLog();
    }
    ASSERT_FALSE(lines.isEmpty()) << "the start logs nothing, so this proves nothing";
    // The dump of the file layer and the lines sent to the debug log are searched together with
    // the platform log.
    lines << AppInfo::Files().LogKeyAndDat() << debugLines;
    const auto current = KeyFile::Parse(QString::fromUtf8(ReadBytes(box.keyPath())));
    ASSERT_TRUE(current);
    // A start may have replaced the key, so the texts of the current key are searched for along
    // with those of both fixture keys.
    QStringList secrets = keyTexts(*current) + keyTexts(FixtureKey()) + keyTexts(FixtureLegacyKey());
    for (const QString& line : lines)
      for (const QString& secret : secrets)
        EXPECT_FALSE(line.contains(secret)) << "line: " << line.toStdString();
  }
}
