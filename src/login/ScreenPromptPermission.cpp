/*
 * Fills and drives a single-use popup with a main button, a link and a close route. Show must run
 * first, as it supplies the texts and callbacks; each route then runs its callback and ends in
 * Hide, which takes the popup off the stack once.
 */
#include "login/ScreenPromptPermission.h"

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/TextKeys.h"
#include "store/AppInfo.h"

namespace {
QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}
}  // namespace

ScreenPromptPermission::ScreenPromptPermission(PopupStack* stack) : PopupOverlay(stack) {}

QUrl ScreenPromptPermission::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/login/ScreenPromptPermission.qml"));
}

void ScreenPromptPermission::Show(Callback primaryCallback, Callback linkCallback) {
  title_ = text(TextKey::LoginAndroidPermissionPopupTitle);
  message0_ = text(TextKey::LoginAndroidPermissionPopupText0);
  message1_ = text(TextKey::LoginAndroidPermissionPopupText1);
  primaryTitle_ = text(TextKey::LoginAndroidPermissionPopupBtn0);
  linkTitle_ = text(TextKey::LoginAndroidPermissionPopupBtn1);
  const QString aid = AppInfo::instance().aid;
  // Without an aid the whole text stays empty, so no bare "AID : " label appears.
  aidText_ = aid.isEmpty() ? QString() : QStringLiteral("AID : ") + aid;
  Q_EMIT aidChanged();
  PrimaryCallback = std::move(primaryCallback);
  LinkCallback = std::move(linkCallback);
  CloseCallback = {};
}

void ScreenPromptPermission::PrimaryButtonExe() {
  if (btn0Tapped) {
    if (stack()) stack()->Log(QStringLiteral("W_Tap!: ScreenInfo.PrimaryButtonExe"));
    return;
  }
  // Latched before the callback runs and not released, so a second tap is only logged.
  btn0Tapped = true;
  if (PrimaryCallback) PrimaryCallback();
  Hide();
}

void ScreenPromptPermission::LinkButtonExe() {
  if (btn2Tapped) {
    if (stack()) stack()->Log(QStringLiteral("W_Tap!: ScreenInfo.UpperButtonExe"));
    return;
  }
  btn2Tapped = true;
  if (LinkCallback) LinkCallback();
  // The flags value 8 passes by the equality test alone, since 8 & 1 is 0.
  if (YesWithHide && (YesWithHideFlags == 8 || (YesWithHideFlags & 1)))
    Hide();
  else
    btn2Tapped = false;
}

void ScreenPromptPermission::CloseButtonExe() {
  if (CloseCallback) CloseCallback();
  Hide();
}

void ScreenPromptPermission::BackgroundClose() {
  if (closeVisible_) CloseButtonExe();
}

bool ScreenPromptPermission::HistoryClose() {
  // A popup that may not be closed stays open and reports false.
  if (!closeVisible_) return false;
  CloseButtonExe();
  return true;
}

void ScreenPromptPermission::Hide() {
  // Makes a repeated call harmless, for instance when a close follows a button tap.
  if (hidden_) return;
  hidden_ = true;
  RemoveSelf();
}
