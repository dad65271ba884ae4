#pragma once
// The holders, the day and the time format the tests and the review
// screenshot tools share: the holder signed in on the phone, a friend, and
// Wednesday 2026-12-23 (the manual clock's default day).

#include <QDate>
#include <QDateTime>
#include <QString>

namespace sample {

inline const QString kMe = QStringLiteral("09012345678");
inline const QString kFriend = QStringLiteral("08011112222");
inline const QDate kToday(2026, 12, 23);
// The passcode of the outage mode the server's ticket list announces.
inline const QString kPasscode = QStringLiteral("4649");

// The day `offset` days from today as the server writes a performance day.
inline QString day(int offset) {
  return kToday.addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// A moment as the server writes it.
inline QString at(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace sample
