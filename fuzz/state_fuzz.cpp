// Feeds arbitrary key-file text and data-file bytes to the state loader: the
// input is the key file's text, a NUL byte, then the data file's bytes. The
// data bytes also go straight to the JSON state reader and the legacy graph
// reader, since almost no random input survives decryption.
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

#include "store/AppInfo.h"
#include "store/KeyFile.h"
#include "store/MsNrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("tessera.*=false"));
    return true;
  }();
  (void)quiet;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype split = input.indexOf('\0');
  const QByteArray keyText = split < 0 ? QByteArray() : input.left(split);
  const QByteArray dataBytes = split < 0 ? input : input.mid(split + 1);

  QString error;
  AppInfo state;
  if (const auto key = KeyFile::Parse(QString::fromUtf8(keyText))) {
    AppInfoFiles files(QStringLiteral("/nonexistent"));
    files.UseKey(*key);
    if (const auto plain = files.DecryptText(dataBytes, &error)) AppInfo::ReadJsonText(*plain, state, &error);
  }
  AppInfo direct;
  if (AppInfo::ReadJsonText(dataBytes, direct, &error)) (void)direct.ToJsonText();
  (void)MsNrbf::ReadAppData(dataBytes, &error);
  return 0;
}
