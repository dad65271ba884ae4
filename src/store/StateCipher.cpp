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

QByteArray StateCipher::toBase64(QByteArrayView bytes) {
  QByteArray out;
  toBase64Into(bytes, out);
  return out;
}

void StateCipher::toBase64Into(QByteArrayView bytes, QByteArray& out) {
  out.resize(4 * ((bytes.size() + 2) / 3));
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(n);
}

std::optional<QByteArray> StateCipher::fromBase64(QByteArrayView text) {
  auto result = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return std::move(*result);
}
