#include "net/JsonFields.h"

namespace Json {
namespace {

// What RapidJSON's writer puts after a backslash for each ASCII unit: 0 for
// none, 'u' for the \u00XX form.
constexpr char kEscape[128] = {
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'b', 't', 'n', 'u', 'f',  'r', 'u', 'u',  //
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u',  'u', 'u', 'u',  //
    0,   0,   '"', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '\\', 0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,    //
};
constexpr char kHex[] = "0123456789ABCDEF";

bool isHigh(char16_t c) {
  return (c & 0xFC00) == 0xD800;
}
bool isLow(char16_t c) {
  return (c & 0xFC00) == 0xDC00;
}

}  // namespace

bool Writer::Utf16String(const char16_t* text, size_t length) {
  Prefix(rapidjson::kStringType);
  // At most 6 bytes per unit (\u00XX; a unit takes at most 3 bytes of UTF-8
  // and a pair 4), and the two quotes.
  const size_t room = length * 6 + 2;
  char* const start = os_->Push(room);
  char* out = start;
  *out++ = '"';
  const char16_t* const end = text + length;
  for (const char16_t* p = text; p < end; ++p) {
    const char16_t c = *p;
    if (c < 0x80) {
      const char escape = kEscape[c];
      if (!escape) {
        *out++ = char(c);
        continue;
      }
      *out++ = '\\';
      *out++ = escape;
      if (escape == 'u') {
        *out++ = '0';
        *out++ = '0';
        *out++ = kHex[c >> 4];
        *out++ = kHex[c & 0xF];
      }
    } else if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
      *out++ = char(0x80 | (c & 0x3F));
    } else if (isHigh(c) && p + 1 < end && isLow(p[1])) {
      const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
      ++p;
      *out++ = char(0xF0 | (code >> 18));
      *out++ = char(0x80 | ((code >> 12) & 0x3F));
      *out++ = char(0x80 | ((code >> 6) & 0x3F));
      *out++ = char(0x80 | (code & 0x3F));
    } else if (isHigh(c) || isLow(c)) {
      *out++ = '?';
    } else {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    }
  }
  *out++ = '"';
  os_->Pop(room - size_t(out - start));
  return EndValue(true);
}

}  // namespace Json
