/*
 * Checks what MsNrbf::ReadAppData makes of a binary stream: the sign-in strings from a good graph,
 * or no value and an error text from a bad one. Good graphs come from BuildLegacyAppData, with
 * options for each variant, while odd and broken ones are put together record by record with
 * NrbfWriter. The last two tests cut short or scramble a valid stream, where the reader must still
 * return.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "LegacyFixture.h"
#include "store/MsNrbf.h"

namespace {

std::optional<MsNrbf::LegacyAppData> read(const QByteArray& bytes, QString* error = nullptr) {
  // Takes the error text when the caller passes no pointer, so ReadAppData is given a valid one
  // either way.
  QString ignored;
  return MsNrbf::ReadAppData(bytes, error ? error : &ignored);
}

}  // namespace

TEST(MsNrbf, TakesTheFourSignInStringsOutOfTheWholeLegacyGraph) {
  struct Case {
    const char* name;
    LegacyGraphOptions options;
    QString expectedAid;
    bool timeIsNull;
  };
  LegacyGraphOptions plain;
  LegacyGraphOptions backing;
  backing.backingFieldNames = true;
  LegacyGraphOptions shared;
  // Here aid repeats the SessionId string by reference, so the case expects SessionId's text in
  // aid.
  shared.aidRefersToSessionId = true;
  LegacyGraphOptions nullTime;
  nullTime.nullSessionIdTime = true;
  LegacyGraphOptions japanese;
  // Eleven full-width digits take three UTF-8 bytes each, 33 in all. They must come back
  // unchanged, not turned into ASCII digits.
  japanese.LoginTel = QStringLiteral("０９０１２３４５６７８");
  const Case cases[] = {
      {"plain member names", plain, plain.aid, false},
      {"auto-property backing fields", backing, backing.aid, false},
      {"a repeated string written as a reference", shared, shared.SessionId, false},
      {"a null member", nullTime, nullTime.aid, true},
      {"non-ASCII text", japanese, japanese.aid, false},
  };
  for (const auto& c : cases) {
    QString error;
    const auto record = read(BuildLegacyAppData(c.options), &error);
    ASSERT_TRUE(record) << c.name << ": " << error.toStdString();
    EXPECT_EQ(record->LoginTel, c.options.LoginTel) << c.name;
    EXPECT_EQ(record->SessionId, c.options.SessionId) << c.name;
    EXPECT_EQ(record->aid, c.expectedAid) << c.name;
    // Qt compares a null QString equal to an empty one, so only isNull tells a null member from an
    // empty string.
    if (c.timeIsNull)
      EXPECT_TRUE(record->SessionIdTime.isNull()) << c.name;
    else
      EXPECT_EQ(record->SessionIdTime, c.options.SessionIdTime) << c.name;
  }
}

TEST(MsNrbf, ResolvesAStringDefinedAfterTheRootRecord) {
  NrbfWriter w;
  w.header(1);
  w.classWithMembersAndTypes(1, QStringLiteral("Legacy.AppData"),
                             {{QStringLiteral("LoginTel"), NrbfWriter::String},
                              {QStringLiteral("holder"), NrbfWriter::Class, 0, QStringLiteral("Holder"), 2},
                              {QStringLiteral("aid"), NrbfWriter::String}},
                             2);
  // The root's values point ahead: LoginTel to object 9 and holder to object 5, neither yet
  // defined, so the reader can resolve them only after reading on.
  w.reference(9);
  w.reference(5);
  w.null();
  w.library(2, QStringLiteral("lib"));
  // This record gives its one member no type, so the string record written next, object 9, is the
  // value of tel. LoginTel therefore resolves to a string nested inside another object.
  w.classWithMembers(5, QStringLiteral("Holder"), {{QStringLiteral("tel")}}, 2);
  w.stringObject(9, QStringLiteral("09011112222"));
  w.end();
  const auto record = read(w.bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->LoginTel, QStringLiteral("09011112222"));
  EXPECT_TRUE(record->aid.isNull());
  EXPECT_TRUE(record->SessionId.isNull());  // absent member
}

TEST(MsNrbf, RejectsGraphsThatAreNotALegacyRecord) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* why;
  };
  NrbfWriter otherRoot;
  otherRoot.header(1);
  otherRoot.systemClassWithMembersAndTypes(1, QStringLiteral("Settings"), {{QStringLiteral("LoginTel")}});
  otherRoot.stringObject(2, QStringLiteral("x"));
  otherRoot.end();
  NrbfWriter stringRoot;
  stringRoot.header(1);
  stringRoot.stringObject(1, QStringLiteral("AppData"));
  stringRoot.end();
  NrbfWriter numberAsTel;
  numberAsTel.header(1);
  // This kind of record lists no member types, so the wrong type shows only in the value that
  // follows.
  numberAsTel.systemClassWithMembers(1, QStringLiteral("AppData"), {{QStringLiteral("LoginTel")}});
  numberAsTel.primitiveTypedInt32(5);
  numberAsTel.end();
  NrbfWriter duplicateId;
  duplicateId.header(1);
  duplicateId.stringObject(1, QStringLiteral("a"));
  duplicateId.stringObject(1, QStringLiteral("b"));
  duplicateId.end();
  NrbfWriter nullsOverrun;
  nullsOverrun.header(1);
  // The array has room for two elements and the run holds three nulls, one too many.
  nullsOverrun.arraySingleObject(7, 2);
  nullsOverrun.nulls(3);
  nullsOverrun.end();
  NrbfWriter hugePrimitiveArray;
  hugePrimitiveArray.header(1);
  // 2147483647 elements of eight bytes would need about 17 GB, but only the end record follows.
  // The expected error is the end of the stream, not a failed allocation.
  hugePrimitiveArray.arraySinglePrimitive(7, 0x7FFFFFFF, NrbfWriter::Int64);
  hugePrimitiveArray.end();
  QByteArray deep;
  {
    NrbfWriter w;
    w.header(1);
    // Each Node is the value of next in the one before it, 200 levels down. The stream stops
    // without an innermost value, so the depth limit must trip before the bytes run out.
    for (int i = 1; i <= 200; ++i)
      w.systemClassWithMembersAndTypes(i, QStringLiteral("Node"),
                                       {{QStringLiteral("next"), NrbfWriter::Object}});
    deep = w.bytes;
  }
  QByteArray deepArrays;
  {
    NrbfWriter w;
    w.header(1);
    for (int i = 1; i <= 200; ++i) w.binaryArray(i, 1, {QString(), NrbfWriter::Object});
    deepArrays = w.bytes;
  }
  const Case cases[] = {
      {"empty", QByteArray(), "end of the stream"},
      {"arrays nested deeper than any record", deepArrays, "nests too deeply"},
      {"no header", QByteArray("\x0b", 1), "header"},
      {"root of another class", otherRoot.bytes, "is Settings, not AppData"},
      {"root that is a string", stringRoot.bytes, "not a class"},
      {"sign-in member that is a number", numberAsTel.bytes, "LoginTel of AppData is not a string"},
      {"an object id twice", duplicateId.bytes, "defined twice"},
      {"nulls past the end of an array", nullsOverrun.bytes, "past the end of its array"},
      {"a primitive array longer than the stream", hugePrimitiveArray.bytes, "end of the stream"},
      {"nesting deeper than any record", deep, "nests too deeply"},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(read(c.bytes, &error)) << c.name;
    EXPECT_TRUE(error.startsWith(QLatin1String("SerializationException: "))) << c.name;
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
  }
}

TEST(MsNrbf, EveryTruncationOfAValidGraphFailsCleanly) {
  const QByteArray bytes = BuildLegacyAppData();
  // Without this check the loop below would also pass if the whole graph were unreadable.
  ASSERT_TRUE(read(bytes));
  for (qsizetype n = 0; n < bytes.size(); ++n) EXPECT_FALSE(read(bytes.left(n))) << n;
}

TEST(MsNrbf, DamagedGraphsNeverCrashTheReader) {
  const QByteArray bytes = BuildLegacyAppData();
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  QRandomGenerator random(20261223);
  for (int round = 0; round < 3000; ++round) {
    QByteArray damaged = bytes;
    const int flips = 1 + int(random.bounded(4));
    // Positions can repeat and a new byte can equal the old one, so a round may leave the graph
    // valid; hence no verdict is asserted.
    for (int f = 0; f < flips; ++f)
      damaged[qsizetype(random.bounded(int(damaged.size())))] = char(random.bounded(256));
    read(damaged);  // any verdict, as long as it returns
  }
}
