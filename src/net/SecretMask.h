#pragma once
// Keeps secrets out of log lines: the values of session ids, tokens,
// passcodes, one-time codes and verification numbers are replaced by a mask
// in answer bodies and in any text that may quote what was sent.

#include <QString>
#include <QStringList>

#include "net/ApiForm.h"

namespace SecretMask {

inline constexpr const char* Mask = "***";

// Names of form fields and answer keys whose values are secrets.
const QStringList& SecretNames();
bool IsSecretName(const QString& name);

// text with the value of every secret key of a JSON text masked
// ("session_id":"abc" becomes "session_id":"***"), and every occurrence of a
// secret value of sent (the form the text belongs to) or of a secret key in
// answer (the answer the text belongs to) masked as well, wherever it is quoted.
QString Masked(const QString& text, const FormArgs& sent = {}, const QString& answer = {});

// The most characters of an answer that go into a log line.
inline constexpr qsizetype MaxLoggedChars = 2000;

// The first `maxChars` characters of text, masked, for a log line: the text
// is cut before it is masked (so a huge answer costs no more than a small
// one), a secret value the cut leaves open at the end is masked too, and a
// cut text ends with " ...(N more characters)".
QString MaskedExcerpt(const QString& text, const FormArgs& sent = {}, qsizetype maxChars = MaxLoggedChars);

}  // namespace SecretMask
