#pragma once
// Whether the holder allows this application to open its own web links.

#include <QMap>
#include <QString>

#include <optional>

namespace AndroidDomainState {

inline constexpr int DOMAIN_STATE_NONE = 0;
inline constexpr int DOMAIN_STATE_SELECTED = 1;
inline constexpr int DOMAIN_STATE_VERIFIED = 2;
inline constexpr int Android12Api31 = 31;
inline constexpr const char* ACTION_APP_OPEN_BY_DEFAULT_SETTINGS =
    "android.settings.APP_OPEN_BY_DEFAULT_SETTINGS";

struct State {
  bool linkHandlingAllowed = false;
  std::optional<QMap<QString, bool>> hosts;  // host -> enabled (selected or verified)
};

State GetAllState();
void RequestLink();

}  // namespace AndroidDomainState
