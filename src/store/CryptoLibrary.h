#pragma once
// The system's crypto library (OpenSSL 3's libcrypto), opened when it is
// first used instead of with the program. Loading it is a few milliseconds of
// mapping and relocating that would otherwise come before main, ahead of the
// first frame; its first user is the start-up's crypto warm-up on a worker
// (app/StartupWarmUp.h), so the main thread finds it open. Every call into the
// library goes through Crypto(), whose functions are the library's own.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

struct CryptoFunctions {
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
  decltype(&::EVP_CipherUpdate) EVP_CipherUpdate = nullptr;
  decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex = nullptr;
  decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex = nullptr;
  decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = nullptr;
  decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex = nullptr;
  decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex = nullptr;
  decltype(&::EVP_EncodeBlock) EVP_EncodeBlock = nullptr;
  decltype(&::EVP_Digest) EVP_Digest = nullptr;
  decltype(&::EVP_aes_256_cbc) EVP_aes_256_cbc = nullptr;
  decltype(&::EVP_md5) EVP_md5 = nullptr;
  decltype(&::EVP_sha1) EVP_sha1 = nullptr;
  decltype(&::EVP_sha256) EVP_sha256 = nullptr;
  decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC = nullptr;
  decltype(&::OPENSSL_cleanse) OPENSSL_cleanse = nullptr;
  decltype(&::RAND_bytes) RAND_bytes = nullptr;
};

// The library's functions, the library opened at the first call (from any
// thread; the others wait for it). Without the library, or with one that
// lacks a function, the program stops with the reason.
const CryptoFunctions& Crypto();
