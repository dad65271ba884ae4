#include "store/StateCipher.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

QByteArray asciiBytes(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() < 0x80) {
      out.append(char(c.unicode()));
    } else {
      out.append('?');
      // A surrogate pair is one character, hence one '?'.
      if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    }
  }
  return out;
}

// Runs one whole-buffer pass of the cipher; false on any failure.
bool runCipher(EVP_CIPHER_CTX* ctx, QByteArrayView in, QByteArray& out) {
  out.resize(in.size() + EVP_MAX_BLOCK_LENGTH);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx, dst, &written, reinterpret_cast<const unsigned char*>(in.data()),
                       int(in.size())) != 1)
    return false;
  if (EVP_CipherFinal_ex(ctx, dst + written, &tail) != 1) return false;
  out.resize(written + tail);
  return true;
}

}  // namespace

StateCipher::StateCipher(const unsigned char* key, const unsigned char* iv) {
  std::memcpy(key_, key, KeyBytes);
  std::memcpy(iv_, iv, IvBytes);
}

StateCipher StateCipher::derive(const KeyMaterial& material, SaltEncoding salt) {
  const QByteArray password = material.key.toUtf8();
  const QByteArray saltBytes =
      salt == SaltEncoding::Utf8 ? material.salt.toUtf8() : asciiBytes(material.salt);
  unsigned char out[KeyBytes + IvBytes] = {};
  PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                    reinterpret_cast<const unsigned char*>(saltBytes.constData()), saltBytes.size(),
                    Pbkdf2Iterations, EVP_sha1(), int(sizeof out), out);
  StateCipher cipher(out, out + KeyBytes);
  OPENSSL_cleanse(out, sizeof out);
  return cipher;
}

std::optional<QByteArray> StateCipher::encrypt(QByteArrayView plain) const {
  QByteArray out;
  if (!encryptInto(plain, out)) return std::nullopt;
  return out;
}

bool StateCipher::encryptInto(QByteArrayView plain, QByteArray& out) const {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_, iv_) == 1 &&
         runCipher(ctx.get(), plain, out);
}

std::optional<QByteArray> StateCipher::decrypt(QByteArrayView cipher, QString* error) const {
  auto fail = [&](const char* why) -> std::optional<QByteArray> {
    if (error) *error = QString::fromLatin1(why);
    return std::nullopt;
  };
  if (cipher.isEmpty() || cipher.size() % 16 != 0)
    return fail("CryptographicException: the ciphertext is not a whole number of blocks");
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  QByteArray out;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_, iv_) != 1)
    return fail("CryptographicException: the cipher could not be set up");
  if (!runCipher(ctx.get(), cipher, out))
    return fail("CryptographicException: padding is invalid (wrong key or damaged file)");
  return out;
}

void StateCipher::WarmUp() {
  const StateCipher cipher = derive(KeyMaterial{QStringLiteral("warm-up"), QStringLiteral("warm-up")});
  QByteArray sealed;
  if (cipher.encryptInto(QByteArrayView("warm-up"), sealed)) cipher.decrypt(sealed);
}

QByteArray StateCipher::toBase64(QByteArrayView bytes) {
  QByteArray out;
  toBase64Into(bytes, out);
  return out;
}

void StateCipher::toBase64Into(QByteArrayView bytes, QByteArray& out) {
  // The encoder ends its text with a NUL: empty text has no room of its own.
  if (bytes.isEmpty()) {
    out.clear();
    return;
  }
  out.resize(4 * ((bytes.size() + 2) / 3));
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(n);
}

namespace {

// The value of each Base64 character, -1 for every other byte.
struct Base64Values {
  signed char of[256];
  constexpr Base64Values() : of() {
    for (int i = 0; i < 256; ++i) of[i] = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) of[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  }
};
constexpr Base64Values kBase64;

// Decodes padded text (whole groups of four, "=" only at the end) group by
// group; false for anything else, which the caller hands to the general reader.
bool decodePaddedBase64(QByteArrayView text, QByteArray& out) {
  const qsizetype n = text.size();
  if (n == 0 || n % 4 != 0) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const int padding = in[n - 1] == '=' ? (in[n - 2] == '=' ? 2 : 1) : 0;
  out.resize(n / 4 * 3 - padding);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  const qsizetype whole = padding ? n - 4 : n;
  for (qsizetype i = 0; i < whole; i += 4) {
    const int a = kBase64.of[in[i]], b = kBase64.of[in[i + 1]], c = kBase64.of[in[i + 2]],
              d = kBase64.of[in[i + 3]];
    if ((a | b | c | d) < 0) return false;
    const unsigned v = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
    *dst++ = static_cast<unsigned char>(v >> 16);
    *dst++ = static_cast<unsigned char>(v >> 8);
    *dst++ = static_cast<unsigned char>(v);
  }
  if (padding) {
    const unsigned char* last = in + n - 4;
    const int a = kBase64.of[last[0]], b = kBase64.of[last[1]];
    const int c = padding == 2 ? 0 : kBase64.of[last[2]];
    if ((a | b | c) < 0) return false;
    const unsigned v = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6;
    *dst++ = static_cast<unsigned char>(v >> 16);
    if (padding == 1) *dst++ = static_cast<unsigned char>(v >> 8);
  }
  return true;
}

}  // namespace

std::optional<QByteArray> StateCipher::fromBase64(QByteArrayView text) {
  // The state file is written padded, so its text (hundreds of kilobytes at
  // start-up) takes the fast path; other text is read by Qt's strict reader,
  // whose rules stand for every input.
  QByteArray out;
  if (decodePaddedBase64(text, out)) return out;
  auto result = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return std::move(*result);
}
