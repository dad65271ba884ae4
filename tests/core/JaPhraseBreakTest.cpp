// Japanese line breaking: where the packaged phrase model starts phrases, where
// the kinsoku rules then let a line start, and the marks that make Qt keep to
// those places.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "core/JaPhraseBreak.h"
#include "core/LanguageContoller.h"

namespace {

// "a|b|c": the text cut at the given offsets.
QString Cut(const QString& text, const QList<int>& at) {
  QString out;
  int from = 0;
  for (int p : at) {
    out += text.mid(from, p - from) + QLatin1Char('|');
    from = p;
  }
  return out + text.mid(from);
}

std::string Std(const QString& s) { return s.toStdString(); }

struct Case {
  const char* text;
  const char* phrases;     // the model's phrases
  const char* lineStarts;  // where a line may start
};

// Titles of the sample performances and dialog texts of the text table.
const Case kCases[] = {
    {"青い鳥", "青い|鳥", "青い鳥"},  // a one-character last phrase stays with its line
    {"劇団テッセラ 第12回公演「青い鳥」", "劇団テッセラ 第12回公演|「青い|鳥」", "劇団テッセラ |第12回公演|「青い鳥」"},
    {"TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演", "TESSERA LIVE TOUR 2026 ～冬の|陣～ 東京公演",
     "TESSERA |LIVE |TOUR |2026 |～冬の陣～ |東京公演"},
    {"テッセラ美術展 光と色の百年", "テッセラ美術展 光と|色の|百年", "テッセラ美術展 |光と|色の|百年"},
    {"アコースティック・ナイト vol.8", "アコースティック・|ナイト vol.8", "アコースティック・|ナイト |vol.8"},
    {"チケットを購入したときの電話番号でログインしているかご確認ください。",
     "チケットを|購入した|ときの|電話番号で|ログインしているか|ご確認ください。",
     "チケットを|購入した|ときの|電話番号で|ログインしているか|ご確認ください。"},
    {"同行者として分配されたチケットは、分配されると表示されます。",
     "同行者と|して|分配された|チケットは、|分配されると|表示されます。",
     "同行者と|して|分配された|チケットは、|分配されると|表示されます。"},
    {"パスコードが正しくないか、本日ご利用いただけるチケットがありません。",
     "パスコードが|正しくないか、|本日|ご利用いただける|チケットが|ありません。",
     "パスコードが|正しくないか、|本日|ご利用いただける|チケットが|ありません。"},
    {"返却したチケットは、このアプリに表示されなくなり、入場にご利用いただけません。",
     "返却した|チケットは、|この|アプリに|表示されなくなり、|入場に|ご利用いただけません。",
     "返却した|チケットは、|この|アプリに|表示されなくなり、|入場に|ご利用いただけません。"},
    {"ちょっと待ってください。", "ちょっと|待ってください。", "ちょっと|待ってください。"},
};

}  // namespace

TEST(JaPhraseBreak, PackagedModelFindsThePhrasesOfRealTexts) {
  const auto& model = JaPhraseBreak::instance();
  ASSERT_GT(model.featureCount(), 1000);
  for (const Case& c : kCases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Std(Cut(text, model.Phrases(text))), c.phrases);
    EXPECT_EQ(Std(Cut(text, model.LineStarts(text))), c.lineStarts);
  }
}

// A model whose every position starts a phrase (its one score is below
// zero), so what is left are the kinsoku rules alone.
TEST(JaPhraseBreak, KinsokuKeepsPunctuationBracketsAndSmallKanaWithTheirNeighbours) {
  const auto model = JaPhraseBreak::FromTable(u"# every position\nUW1\tZ\t-1\n");
  ASSERT_EQ(model.featureCount(), 1);
  const struct {
    const char* text;
    const char* lineStarts;
  } cases[] = {
      {"あいう。えお", "あ|い|う。|えお"},         // no line starts with 。 or is one character
      {"あ、いうえ", "あ、|い|うえ"},              // nor with 、
      {"きゃっと", "きゃっと"},                    // nor with a small kana
      {"かあーさん", "か|あー|さん"},              // nor with the prolonged-sound mark
      {"あい「うえ」かき", "あ|い|「うえ」|かき"},  // a short quotation stays whole
      {"あ（い）う）え", "あ|（い）|う）え"},       // closing bracket, no opening one ends a line
      {"「あいうえおかきくけこさ」", "「あ|い|う|え|お|か|き|く|け|こさ」"},  // a long one may break
      {"あい　うえお", "あい　|う|えお"},           // the ideographic space is a space
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Std(Cut(text, model.LineStarts(text))), c.lineStarts) << c.text;
  }
}

TEST(JaPhraseBreak, MarksJoinEveryOtherPairOfCjkCharactersAndLeaveLatinAlone) {
  const auto& model = JaPhraseBreak::instance();
  const QString title = QStringLiteral("劇団テッセラ 第12回公演「青い鳥」");
  const QString marked = model.Mark(title);
  // "~" stands for the word joiner.
  EXPECT_EQ(Std(marked), Std(QStringLiteral("劇~団~テ~ッ~セ~ラ 第~12~回~公~演「~青~い~鳥~」")
                             .replace(u'~', JaPhraseBreak::WordJoiner)));
  EXPECT_EQ(JaPhraseBreak::Plain(marked), title);
  EXPECT_EQ(model.Mark(marked), marked);  // marking again changes nothing
  EXPECT_EQ(model.Mark(QStringLiteral("TESSERA LIVE vol.8")), QStringLiteral("TESSERA LIVE vol.8"));
  EXPECT_EQ(model.Mark(QString()), QString());
  // Characters outside the basic plane are kept whole.
  const QString rare = QString::fromUtf8("𠮷野家の牛丼");
  EXPECT_EQ(JaPhraseBreak::Plain(model.Mark(rare)), rare);
}

// Every Japanese text of the packaged table: no line may start with closing
// punctuation or a small kana, end with an opening bracket, or leave one
// character alone at the end.
TEST(JaPhraseBreak, NoTextOfTheTextTableBreaksAgainstTheRules) {
  QFile file(QStringLiteral(":/res/I18N/ja.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto table = LanguageContoller::ParseLineTable(QString::fromUtf8(file.readAll()));
  ASSERT_GT(table.values.size(), 100);
  const QString noStart = QString::fromUtf8("、。，．」』）】ぁぃぅぇぉっゃゅょァィゥェォッャュョー");
  const QString noEnd = QString::fromUtf8("「『（【");
  const auto& model = JaPhraseBreak::instance();
  for (auto it = table.values.cbegin(); it != table.values.cend(); ++it) {
    const QString& text = it.value();
    for (int p : model.LineStarts(text)) {
      EXPECT_FALSE(noStart.contains(text[p])) << Std(it.key()) << ": " << Std(Cut(text, {p}));
      EXPECT_FALSE(noEnd.contains(text[p - 1])) << Std(it.key()) << ": " << Std(Cut(text, {p}));
      const QString rest = text.mid(p).section(QLatin1Char('\n'), 0, 0).trimmed();
      EXPECT_GT(QString(rest).remove(QRegularExpression(QStringLiteral("[、。」』）]"))).size(), 1)
          << Std(it.key()) << ": " << Std(Cut(text, {p}));
    }
  }
}
