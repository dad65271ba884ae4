/*
 * Plays a list of JSON steps against the running window, as a user would, and reports each result.
 * Load checks the whole list first; Start then hooks the runner to the frame signal, and from
 * there onFrame drives everything. Each frame polls the current step, which answers pending, done
 * or failed; phase_, phaseMs_ and touch_ carry its progress between frames and beginStep resets
 * them. A failed step ends the run with the failure code, the end of the list or a quit step ends
 * it with 0. Nothing here blocks while waiting, so the scene keeps moving between polls.
 */
#include "app/FlowRunner.h"

#if TESSERA_DEV_OPTIONS

#include <QtGui/qtestsupport_gui.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QQuickItem>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/MarouScene.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/Tween.h"
#include "net/API.h"
#include "net/ApiTransport.h"
#include "platform/DesktopNativePlugin.h"
#include "platform/DeviceProfile.h"
#include "platform/NativePlugin.h"
#include "platform/PlatformBackend.h"
#include "ui/AccessibleTree.h"

namespace {

// Several quiet frames in a row are asked for, because a single one can fall between two
// animations.
constexpr int kSettledFrames = 3;
// Limits the wait for stillness at start-up and before a screenshot. After it the run goes on
// regardless, so an endless animation cannot hang a flow.
constexpr qint64 kSettleCapMs = 8000;
constexpr qint64 kDefaultStrokeMs = 300;
constexpr qint64 kDefaultPinchMs = 400;
// Applied to both sides, so the two fingers are 60 window pixels apart.
constexpr double kFingerGap = 30;  // window pixels either side of a two-finger stroke's line

// Which keys a verb allows besides itself.
struct Verb {
  const char* name;
  QStringList extras;
};

// A new verb needs a row here, a check in validateArgument and a branch in pollStep or runInstant.
// Without the check any argument is accepted; without the branch the step fails as unknown when it
// is reached.
const QList<Verb>& verbs() {
  static const QList<Verb> v{
      {"tap", {"index", "timeout"}},
      {"tapText", {"index", "timeout"}},
      {"tapAt", {}},
      {"waitFor", {"timeout"}},
      {"waitGone", {"timeout"}},
      {"expectScene", {"timeout"}},
      {"swipe", {"timeout"}},
      {"pinch", {"timeout"}},
      {"type", {}},
      {"key", {}},
      {"wait", {}},
      {"clock", {}},
      {"lifecycle", {}},
      {"device", {}},
      {"screenshot", {}},
      {"dump", {}},
      {"devserver", {"expect", "timeout"}},
      {"quit", {}},
  };
  return v;
}

const Verb* findVerb(const QString& name) {
  for (const Verb& v : verbs())
    if (name == QLatin1String(v.name)) return &v;
  return nullptr;
}

// point() does no checks of its own, so a value must pass this test before it is handed over.
bool isPoint(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return v.isArray() && a.size() == 2 && a[0].isDouble() && a[1].isDouble();
}

QPointF point(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return {a[0].toDouble(), a[1].toDouble()};
}

bool isNonNegative(const QJsonValue& v) {
  return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() >= 0;
}

QString sceneKey(MarouScene scene) {
  const char* key = QMetaEnum::fromType<MarouScene>().valueToKey(int(scene));
  // A scene value without a name in the enum is shown as its number, so the log line still says
  // something.
  return key ? QString::fromLatin1(key) : QString::number(int(scene));
}

bool isSceneName(const QString& name) {
  // The ok flag decides, not the returned number, since that number could also be the value of a
  // real scene.
  bool ok = false;
  QMetaEnum::fromType<MarouScene>().keyToValue(name.toLatin1().constData(), &ok);
  return ok;
}

QString validateSwipe(const QJsonObject& s) {
  for (auto it = s.begin(); it != s.end(); ++it)
    if (!QStringList{"fingers", "from", "to", "ms", "on"}.contains(it.key()))
      return QStringLiteral("swipe has no setting '%1'").arg(it.key());
  // JSON numbers are compared by value, so 2 and 2.0 both pass while the text "2" does not.
  if (s.contains("fingers") && s["fingers"] != QJsonValue(1) && s["fingers"] != QJsonValue(2))
    return QStringLiteral("swipe fingers must be 1 or 2");
  if (!isPoint(s["from"]) || !isPoint(s["to"]))
    return QStringLiteral("swipe needs \"from\" and \"to\" as [x, y]");
  if (s.contains("ms") && !(isNonNegative(s["ms"]) && s["ms"].toDouble() > 0))
    return QStringLiteral("swipe ms must be a positive number");
  if (s.contains("on") && s["on"].toString().isEmpty()) return QStringLiteral("swipe \"on\" needs a name");
  return {};
}

QString validatePinch(const QJsonObject& s) {
  for (auto it = s.begin(); it != s.end(); ++it)
    if (!QStringList{"on", "scale", "ms"}.contains(it.key()))
      return QStringLiteral("pinch has no setting '%1'").arg(it.key());
  if (s["on"].toString().isEmpty()) return QStringLiteral("pinch needs \"on\": a name");
  // Zero is refused too: it would bring both fingers together on the centre. The form !(x > 0)
  // refuses everything that is not clearly positive.
  if (!s["scale"].isDouble() || !(s["scale"].toDouble() > 0) || !std::isfinite(s["scale"].toDouble()))
    return QStringLiteral("pinch needs a positive \"scale\"");
  if (s.contains("ms") && !(isNonNegative(s["ms"]) && s["ms"].toDouble() > 0))
    return QStringLiteral("pinch ms must be a positive number");
  return {};
}

QString validateDevice(const QJsonObject& d) {
  if (d.contains("sms") && !d["sms"].isString()) return QStringLiteral("device sms must be a text");
  if (d.contains("captured") && !d["captured"].isBool())
    return QStringLiteral("device captured must be true or false");
  // "sms" is an event, not a property of the device, so it is taken out before the profile parser
  // sees the object. The parse into a throwaway profile finds mistakes at load time and changes
  // nothing in the running simulator.
  QJsonObject profile = d;
  profile.remove("sms");
  DeviceProfile probe;
  QString error;
  if (!DeviceProfile::FromJson(QJsonDocument(profile).toJson(QJsonDocument::Compact), &probe, &error))
    return QStringLiteral("device: ") + error;
  return {};
}

// Checks the value that stands under the verb itself; the other keys of the step are Validate's
// job. An empty result means valid. The poll functions rely on these checks and read their
// arguments without testing them again.
QString validateArgument(const QString& verb, const QJsonValue& v) {
  const QString needsName = QStringLiteral("%1 needs a name (a non-empty text)").arg(verb);
  if (verb == "tap" || verb == "tapText" || verb == "waitFor" || verb == "waitGone")
    return v.toString().isEmpty() ? needsName : QString();
  if (verb == "expectScene") {
    if (v.toString().isEmpty()) return QStringLiteral("expectScene needs a scene name");
    return isSceneName(v.toString()) ? QString()
                                     : QStringLiteral("no scene is called '%1'").arg(v.toString());
  }
  if (verb == "tapAt") return isPoint(v) ? QString() : QStringLiteral("tapAt needs [x, y]");
  if (verb == "swipe")
    return v.isObject() ? validateSwipe(v.toObject()) : QStringLiteral("swipe needs an object");
  if (verb == "pinch")
    return v.isObject() ? validatePinch(v.toObject()) : QStringLiteral("pinch needs an object");
  if (verb == "type")
    return v.isString() && !v.toString().isEmpty() ? QString() : QStringLiteral("type needs a text");
  if (verb == "key") {
    const QString k = v.toString();
    return k == "back" || k == "enter" || k == "backspace"
               ? QString()
               : QStringLiteral("key must be \"back\", \"enter\" or \"backspace\"");
  }
  if (verb == "wait")
    return isNonNegative(v) ? QString() : QStringLiteral("wait needs milliseconds (0 or more)");
  if (verb == "clock") {
    const QJsonObject c = v.toObject();
    // Exactly one key is allowed, so a misspelt extra setting is reported and not ignored.
    return v.isObject() && c.size() == 1 && isNonNegative(c["advanceSeconds"])
               ? QString()
               : QStringLiteral("clock needs {\"advanceSeconds\": N}, N 0 or more");
  }
  if (verb == "lifecycle")
    return v.toString() == "background" || v.toString() == "return"
               ? QString()
               : QStringLiteral("lifecycle must be \"background\" or \"return\"");
  if (verb == "device")
    return v.isObject() ? validateDevice(v.toObject()) : QStringLiteral("device needs an object");
  if (verb == "screenshot" || verb == "dump")
    return v.toString().isEmpty() ? QStringLiteral("%1 needs a file name").arg(verb) : QString();
  if (verb == "quit") return v == QJsonValue(true) ? QString() : QStringLiteral("quit must be true");
  if (verb == "devserver")
    return v.toString().isEmpty() ? QStringLiteral("devserver needs a control path (\"outage?on=1\")") : QString();
  return {};
}

QJsonObject dumpItem(const AccessibleTree::Node& n) {
  QJsonObject o{{"name", n.name},
                {"role", n.role},
                {"text", n.text},
                {"x", qRound(n.box.x())},
                {"y", qRound(n.box.y())},
                {"w", qRound(n.box.width())},
                {"h", qRound(n.box.height())},
                {"enabled", n.enabled}};
  // Null marks an element that cannot be checked, which keeps it apart from an unchecked box
  // (false).
  o.insert("checked", n.checkable ? QJsonValue(n.checked) : QJsonValue());
  return o;
}

// The overlays on screen, bottom to top: the behaviour class of each shown
// dialog item in the canvas layers.
QJsonArray overlays(QQuickWindow* window) {
  QJsonArray out;
  // The layer order of this list gives the order of the result, so a new canvas layer has to be
  // inserted at its height in the stack.
  for (const char* layerName :
       {"ModalLayer", "LoadingLayer", "MenuLayer", "PopupLayer", "ShortMessageLayer", "LogLayer"}) {
    auto* layer = window->findChild<QQuickItem*>(QLatin1String(layerName));
    if (!layer) continue;
    for (QQuickItem* item : layer->childItems()) {
      // An overlay that has all but faded out still counts as visible to Qt, hence the opacity
      // limit.
      if (!item->isVisible() || item->opacity() <= 0.01) continue;
      // Prefers the class of the dialog behind the item, then the item's object name, then the
      // item's own class, so each shown overlay appears in the dump under some name.
      const auto* dialog = item->property("dialog").value<QObject*>();
      out.append(dialog ? QString::fromLatin1(dialog->metaObject()->className())
                        : (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                        : item->objectName()));
    }
  }
  return out;
}

QPointingDevice* touchScreen() {
  // Made on first use and shared by all strokes, so the window sees one touch screen and not a new
  // device per tap.
  static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  return device;
}

}  // namespace

// The touch points of one stroke, handed to Qt's window-system input as a
// touch screen reports them; it remembers the points between frames.
class TouchSequence : public QTest::QTouchEventSequence {
 public:
  // The false turns off the automatic commit, so the points of two fingers can be collected and
  // sent as one event.
  explicit TouchSequence(QWindow* window) : QTouchEventSequence(window, touchScreen(), false) {}
};

// One touch stroke: each finger moves from its start to its end over ms.
struct FlowRunner::Touch {
  explicit Touch(QWindow* window) : sequence(window) {}
  TouchSequence sequence;
  // One entry per finger in both lists; the position in the list is also the touch id, so the
  // sizes must match.
  QList<QPointF> from, to;
  qint64 ms = 0;
  bool pressed = false;
};

// Accepts a bare array of steps or an object with a "steps" array. On failure badStep tells the
// two kinds of error apart: -1 for the file as a whole, otherwise the index of the faulty step.
bool FlowRunner::Load(const QString& path, QJsonArray* steps, QString* error, int* badStep) {
  *badStep = -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read the flow file %1").arg(path);
    return false;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    *error = QStringLiteral("the flow file %1 is not JSON: %2 at offset %3")
                 .arg(path, parseError.errorString())
                 .arg(parseError.offset);
    return false;
  }
  if (doc.isArray()) {
    *steps = doc.array();
  } else if (doc.isObject() && doc.object().value("steps").isArray()) {
    *steps = doc.object().value("steps").toArray();
  } else {
    *error = QStringLiteral("the flow file %1 holds no list of steps").arg(path);
    return false;
  }
  // Every step is checked before any is run, so a mistake in step 9 does not surface after eight
  // steps have already changed the app.
  for (int i = 0; i < steps->size(); ++i) {
    if (const QString why = Validate(steps->at(i)); !why.isEmpty()) {
      *badStep = i;
      *error = why;
      return false;
    }
  }
  return true;
}

// Finds the verb in a first pass and checks the remaining keys in a second, because which extras
// are allowed depends on the verb and the keys can come in any order. {"tap": "OK", "index": 1}
// passes; {"wait": 5, "index": 1} fails, as wait has no index.
QString FlowRunner::Validate(const QJsonValue& value) {
  if (!value.isObject()) return QStringLiteral("a step must be an object with one verb");
  const QJsonObject step = value.toObject();
  const Verb* verb = nullptr;
  for (auto it = step.begin(); it != step.end(); ++it) {
    if (const Verb* v = findVerb(it.key())) {
      if (verb) return QStringLiteral("a step has one verb, not '%1' and '%2'").arg(verb->name, v->name);
      verb = v;
    }
  }
  if (!verb) {
    const QString first = step.isEmpty() ? QStringLiteral("nothing") : step.begin().key();
    return QStringLiteral("unknown verb '%1'").arg(first);
  }
  for (auto it = step.begin(); it != step.end(); ++it) {
    if (it.key() == QLatin1String(verb->name)) continue;
    if (!verb->extras.contains(it.key()))
      return QStringLiteral("%1 has no setting '%2'").arg(verb->name, it.key());
  }
  // Comparing with the rounded-down value refuses fractions: 1.5 becomes 1 and differs.
  if (step.contains("index") && !(step["index"].isDouble() && step["index"].toDouble() >= 0 &&
                                  step["index"].toDouble() == std::floor(step["index"].toDouble())))
    return QStringLiteral("index must be a whole number, 0 or more");
  if (step.contains("timeout") && !isNonNegative(step["timeout"]))
    return QStringLiteral("timeout must be milliseconds (0 or more)");
  return validateArgument(QString::fromLatin1(verb->name), step.value(QLatin1String(verb->name)));
}

FlowRunner::FlowRunner(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
  if (!setup_.logPath.isEmpty()) {
    log_ = std::make_unique<QFile>(setup_.logPath);
    if (!log_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      // A log that cannot be opened is reported but does not stop the flow; log_ is then null and
      // writeLog does nothing.
      std::fprintf(stderr, "tessera: cannot write the flow log %s\n", qPrintable(setup_.logPath));
      log_.reset();
    }
  }
}

FlowRunner::~FlowRunner() = default;

// A load error does not end the run here. It is parked in lastWhy_ and onFrame reports it, so the
// caller gets the finished signal in the usual way and not from inside Start.
void FlowRunner::Start(QJsonArray steps, QString loadError, int badStep) {
  steps_ = std::move(steps);
  started_ = true;
  stepStartMs_ = TimeSource::instance().runningMs();
  if (!loadError.isEmpty()) {
    // Reported once start-up has settled, so the run ends the way every run does.
    index_ = badStep;
    lastWhy_ = loadError;
  }
  connect(&TimeSource::instance(), &TimeSource::frame, this, &FlowRunner::onFrame);
}

bool FlowRunner::settled() const {
  // No scene slides or drag release runs (other motion does not move targets away).
  return !ScreenController::SceneChanging;
}

bool FlowRunner::motionless() const {
  // Stricter than settled(): tweens and other animations count as well. Taps need a scene that
  // stays in place, screenshots a picture that no longer changes.
  return settled() && Tween::RunningCount() == 0 && !TimeSource::AnimationsRunning();
}

QString FlowRunner::sceneName() const {
  return ScreenController::exists() ? sceneKey(ScreenController::instance().CurrentScene()) : QString();
}

void FlowRunner::writeLog(const QJsonObject& line) {
  if (!log_) return;
  log_->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
  // Flushed line by line, so the steps finished so far are on disk even if the app dies in the
  // next one.
  log_->flush();
}

void FlowRunner::finish(int exitCode) {
  // Keeps the finished signal to a single emission, although several paths can end the run.
  if (done_) return;
  done_ = true;
  disconnect(&TimeSource::instance(), &TimeSource::frame, this, &FlowRunner::onFrame);
  Q_EMIT finished(exitCode);
}

void FlowRunner::onFrame(qint64 nowMs) {
  // The busy flag stops a nested call: a step's work can lead to another frame signal before the
  // step has returned. Each exit below must clear it, or the flow would stand still for good.
  if (busy_ || done_ || !started_) return;
  busy_ = true;
  // True until the first step has begun. The second half covers a load error that names a step:
  // index_ is then 0 or more, but no verb has been set yet.
  if (index_ < 0 || (verb_.isEmpty() && !lastWhy_.isEmpty())) {
    // Start-up: a few quiet frames (no slide, tween or animation), at most kSettleCapMs.
    quietFrames_ = motionless() ? quietFrames_ + 1 : 0;
    if (quietFrames_ >= kSettledFrames || nowMs - stepStartMs_ >= kSettleCapMs) {
      if (!lastWhy_.isEmpty()) {
        // The flow file itself is at fault.
        failure_ = index_ >= 0 ? QStringLiteral("flow step %1: %2").arg(index_).arg(lastWhy_)
                               : QStringLiteral("flow: %1").arg(lastWhy_);
        std::fprintf(stderr, "tessera: %s\n", failure_.toUtf8().constData());
        std::fflush(stderr);
        writeLog({{"index", index_},
                  {"verb", QString()},
                  {"ok", false},
                  {"ms", 0},
                  {"scene", sceneName()},
                  {"error", lastWhy_}});
        busy_ = false;
        finish(FailureExitCode);
        return;
      }
      // The first step starts in this same frame and is polled by the loop below. An empty list
      // makes beginStep end the run with 0.
      index_ = 0;
      if (!beginStep()) {
        busy_ = false;
        return;
      }
    } else {
      busy_ = false;
      return;
    }
  }
  // Steps that finish at once run back to back within one frame.
  while (!done_) {
    // Pending leaves the loop until the next frame. All steps handled in one pass see the same
    // nowMs.
    const Poll p = pollStep(nowMs);
    if (p == Poll::Pending) break;
    endStep(p == Poll::Done, lastWhy_);
    // endStep may have ended the run through a failure or quit; the next step must then not begin.
    if (done_) break;
    ++index_;
    if (!beginStep()) break;
  }
  busy_ = false;
}

// Clears whatever the previous step left behind; each poll function counts on phase_ 0 and an
// empty lastWhy_. Returns false when the list is used up, after ending the run with success.
bool FlowRunner::beginStep() {
  if (index_ >= steps_.size()) {
    finish(0);
    return false;
  }
  step_ = steps_.at(index_).toObject();
  verb_.clear();
  // Validate has made sure that exactly one key is a verb, so the loop cannot pick a wrong one.
  for (auto it = step_.begin(); it != step_.end(); ++it)
    if (findVerb(it.key())) verb_ = it.key();
  stepStartMs_ = TimeSource::instance().runningMs();
  // Two clocks are kept: time-outs follow the app's running time, while the "ms" in the log is
  // wall time.
  stepWallStart_ = QDateTime::currentMSecsSinceEpoch();
  phase_ = 0;
  phaseMs_ = stepStartMs_;
  quietFrames_ = 0;
  touch_.reset();
  lastWhy_.clear();
  return true;
}

// Writes the log line before ending the run, so the last step, failed or quit, is logged too.
void FlowRunner::endStep(bool ok, const QString& why) {
  QJsonObject line{{"index", index_},
                   {"verb", verb_},
                   {"ok", ok},
                   {"ms", QDateTime::currentMSecsSinceEpoch() - stepWallStart_},
                   {"scene", sceneName()}};
  if (!ok) line.insert("error", why);
  writeLog(line);
  if (ok) {
    // Steps after a quit are not run, and the exit code is 0 because everything before it has
    // passed.
    if (verb_ == QLatin1String("quit")) finish(0);
    return;
  }
  failure_ = QStringLiteral("flow step %1 (%2): %3").arg(index_).arg(verb_, why);
  std::fprintf(stderr, "tessera: %s\n", failure_.toUtf8().constData());
  std::fflush(stderr);
  finish(FailureExitCode);
}

// Verbs that take several frames have their own poll function; the rest run to the end in this one
// call. Every path that returns Failed leaves the reason in lastWhy_, from where onFrame passes it
// to endStep.
FlowRunner::Poll FlowRunner::pollStep(qint64 nowMs) {
  if (verb_ == "tap" || verb_ == "tapText" || verb_ == "tapAt") return pollTap(nowMs);
  if (verb_ == "waitFor" || verb_ == "waitGone" || verb_ == "expectScene" || verb_ == "wait")
    return pollWait(nowMs);
  if (verb_ == "swipe" || verb_ == "pinch") return pollStroke(nowMs);
  if (verb_ == "screenshot") return pollScreenshot(nowMs);
  if (verb_ == "devserver") return pollDevServer(nowMs);
  QString why;
  if (runInstant(&why)) return Poll::Done;
  lastWhy_ = why;
  return Poll::Failed;
}

namespace {

// The index-th on-screen, enabled element whose name is (or, by substring,
// contains) name.
std::optional<AccessibleTree::Node> findNamed(QQuickWindow* window, const QString& name, bool substring,
                                              int index) {
  // Counts matches among enabled elements, starting at 0. With a disabled "OK" followed by two
  // enabled ones, index 0 gives the second element and index 1 the third.
  int seen = 0;
  for (const auto& n : AccessibleTree::Read(window)) {
    if (!n.enabled) continue;
    if (substring ? !n.name.contains(name) : n.name != name) continue;
    if (seen++ == index) return n;
  }
  return std::nullopt;
}

// Disabled elements count here, unlike in findNamed: waitFor can succeed on a greyed-out button on
// which a tap would go on waiting.
bool anyNamed(QQuickWindow* window, const QString& name) {
  for (const auto& n : AccessibleTree::Read(window))
    if (n.name == name) return true;
  return false;
}

}  // namespace

// Spreads a tap over frames: press in phase 0, release in phase 1, done in the one after. The app
// thus handles the press before the release arrives, as with a real finger.
FlowRunner::Poll FlowRunner::pollTap(qint64 nowMs) {
  const qint64 timeout = qint64(step_.value("timeout").toDouble(DefaultTimeoutMs));
  auto* window = setup_.window;
  if (phase_ == 0) {
    // Find the target once nothing slides; keep looking until the time-out.
    QPointF at;
    // A fixed point has nothing to look for, so it is pressed at once, without waiting for a slide
    // or the spinner to end.
    if (verb_ == "tapAt") {
      at = point(step_["tapAt"]);
    } else {
      const QString name = step_[verb_].toString();
      const int index = step_.value("index").toInt(0);
      std::optional<AccessibleTree::Node> target;
      // A person waits for the loading spinner too: it takes every touch.
      const bool loading = ScreenController::exists() && ScreenController::instance().popupStack &&
                           ScreenController::instance().popupStack->currentLoadingScreen();
      // The position is read after movement has stopped; one read during a slide would be stale
      // when the press arrives. Time spent waiting here counts towards the time-out.
      if (settled() && !loading) target = findNamed(window, name, verb_ == "tapText", index);
      if (!target) {
        if (nowMs - stepStartMs_ < timeout) return Poll::Pending;
        lastWhy_ = (verb_ == "tapText" ? QStringLiteral("no visible, enabled item whose name contains \"%1\"")
                                       : QStringLiteral("no visible, enabled item named \"%1\""))
                       .arg(name) +
                   (index > 0 ? QStringLiteral(" (index %1)").arg(index) : QString()) +
                   QStringLiteral(" within %1 ms").arg(timeout);
        return Poll::Failed;
      }
      // Aims at the part that can be seen. The centre of the full box could lie outside the view
      // when an item is half scrolled away.
      at = target->visibleBox.center();
    }
    touch_ = std::make_unique<Touch>(window);
    touch_->from = touch_->to = {at};
    // commit(false) sends the event without running Qt's event loop from inside the frame handler.
    touch_->sequence.press(0, at.toPoint(), window).commit(false);
    touch_->pressed = true;
    phase_ = 1;
    phaseMs_ = nowMs;
    return Poll::Pending;
  }
  if (phase_ == 1) {
    touch_->sequence.release(0, touch_->from[0].toPoint(), window).commit(false);
    touch_->pressed = false;
    phase_ = 2;
    return Poll::Pending;
  }
  return Poll::Done;  // one frame after the release, so the tap's work has run
}

FlowRunner::Poll FlowRunner::pollDevServer(qint64 nowMs) {
  // phase 0: ask; 1: waiting for the answer; 2: answered (devAnswer_ holds it).
  const qint64 timeout = qint64(step_.value("timeout").toDouble(DefaultTimeoutMs));
  const QString expect = step_.value("expect").toString();
  if (phase_ == 0) {
    // Zero on the first poll; after a mismatch phaseMs_ lies 200 ms ahead, so the difference stays
    // negative until the next request is due.
    if (nowMs - phaseMs_ < 0) return Poll::Pending;
    phase_ = 1;
    const QUrl url(API::instance().HOST() + QStringLiteral("/__dev/") + step_["devserver"].toString());
    QPointer<FlowRunner> self(this);
    const int index = index_;
    API::instance().transport().Post(url, {}, [self, index](const TransportResult& r) {
      // The answer may come after the runner is gone or has moved on. The guarded pointer and the
      // remembered index keep a late answer from changing another step's phase.
      if (!self || self->index_ != index) return;
      self->devOk_ = r.ok;
      self->devAnswer_ = r.ok ? QString::fromUtf8(r.body) : r.errorText;
      self->phase_ = 2;
    });
    // Even if the transport answers within Post, the result is judged on the next frame, so there
    // is one path for both cases.
    return Poll::Pending;
  }
  if (phase_ == 1) return Poll::Pending;
  // Without "expect" any successful answer will do. The pattern may match anywhere in the answer
  // unless it is anchored.
  const bool matched = devOk_ && (expect.isEmpty() || QRegularExpression(expect).match(devAnswer_).hasMatch());
  if (matched) return Poll::Done;
  // A mismatch is retried until the time-out, but a refused request fails the step at once.
  if (devOk_ && nowMs - stepStartMs_ < timeout) {
    // Ask again a little later: what the server has seen may still change.
    phase_ = 0;
    phaseMs_ = nowMs + 200;
    return Poll::Pending;
  }
  lastWhy_ = devOk_ ? QStringLiteral("the answer did not match \"%1\" within %2 ms: %3")
                          .arg(expect)
                          .arg(timeout)
                          .arg(devAnswer_.left(400))
                    : QStringLiteral("the development server refused: ") + devAnswer_.left(200);
  return Poll::Failed;
}

// The condition is tested before the time-out, so with "timeout": 0 it is still checked once.
FlowRunner::Poll FlowRunner::pollWait(qint64 nowMs) {
  const qint64 elapsed = nowMs - stepStartMs_;
  if (verb_ == "wait") return elapsed >= qint64(step_["wait"].toDouble()) ? Poll::Done : Poll::Pending;
  const qint64 timeout = qint64(step_.value("timeout").toDouble(DefaultTimeoutMs));
  const QString what = step_[verb_].toString();
  bool met = false;
  if (verb_ == "waitFor") met = anyNamed(setup_.window, what);
  if (verb_ == "waitGone") met = !anyNamed(setup_.window, what);
  // The name alone is not enough: the slide must be over too, so that the next step finds the
  // scene in place.
  if (verb_ == "expectScene") met = settled() && sceneName() == what;
  if (met) return Poll::Done;
  if (elapsed < timeout) return Poll::Pending;
  if (verb_ == "waitFor")
    lastWhy_ = QStringLiteral("no item named \"%1\" appeared within %2 ms").arg(what).arg(timeout);
  if (verb_ == "waitGone")
    lastWhy_ = QStringLiteral("the item named \"%1\" was still shown after %2 ms").arg(what).arg(timeout);
  if (verb_ == "expectScene")
    lastWhy_ = QStringLiteral("the scene is %1%2, not %3, after %4 ms")
                   .arg(sceneName(),
                        ScreenController::SceneChanging ? QStringLiteral(" (changing)") : QString(), what)
                   .arg(timeout);
  return Poll::Failed;
}

// Works out the start and end points for each finger and sends nothing yet. It is called again on
// each frame until the named element is found, and makes a new Touch each time, so a failed
// attempt leaves no trace.
bool FlowRunner::prepareStroke(QString* why) {
  touch_ = std::make_unique<Touch>(setup_.window);
  const QJsonObject s = step_[verb_].toObject();
  QRectF box;
  const QString on = s.value("on").toString();
  if (!on.isEmpty()) {
    const auto target = findNamed(setup_.window, on, false, 0);
    if (!target) {
      *why = QStringLiteral("no visible, enabled item named \"%1\"").arg(on);
      return false;
    }
    box = target->box;
  }
  if (verb_ == "swipe") {
    QPointF from = point(s["from"]), to = point(s["to"]);
    if (!on.isEmpty()) {
      // With "on", the points are fractions of the element's box, otherwise window pixels. In a
      // 200 by 400 box at (20, 100), [0.5, 0.9] becomes (120, 460).
      from = box.topLeft() + QPointF(from.x() * box.width(), from.y() * box.height());
      to = box.topLeft() + QPointF(to.x() * box.width(), to.y() * box.height());
    }
    touch_->ms = qint64(s.value("ms").toDouble(kDefaultStrokeMs));
    if (s.value("fingers").toInt(1) == 2) {
      // Two fingers side by side across the stroke's line.
      const QPointF d = to - from;
      const double len = std::hypot(d.x(), d.y());
      // A unit vector at right angles to the stroke, times the gap. For (100, 300) to (100, 100)
      // it is (30, 0), so the fingers run at x = 70 and x = 130. A stroke without length has no
      // direction; it gets a sideways offset and avoids a division by zero.
      const QPointF n = len > 0 ? QPointF(-d.y() / len, d.x() / len) * kFingerGap : QPointF(kFingerGap, 0);
      touch_->from = {from - n, from + n};
      touch_->to = {to - n, to + n};
    } else {
      touch_->from = {from};
      touch_->to = {to};
    }
  } else {
    const QPointF c = box.center();
    // The starting radius is a quarter of the shorter side, but at least 20, so the fingers start
    // apart even on a small element. In a 300 by 200 box it is 50; scale 2 ends at 100, so the
    // distance between the fingers grows from 100 to 200 pixels.
    const double r0 = std::max(20.0, std::min(box.width(), box.height()) / 4);
    const double r1 = r0 * s["scale"].toDouble();
    touch_->from = {c - QPointF(r0, 0), c + QPointF(r0, 0)};
    touch_->to = {c - QPointF(r1, 0), c + QPointF(r1, 0)};
    touch_->ms = qint64(s.value("ms").toDouble(kDefaultPinchMs));
  }
  return true;
}

// Phase 0 waits and presses, phase 1 moves, phase 2 releases, and the step is done a frame later.
// The "timeout" setting covers phase 0; the stroke itself lasts as long as its "ms" says.
FlowRunner::Poll FlowRunner::pollStroke(qint64 nowMs) {
  auto* window = setup_.window;
  if (phase_ == 0) {
    const qint64 timeout = qint64(step_.value("timeout").toDouble(DefaultTimeoutMs));
    // A finger waits for the loading spinner as a tap does: it takes every touch.
    const bool loading = ScreenController::exists() && ScreenController::instance().popupStack &&
                         ScreenController::instance().popupStack->currentLoadingScreen();
    if (!settled() || loading) {
      if (nowMs - stepStartMs_ < timeout) return Poll::Pending;
      lastWhy_ = loading ? QStringLiteral("the loading overlay stayed up for %1 ms").arg(timeout)
                         : QStringLiteral("the scene kept moving for %1 ms").arg(timeout);
      return Poll::Failed;
    }
    QString why;
    if (!prepareStroke(&why)) {
      if (nowMs - stepStartMs_ < timeout) return Poll::Pending;
      lastWhy_ = why + QStringLiteral(" within %1 ms").arg(timeout);
      return Poll::Failed;
    }
    // All fingers go down in one event, so the app sees a two-finger gesture from the start and
    // not a one-finger drag first.
    for (int i = 0; i < touch_->from.size(); ++i)
      touch_->sequence.press(i, touch_->from[i].toPoint(), window);
    touch_->sequence.commit(false);
    touch_->pressed = true;
    phase_ = 1;
    phaseMs_ = nowMs;
    return Poll::Pending;
  }
  if (phase_ == 1) {
    // The share of the stroke done, from elapsed time and not from a frame count, so slow frames
    // do not lengthen it: 150 ms into a 300 ms stroke, t is 0.5 and each finger is halfway. The
    // lower limit of 1 ms avoids a division by zero, as a setting of 0.5 is cut to 0.
    const double t = std::min(1.0, double(nowMs - phaseMs_) / double(std::max<qint64>(touch_->ms, 1)));
    for (int i = 0; i < touch_->from.size(); ++i)
      touch_->sequence.move(i, (touch_->from[i] + (touch_->to[i] - touch_->from[i]) * t).toPoint(), window);
    touch_->sequence.commit(false);
    // The move with t = 1 has been sent by now, so each finger reaches its exact end point before
    // the release.
    if (t >= 1.0) phase_ = 2;
    return Poll::Pending;
  }
  if (phase_ == 2) {
    for (int i = 0; i < touch_->to.size(); ++i) touch_->sequence.release(i, touch_->to[i].toPoint(), window);
    touch_->sequence.commit(false);
    touch_->pressed = false;
    phase_ = 3;
    return Poll::Pending;
  }
  return Poll::Done;
}

FlowRunner::Poll FlowRunner::pollScreenshot(qint64 nowMs) {
  quietFrames_ = motionless() ? quietFrames_ + 1 : 0;
  // When the cap is reached the picture is taken even though something still moves; the step does
  // not fail for that.
  if (quietFrames_ < kSettledFrames && nowMs - stepStartMs_ < kSettleCapMs) return Poll::Pending;
  const QString path = step_["screenshot"].toString();
  const QImage image = setup_.window->grabWindow();
  if (image.isNull() || !image.save(path, "PNG")) {
    lastWhy_ = QStringLiteral("cannot write the screenshot %1").arg(path);
    return Poll::Failed;
  }
  return Poll::Done;
}

namespace {

void sendKey(QQuickWindow* window, int key, const QString& text = {}) {
  // Press and release go straight to the window and are handled before sendKey returns, so the
  // next step already sees their effect.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &release);
}

}  // namespace

// Verbs that finish in one call. Returns false with a reason in *why when the run lacks what the
// verb needs or a file cannot be written.
bool FlowRunner::runInstant(QString* why) {
  auto* window = setup_.window;
  const QJsonValue arg = step_[verb_];
  if (verb_ == "type") {
    const QString text = arg.toString();
    for (int i = 0; i < text.size(); ++i) {
      // A character outside the basic plane takes two UTF-16 units. Both go in one key event,
      // since half a pair is not a character; a high surrogate at the very end is sent alone.
      const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      sendKey(window, 0, text.mid(i, len));
      i += len - 1;
    }
    return true;
  }
  if (verb_ == "key") {
    const QString k = arg.toString();
    // The desktop window turns Escape into the system back key.
    sendKey(window, k == "back" ? Qt::Key_Escape : k == "enter" ? Qt::Key_Return : Qt::Key_Backspace);
    return true;
  }
  if (verb_ == "clock") {
    if (!setup_.clock) {
      *why = QStringLiteral("the clock of this run cannot be moved");
      return false;
    }
    // Seconds become whole milliseconds: 1.5 moves the clock by 1500.
    setup_.clock->Advance(qint64(arg.toObject()["advanceSeconds"].toDouble() * 1000));
    return true;
  }
  if (verb_ == "lifecycle") {
    // Through the desktop window, as minimising and restoring it would.
    window->setWindowState(arg.toString() == "background" ? Qt::WindowMinimized : Qt::WindowNoState);
    return true;
  }
  if (verb_ == "device") {
    QJsonObject d = arg.toObject();
    auto* desktop = qobject_cast<DesktopPlatform*>(&PlatformBackend::instance());
    auto* plugin = qobject_cast<DesktopNativePlugin*>(&NativePlugin::instance());
    if (!desktop || !plugin) {
      *why = QStringLiteral("this run has no simulated device");
      return false;
    }
    // take() also removes the key, so the profile parser below does not meet it.
    const QString sms = d.take("sms").toString();
    // Asks the untouched argument, as d has lost the key by now. An empty message is therefore
    // still delivered, unlike a missing one.
    const bool hasSms = arg.toObject().contains("sms");
    // Works on a copy: if parsing fails, the simulator keeps its old profile.
    DeviceProfile profile = desktop->profile();
    if (!DeviceProfile::FromJson(QJsonDocument(d).toJson(QJsonDocument::Compact), &profile, why))
      return false;
    // Recording starts or stops before the profile says so, so the plugin
    // sees the change and reports it.
    if (d.contains("captured")) plugin->setCaptured(d["captured"].toBool());
    desktop->setProfile(profile);
    // Sent after the new profile is in force, the status before the text.
    if (hasSms) {
      Q_EMIT plugin->SmsAuthRecieveRetrieverStatus(QStringLiteral("recieve"));
      Q_EMIT plugin->SmsAuthRecieveRetrieverResult(sms);
    }
    return true;
  }
  if (verb_ == "dump") {
    QJsonArray items;
    // Disabled elements are listed too, each with its "enabled" flag, so a dump can show why a tap
    // found no target.
    for (const auto& n : AccessibleTree::Read(window)) items.append(dumpItem(n));
    QJsonObject doc{{"scene", sceneName()}, {"overlays", overlays(window)}, {"items", items}};
    // What the simulated device was asked to open in the system browser.
    if (auto* desktop = qobject_cast<DesktopPlatform*>(&PlatformBackend::instance()))
      doc.insert(QStringLiteral("opened"), QJsonArray::fromStringList(desktop->openedUrls()));
    QFile file(arg.toString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(doc).toJson(QJsonDocument::Indented)) < 0) {
      *why = QStringLiteral("cannot write the dump %1").arg(arg.toString());
      return false;
    }
    return true;
  }
  // Nothing to do here; endStep ends the run once this success has been logged.
  if (verb_ == "quit") return true;
  *why = QStringLiteral("unknown verb '%1'").arg(verb_);
  return false;
}

#endif  // TESSERA_DEV_OPTIONS
