#pragma once
// The rules of the companion form and its pickers, apart from any screen:
// which names and numbers may be handed a ticket, how a number is cleaned
// while it is typed and before it is compared or sent, how a picker entry
// ("name様\nnumber") is read back, and how the search picker narrows its
// list. Lengths are counted in code points, so a character outside the BMP
// ("𠮷") is kept or cut whole.

#include <QString>
#include <QStringList>

namespace CompanionRules {

// The honorific shown after a companion's name.
inline const QString MrMrsJStr = QStringLiteral("様");
// Longest domestic number the typing rule keeps.
inline constexpr int TypedTelMax = 11;
// Longest search word the search picker's field takes.
inline constexpr int SearchMax = 256;

int CodePointCount(const QString& text);
// At most `max` code points of `text`, never half a surrogate pair.
QString CutToCodePoints(const QString& text, int max);

// Not empty and at most MaxNameLength code points.
bool IsValidName(const QString& name);
// As digits (TelNumbers::Digits: "+81 90-1234-5678" is "09012345678"): a
// number still beginning with "+" (abroad) is valid
// from 3 characters on; any other is valid with 11 to 14 characters whose
// first three are a mobile prefix (060, 070, 080, 090).
bool IsValidTel(const QString& tel);

// The number field's rule on every change: a domestic text keeps its digits,
// cut to 11; a text beginning with "+" keeps "+" and the digits after it.
QString TypedTel(const QString& text);
// The name when its keyboard closes: trimmed, with every CR LF, CR, LF and
// tab removed, cut to MaxNameLength code points.
QString CleanName(const QString& text);

// A picker entry: name + "様\n" + number.
QString PickerEntry(const QString& name, const QString& tel);
// Reads an entry back: split at "\n" with empty parts dropped; the name is
// the first part without its last character, the number the second part.
void SplitPickerEntry(const QString& entry, QString* name, QString* tel);

// The search words of a search field: split at ASCII and ideographic
// (U+3000) spaces, empty words dropped.
QStringList SearchWords(const QString& text);
// The entries that contain every word (case-sensitive), in list order.
QStringList FilterEntries(const QStringList& list, const QString& text);

}  // namespace CompanionRules
