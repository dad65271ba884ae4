/*
 * Encrypts a text for use as a link parameter by checking the key and IV, then leaving the work to
 * StateCipher.
 */
#include "store/AESCipher.h"

#include "store/StateCipher.h"

std::optional<QString> AESCipher::Encrypt(const QString& text, const QString& iv, const QString& key) {
  const QByteArray keyBytes = key.toUtf8();
  const QByteArray ivBytes = iv.toUtf8();
  // StateCipher receives bare pointers without lengths, so sizes are checked first, in bytes: 32
  // characters including one "é" make 33.
  if (keyBytes.size() != StateCipher::KeyBytes || ivBytes.size() != StateCipher::IvBytes) return std::nullopt;
  const StateCipher cipher(reinterpret_cast<const unsigned char*>(keyBytes.constData()),
                           reinterpret_cast<const unsigned char*>(ivBytes.constData()));
  auto encrypted = cipher.encrypt(text.toUtf8());
  if (!encrypted) return std::nullopt;
  return QString::fromLatin1(StateCipher::toBase64(*encrypted));
}
