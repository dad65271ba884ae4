#include "platform/PlatformBackend.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

Q_LOGGING_CATEGORY(lcPlatform, "tessera.platform", QtInfoMsg)

namespace {
PlatformBackend* g_installed = nullptr;
}

PlatformBackend::~PlatformBackend() {
  if (g_installed == this) g_installed = nullptr;
}

PlatformBackend& PlatformBackend::instance() {
  if (g_installed) return *g_installed;
  static DesktopPlatform desktop;
  return desktop;
}

void PlatformBackend::install(PlatformBackend* backend) {
  g_installed = backend;
}

DesktopPlatform::DesktopPlatform(DeviceProfile profile) : profile_(std::move(profile)) {}

void DesktopPlatform::openUrl(const QUrl& url) {
  qCInfo(lcPlatform) << "open URL" << url.toString();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) QDesktopServices::openUrl(url);
}

void DesktopPlatform::startActivity(const QString& action, const QString& data) {
  qCInfo(lcPlatform).noquote() << "start activity" << action << data;
}

void DesktopPlatform::moveTaskToBack() {
  qCInfo(lcPlatform) << "move task to back";
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->isVisible()) window->showMinimized();
}

int DesktopPlatform::systemSettingInt(const QString& name) const {
  if (name == QLatin1String("screen_brightness")) return profile_.screenBrightness;
  if (name == QLatin1String("screen_brightness_mode")) return profile_.screenBrightnessMode;
  return 0;
}

void DesktopPlatform::putSystemSettingInt(const QString& name, int value) {
  if (name == QLatin1String("screen_brightness")) profile_.screenBrightness = value;
  if (name == QLatin1String("screen_brightness_mode")) profile_.screenBrightnessMode = value;
}

std::optional<PlatformBackend::DomainVerificationState> DesktopPlatform::domainVerificationState() const {
  if (!profile_.hasDomainVerificationService) return std::nullopt;
  return DomainVerificationState{profile_.linkHandlingAllowed, profile_.linkHosts};
}
