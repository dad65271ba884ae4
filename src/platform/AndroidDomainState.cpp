/*
 * Reads which web hosts Android lets this app open links for, and opens the system page where the
 * user can change that.
 */
#include "platform/AndroidDomainState.h"

#include <QLoggingCategory>

#include "platform/PhoneInfo.h"
#include "platform/PlatformBackend.h"

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace AndroidDomainState {

State GetAllState() {
  // Android has this service from API 31 on; elsewhere the state stays empty.
  if (!PhoneInfo::IsAndroid() || PhoneInfo::GetSDKLevel() < Android12Api31) return {};
  const auto service = PlatformBackend::instance().domainVerificationState();
  if (!service) {
    qCInfo(lcPlatform) << "Could not get \"domain_verification SystemService\".";
    return {};
  }
  QMap<QString, bool> hosts;
  // Hosts verified by the system and hosts selected by the user both become true.
  for (auto it = service->hostStates.begin(); it != service->hostStates.end(); ++it)
    hosts[it.key()] = it.value() != DOMAIN_STATE_NONE;
  return State{service->linkHandlingAllowed, hosts};
}

void RequestLink() {
  auto& backend = PlatformBackend::instance();
  backend.startActivity(QString::fromLatin1(ACTION_APP_OPEN_BY_DEFAULT_SETTINGS),
                        QStringLiteral("package:") + backend.packageName());
}

}  // namespace AndroidDomainState
