#pragma once
// Display, capture and system-settings operations: the secure window flag,
// recording detection, opening URLs and settings pages, sending the
// application to the background, and the display insets.

#include <QString>
#include <QUrl>

namespace BindingAndroidIos {

// True while the secure flag is set (process-wide).
bool IsAntiScreenCapture();
// Idempotent: the plugin is called only when the state changes.
void SetAntiScreenCapture();
void UnsetAntiScreenCapture();
// Starts the recording detector (SDK 35 and above only; each call restarts it).
void StartRecordingDetection();
bool IsCaptured();
// Who may open the application's own link (the debug modal's app-link test).
enum class OwnLink { Refuse, Allow };
// Opens an https URL with the system. Anything else (file:, content:,
// intent:, javascript:, http:, ...) and the application's own link are
// refused, and only the refused scheme is logged: an address may carry a token.
void OpenURL(const QString& url, OwnLink ownLink = OwnLink::Refuse);
// The application's own link: an app-link host or the "/ulink/" path.
bool IsOwnAppLink(const QUrl& url);
void MoveToDateSetting();
void Android_MoveToAppDetailSetting();
void ShowAndroidHome();
float StatusBarHeight();
float SafeAreaBottom();

// Forgets the secure flag (tests start from a fresh process state).
void ResetForTest();

}  // namespace BindingAndroidIos

namespace ScreenBrightness {

// −1 while nothing was saved.
float CurrentBrightness();
int IsAutoBrightnessOn();
// Raises to full brightness; the holder's value and mode are kept from the
// first raise only.
void SetFull();
// Puts the holder's value and mode back, only after a raise.
void Restore();
bool IsRaised();
// Clamps to 0..1; `restore` puts back the automatic mode saved by a raise.
void Set(float value, bool restore);

void ResetForTest();

}  // namespace ScreenBrightness
