/*
 * Checks the text tables of LanguageContoller on two levels. The parsing tests hand strings
 * straight to ParseLineTable and look at the values and repeated keys it returns. The others build
 * a controller on a fixture directory, or on the packaged resources when no root is given, and
 * read the outcome through text, contains, size and loadText. A controller built here is filled by
 * Activate, so that call comes before the reads, and a later Activate with another language swaps
 * the table.
 */
#include "core/LanguageContoller.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cctype>

#include "support/QtWarnings.h"

namespace {

// The adjacent literals join at compile time, so TESSERA_FIXTURES_DIR has to be a string literal
// itself. The root ends in a slash: "both" gives a path ending in /core/texts/both/.
QString fixtureRoot(const char* name) {
  return QStringLiteral(TESSERA_FIXTURES_DIR "/core/texts/%1/").arg(QLatin1String(name));
}

// The strings are UTF-8 literals, read back with fromUtf8. They are held as bare pointers, which
// is fine because literals outlive every test.
struct LineCase {
  const char* name;
  const char* text;
  const char* key;
  const char* expected;  // nullptr: the key must be absent
};

// The case prints as its name, so test names are the same in every run.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineTableFormat : public testing::TestWithParam<LineCase> {};

TEST_P(LineTableFormat, ReadsKeyAndValue) {
  const LineCase& c = GetParam();
  const auto table = LanguageContoller::ParseLineTable(QString::fromUtf8(c.text));
  const QString key = QString::fromUtf8(c.key);
  // A null expectation and an empty one are different cases: " K =v" must leave "K" absent, while
  // "K=" must store "K" with an empty value.
  if (c.expected == nullptr) {
    EXPECT_FALSE(table.values.contains(key)) << c.name;
  } else {
    // Looking up a missing key also yields an empty string, so without this check the "empty
    // value" case would pass even if the line had been dropped.
    ASSERT_TRUE(table.values.contains(key)) << c.name;
    EXPECT_EQ(table.values.value(key), QString::fromUtf8(c.expected)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTableFormat,
    testing::Values(LineCase{"plain", "Title=公演一覧", "Title", "公演一覧"},
                    LineCase{"value keeps later equals signs", "K=a=b", "K", "a=b"},
                    LineCase{"empty value", "K=", "K", ""},
                    LineCase{"key is not trimmed", " K =v", " K ", "v"},
                    LineCase{"untrimmed key differs from trimmed", " K =v", "K", nullptr},
                    LineCase{"value is not trimmed", "K= v ", "K", " v "},
                    LineCase{"comment line", "#K=v", "#K", nullptr},
                    LineCase{"line without equals", "JustText", "JustText", nullptr},
                    LineCase{"escaped line break", "K=一行目\\n二行目", "K", "一行目\n二行目"},
                    LineCase{"two escaped breaks", "K=a\\n\\nb", "K", "a\n\nb"},
                    LineCase{"lone backslash stays", "K=a\\b", "K", "a\\b"},
                    LineCase{"crlf lines", "A=1\r\nK=2\r\n", "K", "2"},
                    LineCase{"lf lines", "A=1\nK=2\n", "K", "2"},
                    LineCase{"last line without newline", "A=1\nK=末尾", "K", "末尾"},
                    LineCase{"placeholder kept", "K={0}枚選択中", "K", "{0}枚選択中"}),
    [](const testing::TestParamInfo<LineCase>& info) {
      std::string name;
      // gtest accepts only letters, digits and underscores in these names, so "crlf lines" becomes
      // crlf_lines. Case names must stay ASCII for isalnum and must still differ after the
      // replacement, since duplicate test names are refused.
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

// The second K comes before C, so finding C shows that a repeat drops just its own line and
// parsing goes on. The key is listed once in repeatedKeys for its one repeat.
TEST(LineTable, RepeatedKeyKeepsFirstValueAndLoadsTheRest) {
  const auto table = LanguageContoller::ParseLineTable(u"A=1\nK=first\nB=2\nK=second\nC=3");
  EXPECT_EQ(table.values.value(QStringLiteral("K")), QStringLiteral("first"));
  for (const char* key : {"A", "B", "C"}) EXPECT_TRUE(table.values.contains(QLatin1String(key))) << key;
  EXPECT_EQ(table.repeatedKeys, QStringList{QStringLiteral("K")});
}

TEST(LanguageContollerTest, RepeatedKeyInAResourceIsReportedAndDoesNotStopLoading) {
  // The expectation has to exist before Activate, because the warning is raised while the table
  // loads.
  QtWarnings::Expect repeated(QStringLiteral("repeats key Title"));
  LanguageContoller texts(fixtureRoot("repeated"));
  texts.Activate();
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("最初の題"));
  EXPECT_EQ(texts.text(QStringLiteral("Before")), QStringLiteral("前"));
  EXPECT_EQ(texts.text(QStringLiteral("After")), QStringLiteral("後ろの行も読む"));
  EXPECT_EQ(repeated.seen().size(), 1);
}

TEST(LanguageContollerTest, UnknownKeyIsEmptyNotTheKey) {
  LanguageContoller texts(fixtureRoot("both"));
  texts.Activate();
  EXPECT_TRUE(texts.text(QStringLiteral("NoSuchKey")).isEmpty());
  EXPECT_FALSE(texts.contains(QStringLiteral("NoSuchKey")));
  // Get is static, so the same rule is checked here without naming a controller.
  EXPECT_TRUE(LanguageContoller::Get(QStringLiteral("NoSuchKey")).isEmpty());
}

TEST(LanguageContollerTest, ActivatesJapaneseWithLongTexts) {
  LanguageContoller texts(fixtureRoot("both"));
  texts.Activate();
  EXPECT_EQ(texts.language(), PinoEnums::Lang::ja);
  // BacksideBody and LicenseBody are read with text like any short line, so activation puts them
  // in the table. The terms in kiyaku are fetched separately with loadText.
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("日本語の題"));
  EXPECT_TRUE(texts.text(QStringLiteral("OnlyEn")).isEmpty()) << "no mixing of the two tables";
  // Long texts keep their own line breaks as they are.
  EXPECT_EQ(texts.text(QStringLiteral("BacksideBody")), QStringLiteral("裏面の注意事項\n二行目\n"));
  EXPECT_EQ(texts.text(QStringLiteral("LicenseBody")), QStringLiteral("Licence notices\n"));
  EXPECT_EQ(texts.loadText(QStringLiteral("kiyaku")), QStringLiteral("利用規約本文\n"));
}

// The packaged Japanese table read ahead on a worker (start-up) is the table
// a later activation reads itself; a table of another root never takes it.
TEST(LanguageContollerTest, TheTableReadAheadIsTheTableReadAtActivation) {
  LanguageContoller::ReadAhead();
  // This controller activates first, while the read-ahead table is ready. If the root were
  // ignored, the packaged title would show up here instead of the fixture's.
  LanguageContoller fixture(fixtureRoot("both"));
  fixture.Activate();
  EXPECT_EQ(fixture.text(QStringLiteral("Title")), QStringLiteral("日本語の題"));
  LanguageContoller ahead;
  ahead.Activate();
  LanguageContoller read;
  read.Activate();
  // Two empty tables would also be equal, so the size is checked first, and each compared text
  // must be non-empty for the same reason.
  ASSERT_GT(read.size(), 100);
  EXPECT_EQ(ahead.size(), read.size());
  for (const QString& key : {QStringLiteral("ScreenTitleTop"), QStringLiteral("ScreenTitleUsed")}) {
    EXPECT_FALSE(read.text(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(ahead.text(key), read.text(key)) << key.toStdString();
  }
}

TEST(LanguageContollerTest, SwitchingLanguageReplacesTheWholeTable) {
  LanguageContoller texts(fixtureRoot("both"));
  texts.Activate();
  int changes = 0;
  // Connected after the first activation, so the count of 2 at the end covers just the switch to
  // English and the switch back.
  QObject::connect(&texts, &LanguageContoller::tableChanged, [&] { ++changes; });

  texts.Activate(PinoEnums::Lang::en);
  EXPECT_EQ(texts.language(), PinoEnums::Lang::en);
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("English title"));
  EXPECT_TRUE(texts.text(QStringLiteral("OnlyJa")).isEmpty()) << "Japanese lines must not linger";
  EXPECT_EQ(texts.text(QStringLiteral("BacksideBody")), QStringLiteral("Back side terms\n"));
  // The Japanese terms exist under this root, so the empty result shows that loadText follows the
  // current language and does not fall back to the other one.
  EXPECT_TRUE(texts.loadText(QStringLiteral("kiyaku")).isEmpty()) << "no English terms file";

  texts.Activate(PinoEnums::Lang::ja);
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("日本語の題"));
  EXPECT_TRUE(texts.text(QStringLiteral("OnlyEn")).isEmpty());
  EXPECT_EQ(changes, 2);
}

TEST(LanguageContollerTest, MissingJapaneseTableFallsBackToEnglish) {
  LanguageContoller texts(fixtureRoot("only_en"));
  texts.Activate();
  EXPECT_EQ(texts.language(), PinoEnums::Lang::ja) << "the language stays; only the table falls back";
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("English title"));
  EXPECT_EQ(texts.text(QStringLiteral("OnlyEn")), QStringLiteral("English only"));
  // contains is asked instead of text, because text is empty both for an absent key and for a key
  // with an empty value.
  EXPECT_FALSE(texts.contains(QStringLiteral("BacksideBody"))) << "a missing long text adds nothing";
  EXPECT_FALSE(texts.contains(QStringLiteral("LicenseBody")));
}

TEST(LanguageContollerTest, NoResourcesAtAllGiveAnEmptyTable) {
  // Both start languages matter: Japanese first falls back to English, which is missing too, while
  // English has nothing at all to read. A new controller for each pass keeps the results apart.
  for (PinoEnums::Lang language : {PinoEnums::Lang::ja, PinoEnums::Lang::en}) {
    LanguageContoller texts(fixtureRoot("none"));
    texts.Activate(language);
    EXPECT_EQ(texts.size(), 0);
    EXPECT_TRUE(texts.loadText(QStringLiteral("kiyaku")).isEmpty());
  }
}

TEST(LanguageContollerTest, LanguagesNameTheirResources) {
  // These are the names used in resource files such as ja.txt, so a change here has to go together
  // with the files.
  EXPECT_EQ(LanguageContoller::LanguageName(PinoEnums::Lang::ja), QStringLiteral("ja"));
  EXPECT_EQ(LanguageContoller::LanguageName(PinoEnums::Lang::en), QStringLiteral("en"));
}

TEST(LanguageContollerTest, ReactivatingClearsEarlierLines) {
  LanguageContoller texts(fixtureRoot("both"));
  texts.Activate();
  texts.Activate();
  EXPECT_EQ(texts.text(QStringLiteral("Title")), QStringLiteral("日本語の題"));
  // The terms in kiyaku are not counted, since loadText hands them out without adding them to the
  // table.
  EXPECT_EQ(texts.size(), 4);  // Title, OnlyJa, BacksideBody, LicenseBody
}

TEST(LanguageContollerTest, InstanceIsOneJapaneseTableFromTheResources) {
  LanguageContoller& first = LanguageContoller::instance();
  EXPECT_EQ(&first, &LanguageContoller::instance());
  // No Activate is called here: instance must come back already loaded. The check also relies on
  // no earlier test in the same process having switched the shared controller to English.
  EXPECT_EQ(first.language(), PinoEnums::Lang::ja);
  EXPECT_GT(first.size(), 0) << "the packaged table must be compiled in";
}

}  // namespace
