/*
 * Keeps the header's display state and turns taps on its buttons into opening the menu or
 * reloading the scene. Setters and scene changes both end in changed(), which makes bindings read
 * the state again.
 */
#include "ui/Header.h"

#include "core/LanguageContoller.h"
#include "core/ScreenController.h"
#include "ui/HamburgerMenu.h"

Header::Header(QQuickItem* parent) : QQuickItem(parent) {
  // reloadShown() depends on the current scene, so scene changes must be passed on as changed(). A
  // header created before the controller gets no such connection.
  if (ScreenController::exists())
    connect(&ScreenController::instance(), &ScreenController::sceneChanged, this, &Header::changed);
}

bool Header::reloadShown() const {
  return reloadVisible_ && !(ScreenController::exists() && IsLoginScene(ScreenController::instance().CurrentScene()));
}

void Header::SetTitle(const QString& titleStr) {
  titleVisible_ = hasTitleLabel_ && !titleStr.isEmpty();
  // An empty title only hides the label; title_ keeps its last text.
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
  if (!reloadShown() || !ScreenController::exists() || ScreenController::SceneChanging) return;
  ScreenController::instance().SceneReload(true);
}

QString Header::networkBarText() {
  return LanguageContoller::Get(QStringLiteral("NetworkCheckBarText"));
}

QString Header::accidentBarText() {
  return LanguageContoller::Get(QStringLiteral("AccidentModeDuringBar"));
}
