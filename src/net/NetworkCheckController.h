#pragma once
// The bar under the header that says the network is gone. Checks the
// platform's reachability once a second and on every return from the
// background, shows or hides the current screen's bar, and has that screen
// lay itself out again when the bar appears or goes, so its content moves
// down by the bar's height.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class SceneHooks;

class NetworkCheckController : public QObject {
  Q_OBJECT
  Q_PROPERTY(double barHeight READ barHeight NOTIFY changed)
  Q_PROPERTY(bool isDisplayed READ IsDisplayed NOTIFY changed)
 public:
  static constexpr qint64 TIME_OUT = 1000;  // ms between two checks
  static constexpr double BAR_HEIGHT = 40;

  static NetworkCheckController& instance();

  // Remembers screen (when given) and its bar (when given), shows the bar when
  // the platform reaches no network at all, else hides it, and restarts the
  // interval. Without a bar nothing is shown.
  void CheckAndSetBar(QObject* screen = nullptr, QQuickItem* bar = nullptr);
  // Gives a bar that is not the current one the state in force.
  void ApplyToBar(QQuickItem* bar) const;
  // One frame's share of the interval (the frame loop calls it).
  void Tick(qint64 runningMs);
  // The application came back from the background: check at once.
  void OnResume();
  // Checks at once, and has the current screen lay itself out again when the
  // bar appeared or went.
  void Check();

  double barHeight() const { return BarHeight; }
  bool IsDisplayed() const { return CurrentBar && CurrentBar->isVisible() && BarHeight > 0; }
  bool Reachable() const;

  double BarHeight = 0;
  QPointer<QQuickItem> CurrentBar;
  QPointer<QObject> CurrentScreen;

  // Starts following the frames and lifecycle of the running application.
  void Attach();

 Q_SIGNALS:
  void changed();

 private:
  qint64 lastCheckMs_ = -1;
  QMetaObject::Connection frameConnection_, resumeConnection_;
};
