/*
 * Supplies the running time, the one-shot delays and the frame signal that tweens and Qt
 * animations follow. Each tick first runs the delays that are due and then emits frame, which also
 * advances the installed animation driver. The system source ticks from a Qt timer, while the
 * manual one ticks only inside advance(). instance() prefers an installed source and otherwise
 * creates the system one on first use.
 */
#include "core/TimeSource.h"

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QTimer>

#include <time.h>

#include <vector>

namespace {

TimeSource* g_installed = nullptr;

// Drives Qt's (and QML's) animations from the time source, so a test that
// steps the manual clock steps every animation with it.
class TimeSourceAnimationDriver : public QAnimationDriver {
 public:
  explicit TimeSourceAnimationDriver(TimeSource* source) : source_(source) {
    QObject::connect(source, &TimeSource::frame, this, [this](qint64) {
      // Advancing only while Qt has the driver running leaves idle frames without animation work.
      if (isRunning()) advance();
    });
  }
  qint64 elapsed() const override { return source_->runningMs(); }

 private:
  TimeSource* source_;
};

std::unique_ptr<SystemTimeSource>& systemSource() {
  static std::unique_ptr<SystemTimeSource> source;
  return source;
}

QAnimationDriver*& currentDriver() {
  static QAnimationDriver* driver = nullptr;
  return driver;
}

void installDriverFor(TimeSource* source) {
  if (!QCoreApplication::instance()) return;
  if (auto*& driver = currentDriver()) {
    driver->uninstall();
    delete driver;
    driver = nullptr;
  }
  auto* driver = new TimeSourceAnimationDriver(source);
  driver->install();
  currentDriver() = driver;
}

}  // namespace

TimeSource::~TimeSource() {
  if (g_installed == this) g_installed = nullptr;
}

TimeSource& TimeSource::instance() {
  if (g_installed) return *g_installed;
  auto& sys = systemSource();
  if (!sys) {
    sys = std::make_unique<SystemTimeSource>();
    installDriverFor(sys.get());
  }
  return *sys;
}

bool TimeSource::AnimationsRunning() {
  const QAnimationDriver* driver = currentDriver();
  return driver && driver->isRunning();
}

void TimeSource::install(TimeSource* source) {
  g_installed = source;
  // instance() is evaluated after g_installed changes, so the driver follows the new source, or
  // the system one after nullptr.
  installDriverFor(&instance());
}

TimeSource::TimerId TimeSource::after(qint64 ms, QObject* context, std::function<void()> fn) {
  const TimerId id = nextId_++;
  // A negative delay counts as 0. Whether a context was given is stored separately, because a
  // destroyed context and no context both read as a null QPointer.
  pending_[id] = Pending{runningMs() + std::max<qint64>(ms, 0), context, context != nullptr, std::move(fn)};
  return id;
}

// Unknown or finished ids are ignored. Ids start at 1, so a timer field still at 0 can be
// cancelled too.
void TimeSource::cancel(TimerId id) { pending_.erase(id); }

bool TimeSource::isPending(TimerId id) const { return pending_.count(id) != 0; }

void TimeSource::tick() {
  const qint64 t = runningMs();
  // Collect first: a callback may add or cancel delays.
  std::vector<std::pair<qint64, TimerId>> due;
  for (const auto& [id, p] : pending_)
    if (p.deadline <= t) due.emplace_back(p.deadline, id);
  // Pairs sort by deadline and then by id, so delays with equal deadlines run in the order they
  // were created.
  std::sort(due.begin(), due.end());
  for (const auto& [deadline, id] : due) {
    auto it = pending_.find(id);
    // An earlier callback in this same tick may have cancelled this one.
    if (it == pending_.end()) continue;
    Pending p = std::move(it->second);
    // Removed before the call, so the callback sees itself as no longer pending and may schedule
    // again; a new delay waits for a later tick.
    pending_.erase(it);
    if (p.hasContext && !p.context) continue;
    p.fn();
  }
  Q_EMIT frame(t);
}

// ---- SystemTimeSource

namespace {
qint64 bootTimeNs() {
  timespec ts{};
#ifdef CLOCK_BOOTTIME
  clock_gettime(CLOCK_BOOTTIME, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

SystemTimeSource::SystemTimeSource() : startNs_(bootTimeNs()) {
  // Without an application object there is no timer and so no ticks, though runningMs() still
  // works.
  if (QCoreApplication::instance()) {
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(16);
    connect(timer, &QTimer::timeout, this, &SystemTimeSource::tick);
    timer->start();
  }
}

QDateTime SystemTimeSource::now() const { return QDateTime::currentDateTime(); }

qint64 SystemTimeSource::runningMs() const { return (bootTimeNs() - startNs_) / 1000000; }

// ---- ManualTimeSource

ManualTimeSource::ManualTimeSource(QDateTime start) : now_(std::move(start)) {}

QDateTime ManualTimeSource::now() const { return now_; }

qint64 ManualTimeSource::runningMs() const { return running_; }

void ManualTimeSource::setNow(const QDateTime& now) { now_ = now; }

void ManualTimeSource::advance(qint64 ms, qint64 frameMs) {
  // A step of 0 would never use up ms and the loop would not end. With the default, advance(40)
  // makes steps of 16, 16 and 8.
  if (frameMs <= 0) frameMs = 16;
  while (ms > 0) {
    const qint64 step = std::min(ms, frameMs);
    running_ += step;
    now_ = now_.addMSecs(step);
    ms -= step;
    // Deliver queued work first (Qt starts animations through posted calls).
    QCoreApplication::sendPostedEvents();
    tick();
  }
}

// Delays that fall due during the sleep wait for the first tick of the next advance().
void ManualTimeSource::sleep(qint64 ms) {
  running_ += ms;
  now_ = now_.addMSecs(ms);
}
