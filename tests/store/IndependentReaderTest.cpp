// Reads the state file the way any reader of the format would: plain OpenSSL
// and a JSON parser, from the file format alone (key file "K,S" shifted by
// the two settings, PBKDF2-HMAC-SHA1 x1000 to 48 bytes, AES-256-CBC/PKCS#7,
// Base64). Nothing here uses the store's own cipher or key-file code.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <QFile>
#include <QTemporaryDir>

#include "BuildSettings.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"

namespace {

// A file that cannot be opened reads as empty, which decryptStateFile turns into an empty result.
QByteArray slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the shift off each UTF-16 unit, wrapping by 65535 and not 65536. With a shift of 5, unit 3
// gives -2 and becomes 65533. The upper test serves negative shifts.
QString unshift(const QString& s, int shift) {
  QString out = s;
  for (auto& c : out) {
    int v = c.unicode() - shift;
    if (v > 65535) v -= 65535;
    if (v < 0) v += 65535;
    c = QChar(char16_t(v));
  }
  return out;
}

// Returns the plain JSON bytes, or an empty array when the key file has fewer than two fields, the
// Base64 is malformed or the decryption fails. Callers therefore check for empty or for a parsed
// object first.
QByteArray decryptStateFile(const QString& keyPath, const QString& dataPath) {
  const QStringList fields = QString::fromUtf8(slurp(keyPath)).split(QLatin1Char(','));
  if (fields.size() < 2) return {};
  const QByteArray key = unshift(fields[0], BuildSettings::KeyFileShiftA).toUtf8();
  const QByteArray salt = unshift(fields[1], BuildSettings::KeyFileShiftB).toUtf8();
  // One derivation yields both secrets: bytes 0 to 31 are the AES-256 key and bytes 32 to 47 the
  // initialisation vector.
  unsigned char derived[48];
  PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()),
                    reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 1000,
                    EVP_sha1(), 48, derived);

  const QByteArray text = slurp(dataPath);
  // Base64 turns four characters into three bytes, so a buffer as long as the text is large
  // enough.
  QByteArray cipher(text.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts padding as data. For 24 characters ending in "==" it returns 18, and
  // taking off 2 leaves the 16 bytes of one AES block; without this the length would not fit the
  // cipher. "==" is tested first because such text also ends in "=".
  n -= int(text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0);
  cipher.resize(n);

  // The extra 16 bytes leave room for the one block more than its input that OpenSSL may write
  // during an update.
  QByteArray plain(cipher.size() + 16, '\0');
  int len = 0;
  int tail = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // The chain stops at the first failing step. The final step checks the padding and writes behind
  // the len bytes already produced. The context is freed before ok is looked at, so failure
  // releases it too.
  const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, derived, derived + 32) == 1 &&
                  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                                    reinterpret_cast<const unsigned char*>(cipher.constData()),
                                    int(cipher.size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return {};
  plain.resize(len + tail);
  return plain;
}

// Renders a value for comparison with the expected table. Filled arrays and objects become markers
// that cannot equal "[]", and a number outside int comes out as "null", which the table does not
// contain.
QString jsonText(const rapidjson::Value& v) {
  if (v.IsString()) return QLatin1Char('"') + QString::fromUtf8(v.GetString()) + QLatin1Char('"');
  if (v.IsBool()) return v.GetBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.IsInt()) return QString::number(v.GetInt());
  if (v.IsArray()) return v.Empty() ? QStringLiteral("[]") : QStringLiteral("[...]");
  if (v.IsObject()) return QStringLiteral("{...}");
  return QStringLiteral("null");
}

// Counts nulls at every depth, so one inside a ticket's invitation is found as well as one at the
// top.
int countNulls(const rapidjson::Value& v) {
  if (v.IsNull()) return 1;
  int n = 0;
  if (v.IsArray())
    for (const auto& e : v.GetArray()) n += countNulls(e);
  if (v.IsObject())
    for (const auto& m : v.GetObject()) n += countNulls(m.value);
  return n;
}

struct StartedStore {
  QTemporaryDir root;
  // Unloading first drops an instance left by an earlier test, so that instance() loads from the
  // new directory.
  StartedStore() {
    AppInfo::Unload();
    AppInfo::SetDataDir(root.filePath(QStringLiteral("files")));
    AppInfo::instance();
  }
  // This body runs before root is destroyed, so the store is unloaded while its directory still
  // exists.
  ~StartedStore() { AppInfo::Unload(); }
  // The key and data files are looked for in "local", a sibling of the "files" directory given to
  // the store.
  QByteArray read() const {
    AppInfo::FlushSaves();  // what was saved is on disk
    return decryptStateFile(root.filePath(QStringLiteral("local/.k3.dat")),
                            root.filePath(QStringLiteral("local/.app_data6j.dat")));
  }
};

}  // namespace

TEST(IndependentReader, FindsEveryStoredFieldInOrderWithItsInitialValueAfterAFirstStart) {
  // Declared before the store, so the clock outlives it and still stands while the store unloads.
  ManualClockScope clock;
  StartedStore store;
  const QByteArray plain = store.read();
  ASSERT_FALSE(plain.isEmpty()) << "the file did not decrypt";
  rapidjson::Document doc;
  doc.Parse(plain.constData(), size_t(plain.size()));
  ASSERT_TRUE(doc.IsObject());

  const std::pair<const char*, const char*> expected[] = {
      {"LoginTel", "\"\""},
      {"SessionId", "\"\""},
      {"SessionIdTime", "\"\""},
      {"aid", "\"\""},
      {"News", "[]"},
      {"EntranceQueue", "[]"},
      {"AvailableTickets", "[]"},
      {"UsedTickets", "[]"},
      {"RevokedTickets", "[]"},
      {"AccidentPasscode", "\"\""},
      {"AccidentDats", "[]"},
      {"AccidentLogs", "[]"},
      {"PermissionErrLog", "false"},
      {"IsDisplayedLoginTutorialSMS", "false"},
      {"IsDisplayedTopBatchHint", "false"},
      {"IsDisplayedTopSingleHint", "false"},
      {"IsDisplayedEntrylHint", "false"},
      {"IsDisplayedDetailHint", "false"},
      {"IntervalAuthConfirmTime", "120"},
      {"LastEnteredPerformanceTime", "\"0001-01-01 00:00:00\""},
      {"LastEnteredPerformanceID", "0"},
      {"CustomerDatRecorded", "\"0001-01-01 00:00:00\""},
      {"EntranceOfflineTickets", "[]"},
      {"BundleOfflineTickets", "[]"},
      {"PopupConfirmOfflineDats", "[]"},
      {"CompletionImgDats", "[]"},
      {"ErrorLogOffline", "\"\""},
  };
  auto member = doc.MemberBegin();
  // Walks the table and the document in step. A field added or moved in the middle therefore shows
  // up as a wrong name at its position.
  for (const auto& [key, value] : expected) {
    ASSERT_NE(member, doc.MemberEnd()) << "missing " << key;
    EXPECT_STREQ(member->name.GetString(), key);
    EXPECT_EQ(jsonText(member->value), QLatin1String(value)) << key;
    ++member;
  }
  // Fields that are never stored are not there at all.
  for (const char* absent : {"CurrentTicket", "CustomerDat", "EntranceAuth", "ErrorMessageTexts"})
    EXPECT_FALSE(doc.HasMember(absent)) << absent;
  EXPECT_EQ(countNulls(doc), 0);
}

TEST(IndependentReader, StoredTicketsCarryNoOutageMarksAndNoNulls) {
  ManualClockScope clock;
  StartedStore store;
  AppInfo& info = AppInfo::instance();
  auto ticket = std::make_shared<Wire::ResponseTicket>();
  ticket->reservation_no = QStringLiteral("R1");
  ticket->IsInAccident = true;
  ticket->AccidentEndDate = QDateTime(QDate(2026, 12, 24), QTime(0, 0));
  ticket->invitation = {nullptr};  // a missing nested record is written as one of initial values
  // The null entry must keep its place in the list and be written as a ticket of initial values,
  // so two tickets are expected below.
  info.AvailableTickets = {ticket, nullptr};
  Wire::TicketInvitation own;  // the applicant's own ticket: no invitation
  own.ticket = ticket;
  info.EntranceOfflineTickets = {{{own}, false}};
  info.Save();

  const QByteArray plain = store.read();
  rapidjson::Document doc;
  doc.Parse(plain.constData(), size_t(plain.size()));
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(countNulls(doc), 0);
  const auto& tickets = doc["AvailableTickets"];
  ASSERT_EQ(tickets.Size(), 2u);
  for (const auto& t : tickets.GetArray()) {
    EXPECT_FALSE(t.HasMember("IsInAccident"));
    EXPECT_FALSE(t.HasMember("AccidentEndDate"));
  }
  EXPECT_STREQ(tickets[0]["reservation_no"].GetString(), "R1");
  EXPECT_STREQ(tickets[1]["reservation_no"].GetString(), "");
  EXPECT_STREQ(tickets[0]["invitation"][0]["invitation_reservation_no"].GetString(), "");
  const auto& item = doc["EntranceOfflineTickets"][0]["tickets"][0];
  EXPECT_TRUE(item["invitation"].IsObject());
  // ReservationNo was not set on the item, so it must be stored as an empty string and not as
  // null.
  EXPECT_STREQ(item["ReservationNo"].GetString(), "");
}
