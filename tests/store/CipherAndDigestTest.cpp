/*
 * Checks the digests, the ciphers, the Base64 reader and the key file format that the stored state
 * rests on. The digests and AESCipher are held against fixed expected texts. StateCipher is
 * checked by round trips, by comparing keys and salts, and against Qt's own Base64 reader, while
 * StateTextEncoder must give in pieces what StateCipher gives in one go. The last tests go from
 * the character shift JCaesar up to KeyFile, which uses it to write and read the key and the salt.
 */
#include <gtest/gtest.h>

#include "store/AESCipher.h"
#include "store/Hash.h"
#include "store/KeyFile.h"
#include "store/StateCipher.h"

#include <vector>

namespace {

// hex is the expected output as text; the AESCipher test puts Base64 in it.
struct DigestCase {
  const char* input;
  const char* hex;
};

}  // namespace

TEST(Hash, Sha256MatchesTheStandardsExamples) {
  // FIPS 180-4 examples (the one-block, the empty and the two-block message).
  const DigestCase cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  // The longest of these has 56 bytes. With the marker byte and the 8-byte length that makes 65,
  // one more than a block holds, so the padding needs a second block.
  for (const auto& c : cases)
    EXPECT_EQ(Hash::Sha256(QString::fromLatin1(c.input)), QLatin1String(c.hex)) << c.input;
  // A million bytes run through thousands of blocks, which the short messages cannot show.
  EXPECT_EQ(Hash::Sha256(QString(1000000, QLatin1Char('a'))),
            QLatin1String("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));
}

TEST(Hash, Sha256HashesTheUtf8BytesOfTheText) {
  // "あ" is E3 81 82 in UTF-8.
  EXPECT_EQ(Hash::Sha256(QStringLiteral("あ")),
            QLatin1String("dc5a4d3d82f7e15792959dc661538ae0e541ce66494516f5c9cfd9cd3308494d"));
}

TEST(Hash, Md5MatchesTheRfc1321TestSuite) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // MD5Hash takes bytes where Sha256 takes text. The inputs of 62 and 80 bytes need two blocks,
  // the first of them for its padding alone.
  for (const auto& c : cases) EXPECT_EQ(Hash::MD5Hash(QByteArray(c.input)), QLatin1String(c.hex)) << c.input;
}

// The key is 32 bytes long and the IV 16, and the IV is passed before the key. The last text has
// 18 characters but 30 UTF-8 bytes, which are padded to 32 and give 44 Base64 characters.
TEST(AESCipher, EncryptsUtf8TextToBase64WithTheGivenKeyAndIv) {
  const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
  const QString iv = QStringLiteral("abcdef9876543210");
  const DigestCase cases[] = {
      {"", "eMLMKwWRGewiFRmnqG3ddw=="},  // one block of padding only
      {"hello", "k84ZwsgylwYfVdrcQk0Uww=="},
      {"お問い合わせ:09012345678", "QB6EUIQO3h6sU/UPqxQbb7YzKY96IBz+4L23zhR2DXw="},
  };
  for (const auto& c : cases) {
    const auto out = AESCipher::Encrypt(QString::fromUtf8(c.input), iv, key);
    ASSERT_TRUE(out) << c.input;
    EXPECT_EQ(*out, QLatin1String(c.hex)) << c.input;
  }
}

// Lengths are counted in UTF-8 bytes, and a wrong one is refused instead of being cut or filled
// up. Callers must be ready for an empty result.
TEST(AESCipher, KeyOrIvOfTheWrongByteLengthGivesNoResult) {
  const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
  const QString iv = QStringLiteral("abcdef9876543210");
  EXPECT_FALSE(AESCipher::Encrypt(QStringLiteral("x"), iv, key.left(31)));
  EXPECT_FALSE(AESCipher::Encrypt(QStringLiteral("x"), iv.left(15), key));
  // 16 characters but 18 UTF-8 bytes.
  EXPECT_FALSE(AESCipher::Encrypt(QStringLiteral("x"), QStringLiteral("あbcdef9876543210").left(16), key));
}

TEST(StateCipher, RoundTripsAndRejectsAnotherKey) {
  const StateCipher mine = StateCipher::derive({QStringLiteral("k"), QStringLiteral("s")});
  // Only the key differs, not the salt, so a refusal below is due to the key.
  const StateCipher other = StateCipher::derive({QStringLiteral("k2"), QStringLiteral("s")});
  const QByteArray plain = QByteArrayLiteral("{\"SessionId\":\"abc\"}");
  const auto encrypted = mine.encrypt(plain);
  ASSERT_TRUE(encrypted);
  // The 19 bytes of plaintext are padded to 32.
  EXPECT_EQ(encrypted->size() % 16, 0);
  EXPECT_EQ(mine.decrypt(*encrypted), plain);
  QString error;
  // A wrong key almost always leaves bad padding; when it happens not to, the bytes still differ.
  const auto wrong = other.decrypt(*encrypted, &error);
  EXPECT_TRUE(!wrong || *wrong != plain);
  // 15 bytes are less than one block, so this fails whatever the key is, and the reason must be
  // given.
  EXPECT_FALSE(mine.decrypt(encrypted->left(15), &error));
  EXPECT_FALSE(error.isEmpty());
  // Decrypted in the ciphertext's own buffer: the same plaintext, the same failures.
  EXPECT_EQ(mine.decryptInPlace(*encrypted), plain);
  const auto wrongInPlace = other.decryptInPlace(*encrypted);
  EXPECT_EQ(wrongInPlace.has_value(), wrong.has_value());
  QString inPlaceError;
  EXPECT_FALSE(mine.decryptInPlace(encrypted->left(15), &inPlaceError));
  // Both ways of decrypting must report the same text, so a caller can change from one to the
  // other without changing its messages.
  EXPECT_EQ(inPlaceError, error);
}

// The legacy files need this encoding: in it the salt "塩s" counts as "?s", so a and b are equal.
// In UTF-8 the first character keeps its own bytes and gives another key, so c differs.
TEST(StateCipher, LegacySaltIsAsciiWithQuestionMarksForOtherCharacters) {
  const KeyMaterial japanese{QStringLiteral("key"), QStringLiteral("塩s")};
  const KeyMaterial questioned{QStringLiteral("key"), QStringLiteral("?s")};
  const QByteArray plain("x");
  const auto a = StateCipher::derive(japanese, StateCipher::SaltEncoding::Ascii).encrypt(plain);
  const auto b = StateCipher::derive(questioned, StateCipher::SaltEncoding::Utf8).encrypt(plain);
  const auto c = StateCipher::derive(japanese, StateCipher::SaltEncoding::Utf8).encrypt(plain);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(StateCipher, Base64IsStrict) {
  // The bytes FB FF split into the six-bit values 62, 63 and 60, which are "+", "/" and "8", with
  // one "=" to fill the group. The pair thus covers both characters in which the URL alphabet
  // differs.
  EXPECT_EQ(StateCipher::toBase64(QByteArray("\xfb\xff", 2)), QByteArray("+/8="));
  EXPECT_EQ(StateCipher::fromBase64("+/8="), QByteArray("\xfb\xff", 2));
  for (const char* bad : {"+/8=!", "ab$d", "\xff\xfe"}) EXPECT_FALSE(StateCipher::fromBase64(bad)) << bad;
}

// Padded text is read group by group; every text reads as Qt's strict reader
// reads it (padding in the middle, a lone "=", text without padding, bytes
// outside the alphabet in the first, a middle or the last group).
TEST(StateCipher, Base64ReadsEveryTextAsTheStrictReaderDoes) {
  QList<QByteArray> texts = {"", "=", "==", "A===", "AA==", "AAA=", "AAAA", "AB=C", "A=BC", "=ABC",
                             "AA==AAAA", "AAAA====", "AAA", "AA", "+/8", "ab c", "abcd\n", "abcd efgh",
                             "-_8=", "abc\x80", QByteArray("ab\0d", 4), "AAAAAAA*", "*AAAAAAA", "AAAA*A=="};
  // Round trips of every length up to three whole groups and a few beyond.
  QByteArray bytes;
  for (int n = 0; n < 40; ++n) {
    // Encoded before the next byte is added, so the plaintexts are 0 to 39 bytes long and end in
    // every kind of padding.
    texts << StateCipher::toBase64(bytes);
    bytes.append(char(n * 37 + 11));
  }
  for (const QByteArray& text : texts) {
    // The expected result is taken from Qt and not written in the table, so a new text can be
    // added without working out its verdict.
    const auto expected = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Decoded in a buffer of its own, and in the text's own buffer.
    QByteArray own(text.constData(), text.size());
    for (const auto& got : {StateCipher::fromBase64(text), StateCipher::fromBase64InPlace(std::move(own))}) {
      ASSERT_EQ(got.has_value(), bool(expected)) << text.toStdString();
      if (got) {
        EXPECT_EQ(*got, expected.decoded) << text.toStdString();
      }
    }
  }
  for (int n = 0; n < 40; ++n) {
    const QByteArray plain = bytes.left(n);
    EXPECT_EQ(StateCipher::fromBase64(StateCipher::toBase64(plain)), plain) << n;
  }
}

TEST(StateTextEncoder, ATextEncryptedInPiecesIsTheTextOfTheWholePlaintext) {
  // Pieces that split blocks, Base64 groups and the encoder's own slices
  // anywhere, of plaintexts on both sides of a block's and a slice's end.
  const StateCipher cipher = StateCipher::derive({QStringLiteral("k"), QStringLiteral("s")});
  // cuts must rise and not pass size, as each piece runs from the previous cut to the next.
  struct Case {
    qsizetype size;
    std::vector<qsizetype> cuts;  // where the pieces end, before the last one
  };
  // 48 * 1024 bytes are whole 16-byte blocks and whole 3-byte Base64 groups at once, so no padding
  // falls inside. The cuts at 49'153 and 49'154 lie just beyond that point and leave a piece of a
  // single byte between them.
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {15, {1, 2}},
      {16, {16}},
      {17, {5, 6, 7}},
      {47, {3, 4, 45}},
      {48 * 1024, {1}},
      {48 * 1024 + 1, {48 * 1024}},
      {200'000, {2, 49'153, 49'154, 150'001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    QByteArray plain(c.size, Qt::Uninitialized);
    // i * 31 alone would repeat every 256 bytes. The shifted term changes the pattern from one
    // 256-byte run to the next, so blocks that were swapped or written twice would show.
    for (qsizetype i = 0; i < c.size; ++i) plain[i] = char(i * 31 + (i >> 8));
    // The encoder must replace what the buffer held, not append to it.
    QByteArray text = QByteArrayLiteral("left from an earlier text");
    StateTextEncoder encoder(cipher, text);
    qsizetype from = 0;
    for (const qsizetype cut : c.cuts) {
      ASSERT_TRUE(encoder.add(QByteArrayView(plain).sliced(from, cut - from)));
      from = cut;
    }
    // The last piece may be empty, as with size 16 cut at 16, and for size 0 it is the only one.
    ASSERT_TRUE(encoder.add(QByteArrayView(plain).sliced(from)));
    // The text is complete only after finish(), which adds the final padded block.
    ASSERT_TRUE(encoder.finish());
    EXPECT_EQ(text, StateCipher::toBase64(*cipher.encrypt(plain)));
  }
}

// The wrap is by 65535, not by the 65536 of ordinary 16-bit arithmetic: 0xFFF0 + 0x20 is 65552 and
// becomes 17, where plain overflow would give 16. Stored key files depend on this shift, so it
// must not be replaced by a cast.
TEST(JCaesar, ShiftsEachUnitAndWrapsBy65535) {
  struct Case {
    char16_t in;
    int16_t shift;
    char16_t out;
  };
  const Case cases[] = {
      {u'a', 1, u'b'},        {u'b', -1, u'a'},     {0xFFFF, 1, 0x0001},  // 65536 - 65535
      {0x0000, -1, 0xFFFE},                                               // -1 + 65535
      {0xFFF0, 0x20, 0x0011}, {0x0005, -6, 0xFFFE}, {u'-', 0, u'-'},
  };
  for (const auto& c : cases) {
    const QString out = JCaesar(QString(QChar(c.in)), c.shift);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.at(0).unicode(), c.out) << int(c.in) << " " << c.shift;
  }
  EXPECT_EQ(JCaesar(QString(), 5), QString());
  EXPECT_EQ(JCaesar(QStringLiteral("abc"), 3).size(), 3);
}

TEST(KeyFile, FreshKeysAreDistinctVersion4Uuids) {
  const KeyMaterial a = KeyFile::Generate();
  const KeyMaterial b = KeyFile::Generate();
  for (const QString& u : {a.key, a.salt, b.key, b.salt}) {
    EXPECT_TRUE(KeyFile::IsUuidText(u)) << u.toStdString();
    EXPECT_EQ(u, u.toLower());
    // Position 14 follows two groups of 8 and 4 characters and their hyphens, and holds the
    // version digit.
    EXPECT_EQ(u.at(14), QLatin1Char('4'));
  }
  EXPECT_NE(a.key, a.salt);
  EXPECT_NE(a.key, b.key);
}

TEST(KeyFile, FormatShiftsBothFieldsAndParseGivesThemBack) {
  const KeyMaterial m{QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
                      QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7")};
  const QString text = KeyFile::Format(m);
  // The comma separates the fields, so neither shifted field may contain one.
  EXPECT_EQ(text.count(QLatin1Char(',')), 1);
  EXPECT_EQ(text, JCaesar(m.key, KeyFile::ShiftA()) + QLatin1Char(',') + JCaesar(m.salt, KeyFile::ShiftB()));
  // 36 is the length of a UUID: the file must not begin with the key in clear.
  EXPECT_NE(text.left(36), m.key);
  EXPECT_EQ(KeyFile::Parse(text), m);
}

// Both fields must shift back, each by its own amount, to a full UUID. That is why unshifted
// fields, fields in swapped order and a salt that is one character short are all refused, and a
// damaged file does not pass as a different key.
TEST(KeyFile, TextThatGivesBackNoKeyAndSaltIsUnreadable) {
  const KeyMaterial m = KeyFile::Generate();
  const QString good = KeyFile::Format(m);
  const QString shiftedKey = JCaesar(m.key, KeyFile::ShiftA());
  const QString cases[] = {
      QString(),
      QStringLiteral("no comma at all"),
      shiftedKey,                     // salt missing
      shiftedKey + QLatin1Char(','),  // salt empty
      QLatin1Char(',') + JCaesar(m.salt, KeyFile::ShiftB()),
      m.key + QLatin1Char(',') + m.salt,                                   // not shifted
      JCaesar(m.salt, KeyFile::ShiftB()) + QLatin1Char(',') + shiftedKey,  // swapped shifts
      good.left(good.size() - 1),                                          // cut short
  };
  for (const QString& text : cases) EXPECT_FALSE(KeyFile::Parse(text)) << text.toStdString();
}
