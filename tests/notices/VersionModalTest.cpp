// The version modal opened from the menu: its rows per scene, the automatic
// report switch, the licence, and account deletion that asks once more and
// leaves the device signed out with no ticket data.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "core/LanguageContoller.h"
#include "core/ScreenInfo.h"
#include "core/ScreenInfoScroll.h"
#include "net/NetTestSupport.h"
#include "notices/ModalVersion.h"
#include "support/SampleServer.h"
#include "support/ShellHarness.h"
#include "ui/HamburgerMenu.h"
#include "ui/ModalParts.h"

namespace {

// Goes the way a user would: the menu is shown, its Version entry clicked, and the steps between
// let each change finish. The result is null when the menu does not open or when the current modal
// is of another type, so callers assert on it before using it.
ModalVersion* OpenFromMenu(ShellHarness& s) {
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  if (!menu) return nullptr;
  s.Step(600);
  menu->Click(int(HamburgerMenu::Version));
  s.Step(400);
  s.Step(500);
  return qobject_cast<ModalVersion*>(s.popups().currentModalScreen());
}

// Collects the labels in row order. The cast result is used directly, so every entry of rowList()
// has to be a ModalPart.
QStringList Labels(const ModalVersion& modal) {
  QStringList labels;
  for (QObject* row : modal.rowList()) labels << qobject_cast<ModalPart*>(row)->label();
  return labels;
}

}  // namespace

TEST(VersionModal, ShowsVersionAidNumberAndTheSwitchThatStoresTheChoice) {
  ShellHarness s;
  ModalVersion* modal = OpenFromMenu(s);
  ASSERT_NE(modal, nullptr);
  // Rows are found by their localised label. Because qobject_cast passes null through, the one
  // assertion below covers both a missing row and a row of another kind.
  auto* aid = qobject_cast<ModalPartsLabelAndValue*>(modal->Row(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup0label1"))));
  ASSERT_NE(aid, nullptr);
  EXPECT_EQ(aid->value(), QStringLiteral("aid-test"));
  auto* tel = qobject_cast<ModalPartsLabelAndValue*>(modal->Row(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup0label2"))));
  ASSERT_NE(tel, nullptr);
  EXPECT_EQ(tel->value(), QStringLiteral("09012345678"));
  s.Screenshot(QStringLiteral("version_modal"));

  auto* sw = qobject_cast<ModalPartsLabelAndSwitch*>(modal->Row(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup1label0"))));
  ASSERT_NE(sw, nullptr);
  // The switch has to start off; otherwise the tap below would not show a change from false to
  // true.
  EXPECT_FALSE(sw->on());
  ASSERT_TRUE(s.Tap(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup1label0"))));
  EXPECT_TRUE(sw->on());
  EXPECT_TRUE(AppInfo::instance().PermissionErrLog);
  // Stored, not only in memory.
  AppInfo::Unload();
  // Unload has dropped the instance, so this call builds a new AppInfo, and the value can only be
  // true if the tap wrote it to storage.
  EXPECT_TRUE(AppInfo::instance().PermissionErrLog);
}

TEST(VersionModal, HasNoDeleteButtonOnTheLoginScene) {
  const QString deleteLabel = LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup2label0"));
  // The signed-in pass guards the signed-out one: with a wrong label key, "not in the list" would
  // hold on the login scene for the wrong reason.
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn);
    ShellHarness::Options o;
    o.withWindow = false;
    o.signedIn = signedIn;
    ShellHarness s(o);
    ModalVersion* modal = OpenFromMenu(s);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Labels(*modal).contains(deleteLabel), signedIn);
  }
}

TEST(VersionModal, LicenceButtonClosesTheModalAndShowsTheLicence) {
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  ModalVersion* modal = OpenFromMenu(s);
  ASSERT_NE(modal, nullptr);
  // Runs the button's job directly instead of tapping, which is enough here since the harness has
  // no window.
  qobject_cast<ModalPartsLabelAndButton*>(modal->Row(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup3label0"))))->BtnJob();
  s.Step(600);
  // Modals and popups are queried separately: the modal has to be gone while the licence is the
  // visible popup.
  EXPECT_EQ(s.popups().currentModalScreen(), nullptr);
  EXPECT_NE(qobject_cast<ScreenInfoScroll*>(s.popups().VisiblePopup()), nullptr);
}

TEST(VersionModal, AccountDeletionAsksOnceMoreThenSignsOutWithNoTicketData) {
  // Declared before the server so that it is destroyed after it; the server's state file lies in
  // this directory.
  QTemporaryDir dir;
  auto started = sample::StartSampleServer(dir.filePath(QStringLiteral("server/state.json")), [](const QString&) {});
  ASSERT_TRUE(started);
  DevServer& server = *started;
  {
    ShellHarness::Options o = sample::SignedInAt(server, [](AppInfo& info) {
      // A ticket and a held queue entry are put in place first, so that finding both empty at the
      // end shows they were removed.
      info.AvailableTickets << std::make_shared<APIRecords::ResponseTicket>();
      info.HeldOfflineQueues.tel = QStringLiteral("08000000000");
    });
    o.withWindow = false;
    ShellHarness s(o);
    ModalVersion* modal = OpenFromMenu(s);
    ASSERT_NE(modal, nullptr);
    // Drops what start-up and the menu may have sent, so the request log from here on belongs to
    // the deletion.
    server.ClearRequests();
    qobject_cast<ModalPartsLabelAndButton*>(modal->Row(LanguageContoller::Get(QStringLiteral("VersionAndDelAccountGroup2label0"))))->BtnJob();
    s.Step(600);
    EXPECT_EQ(s.popups().currentModalScreen(), nullptr);
    // Asked once more; nothing is sent before the answer.
    auto* confirm = qobject_cast<ScreenInfo*>(s.popups().VisiblePopup());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupTitle")));
    // Gives a request sent too early the chance to reach the server; without this the empty log
    // could merely mean that it had not arrived yet.
    nettest::Drain();
    EXPECT_TRUE(server.Requests().empty());
    confirm->PrimaryTapped();
    // The sign-out follows the server's answer, so the test waits for the session id to empty
    // instead of checking it at once.
    ASSERT_TRUE(nettest::RunUntil([&] { return AppInfo::instance().SessionId.isEmpty(); }));
    // The change of scene needs its transition run before CurrentScene() is compared with the
    // login scene below.
    s.h().Transition();
    bool sent = false;
    // Looks through the whole log, since other requests may stand before or after the deletion.
    for (const auto& r : server.Requests()) sent |= r.action == QLatin1String("user/deleteUserInfo");
    EXPECT_TRUE(sent);
    const AppInfo& info = AppInfo::instance();
    EXPECT_TRUE(info.AvailableTickets.isEmpty());
    EXPECT_TRUE(info.UsedTickets.isEmpty());
    EXPECT_TRUE(info.HeldOfflineQueues.isEmpty());
    EXPECT_TRUE(IsLoginScene(s.sc().CurrentScene()));
  }
  // The harness went out of scope with the block above, so the server stops only after its client
  // is gone.
  server.Stop();
}

TEST(VersionPopup, ShowsTheThreeValuesAndClosesByOkBackgroundOrLicence) {
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  // The licence flag says whether a scroll popup is expected once act has closed the version
  // popup.
  struct Case {
    const char* name;
    std::function<void(ScreenVersion&)> act;
    bool licence;
  };
  const Case cases[] = {{"OK", [](ScreenVersion& v) { v.OK(); }, false},
                        {"Background", [](ScreenVersion& v) { v.BackgroundTapped(); }, false},
                        {"Licence", [](ScreenVersion& v) { v.ShowLicense(); }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* popup = s.popups().CreatePopup<ScreenVersion>();
    s.popups().AddPopupScreen(popup, PinoEnums::PopupHierarchy::Default);
    // Each of the three lines is a colon followed by its value, in the order version, aid,
    // telephone number, with nothing before the colon.
    EXPECT_EQ(popup->text(), QStringLiteral(": ") + QString::fromLatin1(BuildSettings::AppVersion) +
                                 QStringLiteral("\n: aid-test\n: 09012345678\n"));
    c.act(*popup);
    auto* scroll = qobject_cast<ScreenInfoScroll*>(s.popups().VisiblePopup());
    // With nothing visible the cast gives null, which is the expected result for OK and
    // Background. A leftover popup of another type would also give null, and the last check of the
    // loop catches that.
    EXPECT_EQ(scroll != nullptr, c.licence);
    // Removes the licence so that the three cases end with an empty stack, which the next one
    // relies on because they share one harness.
    if (scroll) s.popups().DeletePopupScreenAndShowNext({}, scroll);
    EXPECT_EQ(s.popups().VisiblePopup(), nullptr);
  }
}
