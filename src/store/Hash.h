#pragma once
// Digests used outside the state file: the e-mail passcode check (SHA-256 of
// text) and the completion-image check (MD5 of bytes). Lowercase hex out.

#include <QByteArray>
#include <QString>

class Hash {
 public:
  static QString Sha256(const QString& planeStr);
  static QString MD5Hash(const QByteArray& data);
};
