#pragma once
// Japanese line breaking between phrases. Qt's own line breaking lets a CJK
// line end between any two characters ("青/い鳥"); this class finds the
// phrase boundaries with a small feature-score model (resources/linebreak/
// ja-phrases.tsv, converted by scripts/convert-budoux-model), adds the usual
// kinsoku rules, and marks every other place between two CJK characters with
// a WORD JOINER, so Qt wraps only where a line may really start.
//
// Kinsoku: no line starts with 「。、」, a closing bracket, a small kana or a
// prolonged-sound mark, and no line ends with an opening bracket. A short
// quotation (「青い鳥」, ～冬の陣～) stays on one line, and the last phrase is
// never a single character on its own.
//
// Main thread only (the mark cache is not locked).

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class JaPhraseBreak {
 public:
  static constexpr QChar WordJoiner = QChar(0x2060);

  // The packaged model, loaded at the first use.
  static const JaPhraseBreak& instance();

  // A model from the text of a table (for tests); an unreadable line is skipped.
  static JaPhraseBreak FromTable(QStringView table);

  // UTF-16 offsets where the model starts a new phrase.
  QList<int> Phrases(QStringView text) const;
  // UTF-16 offsets where a line may start: the phrase starts the kinsoku
  // rules allow, and every start after white space.
  QList<int> LineStarts(QStringView text) const;
  // The text with a WORD JOINER between any two characters, one of them CJK,
  // that are not a line start. Marking a marked text changes nothing. Cached.
  QString Mark(const QString& text) const;
  // The same for a label `width` wide: a stretch between two line starts that
  // is wider than the label may also break where only the kinsoku rules
  // allow it (Qt would otherwise cut it anywhere, "。" first on a line).
  QString Mark(const QString& text, const QFontMetricsF& metrics, double width) const;
  // The text without the marks.
  static QString Plain(QString text);

  int featureCount() const { return count_; }

 private:
  enum Group { UW1, UW2, UW3, UW4, UW5, UW6, BW1, BW2, BW3, TW1, TW2, TW3, TW4, GroupCount };
  using Table = std::unordered_map<std::uint64_t, std::int32_t>;

  std::int32_t score(Group g, std::uint64_t key) const;
  std::vector<bool> phraseStarts(const std::vector<char32_t>& cp) const;
  QString marked(const QString& plain, const QFontMetricsF* metrics, double width) const;

  std::array<Table, GroupCount> tables_;
  std::int64_t total_ = 0;  // sum of every score: a phrase starts where 2 x the position's sum exceeds it
  int count_ = 0;
  mutable QHash<QString, QString> cache_;
};
