#pragma once
// The key file: "K,S", the key string and the salt string (two random UUIDs
// in lowercase hyphenated form) each shifted character by character.

#include <QString>

#include <cstdint>
#include <optional>

#include "store/StateCipher.h"

// Shifts every UTF-16 unit by `shift`, wrapping by 65535 (not 65536) as the
// files written so far expect.
QString JCaesar(const QString& source, int16_t shift);

namespace KeyFile {

// The build's shift amounts of the key and the salt field.
int16_t ShiftA();
int16_t ShiftB();

// A fresh key string and salt from the system's cryptographic random source.
KeyMaterial Generate();
// A random UUID (version 4) in its lowercase 36-character text form.
QString RandomUuid();

QString Format(const KeyMaterial& material);
// The key and salt the text gives back, or nothing when the text has no ','
// or a field does not give back a UUID (which every key file ever written holds).
std::optional<KeyMaterial> Parse(const QString& text);

bool IsUuidText(const QString& text);

}  // namespace KeyFile
