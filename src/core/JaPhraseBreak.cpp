/*
 * Decides where Japanese text may wrap and glues the other places with word joiners. Text is split
 * into code points, a table of weighted character features proposes phrase starts, and
 * line-breaking rules then remove unsuitable ones. Mark() writes the result into the string, while
 * Phrases() and LineStarts() report positions as UTF-16 offsets. With a font and width, stretches
 * too wide for a line get extra break places.
 */
#include "core/JaPhraseBreak.h"

#include <QFile>
#include <QLoggingCategory>

#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcPhrases, "tessera.phrases")

const QString kModelResource = QStringLiteral(":/res/linebreak/ja-phrases.tsv");
// A quotation up to this many characters is kept on one line.
constexpr int kShortQuote = 10;
// Above this many cached texts the cache starts afresh.
constexpr qsizetype kCacheLimit = 4096;

// A code point needs at most 21 bits, so three fit into 63 of the 64 bits. Key('A', 'B') is 65 *
// 2097152 + 66 = 136314946. Keys of different lengths are kept apart by their group's table, not
// by the key.
constexpr std::uint64_t Key(char32_t a) { return a; }
constexpr std::uint64_t Key(char32_t a, char32_t b) { return (std::uint64_t(a) << 21) | b; }
constexpr std::uint64_t Key(char32_t a, char32_t b, char32_t c) {
  return (std::uint64_t(a) << 42) | (std::uint64_t(b) << 21) | c;
}

// QChar holds 16 bits, so larger code points must be ruled out before the cast.
bool IsSpace(char32_t c) { return c < 0x10000 ? QChar(char16_t(c)).isSpace() : false; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool In(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Closing brackets and punctuation, small kana, iteration and prolonged-sound marks.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー‐゠–〜～…‥,.:;?!%)]}」』）〕］｝〉》】〙〗〟’”｠»"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
  // The ranges add the small katakana extensions and the half-width small kana, prolonged-sound
  // and voicing marks.
  return In(c, kSet) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70) || c == 0xFF9E ||
         c == 0xFF9F;
}

bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kSet = U"「『（〔［｛〈《【〘〖〝‘“｟«([{";
  return In(c, kSet);
}

// Both vectors have the same length and order; the rules work on code point indexes, and offset
// leads back into the QString.
struct Chars {
  std::vector<char32_t> cp;
  std::vector<int> offset;  // UTF-16 offset of each code point
};

Chars Split(QStringView text) {
  Chars out;
  out.cp.reserve(size_t(text.size()));
  out.offset.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size();) {
    char32_t c = text[i].unicode();
    qsizetype width = 1;
    // An unpaired surrogate is kept as an element of its own, so offsets stay in step with the
    // text.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      width = 2;
    }
    out.cp.push_back(c);
    out.offset.push_back(int(i));
    i += width;
  }
  return out;
}

// Marks the positions inside short quotations, where no line may start.
std::vector<bool> InsideShortQuotes(const std::vector<char32_t>& cp) {
  static constexpr std::u32string_view kOpen = U"「『（【〈《［";
  // Pairs with kOpen by index: the closing bracket must stand at the same place as its opening
  // one.
  static constexpr std::u32string_view kClose = U"」』）】〉》］";
  std::vector<bool> inside(cp.size() + 1, false);
  const size_t n = cp.size();
  for (size_t j = 0; j < n; ++j) {
    char32_t close = 0;
    if (auto k = kOpen.find(cp[j]); k != std::u32string_view::npos)
      close = kClose[k];
    else if (cp[j] == U'～' || cp[j] == U'〜')
      close = cp[j];
    if (!close) continue;
    // k - j - 1 is the number of characters between the marks. With the opening mark at 0, a
    // closing one at 11 encloses 10 and counts; one at 12 does not.
    for (size_t k = j + 1; k < n && k - j - 1 <= size_t(kShortQuote); ++k) {
      if (cp[k] != close) continue;
      // Covers the position after the opening mark up to the closing mark itself. A line may still
      // start at the opening mark or after the closing one.
      for (size_t p = j + 1; p <= k; ++p) inside[p] = true;
      // Continues behind the closing mark; otherwise a closing wave dash would be taken for the
      // start of another quotation.
      j = k;
      break;
    }
  }
  return inside;
}

// A line starting at i would hold a single character before the next space
// or the end of the text (punctuation aside).
bool LeavesOneCharacter(const std::vector<char32_t>& cp, size_t i) {
  int letters = 0;
  // Stops at the second real character. "た。" has one and gives true; "した。" has two and gives
  // false.
  for (size_t k = i; k < cp.size() && !IsSpace(cp[k]); ++k)
    if (!NoLineStart(cp[k]) && ++letters > 1) return false;
  return true;
}

}  // namespace

const JaPhraseBreak& JaPhraseBreak::instance() {
  static const JaPhraseBreak model = [] {
    QFile file(kModelResource);
    if (!file.open(QIODevice::ReadOnly)) {
      qCWarning(lcPhrases) << "phrase model missing:" << kModelResource;
      // An empty model proposes no phrase starts, so text then breaks after spaces, or inside
      // stretches too wide for a given width.
      return JaPhraseBreak();
    }
    return FromTable(QString::fromUtf8(file.readAll()));
  }();
  return model;
}

JaPhraseBreak JaPhraseBreak::FromTable(QStringView table) {
  // The index in this list is used as the Group value and as the table index, so its order must
  // match the enum.
  static const QStringList kGroups = {QStringLiteral("UW1"), QStringLiteral("UW2"), QStringLiteral("UW3"),
                                      QStringLiteral("UW4"), QStringLiteral("UW5"), QStringLiteral("UW6"),
                                      QStringLiteral("BW1"), QStringLiteral("BW2"), QStringLiteral("BW3"),
                                      QStringLiteral("TW1"), QStringLiteral("TW2"), QStringLiteral("TW3"),
                                      QStringLiteral("TW4")};
  JaPhraseBreak out;
  for (QStringView line : table.split(u'\n')) {
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const auto fields = line.split(u'\t');
    if (fields.size() != 3) continue;
    const int group = int(kGroups.indexOf(fields[0].toString()));
    bool ok = false;
    const int value = fields[2].trimmed().toInt(&ok);
    const Chars key = Split(fields[1]);
    const size_t width = group < BW1 ? 1 : group < TW1 ? 2 : 3;
    // Malformed rows are skipped one by one: an unknown group, a score that is no number, or a key
    // whose length does not suit its group. An unknown group (-1) passes through the width choice
    // above and is dropped here, before it can index a table.
    if (group < 0 || !ok || key.cp.size() != width) continue;
    const std::uint64_t packed = width == 1   ? Key(key.cp[0])
                                 : width == 2 ? Key(key.cp[0], key.cp[1])
                                              : Key(key.cp[0], key.cp[1], key.cp[2]);
    out.tables_[size_t(group)][packed] = value;
    out.total_ += value;
    ++out.count_;
  }
  return out;
}

std::int32_t JaPhraseBreak::score(Group g, std::uint64_t key) const {
  const Table& t = tables_[size_t(g)];
  const auto it = t.find(key);
  return it == t.end() ? 0 : it->second;
}

// The model's base score is minus half the total of all scores, so a phrase
// starts where twice the sum of the position's features exceeds the total.
std::vector<bool> JaPhraseBreak::phraseStarts(const std::vector<char32_t>& c) const {
  const size_t n = c.size();
  std::vector<bool> starts(n + 1, false);
  if (count_ == 0) return starts;
  // Position 0 is left out because the text starts there anyway. The features look from three
  // characters before i to two after it; the guards drop those that would reach past either end.
  for (size_t i = 1; i < n; ++i) {
    std::int64_t sum = 0;
    if (i > 2) sum += score(UW1, Key(c[i - 3])) + score(TW1, Key(c[i - 3], c[i - 2], c[i - 1]));
    if (i > 1)
      sum += score(UW2, Key(c[i - 2])) + score(BW1, Key(c[i - 2], c[i - 1])) +
             score(TW2, Key(c[i - 2], c[i - 1], c[i]));
    sum += score(UW3, Key(c[i - 1])) + score(UW4, Key(c[i])) + score(BW2, Key(c[i - 1], c[i]));
    if (i + 1 < n)
      sum += score(UW5, Key(c[i + 1])) + score(BW3, Key(c[i], c[i + 1])) +
             score(TW3, Key(c[i - 1], c[i], c[i + 1]));
    if (i + 2 < n) sum += score(UW6, Key(c[i + 2])) + score(TW4, Key(c[i], c[i + 1], c[i + 2]));
    // Doubling the sum avoids halving an odd total. With a total of 7, a sum of 4 starts a phrase
    // (8 > 7) and 3 does not; equality is no start.
    starts[i] = 2 * sum > total_;
  }
  return starts;
}

// Gives the model's own proposals, before the line-breaking rules; LineStarts() gives those that
// remain after them.
QList<int> JaPhraseBreak::Phrases(QStringView text) const {
  const Chars ch = Split(text);
  const auto starts = phraseStarts(ch.cp);
  QList<int> out;
  for (size_t i = 1; i < ch.cp.size(); ++i)
    if (starts[i]) out << ch.offset[i];
  return out;
}

namespace {

std::vector<bool> AllowedStarts(const Chars& ch, const std::vector<bool>& phrase) {
  const auto& cp = ch.cp;
  const auto inside = InsideShortQuotes(cp);
  std::vector<bool> allowed(cp.size() + 1, false);
  for (size_t i = 1; i < cp.size(); ++i) {
    if (IsSpace(cp[i])) continue;
    // A place after a space is accepted without asking the model or the other rules.
    if (IsSpace(cp[i - 1])) {
      allowed[i] = true;
      continue;
    }
    allowed[i] = phrase[i] && !NoLineStart(cp[i]) && !NoLineEnd(cp[i - 1]) && !inside[i] &&
                 !LeavesOneCharacter(cp, i);
  }
  return allowed;
}

}  // namespace

QList<int> JaPhraseBreak::LineStarts(QStringView text) const {
  const Chars ch = Split(text);
  const auto phrase = phraseStarts(ch.cp);
  const auto allowed = AllowedStarts(ch, phrase);
  QList<int> out;
  for (size_t i = 1; i < ch.cp.size(); ++i)
    if (allowed[i]) out << ch.offset[i];
  return out;
}

QString JaPhraseBreak::Mark(const QString& text) const {
  // The key is the text as passed in, so a marked and an unmarked form of one text take separate
  // entries with equal results. The cache changes without a lock, so calls on the shared instance
  // have to stay on one thread.
  if (const auto it = cache_.constFind(text); it != cache_.constEnd()) return *it;
  QString out = marked(Plain(text), nullptr, 0);
  if (cache_.size() >= kCacheLimit) cache_.clear();
  cache_.insert(text, out);
  return out;
}

QString JaPhraseBreak::Mark(const QString& text, const QFontMetricsF& metrics, double width) const {
  // Old joiners are removed first, so marking a marked text again gives the same string.
  // JaLineBreaks relies on this: it writes the result back into the label, is notified of the
  // change, and stops once nothing differs. Results fitted to a width are not cached, since they
  // depend on the font and width too.
  return width > 0 ? marked(Plain(text), &metrics, width) : Mark(text);
}

QString JaPhraseBreak::marked(const QString& plain, const QFontMetricsF* metrics, double width) const {
  const Chars ch = Split(plain);
  const auto& cp = ch.cp;
  auto allowed = AllowedStarts(ch, phraseStarts(cp));
  if (metrics) {
    // Stretches wider than the line: their kinsoku-safe places become starts too.
    auto offsetOf = [&](size_t i) { return i < cp.size() ? ch.offset[i] : int(plain.size()); };
    size_t from = 0;
    // Runs one step past the last character, so that the final stretch is checked as well.
    for (size_t i = 1; i <= cp.size(); ++i) {
      if (i < cp.size() && !allowed[i] && !IsSpace(cp[i])) continue;
      // No glyph is wider than a line is high: a short stretch needs no measuring.
      const int length = offsetOf(i) - offsetOf(from);
      // The cheap bound comes first: 5 units at height 20 need at most 100, so a width of 120
      // skips the measuring.
      if (length * metrics->height() > width &&
          metrics->horizontalAdvance(plain.mid(offsetOf(from), length)) > width)
        for (size_t k = from + 1; k < i; ++k)
          allowed[k] = !IsSpace(cp[k]) && !NoLineStart(cp[k]) && !NoLineEnd(cp[k - 1]);
      from = i;
    }
  }
  QString out;
  // At most one joiner precedes each code point, so twice the length is enough.
  out.reserve(plain.size() * 2);
  for (size_t i = 0; i < cp.size(); ++i) {
    const char32_t c = cp[i];
    // If index 3 alone is allowed in "今日は晴れ", joiners go before indexes 1, 2 and 4. Two neighbours
    // outside the CJK ranges get none and are left to Qt's own wrapping.
    if (i > 0 && !allowed[i] && !IsSpace(c) && !IsSpace(cp[i - 1]) && (IsCjk(c) || IsCjk(cp[i - 1])))
      out += WordJoiner;
    if (c >= 0x10000) {
      out += QChar(QChar::highSurrogate(c));
      out += QChar(QChar::lowSurrogate(c));
    } else {
      out += QChar(char16_t(c));
    }
  }
  return out;
}

// Takes its own copy and removes each joiner, including any that the given text already had.
QString JaPhraseBreak::Plain(QString text) {
  text.remove(WordJoiner);
  return text;
}
