/*
 * Passes display, capture and settings requests on to the native plugin or the platform backend,
 * after checking whether they may run or are needed at all. The secure flag is mirrored in a
 * process-wide variable, so the plugin hears only of changes. Links pass a filter before they
 * reach the system. Brightness works as a pair: the first raise saves the holder's value and mode,
 * and the restore after it writes them back and ends the raise.
 */
#include "platform/BindingAndroidIos.h"

#include <QLoggingCategory>
#include <QUrl>

#include "BuildSettings.h"
#include "platform/NativePlugin.h"
#include "platform/PhoneInfo.h"
#include "platform/PlatformBackend.h"

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace BindingAndroidIos {

namespace {
bool g_isAntiScreenCapture = false;
}

bool IsAntiScreenCapture() {
  return g_isAntiScreenCapture;
}

void SetAntiScreenCapture() {
  if (g_isAntiScreenCapture) return;
  NativePlugin::instance().setAntiScreenCaptureFlag();
  g_isAntiScreenCapture = true;
}

void UnsetAntiScreenCapture() {
  if (!g_isAntiScreenCapture) return;
  NativePlugin::instance().unsetAntiScreenCaptureFlag();
  g_isAntiScreenCapture = false;
}

void StartRecordingDetection() {
  if (!PhoneInfo::Android15Api35AndAbove()) return;
  NativePlugin::instance().SetActivity();
  NativePlugin::instance().startRecordingDetection();
}

bool IsCaptured() {
  return NativePlugin::instance().isCaptured();
}

// Hosts are compared without regard to case. The path test applies whatever the host is, so a path
// such as /ULINK/x counts as an own link on any site.
bool IsOwnAppLink(const QUrl& url) {
  const QString host = url.host().toLower();
  for (const char* own : {BuildSettings::AppLinkHostDevelopment, BuildSettings::AppLinkHostStaging,
                          BuildSettings::AppLinkHostProduction}) {
    // An empty configured host is skipped, or it would match a URL that has no host.
    if (*own && host == QString::fromLatin1(own).toLower()) return true;
  }
  return url.path().startsWith(QLatin1String("/ulink/"), Qt::CaseInsensitive);
}

void OpenURL(const QString& url, OwnLink ownLink) {
  // Surrounding blanks are dropped, but strict parsing rejects malformed text instead of repairing
  // it. QUrl lower-cases the scheme, so HTTPS in capitals passes the test below.
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  const bool https = parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
  if (!https) {
    // The scheme alone: the rest of a refused address is not ours to keep.
    const QString scheme = parsed.isValid() ? parsed.scheme() : QString();
    qCInfo(lcPlatform).noquote() << "refused to open a link with the scheme"
                                 << (scheme.isEmpty() ? QStringLiteral("(none)") : scheme.left(32));
    return;
  }
  if (ownLink == OwnLink::Refuse && IsOwnAppLink(parsed)) {
    qCInfo(lcPlatform) << "refused to open the application's own link";
    return;
  }
  PlatformBackend::instance().openUrl(parsed);
}

void MoveToDateSetting() {
  PlatformBackend::instance().startActivity(QStringLiteral("android.settings.DATE_SETTINGS"), QString());
}

void Android_MoveToAppDetailSetting() {
  auto& backend = PlatformBackend::instance();
  backend.startActivity(QStringLiteral("android.settings.APPLICATION_DETAILS_SETTINGS"),
                        QStringLiteral("package:") + backend.packageName());
}

void ShowAndroidHome() {
  PlatformBackend::instance().moveTaskToBack();
}

float StatusBarHeight() {
  return PlatformBackend::instance().statusBarHeight();
}

float SafeAreaBottom() {
  return PlatformBackend::instance().safeAreaBottom();
}

void ResetForTest() {
  g_isAntiScreenCapture = false;
}

}  // namespace BindingAndroidIos

namespace ScreenBrightness {

namespace {
float g_currentBrightness = -1;
int g_isAutoBrightnessOn = 0;
bool g_raised = false;
const QString kMode = QStringLiteral("screen_brightness_mode");
const QString kBrightness = QStringLiteral("screen_brightness");

// Changes are made on Android only. Below SDK 23 no separate right is checked; from 23 on the
// backend must confirm that system settings may be written.
bool mayChange() {
  auto& backend = PlatformBackend::instance();
  if (!backend.isAndroid()) return false;
  return PhoneInfo::GetSDKLevel() < PhoneInfo::Android6Api23 || backend.canWriteSystemSettings();
}

// Takes 0 to 1 and stores it on the system's 0 to 255 scale, so 1.0 becomes 255; the window gets
// the unscaled value.
void write(float value) {
  auto& backend = PlatformBackend::instance();
  backend.putSystemSettingInt(kBrightness, int(value * 255));
  backend.setWindowBrightness(value);
}

}  // namespace

float CurrentBrightness() {
  return g_currentBrightness;
}

int IsAutoBrightnessOn() {
  return g_isAutoBrightnessOn;
}

// The holder's own brightness and mode are read on the first raise only and
// written back only by the restore that follows it: raising twice does not
// take the full brightness for the holder's, and a restore without a raise
// leaves the holder's setting alone.
void Set(float value, bool restore) {
  // A refused raise saves nothing, so the restore after it does nothing either.
  if (!mayChange()) return;
  value = std::clamp(value, 0.0f, 1.0f);
  auto& backend = PlatformBackend::instance();
  if (!restore) {
    if (!g_raised) {
      g_isAutoBrightnessOn = backend.systemSettingInt(kMode);
      // Brought to the scale that write() takes: a stored 51 becomes 0.2.
      g_currentBrightness = float(backend.systemSettingInt(kBrightness)) / 255.0f;
      g_raised = true;
    }
    // Automatic mode goes off before the value is written, since the system would otherwise keep
    // adjusting the brightness itself.
    if (g_isAutoBrightnessOn == 1) backend.putSystemSettingInt(kMode, 0);
  } else {
    if (!g_raised) return;
    if (g_isAutoBrightnessOn == 1) backend.putSystemSettingInt(kMode, 1);
    g_raised = false;
  }
  write(value);
}

void SetFull() {
  Set(1.0f, false);
}

void Restore() {
  // The saved value outlives a restore, so it is g_raised in Set, not this test, that stops a
  // second restore.
  if (g_currentBrightness == -1) return;
  Set(g_currentBrightness, true);
}

bool IsRaised() {
  return g_raised;
}

void ResetForTest() {
  g_raised = false;
  g_currentBrightness = -1;
  g_isAutoBrightnessOn = 0;
}

}  // namespace ScreenBrightness
