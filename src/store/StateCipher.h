#pragma once
// The cipher of the state files: AES-256-CBC with PKCS#7 padding, keyed by
// PBKDF2-HMAC-SHA1 (1,000 iterations, 48 bytes: key then IV) from the key
// material of the key file. Deriving is the slow part, so a StateCipher is
// made once per key material and kept.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct KeyMaterial {
  QString key;
  QString salt;
  bool operator==(const KeyMaterial&) const = default;
};

class StateCipher {
 public:
  static constexpr int KeyBytes = 32;
  static constexpr int IvBytes = 16;
  static constexpr int Pbkdf2Iterations = 1000;

  enum class SaltEncoding { Utf8, Ascii };

  StateCipher(const unsigned char* key, const unsigned char* iv);
  // Current files take the salt as UTF-8; the legacy binary file took it as
  // ASCII (each non-ASCII character became '?').
  static StateCipher derive(const KeyMaterial& material, SaltEncoding salt = SaltEncoding::Utf8);

  std::optional<QByteArray> encrypt(QByteArrayView plain) const;
  // Encrypts into `out`, reusing its storage (a save of a large state then
  // touches no fresh memory); false on failure.
  bool encryptInto(QByteArrayView plain, QByteArray& out) const;
  // On failure (wrong key, bad padding, not whole blocks) *error says why.
  std::optional<QByteArray> decrypt(QByteArrayView cipher, QString* error = nullptr) const;
  // The same, decrypting in the cipher's own buffer (a large state then
  // needs no second buffer); the plaintext keeps the buffer's capacity.
  std::optional<QByteArray> decryptInPlace(QByteArray cipher, QString* error = nullptr) const;

  // Has the crypto library load its providers and look up this cipher's
  // algorithms (milliseconds, on their first use in a process) by deriving
  // and using a throwaway key; safe on any thread.
  static void WarmUp();

  // Standard Base64, "=" padding, no line breaks.
  static QByteArray toBase64(QByteArrayView bytes);
  static void toBase64Into(QByteArrayView bytes, QByteArray& out);
  // Strict: any character outside the alphabet fails.
  static std::optional<QByteArray> fromBase64(QByteArrayView text);
  // The same, decoding in the text's own buffer.
  static std::optional<QByteArray> fromBase64InPlace(QByteArray text);

 private:
  friend class StateTextEncoder;
  unsigned char key_[KeyBytes];
  unsigned char iv_[IvBytes];
};

// The Base64 text of a plaintext encrypted with a StateCipher, made from the
// plaintext given in pieces, each encrypted and encoded as it comes: the text
// of a state can be encrypted while the rest of the state is still being
// written. The text is the same as toBase64(encrypt(whole plaintext)).
class StateTextEncoder {
 public:
  // The text goes to `out` (its storage is reused).
  StateTextEncoder(const StateCipher& cipher, QByteArray& out);
  ~StateTextEncoder();
  StateTextEncoder(const StateTextEncoder&) = delete;
  StateTextEncoder& operator=(const StateTextEncoder&) = delete;

  // Room in the text for a plaintext of about this many bytes.
  void reserve(qsizetype plaintextBytes);
  // False once anything failed; the text is then not to be used.
  bool add(QByteArrayView piece);
  // Pads and encrypts the last block and encodes what is left.
  bool finish();

 private:
  // Encodes whole groups of three; keeps what is left for the next call.
  void encode(const unsigned char* bytes, qsizetype size);

  struct Ctx;
  std::unique_ptr<Ctx> ctx_;
  QByteArray& out_;
  unsigned char carry_[3] = {};  // ciphertext bytes short of a Base64 group
  int carried_ = 0;
  bool ok_ = true;
};
