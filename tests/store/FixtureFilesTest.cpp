#include <gtest/gtest.h>

#include "StoreFixtures.h"

// The committed fixtures are what their generators make; a change to a
// generator (or to what the store writes) shows up here first.
TEST(StoreFixtures, CommittedFixturesMatchTheirGenerators) {
  const bool regenerate = qEnvironmentVariableIntValue("TESSERA_REGENERATE_FIXTURES") == 1;
  for (const auto& [name, bytes] : GeneratedFixtures()) {
    const QString path = FixturePath(name);
    if (regenerate) WriteBytes(path, bytes);
    EXPECT_EQ(ReadBytes(path), bytes) << name.toStdString() << " differs from its generator";
  }
}

// Fixed key material and a fixed record give exactly the committed file text:
// what the app writes today, a later build must still read and write alike.
TEST(StoreFixtures, FixedKeyAndRecordGiveTheGoldenFileText) {
  const QByteArray golden = ReadBytes(FixturePath(QStringLiteral("golden/app_data6j.dat")));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(GoldenDataFile(), golden);
  // And the golden text reads back to the same record.
  AppInfoFiles files(QStringLiteral("/nonexistent"));
  files.UseKey(FixtureKey());
  QString error;
  const auto plain = files.DecryptText(golden, &error);
  ASSERT_TRUE(plain) << error.toStdString();
  EXPECT_EQ(*plain + '\n', ReadBytes(FixturePath(QStringLiteral("golden/state.json"))));
}

// The committed state text reads into a record that writes the same bytes:
// reading and writing agree on every stored field.
TEST(StoreFixtures, TheGoldenStateTextReadsAndWritesBackByteForByte) {
  QByteArray text = ReadBytes(FixturePath(QStringLiteral("golden/state.json")));
  ASSERT_TRUE(text.endsWith('\n'));
  text.chop(1);
  AppInfo read;
  QString error;
  ASSERT_TRUE(AppInfo::ReadJsonText(text, read, &error)) << error.toStdString();
  EXPECT_EQ(read.ToJsonText(), text);
  ASSERT_EQ(read.AvailableTickets.size(), 1);
  EXPECT_EQ(read.AvailableTickets[0]->performance_name, QStringLiteral("冬の公演 \"特別\"\n二部"));
}
