/*
 * Holds a title and a long text that can be closed once. Back key, background and close taps all
 * go through CloseTapped, where closed_ stops a second removal.
 */
#include "core/ScreenInfoScroll.h"

void ScreenInfoScroll::Show(const QString& title, const QString& body) {
  title_ = title;
  body_ = body;
  Q_EMIT contentChanged();
}

QUrl ScreenInfoScroll::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenInfoScroll.qml"));
}

bool ScreenInfoScroll::HistoryClose() {
  CloseTapped();
  return true;
}

void ScreenInfoScroll::CloseTapped() {
  if (closed_) {
    LogIgnoredTap("CloseTapped");
    return;
  }
  closed_ = true;
  RemoveSelf();
}
