// The customer-data form controls: what each kind of form keeps of what is
// typed or pasted, when it is valid, and what the holder is told when the
// keyboard closes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/LanguageContoller.h"
#include "customer/ButtonCDForm.h"
#include "customer/CustomerDatRules.h"
#include "store/Hash.h"

using namespace CustomerDatRules;
using Form = ButtonCDForm::FormType;
using Keys = ButtonCDForm::KeyboardType;

namespace {

// Error texts by code and the short messages shown, kept by the test.
struct FormFixture {
  QStringList shown;
  // The member initialisers save the shared hooks before the constructor body replaces them.
  std::function<QString(int)> savedText = ButtonCDForm::ErrorTextOf();
  std::function<void(const QString&)> savedShow = ButtonCDForm::ShowMessage();
  FormFixture() {
    ButtonCDForm::ErrorTextOf() = [](int code) { return QStringLiteral("E%1").arg(code); };
    // The hook captures this fixture, so it must not outlive it. The destructor puts the saved
    // hooks back, which also keeps one test's stubs out of the next.
    ButtonCDForm::ShowMessage() = [this](const QString& m) { shown << m; };
  }
  ~FormFixture() {
    ButtonCDForm::ErrorTextOf() = savedText;
    ButtonCDForm::ShowMessage() = savedShow;
  }
};

// The settings of one form, passed on by makeForm: the first three to the constructor, the limit
// and the pattern to Setup.
struct FormKind {
  Form item;
  Keys keyboard;
  bool required;
  int max;
  const char* pattern;
};
const FormKind NameLast{Form::NameLast, Keys::Default, true, 36, ".+"};
const FormKind Building{Form::Building, Keys::Default, false, 96, ".+"};
const FormKind Postal{Form::Postalcode, Keys::NumberPad, true, 7, "\\d{7}"};
// The empty pattern hands no expression to Setup, yet addresses are still checked for their
// characters, as the keyboard test below shows.
const FormKind Email{Form::Email, Keys::Email, true, 255, ""};
const FormKind Passcode{Form::Passcode, Keys::NumberPad, true, 4, "\\d{4}"};

std::unique_ptr<ButtonCDForm> makeForm(const FormKind& kind) {
  auto form = std::make_unique<ButtonCDForm>(kind.item, kind.keyboard, kind.required);
  form->Setup(QStringLiteral("label"), QStringLiteral("placeholder"), kind.max, QString::fromUtf8(kind.pattern));
  return form;
}

QString repeat(const char* s, int n) { return QString::fromUtf8(s).repeated(n); }

}  // namespace

// Only TextEdited is called here, so this covers the filtering while typing, before the clean-up
// that closing the keyboard adds.
TEST(CustomerForm, TypingKeepsWhatEachFormAllows) {
  FormFixture fx;
  struct Case {
    const char* name;
    FormKind kind;
    QString typed;
    QString kept;
  };
  // One character but two UTF-16 units. After 35 others it is the 36th character and is kept,
  // although the text is then 37 units long, so the limit counts characters, not units.
  const QString yoshi = QString::fromUtf8("𠮷");
  const Case cases[] = {
      {"name within its limit", NameLast, QStringLiteral("山田"), QStringLiteral("山田")},
      {"name over its limit is cut", NameLast, repeat("あ", 40), repeat("あ", 36)},
      // A character outside the BMP at the limit is kept whole, never halved.
      {"surrogate pair at the limit", NameLast, repeat("あ", 35) + yoshi + QStringLiteral("い"), repeat("あ", 35) + yoshi},
      {"surrogate pair over the limit", NameLast, repeat("あ", 36) + yoshi, repeat("あ", 36)},
      {"letter between digits", Postal, QStringLiteral("100a0001"), QStringLiteral("1000001")},
      {"pasted code with a hyphen", Postal, QStringLiteral("100-0001"), QStringLiteral("1000001")},
      {"pasted mix, several non-digits", Postal, QStringLiteral("〒 1 0 0-0 0 0 1"), QStringLiteral("1000001")},
      {"full-width digits are not digits", Postal, QStringLiteral("１０００００１"), QString()},
      {"digits beyond the limit", Postal, QStringLiteral("100000123"), QStringLiteral("1000001")},
      {"passcode digits only", Passcode, QStringLiteral("12x34"), QStringLiteral("1234")},
  };
  for (const Case& c : cases) {
    auto form = makeForm(c.kind);
    form->TextEdited(c.typed);
    EXPECT_EQ(form->TextValue(), c.kept) << c.name;
    // A pair cut in half would leave a lone surrogate, which this catches even if the expected
    // text were wrong in the same way.
    EXPECT_TRUE(form->TextValue().isValidUtf16()) << c.name;
  }
}

TEST(CustomerForm, ClosingTheKeyboardCleansChecksAndTellsWhy) {
  FormFixture fx;
  // Built from the same language table the form uses, with the length put in for {0}, so the test
  // holds in whichever language is active.
  const QString numbers7 =
      LanguageContoller::Get(QStringLiteral("CustomerDatInputNumbers")).replace(QStringLiteral("{0}"), QStringLiteral("7"));
  const QString emailChars = LanguageContoller::Get(QStringLiteral("CustomerDatEmailCharErrorMessage"));
  struct Case {
    const char* name;
    FormKind kind;
    QString typed;
    QString kept;
    bool valid;
    QString message;  // shown as a short message; empty = none
  };
  // Clean-up and verdict are separate. Removing a space or full-width letters from an address
  // still makes it invalid, even when what remains looks right, because the holder should see that
  // the text was changed. Line breaks are dropped without complaint, and outer spaces of a name
  // are trimmed before the required check.
  const Case cases[] = {
      {"name trimmed", NameLast, QStringLiteral("  山田\t"), QStringLiteral("山田"), true, {}},
      {"required name left empty", NameLast, QString(), QString(), false, QStringLiteral("E359")},
      // Spaces alone make an empty name, not a valid one.
      {"required name of spaces", NameLast, QStringLiteral("   "), QString(), false, QStringLiteral("E359")},
      {"optional building left empty", Building, QString(), QString(), true, {}},
      {"seven digits", Postal, QStringLiteral("1000001"), QStringLiteral("1000001"), true, {}},
      {"six digits", Postal, QStringLiteral("100000"), QStringLiteral("100000"), false, numbers7},
      {"address", Email, QStringLiteral("taro@example.jp"), QStringLiteral("taro@example.jp"), true, {}},
      {"space inside an address", Email, QStringLiteral("taro @example.jp"), QStringLiteral("taro@example.jp"), false,
       emailChars},
      {"full-width letters in an address", Email, QStringLiteral("ｔａｒｏ@example.jp"), QStringLiteral("@example.jp"),
       false, emailChars},
      {"line breaks in an address", Email, QStringLiteral("taro@\r\nexample.jp"), QStringLiteral("taro@example.jp"),
       true, {}},
  };
  for (const Case& c : cases) {
    fx.shown.clear();
    auto form = makeForm(c.kind);
    // Attached before the keyboard opens, so no write-back is missed. The last one must carry the
    // cleaned text, or the input field would go on showing what was typed.
    QSignalSpy written(form.get(), &ButtonCDForm::textWrittenBack);
    // The calls follow the order of a real edit: open, type, close. The caution and the message
    // are checked after the close.
    form->ShowKeyboard();
    form->TextEdited(c.typed);
    form->KeyboardClosed();
    EXPECT_EQ(form->TextValue(), c.kept) << c.name;
    EXPECT_EQ(form->IsValid, c.valid) << c.name;
    EXPECT_EQ(form->caution(), !c.valid) << c.name;
    EXPECT_FALSE(form->inFocus()) << c.name;
    EXPECT_EQ(fx.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
    // Stops the test here if nothing was written back, since last() on an empty list is not
    // allowed.
    ASSERT_FALSE(written.isEmpty()) << c.name;
    EXPECT_EQ(written.last().at(0).toString(), c.kept) << c.name;
  }
}

TEST(CustomerForm, StoredTextsShowTheCautionOnlyWhenWrong) {
  FormFixture fx;
  auto postal = makeForm(Postal);
  // A stored text that is present but wrong is flagged straight away, without the keyboard having
  // been opened.
  postal->SetTextValue(QStringLiteral("12345"));
  EXPECT_FALSE(postal->IsValid);
  EXPECT_TRUE(postal->caution());
  postal->SetTextValue(QStringLiteral("1000001"));
  EXPECT_TRUE(postal->IsValid);
  EXPECT_FALSE(postal->caution());
  // An empty stored value is not flagged before the holder has typed.
  auto name = makeForm(NameLast);
  name->SetTextValue(QString());
  EXPECT_FALSE(name->IsValid);
  EXPECT_FALSE(name->caution());
  // The error text is ready even though the caution is hidden, so validity, text and display are
  // three separate states.
  EXPECT_EQ(name->ErrorMessage, QStringLiteral("E359"));
}

TEST(CustomerForm, OneKeyboardAtATime) {
  FormFixture fx;
  auto first = makeForm(NameLast), second = makeForm(Building);
  first->ShowKeyboard();
  EXPECT_TRUE(first->inFocus());
  // Opening the second form takes the focus from the first without anyone closing the first one's
  // keyboard.
  second->ShowKeyboard();
  EXPECT_FALSE(first->inFocus());
  EXPECT_TRUE(second->inFocus());
  second->KeyboardClosed();
}

// The picker stub stores the callback instead of answering, so the test can look at the opening
// position first and then reply with an index or with -1 for no choice.
TEST(CustomerDrumPicker, ChoosesOnlyTextsOfItsListAndKeepsTheChoiceWhenClosed) {
  ButtonCDCallDrum pref(true);
  pref.Setup(QStringLiteral("都道府県"), QStringLiteral("選択"), Prefectures(), 12);
  pref.setText(QStringLiteral("大阪府"));
  EXPECT_EQ(pref.text(), QStringLiteral("大阪府"));
  EXPECT_TRUE(pref.IsValid);
  // A near match is refused and the earlier choice stays. An empty text is different: further down
  // it clears the choice.
  pref.setText(QStringLiteral("大阪"));  // not in the list: unchanged
  EXPECT_EQ(pref.text(), QStringLiteral("大阪府"));

  std::function<void(int)> answer;
  int openedAt = -1;
  pref.Picker = [&](const QStringList&, int defaultNum, std::function<void(int)> chosen) {
    openedAt = defaultNum;
    answer = std::move(chosen);
  };
  int decided = 0;
  // Set up again to add the decision callback. Passing the current DefaultNum keeps the choice
  // made by setText, since a fixed 12 would select 東京都 again.
  pref.Setup(QStringLiteral("都道府県"), QStringLiteral("選択"), Prefectures(), pref.DefaultNum, {}, [&] { ++decided; });
  pref.OnTapped();
  // Index 26 is 大阪府, counting from 0, which shows that setText moved the index along with the
  // text.
  EXPECT_EQ(openedAt, 26);  // opens at the current choice
  // A close without a choice changes nothing and must not call the decision callback, or the
  // holder would seem to have confirmed.
  answer(-1);               // closed without a choice
  EXPECT_EQ(pref.text(), QStringLiteral("大阪府"));
  EXPECT_EQ(decided, 0);
  pref.OnTapped();
  answer(12);
  EXPECT_EQ(pref.text(), QStringLiteral("東京都"));
  EXPECT_EQ(decided, 1);

  pref.setText(QString());
  EXPECT_FALSE(pref.IsValid);
  // With true the control stays invalid but shows no caution. With false the same state is
  // flagged.
  pref.CheckValidAndDisplay(true);
  EXPECT_FALSE(pref.caution());
  pref.CheckValidAndDisplay(false);
  EXPECT_TRUE(pref.caution());
}

TEST(CustomerRadios, SelectingMinusOneLeavesTheGroupUnchosen) {
  ButtonCDRadios sex(true);
  sex.Setup(QStringLiteral("性別"), {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("その他")});
  // -1 means nothing chosen. In this required group the check then fails and turns the caution on.
  sex.SetSelect(-1);
  EXPECT_EQ(sex.SelectedNum, -1);
  EXPECT_FALSE(sex.CheckValidAndDisplay());
  EXPECT_TRUE(sex.caution());
  // A tap settles validity and removes the caution by itself, with no further check call.
  sex.OnTapped(1);
  EXPECT_EQ(sex.SelectedNum, 1);
  EXPECT_TRUE(sex.IsValid);
  EXPECT_FALSE(sex.caution());
  // With three buttons, 7 is out of range and is ignored, so the earlier choice of 1 stays.
  sex.OnTapped(7);  // no such button
  EXPECT_EQ(sex.SelectedNum, 1);
}

TEST(CustomerDatRules, BirthDateVerdicts) {
  // The verdict depends on this moment: a birth date of today is valid, tomorrow's is in the
  // future.
  const QDateTime now(QDate(2026, 12, 24), QTime(10, 0));
  struct Case {
    BirthDate date;
    BirthDateVerdict verdict;
  };
  // A part of 0 stands for not chosen and gives Missing before the calendar is consulted. Dates
  // with their parts filled in must then exist: 29 February passes in 2024 but not in 2023.
  const Case cases[] = {
      {{1990, 2, 3}, BirthDateVerdict::Valid},
      {{0, 2, 3}, BirthDateVerdict::Missing},
      {{1990, 0, 3}, BirthDateVerdict::Missing},
      {{2023, 2, 29}, BirthDateVerdict::NotADate},
      {{2024, 2, 29}, BirthDateVerdict::Valid},
      {{1990, 4, 31}, BirthDateVerdict::NotADate},
      {{2026, 12, 24}, BirthDateVerdict::Valid},
      {{2026, 12, 25}, BirthDateVerdict::InTheFuture},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckBirthDate(c.date, now), c.verdict) << BirthdayText(c.date).toStdString();
}

TEST(CustomerDatRules, BirthdaysTravelAsPaddedTextAndCompareAsDates) {
  EXPECT_EQ(BirthdayText({1990, 2, 3}), QStringLiteral("1990-02-03"));
  // PickerNumber takes the number out of a picker text such as "2月", and BirthdayText pads it back
  // to two digits.
  EXPECT_EQ(BirthdayText({PickerNumber(QStringLiteral("1990年")), PickerNumber(QStringLiteral("2月")),
                          PickerNumber(QStringLiteral("3日"))}),
            QStringLiteral("1990-02-03"));
  // The way back drops the padding, so the texts match the entries of the picker lists.
  EXPECT_EQ(BirthdayDisplayTexts(QStringLiteral("1990-02-03")),
            (QStringList{QStringLiteral("1990年"), QStringLiteral("2月"), QStringLiteral("3日")}));
  // Compared by their numbers, so missing zeros make no difference.
  EXPECT_TRUE(SameBirthday(QStringLiteral("1990-2-3"), QStringLiteral("1990-02-03")));
  EXPECT_FALSE(SameBirthday(QStringLiteral("1990-02-04"), QStringLiteral("1990-02-03")));
  // A text without exactly three numeric parts split by hyphens is no birthday, so it does not
  // even equal itself. For display it gives three empty texts, so callers can index the list
  // without checking its size.
  for (const char* bad : {"", "1990/02/03", "1990-02", "a-b-c", "1990-02-03-04"}) {
    EXPECT_FALSE(SameBirthday(QString::fromUtf8(bad), QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(BirthdayDisplayTexts(QString::fromUtf8(bad)), (QStringList{QString(), QString(), QString()})) << bad;
  }
}

TEST(CustomerDatRules, PickerListsAndPrefectures) {
  const QStringList years = BirthYears(2026);
  // Both ends count: 2026 down to 1906 is 120 years apart and so 121 entries, newest first.
  EXPECT_EQ(years.size(), 121);
  EXPECT_EQ(years.first(), QStringLiteral("2026年"));
  EXPECT_EQ(years.last(), QStringLiteral("1906年"));
  EXPECT_EQ(BirthMonths().size(), 12);
  EXPECT_EQ(BirthDays().last(), QStringLiteral("31日"));
  EXPECT_EQ(Prefectures().size(), 47);
  EXPECT_EQ(Prefectures().first(), QStringLiteral("北海道"));
  EXPECT_EQ(Prefectures().last(), QStringLiteral("沖縄県"));
  EXPECT_TRUE(IsPrefecture(QStringLiteral("神奈川県")));
  // The full name with its ending is needed; a shortened one is not accepted.
  EXPECT_FALSE(IsPrefecture(QStringLiteral("神奈川")));
}

TEST(CustomerDatRules, PasscodeDigestIsCheckedWithTheSessionIdInEitherHexCase) {
  const QString session = QStringLiteral("0123456789abcdef");
  // The digest covers the passcode followed directly by the session id, so the right passcode
  // fails with another session.
  const QString digest = Hash::Sha256(QStringLiteral("4821") + session);
  EXPECT_TRUE(PasscodeMatches(QStringLiteral("4821"), session, digest));
  EXPECT_TRUE(PasscodeMatches(QStringLiteral("4821"), session, digest.toUpper()));
  EXPECT_FALSE(PasscodeMatches(QStringLiteral("4822"), session, digest));
  EXPECT_FALSE(PasscodeMatches(QStringLiteral("4821"), QStringLiteral("other"), digest));
  // The digest here does match an empty passcode, yet the answer is false: an empty entry is
  // refused whatever the digest says.
  EXPECT_FALSE(PasscodeMatches(QString(), session, Hash::Sha256(session)));
}

TEST(CustomerDatRules, TheEditedFormStaysInTheRoomTheKeyboardLeaves) {
  // A view 500 high over content 2000 high, 24 kept around the form.
  struct Case {
    const char* what;
    // Positions are measured from the top of the content, not of the view. With contentY 100, the
    // 500 high view shows 100 to 600, so a field from 200 to 300 is in sight.
    double contentY, fieldTop, fieldBottom, buttonBottom, expected;
  } cases[] = {
      {"in sight: nothing moves", 100, 200, 300, 1200, 100},
      {"below the free part: scrolled up to show it", 0, 800, 904, 1900, 904 + 24 - 500},
      {"with its button below, both fitting: the button shows too", 0, 300, 404, 600, 600 + 24 - 500},
      {"with its button too far: the form alone", 0, 300, 404, 1400, 0},
      {"above the view: scrolled down to its top", 900, 400, 504, 1400, 400 - 24},
      {"taller than the free part: its top shows", 0, 700, 1400, 1500, 700 - 24},
      {"at the start of the content: never above it", 300, 10, 114, 1400, 0},
      {"near the end: never past the content's end", 0, 1850, 1954, 1990, 2000 - 500},
  };
  // Scrolling up to show a bottom edge gives edge + 24 - 500. For the button at 600 that is 124,
  // which still leaves the field's top at 300 in view. For the button at 1400 it would be 924,
  // past the field, so the button is given up. Near the end, the button at 1990 would ask for
  // 1514, which is held at 2000 - 500 = 1500.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(
        ContentYKeepingInView(c.contentY, c.fieldTop, c.fieldBottom, c.buttonBottom, 500, 2000, 24),
        c.expected)
        << c.what;
}
