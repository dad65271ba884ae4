/*
 * Opens libcrypto at run time and fills a table of function pointers from it, so callers need no
 * link-time symbol. The table is built once, as a function-local static.
 */
#include "store/CryptoLibrary.h"

#include <dlfcn.h>

#include <QtGlobal>

namespace {

// The library of OpenSSL 3, by the name its package installs it under.
constexpr const char* kLibrary = "libcrypto.so.3";

template <typename F>
void resolve(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function) qFatal("%s has no %s", kLibrary, name);
}

CryptoFunctions open() {
  // RTLD_NOW binds the library's own symbols here, so an unresolved one fails at opening and not
  // in some later call.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) qFatal("cannot open the crypto library: %s", dlerror());
  // Kept open for the process: its functions and tables stay in use.
  CryptoFunctions f;
// One token gives both the field and the symbol's name, so they cannot differ. A field missing
// from this list stays null.
#define TESSERA_RESOLVE(name) resolve(library, f.name, #name)
  TESSERA_RESOLVE(EVP_CIPHER_CTX_new);
  TESSERA_RESOLVE(EVP_CIPHER_CTX_free);
  TESSERA_RESOLVE(EVP_CipherUpdate);
  TESSERA_RESOLVE(EVP_CipherFinal_ex);
  TESSERA_RESOLVE(EVP_EncryptInit_ex);
  TESSERA_RESOLVE(EVP_EncryptUpdate);
  TESSERA_RESOLVE(EVP_EncryptFinal_ex);
  TESSERA_RESOLVE(EVP_DecryptInit_ex);
  TESSERA_RESOLVE(EVP_EncodeBlock);
  TESSERA_RESOLVE(EVP_Digest);
  TESSERA_RESOLVE(EVP_aes_256_cbc);
  TESSERA_RESOLVE(EVP_md5);
  TESSERA_RESOLVE(EVP_sha1);
  TESSERA_RESOLVE(EVP_sha256);
  TESSERA_RESOLVE(PKCS5_PBKDF2_HMAC);
  TESSERA_RESOLVE(OPENSSL_cleanse);
  TESSERA_RESOLVE(RAND_bytes);
#undef TESSERA_RESOLVE
  return f;
}

}  // namespace

const CryptoFunctions& Crypto() {
  static const CryptoFunctions functions = open();
  return functions;
}
