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

namespace SecretMask {

namespace {

const QRegularExpression& jsonRecord() {
  // From the first {" to the last } of the line: an answer body or a record.
  static const QRegularExpression re(QStringLiteral("\\{\\s*\"[\\s\\S]*\\}"));
  return re;
}

const QRegularExpression& secretPair() {
  static const QRegularExpression re = [] {
    QStringList escaped;
    for (const QString& n : SecretNames()) escaped << QRegularExpression::escape(n);
    escaped << QStringLiteral("session\\s*id") << QStringLiteral("sessionid");
    return QRegularExpression(QStringLiteral("(\\b(?:%1)\\b\\s*[:=]\\s*)[^\\s&,;]+").arg(escaped.join(QLatin1Char('|'))),
                              QRegularExpression::CaseInsensitiveOption);
  }();
  return re;
}

const QRegularExpression& labelledCode() {
  static const QRegularExpression re(
      QStringLiteral("((?:one.?time|otp|passcode|pass\\s*code|認証番号|認証コード|ワンタイム|パスコード)[^\\d\\n]{0,16})\\d{4,8}"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& smsText() {
  static const QRegularExpression re(QStringLiteral("(\\bsms\\b[^:\\n]{0,24}:\\s*)[^\\n]+"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& email() {
  static const QRegularExpression re(QStringLiteral("[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+"));
  return re;
}

const QRegularExpression& phoneCandidate() {
  static const QRegularExpression re(QStringLiteral("(?<![\\w+])\\+?\\d[\\d\\- ]{8,16}\\d(?!\\w)"));
  return re;
}

const QRegularExpression& datePattern() {
  static const QRegularExpression re(QStringLiteral("\\d{4}[-/]\\d{1,2}[-/]\\d{1,2}"));
  return re;
}

}  // namespace

QString MaskPhoneNumbers(const QString& text) {
  QString out;
  qsizetype last = 0;
  auto it = phoneCandidate().globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    const QString found = m.captured(0);
    QString digits;
    for (QChar c : found)
      if (c.isDigit()) digits += c;
    const bool phoneLike = (digits.startsWith(QLatin1Char('0')) || found.startsWith(QLatin1String("+81"))) &&
                           digits.size() >= 10 && digits.size() <= 13 && !datePattern().match(found).hasMatch();
    out += text.mid(last, m.capturedStart() - last);
    out += phoneLike ? QString(digits.size() - 4, QLatin1Char('*')) + digits.right(4) : found;
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

QString ForReport(const QString& text, const QStringList& knownSecrets) {
  // The client's own log line of a failed answer quotes the body: leave it out whatever it is.
  static const QRegularExpression answerLine(QStringLiteral("(API response )[\\s\\S]*"));
  QString out = Masked(text);
  out.replace(answerLine, QStringLiteral("\\1(body left out)"));
  out.replace(jsonRecord(), QStringLiteral("{…}"));
  out.replace(secretPair(), QStringLiteral("\\1%1").arg(QLatin1String(Mask)));
  out.replace(labelledCode(), QStringLiteral("\\1%1").arg(QLatin1String(Mask)));
  out.replace(smsText(), QStringLiteral("\\1%1").arg(QLatin1String(Mask)));
  QStringList secrets;
  for (const QString& s : knownSecrets)
    if (s.trimmed().size() >= 2) secrets << s;
  std::sort(secrets.begin(), secrets.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& secret : secrets) out.replace(secret, QLatin1String(Mask));
  out.replace(email(), QLatin1String(Mask));
  return MaskPhoneNumbers(out);
}

}  // namespace SecretMask
