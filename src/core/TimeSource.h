#pragma once
// The one time source of the application: the device wall clock, the running
// time since start (which keeps counting while the device sleeps), per-frame
// ticks, one-shot delays and the clock behind QML animations. Production code
// asks TimeSource::instance(); tests install a ManualTimeSource and step it.

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QAnimationDriver;

class TimeSource : public QObject {
  Q_OBJECT
 public:
  using TimerId = quint64;

  ~TimeSource() override;

  static TimeSource& instance();
  // Replaces the process-wide time source (tests); takes no ownership.
  // Passing nullptr restores the system time source.
  static void install(TimeSource* source);

  // Device clock, local wall-clock time.
  virtual QDateTime now() const = 0;
  // Milliseconds since the time source started, counting device sleep.
  virtual qint64 runningMs() const = 0;

  // Runs fn once, ms from now, unless context is destroyed first or the
  // delay is cancelled. Callbacks run on the main thread from the event loop.
  TimerId after(qint64 ms, QObject* context, std::function<void()> fn);
  void cancel(TimerId id);
  bool isPending(TimerId id) const;

  // True while any Qt or QML animation runs on the time source's clock.
  static bool AnimationsRunning();

 Q_SIGNALS:
  // Emitted once per frame with the running time.
  void frame(qint64 runningMs);

 protected:
  TimeSource() = default;
  // Runs every delay due at runningMs(), in deadline order, then emits frame.
  void tick();

 private:
  struct Pending {
    qint64 deadline = 0;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> fn;
  };
  std::map<TimerId, Pending> pending_;
  TimerId nextId_ = 1;
};

// The real clock: ticks about 60 times a second from a Qt timer and reads
// CLOCK_BOOTTIME so the running time includes device sleep.
class SystemTimeSource : public TimeSource {
  Q_OBJECT
 public:
  SystemTimeSource();
  QDateTime now() const override;
  qint64 runningMs() const override;

 private:
  qint64 startNs_ = 0;
};

// A clock that moves only when told to. advance() steps in frame-sized steps so
// per-frame work, delays and animations see every intermediate frame.
class ManualTimeSource : public TimeSource {
  Q_OBJECT
 public:
  explicit ManualTimeSource(QDateTime start = QDateTime(QDate(2026, 12, 23), QTime(10, 0)));
  QDateTime now() const override;
  qint64 runningMs() const override;

  void setNow(const QDateTime& now);  // moves the wall clock only
  // Moves wall clock and running time forward by ms, one frame at a time.
  void advance(qint64 ms, qint64 frameMs = 16);
  // Moves the running time as if the device slept (wall clock moves too) without frames.
  void sleep(qint64 ms);

 private:
  QDateTime now_;
  qint64 running_ = 0;
};
