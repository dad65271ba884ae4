#pragma once
// A value tween driven by the TimeSource's frames: from -> to over a duration
// with an easing curve, reporting each value and calling back on completion.
// Behaviour classes own their tweens and expose the values as properties.

#include <QEasingCurve>
#include <QMetaObject>
#include <QObject>

#include <functional>

class Tween : public QObject {
  Q_OBJECT
 public:
  explicit Tween(QObject* parent = nullptr);
  ~Tween() override;

  // Starts (or restarts) the tween; onValue gets every value including the
  // last, onDone runs once after the last value unless stopped first.
  void start(double from, double to, qint64 durationMs, QEasingCurve easing,
             std::function<void(double)> onValue, std::function<void()> onDone = {});
  // Stops without calling onDone.
  void stop();
  // Jumps to the end value and completes now.
  void finish();
  bool isRunning() const { return running_; }
  // How many tweens run right now (start-up waits for them to settle).
  static int RunningCount() { return runningCount_; }

 private:
  void step(qint64 runningMs);

  void setRunning(bool running);

  static inline int runningCount_ = 0;
  bool running_ = false;
  double from_ = 0, to_ = 0;
  qint64 startMs_ = 0, durationMs_ = 0;
  QEasingCurve easing_;
  std::function<void(double)> onValue_;
  std::function<void()> onDone_;
  QMetaObject::Connection frameConn_;
};
