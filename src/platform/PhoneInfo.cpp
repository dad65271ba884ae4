#include "platform/PhoneInfo.h"

#include "platform/PlatformBackend.h"

namespace PhoneInfo {

int GetSDKLevel() {
  return PlatformBackend::instance().sdkLevel();
}

bool Android15Api35AndAbove() {
  return IsAndroid() && GetSDKLevel() > Android14Api34;
}

bool IsAndroid() {
  return PlatformBackend::instance().isAndroid();
}

bool IsIOS() {
  return PlatformBackend::instance().isIos();
}

}  // namespace PhoneInfo
