/*
 * Hashes bytes, or text as UTF-8, in one call to the crypto library and returns the digest as hex.
 */
#include "store/Hash.h"

#include "store/CryptoLibrary.h"

namespace {

QString hexDigest(const EVP_MD* md, const QByteArray& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A failed digest gives a null string.
  if (Crypto().EVP_Digest(bytes.constData(), size_t(bytes.size()), out, &len, md, nullptr) != 1) return {};
  // Two digits per byte: 64 characters for SHA-256, 32 for MD5.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(len)).toHex());
}

}  // namespace

QString Hash::Sha256(const QString& planeStr) {
  return hexDigest(Crypto().EVP_sha256(), planeStr.toUtf8());
}

QString Hash::MD5Hash(const QByteArray& data) {
  return hexDigest(Crypto().EVP_md5(), data);
}
