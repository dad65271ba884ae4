/*
 * Places a screen's headers and footers clear of the system bars and sets up its title, scroll
 * position and footer buttons. Start() records where each item was laid out, and
 * SetSafeAreaValue() adds the current insets to those recorded offsets. If the insets or offsets
 * are not ready, it tries again on the next frame and emits safeAreaApplied() once the layout is
 * done.
 */
#include "ui/MarouScreen.h"

#include <QQmlProperty>
#include <QQuickWindow>

#include <algorithm>

#include "core/TimeSource.h"
#include "ui/SafeAreaEnvironment.h"
#include "ui/SafeAreaPlatform.h"

MarouScreen::MarouScreen(QQuickItem* parent) : QQuickItem(parent) {}

MarouScreen::~MarouScreen() {
  disconnect(retry_);
}

void MarouScreen::componentComplete() {
  QQuickItem::componentComplete();
  Start();
}

// An item with anchors.fill has its position set by the anchors, so it must be moved through its
// margins and not through y.
bool MarouScreen::IsStretched(QQuickItem* item) {
  return item && qvariant_cast<QQuickItem*>(QQmlProperty::read(item, QStringLiteral("anchors.fill")));
}

// Runs once, from componentComplete() or earlier from SetSafeAreaValue(). A second run would
// record offsets that already contain the insets.
void MarouScreen::Start() {
  if (started_) return;
  started_ = true;
  if (footer)
    QMetaObject::invokeMethod(footer, "SetNavigation", Q_ARG(int, FooterNext), Q_ARG(int, FooterBack));
  Log(QStringLiteral("SceenName : ") + objectName());
  SafeAreaHeaderOffset.clear();
  for (QQuickItem* item : SafeAreaHeaders)
    SafeAreaHeaderOffset << (IsStretched(item)
                                 ? QQmlProperty::read(item, QStringLiteral("anchors.topMargin")).toDouble()
                                 : item->y());
  SafeAreaFooterOffset.clear();
  for (QQuickItem* item : SafeAreaFooters)
    SafeAreaFooterOffset << (IsStretched(item)
                                 ? QQmlProperty::read(item, QStringLiteral("anchors.bottomMargin")).toDouble()
                                 : item->y());
}

void MarouScreen::Show() {
  setVisible(true);
  ResetScroll();
}

void MarouScreen::SetTitle(int scene) {
  if (header)
    QMetaObject::invokeMethod(header, "SetTitle", Q_ARG(QString, SafeAreaEnvironment::SceneTitle(scene)));
}

void MarouScreen::SetupSafeAreaLayout() {
  SafeAreaEnvironment::HandOverBars(this);
  SetSafeAreaValue();
}

void MarouScreen::StartSafeAreaLayout() {
  SetSafeAreaValue();
}

void MarouScreen::ResetScroll() {
  if (!scroll) return;
  // Uses originY and not 0, because the content of a Qt list view does not have to begin at 0.
  scroll->setProperty("contentY", scroll->property("originY"));
}

void MarouScreen::SetSafeAreaValue() {
  // Drops a pending retry first, so that repeated calls leave at most one frame connection.
  disconnect(retry_);
  // A negative height means the platform has not reported it yet; 0 is a valid value.
  const bool known =
      SafeAreaEnvironment::StatusBarHeight() >= 0 && SafeAreaEnvironment::SafeAreaBottom() >= 0;
  if (known && SafeAreaHeaderOffset.size() == SafeAreaHeaders.size() &&
      SafeAreaFooterOffset.size() == SafeAreaFooters.size()) {
    SetSafeAreaLayout(SafeAreaHeaders, SafeAreaFooters, SafeAreaHeaderOffset, SafeAreaFooterOffset, true);
    Q_EMIT safeAreaApplied();
    return;
  }
  SafeAreaEnvironment::TakeInsetsFromPlatform(this);
  if (!started_) Start();
  retry_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this] {
    disconnect(retry_);
    SetSafeAreaValue();
  });
}

void MarouScreen::SetSafeAreaLayout(const QList<QQuickItem*>& headers, const QList<QQuickItem*>& footers,
                                    const QList<double>& offsetHY, const QList<double>& offsetFY,
                                    bool isNetworkBar) {
  // The two information bars do not add up, the taller one counts: status bar 44, network bar 20
  // and accident bar 30 give 74.
  double shift = std::max(0.0, SafeAreaEnvironment::StatusBarHeight());
  if (isNetworkBar)
    shift += std::max(SafeAreaEnvironment::NetworkBarHeight(), SafeAreaEnvironment::AccidentBarHeight());
  const double inset = std::max(0.0, SafeAreaEnvironment::SafeAreaBottom());
  // Items and offsets are paired by index, so a null item is skipped without shifting the others.
  // A header recorded at 10 lands at 54 for a shift of 44, and at 10 again for a shift of 0.
  for (qsizetype i = 0; i < headers.size() && i < offsetHY.size(); ++i) {
    QQuickItem* item = headers[i];
    if (!item) continue;
    if (IsStretched(item))
      QQmlProperty::write(item, QStringLiteral("anchors.topMargin"), offsetHY[i] + shift);
    else
      item->setY(offsetHY[i] + shift);
  }
  for (qsizetype i = 0; i < footers.size() && i < offsetFY.size(); ++i) {
    QQuickItem* item = footers[i];
    if (!item) continue;
    // For an inset of 34 a stretched footer's bottom margin grows from 0 to 34, while another
    // footer moves up from y 700 to 666.
    if (IsStretched(item))
      QQmlProperty::write(item, QStringLiteral("anchors.bottomMargin"), offsetFY[i] + inset);
    else
      item->setY(offsetFY[i] - inset);
  }
}

namespace {
// The data pointer is the member list handed over by safeAreaHeaders() or safeAreaFooters(), so
// QML edits that list directly.
void appendItem(QQmlListProperty<QQuickItem>* p, QQuickItem* item) {
  static_cast<QList<QQuickItem*>*>(p->data)->append(item);
}
qsizetype countItems(QQmlListProperty<QQuickItem>* p) {
  return static_cast<QList<QQuickItem*>*>(p->data)->size();
}
QQuickItem* itemAt(QQmlListProperty<QQuickItem>* p, qsizetype i) {
  return static_cast<QList<QQuickItem*>*>(p->data)->at(i);
}
void clearItems(QQmlListProperty<QQuickItem>* p) {
  static_cast<QList<QQuickItem*>*>(p->data)->clear();
}
}  // namespace

QQmlListProperty<QQuickItem> MarouScreen::safeAreaHeaders() {
  return {this, &SafeAreaHeaders, &appendItem, &countItems, &itemAt, &clearItems};
}

QQmlListProperty<QQuickItem> MarouScreen::safeAreaFooters() {
  return {this, &SafeAreaFooters, &appendItem, &countItems, &itemAt, &clearItems};
}
