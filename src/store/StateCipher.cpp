#include "store/StateCipher.h"

#include "store/CryptoLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { Crypto().EVP_CIPHER_CTX_free(ctx); }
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
// Runs the cipher over `inout` in place (the library allows the same
// buffer for input and output); false on failure.
bool runCipherInPlace(EVP_CIPHER_CTX* ctx, QByteArray& inout) {
  const qsizetype size = inout.size();
  inout.resize(size + EVP_MAX_BLOCK_LENGTH);
  auto* data = reinterpret_cast<unsigned char*>(inout.data());
  int written = 0;
  int tail = 0;
  if (Crypto().EVP_CipherUpdate(ctx, data, &written, data, int(size)) != 1) return false;
  if (Crypto().EVP_CipherFinal_ex(ctx, data + written, &tail) != 1) return false;
  inout.resize(written + tail);
  return true;
}

bool runCipher(EVP_CIPHER_CTX* ctx, QByteArrayView in, QByteArray& out) {
  out.resize(in.size() + EVP_MAX_BLOCK_LENGTH);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int tail = 0;
  if (Crypto().EVP_CipherUpdate(ctx, dst, &written, reinterpret_cast<const unsigned char*>(in.data()),
                       int(in.size())) != 1)
    return false;
  if (Crypto().EVP_CipherFinal_ex(ctx, dst + written, &tail) != 1) return false;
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
  Crypto().PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                    reinterpret_cast<const unsigned char*>(saltBytes.constData()), saltBytes.size(),
                    Pbkdf2Iterations, Crypto().EVP_sha1(), int(sizeof out), out);
  StateCipher cipher(out, out + KeyBytes);
  Crypto().OPENSSL_cleanse(out, sizeof out);
  return cipher;
}

std::optional<QByteArray> StateCipher::encrypt(QByteArrayView plain) const {
  QByteArray out;
  if (!encryptInto(plain, out)) return std::nullopt;
  return out;
}

bool StateCipher::encryptInto(QByteArrayView plain, QByteArray& out) const {
  CtxPtr ctx(Crypto().EVP_CIPHER_CTX_new());
  return ctx && Crypto().EVP_EncryptInit_ex(ctx.get(), Crypto().EVP_aes_256_cbc(), nullptr, key_, iv_) == 1 &&
         runCipher(ctx.get(), plain, out);
}

std::optional<QByteArray> StateCipher::decrypt(QByteArrayView cipher, QString* error) const {
  // One buffer with room for the cipher's last block, decrypted where it is.
  QByteArray buffer;
  buffer.reserve(cipher.size() + EVP_MAX_BLOCK_LENGTH);
  buffer.append(cipher);
  return decryptInPlace(std::move(buffer), error);
}

std::optional<QByteArray> StateCipher::decryptInPlace(QByteArray cipher, QString* error) const {
  auto fail = [&](const char* why) -> std::optional<QByteArray> {
    if (error) *error = QString::fromLatin1(why);
    return std::nullopt;
  };
  if (cipher.isEmpty() || cipher.size() % 16 != 0)
    return fail("CryptographicException: the ciphertext is not a whole number of blocks");
  CtxPtr ctx(Crypto().EVP_CIPHER_CTX_new());
  if (!ctx || Crypto().EVP_DecryptInit_ex(ctx.get(), Crypto().EVP_aes_256_cbc(), nullptr, key_, iv_) != 1)
    return fail("CryptographicException: the cipher could not be set up");
  if (!runCipherInPlace(ctx.get(), cipher))
    return fail("CryptographicException: padding is invalid (wrong key or damaged file)");
  return cipher;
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
  const int n = Crypto().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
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

// Whether the text is padded Base64 (whole groups of four, "=" only at the
// end) of the fast path, and how many "=" end it.
bool isPaddedBase64(QByteArrayView text, int* padding) {
  const qsizetype n = text.size();
  if (n == 0 || n % 4 != 0) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  *padding = in[n - 1] == '=' ? (in[n - 2] == '=' ? 2 : 1) : 0;
  const qsizetype whole = *padding ? n - 4 : n;
  int bad = 0;
  for (qsizetype i = 0; i < whole; ++i) bad |= kBase64.of[in[i]];
  const unsigned char* last = in + n - 4;
  if (*padding) bad |= kBase64.of[last[0]] | kBase64.of[last[1]] | (*padding == 2 ? 0 : kBase64.of[last[2]]);
  return bad >= 0;
}

// Decodes text that isPaddedBase64 accepted, group by group, into `dst`,
// which may be the text's own buffer: each group is read before its three
// bytes are written, and they never reach past it.
void decodePaddedBase64(const unsigned char* in, qsizetype n, int padding, unsigned char* dst) {
  const qsizetype whole = padding ? n - 4 : n;
  for (qsizetype i = 0; i < whole; i += 4) {
    const unsigned v = unsigned(kBase64.of[in[i]]) << 18 | unsigned(kBase64.of[in[i + 1]]) << 12 |
                       unsigned(kBase64.of[in[i + 2]]) << 6 | unsigned(kBase64.of[in[i + 3]]);
    *dst++ = static_cast<unsigned char>(v >> 16);
    *dst++ = static_cast<unsigned char>(v >> 8);
    *dst++ = static_cast<unsigned char>(v);
  }
  if (padding) {
    const unsigned char* last = in + n - 4;
    const unsigned v = unsigned(kBase64.of[last[0]]) << 18 | unsigned(kBase64.of[last[1]]) << 12 |
                       unsigned(padding == 2 ? 0 : kBase64.of[last[2]]) << 6;
    *dst++ = static_cast<unsigned char>(v >> 16);
    if (padding == 1) *dst++ = static_cast<unsigned char>(v >> 8);
  }
}

qsizetype decodedSize(qsizetype n, int padding) {
  return n / 4 * 3 - padding;
}

}  // namespace

std::optional<QByteArray> StateCipher::fromBase64(QByteArrayView text) {
  // The state file is written padded, so its text (hundreds of kilobytes at
  // start-up) takes the fast path; other text is read by Qt's strict reader,
  // whose rules stand for every input.
  int padding = 0;
  if (isPaddedBase64(text, &padding)) {
    QByteArray out(decodedSize(text.size(), padding), Qt::Uninitialized);
    decodePaddedBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size(), padding,
                       reinterpret_cast<unsigned char*>(out.data()));
    return out;
  }
  auto result = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return std::move(*result);
}

std::optional<QByteArray> StateCipher::fromBase64InPlace(QByteArray text) {
  int padding = 0;
  if (!isPaddedBase64(text, &padding)) return fromBase64(text);
  auto* data = reinterpret_cast<unsigned char*>(text.data());
  decodePaddedBase64(data, text.size(), padding, data);
  text.resize(decodedSize(text.size(), padding));
  return text;
}

struct StateTextEncoder::Ctx {
  CtxPtr ctx;
  // The ciphertext of one slice of a piece: small enough to stay in the
  // cache between its encryption and its encoding.
  std::unique_ptr<unsigned char[]> slice;
};

namespace {
// A multiple of the block size and of three, so a slice's ciphertext leaves
// no bytes short of a Base64 group.
constexpr qsizetype kSlice = 48 * 1024;
}  // namespace

StateTextEncoder::StateTextEncoder(const StateCipher& cipher, QByteArray& out)
    : ctx_(std::make_unique<Ctx>()), out_(out) {
  out_.resize(0);
  ctx_->ctx.reset(Crypto().EVP_CIPHER_CTX_new());
  ctx_->slice = std::make_unique<unsigned char[]>(kSlice + EVP_MAX_BLOCK_LENGTH);
  ok_ = ctx_->ctx &&
        Crypto().EVP_EncryptInit_ex(ctx_->ctx.get(), Crypto().EVP_aes_256_cbc(), nullptr, cipher.key_, cipher.iv_) == 1;
}

StateTextEncoder::~StateTextEncoder() = default;

void StateTextEncoder::reserve(qsizetype plaintextBytes) {
  out_.reserve(4 * ((plaintextBytes + EVP_MAX_BLOCK_LENGTH + 2) / 3));
}

bool StateTextEncoder::add(QByteArrayView piece) {
  const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
  for (qsizetype at = 0; ok_ && at < piece.size(); at += kSlice) {
    const int size = int(std::min(kSlice, piece.size() - at));
    int written = 0;
    ok_ = Crypto().EVP_EncryptUpdate(ctx_->ctx.get(), ctx_->slice.get(), &written, in + at, size) == 1;
    if (ok_) encode(ctx_->slice.get(), written);
  }
  return ok_;
}

bool StateTextEncoder::finish() {
  int tail = 0;
  ok_ = ok_ && Crypto().EVP_EncryptFinal_ex(ctx_->ctx.get(), ctx_->slice.get(), &tail) == 1;
  if (!ok_) return false;
  encode(ctx_->slice.get(), tail);
  if (carried_ > 0) {  // the last group, padded with '='
    const qsizetype at = out_.size();
    out_.resize(at + 4);
    Crypto().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out_.data()) + at, carry_, carried_);
    carried_ = 0;
  }
  return true;
}

void StateTextEncoder::encode(const unsigned char* bytes, qsizetype size) {
  const auto put = [this](const unsigned char* from, qsizetype n) {  // n: a multiple of 3, or the end
    const qsizetype at = out_.size();
    out_.resize(at + (n + 2) / 3 * 4);
    Crypto().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out_.data()) + at, from, int(n));
  };
  // First the group left short by the last call.
  while (carried_ > 0 && carried_ < 3 && size > 0) {
    carry_[carried_++] = *bytes++;
    --size;
  }
  if (carried_ == 3) {
    put(carry_, 3);
    carried_ = 0;
  }
  if (carried_ > 0) return;
  const qsizetype whole = size - size % 3;
  if (whole > 0) put(bytes, whole);
  for (qsizetype i = whole; i < size; ++i) carry_[carried_++] = bytes[i];
}
