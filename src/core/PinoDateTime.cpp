/*
 * Reads the current time through TimeSource and defines the two sentinel dates with their tests.
 */
#include "core/PinoDateTime.h"

#include "core/TimeSource.h"

namespace PinoDateTime {

QDateTime Now() {
  return TimeSource::instance().now();
}

QDateTime Today() {
  return QDateTime(Now().date(), QTime(0, 0));
}

QDateTime MinValue() {
  return QDateTime(QDate(1, 1, 1), QTime(0, 0));
}

QDateTime MaxValue() {
  return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
}

bool IsMinValue(const QDateTime& date) {
  return date.date() == QDate(1, 1, 1) && date.time() == QTime(0, 0);
}

// Ignores the time of day, so 9999-12-31 00:00 counts as well, while IsMinValue needs exact
// midnight.
bool IsMaxValue(const QDateTime& date) {
  return date.date() == QDate(9999, 12, 31);
}

}  // namespace PinoDateTime
