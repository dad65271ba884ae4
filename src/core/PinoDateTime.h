#pragma once
// Clock accessors and the two sentinel dates. Every date is a device-local
// wall-clock value (the application treats it as Japan time).

#include <QDateTime>

namespace PinoDateTime {

// The device clock, local time (from the TimeSource).
QDateTime Now();
// Midnight of today by the device clock.
QDateTime Today();

// "0001-01-01 00:00:00": what an unreadable date becomes; callers test for it.
QDateTime MinValue();
// "9999-12-31 23:59:59.999".
QDateTime MaxValue();
bool IsMinValue(const QDateTime& date);
bool IsMaxValue(const QDateTime& date);

}  // namespace PinoDateTime
