// The companion form's rules: which names and numbers it accepts, the number
// rule while typing, the clean-up of a name, picker entries read back, and
// the search picker's word filter.
#include <gtest/gtest.h>

#include "distribution/CompanionRules.h"

using namespace CompanionRules;

namespace {
const QString kYoshi = QString::fromUtf8("𠮷");  // one code point, two UTF-16 units
}

TEST(CompanionRules, NumbersAreValidOnlyAsMobileOrAbroad) {
  struct Case {
    const char* tel;
    bool valid;
  } cases[] = {
      {"", false},
      {"+", false},
      {"+1", false},              // "+" and one more character
      {"+12", true},              // "+" and two
      {"0901234567", false},      // ten digits
      {"09012345678", true},      // eleven
      {"06012345678", true},
      {"07012345678", true},
      {"08012345678", true},
      {"02012345678", false},     // data-only SIM: never
      {"0312345678", false},      // Tokyo landline
      {"03123456789", false},     // a landline prefix with eleven digits
      {"090123456789012", false}, // fifteen
      {"09012345678901", true},   // fourteen
      {"+81 90-1234-5678", true}, // as a contact writes it: 09012345678
      {"+819012345678", true},
      {"+81312345678", false},    // +81 landline becomes 0312345678
      {"090-1234-5678", true},
      {"0９0１2345678", true},    // full-width digits count as digits
      {"(090) 1234-5678", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidTel(QString::fromUtf8(c.tel)), c.valid) << c.tel;
}

TEST(CompanionRules, TypingKeepsDigitsAndCutsDomesticNumbersAtEleven) {
  struct Case {
    const char* typed;
    const char* field;
  } cases[] = {
      {"090-1234-5678", "09012345678"},
      {"0901234567890", "09012345678"},  // cut to 11
      {"09a0b1", "0901"},                // letters vanish
      {"+", "+"},
      {"+81 90-1234-5678", "+819012345678"},
      {"+8190123456789999", "+8190123456789999"},  // not cut abroad
      {"+a", "+"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TypedTel(QString::fromUtf8(c.typed)), QString::fromUtf8(c.field)) << c.typed;
}

TEST(CompanionRules, NamesAreCountedAndCutInCodePoints) {
  const QString hundred = QString(99, QLatin1Char('a')) + kYoshi;
  EXPECT_EQ(CodePointCount(hundred), 100);
  EXPECT_TRUE(IsValidName(hundred)) << "exactly 100 characters";
  EXPECT_FALSE(IsValidName(hundred + QLatin1Char('b'))) << "101";
  EXPECT_FALSE(IsValidName(QString()));

  // "𠮷" straddling the limit is dropped whole, never cut in half.
  const QString over = QString(99, QLatin1Char('a')) + kYoshi + kYoshi;
  const QString cut = CutToCodePoints(over, 100);
  EXPECT_EQ(cut, hundred);
  EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut) << "valid UTF-8";
  EXPECT_EQ(CleanName(over), hundred);
}

TEST(CompanionRules, ANameLosesItsEdgesAndLineBreaksWhenTheKeyboardCloses) {
  struct Case {
    const char* typed;
    const char* name;
  } cases[] = {
      {"   ", ""},
      {"\t山田\r\n花子\n", "山田花子"},
      {" 山田 花子 ", "山田 花子"},
      {"\u3000佐藤\u3000", "佐藤"},
      {"a\rb", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;
}

TEST(CompanionRules, APickerEntryReadsBackAsNameAndNumber) {
  struct Case {
    QString entry, name, tel;
  } cases[] = {
      {CompanionRules::PickerEntry(QStringLiteral("山田 花子"), QStringLiteral("08011112222")), QStringLiteral("山田 花子"),
       QStringLiteral("08011112222")},
      {QStringLiteral("佐藤様"), QStringLiteral("佐藤"), {}},
      {QStringLiteral("\n\n様\n09000000000"), {}, QStringLiteral("09000000000")},
      {{}, {}, {}},
      {QStringLiteral("吉") + kYoshi + QStringLiteral("\n0901"), QStringLiteral("吉"), QStringLiteral("0901")},
  };
  for (const auto& c : cases) {
    QString name = QStringLiteral("?"), tel = QStringLiteral("?");
    SplitPickerEntry(c.entry, &name, &tel);
    EXPECT_EQ(name, c.name) << c.entry.toStdString();
    EXPECT_EQ(tel, c.tel) << c.entry.toStdString();
  }
}

TEST(CompanionRules, SearchWordsNarrowTheListWhateverSpaceSeparatesThem) {
  const QStringList list{CompanionRules::PickerEntry(QStringLiteral("山田 花子"), QStringLiteral("08011112222")),
                         CompanionRules::PickerEntry(QStringLiteral("山田 太郎"), QStringLiteral("09033334444")),
                         CompanionRules::PickerEntry(QStringLiteral("佐藤 健"), QStringLiteral("09055556666")),
                         CompanionRules::PickerEntry(QStringLiteral("Yamada Ken"), QStringLiteral("07077778888"))};
  struct Case {
    QString text;
    QList<int> kept;
  } cases[] = {
      {QStringLiteral("山田"), {0, 1}},
      {QStringLiteral("山田 花子"), {0}},
      {QStringLiteral("山田\u3000花子"), {0}},        // ideographic space
      {QStringLiteral("\u3000 山田\u3000\u3000090 "), {1}},  // runs of both kinds
      {QStringLiteral("yamada"), {}},                 // case-sensitive
      {QStringLiteral("Yamada"), {3}},
      {QStringLiteral("0905"), {2}},
      {QStringLiteral("鈴木"), {}},
      {QStringLiteral("   "), {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    QStringList want;
    for (int i : c.kept) want << list[i];
    EXPECT_EQ(FilterEntries(list, c.text), want) << c.text.toStdString();
  }
}
