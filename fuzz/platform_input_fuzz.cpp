// Outside input of the application's spine: deep links and device profiles.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "core/ScreenController.h"
#include "platform/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto params = ScreenController::ReadUniversalLinkParams(QString::fromUtf8(bytes));
  for (const auto& code : params.exAppCodes)
    if (code.isEmpty()) __builtin_trap();  // empty parts never make a code
  DeviceProfile profile;
  QString error;
  if (!DeviceProfile::FromJson(bytes, &profile, &error) && error.isEmpty()) __builtin_trap();
  return 0;
}
