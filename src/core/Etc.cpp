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

// The forms nearly every date has ("yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd
// HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"), read digit by digit: a list of hundreds of
// tickets is sorted by them, and the general pattern costs a match and a
// string per field. Anything else goes to the pattern.
int digitsAt(const QChar* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

bool parseCanonical(const QString& text, QDate* date, QTime* time) {
  const qsizetype n = text.size();
  if (n != 10 && n != 16 && n != 19) return false;
  const QChar* p = text.constData();
  const QChar sep = p[4];
  if ((sep != u'-' && sep != u'/') || p[7] != sep) return false;
  const int y = digitsAt(p, 4), mo = digitsAt(p + 5, 2), d = digitsAt(p + 8, 2);
  if (y < 0 || mo < 0 || d < 0) return false;
  *date = QDate(y, mo, d);
  *time = QTime(0, 0);
  if (n == 10) return true;
  if (p[10] != u' ' || p[13] != u':' || (n == 19 && p[16] != u':')) return false;
  const int h = digitsAt(p + 11, 2), mi = digitsAt(p + 14, 2), sec = n == 19 ? digitsAt(p + 17, 2) : 0;
  if (h < 0 || mi < 0 || sec < 0) return false;
  *time = QTime(h, mi, sec);
  return true;
}

bool parseFixed(const QString& text, QDateTime* out) {
  QDate canonicalDate;
  QTime canonicalTime;
  if (parseCanonical(text, &canonicalDate, &canonicalTime)) {
    if (!canonicalDate.isValid() || !canonicalTime.isValid()) return false;
    const QDateTime result(canonicalDate, canonicalTime);
    if (!result.isValid()) return false;
    *out = result;
    return true;
  }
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
