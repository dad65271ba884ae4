// The menu as a holder meets it: opened from the header's menu button, the
// items it shows per state, what each item does, the terms page and the back
// key.
#include <gtest/gtest.h>

#include <ostream>

#include <QSignalSpy>
#include <QTest>

#include "core/Constants.h"
#include "core/ScreenInfoScroll.h"
#include "platform/AppLifecycle.h"
#include "support/ShellHarness.h"
#include "ui/HamburgerMenu.h"

namespace {

using A = HamburgerMenu::EMenuAction;

// Records which shell operation ran.
struct OpRecorder {
  // Names of the operations in the order they ran, so a repeated or extra call shows up in a
  // comparison.
  QStringList ran;
  // Replaces the controller's operations with lambdas that hold this recorder's address. The
  // recorder must stay where it is for as long as the operations can be called.
  void Install(ScreenController& sc) {
    auto& ops = sc.ops;
    ops.ShowVersionModal = [this] { ran << QStringLiteral("version"); };
    ops.ShowInAccidentScreen = [this] { ran << QStringLiteral("accident"); };
    ops.ShowCustomerDatModal = [this] { ran << QStringLiteral("customer"); };
    ops.ShowContactAgreementScreen = [this] { ran << QStringLiteral("contact"); };
    ops.ShowDebugModal = [this] { ran << QStringLiteral("debug"); };
    ops.Quit = [this] { ran << QStringLiteral("quit"); };
  }
};

// Lets a menu animation finish: one long step, then a short one for work that is left to the
// following frame.
void settle(ShellHarness& s) {
  s.Step(600);
  s.Step(16);
}

}  // namespace

// Goes through the real window, finding each item by its name. The other ways into the menu in
// these tests call ShowMenu directly and need no window.
TEST(Menu, HeaderButtonOpensTheMenuAndItsItemsAreReachableByName) {
  ShellHarness s;
  ASSERT_TRUE(s.window());
  ASSERT_TRUE(s.Tap(QStringLiteral("メニュー")));
  settle(s);
  HamburgerMenu* menu = HamburgerMenu::Current();
  ASSERT_NE(menu, nullptr);
  EXPECT_DOUBLE_EQ(menu->mainScale(), 1.0);
  ASSERT_NE(menu->item(), nullptr);
  EXPECT_EQ(menu->item()->parentItem()->objectName(), QStringLiteral("MenuLayer"));
  s.Screenshot(QStringLiteral("menu"));

  // The terms item opens the sub-page and the menu stays.
  ASSERT_TRUE(s.Tap(QStringLiteral("規約・ポリシー")));
  settle(s);
  // The same pointer as before shows that the menu stayed open and was not closed and replaced by
  // a new one.
  EXPECT_EQ(HamburgerMenu::Current(), menu);
  EXPECT_TRUE(menu->subVisible());
  // Zero is the sub-page's place in view; out of view it rests at SubPageOutX.
  EXPECT_DOUBLE_EQ(menu->subX(), 0);
  s.Screenshot(QStringLiteral("menu_terms"));

  // A terms page opens its link and the menu closes.
  ASSERT_TRUE(s.Tap(QStringLiteral("プライバシーポリシー")));
  settle(s);
  // The privacy item stands for index 3 of the terms links. Comparing the whole list also proves
  // that nothing else was opened.
  EXPECT_EQ(s.h().platform().openedUrls, QStringList{Constants::MenuUrlTermsOfService().at(3)});
  EXPECT_EQ(HamburgerMenu::Current(), nullptr);
}

// Which items the main page shows.
struct MenuStateCase {
  const char* name;
  bool signedIn;
  bool outagePasscode;
  bool customerRecorded;
  bool productionEndpoint;
  // The order counts, since the lists are compared element by element.
  QList<A> expected;
};
// Cases print as their names in test listings.
inline void PrintTo(const MenuStateCase& c, std::ostream* os) { *os << c.name; }


class MenuStates : public testing::TestWithParam<MenuStateCase> {};

// Builds a session in the state of the case, opens the menu without a window and compares its
// actions with the expected list. The item count is checked as well, so the items cannot differ in
// number from the actions.
TEST_P(MenuStates, ShowTheItemsOfTheState) {
  const MenuStateCase& c = GetParam();
  ShellHarness::Options o;
  o.withWindow = false;
  o.signedIn = c.signedIn;
  // Runs on the app info while the harness is being built, so it has to be set in the options
  // before the harness is constructed.
  o.prepare = [&c](AppInfo& info) {
    if (c.outagePasscode) info.AccidentPasscode = QStringLiteral("1234");
    if (c.customerRecorded) info.CustomerDatRecorded = QStringLiteral("2026-06-01 10:00:00");
  };
  ShellHarness s(o);
  // Confirms the starting scene first, because the expected items differ between login scenes and
  // the others.
  EXPECT_EQ(IsLoginScene(s.sc().CurrentScene()), !c.signedIn);
  // Must be replaced before ShowMenu, as the menu is checked right after it opens and the debug
  // item depends on the answer.
  s.sc().ops.IsProductionEndpoint = [&c] { return c.productionEndpoint; };
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->shownActions(), c.expected);
  EXPECT_EQ(menu->items().size(), c.expected.size());
}

// The six items shown in every state, in menu order. The cases put the items that depend on the
// state before or after them.
const QList<A> kAlways = {A::Purchase, A::AppGuide, A::FAQ, A::Contact, A::TermsOfService, A::Version};

// SignedInWithOutagePasscode, for example, expects Top, Used and Accident, the six common items
// and Quit, ten in all. On the login scene in production only the six and Quit remain, seven in
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStates,
    testing::Values(
        MenuStateCase{"SignedInDevelopment", true, false, false, false,
                      QList<A>{A::Top, A::Used} + kAlways + QList<A>{A::Debug, A::Quit}},
        MenuStateCase{"SignedInProduction", true, false, false, true,
                      QList<A>{A::Top, A::Used} + kAlways + QList<A>{A::Quit}},
        MenuStateCase{"SignedInWithOutagePasscode", true, true, false, true,
                      QList<A>{A::Top, A::Used, A::Accident} + kAlways + QList<A>{A::Quit}},
        MenuStateCase{"SignedInWithCustomerData", true, false, true, true,
                      QList<A>{A::Top, A::Used, A::CustomerDat} + kAlways + QList<A>{A::Quit}},
        MenuStateCase{"LoginSceneDevelopment", false, false, false, false,
                      kAlways + QList<A>{A::Debug, A::Quit}},
        MenuStateCase{"LoginSceneProduction", false, false, false, true, kAlways + QList<A>{A::Quit}},
        // A passcode left from before a sign-out offers no outage mode on the login scene.
        MenuStateCase{"LoginSceneWithOutagePasscode", false, true, false, true, kAlways + QList<A>{A::Quit}}),
    [](const testing::TestParamInfo<MenuStateCase>& info) { return std::string(info.param.name); });

// What a tap on each item does.
struct MenuActionCase {
  const char* name;
  A action;
  QString op;          // the shell operation that runs ("" none)
  QString url;         // the link opened ("" none)
  // True if the menu is still the current one after the tap has settled.
  bool staysOpen;
  MarouScene scene;    // the scene afterwards
};
// Cases print as their names in test listings.
inline void PrintTo(const MenuActionCase& c, std::ostream* os) { *os << c.name; }


class MenuActions : public testing::TestWithParam<MenuActionCase> {};

// Clicks by action number and not by item, so actions that the menu does not show in this state
// can be tried too, such as Accident without a passcode. Every case checks all effects: operation,
// link, menu, scene and log.
TEST_P(MenuActions, DoWhatTheItemSays) {
  const MenuActionCase& c = GetParam();
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  OpRecorder ops;
  ops.Install(s.sc());
  s.sc().ops.IsProductionEndpoint = [] { return false; };
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  settle(s);
  // Attached after the menu has opened, so it records only what is logged from the click onwards.
  QSignalSpy logged(&s.sc(), &ScreenController::logWritten);
  menu->Click(int(c.action));
  // Deferred targets wait for the menu to close.
  settle(s);
  // Gives a scene change that began after the menu closed time to finish before the scene is read.
  s.Step(500);
  EXPECT_EQ(ops.ran, c.op.isEmpty() ? QStringList{} : QStringList{c.op});
  EXPECT_EQ(s.h().platform().openedUrls, c.url.isEmpty() ? QStringList{} : QStringList{c.url});
  EXPECT_EQ(HamburgerMenu::Current() != nullptr, c.staysOpen);
  EXPECT_EQ(s.sc().CurrentScene(), c.scene);
  bool noneLogged = false;
  for (const auto& args : logged) noneLogged |= args.at(0).toString() == QStringLiteral("No Menu Selected.");
  // The log line is expected exactly when the click had no effect beyond closing the menu.
  // TicketList meets this. Used does not, as the scene becomes Used. Top has to be excluded by
  // name, because its result, the Top scene, looks the same as no effect.
  EXPECT_EQ(noneLogged, c.op.isEmpty() && c.url.isEmpty() && !c.staysOpen && c.scene == MarouScene::Top &&
                            c.action != A::Top);
}

// The last three actions run nothing and open nothing, but the menu still closes. TermsOfService
// is the one case that leaves the menu open, since it only brings in the sub-page.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuActions,
    testing::Values(MenuActionCase{"Top", A::Top, {}, {}, false, MarouScene::Top},
                    MenuActionCase{"Used", A::Used, {}, {}, false, MarouScene::Used},
                    MenuActionCase{"FAQ", A::FAQ, {}, Constants::MenuUrlFaq(), false, MarouScene::Top},
                    MenuActionCase{"Purchase", A::Purchase, {}, Constants::MenuUrlPurchase(), false, MarouScene::Top},
                    MenuActionCase{"AppGuide", A::AppGuide, {}, Constants::MenuAppGuide(), false, MarouScene::Top},
                    MenuActionCase{"Contact", A::Contact, "contact", {}, false, MarouScene::Top},
                    MenuActionCase{"Version", A::Version, "version", {}, false, MarouScene::Top},
                    MenuActionCase{"Accident", A::Accident, "accident", {}, false, MarouScene::Top},
                    MenuActionCase{"CustomerDat", A::CustomerDat, "customer", {}, false, MarouScene::Top},
                    MenuActionCase{"Debug", A::Debug, "debug", {}, false, MarouScene::Top},
                    MenuActionCase{"Quit", A::Quit, "quit", {}, false, MarouScene::Top},
                    MenuActionCase{"TermsOfService", A::TermsOfService, {}, {}, true, MarouScene::Top},
                    MenuActionCase{"TicketListDoesNothing", A::TicketList, {}, {}, false, MarouScene::Top},
                    MenuActionCase{"ReportDoesNothing", A::Report, {}, {}, false, MarouScene::Top},
                    MenuActionCase{"DelAccountDoesNothing", A::DelAccount, {}, {}, false, MarouScene::Top}),
    [](const testing::TestParamInfo<MenuActionCase>& info) { return std::string(info.param.name); });

// Indexes 0 to 5 open the link at that position, and 10 opens a scrolling popup instead of a link.
// The cases 6 and -1 lie outside both and only close the menu.
TEST(Menu, TermsSubPageLinksTheBacksideAndRejectsUnknownIndexes) {
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  struct SubCase {
    int index;
    QString url;
    bool backside;
  };
  const QStringList links = Constants::MenuUrlTermsOfService();
  // The cases below read links[0] and links[5], so the test must stop here if the list is shorter.
  ASSERT_EQ(links.size(), 6);
  const SubCase cases[] = {{0, links[0], false}, {5, links[5], false}, {10, {}, true}, {6, {}, false}, {-1, {}, false}};
  for (const SubCase& c : cases) {
    SCOPED_TRACE(c.index);
    // One harness serves all cases, so links opened by an earlier one must be dropped before the
    // comparison.
    s.h().platform().openedUrls.clear();
    HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
    menu->Click(int(A::TermsOfService));
    settle(s);
    menu->ClickSub(c.index);
    settle(s);
    EXPECT_EQ(HamburgerMenu::Current(), nullptr);
    EXPECT_EQ(s.h().platform().openedUrls, c.url.isEmpty() ? QStringList{} : QStringList{c.url});
    auto* scroll = qobject_cast<ScreenInfoScroll*>(s.popups().VisiblePopup());
    EXPECT_EQ(scroll != nullptr, c.backside);
    // Takes the popup down again, or the next case would find it still visible and fail its check
    // for none.
    if (scroll) s.popups().DeletePopupScreenAndShowNext({}, scroll);
  }
}

// The first release only moves the terms page out, with the same menu still current. The second
// closes the menu, and the scene underneath stays Top, so the key was not also used to leave the
// scene.
TEST(Menu, BackKeyLeavesTheTermsPageFirstThenClosesTheMenu) {
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  menu->Click(int(A::TermsOfService));
  settle(s);
  AppLifecycle::instance().ReportBackKeyReleased();
  settle(s);
  ASSERT_EQ(HamburgerMenu::Current(), menu);
  EXPECT_FALSE(menu->subVisible());
  EXPECT_DOUBLE_EQ(menu->subX(), HamburgerMenu::SubPageOutX);
  AppLifecycle::instance().ReportBackKeyReleased();
  settle(s);
  EXPECT_EQ(HamburgerMenu::Current(), nullptr);
  EXPECT_EQ(s.sc().CurrentScene(), MarouScene::Top);
}

// No time passes between the three clicks, so the last two arrive while the first is still closing
// the menu. Neither a repeat of the same item nor a different one may add an operation.
TEST(Menu, ASecondTapWhileClosingDoesNothing) {
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  OpRecorder ops;
  ops.Install(s.sc());
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  menu->Click(int(A::Version));
  menu->Click(int(A::Version));
  menu->Click(int(A::Quit));
  // The version operation waits for the menu to close, so the record is read only after settling.
  settle(s);
  EXPECT_EQ(ops.ran, QStringList{QStringLiteral("version")});
}

TEST(Menu, AFingerOnTheMenuButtonOpensTheMenu) {
  ShellHarness s;
  ASSERT_TRUE(s.window());
  QQuickItem* button = s.Named(QStringLiteral("メニュー"));
  ASSERT_NE(button, nullptr);
  // Static, so the touch device is registered once and stays valid for the rest of the process.
  static QPointingDevice* finger = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  // The middle of the button, converted from its own coordinates to those of the scene, where
  // touch points are given.
  const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
  // The temporary sequence sends its event when it is destroyed at the end of the statement, so
  // the press is delivered before the step below and the release arrives in a later frame.
  QTest::touchEvent(s.window(), finger).press(0, at, s.window());
  s.Step(16);
  QTest::touchEvent(s.window(), finger).release(0, at, s.window());
  s.Step(16);
  EXPECT_NE(HamburgerMenu::Current(), nullptr);
}
