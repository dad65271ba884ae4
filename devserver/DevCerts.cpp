/*
 * Keeps a small certificate authority and a server certificate signed by it as PEM files in one
 * folder, creating what is not there. Ensure fills in the four paths, loads the CA or makes a new
 * one, and then keeps or issues the server pair. makeCert builds both kinds of certificate, and
 * the PEM helpers pass keys and certificates through OpenSSL memory BIOs while Qt does the file
 * access. Keys and certificates are held in smart pointers that free them on every return.
 */
#include "devserver/DevCerts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

KeyPtr newKey() {
  return KeyPtr(EVP_EC_gen("P-256"));
}

// The context tells OpenSSL which certificates to derive values from: "hash" is computed from the
// subject's public key, and "keyid:always" copies the issuer's key identifier. The public key must
// therefore be set before this runs, and the issuer must already carry its identifier. The
// certificate takes a copy of the extension, so it is freed here either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

bool setSerial(X509* cert) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  // Clears the top bit, so a first byte of 0xFF becomes 0x7F and the serial has at most 127 bits.
  bytes[0] &= 0x7F;  // positive
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  if (!bn) return false;
  ASN1_INTEGER* serial = BN_to_ASN1_INTEGER(bn, nullptr);
  BN_free(bn);
  if (!serial) return false;
  const bool ok = X509_set_serialNumber(cert, serial) == 1;
  ASN1_INTEGER_free(serial);
  return ok;
}

CertPtr makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days,
                 bool isCa) {
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  if (!setSerial(cert.get())) return nullptr;
  // Valid from a day ago, so a client whose clock runs somewhat behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600L);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24L * 3600L);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Tessera development"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                             -1, 0);
  // Without an issuer the certificate signs itself. Its subject name must be complete by now,
  // since it is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (isCa) {
    // A path length of 0 lets this CA sign end certificates but no further CAs.
    ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
         addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always") &&
         addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
         addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
         addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  }
  if (!ok) return nullptr;
  // Signing comes last because the signature covers everything set above. The call returns the
  // signature's size, or 0 on failure.
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
  return cert;
}

bool writePem(const QString& path, const std::function<int(BIO*)>& write) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return false;
  const bool ok = write(bio) == 1;
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  QFile file(path);
  // The file is opened, and so truncated, only once the PEM text exists. The data belongs to the
  // BIO, which is freed after the write.
  const bool written =
      ok && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, size) == size;
  BIO_free(bio);
  if (written) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return written;
}

bool writeKey(const QString& path, EVP_PKEY* key) {
  return writePem(path, [key](BIO* b) {
    return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  });
}

bool writeCert(const QString& path, X509* cert) {
  return writePem(path, [cert](BIO* b) { return PEM_write_bio_X509(b, cert); });
}

template <typename T>
T* readPem(const QString& path, T* (*read)(BIO*, T**, pem_password_cb*, void*)) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  // The BIO reads from bytes without copying, so bytes must outlive it. The caller owns the
  // returned object, or gets null if parsing fails.
  BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
  T* value = read(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return value;
}

}  // namespace

namespace DevCerts {

bool Ensure(const QString& folder, DevCertPaths* paths, QString* error) {
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) {
    *error = QStringLiteral("cannot create %1").arg(folder);
    return false;
  }
  paths->caCert = dir.filePath(QStringLiteral("devserver-ca.pem"));
  paths->caKey = dir.filePath(QStringLiteral("devserver-ca-key.pem"));
  paths->serverCert = dir.filePath(QStringLiteral("devserver-cert.pem"));
  paths->serverKey = dir.filePath(QStringLiteral("devserver-key.pem"));

  KeyPtr caKey;
  CertPtr caCert;
  // Both files are needed: a CA certificate is of use for signing only with its own key. If one is
  // missing or unreadable, both are made anew.
  const bool haveCa = QFileInfo::exists(paths->caCert) && QFileInfo::exists(paths->caKey);
  if (haveCa) {
    caKey.reset(readPem<EVP_PKEY>(paths->caKey, PEM_read_bio_PrivateKey));
    caCert.reset(readPem<X509>(paths->caCert, PEM_read_bio_X509));
  }
  bool newCa = false;
  if (!caKey || !caCert) {
    caKey = newKey();
    if (!caKey) {
      *error = QStringLiteral("cannot make a key");
      return false;
    }
    caCert = makeCert(caKey.get(), "Tessera development CA", nullptr, nullptr, 3650, true);
    if (!caCert || !writeKey(paths->caKey, caKey.get()) || !writeCert(paths->caCert, caCert.get())) {
      *error = QStringLiteral("cannot write the CA into %1").arg(folder);
      return false;
    }
    newCa = true;
  }
  // A server certificate from an earlier CA would not verify against a new one, so a new CA forces
  // a new pair. Otherwise the files only have to exist; deleting either one gets both reissued.
  if (!newCa && QFileInfo::exists(paths->serverCert) && QFileInfo::exists(paths->serverKey)) return true;

  KeyPtr serverKey = newKey();
  CertPtr serverCert =
      serverKey ? makeCert(serverKey.get(), "127.0.0.1", caCert.get(), caKey.get(), 825, false) : nullptr;
  if (!serverCert || !writeKey(paths->serverKey, serverKey.get()) ||
      !writeCert(paths->serverCert, serverCert.get())) {
    *error = QStringLiteral("cannot write the server certificate into %1").arg(folder);
    return false;
  }
  return true;
}

}  // namespace DevCerts
