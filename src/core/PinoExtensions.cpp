/*
 * Turns raw values into the forms that screens and the server use: dates into fixed text patterns,
 * text into colours, phone numbers into a yes or no, ticket fields into an availability state.
 * ToServerPatternNoTime and DayZero build on ToServerPattern, and the three colour setters share
 * TryParseHtmlColor as their one parser. GetTimeAvailability and IsMaskPrivacyProtectionByDate
 * measure a ticket's dates against the current day from Etc, while NotDistributed looks at its
 * invitation list alone.
 */
#include "core/PinoExtensions.h"

#include <QLocale>
#include <QObject>
#include <QVariant>

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/PinoDateTime.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "net/APIRecords.h"

namespace PinoExtensions {

QString extractNumbers(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  // Compares with ASCII digits instead of calling QChar::isDigit, which would also let full-width
  // digits through. "090-1234" gives "0901234".
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits;
}

namespace {

bool isAsciiHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// An empty text passes, so matchesPhoneRule checks the length first.
bool isAsciiDigits(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The text is taken by value because the +81 form is rewritten to the domestic one before the
// prefix test. "+819012345678" has 13 characters, becomes "09012345678" with 11, and is then
// looked up by "090". Separators such as hyphens make the number fail.
bool matchesPhoneRule(QString text, const QStringList& prefixes) {
  if (text.size() < 11 || text.size() > 13) return false;
  if (text.startsWith(QLatin1Char('+'))) {
    if (!text.startsWith(QLatin1String("+81"))) return false;
    text.replace(QLatin1String("+81"), QLatin1String("0"));
  }
  if (text.size() != 11 || !isAsciiDigits(text)) return false;
  return prefixes.contains(text.left(3));
}

}  // namespace

bool isTelNumJa(const QString& text) {
  return matchesPhoneRule(text, Constants::TelPrefixes);
}

bool isDataSIM(const QString& text) {
  return matchesPhoneRule(text, Constants::DataSIMPrefixes);
}

QString ToServerPattern(const QDateTime& date) {
  if (PinoDateTime::IsMinValue(date)) return Constants::DateTimeMinValue;
  return date.toString(Constants::DatTimeServerFormat);
}

QString ToServerPatternNoTime(const QDateTime& date) {
  // Cuts at the first space, so the date part of the server format must not contain one.
  return ToServerPattern(date).section(QLatin1Char(' '), 0, 0);
}

QString ToTicketPattern(const QDateTime& date) {
  if (PinoDateTime::IsMinValue(date)) return QStringLiteral("0001/01/01 00:00:00");
  return date.toString(Constants::DatTimeTicketFormat);
}

QString JapaneseDayAbbreviation(const QDate& date) {
  static const QString days[] = {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                                 QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土"),
                                 QStringLiteral("日")};
  const int dow = date.dayOfWeek();  // 1 = Monday ... 7 = Sunday
  // An invalid date has weekday 0 and gives an empty text.
  return dow >= 1 && dow <= 7 ? days[dow - 1] : QString();
}

QString ToKanjiPattern(const QDateTime& date, const QString& format) {
  // The weekday is put in by hand so the abbreviation never depends on the
  // locale data installed on the device.
  QString pattern = format;
  // The quotes make the formatter copy the control character through as literal text, so it can be
  // found and swapped for the weekday afterwards.
  const QString marker = QStringLiteral("'\x01'");
  pattern.replace(QLatin1String("ddd"), marker);
  QString text = QLocale(QLocale::Japanese, QLocale::Japan).toString(date, pattern);
  return text.replace(QChar(0x01), JapaneseDayAbbreviation(date.date()));
}

QString ToHeaderPattern(const QDateTime& date, bool isDayInEnglish) {
  static const QString english[] = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                    QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                    QStringLiteral("Sun")};
  const int dow = date.date().dayOfWeek();
  // An invalid date leaves the weekday empty, and the result is then just "()".
  const QString day =
      isDayInEnglish ? (dow >= 1 ? english[dow - 1] : QString()) : JapaneseDayAbbreviation(date.date());
  return date.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('(') + day + QLatin1Char(')');
}

QString YearJapan(const QDateTime& date) {
  return QString::number(date.date().year()).rightJustified(4, QLatin1Char('0'));
}

QDateTime DayZero(const QDateTime& date) {
  // Works through text: the time is cut off, midnight is appended and the result is parsed again.
  return Etc::DateTimeParse(ToServerPatternNoTime(date) + QStringLiteral(" 00:00:00"),
                            QStringLiteral("DayZero"));
}

// On failure *out is left untouched.
bool TryParseHtmlColor(const QString& input, QColor* out) {
  QString text = input.trimmed();
  if (!text.startsWith(QLatin1Char('#'))) text.prepend(QLatin1Char('#'));
  const QString hex = text.mid(1);
  if (hex.isEmpty()) return false;
  // Checked before conversion because toInt answers 0 for unreadable text and accepts a sign, so
  // bad input would otherwise pass as a colour.
  for (const QChar c : hex)
    if (!isAsciiHexDigit(c)) return false;
  auto channel = [&](int index, int width) {
    const int v = hex.mid(index * width, width).toInt(nullptr, 16);
    // A single digit stands for itself doubled, and 17 is 0x11: "f80" gives 255, 136 and 0, the
    // same as "ff8800".
    return width == 1 ? v * 17 : v;
  };
  switch (hex.size()) {
    case 3:
      *out = QColor(channel(0, 1), channel(1, 1), channel(2, 1));
      return true;
    case 4:
      *out = QColor(channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1));
      return true;
    case 6:
      *out = QColor(channel(0, 2), channel(1, 2), channel(2, 2));
      return true;
    case 8:
      *out = QColor(channel(0, 2), channel(1, 2), channel(2, 2), channel(3, 2));
      return true;
    default:
      return false;
  }
}

QColor ColorWithHex(const QString& text) {
  QColor color;
  return TryParseHtmlColor(text, &color) ? color : QColor(0, 0, 0);
}

QColor SetColorWithHex(const QColor& fallback, const QString& text) {
  QColor color;
  return TryParseHtmlColor(text, &color) ? color : fallback;
}

void SetColorWithHex(QObject* element, const QString& text) {
  QColor color;
  if (element && TryParseHtmlColor(text, &color)) element->setProperty("color", color);
}

namespace {

void debugLine(const QString& line) {
  ScreenDebugLog::instance().Write(line);
}

QString boolText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The last moment of the day the date falls on.
QDateTime EndOfDay(const QDateTime& date) {
  return QDateTime(date.date(), QTime(23, 59, 59, 999));
}

}  // namespace

// The order of the tests matters: outage mode wins over every date, and a standard ticket is
// judged by its day and admission window, a period ticket by its start and end dates.
PinoEnums::TimeAvailability GetTimeAvailability(const Wire::ResponseTicket& ticket) {
  using TA = PinoEnums::TimeAvailability;
  if (ticket.IsInAccident) return TA::Available;
  const QDateTime today = Etc::DateTimeToday();
  if (ticket.IsPerformanceTypeStandard()) {
    const QDateTime day = ticket.PerformanceDate();
    // A root ticket skips the admission window and is usable on any day up to the performance.
    if (ticket.is_root) return today <= day ? TA::Available : TA::Disable;
    if (ticket.admission_start_time.isEmpty()) {
      if (today < day) return TA::BeforeAvailableTime;
      return today == day ? TA::Available : TA::Disable;
    }
    const QDateTime now = PinoDateTime::Now();
    if (now < ticket.AdmissionStartTime()) return TA::BeforeAvailableTime;
    // Without an end, the end would read as 00:00 of the performance day and
    // close admission the moment it opens; the performance day's end holds.
    const QDateTime end = ticket.admission_end_time.isEmpty() ? EndOfDay(day) : ticket.AdmissionEndTime();
    // The end itself still counts as open. With admission from 10:00 and no end, the ticket is
    // usable through 23:59:59.999.
    return now <= end ? TA::Available : TA::Disable;
  }
  // The end is tested before the root flag, so a root ticket may be used ahead of the period but
  // not after it.
  if (today > ticket.PerformanceEndDate()) return TA::Disable;
  if (ticket.is_root) return TA::Available;
  return today >= ticket.PerformanceStartDate() ? TA::Available : TA::BeforeAvailableTime;
}

bool IsMaskPrivacyProtectionByDate(const Wire::ResponseTicket& ticket) {
  debugLine(QStringLiteral("is masked:") + QString::number(ticket.is_masked_performance));
  if (ticket.is_masked_performance != 0) return true;
  QDateTime base;
  if (ticket.IsPerformanceTypeStandard()) {
    base = ticket.PerformanceDate();
    const QDateTime nextDay = base.addDays(1);
    // Admission that runs past midnight moves the base by one day, however late it ends.
    if (!ticket.admission_end_time.isEmpty() && ticket.AdmissionEndTime() >= nextDay) base = nextDay;
  } else {
    base = ticket.PerformanceEndDate();
  }
  const QDateTime limit = base.addDays(93);
  // The limit day itself is still unmasked. For a performance on 1 January of a common year the
  // limit is 4 April, and masking starts on 5 April.
  const bool masked = Etc::DateTimeToday() > limit;
  debugLine(QStringLiteral("time masked:") + boolText(masked) + QLatin1Char(' ') + ToServerPattern(limit));
  return masked;
}

// One open seat is enough. Null entries and seats that already have a phone number are passed
// over.
bool NotDistributed(const Wire::ResponseTicket& ticket) {
  if (ticket.invitation_flag != 1) return false;
  for (const auto& inv : ticket.invitation) {
    if (!inv || !inv->invitation_user_tell.isEmpty()) continue;
    if (inv->status != 0 && inv->status != 7) continue;
    if (ticket.isBundle() && inv->bundle_status == 2) continue;
    return true;
  }
  return false;
}

}  // namespace PinoExtensions
