#pragma once
// The floor of a save, shared by the benchmarks that compare against it: the
// same plaintext bytes through plain OpenSSL AES-256-CBC and Base64 and the
// same atomic write, without any JSON.

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include "store/StoreFiles.h"

struct SaveFloor {
  QByteArray plain;
  QString path;
  QByteArray cipher;
  QByteArray text;

  SaveFloor(QByteArray plaintext, QString file) : plain(std::move(plaintext)), path(std::move(file)) {
    cipher.resize(plain.size() + 16);
  }

  void once() {
    static const unsigned char key[32] = {1};
    static const unsigned char iv[16] = {2};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int tail = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + len, &tail);
    EVP_CIPHER_CTX_free(ctx);
    text.resize(4 * ((len + tail + 2) / 3));
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(cipher.constData()), len + tail));
    StoreFiles::WriteAtomically(path, text);
  }
};
