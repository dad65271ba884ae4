#include "net/SecretMask.h"

#include <QRegularExpression>

#include <algorithm>

namespace SecretMask {

const QStringList& SecretNames() {
  static const QStringList names = {
      QStringLiteral("session_id"),
      QStringLiteral("token"),
      QStringLiteral("passcode"),
      QStringLiteral("onetime_cd"),
      QStringLiteral("auth_num"),
      QStringLiteral("twilio_number"),
      QStringLiteral("accident_passcode"),
      QStringLiteral("change_password"),
      QStringLiteral("password"),
      QStringLiteral("key"),
      QStringLiteral("iv"),
  };
  return names;
}

bool IsSecretName(const QString& name) {
  return SecretNames().contains(name);
}

namespace {

const QRegularExpression& secretJsonValue() {
  static const QRegularExpression re = [] {
    QStringList escaped;
    for (const QString& n : SecretNames()) escaped << QRegularExpression::escape(n);
    // "key" : "value" with JSON escapes inside the value; numbers as well.
    return QRegularExpression(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9][0-9.eE+-]*)")
            .arg(escaped.join(QLatin1Char('|'))));
  }();
  return re;
}

// A secret key whose value runs to the end of the text without its closing quote.
const QRegularExpression& openSecretValueAtEnd() {
  static const QRegularExpression re = [] {
    QStringList escaped;
    for (const QString& n : SecretNames()) escaped << QRegularExpression::escape(n);
    return QRegularExpression(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\\\\?|-?[0-9][0-9.eE+-]*)$")
                                  .arg(escaped.join(QLatin1Char('|'))));
  }();
  return re;
}

}  // namespace

QString MaskedExcerpt(const QString& text, const FormArgs& sent, qsizetype maxChars) {
  if (text.size() <= maxChars) return Masked(text, sent, text);
  QString cut = text.left(maxChars);
  // The cut may fall inside a secret: inside a value after its key, or in
  // the middle of a value that was sent.
  cut.replace(openSecretValueAtEnd(), QStringLiteral("\\1\"%1").arg(QLatin1String(Mask)));
  for (const FormField& field : sent) {
    if (!IsSecretName(field.name) || !field.value || field.value->isEmpty()) continue;
    for (qsizetype n = std::min(field.value->size() - 1, cut.size()); n > 0; --n) {
      if (cut.endsWith(QStringView(*field.value).left(n))) {
        cut.chop(n);
        cut += QLatin1String(Mask);
        break;
      }
    }
  }
  return Masked(cut, sent, cut) + QStringLiteral(" ...(%1 more characters)").arg(text.size() - maxChars);
}

QString Masked(const QString& text, const FormArgs& sent, const QString& answer) {
  QStringList secrets;
  for (const FormField& field : sent)
    if (IsSecretName(field.name) && field.value && !field.value->isEmpty()) secrets << *field.value;
  for (const QString& json : {text, answer}) {
    auto it = secretJsonValue().globalMatch(json);
    while (it.hasNext()) {
      QString value = it.next().captured(2);
      if (value.startsWith(QLatin1Char('"'))) value = value.mid(1, value.size() - 2);
      if (!value.isEmpty()) secrets << value;
    }
  }
  QString out = text;
  out.replace(secretJsonValue(), QStringLiteral("\\1\"%1\"").arg(QLatin1String(Mask)));
  // Longest first, so a secret that contains another is masked whole.
  std::sort(secrets.begin(), secrets.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& secret : secrets) out.replace(secret, QLatin1String(Mask));
  return out;
}

}  // namespace SecretMask
