#pragma once
// Date parsing and small helpers shared by the screens.

#include <QDateTime>
#include <QString>

class QObject;

namespace Etc {

// Parses server text ("yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss", a date
// alone, a date followed by "H:mm", ...). Never fails: unusable text gives the
// minimum date and the line "DateTimeParse Error0: " + varName in the
// on-screen debug log. Results within 100 years of either sentinel snap to it.
QDateTime DateTimeParse(const QString& dateStr, const QString& varName);

// A day combined with a time of day that may run past 24 hours: day
// 2024-05-01 with 25:30 is 2024-05-02 01:30. No usable time means 0:00.
QDateTime DateTimeParseDay24h(const QString& dayStr, const QString& timeStr);

// Midnight of today by the device clock.
QDateTime DateTimeToday();

// Writes "AID : " + the stored aid into a dialog's footer label while a login
// scene is shown, lifting the label's parent by the bottom safe-area inset.
void SetPopupFooterAID(QObject* label);

inline bool IsIPad() {
  return false;
}

// The tap sink of blocking panels.
void DoNothing();

}  // namespace Etc
