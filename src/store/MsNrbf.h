#pragma once
// A reader of the MS-NRBF binary serialisation format, enough to take the
// sign-in strings out of the legacy state record. It walks every record of the
// graph (classes, arrays, strings, references, nulls) so that whatever else
// the legacy record held is skipped correctly, and fails cleanly on anything
// malformed.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace MsNrbf {

// The four strings the legacy record "AppData" hands over. A null QString
// means the member was null or absent.
struct LegacyAppData {
  QString LoginTel;
  QString SessionId;
  QString SessionIdTime;
  QString aid;
};

// Reads the graph in `bytes`; its root must be an "AppData" class. On
// failure *error holds the reason.
std::optional<LegacyAppData> ReadAppData(QByteArrayView bytes, QString* error);

}  // namespace MsNrbf
