// The text tables that ship with the application: every key the screens ask
// for has a real text in both languages, and the long texts are compiled in.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/LanguageContoller.h"
#include "core/TextKeys.h"

namespace {

// Builds the keys that the line table of each language has to define: TextKey::All without the
// long texts, then one generated key per step title. Two tests below compare the tables with this
// list from both sides, so a long text key that turns up in a line table is reported there as
// unknown.
QStringList lineTableKeys() {
  QStringList keys;
  for (std::string_view key : TextKey::All) {
    if (std::find(TextKey::LongTextKeys.begin(), TextKey::LongTextKeys.end(), key) ==
        TextKey::LongTextKeys.end()) {
      // The length is passed along because a string_view does not promise a terminating null.
      keys << QString::fromLatin1(key.data(), qsizetype(key.size()));
    }
  }
  // Step titles have no constants of their own; their keys are the prefix plus a number counted
  // from 0, so a count of 3 would ask for the suffixes 0, 1 and 2.
  for (int step = 0; step < TextKey::StepTitleCount; ++step) {
    keys << QLatin1String(TextKey::StepTitlePrefix) + QString::number(step);
  }
  return keys;
}

// Reads the table directly from the compiled-in resource and runs it through the controller's
// parser without activating a language. The open is checked with EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value; after a failed open, parsing goes on
// with an empty text.
LanguageContoller::LineTable packagedTable(const char* language) {
  QFile file(QStringLiteral(":/res/I18N/%1.txt").arg(QLatin1String(language)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
  return LanguageContoller::ParseLineTable(QString::fromUtf8(file.readAll()));
}

// Collects the distinct slots of a text. Being a set, it ignores order and repetition: "{1} {0}
// {0}" and "{0} {1}" give the same result, which lets two languages arrange their sentences
// differently.
QSet<QString> placeholders(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("\\{\\d+\\}"));
  QSet<QString> found;
  for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured();
  return found;
}

class PackagedLineTable : public testing::TestWithParam<const char*> {};

TEST_P(PackagedLineTable, DefinesEveryKeyWithARealText) {
  const auto table = packagedTable(GetParam());
  EXPECT_TRUE(table.repeatedKeys.isEmpty()) << table.repeatedKeys.join(u' ').toStdString();
  for (const QString& key : lineTableKeys()) {
    // A missing key ends the test at once, since the checks after it would only look at an empty
    // default value.
    ASSERT_TRUE(table.values.contains(key)) << GetParam() << ": missing " << key.toStdString();
    const QString value = table.values.value(key);
    EXPECT_FALSE(value.trimmed().isEmpty()) << GetParam() << ": empty " << key.toStdString();
    EXPECT_NE(value, key) << GetParam() << ": key as text " << key.toStdString();
    EXPECT_FALSE(value.contains(QLatin1String("TODO"))) << key.toStdString();
    // The literal is a backslash followed by the letter n, so this finds an escape left as two
    // characters, not a real line break.
    EXPECT_FALSE(value.contains(QLatin1String("\\n"))) << "unconverted line break in " << key.toStdString();
  }
}

TEST_P(PackagedLineTable, HoldsNoKeyThatNothingAsksFor) {
  // A misspelt key in the table leaves the real key empty on screen.
  const QStringList known = lineTableKeys();
  // This is the reverse of the check above; when both pass, the table's keys are exactly those of
  // lineTableKeys().
  const QSet<QString> expected(known.begin(), known.end());
  const auto table = packagedTable(GetParam());
  for (auto it = table.values.cbegin(); it != table.values.cend(); ++it) {
    EXPECT_TRUE(expected.contains(it.key())) << GetParam() << ": unknown key " << it.key().toStdString();
  }
}

TEST_P(PackagedLineTable, DefaultBirthYearIsAYear) {
  // The birth-year picker opens at this value, so it must read as a year.
  bool ok = false;
  // A missing key yields an empty string, for which toInt sets ok to false and returns 0, so the
  // range check fails as well.
  const int year = packagedTable(GetParam())
                       .values.value(QLatin1String(TextKey::CustomerDatInputBirthYearDefault))
                       .toInt(&ok);
  EXPECT_TRUE(ok);
  EXPECT_GE(year, 1900);
  EXPECT_LE(year, 2020);
}

// The parameter is the base name of the resource file, and each TEST_P above runs once per name.
INSTANTIATE_TEST_SUITE_P(Languages, PackagedLineTable, testing::Values("ja", "en"));

TEST(PackagedTexts, BothLanguagesFormatTheSameValues) {
  // Callers fill {0}, {1} … the same way whatever the language.
  const auto ja = packagedTable("ja");
  const auto en = packagedTable("en");
  for (const QString& key : lineTableKeys()) {
    // A key absent from both tables compares as two empty sets and passes here; the parameterised
    // test above is what catches it.
    EXPECT_EQ(placeholders(ja.values.value(key)), placeholders(en.values.value(key))) << key.toStdString();
  }
}

TEST(PackagedTexts, FormattedTextsTakeTheirValue) {
  const auto ja = packagedTable("ja");
  for (const char* key : {TextKey::PeopleSelectedCount, TextKey::CustomerDatInputNumbers,
                          TextKey::LoginInfoPreSmsBodyA, TextKey::LoginErrorDialogMessageFAQPlus}) {
    // Looking at the Japanese table is enough, because the previous test holds the English slots
    // equal to it.
    EXPECT_TRUE(placeholders(ja.values.value(QLatin1String(key))).contains(QStringLiteral("{0}"))) << key;
  }
  // Labels are themselves formatted into "{0}　{1}", so they must not carry a slot.
  for (const char* key : {TextKey::ReservationName, TextKey::ReservationNumber, TextKey::MemberNumber,
                          TextKey::ReservationPhoneNum}) {
    EXPECT_TRUE(placeholders(ja.values.value(QLatin1String(key))).isEmpty()) << key;
  }
}

TEST(PackagedTexts, JapaneseTableIsWrittenInJapanese) {
  // Values that are codes or sample input rather than prose.
  const QSet<QString> notProse{QLatin1String(TextKey::CustomerDatInputBirthYearDefault),
                               QLatin1String(TextKey::CustomerDatPasscodePlacefolder),
                               QLatin1String(TextKey::VersionAndDelAccountGroup0label1)};
  const auto ja = packagedTable("ja");
  for (const QString& key : lineTableKeys()) {
    if (notProse.contains(key)) continue;
    const QString value = ja.values.value(key);
    // One character from U+3000 upwards is enough. Kana, kanji, Japanese punctuation and
    // full-width forms lie above that point and plain Latin letters below it, so a value left in
    // English fails.
    const bool hasJapanese =
        std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x3000; });
    EXPECT_TRUE(hasJapanese) << key.toStdString() << " = " << value.toStdString();
  }
}

TEST(PackagedTexts, ActivatedTableAnswersEveryKeyAndLoadsLongTexts) {
  LanguageContoller texts;
  texts.Activate();
  // Unlike lineTableKeys(), this walks the whole of TextKey::All, so the long texts must also be
  // answered through text() after Activate().
  for (std::string_view key : TextKey::All) {
    const QString k = QString::fromLatin1(key.data(), qsizetype(key.size()));
    EXPECT_FALSE(texts.text(k).isEmpty()) << k.toStdString();
  }
  EXPECT_GT(texts.text(QLatin1String(TextKey::BacksideBody)).size(), 500);
  EXPECT_TRUE(texts.text(QLatin1String(TextKey::LicenseBody))
                  .contains(QLatin1String("GNU Lesser General Public License")));
  for (const char* file : {"kiyaku", "kiyaku_hogo", "kiyaku_kojin"}) {
    EXPECT_GT(texts.loadText(QLatin1String(file)).size(), 500) << file;
  }
  // An unknown file name must give an empty text and not an error.
  EXPECT_TRUE(texts.loadText(QStringLiteral("no_such_text")).isEmpty());
}

TEST(PackagedTexts, ProcessWideLookupsUseThePackagedTable) {
  // No controller is created in this test, so the static functions have to reach a loaded table by
  // themselves.
  EXPECT_EQ(LanguageContoller::Get(QLatin1String(TextKey::ScreenTitleTop)), QStringLiteral("チケット一覧"));
  EXPECT_TRUE(LanguageContoller::Get(QStringLiteral("NoSuchKey")).isEmpty());
  EXPECT_FALSE(LanguageContoller::LoadTextFile(QStringLiteral("kiyaku")).isEmpty());
}

TEST(PackagedTexts, SwitchingToEnglishAndBack) {
  LanguageContoller texts;
  texts.Activate(PinoEnums::Lang::en);
  EXPECT_EQ(texts.text(QLatin1String(TextKey::ScreenTitleTop)), QStringLiteral("Tickets"));
  // The same object is activated a second time, so the new table must replace the values of the
  // first; otherwise the title would still read "Tickets".
  texts.Activate(PinoEnums::Lang::ja);
  EXPECT_EQ(texts.text(QLatin1String(TextKey::ScreenTitleTop)), QStringLiteral("チケット一覧"));
}

}  // namespace
