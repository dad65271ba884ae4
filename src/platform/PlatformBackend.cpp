/*
 * Hands out the process-wide device backend and implements the desktop simulator used while none
 * is installed. The simulator answers from its profile, and settings written or permissions
 * granted go back into that profile, so later questions see them. A network question goes to the
 * profile's simulated value first and falls through to Qt's network information. A permission
 * request runs as two timed steps that pause and resume the application around the holder's
 * answer.
 */
#include "platform/PlatformBackend.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QWindow>

#include "core/TimeSource.h"
#include "platform/AppLifecycle.h"

Q_LOGGING_CATEGORY(lcPlatform, "tessera.platform", QtInfoMsg)

namespace {
// Not owned: whoever installs a backend keeps it alive, and its destructor clears this pointer.
PlatformBackend* g_installed = nullptr;
bool g_networkInformationDeferred = false;

bool networkInformationLoaded() {
  // The static makes this a single attempt per process; a failed load is remembered and not tried
  // again.
  static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  return loaded;
}
}  // namespace

PlatformBackend::~PlatformBackend() {
  // Destroying a backend that is not the installed one must leave the installed one in place.
  if (g_installed == this) g_installed = nullptr;
}

PlatformBackend& PlatformBackend::instance() {
  if (g_installed) return *g_installed;
  // Created on the first call that finds nothing installed. It keeps its profile and counters
  // while another backend is installed, so install(nullptr) brings back the same simulator, not a
  // fresh one.
  static DesktopPlatform desktop;
  return desktop;
}

void PlatformBackend::install(PlatformBackend* backend) {
  g_installed = backend;
}

PlatformBackend::Reachability PlatformBackend::networkReachability() const {
  // Qt's network information; without a backend the network counts as there,
  // so a machine without one never shows the bar for nothing.
  if (g_networkInformationDeferred) return Reachability::Local;
  const QNetworkInformation* info = networkInformationLoaded() ? QNetworkInformation::instance() : nullptr;
  if (!info) return Reachability::Local;
  // Only a definite Disconnected counts as no network; Unknown goes on to the medium check like
  // the connected states.
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
      return Reachability::None;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
      break;
  }
  return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? Reachability::Carrier
                                                                                  : Reachability::Local;
}

void PlatformBackend::DeferNetworkInformation() {
  g_networkInformationDeferred = true;
}

void PlatformBackend::LoadNetworkInformation() {
  g_networkInformationDeferred = false;
  // Loads now instead of at the next question; on later calls the stored result makes this free.
  networkInformationLoaded();
}

DesktopPlatform::DesktopPlatform(DeviceProfile profile) : profile_(std::move(profile)) {}

void DesktopPlatform::openUrl(const QUrl& url) {
  // The host only: a path may carry a token (the resale site's sign-in).
  qCInfo(lcPlatform).noquote() << "open URL on" << url.host();
  openedUrls_ << url.toString(QUrl::FullyEncoded);
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) QDesktopServices::openUrl(url);
}

void DesktopPlatform::startActivity(const QString& action, const QString& data) {
  qCInfo(lcPlatform).noquote() << "start activity" << action << data;
}

void DesktopPlatform::moveTaskToBack() {
  qCInfo(lcPlatform) << "move task to back";
  // Hidden windows are skipped because showMinimized() would also make them visible.
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->isVisible()) window->showMinimized();
}

int DesktopPlatform::systemSettingInt(const QString& name) const {
  if (name == QLatin1String("screen_brightness")) return profile_.screenBrightness;
  if (name == QLatin1String("screen_brightness_mode")) return profile_.screenBrightnessMode;
  return 0;
}

// Unknown names are ignored here and read back as 0.
void DesktopPlatform::putSystemSettingInt(const QString& name, int value) {
  if (name == QLatin1String("screen_brightness")) profile_.screenBrightness = value;
  if (name == QLatin1String("screen_brightness_mode")) profile_.screenBrightnessMode = value;
}

std::optional<PlatformBackend::DomainVerificationState> DesktopPlatform::domainVerificationState() const {
  if (!profile_.hasDomainVerificationService) return std::nullopt;
  return DomainVerificationState{profile_.linkHandlingAllowed, profile_.linkHosts};
}

PlatformBackend::Reachability DesktopPlatform::networkReachability() const {
  if (profile_.network == QLatin1String("none")) return Reachability::None;
  if (profile_.network == QLatin1String("carrier")) return Reachability::Carrier;
  if (profile_.network == QLatin1String("local")) return Reachability::Local;
  // Any other value, such as "system", asks Qt. The qualified call is needed: an unqualified one
  // would call this override again without end.
  return PlatformBackend::networkReachability();
}

void DesktopPlatform::requestStoreReview() {
  ++storeReviewRequests_;
  qCInfo(lcPlatform) << "store review requested";
}

void DesktopPlatform::requestPermissions(const QStringList& names) {
  // The holder's answer comes from the profile: "grant", "refuse" (every
  // prompt), "refuseOnce" (the first prompt, then grant) or "never" (refused
  // for good: the system shows no prompt at all).
  QStringList prompted;
  for (const QString& constant : names) {
    const QString name = constant.section(QLatin1Char('.'), -1);  // "android.permission.X" -> "X"
    // A name the profile does not list counts as granted, so it is never prompted for.
    if (hasPermission(name)) continue;
    const QString answer = profile_.permissionPrompt.value(name, QStringLiteral("grant"));
    if (answer == QLatin1String("never")) continue;
    prompted << name;
  }
  if (prompted.isEmpty()) {
    qCInfo(lcPlatform) << "permission request: no prompt shown";
    return;
  }
  // One request is one prompt, however many names it covers.
  ++permissionPrompts_;
  qCInfo(lcPlatform).noquote() << "permission prompt for" << prompted.join(QLatin1Char(','));
  // The prompt covers the application: it goes to the background and returns
  // once the holder has answered.
  auto& time = TimeSource::instance();
  time.after(0, this, [] { AppLifecycle::instance().ReportPause(true); });
  time.after(PermissionPromptMs, this, [this, prompted] {
    for (const QString& name : prompted) {
      // The reference writes into the profile, and a missing name is inserted as an empty string,
      // which counts as "grant" below. With "refuseOnce", the first prompt leaves the permission
      // refused and stores "grant", so the second prompt grants it.
      QString& answer = profile_.permissionPrompt[name];
      if (answer.isEmpty() || answer == QLatin1String("grant")) {
        profile_.permissions[name] = true;
      } else if (answer == QLatin1String("refuseOnce")) {
        answer = QStringLiteral("grant");
      }
    }
    // Reported after the answers are stored, since callers check the permission when the
    // application returns.
    AppLifecycle::instance().ReportPause(false);
  });
}

bool DesktopPlatform::openDialer(const QString& telNumber) {
  qCInfo(lcPlatform) << "open dialer";
  if (!profile_.hasDialer) return false;
  Q_EMIT dialerOpened(telNumber);
  return true;
}
