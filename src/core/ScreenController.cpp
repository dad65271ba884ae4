/*
 * Moves the application between its scenes and ties navigation to deep links, background returns,
 * capture protection and ticket refreshes. Three panel slots carry it: cur_ is the scene shown,
 * prev_ waits to its left and next_ to its right. ChangeScene settles the direction and the
 * history, SetScene shifts the panels through the slots, and ChangeSceneAnimation slides them; the
 * slides' end work clears SceneChanging, the shared flag that makes ChangeScene refuse further
 * changes meanwhile. ContentResetPosOrTransiton does the like for a released drag. HistoryStack
 * has its newest entry at element 0. Popups, storage and server calls go through optional ops
 * callbacks, tested before use.
 */
#include "core/ScreenController.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include "BuildSettings.h"
#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ScreenDebugLog.h"
#include "core/TimeSource.h"
#include "platform/AndroidDomainState.h"
#include "platform/AppLifecycle.h"
#include "platform/BindingAndroidIos.h"
#include "platform/NativePlugin.h"
#include "platform/PhoneInfo.h"

Q_LOGGING_CATEGORY(lcScene, "tessera.scene", QtInfoMsg)

namespace {

ScreenController* g_instance = nullptr;

// Slide transitions between scenes, and the drag release.
constexpr qint64 kSlideMs = 450;
constexpr auto kSlideEasing = QEasingCurve::OutQuart;
constexpr qint64 kDragReleaseMs = 300;
constexpr auto kDragReleaseEasing = QEasingCurve::Linear;
// Share of the width a drag must pass to complete the move.
constexpr double kDragThreshold = 3.7 / 10.0;
// The layout is authored 750 units wide.
constexpr double kLayoutWidth = 750.0;
// A first frame comes within a few frames; a window that draws none (hidden,
// a display that is off) holds the work after it back no longer than this.
constexpr qint64 kFirstFrameWaitMs = 50;
const QUrl kHeaderOnlyLayout(QStringLiteral("qrc:/qml/core/SceneHeaderOnly.qml"));

}  // namespace

// Static, so both outlast a controller; the constructor resets them for its own run.
QList<MarouScene> ScreenController::HistoryStack;
bool ScreenController::SceneChanging = false;

// ---- SceneTable

SceneTable& SceneTable::instance() {
  static SceneTable table;
  return table;
}

void SceneTable::Add(MarouScene scene, SceneTemplate tmpl) {
  pairs_.append({scene, std::move(tmpl)});
  // The map is only marked stale here; the next GetTable call rebuilds it from all pairs.
  built_ = false;
}

const std::map<MarouScene, SceneTemplate>& SceneTable::GetTable() {
  if (!built_) {
    // Keys are unique; a later pair for the same scene replaces an earlier one.
    table_.clear();
    for (const auto& [scene, tmpl] : pairs_) table_[scene] = tmpl;
    built_ = true;
  }
  return table_;
}

// ---- Construction and activation

ScreenController::ScreenController(QObject* parent) : QObject(parent) {
  // Ten years ahead, so ResumeReload does not fire before a first pause has set a real deadline.
  // The qint64 start keeps the product, 315,360,000,000 ms, from overflowing 32 bits.
  reloadTime = TimeSource::instance().runningMs() + qint64(10) * 365 * 24 * 3600 * 1000;
  HistoryStack.clear();
  SceneChanging = false;

  g_instance = this;
  useErrorLog = true;
  // A copy: pairs added to SceneTable after this point do not reach this controller, and
  // ReplaceSceneTemplate changes only the copy.
  sceneTable_ = SceneTable::instance().GetTable();
  // Ten layout units in window pixels. Without a window the factor is 1.0; AttachCanvas sets the
  // distance again, to 20 for a window 1500 wide.
  if (auto* hints = QGuiApplication::styleHints()) hints->setStartDragDistance(int(CanvasScaleFactor() * 10));
  applyDevelopmentSettings();
  // Through the relay: the platform may install its plugin after the controller is made.
  connect(&NativePlugin::events(), &NativePluginEvents::ScreenCaptureStatusChanged, this,
          &ScreenController::ScreenCaptureStatusChanged);
}

ScreenController::~ScreenController() {
  if (g_instance == this) g_instance = nullptr;
  qDeleteAll(components_);
}

ScreenController& ScreenController::instance() {
  Q_ASSERT_X(g_instance, "ScreenController::instance", "no scene controller");
  return *g_instance;
}

bool ScreenController::exists() {
  return g_instance != nullptr;
}

void ScreenController::applyDevelopmentSettings() {
  ScreenCapture = BuildSettings::ScreenCapture;
  usePersonalPhoneNumDebug = BuildSettings::UsePersonalPhoneNumDebug;
  useScreenDebugLog = BuildSettings::UseScreenDebugLog;
  AllowCheatTime = BuildSettings::AllowCheatTime;
  SmsRetrieverStatusSetTimeout = BuildSettings::SmsRetrieverStatusSetTimeout;
  useCustomerDatUpdateInterval7Days = BuildSettings::UseCustomerDatUpdateInterval7Days;
  useCustomerDatSave7MonthsAgo = BuildSettings::UseCustomerDatSave7MonthsAgo;
  const bool production = ops.IsProductionEndpoint ? ops.IsProductionEndpoint()
                                                   : Constants::Endpoint() == QLatin1String("production");
  if (production || !BuildSettings::DevOptions) {
    usePersonalPhoneNumDebug = false;
    useScreenDebugLog = false;
  }
}

void ScreenController::AttachCanvas(QQuickWindow* window, QQmlEngine* engine, QQuickItem* sceneParent) {
  window_ = window;
  engine_ = engine;
  sceneParent_ = sceneParent;
  if (window_) {
    connect(window_, &QWindow::widthChanged, this, &ScreenController::canvasChanged, Qt::UniqueConnection);
    // Queued: the work runs on the controller's thread (the threaded render
    // loop swaps on its own thread) after what else the swap set off.
    if (!firstFrameShown_) {
      connect(window_, &QQuickWindow::frameSwapped, this, &ScreenController::firstFrameShown,
              Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
      // Fallback for a window that never swaps a frame. Whichever of the two comes second finds
      // firstFrameShown_ set and does nothing.
      TimeSource::instance().after(kFirstFrameWaitMs, this, [this] { firstFrameShown(); });
    }
    if (auto* hints = QGuiApplication::styleHints())
      hints->setStartDragDistance(int(CanvasScaleFactor() * 10));
  }
  Q_EMIT canvasChanged();
}

bool ScreenController::FirstFrameShown() const {
  // Without a window no frame will come and queued work would wait for nothing, so it counts as
  // shown.
  return !window_ || firstFrameShown_;
}

void ScreenController::WhenFirstFrameShown(std::function<void()> work) {
  if (!work) return;
  if (FirstFrameShown()) {
    work();
    return;
  }
  afterFirstFrame_.push_back(std::move(work));
}

void ScreenController::firstFrameShown() {
  if (firstFrameShown_) return;
  // Set before the loop: work that calls WhenFirstFrameShown then runs directly instead of being
  // added to the list.
  firstFrameShown_ = true;
  // A piece of work may queue more; it runs at once now.
  for (auto& work : std::exchange(afterFirstFrame_, {})) work();
}

double ScreenController::CanvasScaleFactor() const {
  // A window without a width yet gives 1.0, which keeps callers from dividing by zero. Otherwise
  // 1500 pixels over 750 units gives 2.0.
  if (!window_ || window_->width() <= 0) return 1.0;
  return window_->width() / kLayoutWidth;
}

QQuickItem* ScreenController::Layer(const QString& name) const {
  if (!window_) return nullptr;
  return window_->findChild<QQuickItem*>(name);
}

void ScreenController::ReplaceSceneTemplate(MarouScene scene, SceneTemplate tmpl) {
  sceneTable_[scene] = std::move(tmpl);
}

// ---- Start-up

void ScreenController::Start() {
  if (started_) return;
  started_ = true;
  // Screen width in pixels over pixels per unit: the width in layout units.
  SceneLocalWidth = window_ ? window_->width() / CanvasScaleFactor() : kLayoutWidth;
  Q_EMIT canvasChanged();

  if (usePersonalPhoneNumDebug && ops.StoreDeveloperLogin) {
    // The desktop build stands in for the editor.
    ops.StoreDeveloperLogin(QString::fromUtf8(BuildSettings::DevLoginPhone),
                            QString::fromUtf8(BuildSettings::DevLoginSessionId),
                            QString::fromUtf8(BuildSettings::DevLoginAid));
  }

  connect(&AppLifecycle::instance(), &AppLifecycle::linkReceived, this,
          [this](const QString& url) { StartUpByUniversalLinks(url, false); });
  const QString launchUrl = AppLifecycle::instance().launchUrl();
  // A launch link is read before the first scene is chosen. Passing true keeps it from navigating
  // itself, since the branch below does that.
  if (!launchUrl.isEmpty()) StartUpByUniversalLinks(launchUrl, true);

  const QString sessionId = ops.StoredSessionId ? ops.StoredSessionId() : QString();
  // Without a stored session the login scene opens with no slide and is not pushed, so it stays
  // out of the history.
  if (sessionId.isEmpty())
    ChangeScene(SmsLoginScene(), false, false, false);
  else
    ChangeSceneLaunchApp();

  if (usePersonalPhoneNumDebug) {
    TimeSource::instance().after(16, this, [this] {
      const QString line =
          QStringLiteral("Using: ") + (ops.StoredLoginPhone ? ops.StoredLoginPhone() : QString());
      Log(line);
      ShowDebugScreenLog(line);
    });
  }
  // The texts of the server's error answers are asked for once the first
  // frame is out (the built-in texts stand until they arrive).
  WhenFirstFrameShown([this] {
    if (ops.FetchErrorMessages) ops.FetchErrorMessages();
  });
}

MarouScene ScreenController::SmsLoginScene() {
  return PhoneInfo::IsIOS() ? MarouScene::LoginSmsIos : MarouScene::LoginSmsAndroid;
}

// ---- Panels

QString ScreenController::MarouSceneToTitle(MarouScene scene) const {
  const QString key = MarouSceneTitleKey(scene);
  return key.isEmpty() ? QString() : LanguageContoller::Get(key);
}

// Despite the name, true means a match: the scene is read back from the panel's object name. A
// null panel gives false, so SetScene's tests also cover an empty slot.
bool ScreenController::SceneDiff(MarouScene scene, const ScenePanel* panel) {
  return panel && SceneObjNameToMarouScene(panel->objectName()) == scene;
}

// Builds a hidden panel at the rest position: the template's behaviour object first, then the QML
// item, which receives it as an initial property. A scene without a template gets the header-only
// layout; a layout error still gives a panel, but without an item.
ScenePanel* ScreenController::InstantiateScene(MarouScene scene) {
  auto* panel = new ScenePanel(scene, this);
  panel->setTitle(MarouSceneToTitle(scene));
  panel->setX(SceneCurrentRTOrgX);
  panel->setVisible(false);

  SceneTemplate tmpl;
  if (auto it = sceneTable_.find(scene); it != sceneTable_.end()) tmpl = it->second;
  if (tmpl.makeScreen) {
    QObject* screen = tmpl.makeScreen(panel);
    if (screen && !screen->parent()) screen->setParent(panel);
    panel->setScreen(screen);
  }
  if (engine_ && sceneParent_) {
    const QUrl layout = tmpl.layout.isEmpty() ? kHeaderOnlyLayout : tmpl.layout;
    // One component per layout address, kept for later panels and deleted in the destructor. The
    // reference writes a new component straight into the map.
    QQmlComponent*& component = components_[layout.toString()];
    if (!component) component = new QQmlComponent(engine_, layout, QQmlComponent::PreferSynchronous);
    if (component->isError()) {
      qCWarning(lcScene).noquote() << "scene layout" << layout.toString() << component->errorString();
    } else {
      QObject* root = component->createWithInitialProperties(
          {{QStringLiteral("panel"), QVariant::fromValue<QObject*>(panel)},
           {QStringLiteral("screen"), QVariant::fromValue<QObject*>(panel->screen())}});
      if (auto* item = qobject_cast<QQuickItem*>(root)) {
        item->setParentItem(sceneParent_);
        item->setParent(sceneParent_);
        panel->setItem(item);
        if (!panel->screen()) panel->setScreen(item);
        if (auto* hooks = dynamic_cast<SceneHooks*>(item)) hooks->SetTitle(int(scene));
      } else {
        if (!root)
          qCWarning(lcScene).noquote() << "scene layout" << layout.toString() << component->errorString();
        delete root;
      }
    }
  }
  return panel;
}

void ScreenController::DiscardSceneNext() {
  if (SceneChanging || !next_) return;
  discard(next_);
}

// Takes the slot by reference so that it is empty afterwards. Deletion is deferred because a
// discard can come from the panel's own slide end, as when ChangeUniqueJobB drops next_ after a
// step back.
void ScreenController::discard(ScenePanel*& panel) {
  if (!panel) return;
  panel->stopSlide();
  panel->setVisible(false);
  panel->deleteLater();
  panel = nullptr;
}

// side is -1 for left, 0 for the middle and 1 for right: with a rest position of 0 and a width of
// 750 a left neighbour waits at -750.
void ScreenController::placeAtRest(ScenePanel* panel, int side, bool visible) {
  if (!panel) return;
  panel->stopSlide();
  panel->setX(SceneCurrentRTOrgX + side * SceneLocalWidth);
  panel->setVisible(visible);
}

bool ScreenController::isEntryPanel(const ScenePanel* panel) const {
  return panel && SceneObjNameToMarouScene(panel->objectName()) == MarouScene::Entry;
}

void ScreenController::switchOffFellowApproval(ScenePanel* entry) {
  if (!isEntryPanel(entry)) return;
  if (SceneHooks* hooks = entry->hooks(); hooks && hooks->IsFellowApprovalMode()) hooks->FellowApprovalOff();
}

void ScreenController::showCurrentPanel() {
  if (!cur_) return;
  cur_->setVisible(true);
  if (SceneHooks* hooks = cur_->hooks()) hooks->SetupSafeAreaLayout();
}

// ---- Navigation

bool ScreenController::ChecktBackIsNext(MarouScene sceneNext) const {
  // Going to the scene just behind the current one is a step back. Top behind Used is the
  // exception: Used lies left of Top, so that move runs forward.
  return HistoryStack.size() >= 2 && sceneNext == HistoryStack[1] &&
         !(HistoryStack[1] == MarouScene::Top && currentScene_ == MarouScene::Used);
}

// Refused while a slide runs. With a history of Detail, Top, a call for Top is taken as backward
// even when isBack is false: Detail is popped and nothing is pushed. An ordinary forward change
// pushes the new scene when isPush is set.
void ScreenController::ChangeScene(MarouScene sceneNext, bool isBack, bool isTween, bool isPush) {
  if (SceneChanging) {
    Log(QStringLiteral("changeSceneNext: scene is changing now."));
    return;
  }
  const MarouScene from = currentScene_;
  const bool backward = isBack || ChecktBackIsNext(sceneNext);
  // Used is reached from Top as a step to the left, yet it is a new entry: the history Top becomes
  // Used, Top. The forward return from Used to Top is what pops it again.
  const bool usedFromTop = sceneNext == MarouScene::Used && from == MarouScene::Top;
  if ((backward && !usedFromTop) || (!backward && from == MarouScene::Used && sceneNext == MarouScene::Top)) {
    PinoExtensions::Pop(HistoryStack);
    Log(QStringLiteral("poped:  ") + PinoExtensions::ToString1Line(HistoryStack));
    isPush = false;
  }
  // SetScene comes before SceneChanging is raised, because it returns at once while the flag is
  // up.
  SetScene(sceneNext, backward, isPush);
  showCurrentPanel();

  SceneChanging = isTween;
  // The first scene has no predecessor to slide against, so it is put in place at once.
  if (from == MarouScene::main) {
    SceneChanging = false;
    placeAtRest(cur_, 0, true);
  } else {
    // SetScene has moved the old panel: after a step back it is in next_, otherwise in prev_.
    ChangeSceneAnimation(backward ? next_ : prev_, backward, isTween);
  }
  // Holds for a single change; SceneReList reads it in ChangeSceneAnimation.
  BackWithReList = false;
  Q_EMIT sceneChanged();
}

// Shifts the panels by one slot and reuses the neighbour already waiting there when it shows the
// wanted scene; otherwise a new panel is made. It starts no slide.
void ScreenController::SetScene(MarouScene scene, bool isBack, bool isPush) {
  if (scene == currentScene_ || SceneChanging) return;
  if (scene == MarouScene::Entry) ScreenBrightness::SetFull();
  if (currentScene_ == MarouScene::Entry) ScreenBrightness::Restore();
  currentScene_ = scene;

  if (isBack) {
    discard(next_);
    next_ = cur_;
    cur_ = prev_;
    prev_ = nullptr;
    if (!SceneDiff(scene, cur_)) {
      discard(cur_);
      cur_ = InstantiateScene(scene);
    }
    cur_->setVisible(true);
    // ChangeScene has already popped, so element 1 is the scene behind the new one: from Detail,
    // Entry, Top back to Entry leaves Entry, Top, and a Top panel is made for the next swipe back.
    if (HistoryStack.size() >= 2) prev_ = InstantiateScene(HistoryStack[1]);
  } else {
    discard(prev_);
    prev_ = cur_;
    cur_ = next_;
    next_ = nullptr;
    if (!SceneDiff(scene, cur_)) {
      discard(cur_);
      cur_ = InstantiateScene(scene);
    }
    cur_->setVisible(true);
    // Detail waits to the right of Entry, so a drag to the left has a panel to bring in.
    if (scene == MarouScene::Entry) next_ = InstantiateScene(MarouScene::Detail);
  }
  if (isPush) {
    PinoExtensions::Push(HistoryStack, scene);
    Log(QStringLiteral("-- pushed: ") + PinoExtensions::ToString1Line(HistoryStack));
  }
  Q_EMIT sceneChanged();
}

// d is the side cur_ comes from: going forward with a width of 750 it starts at +750 and ends at
// rest while moving goes to -750; a step back mirrors this.
void ScreenController::ChangeSceneAnimation(ScenePanel* moving, bool isBack, bool isTween) {
  const int d = isBack ? -1 : 1;
  // Protection is asked for during the change itself; SceneChangedJob lifts it again unless Entry
  // is the new scene.
  SetAntiScreenCapture();
  SceneReList(false);
  ScenePanel* neighbour = isBack ? prev_ : next_;
  if (neighbour != moving) placeAtRest(neighbour, d, false);

  if (!isTween) {
    ChangeUniqueJobA(moving, isBack);
    if (moving) {
      moving->stopSlide();
      moving->setVisible(false);
      moving->setX(SceneCurrentRTOrgX - d * SceneLocalWidth);
    }
    placeAtRest(cur_, 0, true);
    ChangeUniqueJobB(isBack);
    SceneChangedJob();
    return;
  }
  if (cur_) {
    cur_->setX(SceneCurrentRTOrgX + d * SceneLocalWidth);
    cur_->setVisible(true);
    // Both slides have the same length and the end work of each clears SceneChanging, so the
    // change also ends when moving is null.
    cur_->slideTo(SceneCurrentRTOrgX, kSlideMs, kSlideEasing, [this] { SceneChangedJob(); });
  }
  if (moving) {
    ChangeUniqueJobA(moving, isBack);
    QPointer<ScenePanel> guard(moving);
    moving->slideTo(SceneCurrentRTOrgX - d * SceneLocalWidth, kSlideMs, kSlideEasing, [this, guard, isBack] {
      if (guard) guard->setVisible(false);
      ChangeUniqueJobB(isBack);
      SceneChanging = false;
      Q_EMIT sceneChanged();
    });
  }
}

void ScreenController::ChangeUniqueJobA(ScenePanel* moving, bool isBack) {
  if (!isBack) switchOffFellowApproval(moving);
}

void ScreenController::ChangeUniqueJobB(bool isBack) {
  const auto isTopPanel = [](const ScenePanel* p) { return SceneDiff(MarouScene::Top, p); };
  if (isBack) {
    if (currentScene_ == MarouScene::Used) {
      if (!isTopPanel(next_)) {
        discard(next_);
        next_ = InstantiateScene(MarouScene::Top);
        placeAtRest(next_, 1, false);
      }
    } else if (((currentScene_ == MarouScene::LoginSmsIos || currentScene_ == MarouScene::LoginSmsAndroid) &&
                isTopPanel(next_)) ||
               currentScene_ == MarouScene::Top) {
      discard(next_);
    }
  } else if (prev_ && prev_->objectName() == QLatin1String("LoginScreen")) {
    discard(prev_);
    if (currentScene_ == MarouScene::Top) {
      prev_ = InstantiateScene(MarouScene::Used);
      placeAtRest(prev_, -1, false);
    }
  }
}

void ScreenController::SceneChangedJob() {
  SceneChanging = false;
  // The flag asks for one refresh and is cleared even if the screen has no hooks. Used is also
  // refreshed whenever AvailableTicketLoaded is set.
  if (ChangeSceneAndUpdateTicketDat || (AvailableTicketLoaded && currentScene_ == MarouScene::Used)) {
    if (SceneHooks* hooks = cur_ ? cur_->hooks() : nullptr) hooks->UpdateTicketDat();
    ChangeSceneAndUpdateTicketDat = false;
  }
  if (currentScene_ != MarouScene::Entry) UnsetAntiScreenCapture();
  Q_EMIT sceneChanged();
}

// With fewer than two entries there is no earlier scene, so the step goes to Used on the left.
// From Used with Top behind it the move is a forward slide to Top.
void ScreenController::BackScene(bool isTween) {
  if (HistoryStack.size() < 2) {
    ChangeScene(MarouScene::Used, true, isTween, true);
  } else if (HistoryStack[1] == MarouScene::Top && currentScene_ == MarouScene::Used) {
    ChangeScene(MarouScene::Top, false, true, true);
  } else {
    ChangeScene(HistoryStack[1], true, isTween, true);
  }
}

// Offers the back key to one layer after another: loading screen, popup, menu, modal window, login
// tutorial, scene history. The first that takes it ends the walk; when none does, the Android home
// screen is shown.
void ScreenController::NavigatinBarBack(bool /*isTween*/) {
  if (ops.IsLoadingShown && ops.IsLoadingShown()) {
    BindingAndroidIos::ShowAndroidHome();
    return;
  }
  if (ops.HistoryClosePopup) {
    const auto answer = ops.HistoryClosePopup();
    if (answer == PinoEnums::WindowBackStatus::Closed) return;
    // A popup that stays open sends the application home instead of letting the key reach the
    // layers below.
    if (answer == PinoEnums::WindowBackStatus::NotClosed) {
      BindingAndroidIos::ShowAndroidHome();
      return;
    }
  }
  if (ops.MenuExists && ops.MenuExists()) {
    if (ops.MenuHistoryBack) ops.MenuHistoryBack();
    return;
  }
  if (ops.HistoryCloseModal && ops.HistoryCloseModal() == PinoEnums::WindowBackStatus::Closed) return;
  if (IsLoginScene(currentScene_) && ops.LoginTutorialHistoryBack) {
    // Answers 1 and 2 mean the key is used up, 3 goes to the home screen, and other values fall
    // through to the history.
    const int answer = ops.LoginTutorialHistoryBack();
    if (answer == 1 || answer == 2) return;
    if (answer == 3) {
      BindingAndroidIos::ShowAndroidHome();
      return;
    }
  }
  if (HistoryStack.size() > 1) {
    BackScene(true);
    return;
  }
  BindingAndroidIos::ShowAndroidHome();
}

void ScreenController::ShowAllocationScreen(AllocationType type, const QString& registerName,
                                            const QString& registerTel, const APIRecords::TicketPtr& ticket,
                                            const APIRecords::InvitationPtr& invitation,
                                            const std::optional<APIRecords::ResponseFellow>& fellow,
                                            APIRecords::ResponseInvitation::EInvitationStatus invStatus) {
  if (!ops.ShowAllocationScreen) {
    Log(QStringLiteral("AllocationScreen: not available"));
    return;
  }
  ops.ShowAllocationScreen(type, registerName, registerTel, ticket, invitation, fellow, invStatus);
}

// A neighbour of the current scene is reached by an ordinary change; any other one restarts the
// history.
void ScreenController::ChangeSceneByMenu(MarouScene scene) {
  if (scene == currentScene_ || SceneChanging) {
    Log(QStringLiteral("Same scene or Scene is changing: ChangeSceneByMenu"));
    return;
  }
  if ((HistoryStack.size() >= 2 && scene == HistoryStack[1]) ||
      (scene == MarouScene::Used && currentScene_ == MarouScene::Top)) {
    ChangeScene(scene, true, true, true);
  } else if (scene == MarouScene::Top && currentScene_ == MarouScene::Used) {
    ChangeScene(MarouScene::Top, false, true, true);
  } else {
    discard(prev_);
    // The coming step back takes its panel from prev_. This one is reused when the target is Top;
    // for another target SetScene discards it and makes the right one.
    prev_ = InstantiateScene(MarouScene::Top);
    placeAtRest(prev_, -1, false);
    ResetBackHistoryAndChangeSceneWithBack(scene, true);
  }
}

// Jumps running slides to their end and runs their end work, so that a following ChangeScene is
// not refused.
void ScreenController::FinishSceneChange() {
  // A finished slide's end work may start no further slide, but look again.
  for (int round = 0; round < 4 && SceneChanging; ++round) {
    bool any = false;
    for (ScenePanel* panel : {cur_, prev_, next_}) {
      QPointer<ScenePanel> guard(panel);
      if (guard && guard->isSliding()) {
        guard->finishSlide();
        any = true;
      }
    }
    if (!any) break;
  }
  if (SceneChanging) {
    SceneChanging = false;
    Q_EMIT sceneChanged();
  }
}

void ScreenController::ApplicationPause(bool paused) {
  // Copied as guarded pointers, since a hook may change scenes and destroy panels during the loop.
  const QList<QPointer<ScenePanel>> panels{cur_, prev_, next_};
  for (const auto& panel : panels)
    if (SceneHooks* hooks = panel ? panel->hooks() : nullptr) hooks->OnApplicationPause(paused);
}

void ScreenController::ChangeSceneLaunchApp() {
  FinishSceneChange();
  ResetSceneHistory(MarouScene::None);
  ChangeScene(MarouScene::Top, false, true, true);
  // Used waits left of Top for the swipe back; the first frame shows Top alone.
  WhenFirstFrameShown([this] {
    // The scene may have changed while this waited for the frame.
    if (currentScene_ != MarouScene::Top) return;
    discard(prev_);
    prev_ = InstantiateScene(MarouScene::Used);
    placeAtRest(prev_, -1, false);
  });
}

// Unlike ChangeSceneLaunchApp this puts no Used panel in prev_: the old panel is sliding out there
// and would be discarded mid-slide.
void ScreenController::ChangeSceneLoginToTop() {
  FinishSceneChange();
  ResetSceneHistory(MarouScene::None);
  ChangeScene(MarouScene::Top, false, true, true);
}

void ScreenController::ShowOnlyLogin() {
  // Called after the stored sign-in was reset (311): the way to the login
  // scene must not be dropped because a slide happens to run.
  FinishSceneChange();
  ResetBackHistoryAndChangeSceneWithBack(SmsLoginScene(), false);
}

void ScreenController::ShowOnlyLoginPhone() {
  ChangeScene(MarouScene::LoginPhone, false, true, false);
}

void ScreenController::ShowOnlyLoginSms() {
  ChangeScene(SmsLoginScene(), false, true, false);
}

void ScreenController::ResetBackHistoryAndChangeSceneWithBack(MarouScene scene, bool isPush) {
  // The change would be dropped; the history is left as it is with it.
  if (SceneChanging) {
    Log(QStringLiteral("changeSceneNext: scene is changing now."));
    return;
  }
  // The wanted scene goes in with the current one on top, so ChangeScene's pop brings the target
  // to the front. For Used from Detail: Detail, Used, Top becomes Used, Top, which keeps Top
  // behind Used.
  HistoryStack.clear();
  if (scene == MarouScene::Used) {
    PinoExtensions::Push(HistoryStack, MarouScene::Top);
    PinoExtensions::Push(HistoryStack, MarouScene::Used);
  } else {
    PinoExtensions::Push(HistoryStack, scene);
  }
  PinoExtensions::Push(HistoryStack, currentScene_);
  discard(next_);
  ChangeScene(scene, true, true, isPush);
}

void ScreenController::ResetSceneHistory(MarouScene current) {
  HistoryStack.clear();
  if (current == MarouScene::None) return;
  PinoExtensions::Push(HistoryStack, current);
  Log(QStringLiteral("reset: ") + PinoExtensions::ToString1Line(HistoryStack));
}

void ScreenController::SceneReList(bool isCompletion) {
  // ChangeSceneAnimation passes false, so there the list is rebuilt only if BackWithReList was set
  // before the change.
  if (!isCompletion && !BackWithReList) return;
  if (SceneHooks* hooks = cur_ ? cur_->hooks() : nullptr) hooks->ReList();
}

void ScreenController::SceneReload(bool isCompulsion) {
  if (!isCompulsion || !cur_) return;
  switch (currentScene_) {
    case MarouScene::Top:
    case MarouScene::Used:
    case MarouScene::Detail:
    case MarouScene::Entry:
      if (SceneHooks* hooks = cur_->hooks()) hooks->Reload(false);
      break;
    default:
      break;
  }
}

// Finishes a released drag. A panel pulled right brings in prev_, pulled left next_; past the
// threshold the move is completed, short of it everything slides back. At a width of 750 the
// threshold is 277.5 units.
void ScreenController::ContentResetPosOrTransiton() {
  const double rest = SceneCurrentRTOrgX;
  // Not displaced: no slide is needed, only the protection that a drag towards Entry may have set
  // is lifted.
  if (!cur_ || cur_->x() == rest) {
    if (currentScene_ != MarouScene::Entry) UnsetAntiScreenCapture();
    return;
  }
  const double a = cur_->x() - rest;
  const double b = SceneLocalWidth * kDragThreshold;
  SceneChanging = true;
  double target = rest;
  bool released = false;  // whether a neighbour's slide ends the release

  if (a > 0 && prev_) {
    prev_->stopSlide();
    bool complete = a > b;
    if (complete && HistoryStack.size() >= 2 && HistoryStack[1] == MarouScene::Entry &&
        ops.RaisePreEnterPopups) {
      // When the operation answers true the drag slides back, and the callback makes the change to
      // Entry later.
      if (ops.RaisePreEnterPopups([this] { ChangeScene(MarouScene::Entry, true, true, true); }))
        complete = false;
    }
    if (complete) {
      target = rest + SceneLocalWidth;
      prev_->slideTo(rest, kDragReleaseMs, kDragReleaseEasing, [this] {
        // Lowered first, since ChangeScene refuses while it is up. The panels already stand in
        // place, so BackScene runs without a slide to bring slots and history into line.
        SceneChanging = false;
        BackScene(false);
        if (currentScene_ != MarouScene::Entry) UnsetAntiScreenCapture();
      });
    } else {
      QPointer<ScenePanel> guard(prev_);
      prev_->slideTo(rest - SceneLocalWidth, kDragReleaseMs, kDragReleaseEasing, [this, guard] {
        if (guard) guard->setVisible(false);
        SceneChanging = false;
        Q_EMIT sceneChanged();
      });
    }
    released = true;
    placeAtRest(next_, 1, false);
  } else if (a < 0 && next_) {
    next_->stopSlide();
    if (a < -b) {
      switchOffFellowApproval(cur_);
      target = rest - SceneLocalWidth;
      QPointer<ScenePanel> guard(next_);
      next_->slideTo(rest, kDragReleaseMs, kDragReleaseEasing, [this, guard] {
        SceneChanging = false;
        // next_ already shows the wanted scene, so SetScene takes it over as cur_ and pushes it on
        // the history.
        if (guard) SetScene(SceneObjNameToMarouScene(guard->objectName()), false, true);
      });
    } else {
      QPointer<ScenePanel> guard(next_);
      next_->slideTo(rest + SceneLocalWidth, kDragReleaseMs, kDragReleaseEasing, [this, guard] {
        if (guard) guard->setVisible(false);
        SceneChanging = false;
        Q_EMIT sceneChanged();
      });
    }
    released = true;
    placeAtRest(prev_, -1, false);
  }
  // With a neighbour, that panel's end work lowers the flag; cur_ does so only when it slid back
  // alone.
  cur_->slideTo(target, kDragReleaseMs, kDragReleaseEasing, [this, released] {
    if (!released) {
      SceneChanging = false;
      Q_EMIT sceneChanged();
    }
  });
  Q_EMIT sceneChanged();
}

void ScreenController::EntrySceneSetAntiScreenCapture() {
  // Entry waits on the left and a drag can uncover it, so protection is set while it is still a
  // neighbour.
  if (isEntryPanel(prev_)) SetAntiScreenCapture();
}

// ---- Deep links

UniversalLinkParams ScreenController::ReadUniversalLinkParams(const QString& url) {
  UniversalLinkParams params;
  // Without a question mark the whole text is read as the query. Example: ?ex_app=A1&x=2 gives the
  // code A1 and the unknown piece x=2; ex_app= without a value also counts as unknown.
  const int q = url.indexOf(QLatin1Char('?'));
  const QString query = q < 0 ? url : url.mid(q + 1);
  for (const QString& piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts[0] == QLatin1String("ex_app"))
      params.exAppCodes << parts[1];
    else
      params.unknown << piece;
  }
  return params;
}

void ScreenController::SetUniversalLinksParams(const QString& url) {
  Log(QStringLiteral("ex app url:") + url);
  const UniversalLinkParams params = ReadUniversalLinkParams(url);
  for (const QString& code : params.exAppCodes) {
    // With several codes the last one stays.
    UnivLinksExAppCode = code;
    Log(QStringLiteral("UniversalLinksExAppCode:") + code);
  }
  for (const QString& piece : params.unknown) Log(QStringLiteral("unknown url param:") + piece);
}

void ScreenController::StartUpByUniversalLinks(const QString& url, bool isStartup) {
  UnivLinksExAppCode = QString(QLatin1String(""));  // empty, not "none came"
  UnivLinksDoJudge = true;
  UnivLinksUrl = url;
  SetUniversalLinksParams(url);
  // A link without a code leaves nothing to judge and changes no scene.
  if (UnivLinksExAppCode.isEmpty()) {
    UnivLinksDoJudge = false;
    return;
  }
  // At start-up Start chooses the scene, and during login the code just waits in
  // UnivLinksExAppCode.
  if (isStartup) return;
  if (IsLoginScene(currentScene_)) return;
  if (currentScene_ == MarouScene::Top) {
    if (SceneHooks* hooks = cur_ ? cur_->hooks() : nullptr) hooks->Reload(false);
    return;
  }
  // From the remaining scenes the panels and the history are dropped and Top is opened afresh.
  // Slides are finished first, or ChangeScene would refuse the change.
  FinishSceneChange();
  if (ops.TopAppAtStart) ops.TopAppAtStart();
  discard(prev_);
  discard(cur_);
  discard(next_);
  HistoryStack.clear();
  ChangeSceneLaunchApp();
}

void ScreenController::ShowMessageAppLinksPermission() {
  const int level = PhoneInfo::GetSDKLevel();
  Log(QStringLiteral("AppLinks sdk: ") + QString::number(level));
  if (!PhoneInfo::IsAndroid() || level <= PhoneInfo::Android11Api30) return;
  const auto state = AndroidDomainState::GetAllState();
  Log(QStringLiteral("AppLinks isLinkHandlingAllowed: ") +
      (state.linkHandlingAllowed ? QStringLiteral("True") : QStringLiteral("False")));
  if (state.linkHandlingAllowed || !ops.ShowInfoOneAndClose) return;
  ops.ShowInfoOneAndClose(
      QStringLiteral("アプリリンク設定の許可のお願い"),
      QStringLiteral("アーティストアプリなど他アプリとの連携のため、アプリリンク設定の許可が必要です。\n"
                     "OSによって文言が異なりますが「対応リンクを開く」などで設定をオンにしてください。"),
      QStringLiteral("アプリリンク設定を開く"), [] { AndroidDomainState::RequestLink(); },
      PinoEnums::PopupHierarchy::Error);
}

// ---- Background and return

void ScreenController::ResumeReload(bool pauseStatus, const std::function<void()>& act,
                                    const std::function<void()>& timeNotReachAct) {
  const qint64 now = TimeSource::instance().runningMs();
  // The pause sets the deadline, the return compares with it. A reload does not move it; the next
  // pause does.
  if (pauseStatus) {
    reloadTime = now + qint64(Constants::OnResumeReloadTIme) * 60 * 1000;
    return;
  }
  if (now >= reloadTime) {
    Log(QStringLiteral("over ") + QString::number(Constants::OnResumeReloadTIme) +
        QStringLiteral(" minutes, Reload!"));
    if (act) act();
  } else if (timeNotReachAct) {
    timeNotReachAct();
  }
}

// ---- Capture protection

void ScreenController::SetAntiScreenCapture() {
  if (ScreenCapture) return;
  BindingAndroidIos::SetAntiScreenCapture();
  // Protection can begin while a recording already runs, so the state is asked for here as well as
  // awaited through the status signal.
  if (PhoneInfo::Android15Api35AndAbove() && BindingAndroidIos::IsCaptured()) ShowNoCaptureView();
}

void ScreenController::UnsetAntiScreenCapture() {
  // Entry keeps its protection whoever calls this.
  if (currentScene_ == MarouScene::Entry) return;
  BindingAndroidIos::UnsetAntiScreenCapture();
  if (PhoneInfo::Android15Api35AndAbove()) HideNoCaptureView();
}

void ScreenController::ShowNoCaptureView() {
  if (ops.CloseQrPopup) ops.CloseQrPopup();
  // An Entry panel can also be a waiting neighbour, so all three slots are searched; the first one
  // found is covered.
  for (ScenePanel* panel : {cur_, next_, prev_}) {
    if (isEntryPanel(panel)) {
      if (SceneHooks* hooks = panel->hooks()) hooks->ShowNoCaptureView();
      return;
    }
  }
}

void ScreenController::HideNoCaptureView() {
  ScenePanel* panel = currentScene_ == MarouScene::Entry ? cur_ : prev_;
  if (!isEntryPanel(panel)) return;
  if (SceneHooks* hooks = panel->hooks()) hooks->HideNoCaptureView();
}

void ScreenController::ScreenCaptureStatusChanged(const QString& status) {
  Log(QStringLiteral("captureStatus: ") + status);
  if (ScreenCapture) return;
  if (status == QLatin1String("start"))
    ShowNoCaptureView();
  else if (status == QLatin1String("stop"))
    HideNoCaptureView();
}

// ---- Data refresh

void ScreenController::UpdateData(bool isUsed, std::function<void(int)> callback) {
  // The loading screen goes up first, and each way out below takes it down before callback gets
  // the status.
  if (ops.ShowLoadingScreen) ops.ShowLoadingScreen(QString(), QString());
  auto fetch = [this, isUsed, callback] {
    if (!ops.GetTicketData) {
      if (ops.HideLoadingScreen) ops.HideLoadingScreen();
      if (callback) callback(int(PinoEnums::APIStatus::NoResponse));
      return;
    }
    ops.GetTicketData(isUsed, [this, callback](int status) {
      if (ops.HideLoadingScreen) ops.HideLoadingScreen();
      if (status == int(PinoEnums::APIStatus::Valid) && ops.HasCurrentTicket && ops.HasCurrentTicket() &&
          ops.DownloadCurrentCompletionImage)
        ops.DownloadCurrentCompletionImage();
      if (callback) callback(status);
    });
  };
  if (!ops.OfflineProcess) {
    fetch();
    return;
  }
  ops.OfflineProcess([this, fetch, callback](int status) {
    // No answer from the offline step ends the update here; with other answers the ticket request
    // follows.
    if (status == int(PinoEnums::APIStatus::NoResponse)) {
      if (ops.HideLoadingScreen) ops.HideLoadingScreen();
      if (callback) callback(status);
      return;
    }
    fetch();
  });
}

void ScreenController::UpdateTicketData(std::function<void(int)> callback) {
  if (ops.ShowLoadingScreen) ops.ShowLoadingScreen(QString(), QString());
  // A missing operation is answered as NoResponse, so the caller still gets its callback.
  if (!ops.GetAvailableTicketData) {
    if (ops.HideLoadingScreen) ops.HideLoadingScreen();
    if (callback) callback(int(PinoEnums::APIStatus::NoResponse));
    return;
  }
  ops.GetAvailableTicketData([this, callback](int status) {
    if (ops.HideLoadingScreen) ops.HideLoadingScreen();
    if (callback) callback(status);
  });
}

// ---- Veil, tap sink, diagnostics

void ScreenController::SetNoInteract(bool flag) {
  // The veil is set before the comparison, so one created after the last call still takes the
  // state.
  if (auto* veil = Layer(QStringLiteral("noInteractVeil"))) veil->setVisible(flag);
  if (noInteract_ == flag) return;
  noInteract_ = flag;
  Q_EMIT noInteractChanged();
}

void ScreenController::DoNothing() {
  Log(QStringLiteral("Tapped"));
}

void ScreenController::ShowDebugScreenLog(const QString& message) {
  ScreenDebugLog::instance().Write(message, useScreenDebugLog);
}

void ScreenController::ShowDebugScreenLogExAppCode() {
  ShowDebugScreenLog(QStringLiteral("UnivLinksUrl: ") + UnivLinksUrl);
  // Null means no link has been processed, empty that the last one carried no code;
  // StartUpByUniversalLinks sets an empty, non-null text for this.
  const QString code = UnivLinksExAppCode.isNull()    ? QStringLiteral("null")
                       : UnivLinksExAppCode.isEmpty() ? QStringLiteral("none")
                                                      : UnivLinksExAppCode;
  const QString line = QStringLiteral("ExAppCode: ") + code;
  if (currentScene_ == MarouScene::main)
    Log(line);
  else
    ShowDebugScreenLog(line);
}

QString ScreenController::StoredAid() const {
  return ops.StoredAid ? ops.StoredAid() : QString();
}

void ScreenController::ShowDrumrollScreen(const QStringList& list, std::function<void(int)> callback,
                                          int defaultNum) {
  if (ops.ShowDrumrollScreen)
    ops.ShowDrumrollScreen(list, std::move(callback), defaultNum);
  else
    Log(QStringLiteral("ShowDrumrollScreen: not available"));
}

void ScreenController::ShowDrumrollSearchScreen(const QStringList& list, std::function<void(int)> callback,
                                                int defaultNum, std::function<void()> cancelled) {
  if (ops.ShowDrumrollSearchScreen) {
    ops.ShowDrumrollSearchScreen(list, std::move(callback), defaultNum, std::move(cancelled));
    return;
  }
  Log(QStringLiteral("ShowDrumrollSearchScreen: not available"));
  // Without the screen the caller is told it was cancelled, so it does not wait for an answer.
  if (cancelled) cancelled();
}

void ScreenController::Log(const QString& text) {
  qCInfo(lcScene).noquote() << text;
  // Without a controller only the logging category gets the text.
  if (g_instance) Q_EMIT g_instance->logWritten(text);
}

bool ScreenController::UseScreenDebugLogNow() {
  // While no controller exists the build setting decides.
  return g_instance ? g_instance->useScreenDebugLog : BuildSettings::UseScreenDebugLog;
}
