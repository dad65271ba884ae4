#include "net/JsonWriter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Json {
namespace {

// What goes after a backslash for each ASCII unit: 0 for none, 'u' for the
// \u00XX form.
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

// Four units, all printable ASCII that needs no escape ('"' and '\\' do).
bool plainAscii4(std::uint64_t units) {
  constexpr std::uint64_t ones = 0x0001000100010001ull;
  constexpr std::uint64_t highs = 0x8000800080008000ull;
  if (units & 0xFF80FF80FF80FF80ull) return false;  // a unit of 0x80 or more
  if ((units - 0x20 * ones) & highs) return false;  // a control unit
  auto hasZero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
  return !hasZero(units ^ (ones * '"')) && !hasZero(units ^ (ones * '\\'));
}

#if defined(__SSE2__)
// Eight units, all printable ASCII that needs no escape, narrowed to bytes
// at `out`. False (nothing written) when any unit is another.
bool plainAscii8(const char16_t* p, char* out) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // As signed 16-bit numbers, 0x20..0x7F are exactly the units above 0x1F
  // and below 0x80 (0x8000 and up are negative).
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                          _mm_cmplt_epi16(units, _mm_set1_epi16(0x80)));
  const __m128i special =
      _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')), _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
  const __m128i plain = _mm_andnot_si128(special, printable);
  if (_mm_movemask_epi8(plain) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
  return true;
}
#endif

bool isHigh(char16_t c) {
  return (c & 0xFC00) == 0xD800;
}
bool isLow(char16_t c) {
  return (c & 0xFC00) == 0xDC00;
}

}  // namespace

void Writer::grow(size_t bytes) {
  const size_t at = used();
  if (progress_ && at >= reportAt_) {
    progress_->Written(out_.data_, at);
    reportAt_ = at + every_;
  }
  if (out_.capacity_ - at < bytes) {
    size_t capacity = out_.capacity_ ? out_.capacity_ * 2 : 4096;
    while (capacity - at < bytes) capacity *= 2;
    // What was reported must stay readable where it was.
    if (progress_)
      out_.regrowKeeping(capacity, at);
    else
      out_.regrow(capacity);
    at_ = out_.data_ + at;
  }
  limitEnd(bytes);
}

void Writer::repeatedText(const QString& text) {
  const QChar* units = text.constData();
  Written& slot = written_[(reinterpret_cast<std::uintptr_t>(units) >> 4) % written_.size()];
  if (slot.text.constData() == units && slot.text.size() == text.size()) {
    room(slot.bytes);
    std::memcpy(at_, out_.data_ + slot.at, slot.bytes);
    at_ += slot.bytes;
    return;
  }
  const size_t at = used();
  utf16Text(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(text.size()));
  slot.text = text;
  slot.at = at;
  slot.bytes = used() - at;
}

void Writer::utf16Text(const char16_t* text, size_t length) {
  // At most 6 bytes per unit (\u00XX; a unit takes at most 3 bytes of UTF-8
  // and a pair 4), and the two quotes.
  room(length * 6 + 2);
  char* out = at_;
  *out++ = '"';
  const char16_t* const end = text + length;
  for (const char16_t* p = text; p < end; ++p) {
    // Runs of plain ASCII (numbers, dates, codes) several units at a time.
#if defined(__SSE2__)
    while (end - p >= 8 && plainAscii8(p, out)) {
      out += 8;
      p += 8;
    }
#endif
    while (end - p >= 4) {
      std::uint64_t units;
      std::memcpy(&units, p, sizeof units);
      if (!plainAscii4(units)) break;
      out[0] = char(units);
      out[1] = char(units >> 16);
      out[2] = char(units >> 32);
      out[3] = char(units >> 48);
      out += 4;
      p += 4;
    }
    if (p == end) break;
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
      // A run of three-byte characters (kana, kanji, full-width forms) in one go.
      char16_t u = c;
      for (;;) {
        *out++ = char(0xE0 | (u >> 12));
        *out++ = char(0x80 | ((u >> 6) & 0x3F));
        *out++ = char(0x80 | (u & 0x3F));
        if (p + 1 == end) break;
        u = p[1];
        if (u < 0x800 || isHigh(u) || isLow(u)) break;
        ++p;
      }
    }
  }
  *out++ = '"';
  at_ = out;
}

}  // namespace Json
