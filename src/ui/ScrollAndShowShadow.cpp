/*
 * Follows a flickable's position and signals only when the shadow's visibility flips.
 */
#include "ui/ScrollAndShowShadow.h"

#include <QQmlProperty>

void ScrollAndShowShadow::setFlickable(QQuickItem* f) {
  if (flickable_ == f) return;
  // Stops the previous flickable from driving the shadow.
  disconnect(conn_);
  flickable_ = f;
  if (f) conn_ = connect(f, SIGNAL(contentYChanged()), this, SLOT(OnScrollChanged()));
  Q_EMIT flickableChanged();
  OnScrollChanged();
}

void ScrollAndShowShadow::OnScrollChanged() {
  bool scrolled = false;
  if (flickable_) {
    // Subtracting originY matters because a ListView's content may not start at 0.
    const double y = flickable_->property("contentY").toDouble() - flickable_->property("originY").toDouble();
    scrolled = y >= 1.0;
  }
  if (scrolled == shadow_) return;
  shadow_ = scrolled;
  Q_EMIT shadowVisibleChanged();
}
