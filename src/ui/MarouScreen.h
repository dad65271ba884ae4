#pragma once
// The base of every full screen: ties it to its header and footer, keeps its
// content below the status bar and the information bars and above the bottom
// inset, resets its scroll position when shown, and declares the refresh hook
// the scene controller calls after a transition.
//
// Layout is in reference units (a 750-unit-wide canvas). Qt's y grows
// downwards, so moving a header element below the status bar adds to its y and
// lifting a footer element above the bottom inset subtracts from it. An element
// laid out with anchors.fill is "stretched": its top (header) or bottom
// (footer) margin is adjusted instead of its position.

#include <QList>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "core/MarouScreenLog.h"
#include "core/SceneHooks.h"

class MarouScreen : public QQuickItem, public MarouScreenLog, public SceneHooks {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* header MEMBER header NOTIFY chromeChanged)
  Q_PROPERTY(QQuickItem* footer MEMBER footer NOTIFY chromeChanged)
  Q_PROPERTY(QQuickItem* scroll MEMBER scroll NOTIFY chromeChanged)
  Q_PROPERTY(int footerNext MEMBER FooterNext NOTIFY chromeChanged)
  Q_PROPERTY(int footerBack MEMBER FooterBack NOTIFY chromeChanged)
  Q_PROPERTY(QQmlListProperty<QQuickItem> safeAreaHeaders READ safeAreaHeaders)
  Q_PROPERTY(QQmlListProperty<QQuickItem> safeAreaFooters READ safeAreaFooters)
 public:
  explicit MarouScreen(QQuickItem* parent = nullptr);
  ~MarouScreen() override;

  // Refreshes the screen's ticket data; the base does nothing.
  void UpdateTicketDat() override {}
  // Makes the screen visible and scrolls its main area to the top.
  virtual void Show();

  // Header title from the scene's title key.
  void SetTitle(int scene) override;
  // Hands the information bars to their controllers, then lays the screen out.
  Q_INVOKABLE void SetupSafeAreaLayout() override;
  // Lays the screen out without touching the bars.
  Q_INVOKABLE void StartSafeAreaLayout();
  Q_INVOKABLE void ResetScroll();

  // The layout rule: headers move below the status bar (and, with
  // isNetworkBar, below the taller of the two information bars), footers above
  // the bottom inset. Offsets are the authored values captured at start, so
  // applying the rule again after a bar changes lands in the same place.
  static void SetSafeAreaLayout(const QList<QQuickItem*>& headers, const QList<QQuickItem*>& footers,
                                const QList<double>& offsetHY, const QList<double>& offsetFY,
                                bool isNetworkBar);

  // Captures the authored positions and sets up the footer; runs once, when
  // the layout is complete (or explicitly for screens built in C++).
  void Start();
  bool started() const { return started_; }

  static bool IsStretched(QQuickItem* item);

  QPointer<QQuickItem> header, footer, scroll;
  int FooterNext = 1;  // MarouScene None
  int FooterBack = 1;
  QList<QQuickItem*> SafeAreaHeaders, SafeAreaFooters;
  QList<double> SafeAreaHeaderOffset, SafeAreaFooterOffset;

 Q_SIGNALS:
  void chromeChanged();
  // The screen was laid out for the safe area (tests and bar controllers).
  void safeAreaApplied();

 protected:
  void componentComplete() override;

 private:
  QQmlListProperty<QQuickItem> safeAreaHeaders();
  QQmlListProperty<QQuickItem> safeAreaFooters();
  // Applies the rule once the insets are known, else reads them from the
  // platform and retries on the next frame.
  void SetSafeAreaValue();

  bool started_ = false;
  QMetaObject::Connection retry_;
};
