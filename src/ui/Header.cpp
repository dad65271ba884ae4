#include "ui/Header.h"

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
  if (menuVisible_) Q_EMIT menuRequested();
}
