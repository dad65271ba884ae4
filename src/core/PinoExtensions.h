#pragma once
// Stateless helpers: text and list tests, a list used as a stack, date
// formatting, Japanese phone-number rules, hex colours and the ticket
// predicates several screens share.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/PinoEnums.h"

class QObject;
namespace Wire {
struct ResponseTicket;
}

namespace PinoExtensions {

inline bool IsNullOrEmpty(const QString& text) {
  return text.isEmpty();
}
template <typename T>
bool IsNullOrEmpty(const QList<T>* list) {
  return !list || list->isEmpty();
}
template <typename T>
bool IsNullOrEmpty(const QList<T>& list) {
  return list.isEmpty();
}

// The text with every character other than 0-9 removed.
QString extractNumbers(const QString& text);

// Japanese mobile number (060/070/080/090), written with a leading 0 or +81.
bool isTelNumJa(const QString& text);
// Data-only SIM number (020), written the same ways.
bool isDataSIM(const QString& text);

// A list used as a stack whose top is element 0.
template <typename T>
void Push(QList<T>& list, const T& item) {
  list.insert(0, item);
}
template <typename T>
T Peek(const QList<T>& list) {
  return list.isEmpty() ? T{} : list.first();
}
template <typename T>
T Pop(QList<T>& list) {
  return list.isEmpty() ? T{} : list.takeFirst();
}
// "Top Used ": each element's name followed by one space, for log lines.
template <typename T>
QString ToString1Line(const QList<T>& list) {
  QString line;
  for (const auto& item : list) line += PinoEnums::Name(item) + QLatin1Char(' ');
  return line;
}

QString ToServerPattern(const QDateTime& date);
QString ToServerPatternNoTime(const QDateTime& date);
QString ToTicketPattern(const QDateTime& date);
// The date in one of the two Kanji patterns, Japanese day abbreviations.
QString ToKanjiPattern(const QDateTime& date, const QString& format);
// "yyyy.MM.dd(ddd)" with 日 月 火 水 木 金 土, or Sun ... Sat when isDayInEnglish.
QString ToHeaderPattern(const QDateTime& date, bool isDayInEnglish = false);
// The one-character Japanese abbreviation of the date's weekday.
QString JapaneseDayAbbreviation(const QDate& date);
QString YearJapan(const QDateTime& date);
// Midnight of the date's day (the minimum date stays the minimum date).
QDateTime DayZero(const QDateTime& date);

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", the "#" optional.
bool TryParseHtmlColor(const QString& text, QColor* out);
// Opaque black when the text is no colour.
QColor ColorWithHex(const QString& text);
// `fallback` when the text is no colour.
QColor SetColorWithHex(const QColor& fallback, const QString& text);
// Sets the element's "color" property; an unreadable text leaves it unchanged.
void SetColorWithHex(QObject* element, const QString& text);

// Whether the ticket can be used now (outage mode, standard or period
// performance, root ticket, admission window). A standard ticket whose
// admission opens at a time but has no end stays usable to the end of the
// performance day.
PinoEnums::TimeAvailability GetTimeAvailability(const Wire::ResponseTicket& ticket);
// True when the ticket's names and phone numbers are masked: the organiser
// says so, or more than 93 days have passed since the performance.
bool IsMaskPrivacyProtectionByDate(const Wire::ResponseTicket& ticket);
// True when a companion seat of an invitation ticket is still open (given to
// nobody, status open or resale unset, a bundle part not exchanged).
bool NotDistributed(const Wire::ResponseTicket& ticket);

}  // namespace PinoExtensions
