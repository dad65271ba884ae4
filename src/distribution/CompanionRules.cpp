/*
 * Checks, cleans and searches companion names and numbers with plain functions that hold no state.
 * Name limits are counted through isPair, so cutting and validating agree on the length of a text.
 * PickerEntry builds the two-line text a picker shows, FilterEntries narrows a list of such texts
 * and SplitPickerEntry takes one apart, so the layout of an entry must change in all its users
 * together.
 */
#include "distribution/CompanionRules.h"

#include "core/Constants.h"
#include "distribution/TelNumbers.h"

namespace CompanionRules {

namespace {
// A lone surrogate is no pair and counts as one code point; i must lie inside the text.
bool isPair(const QString& text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}
bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
}  // namespace

int CodePointCount(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); i += isPair(text, i) ? 2 : 1) ++count;
  return count;
}

QString CutToCodePoints(const QString& text, int max) {
  // A negative max means no limit.
  if (max < 0) return text;
  qsizetype i = 0;
  for (int count = 0; i < text.size() && count < max; ++count) i += isPair(text, i) ? 2 : 1;
  return text.left(i);
}

bool IsValidName(const QString& name) {
  return !name.isEmpty() && CodePointCount(name) <= Constants::MaxNameLength;
}

bool IsValidTel(const QString& rawTel) {
  const QString tel = TelNumbers::Digits(rawTel);
  if (tel.isEmpty()) return false;
  if (tel.startsWith(u'+')) return tel.size() >= 3;
  if (tel.size() < 11 || tel.size() > 14) return false;
  for (const QChar c : tel)
    if (!isDigit(c)) return false;
  return Constants::TelPrefixes.contains(tel.left(3));
}

QString TypedTel(const QString& text) {
  QString digits;
  // Only a leading plus survives: "+1 (65)" becomes "+165" and is not cut, while "090-1234-56789"
  // becomes "09012345678".
  const bool abroad = text.startsWith(u'+');
  for (qsizetype i = abroad ? 1 : 0; i < text.size(); ++i)
    if (isDigit(text[i])) digits += text[i];
  if (abroad) return QStringLiteral("+") + digits;
  return digits.left(TypedTelMax);
}

QString CleanName(const QString& text) {
  QString name = text.trimmed();
  name.remove(QStringLiteral("\r\n"));
  name.remove(u'\r');
  name.remove(u'\n');
  name.remove(u'\t');
  // Cut last, so that removed characters do not use up the limit.
  return CutToCodePoints(name, Constants::MaxNameLength);
}

QString PickerEntry(const QString& name, const QString& tel) {
  return name + MrMrsJStr + QLatin1Char('\n') + tel;
}

void SplitPickerEntry(const QString& entry, QString* name, QString* tel) {
  const QStringList parts = entry.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // "佐藤様\n09012345678" gives "佐藤" and the number; an empty entry gives two empty texts.
  QString n = parts.isEmpty() ? QString() : parts[0];
  // The last character is the honorific; a character outside the BMP is one.
  if (!n.isEmpty()) n.chop(n.size() >= 2 && isPair(n, n.size() - 2) ? 2 : 1);
  if (name) *name = n;
  if (tel) *tel = parts.size() > 1 ? parts[1] : QString();
}

QStringList SearchWords(const QString& text) {
  QString spaced = text;
  spaced.replace(u'\u3000', u' ');
  return spaced.split(u' ', Qt::SkipEmptyParts);
}

QStringList FilterEntries(const QStringList& list, const QString& text) {
  // Each word filters what the word before it left; without words the whole list stays.
  QStringList out = list;
  for (const QString& word : SearchWords(text)) {
    QStringList kept;
    for (const QString& entry : out)
      if (entry.contains(word, Qt::CaseSensitive)) kept << entry;
    out = kept;
  }
  return out;
}

}  // namespace CompanionRules
