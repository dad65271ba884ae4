#pragma once
// Device facts the scene controller and the login need: the platform and the
// Android SDK level, with the API levels used as thresholds.

namespace PhoneInfo {

inline constexpr int Android5Api21 = 21;
inline constexpr int Android5Mr1Api22 = 22;
inline constexpr int Android6Api23 = 23;
inline constexpr int Android7Api24 = 24;
inline constexpr int Android10Api29 = 29;
inline constexpr int Android11Api30 = 30;
inline constexpr int Android12Api31 = 31;
inline constexpr int Android12LApi32 = 32;
inline constexpr int Android13Api33 = 33;
inline constexpr int Android14Api34 = 34;
inline constexpr int Android15Api35 = 35;

int GetSDKLevel();
bool Android15Api35AndAbove();
bool IsAndroid();
bool IsIOS();

}  // namespace PhoneInfo
