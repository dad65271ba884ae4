#pragma once
// The popup stack and the single overlay slots. Overlays never show
// themselves: they enter the stack with a precedence and only the best one
// (element 0) is visible; the loading overlay, the short message, the menu
// and the modal window each live in a slot of their own. ScreenController
// holds the one instance.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/PinoEnums.h"
#include "core/PopupHierarchy.h"
#include "core/PopupServices.h"
#include "core/ScreenInfo.h"

class ScreenError;
class ScreenInfoScroll;
class ScreenLoading;
class ShortMessageScreen;
class ModalScreen;
class ScreenController;

class PopupStack : public QObject {
  Q_OBJECT
  // Overlays of the popup layer, in creation order (the QML popup layer's model).
  Q_PROPERTY(QList<QObject*> overlays READ overlays NOTIFY overlaysChanged)
  Q_PROPERTY(QObject* currentLoadingScreen READ loadingObject NOTIFY loadingChanged)
  Q_PROPERTY(QObject* currentShortMessageScreen READ shortMessageObject NOTIFY shortMessageChanged)
  Q_PROPERTY(QObject* currentModalScreen READ modalObject NOTIFY modalChanged)
  Q_PROPERTY(QObject* currentMenuScreen READ menuObject NOTIFY menuChanged)

 public:
  using Callback = std::function<void()>;
  using Hierarchy = PinoEnums::PopupHierarchy;

  explicit PopupStack(QObject* parent = nullptr);
  ~PopupStack() override;

  // Gives the scene controller its popup stack (made once) and connects the
  // controller's popup operations and the stack's services to each other.
  static PopupStack& Install(ScreenController& sc);

  PopupServices services;

  // --- the stack --------------------------------------------------------
  const QList<PopupHierarchy>& PopupScreens() const { return popupScreens_; }
  // Creates an overlay in the popup layer (hidden until it enters the stack).
  template <class T, class... Args>
  T* CreatePopup(Args&&... args) {
    auto* overlay = new T(this, std::forward<Args>(args)...);
    AddToLayer(overlay);
    return overlay;
  }
  void AddPopupScreen(const PopupHierarchy& entry);
  void AddPopupScreen(PopupOverlay* popup, Hierarchy hierarchy, int code = -1);
  // Removes popupObj's entry (the visible overlay's when popupObj is null),
  // runs callback and shows the next overlay.
  void DeletePopupScreenAndShowNext(Callback callback, PopupOverlay* popupObj);
  void ShowPopupScreenZero();
  PopupOverlay* VisiblePopup() const;

  // --- dialogs ----------------------------------------------------------
  ScreenInfo* ShowInfoScreen(const QString& title, const QString& message,
                             ScreenInfo::ButtonMode mode = ScreenInfo::CLOSE_ONLY,
                             Callback primmaryCallback = {}, Callback closeCallback = {},
                             bool yesWithHide = true, const QString& infoCode = {},
                             const QString& primaryTitle = {}, Hierarchy hierarchy = Hierarchy::Default);
  ScreenInfo* ShowInfoTwoBtnScreen(const QString& title, const QString& message, ScreenInfo::ButtonMode mode,
                                   Callback upperCallback, Callback lowerCallback,
                                   Callback closeCallback = {}, bool yesWithHide = true,
                                   const QString& infoCode = {}, const QString& upperBtnTitle = {},
                                   const QString& lowerBtnTitle = {}, bool isLarge = false,
                                   Hierarchy hierarchy = Hierarchy::Default);
  ScreenInfo* ShowInfoThreeBtnScreen(const QString& title, const QString& message,
                                     ScreenInfo::ButtonMode mode, Callback upperCallback,
                                     Callback centerCallback, Callback lowerCallback,
                                     Callback closeCallback = {},
                                     int yesWithHideFlags = ScreenInfo::HideOnAnyButton,
                                     const QString& infoCode = {}, const QString& upperBtnTitle = {},
                                     const QString& centerBtnTitle = {}, const QString& lowerBtnTitle = {},
                                     Hierarchy hierarchy = Hierarchy::Default);
  // The version gate's update notice.
  ScreenInfo* ShowNewVersionScreen(const QString& title, const QString& message, int status);

  // Error dialog by status code; returns null when nothing is shown.
  ScreenError* ShowErrorScreen(int code, bool ignoreOffline = false, Callback cb = {},
                               const QList<int>& codes = {});
  ScreenError* ShowErrorScreen(const QString& title, const QString& message, Callback cb = {});

  ScreenInfoScroll* ShowInfoScrollScreen(const QString& title, const QString& body);
  ScreenInfoScroll* ShowLicenseScreen();

  // These remove the visible overlay, whichever it is.
  void HideInfoScreen();
  void HideErrorScreen();
  void HideCustomerDatAgreementScreen();
  // Removes an organiser popup, but only while it is the visible overlay.
  void HideSPerformancePopupScreen(PopupOverlay* popupObj);

  // The contact form: MenuUrlContact with the encrypted aid, login phone
  // number and application version, each percent-encoded for the query.
  QUrl ContactFormUrl() const;
  void OpenContactForm();
  // The prompts of the customer data and the contact form.
  void ShowCustomerDatAgreementScreen(Callback positive = {}, Callback negative = {});
  void ShowCustomerDatUpdateScreen(Callback positive = {}, Callback negative = {});
  // Asks first, then opens the contact form.
  void ShowContactAgreementScreen();

  // --- texts ------------------------------------------------------------
  QString GetErrorText(int code) const;
  QString GetErrorText(int code, const QString& defaultText) const;
  static std::optional<QString> DefaultErrorMessageText(int code);

  // --- single slots -----------------------------------------------------
  void ShowLoadingScreen(const QString& message = {}, const QString& notice = {});
  void HideLoadingScreen();
  ScreenLoading* currentLoadingScreen() const;

  void ShowShortMessageScreen(const QString& message, Callback callback = {});
  void HideShortMessageScreen();
  ShortMessageScreen* currentShortMessageScreen() const;

  // Replaces the current modal window with this one and slides it in.
  void ShowModalScreen(ModalScreen* modal, Callback positiveCallback = {}, Callback negativeCallback = {});
  // Both destroy the current modal window, whichever it is.
  void HideCustomerDatModal();
  void HideVersionModal();
  ModalScreen* currentModalScreen() const;

  // The menu lives in its own slot; its content belongs to the menu.
  void SetMenuScreen(QObject* menu);
  void HideMenuScreen();

  // --- back key ---------------------------------------------------------
  PinoEnums::WindowBackStatus HistoryClosePopup();
  PinoEnums::WindowBackStatus HistoryCloseModal();

  // The tap sink of every overlay.
  void DoNothing();

  QList<QObject*> overlays() const;
  QObject* loadingObject() const;
  QObject* shortMessageObject() const;
  QObject* modalObject() const;
  QObject* menuObject() const { return menu_; }

  // For the overlays' own use.
  void DestroyShortMessage(ShortMessageScreen* message);
  void DestroyModal(ModalScreen* modal);
  QString Text(const QString& key) const;
  void Log(const QString& line) const;
  void DebugLog(const QString& line) const;

 Q_SIGNALS:
  void overlaysChanged();
  void loadingChanged();
  void shortMessageChanged();
  void modalChanged();
  void menuChanged();

 private:
  void AddToLayer(PopupOverlay* overlay);
  void DestroyOverlay(PopupOverlay* overlay);
  bool HasEntry(const PopupOverlay* overlay) const;
  // Forgets entries and layer slots whose overlay was deleted.
  void DropDeadEntries();
  bool HasAuthErrorEntry() const;

  QList<PopupHierarchy> popupScreens_;
  QList<QPointer<PopupOverlay>> popupLayer_;
  QPointer<ScreenLoading> loading_;
  QPointer<ShortMessageScreen> shortMessage_;
  QPointer<ModalScreen> modal_;
  QPointer<QObject> menu_;
};
