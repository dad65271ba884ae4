#include "platform/DesktopNativePlugin.h"

#include <QJsonDocument>

#include "platform/PlatformBackend.h"

namespace {
// How long the simulated SMS takes to arrive once listening starts.
constexpr qint64 kSmsArrivalMs = 1500;
}  // namespace

bool DesktopNativePlugin::isCaptured() {
  return captured_.value_or(PlatformBackend::instance().profile().captured);
}

void DesktopNativePlugin::startRecordingDetection() {
  if (!detecting_) reported_ = isCaptured();
  detecting_ = true;
}

void DesktopNativePlugin::setCaptured(bool captured) {
  captured_ = captured;
  if (!detecting_ || reported_ == captured) return;
  reported_ = captured;
  Q_EMIT ScreenCaptureStatusChanged(captured ? QStringLiteral("start") : QStringLiteral("stop"));
}

std::optional<QString> DesktopNativePlugin::GetPhoneNumberListJsonString() {
  const auto& profile = PlatformBackend::instance().profile();
  if (!profile.contactsReadable) return std::nullopt;
  return QString::fromUtf8(QJsonDocument(profile.contacts).toJson(QJsonDocument::Compact));
}

void DesktopNativePlugin::launchSmsBroadcastActivityLaunch() {
  callUnregisterReceiver();
  Q_EMIT SmsAuthRecieveRetrieverStatus(QStringLiteral("start"));
  const QString sms = PlatformBackend::instance().profile().smsMessage;
  if (sms.isEmpty()) return;
  smsTimer_ = TimeSource::instance().after(kSmsArrivalMs, this, [this, sms] {
    smsTimer_ = 0;
    Q_EMIT SmsAuthRecieveRetrieverStatus(QStringLiteral("recieve"));
    Q_EMIT SmsAuthRecieveRetrieverResult(sms);
  });
}

void DesktopNativePlugin::callUnregisterReceiver() {
  if (smsTimer_) TimeSource::instance().cancel(smsTimer_);
  smsTimer_ = 0;
}
