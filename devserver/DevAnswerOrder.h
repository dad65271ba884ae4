#pragma once
// The service builds its answers as Qt JSON objects, which keep their keys
// sorted; the real service sends every record's keys in the order of the
// answer records. This writes an answer with each record's keys in that
// order (keys a record does not name follow, sorted), so clients read
// answers in the order they will meet in the field.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace DevAnswerOrder {

// The JSON text of the answer envelope of `action`.
QByteArray Write(const QString& action, const QJsonObject& envelope);

}  // namespace DevAnswerOrder
