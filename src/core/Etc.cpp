#include "core/Etc.h"

#include <QQuickItem>
#include <QRegularExpression>

#include "core/PinoDateTime.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"

namespace Etc {

namespace {

// The textual forms the server and this application write, with the leniency
// of a general date parser: one- or two-digit month, day, hour; optional
// seconds and fraction; "T" or spaces between date and time.
const QRegularExpression& dateTimePattern() {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{4})([-/])(\d{1,2})\2(\d{1,2})(?:(?:\s+|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,7}))?)?)?\s*$)"));
  return re;
}

bool parseFixed(const QString& text, QDateTime* out) {
  const auto m = dateTimePattern().match(text);
  if (!m.hasMatch()) return false;
  const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
  if (!date.isValid()) return false;
  QTime time(0, 0);
  if (m.hasCaptured(5)) {
    const int ms = m.hasCaptured(8) ? m.captured(8).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
    time =
        QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.hasCaptured(7) ? m.captured(7).toInt() : 0, ms);
    if (!time.isValid()) return false;
  }
  const QDateTime result(date, time);
  if (!result.isValid()) return false;  // a wall-clock time the local zone skips
  *out = result;
  return true;
}

}  // namespace

QDateTime DateTimeParse(const QString& dateStr, const QString& varName) {
  QDateTime parsed;
  if (!parseFixed(dateStr, &parsed)) {
    ScreenDebugLog::instance().Write(QStringLiteral("DateTimeParse Error0: ") + varName);
    return PinoDateTime::MinValue();
  }
  if (parsed.date() < QDate(101, 1, 1)) return PinoDateTime::MinValue();
  if (parsed.date() > QDate(9899, 12, 31)) return PinoDateTime::MaxValue();
  return parsed;
}

QDateTime DateTimeParseDay24h(const QString& dayStr, const QString& timeStr) {
  QString timeText = QStringLiteral("0:00");
  int extraDays = 0;
  const QStringList parts = timeStr.split(QLatin1Char(':'));
  if (!timeStr.isEmpty() && parts.size() >= 2) {
    bool ok = false;
    const int hours = parts[0].trimmed().toInt(&ok);
    // An hour that is no number leaves the time unreadable, so the parse fails.
    if (ok && hours >= 0) {
      timeText = QString::number(hours % 24) + QLatin1Char(':') + parts[1];
      extraDays = hours / 24;
    } else {
      timeText = parts[0] + QLatin1Char(':') + parts[1];
    }
  }
  QDateTime result = DateTimeParse(dayStr + QLatin1Char(' ') + timeText, QStringLiteral("parseDay24h"));
  if (!PinoDateTime::IsMinValue(result) && extraDays > 0) result = result.addDays(extraDays);
  return result;
}

QDateTime DateTimeToday() {
  return PinoDateTime::Today();
}

void SetPopupFooterAID(QObject* label) {
  if (!label || !ScreenController::exists()) return;
  auto& sc = ScreenController::instance();
  if (!sc.CurrentPanelName().contains(QLatin1String("LoginScreen"))) return;
  label->setProperty("text", QStringLiteral("AID : ") + sc.StoredAid());
  if (auto* item = qobject_cast<QQuickItem*>(label)) {
    if (auto* parent = item->parentItem(); parent && sc.safeAreaBottom > 0)
      parent->setY(parent->y() - sc.safeAreaBottom);
  }
}

void DoNothing() {
  ScreenController::Log(QStringLiteral("Tapped"));
}

}  // namespace Etc
