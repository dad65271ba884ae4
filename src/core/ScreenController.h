#pragma once
// The one long-lived controller of the application: start-up, the scene
// table, the three scene panels (previous, current, next) side by side, the
// back history, forward/backward/menu navigation with slide transitions, the
// back key, deep links, the reload after a long stay in the background,
// capture protection while the entry scene shows a ticket, and the two data
// refreshes the ticket screens use. It also holds the popup stack and the
// server clock (their own classes).
//
// Operations that other subsystems carry out (overlays, requests, stored
// state, texts, screens) are reached through `ops`, filled in by their owners
// at start-up; an unfilled operation behaves as "nothing there".

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/AllocationType.h"
#include "core/MarouScene.h"
#include "core/PinoEnums.h"
#include "core/ScenePanel.h"
#include "net/APIRecords.h"

class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class PopupStack;   // the dialog and popup stack
namespace Wire {
struct ResponseTicket;
struct ResponseNewsLink;
using TicketPtr = std::shared_ptr<ResponseTicket>;
}  // namespace Wire
class ServerClock;  // the server clock and device-clock check
class SceneHooks;
namespace Wire {
struct ResponseTicket;
}

// How a scene's screen is made: the QML layout template and, optionally, the
// C++ behaviour object. Without a layout the header-only template is used;
// without a maker the QML root item is the screen object.
struct SceneTemplate {
  QUrl layout;
  std::function<QObject*(ScenePanel* panel)> makeScreen;
};

// Pairs of scene and template as authored, turned into a dictionary on the
// first GetTable(). Screens register their scene before the controller starts.
class SceneTable {
 public:
  static SceneTable& instance();
  void Add(MarouScene scene, SceneTemplate tmpl);
  const std::map<MarouScene, SceneTemplate>& GetTable();

 private:
  QList<std::pair<MarouScene, SceneTemplate>> pairs_;
  std::map<MarouScene, SceneTemplate> table_;
  bool built_ = false;
};

// The parameters of a deep link: every "ex_app" value (the last one counts)
// and the other pieces, in order.
struct UniversalLinkParams {
  QStringList exAppCodes;
  QStringList unknown;
};

// What navigation needs from the other subsystems.
struct ScreenControllerOps {
  using StatusCallback = std::function<void(int statusCode)>;

  // ---- Popup stack
  std::function<bool()> IsLoadingShown;
  std::function<void(const QString& message, const QString& notice)> ShowLoadingScreen;
  std::function<void()> HideLoadingScreen;
  std::function<PinoEnums::WindowBackStatus()> HistoryClosePopup;
  std::function<bool()> MenuExists;
  std::function<void()> MenuHistoryBack;
  std::function<PinoEnums::WindowBackStatus()> HistoryCloseModal;
  // Information dialog: title, message, primary button title, primary action,
  // precedence (button mode ONE_AND_CLOSE, hidden on primary).
  std::function<void(const QString&, const QString&, const QString&, std::function<void()>,
                     PinoEnums::PopupHierarchy)>
      ShowInfoOneAndClose;
  std::function<void()> CloseQrPopup;
  // ---- Login screens: the tutorial's answer to the back key (0 go on, 1 or
  // 2 handled, 3 send the application to the background).
  std::function<int()> LoginTutorialHistoryBack;
  // ---- Organiser popups: raises the pre-entry popups of the current ticket
  // when due, `change` running on the confirmation of the last; false when
  // none are due.
  std::function<bool(std::function<void()> change)> RaisePreEnterPopups;
  // The organisers' popups, the resale popups and the news popup; the
  // names and arguments are the controller's operations of the same name.
  using Cb = std::function<void()>;
  std::function<bool(const Wire::TicketPtr&, PinoEnums::PerformancePopupTiming, Cb positive, Cb negative,
                     PinoEnums::PopupHierarchy, bool isPromptDist)>
      ShowPerformancePopupScreen;
  std::function<bool(const Wire::TicketPtr&, Cb defualtAct, Cb positive, Cb negative,
                     PinoEnums::PerformancePopupTiming)>
      ShowPopupOrChangeScene;
  std::function<bool(const Wire::TicketPtr&, PinoEnums::PerformancePopupTiming)> WillShowPerformancePopup;
  std::function<void(const Wire::TicketPtr&, qsizetype periodIndex, PinoEnums::ResalePopupType, Cb positive,
                     Cb negative, PinoEnums::PopupHierarchy)>
      AddResalePopupScreen;
  std::function<bool(const Wire::ResponseTicket&)> ResalePopupEnablility;
  std::function<bool(const Wire::ResponseTicket&)> ResaleEnablilityStart;
  std::function<bool(const Wire::ResponseTicket&)> ResalePeriodEnablility;
  std::function<void()> ResaleOpen;
  std::function<void(const QString& title, const QString& message, const QList<Wire::ResponseNewsLink>& links,
                     Cb closeCallback, PinoEnums::PopupHierarchy)>
      ShowNewsScreen;
  // The entry screen's pre-entry popups, asked for every frame while `screen` shows the ticket.
  std::function<void(const Wire::TicketPtr&, QObject* screen)> WatchPreEnterPopupsOnEntry;
  // ---- Top screen: run its start-up work again on the next showing.
  std::function<void()> TopAppAtStart;
  // ---- Requests and stored state
  std::function<void(StatusCallback)> OfflineProcess;
  std::function<void(bool isUsed, StatusCallback)> GetTicketData;
  std::function<void(StatusCallback)> GetAvailableTicketData;
  std::function<bool()> HasCurrentTicket;
  std::function<void()> DownloadCurrentCompletionImage;
  std::function<void()> FetchErrorMessages;
  std::function<QString()> StoredSessionId;
  std::function<QString()> StoredAid;
  std::function<QString()> StoredLoginPhone;
  std::function<void(const QString& phone, const QString& sessionId, const QString& aid)> StoreDeveloperLogin;
  std::function<bool()> IsProductionEndpoint;
  // ---- Shell: the session check, the report and version screens, the
  // debug modal and the menu's targets; filled by the application's wiring.
  // An empty one means its screen is not part of this build.
  std::function<void(bool fromLogin, std::function<void()> callback)> IntervalCheckOnAppStart;
  std::function<void(int performanceID, const QString& enteredTime)> IntervalCheckEntered;
  std::function<void(int reportMode)> ShowReportScreen;
  std::function<void()> ShowVersionModal;
  std::function<void()> ShowDebugModal;
  std::function<void()> HideDebugModal;
  std::function<void()> ShowInAccidentScreen;
  // Outage mode: false when the ticket's outage has just ended (the bar is
  // hidden and screen laid out again; the caller redraws). Empty: true.
  std::function<bool(Wire::ResponseTicket* ticket, SceneHooks* screen)> IsDuringInAccident;
  std::function<void()> ShowCustomerDatModal;
  std::function<void()> ShowContactAgreementScreen;
  std::function<void()> Quit;
  // ---- Ticket distribution: the allocation popup (filled by its wiring).
  std::function<void(AllocationType type, const QString& registerName, const QString& registerTel,
                     const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
                     const std::optional<APIRecords::ResponseFellow>& fellow,
                     APIRecords::ResponseInvitation::EInvitationStatus invStatus)>
      ShowAllocationScreen;
  // ---- Drum-roll pickers (the distribution controls' popups)
  using PickerCallback = std::function<void(int index)>;
  std::function<void(const QStringList& list, PickerCallback callback, int defaultNum)> ShowDrumrollScreen;
  std::function<void(const QStringList& list, PickerCallback callback, int defaultNum,
                     std::function<void()> cancelled)>
      ShowDrumrollSearchScreen;
};

class ScreenController : public QObject {
  Q_OBJECT
  Q_PROPERTY(int currentScene READ currentSceneValue NOTIFY sceneChanged)
  Q_PROPERTY(bool sceneChanging READ sceneChanging NOTIFY sceneChanged)
  Q_PROPERTY(double canvasScaleFactor READ CanvasScaleFactor NOTIFY canvasChanged)
  Q_PROPERTY(double sceneLocalWidth MEMBER SceneLocalWidth NOTIFY canvasChanged)
  Q_PROPERTY(bool noInteract READ noInteract NOTIFY noInteractChanged)
 public:
  // Becomes the instance; the scene table is taken at this moment.
  explicit ScreenController(QObject* parent = nullptr);
  ~ScreenController() override;

  static ScreenController& instance();
  static bool exists();

  ScreenControllerOps ops;
  PopupStack* popupStack = nullptr;
  ServerClock* serverClock = nullptr;

  // ---- Process-wide navigation state
  static QList<MarouScene> HistoryStack;
  static bool SceneChanging;

  // ---- Fields
  double SceneCurrentRTOrgX = 0;
  double SceneLocalWidth = 750;
  bool BackWithReList = true;
  bool ChangeSceneAndUpdateTicketDat = false;
  bool AvailableTicketLoaded = false;
  // Running time (TimeSource::runningMs, counting device sleep) after which a
  // return from the background reloads; a change of the wall clock moves nothing.
  qint64 reloadTime = 0;
  QString UnivLinksExAppCode;
  bool UnivLinksDoJudge = false;
  PinoEnums::ExAppCode UnivLinksExAppCodeRes = PinoEnums::ExAppCode::INVALID;
  QString UnivLinksUrl = QStringLiteral("def0");
  float statusBarHeight = -1;
  float safeAreaBottom = -1;
  QPointer<QObject> NowKeyboard;
  // Development switches (forced off in production builds and with the
  // production endpoint).
  bool ScreenCapture = false;
  bool usePersonalPhoneNumDebug = false;
  bool useScreenDebugLog = false;
  bool useErrorLog = true;
  bool AllowCheatTime = false;
  bool SmsRetrieverStatusSetTimeout = false;
  bool useCustomerDatUpdateInterval7Days = false;
  bool useCustomerDatSave7MonthsAgo = false;

  // ---- Drawing surface and layers
  // Attaches the window and its scene layer; panels created afterwards get
  // their QML items. Without it (unit tests) panels have no items.
  void AttachCanvas(QQuickWindow* window, QQmlEngine* engine, QQuickItem* sceneParent);
  // Window pixels per layout unit (750 units across), read afresh.
  double CanvasScaleFactor() const;
  QQuickItem* Layer(const QString& name) const;
  // Replaces the template of one scene after start (tests, late registration).
  void ReplaceSceneTemplate(MarouScene scene, SceneTemplate tmpl);

  // ---- Start-up (first frame)
  void Start();
  // Runs `work` once the window has shown its first frame: what that frame
  // does not need waits for it (a window that draws nothing holds it back a
  // moment only). At once when the frame is out already or there is no
  // window to draw (unit tests).
  void WhenFirstFrameShown(std::function<void()> work);
  bool FirstFrameShown() const;

  // ---- Navigation
  MarouScene CurrentScene() const { return currentScene_; }
  int currentSceneValue() const { return int(currentScene_); }
  bool sceneChanging() const { return SceneChanging; }
  void ChangeScene(MarouScene sceneNext, bool isBack, bool isTween, bool isPush);
  void SetScene(MarouScene scene, bool isBack, bool isPush);
  void BackScene(bool isTween);
  void NavigatinBarBack(bool isTween);
  void ChangeSceneByMenu(MarouScene scene);
  // Opens the allocation popup for one seat (through `ops`; nothing without it).
  void ShowAllocationScreen(AllocationType type, const QString& registerName, const QString& registerTel,
                            const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
                            const std::optional<APIRecords::ResponseFellow>& fellow,
                            APIRecords::ResponseInvitation::EInvitationStatus invStatus);
  void ChangeSceneLaunchApp();
  // Completes a running slide or drag release at once (its end work included),
  // so navigation the system starts is never dropped or half done.
  void FinishSceneChange();
  // The platform's background (true) and return (false), passed to the screens
  // of the three panels.
  void ApplicationPause(bool paused);
  void ChangeSceneLoginToTop();
  void ShowOnlyLogin();
  void ShowOnlyLoginPhone();
  void ShowOnlyLoginSms();
  void ResetBackHistoryAndChangeSceneWithBack(MarouScene scene, bool isPush);
  void ResetSceneHistory(MarouScene current);
  bool ChecktBackIsNext(MarouScene sceneNext) const;
  void SceneReList(bool isCompletion);
  void SceneReload(bool isCompulsion);
  void ContentResetPosOrTransiton();
  void EntrySceneSetAntiScreenCapture();
  // The platform's SMS login scene.
  static MarouScene SmsLoginScene();

  QString MarouSceneToTitle(MarouScene scene) const;
  static bool SceneDiff(MarouScene scene, const ScenePanel* panel);

  ScenePanel* ScenePrevRT() const { return prev_; }
  ScenePanel* SceneCurrentRT() const { return cur_; }
  ScenePanel* SceneNextRT() const { return next_; }
  // Drops the pre-built next scene (a reset: it was built from the data that
  // is gone). Left alone while a scene change uses it.
  void DiscardSceneNext();
  QString CurrentPanelName() const { return cur_ ? cur_->objectName() : QString(); }

  // ---- Deep links
  void StartUpByUniversalLinks(const QString& url, bool isStartup);
  void SetUniversalLinksParams(const QString& url);
  static UniversalLinkParams ReadUniversalLinkParams(const QString& url);
  void ShowMessageAppLinksPermission();

  // ---- Background and return
  void ResumeReload(bool pauseStatus, const std::function<void()>& act,
                    const std::function<void()>& timeNotReachAct = {});

  // ---- Capture protection
  void SetAntiScreenCapture();
  void UnsetAntiScreenCapture();
  void ShowNoCaptureView();
  void HideNoCaptureView();
  void ScreenCaptureStatusChanged(const QString& status);
  void IosStatusBarChangeCallback(const QString&) {}

  // ---- Drum-roll pickers
  // The scroll-wheel picker over `list` at `defaultNum`; the chosen index
  // goes to `callback` (closing the picker decides on the middle row).
  void ShowDrumrollScreen(const QStringList& list, std::function<void(int)> callback, int defaultNum);
  // The same with a word search; `callback` gets the index in the full list.
  // Closing it without deciding, or deciding on an empty list, calls
  // `cancelled` instead.
  void ShowDrumrollSearchScreen(const QStringList& list, std::function<void(int)> callback, int defaultNum,
                                std::function<void()> cancelled = {});

  // ---- Data refresh
  void UpdateData(bool isUsed, std::function<void(int)> callback);
  void UpdateTicketData(std::function<void(int)> callback);

  // ---- Interaction veil, tap sink, diagnostics
  void SetNoInteract(bool flag);
  bool noInteract() const { return noInteract_; }
  Q_INVOKABLE void DoNothing();
  void ShowDebugScreenLog(const QString& message);
  // The last deep link and its code ("null" when none came, "none" when empty).
  void ShowDebugScreenLogExAppCode();
  QString StoredAid() const;
  // The log output of navigation ("changeSceneNext: ...").
  static void Log(const QString& text);
  // Whether debug lines are shown right now (the instance's switch).
  static bool UseScreenDebugLogNow();

 Q_SIGNALS:
  void sceneChanged();
  void canvasChanged();
  void noInteractChanged();
  // Every line of the log output (diagnostics and tests listen).
  void logWritten(const QString& line);

 private:
  ScenePanel* InstantiateScene(MarouScene scene);
  void discard(ScenePanel*& panel);
  void placeAtRest(ScenePanel* panel, int side, bool visible);  // side −1 previous, 0 current, +1 next
  void ChangeSceneAnimation(ScenePanel* moving, bool isBack, bool isTween);
  void ChangeUniqueJobA(ScenePanel* moving, bool isBack);
  void ChangeUniqueJobB(bool isBack);
  void SceneChangedJob();
  bool isEntryPanel(const ScenePanel* panel) const;
  void switchOffFellowApproval(ScenePanel* entry);
  void showCurrentPanel();
  void applyDevelopmentSettings();

  MarouScene currentScene_ = MarouScene::main;
  ScenePanel* prev_ = nullptr;
  ScenePanel* cur_ = nullptr;
  ScenePanel* next_ = nullptr;
  std::map<MarouScene, SceneTemplate> sceneTable_;
  QPointer<QQuickWindow> window_;
  QPointer<QQmlEngine> engine_;
  QPointer<QQuickItem> sceneParent_;
  QHash<QString, QQmlComponent*> components_;
  bool noInteract_ = false;
  bool started_ = false;
  bool firstFrameShown_ = false;
  std::vector<std::function<void()>> afterFirstFrame_;
  void firstFrameShown();
};
