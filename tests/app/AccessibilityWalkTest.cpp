// The accessibility walk: every scene of the scene table and every dialog
// family, shown in the application window offscreen, leaves no control a
// finger can use without a screen-reader name, and shows named elements. A
// scene registered in the SceneTable, or a dialog family listed in
// tests/support/DialogFamilies, is walked without further ado; a dialog
// template that no family shows fails the walk.
#include <gtest/gtest.h>

#include "diag/ModalDebug.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include "app/AppWiring.h"
#include "core/PopupOverlay.h"
#include "core/PopupStack.h"
#include "core/ScreenLoading.h"
#include "core/ShortMessageScreen.h"
#include "customer/ModalCustomerDat.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "net/APIRecords.h"
#include "store/AppInfo.h"
#include "support/DialogFamilies.h"
#include "support/RawPeer.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"
#include "ui/AccessibleTree.h"

namespace {

const QString kHolder = QStringLiteral("09012345678");
const QDate kToday(2026, 12, 23);

APIRecords::TicketPtr ticket(const QString& no, int dayOffset, bool used = false) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = kToday.addDays(dayOffset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
  t->performance_name = QStringLiteral("テッセラ シンフォニー ") + no;
  t->place_name = QStringLiteral("みなとみらいホール");
  t->open_time = QStringLiteral("17:00");
  t->start_time = QStringLiteral("18:00");
  t->reservation_user_tell = kHolder;
  t->performance_id = 100;
  t->Used = used;
  if (!used) {
    // A companion seat still to hand out: the cell shows its warning and options button.
    t->invitation_flag = 1;
    auto seat = std::make_shared<APIRecords::ResponseInvitation>();
    seat->invitation_reservation_no = no + QStringLiteral("-1");
    t->invitation.append(seat);
  }
  return t;
}

QString sceneName(MarouScene scene) {
  return QString::fromLatin1(QMetaEnum::fromType<MarouScene>().valueToKey(int(scene)));
}

// A signed-in holder with tickets, in a state folder of the test's own.
class AccessibilityWalk : public testing::Test {
 protected:
  void SetUp() override {
    AppWiring::RegisterScreens();  // the types the app registers
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;  // list stored data, request nothing
    ASSERT_TRUE(dataDir_.isValid());
    // What a scene or dialog posts goes to a peer on loopback, not to the
    // development host: the walk never waits on a name lookup.
    ASSERT_TRUE(certs_.ok);
    peer_ = std::make_unique<rawpeer::RawPeer>(certs_.paths);
    previousApi_ = API::instance().runSettings();
    ASSERT_TRUE(nettest::ConfigureFor(API::instance(), peer_->url(), certs_.paths.caCert));
    AppInfo::Unload();
    AppInfo::SetDataDir(dataDir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kHolder;
    info.AvailableTickets = {ticket("A", 0), ticket("B", 1), ticket("C", 3)};
    info.UsedTickets = {ticket("U", -2, true)};
    info.IsDisplayedTopBatchHint = true;
    info.IsDisplayedTopSingleHint = true;
  }
  void TearDown() override {
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    API::instance().configure(previousApi_);
    peer_.reset();
  }

  static SceneHarness::Options options() {
    SceneHarness::Options o = SceneHarness::SignedIn();
    o.withWindow = true;
    o.recordingScreens = false;
    return o;
  }

  static QString report(const QString& where, const QStringList& unnamed) {
    return where + QStringLiteral(": controls without a screen-reader name:\n  ") +
           unnamed.join(QStringLiteral("\n  "));
  }

  QTemporaryDir dataDir_;
  rawpeer::PeerCerts certs_;
  std::unique_ptr<rawpeer::RawPeer> peer_;
  API::RunSettings previousApi_;
};

}  // namespace

TEST_F(AccessibilityWalk, EverySceneNamesEveryControl) {
  // Every scene that can be on screen: the login scenes and the holder's
  // scenes, each with its registered layout (or the header-only one).
  std::set<MarouScene> scenes{
      MarouScene::LoginSmsIos, MarouScene::LoginSmsAndroid, MarouScene::LoginPhone, MarouScene::Top,
      MarouScene::Used,        MarouScene::Detail,          MarouScene::Entry};
  for (const auto& [scene, tmpl] : SceneTable::instance().GetTable())
    if (!MarouScenePanelName(scene).isEmpty()) scenes.insert(scene);
  for (MarouScene scene : scenes) {
    SCOPED_TRACE(sceneName(scene).toStdString());
    SceneHarness h(options());
    ASSERT_TRUE(h.window());
    h.Start();
    h.Step(100);
    if (h.sc().CurrentScene() != scene) {
      h.sc().ChangeScene(scene, false, false, true);
      h.Step(500);
    }
    ASSERT_EQ(h.sc().CurrentScene(), scene);
    const QStringList unnamed = AccessibleTree::UnnamedControls(h.window()->contentItem());
    EXPECT_TRUE(unnamed.isEmpty()) << report(sceneName(scene), unnamed).toStdString();
  }
}

TEST_F(AccessibilityWalk, TopCellsReadAsOneItemEachBesideTheMenuButton) {
  SceneHarness h(options());
  h.Start();
  h.Step(500);
  ASSERT_EQ(h.sc().CurrentScene(), MarouScene::Top);
  QStringList names;
  for (const auto& n : AccessibleTree::Read(h.window())) names << n.role + QLatin1Char(':') + n.name;
  // The header reads first: its title, then the menu button; a cell is one button.
  ASSERT_GE(names.size(), 3) << names.join('\n').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Button:メニュー"))) << names.join('\n').toStdString();
  EXPECT_TRUE(names.contains(
      QStringLiteral("Button:テッセラ シンフォニー A、12月23日、みなとみらいホール、チケット2枚")))
      << names.join('\n').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Button:その他の操作"))) << names.join('\n').toStdString();
  // None of the cell's own labels is read apart from it.
  for (const QString& n : names)
    EXPECT_FALSE(n == QStringLiteral("StaticText:みなとみらいホール") || n.startsWith("StaticText:テッセラ"))
        << n.toStdString();
}

TEST_F(AccessibilityWalk, EveryDialogFamilyNamesEveryControl) {
  struct Shown {
    const char* name;
    std::function<QObject*(PopupStack&)> show;
    bool hasControl;
  };
  QList<Shown> all;
  for (const DialogFamily& family : DialogFamily::All())
    all.append({family.name, [show = family.show](PopupStack& s) -> QObject* { return show(s); }, true});
  // The single slots: the loading overlay (no control: it only waits) and the short message.
  all.append({"loading",
              [](PopupStack& s) -> QObject* {
                s.ShowLoadingScreen(QStringLiteral("チケット情報を取得しています"));
                return s.currentLoadingScreen();
              },
              false});
  // The modal window of rows (the debug modal's in development builds, empty otherwise).
  all.append({"rows_modal",
              [](PopupStack& s) -> QObject* {
                auto* modal = new ModalDebug(&s);
                s.ShowModalScreen(modal);
                return modal;
              },
              true});
  all.append({"short_message",
              [](PopupStack& s) -> QObject* {
                s.ShowShortMessageScreen(QStringLiteral("同行者へチケットを分配しました。"));
                return s.currentShortMessageScreen();
              },
              true});
  // The customer-data modal, at its input step (the most controls).
  all.append({"customer_data_modal",
              [](PopupStack& s) -> QObject* {
                auto* modal = new ModalCustomerDat(&s);
                modal->Show(ModalCustomerDat::Step::Input);
                return modal;
              },
              true});
  std::set<QString> shownTemplates;
  for (const Shown& family : all) {
    SCOPED_TRACE(family.name);
    SceneHarness h(options());
    PopupStack::Install(h.sc());
    h.Start();
    h.Step(100);
    QObject* overlay = family.show(*h.sc().popupStack);
    ASSERT_NE(overlay, nullptr);
    shownTemplates.insert(overlay->property("templateUrl").toUrl().toString());
    h.Step(1200);  // past any fade-in or drop-in
    const QStringList unnamed = AccessibleTree::UnnamedControls(h.window()->contentItem());
    EXPECT_TRUE(unnamed.isEmpty()) << report(QString::fromLatin1(family.name), unnamed).toStdString();
    bool dialogButton = false;
    QStringList names;
    for (const auto& n : AccessibleTree::Read(h.window())) {
      dialogButton = dialogButton || (n.interactive && n.name != QStringLiteral("メニュー"));
      names << n.name;
    }
    if (family.hasControl) {
      EXPECT_TRUE(dialogButton) << "the dialog shows no named control: " << names.join(", ").toStdString();
    }
  }
  // Every dialog template (a QML file that takes a `dialog`) is shown by some family.
  QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (!file.readAll().contains("property QtObject dialog")) continue;
    const QString url = QStringLiteral("qrc") + path;
    EXPECT_TRUE(shownTemplates.count(url))
        << url.toStdString() << " is shown by no family of tests/support/DialogFamilies";
  }
}
