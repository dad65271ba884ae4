/*
 * Writes request fields as form-urlencoded bytes and reads such bytes back. Body runs each name
 * and value through EncodeComponent and adds the separators itself; Parse splits on the raw
 * separators first and only then decodes, so an encoded "&" or "=" inside a value stays in its
 * field.
 */
#include "net/ApiForm.h"

namespace ApiForm {

namespace {

bool keptAsIs(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

QByteArray EncodeComponent(const QString& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() * 3);
  for (char c : utf8) {
    if (keptAsIs(c)) {
      out.append(c);
    } else if (c == ' ') {
      out.append('+');
    } else {
      // char may be signed, so a byte above 0x7F has to become unsigned before it indexes kHex:
      // "é" is C3 A9 and gives "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      out.append('%');
      out.append(kHex[byte >> 4]);
      out.append(kHex[byte & 0x0F]);
    }
  }
  return out;
}

std::optional<QByteArray> Body(const std::optional<FormArgs>& args) {
  if (!args) return QByteArray("=");
  QByteArray body;
  bool first = true;
  for (const FormField& field : *args) {
    if (!field.value) return std::nullopt;
    if (!first) body.append('&');
    first = false;
    body.append(EncodeComponent(field.name));
    body.append('=');
    body.append(EncodeComponent(*field.value));
  }
  return body;
}

QString DecodeComponent(QByteArrayView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.append(' ');
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, "A"; a "%" not followed by two hex digits stays literal.
      bytes.append(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.append(c);
    }
  }
  // Decoded only once the bytes are gathered, since one character may span several %XX groups.
  return QString::fromUtf8(bytes);
}

FormArgs Parse(QByteArrayView body) {
  FormArgs fields;
  qsizetype start = 0;
  // An end at body.size() moves start past it and stops the loop. "a=1&&b" yields a with "1" and b
  // with an empty value; the empty pair is dropped.
  while (start <= body.size()) {
    qsizetype end = body.indexOf('&', start);
    if (end < 0) end = body.size();
    const QByteArrayView pair = body.sliced(start, end - start);
    if (!pair.isEmpty()) {
      const qsizetype eq = pair.indexOf('=');
      if (eq < 0)
        fields.push_back({DecodeComponent(pair), QString()});
      else
        fields.push_back({DecodeComponent(pair.first(eq)), DecodeComponent(pair.sliced(eq + 1))});
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace ApiForm
