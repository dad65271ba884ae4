/*
 * Simulates the phone's native plugin from the device profile, an optional inbox callback and
 * direct calls. Listening for an SMS is a one-shot cycle: launching starts a timer, the timer
 * leads to DeliverSms, and delivery ends the listening before it reports the text. One timer id
 * serves both the profile's SMS and the inbox polling, so at most one of them is pending.
 */
#include "platform/DesktopNativePlugin.h"

#include <QJsonDocument>
#include <QPointer>

#include "platform/PlatformBackend.h"

namespace {
// How long the profile's SMS takes to arrive once listening starts.
constexpr qint64 kSmsArrivalMs = 1500;

DesktopNativePlugin::SmsInbox& inbox() {
  static DesktopNativePlugin::SmsInbox i;
  return i;
}
}  // namespace

void DesktopNativePlugin::SetSmsInbox(SmsInbox i) {
  inbox() = std::move(i);
}

bool DesktopNativePlugin::isCaptured() {
  // Once setCaptured has been called its value wins over the profile for good.
  return captured_.value_or(PlatformBackend::instance().profile().captured);
}

void DesktopNativePlugin::startRecordingDetection() {
  if (!detecting_) reported_ = isCaptured();
  detecting_ = true;
}

void DesktopNativePlugin::setCaptured(bool captured) {
  captured_ = captured;
  // With detection running and false last reported, true emits "start", a second true emits
  // nothing, and false then emits "stop".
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
  // A launch while already listening drops the pending timer, so two waits never run side by side.
  callUnregisterReceiver();
  listening_ = true;
  Q_EMIT SmsAuthRecieveRetrieverStatus(QStringLiteral("start"));
  const QString sms = PlatformBackend::instance().profile().smsMessage;
  if (!sms.isEmpty()) {
    smsTimer_ = TimeSource::instance().after(kSmsArrivalMs, this, [this, sms] {
      smsTimer_ = 0;
      DeliverSms(sms);
    });
  } else if (inbox()) {
    smsTimer_ = TimeSource::instance().after(InboxPollMs, this, [this] { pollInbox(); });
  }
}

void DesktopNativePlugin::pollInbox() {
  smsTimer_ = 0;
  if (!listening_ || !inbox()) return;
  // The inbox may call back after this plugin is gone, so the callback holds a guarded pointer.
  QPointer<DesktopNativePlugin> self(this);
  inbox()([self](const QString& text) {
    if (self && !text.isEmpty()) self->DeliverSms(text);
  });
  // The inbox may have delivered during the call. Then listening has ended, or a listener has
  // launched again and set its own timer; neither case may start another poll here.
  if (listening_ && !smsTimer_)
    smsTimer_ = TimeSource::instance().after(InboxPollMs, this, [this] { pollInbox(); });
}

void DesktopNativePlugin::DeliverSms(const QString& text) {
  if (!listening_) return;
  // Listening stops before the signals go out, so a slot that launches the retriever again is not
  // undone afterwards.
  callUnregisterReceiver();
  Q_EMIT SmsAuthRecieveRetrieverStatus(QStringLiteral("recieve"));
  Q_EMIT SmsAuthRecieveRetrieverResult(text);
}

void DesktopNativePlugin::callUnregisterReceiver() {
  listening_ = false;
  if (smsTimer_) TimeSource::instance().cancel(smsTimer_);
  smsTimer_ = 0;
}
