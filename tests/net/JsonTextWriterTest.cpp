// Texts are written from UTF-16 straight into the JSON output. The stored
// file must stay byte for byte what RapidJSON wrote from each text's UTF-8
// copy, so every case is checked against that older path.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "net/JsonFields.h"

namespace {

// A list of texts written both ways, in one array, so the separators between
// values are part of what must match.
// Told of the text a piece at a time, as the state's writer thread is.
struct Pieces : Json::Progress {
  void Written(const char*, size_t) override { ++count; }
  int count = 0;
};

std::pair<std::string, std::string> writeBothWays(const QStringList& texts, Pieces* pieces = nullptr) {
  Json::TextBuffer direct;
  rapidjson::StringBuffer viaUtf8;
  rapidjson::Writer<rapidjson::StringBuffer> oldWriter(viaUtf8);
  {
    Json::Writer directWriter(direct);
    if (pieces) directWriter.Watch(pieces, 1000);
    Json::Codec<QStringList>::write(texts, directWriter);
  }
  oldWriter.StartArray();
  for (const QString& t : texts) {
    const QByteArray utf8 = t.toUtf8();
    oldWriter.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
  }
  oldWriter.EndArray();
  return {std::string(direct.view()), std::string(viaUtf8.GetString(), viaUtf8.GetSize())};
}

QString units(std::initializer_list<char16_t> list) {
  QString s;
  for (char16_t u : list) s.append(QChar(u));
  return s;
}

}  // namespace

TEST(JsonTextWriter, WritesTheSameBytesAsTheUtf8CopyDid) {
  struct Case {
    const char* name;
    QString text;
  };
  const Case cases[] = {
      {"null text", QString()},
      {"empty text", QStringLiteral("")},
      {"ascii", QStringLiteral("R00000001 seat 12")},
      {"quote, backslash and slash", QStringLiteral("a\"b\\c/d")},
      {"short escapes", QStringLiteral("\b\f\n\r\t")},
      {"other control units", units({0x00, 0x01, 0x0B, 0x1F, 0x7F})},
      {"two-byte forms", QStringLiteral("caf\u00E9 \u00A5 \u07FF \u0080")},
      {"Japanese", QStringLiteral("冬の特別公演 〜二部構成〜 アリーナ A 12列 34番")},
      {"line and paragraph separators", units({0x2028, 0x2029, 0xFEFF, 0xFFFF})},
      {"surrogate pair", QStringLiteral("🎫 ticket 𠮷")},
      {"high surrogate alone at the end", units({u'a', 0xD83C})},
      {"high surrogate before a plain unit", units({0xD83C, u'a', u'b'})},
      {"two high surrogates then a low", units({0xD83C, 0xD83C, 0xDFAB})},
      {"low surrogate alone", units({u'x', 0xDFAB, u'y'})},
      {"low before high", units({0xDFAB, 0xD83C})},
      {"a run of three-byte units into a pair", units({u'公', 0x800, 0xD7FF, 0xE000, 0xFFFF, 0xD83C, 0xDFAB})},
      {"a run of three-byte units into lone surrogates", units({u'公', u'演', 0xDFAB, u'公', 0xD83C})},
      {"a run of three-byte units into two-byte and ASCII units", units({u'公', u'演', 0x7FF, u'公', u'"', u'公'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [direct, viaUtf8] = writeBothWays({c.text});
    EXPECT_EQ(direct, viaUtf8);
  }
}

TEST(JsonTextWriter, RandomUnitsInRecordsWriteTheSameBytes) {
  // Units weighted towards the edges where the encoder branches.
  const char16_t edges[] = {0x00,   0x1F,   0x20,   u'"',   u'\\',  0x7F,   0x80,   0x7FF, 0x800,
                            0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF, u'公', u'a'};
  QRandomGenerator random(1234);
  for (int round = 0; round < 500; ++round) {
    QStringList texts;
    for (int t = 0; t < 5; ++t) {
      QString s;
      const int length = int(random.bounded(40));
      for (int i = 0; i < length; ++i)
        s.append(QChar(random.bounded(2) ? edges[random.bounded(int(std::size(edges)))]
                                         : char16_t(random.bounded(0x10000))));
      texts << s;
    }
    const auto [direct, viaUtf8] = writeBothWays(texts);
    ASSERT_EQ(direct, viaUtf8) << "round " << round;
  }
}

TEST(JsonTextWriter, ASpecialUnitAnywhereInARunOfAsciiWritesTheSameBytes) {
  // Plain ASCII is written several units at a time: a unit that needs an
  // escape or more than one byte must be found at every offset of a run.
  const char16_t specials[] = {u'"', u'\\', 0x00, 0x1F, u'\n', 0x7F, 0x80, 0x7FF, 0xD83C, 0xDFAB, u'公'};
  for (int length = 1; length <= 13; ++length) {
    for (int at = 0; at < length; ++at) {
      for (char16_t special : specials) {
        QString text = QStringLiteral("0123456789abc").left(length);
        text[at] = QChar(special);
        const auto [direct, viaUtf8] = writeBothWays({text});
        ASSERT_EQ(direct, viaUtf8) << "length " << length << ", unit " << int(special) << " at " << at;
      }
    }
  }
}

TEST(JsonTextWriter, TextsThatRepeatWriteTheSameBytesEachTime) {
  // Shared texts (as the reader pools them) come again and again, more of
  // them than the writer remembers at once, beside copies of their own and
  // short ones, while the buffer grows and is told of a piece at a time.
  QStringList shared;
  for (int i = 0; i < 300; ++i)
    shared << QStringLiteral("ご来場の皆様へ：入場の際は本人確認書類をご用意ください（%1）").arg(i);
  const QString literal = QStringLiteral("会場内での撮影・録音は禁止です。\"ご協力ください\"");
  QRandomGenerator random(99);
  QStringList texts;
  for (int i = 0; i < 5000; ++i) {
    switch (random.bounded(4)) {
      case 0: texts << shared[random.bounded(int(shared.size()))]; break;
      case 1: texts << literal; break;
      case 2: texts << QString(shared[random.bounded(int(shared.size()))].data(), shared[0].size()); break;
      default: texts << QStringLiteral("東京"); break;
    }
  }
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "told of pieces" : "written whole");
    Pieces pieces;
    const auto [direct, viaUtf8] = writeBothWays(texts, watched ? &pieces : nullptr);
    EXPECT_EQ(direct, viaUtf8);
    if (watched) {
      EXPECT_GT(pieces.count, 100);
    }
  }
}
