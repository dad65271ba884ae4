/*
 * Holds the view-independent logic behind the customer-data forms: it filters and shortens typed
 * text, lists picker choices, converts and checks birth dates, compares the passcode and computes
 * a scroll position. Apart from constant lists nothing is kept between calls. Dates pass through
 * the BirthDate struct, in which zero marks a missing part, so PickerNumber or ParseBirthday comes
 * first and the checks work on its numbers.
 */
#include "customer/CustomerDatRules.h"

#include <QDate>

#include <algorithm>

#include "store/Hash.h"

namespace CustomerDatRules {

int CharCount(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A high surrogate followed by a low one is a single code point in two UTF-16 units, so the
    // index skips the second; a lone surrogate still counts as one.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

QString CutToChars(const QString& text, int max) {
  // A negative limit means no limit; 0 gives an empty text.
  if (max < 0) return text;
  int count = 0;
  qsizetype i = 0;
  while (i < text.size() && count < max) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    // For "a𠮷b" and a limit of 2, i goes 0, 1, 3, and left(3) keeps "a" and the whole pair.
    i += pair ? 2 : 1;
    ++count;
  }
  return text.left(i);
}

QString DigitsOnly(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits.append(c);
  return digits;
}

namespace {
bool IsEmailChar(QChar c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  static const QString symbols = QStringLiteral("!#$%&'*+-/=?^_`{|}~.()<>[]:;,\\@\"");
  return symbols.contains(c);
}
}  // namespace

QString EmailCharsOnly(const QString& text, bool* removed) {
  QString kept;
  kept.reserve(text.size());
  for (QChar c : text)
    if (IsEmailChar(c)) kept.append(c);
  if (removed) *removed = kept.size() != text.size();
  return kept;
}

QString CleanLine(const QString& text) {
  QString cleaned = text.trimmed();
  cleaned.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
  return cleaned;
}

const QStringList& Prefectures() {
  static const QStringList list = {
      QStringLiteral("北海道"), QStringLiteral("青森県"), QStringLiteral("岩手県"), QStringLiteral("宮城県"),
      QStringLiteral("秋田県"), QStringLiteral("山形県"), QStringLiteral("福島県"), QStringLiteral("茨城県"),
      QStringLiteral("栃木県"), QStringLiteral("群馬県"), QStringLiteral("埼玉県"), QStringLiteral("千葉県"),
      QStringLiteral("東京都"), QStringLiteral("神奈川県"), QStringLiteral("新潟県"), QStringLiteral("富山県"),
      QStringLiteral("石川県"), QStringLiteral("福井県"), QStringLiteral("山梨県"), QStringLiteral("長野県"),
      QStringLiteral("岐阜県"), QStringLiteral("静岡県"), QStringLiteral("愛知県"), QStringLiteral("三重県"),
      QStringLiteral("滋賀県"), QStringLiteral("京都府"), QStringLiteral("大阪府"), QStringLiteral("兵庫県"),
      QStringLiteral("奈良県"), QStringLiteral("和歌山県"), QStringLiteral("鳥取県"), QStringLiteral("島根県"),
      QStringLiteral("岡山県"), QStringLiteral("広島県"), QStringLiteral("山口県"), QStringLiteral("徳島県"),
      QStringLiteral("香川県"), QStringLiteral("愛媛県"), QStringLiteral("高知県"), QStringLiteral("福岡県"),
      QStringLiteral("佐賀県"), QStringLiteral("長崎県"), QStringLiteral("熊本県"), QStringLiteral("大分県"),
      QStringLiteral("宮崎県"), QStringLiteral("鹿児島県"), QStringLiteral("沖縄県")};
  return list;
}

bool IsPrefecture(const QString& name) { return Prefectures().contains(name); }

QStringList BirthYears(int thisYear) {
  QStringList years;
  // Both ends are included: 2026 gives 121 entries, "2026年" to "1906年".
  for (int y = thisYear; y >= thisYear - 120; --y) years << QString::number(y) + QStringLiteral("年");
  return years;
}

QStringList BirthMonths() {
  QStringList months;
  for (int m = 1; m <= 12; ++m) months << QString::number(m) + QStringLiteral("月");
  return months;
}

QStringList BirthDays() {
  QStringList days;
  for (int d = 1; d <= 31; ++d) days << QString::number(d) + QStringLiteral("日");
  return days;
}

int PickerNumber(const QString& text) {
  int value = 0;
  qsizetype i = 0;
  // Reading stops after six digits, so value stays at or below 999999 and cannot overflow an int.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i < 6; ++i) value = value * 10 + (text[i].unicode() - u'0');
  return i == 0 ? 0 : value;
}

BirthDateVerdict CheckBirthDate(const BirthDate& date, const QDateTime& now) {
  if (date.year <= 0 || date.month <= 0 || date.day <= 0) return BirthDateVerdict::Missing;
  const QDate day(date.year, date.month, date.day);
  if (!day.isValid()) return BirthDateVerdict::NotADate;
  // Today passes, since its start is not later than now; tomorrow does not.
  if (day.startOfDay() > now) return BirthDateVerdict::InTheFuture;
  return BirthDateVerdict::Valid;
}

QString BirthdayText(const BirthDate& date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.year, 4, 10, QLatin1Char('0'))
      .arg(date.month, 2, 10, QLatin1Char('0'))
      .arg(date.day, 2, 10, QLatin1Char('0'));
}

// Only the shape is checked, not the calendar: "1990-2-31" parses, while "1990-02" or a zero part
// gives the all-zero date.
BirthDate ParseBirthday(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char('-'));
  if (parts.size() != 3) return {};
  BirthDate date;
  bool okY = false, okM = false, okD = false;
  date.year = parts[0].toInt(&okY);
  date.month = parts[1].toInt(&okM);
  date.day = parts[2].toInt(&okD);
  if (!okY || !okM || !okD || date.year <= 0 || date.month <= 0 || date.day <= 0) return {};
  return date;
}

QStringList BirthdayDisplayTexts(const QString& text) {
  const BirthDate date = ParseBirthday(text);
  if (date.year == 0) return {QString(), QString(), QString()};
  return {QString::number(date.year) + QStringLiteral("年"), QString::number(date.month) + QStringLiteral("月"),
          QString::number(date.day) + QStringLiteral("日")};
}

bool SameBirthday(const QString& a, const QString& b) {
  const BirthDate da = ParseBirthday(a), db = ParseBirthday(b);
  // Two unreadable birthdays both parse to zeros; the year test keeps them from counting as equal.
  return da.year != 0 && da == db;
}

bool PasscodeMatches(const QString& typed, const QString& sessionId, const QString& expectedDigest) {
  // An empty digest, as the modal leaves it before a mail is sent, matches no code.
  if (typed.isEmpty() || expectedDigest.isEmpty()) return false;
  return Hash::Sha256(typed + sessionId).compare(expectedDigest.trimmed(), Qt::CaseInsensitive) == 0;
}

double ContentYKeepingInView(double contentY, double fieldTop, double fieldBottom, double buttonBottom,
                             double viewHeight, double contentHeight, double margin) {
  const double free = std::max(0.0, viewHeight);
  // The button comes along only when the form and the button fit together.
  const double bottom =
      buttonBottom > fieldBottom && buttonBottom - fieldTop + 2 * margin <= free ? buttonBottom : fieldBottom;
  // Example: contentY 0, form from 500 to 560, button ending at 640, view 400, content 1000,
  // margin 20. The button fits (140 + 40 <= 400), so bottom is 640 and y becomes 660 - 400 = 260.
  double y = contentY;
  if (bottom + margin > y + free) y = bottom + margin - free;
  // The top is tested last, so for a form taller than the view it overrides the bottom.
  if (fieldTop - margin < y) y = fieldTop - margin;
  // Content shorter than the view gives an upper bound of 0, so clamp never gets a reversed range.
  return std::clamp(y, 0.0, std::max(0.0, contentHeight - free));
}

}  // namespace CustomerDatRules
