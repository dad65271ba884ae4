#pragma once
// The slide-in menu: its groups of items (shown per scene, sign-in, outage
// data, customer data and build), the terms sub-page, and what each item
// does. It lives in the popup stack's menu slot; its layout is created in the
// menu layer of the window when there is one.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include "core/MarouScene.h"
#include "core/PinoEnums.h"
#include "core/Tween.h"

class QQuickItem;

class HamburgerMenu : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool topVisible READ topVisible NOTIFY groupsChanged)
  Q_PROPERTY(bool accidentVisible MEMBER accidentVisible_ NOTIFY groupsChanged)
  Q_PROPERTY(bool customerDatVisible MEMBER customerDatVisible_ NOTIFY groupsChanged)
  Q_PROPERTY(bool debugVisible MEMBER debugVisible_ NOTIFY groupsChanged)
  Q_PROPERTY(bool subVisible READ subVisible NOTIFY motionChanged)
  Q_PROPERTY(double subX READ subX NOTIFY motionChanged)
  Q_PROPERTY(double mainScale READ mainScale NOTIFY motionChanged)
  Q_PROPERTY(double barShift READ barShift NOTIFY motionChanged)
  Q_PROPERTY(QStringList termsTitles READ termsTitles CONSTANT)
  // The main page's shown items, in order: {action, title}.
  Q_PROPERTY(QVariantList items READ items NOTIFY groupsChanged)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
  Q_PROPERTY(QString backsideTitle READ backsideTitle CONSTANT)
  Q_PROPERTY(int backsideIndex READ backsideIndex CONSTANT)
 public:
  enum EMenuAction {
    Top = 0,
    Used = 1,
    TicketList = 2,
    PrivacyPolicy = 3,
    BacksideInfo = 4,
    FAQ = 5,
    Contact = 6,
    Version = 7,
    Purchase = 8,
    TermsOfService = 9,
    AppGuide = 10,
    Report = 11,
    Accident = 12,
    CustomerDat = 13,
    DelAccount = 14,
    Quit = 15,
    Debug = 16,
  };
  Q_ENUM(EMenuAction)
  static constexpr int BacksideSubIndex = 10;
  static constexpr double SubPageOutX = 600;

  // What the menu reads from the stored state; the application's wiring fills it.
  struct Seams {
    std::function<bool()> customerDatRegistered;
    // The server gave an outage passcode to a signed-in holder.
    std::function<bool()> outageAvailable;
  };
  static Seams& seams();

  explicit HamburgerMenu(QObject* parent = nullptr);
  ~HamburgerMenu() override;

  // Replaces any menu with a new one; with showFlag it is set to the current
  // scene and shown, without it closes at once. Returns the new menu.
  static HamburgerMenu* ShowMenu(bool showFlag);
  static void HideMenu();
  // The menu in the popup stack's slot, if any.
  static HamburgerMenu* Current();

  Q_INVOKABLE void Show();
  Q_INVOKABLE void Close();
  Q_INVOKABLE void Click(int action);
  Q_INVOKABLE void ClickSub(int index);
  Q_INVOKABLE void ShowSubMenu();
  Q_INVOKABLE void BackToDefaultMenu();
  void setMode(MarouScene scene);
  PinoEnums::WindowBackStatus HistoryBack();

  bool topVisible() const { return topVisible_; }
  bool subVisible() const { return subVisible_; }
  double subX() const { return subX_; }
  double mainScale() const { return mainScale_; }
  double barShift() const;
  bool isClosing() const { return closing_; }
  QStringList termsTitles() const;
  QVariantList items() const;
  // The main page's shown actions, in order.
  QList<EMenuAction> shownActions() const;
  static QString title();
  static QString backTitle();
  static QString backsideTitle();
  static int backsideIndex() { return BacksideSubIndex; }
  // Which item groups are shown: the menu's state as a holder sees it.
  bool itemVisible(EMenuAction action) const;
  QQuickItem* item() const { return item_; }

 Q_SIGNALS:
  void groupsChanged();
  void motionChanged();

 private:
  void createItem();
  void destroyNow();
  void closeThen(std::function<void()> after);
  void setScale(double v);
  void setSubX(double v);

  bool topVisible_ = true;
  bool accidentVisible_ = false;
  bool customerDatVisible_ = false;
  bool debugVisible_ = false;
  bool subVisible_ = false;
  double subX_ = SubPageOutX;
  double mainScale_ = 0.01;
  bool closing_ = false;
  Tween mainTween_;
  Tween subTween_;
  QPointer<QQuickItem> item_;
};
