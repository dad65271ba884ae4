#include "ui/Header.h"

#include "core/LanguageContoller.h"
#include "core/ScreenController.h"
#include "ui/HamburgerMenu.h"

void Header::SetTitle(const QString& titleStr) {
  titleVisible_ = hasTitleLabel_ && !titleStr.isEmpty();
  if (titleVisible_) title_ = titleStr;
  Q_EMIT changed();
}

void Header::ShowShadow(bool use) {
  shadow_ = use;
  Q_EMIT changed();
}

void Header::ShowBackground(bool flag) {
  background_ = flag;
  Q_EMIT changed();
}

void Header::MenuTap() {
  if (!menuVisible_) return;
  Q_EMIT menuRequested();
  HamburgerMenu::ShowMenu(true);
}

void Header::ReloadTap() {
  if (!reloadVisible_ || !ScreenController::exists() || ScreenController::SceneChanging) return;
  ScreenController::instance().SceneReload(true);
}

QString Header::networkBarText() {
  return LanguageContoller::Get(QStringLiteral("NetworkCheckBarText"));
}

QString Header::accidentBarText() {
  return LanguageContoller::Get(QStringLiteral("AccidentModeDuringBar"));
}
