/*
 * Holds the state and the tap handling of a screen's footer. SetNavigation() and the two action
 * setters store a title, a visible flag and a job for a button; the tap methods run the stored
 * job. Each setter emits the one shared changed() signal so that bindings read the new state. Jobs
 * made from scenes look the ScreenController up again when tapped, since it may be gone by then.
 */
#include "ui/Footer.h"

#include "BuildSettings.h"
#include "core/MarouScene.h"
#include "core/ScreenController.h"

namespace {
ScreenController* controller() {
  return ScreenController::exists() ? &ScreenController::instance() : nullptr;
}
bool busy() {
  return ScreenController::SceneChanging;
}
}  // namespace

Footer::Footer(QQuickItem* parent) : QQuickItem(parent) {}

// The label text is read once here, so a stored aid that changes later does not show in this
// footer.
void Footer::componentComplete() {
  QQuickItem::componentComplete();
  debugVerText_ = BuildLabelText();
  Q_EMIT changed();
}

namespace {
QString endpoint() {
  return QString::fromLatin1(BuildSettings::Endpoint);
}
}  // namespace

QString Footer::BuildLabelMarker() {
  if (!BuildSettings::DevOptions) return {};
  if (endpoint() == QLatin1String("test")) return QStringLiteral("TEST");
  if (endpoint() == QLatin1String("development")) return QStringLiteral("開発");
  return {};
}

// With version 1.2.0 and stored aid "abc" the text is "Ver1.2.0 abc"; without an aid it is
// "Ver1.2.0".
QString Footer::BuildLabelText() {
  if (!BuildSettings::DevOptions || endpoint() == QLatin1String("production") || endpoint() == QLatin1String("staging"))
    return {};
  QString text = QStringLiteral("Ver") + QString::fromLatin1(BuildSettings::AppVersion);
  ScreenController* sc = controller();
  const QString aid = sc && sc->ops.StoredAid ? sc->ops.StoredAid() : QString();
  if (!aid.isEmpty()) text += QLatin1Char(' ') + aid;
  return text;
}

void Footer::SetNavigation(int next, int back) {
  ScreenController* sc = controller();
  const auto nextScene = MarouScene(next);
  const auto backScene = MarouScene(back);
  if (nextScene != MarouScene::None && sc) {
    titleNext_ = sc->MarouSceneToTitle(nextScene);
    nextVisible_ = true;
    // Captures the scene by value, as the job outlives this call.
    nextJob_ = [nextScene] {
      ScreenController* sc = controller();
      if (!sc) return;
      if (nextScene == MarouScene::Resale) {
        if (sc->ops.ResaleOpen) sc->ops.ResaleOpen();
      } else
        sc->ChangeScene(nextScene, false, true, true);
    };
  }
  if (backScene != MarouScene::None && sc) {
    titleBack_ = sc->MarouSceneToTitle(backScene);
    backVisible_ = true;
    BackBtnJob = [backScene] {
      ScreenController* sc = controller();
      if (!sc) return;
      // A concrete scene is changed to directly; the value Back goes through the history instead.
      if (backScene != MarouScene::Back) {
        sc->ChangeScene(backScene, true, true, true);
        return;
      }
      const auto& history = ScreenController::HistoryStack;
      const bool fromEntry = history.size() > 1 && history[1] == MarouScene::Entry;
      // Back to the entry screen passes its pre-entry popups first.
      if (fromEntry && sc->ops.RaisePreEnterPopups &&
          sc->ops.RaisePreEnterPopups([] {
            if (ScreenController* sc = controller()) sc->BackScene(true);
          }))
        return;
      sc->BackScene(true);
    };
  }
  Q_EMIT changed();
}

void Footer::SetNavigationNextAction(const QString& title, Callback callback) {
  titleNext_ = title;
  nextVisible_ = true;
  nextJob_ = std::move(callback);
  Q_EMIT changed();
}

void Footer::SetNavigationBackAction(const QString& title, Callback callback) {
  titleBack_ = title;
  backVisible_ = true;
  BackBtnJob = std::move(callback);
  Q_EMIT changed();
}

void Footer::SetNavigationBackHide() {
  backVisible_ = false;
  Q_EMIT changed();
}

void Footer::ShowShadow(bool use) {
  shadow_ = use;
  Q_EMIT changed();
}

void Footer::BackTapped() {
  // Hiding the button keeps its job, so visibility has to be tested as well.
  if (busy() || !backVisible_ || !BackBtnJob) return;
  BackBtnJob();
}

void Footer::NextTapped() {
  if (busy() || !nextVisible_ || !nextJob_) return;
  nextJob_();
}
