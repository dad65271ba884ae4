/*
 * Makes pairs of random UUID strings and turns them into key-file text and back. Format shifts
 * each field by its own amount and joins them with a comma; Parse splits first, then undoes the
 * shifts and checks both results. The compile-time checks stop a build whose shifts would break
 * that round trip.
 */
#include "store/KeyFile.h"

#include "store/CryptoLibrary.h"

#include "BuildSettings.h"

namespace {

// One correction is enough for shifts within 32767 either way: 65530 + 10 = 65540 becomes 5. Units
// 0 and 65535 can collide: a shift of 1 turns both into 1.
constexpr int wrapShift(int c, int shift) {
  int v = c + shift;
  if (v > 65535)
    v -= 65535;
  else if (v < 0)
    v += 65535;
  return v;
}

// Every character a UUID text can hold must stay a plain, splittable UTF-16
// unit after the shift, or the key file could not be read back.
constexpr bool shiftKeepsUuidReadable(int shift) {
  constexpr char alphabet[] = "0123456789abcdefABCDEF-";
  for (const char* p = alphabet; *p; ++p) {
    const int v = wrapShift(*p, shift);
    // A shifted character equal to ',' would split the field early in Parse.
    if (v == ',' || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFFFE || v == 0xFFFF || v == 0 || v == '\n' ||
        v == '\r')
      return false;
    if (wrapShift(v, -shift) != *p) return false;
  }
  return true;
}

// -32768 is excluded because its negation, which Parse needs, does not fit in int16_t.
static_assert(BuildSettings::KeyFileShiftA >= -32767 && BuildSettings::KeyFileShiftA <= 32767);
static_assert(BuildSettings::KeyFileShiftB >= -32767 && BuildSettings::KeyFileShiftB <= 32767);
static_assert(BuildSettings::KeyFileShiftA != BuildSettings::KeyFileShiftB, "the two shifts must differ");
static_assert(shiftKeepsUuidReadable(BuildSettings::KeyFileShiftA), "key-file shift A breaks UUID text");
static_assert(shiftKeepsUuidReadable(BuildSettings::KeyFileShiftB), "key-file shift B breaks UUID text");

}  // namespace

QString JCaesar(const QString& source, int16_t shift) {
  QString out(source.size(), Qt::Uninitialized);
  for (int i = 0; i < source.size(); ++i) out[i] = QChar(char16_t(wrapShift(source.at(i).unicode(), shift)));
  return out;
}

namespace KeyFile {

int16_t ShiftA() {
  return int16_t(BuildSettings::KeyFileShiftA);
}
int16_t ShiftB() {
  return int16_t(BuildSettings::KeyFileShiftB);
}

QString RandomUuid() {
  unsigned char b[16];
  if (Crypto().RAND_bytes(b, sizeof b) != 1) qFatal("no cryptographic random source");
  b[6] = (b[6] & 0x0F) | 0x40;  // version 4
  b[8] = (b[8] & 0x3F) | 0x80;  // RFC 4122 variant
  const QByteArray hex = QByteArray(reinterpret_cast<const char*>(b), 16).toHex();
  // The 32 hex digits split 8-4-4-4-12; four hyphens make 36 characters.
  return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' +
                             hex.mid(16, 4) + '-' + hex.mid(20, 12));
}

KeyMaterial Generate() {
  return {RandomUuid(), RandomUuid()};
}

QString Format(const KeyMaterial& material) {
  return JCaesar(material.key, ShiftA()) + QLatin1Char(',') + JCaesar(material.salt, ShiftB());
}

// Checks only the shape: either letter case passes, and the version and variant digits are not
// looked at.
bool IsUuidText(const QString& text) {
  if (text.size() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const QChar c = text.at(i);
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != QLatin1Char('-')) return false;
    } else if (!(c.unicode() >= '0' && c.unicode() <= '9') && !(c.unicode() >= 'a' && c.unicode() <= 'f') &&
               !(c.unicode() >= 'A' && c.unicode() <= 'F')) {
      return false;
    }
  }
  return true;
}

std::optional<KeyMaterial> Parse(const QString& text) {
  const int comma = text.indexOf(QLatin1Char(','));
  if (comma < 0) return std::nullopt;
  const int end = text.indexOf(QLatin1Char(','), comma + 1);
  // Anything after a second comma is ignored; without one, length -1 takes the rest. A trailing
  // line break therefore stays in the salt field and makes it fail the length check.
  KeyMaterial material{JCaesar(text.left(comma), int16_t(-ShiftA())),
                       JCaesar(text.mid(comma + 1, end < 0 ? -1 : end - comma - 1), int16_t(-ShiftB()))};
  if (!IsUuidText(material.key) || !IsUuidText(material.salt)) return std::nullopt;
  return material;
}

}  // namespace KeyFile
