#pragma once
// AES-256-CBC with PKCS#7 padding over the UTF-8 bytes of a text, with a
// fixed key and IV, returned as standard Base64. Serves the contact-form link
// parameters; the state file has its own cipher (StateCipher).

#include <QString>

#include <optional>

class AESCipher {
 public:
  // key must be 32 UTF-8 bytes and iv 16; otherwise (a configuration error)
  // there is no result.
  static std::optional<QString> Encrypt(const QString& text, const QString& iv, const QString& key);
};
