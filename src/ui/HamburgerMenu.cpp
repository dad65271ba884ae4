/*
 * Builds the menu, animates it and carries out its items. ShowMenu() puts a new menu in the popup
 * stack's slot, creates its layout and starts the opening tween. Taps arrive in Click() and
 * ClickSub(), which either start the action and then close, or pass the action to closeThen() to
 * run once the closing tween ends. The flag closing_ blocks further taps during that time. The
 * main page moves by mainScale_ and the terms page by subX_, each with its own tween, and both
 * report through motionChanged().
 */
#include "ui/HamburgerMenu.h"

#include <QCoreApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "BuildSettings.h"
#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PlatformBackend.h"
#include "ui/SafeAreaEnvironment.h"

namespace {
// Durations in milliseconds: opening and closing the menu, then sliding the terms page in and out.
constexpr qint64 kShowMs = 500, kCloseMs = 300, kSubInMs = 300, kSubOutMs = 250;

PopupStack* stack() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}
void log(const QString& line) {
  ScreenController::Log(line);
}
// A build without DevOptions counts as production whatever its endpoint. Otherwise the
// controller's operation decides when it is set, and the build's endpoint is the fallback.
bool productionEndpoint() {
  if (!BuildSettings::DevOptions) return true;
  if (!ScreenController::exists()) return QString::fromLatin1(BuildSettings::Endpoint) == QLatin1String("production");
  const auto& ops = ScreenController::instance().ops;
  return ops.IsProductionEndpoint ? ops.IsProductionEndpoint()
                                  : QString::fromLatin1(BuildSettings::Endpoint) == QLatin1String("production");
}
// Runs a shell operation of the scene controller, or notes that its screen
// is not part of this build.
void runOp(const std::function<void()>& op, const char* what) {
  if (op)
    op();
  else
    log(QStringLiteral("Menu: %1 not available").arg(QLatin1String(what)));
}
}  // namespace

// The seams are read only here, so they must be filled before a menu is created; a seam left unset
// keeps its group hidden.
HamburgerMenu::HamburgerMenu(QObject* parent) : QObject(parent), mainTween_(this), subTween_(this) {
  // Groups fixed at creation: customer data once registered, outage entry
  // while the server has given an outage passcode, debug outside production.
  const Seams& s = seams();
  customerDatVisible_ = s.customerDatRegistered && s.customerDatRegistered();
  accidentVisible_ = s.outageAvailable && s.outageAvailable();
  debugVisible_ = !productionEndpoint();
}

HamburgerMenu::Seams& HamburgerMenu::seams() {
  static Seams s;
  return s;
}

HamburgerMenu::~HamburgerMenu() {
  // createItem() gives the layout a visual parent only, which does not own it, so the menu deletes
  // it. The QPointer is null if the layout was destroyed earlier, which prevents a second delete.
  if (item_) delete item_.data();
}

HamburgerMenu* HamburgerMenu::Current() {
  auto* s = stack();
  return s ? qobject_cast<HamburgerMenu*>(s->menuObject()) : nullptr;
}

// The order matters: the old menu leaves the slot first, and the new one takes it before
// destroyNow() can run, because destroyNow() compares itself with the slot's menu.
HamburgerMenu* HamburgerMenu::ShowMenu(bool showFlag) {
  auto* s = stack();
  if (!s) return nullptr;
  s->HideMenuScreen();
  auto* menu = new HamburgerMenu();
  s->SetMenuScreen(menu);
  menu->createItem();
  if (showFlag) {
    menu->setMode(ScreenController::instance().CurrentScene());
    menu->Show();
  } else {
    menu->destroyNow();
  }
  return menu;
}

void HamburgerMenu::HideMenu() {
  if (auto* s = stack()) s->HideMenuScreen();
}

// A missing controller, layer or engine, or a failed layout, leaves item_ null; the menu object
// still exists and its state methods keep working.
void HamburgerMenu::createItem() {
  if (!ScreenController::exists()) return;
  QQuickItem* layer = ScreenController::instance().Layer(QStringLiteral("MenuLayer"));
  QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
  if (!engine) return;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qml/ui/HamburgerMenu.qml")));
  // The menu is passed as an initial property so that the layout's bindings already find it when
  // first evaluated.
  QObject* created =
      component.createWithInitialProperties({{QStringLiteral("menu"), QVariant::fromValue(this)}}, qmlContext(layer));
  item_ = qobject_cast<QQuickItem*>(created);
  if (!item_) {
    delete created;
    log(QStringLiteral("menu layout failed: ") + component.errorString());
    return;
  }
  item_->setParentItem(layer);
  item_->setSize(layer->size());
}

void HamburgerMenu::setMode(MarouScene scene) {
  const bool login = IsLoginScene(scene);
  if (topVisible_ == !login) return;
  topVisible_ = !login;
  Q_EMIT groupsChanged();
}

// On a login scene Top, Used and Accident are hidden, the last even while accidentVisible_ is
// true. Actions without a case of their own, such as TicketList or Report, are never shown.
bool HamburgerMenu::itemVisible(EMenuAction action) const {
  switch (action) {
    case Top:
    case Used:
      return topVisible_;
    case Accident:
      return accidentVisible_ && topVisible_;
    case CustomerDat:
      return customerDatVisible_;
    case Debug:
      return debugVisible_;
    case FAQ:
    case Contact:
    case Version:
    case Purchase:
    case TermsOfService:
    case AppGuide:
    case Quit:
      return true;
    default:
      return false;
  }
}

// The status bar height can be negative while it is unknown, so it counts as 0 then: -1 with a
// network bar of 20 gives 20.
double HamburgerMenu::barShift() const {
  return std::max(0.0, SafeAreaEnvironment::StatusBarHeight()) + SafeAreaEnvironment::NetworkBarHeight();
}

// One title per terms link, with keys counted from MenuTermsTitle0. The position in this list is
// the index ClickSub() uses to pick the link.
QStringList HamburgerMenu::termsTitles() const {
  QStringList titles;
  const int n = int(Constants::MenuUrlTermsOfService().size());
  for (int i = 0; i < n; ++i) titles << LanguageContoller::Get(QStringLiteral("MenuTermsTitle%1").arg(i));
  return titles;
}

QList<HamburgerMenu::EMenuAction> HamburgerMenu::shownActions() const {
  // This array sets the display order; the enum's numbers do not. A new item needs an entry here,
  // a case in itemVisible() and a text key in items().
  static const EMenuAction order[] = {Top,     Used,    Accident,       CustomerDat, Purchase, AppGuide,
                                      FAQ,     Contact, TermsOfService, Version,     Debug,    Quit};
  QList<EMenuAction> shown;
  for (EMenuAction a : order)
    if (itemVisible(a)) shown << a;
  return shown;
}

QVariantList HamburgerMenu::items() const {
  static const QHash<int, const char*> keys = {
      {Top, "MenuItemTop"},         {Used, "MenuItemUsed"},       {Accident, "MenuItemAccident"},
      {CustomerDat, "MenuItemCustomerDat"}, {Purchase, "MenuItemPurchase"}, {AppGuide, "MenuItemAppGuide"},
      {FAQ, "MenuItemFAQ"},         {Contact, "MenuItemContact"}, {TermsOfService, "MenuItemTermsOfService"},
      {Version, "MenuItemVersion"}, {Debug, "MenuItemDebug"},     {Quit, "MenuItemQuit"}};
  QVariantList list;
  for (EMenuAction a : shownActions())
    list << QVariantMap{{QStringLiteral("action"), int(a)},
                        {QStringLiteral("title"), LanguageContoller::Get(QLatin1String(keys.value(a)))}};
  return list;
}

QString HamburgerMenu::title() {
  return LanguageContoller::Get(QStringLiteral("MenuTitle"));
}
QString HamburgerMenu::backTitle() {
  return LanguageContoller::Get(QStringLiteral("MenuItemBack"));
}
QString HamburgerMenu::backsideTitle() {
  return LanguageContoller::Get(QStringLiteral("MenuItemBackside"));
}

void HamburgerMenu::setScale(double v) {
  mainScale_ = v;
  Q_EMIT motionChanged();
}

void HamburgerMenu::setSubX(double v) {
  subX_ = v;
  Q_EMIT motionChanged();
}

// The fields are set without a signal; the first setScale() call of the tween emits
// motionChanged(), which covers the terms page's properties too.
void HamburgerMenu::Show() {
  closing_ = false;
  subVisible_ = false;
  subX_ = SubPageOutX;
  const bool tablet = PlatformBackend::instance().profile().model.contains(QLatin1String("iPad"));
  mainTween_.start(0.01, tablet ? 0.83 : 1.0, kShowMs, QEasingCurve::OutQuart, [this](double v) { setScale(v); });
}

void HamburgerMenu::Close() {
  closeThen({});
}

// Closes with the tween and then runs the follow-up, which may be empty. The follow-up runs after
// destroyNow(), so it must not use the menu.
void HamburgerMenu::closeThen(std::function<void()> after) {
  if (closing_) return;
  // Set before the tween starts, so a second close during the 300 ms neither restarts it nor adds
  // another follow-up.
  closing_ = true;
  QPointer<HamburgerMenu> self(this);
  mainTween_.start(
      mainScale_, 0.01, kCloseMs, QEasingCurve::InQuart, [this](double v) { setScale(v); },
      [self, after = std::move(after)] {
        if (self) self->destroyNow();
        if (after) after();
      });
}

// Hides the layout at once, as the object itself may be deleted later. If the slot holds another
// menu or there is no stack, this menu deletes only itself and leaves the slot alone.
void HamburgerMenu::destroyNow() {
  if (item_) item_->setVisible(false);
  if (auto* s = stack(); s && s->menuObject() == this)
    s->HideMenuScreen();
  else
    deleteLater();
}

// The page is made visible before it moves, so the slide from subX_ to 0 can be seen.
void HamburgerMenu::ShowSubMenu() {
  subVisible_ = true;
  Q_EMIT motionChanged();
  subTween_.start(subX_, 0, kSubInMs, QEasingCurve::OutSine, [this](double v) { setSubX(v); });
}

void HamburgerMenu::BackToDefaultMenu() {
  subTween_.start(subX_, SubPageOutX, kSubOutMs, QEasingCurve::OutQuad, [this](double v) { setSubX(v); },
                  [this] {
                    // Cleared only when the page has slid out; until then HistoryBack() still
                    // treats the terms page as open.
                    subVisible_ = false;
                    Q_EMIT motionChanged();
                  });
}

// Back leaves the terms page first and closes the menu only from the main page.
PinoEnums::WindowBackStatus HamburgerMenu::HistoryBack() {
  if (subVisible_) {
    BackToDefaultMenu();
    return PinoEnums::WindowBackStatus::Back;
  }
  Close();
  return PinoEnums::WindowBackStatus::Closed;
}

// Cases that break start their action now and reach Close() at the end; cases that return have
// either arranged their own closing or keep the menu open.
void HamburgerMenu::Click(int action) {
  if (closing_) return;
  // Only the two items that change the scene are held back while another change runs.
  if (ScreenController::SceneChanging && (action == Top || action == Used)) return;
  auto& ops = ScreenController::instance().ops;
  switch (EMenuAction(action)) {
    case Top:
      ScreenController::instance().ChangeSceneByMenu(MarouScene::Top);
      break;
    case Used:
      ScreenController::instance().ChangeSceneByMenu(MarouScene::Used);
      break;
    case FAQ:
      BindingAndroidIos::OpenURL(Constants::MenuUrlFaq());
      break;
    case Contact:
      runOp(ops.ShowContactAgreementScreen, "contact agreement");
      break;
    case Version:
      // The operation is copied into the closure, so it does not depend on the menu when it runs.
      closeThen([op = ops.ShowVersionModal] { runOp(op, "version modal"); });
      return;
    case Purchase:
      BindingAndroidIos::OpenURL(Constants::MenuUrlPurchase());
      break;
    case TermsOfService:
      ShowSubMenu();
      return;  // the menu stays open
    case AppGuide:
      BindingAndroidIos::OpenURL(Constants::MenuAppGuide());
      break;
    case Accident:
      closeThen([op = ops.ShowInAccidentScreen] { runOp(op, "outage dialog"); });
      return;
    case CustomerDat:
      runOp(ops.ShowCustomerDatModal, "customer data");
      break;
    case Quit:
      closeThen([op = ops.Quit] {
        if (op)
          op();
        else
          QCoreApplication::quit();
      });
      return;
    case Debug:
      // Checks the flag again, since Click() accepts any action number, shown or not.
      if (debugVisible_) runOp(ops.ShowDebugModal, "debug modal");
      break;
    case TicketList:
    case PrivacyPolicy:
    case BacksideInfo:
    case Report:
    case DelAccount:
    default:
      log(QStringLiteral("No Menu Selected."));
      break;
  }
  Close();
}

void HamburgerMenu::ClickSub(int index) {
  if (closing_) return;
  const QStringList links = Constants::MenuUrlTermsOfService();
  // Tested before the links because 10 is reserved for the backside text. With three links, 0 to 2
  // open a link, 10 shows the text, and 3 is only logged; the menu closes in each case.
  if (index == BacksideSubIndex) {
    closeThen([] {
      if (auto* s = stack())
        s->ShowInfoScrollScreen(LanguageContoller::Get(QStringLiteral("BacksideTitle")),
                                LanguageContoller::Get(QStringLiteral("BacksideBody")));
    });
    return;
  }
  if (index >= 0 && index < links.size())
    BindingAndroidIos::OpenURL(links[index]);
  else
    log(QStringLiteral("No Sub Menu Selected."));
  Close();
}
