#pragma once
// The request form of the server API: an ordered list of named string values,
// sent as an application/x-www-form-urlencoded UTF-8 body. A value may be
// absent (a session id that was never stored); such a form is not sent.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct FormField {
  QString name;
  std::optional<QString> value;
};

using FormArgs = std::vector<FormField>;

namespace ApiForm {

// One name or value encoded by the form rules: ASCII letters, digits and
// "*-._" stay, a space becomes "+", every other UTF-8 byte becomes %XX
// (upper-case hex). Qt's query helpers leave "+", "=" and "&" alone, which
// would let a value split into several fields on the server.
QByteArray EncodeComponent(const QString& text);

// The body for args: "name=value" pairs in order joined by "&"; no args at all
// is one field with empty name and value ("="). Absent when a value is
// missing: the request must then not go out.
std::optional<QByteArray> Body(const std::optional<FormArgs>& args);

// The decoder of the same rules ("+" is a space, %XX a byte); used by the
// development server and by tests reading what the client sent.
QString DecodeComponent(QByteArrayView text);
FormArgs Parse(QByteArrayView body);

}  // namespace ApiForm
