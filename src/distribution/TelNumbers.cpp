#include "distribution/TelNumbers.h"

#include "core/Constants.h"

namespace TelNumbers {

namespace {

// The ASCII digits of s, full-width ones (U+FF10..U+FF19) turned into ASCII.
QString digitsOf(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
      out.append(c);
    else if (u >= 0xFF10 && u <= 0xFF19)
      out.append(QChar(char16_t(u'0' + (u - 0xFF10))));
  }
  return out;
}

}  // namespace

QString Digits(const QString& typed) {
  const QString t = typed.trimmed();
  // A full-width plus sign counts as the plus sign.
  const bool plus = t.startsWith(QLatin1Char('+')) || t.startsWith(QChar(0xFF0B));
  if (!plus) return digitsOf(t);
  const QString rest = digitsOf(QStringView(t).mid(1));
  if (rest.startsWith(QLatin1String("81"))) return QLatin1Char('0') + rest.mid(2);
  return rest.isEmpty() ? QString() : QLatin1Char('+') + rest;
}

bool IsMobile(const QString& digits) {
  if (digits.size() != 11) return false;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return Constants::TelPrefixes.contains(digits.left(3));
}

}  // namespace TelNumbers
