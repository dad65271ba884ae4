#pragma once
// Phone numbers as the holder types them or the contacts hold them
// ("+81 90-1234-5678", "090 1234 5678", full-width digits) turned into the
// one form they are compared and sent in: "09012345678".

#include <QString>

namespace TelNumbers {

// The country code "+81" becomes "0"; spaces, hyphens, brackets and every
// other non-digit go; full-width digits count as digits. A number of another
// country keeps its "+" in front of its digits ("+44 20 7946" -> "+44207946").
// A bare "81..." without the plus is left as typed digits (no guessing).
QString Digits(const QString& typed);

// A domestic mobile number: eleven digits beginning with a mobile prefix
// (060, 070, 080, 090). Landlines ("03-...") are not.
bool IsMobile(const QString& digits);

}  // namespace TelNumbers
