#pragma once
// Rules of the customer-data steps that do not depend on a view: text limits,
// the typing and closing filters of the text forms, the birth-date check, the
// birthday texts and the e-mail passcode check.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace CustomerDatRules {

// Cuts `text` to at most `max` characters, counted as code points, so a
// character outside the BMP ("𠮷") is kept or dropped whole.
QString CutToChars(const QString& text, int max);
int CharCount(const QString& text);

// Keeps the ASCII digits of `text` and nothing else.
QString DigitsOnly(const QString& text);

// The e-mail filter: the characters an address may hold (letters a-z, A-Z,
// digits and ! # $ % & ' * + - / = ? ^ _ ` { | } ~ . ( ) < > [ ] : ; , \ @ ").
// `removed` tells whether anything was dropped.
QString EmailCharsOnly(const QString& text, bool* removed);

// Trims both ends and removes every CR, LF and TAB.
QString CleanLine(const QString& text);

// The 47 prefectures in the order of their codes, "北海道" to "沖縄県".
const QStringList& Prefectures();
bool IsPrefecture(const QString& name);

// Picker lists of the birth date: years from `thisYear` down 120 years
// ("2026年" first), months "1月".."12月", days "1日".."31日".
QStringList BirthYears(int thisYear);
QStringList BirthMonths();
QStringList BirthDays();

// The number at the start of a picker text ("1990年" -> 1990); 0 when none.
int PickerNumber(const QString& text);

// A birth date as chosen in the three pickers (0 = no choice).
struct BirthDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const BirthDate&) const = default;
};

enum class BirthDateVerdict { Valid, Missing, NotADate, InTheFuture };
// Missing: a picker has no choice; NotADate: 31 February and the like;
// InTheFuture: later than `now` (Japan's date).
BirthDateVerdict CheckBirthDate(const BirthDate& date, const QDateTime& now);

// The birthday sent to the server: "1990-02-03".
QString BirthdayText(const BirthDate& date);
// A birthday from the server ("1990-2-3" or "1990-02-03"); all zero when it
// has not three numeric parts.
BirthDate ParseBirthday(const QString& text);
// The three picker texts of a stored birthday: "1990年", "2月", "3日".
QStringList BirthdayDisplayTexts(const QString& text);
// Compared as year, month and day, not as text.
bool SameBirthday(const QString& a, const QString& b);

// The mailed passcode is accepted when `expectedDigest` is the SHA-256 digest,
// in hexadecimal of either case, of the typed code followed by the session id.
bool PasscodeMatches(const QString& typed, const QString& sessionId, const QString& expectedDigest);
// Wrong passcodes allowed before a new mail must be requested.
constexpr int PasscodeAttemptsPerMail = 5;

// Where a step's scrolled content must stand (its contentY) while a form is
// edited with the on-screen keyboard up: `viewHeight` is the part of the step
// the keyboard leaves free, the form spans [fieldTop, fieldBottom] of the
// content and the step's primary button ends at `buttonBottom`. The form
// shows whole with `margin` around it, and the button below it as well when
// both fit. Content already in sight stays where it is; a form taller than
// the view shows its top. Always within [0, contentHeight - viewHeight].
double ContentYKeepingInView(double contentY, double fieldTop, double fieldBottom, double buttonBottom,
                             double viewHeight, double contentHeight, double margin);

}  // namespace CustomerDatRules
