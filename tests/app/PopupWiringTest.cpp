// The popup stack inside the scene controller: the controller's back key and
// popup operations reach the stack.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QTemporaryDir>
#include <QUrlQuery>

#include "core/Constants.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenError.h"
#include "net/API.h"
#include "store/AESCipher.h"
#include "store/AppInfo.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

namespace {

// Each test installs a PopupStack on a fresh controller, replaces the stack's services with small
// lambdas, and then enters through the controller, the server client or the store, so a dialog
// appears only if Install connected that side. Here a dialog opened through the controller's
// operations must be closed by the controller's back key.
TEST(PopupWiring, BackKeyClosesTheVisibleDialogBeforeAnythingElse) {
  ManualClockScope clock;
  ScreenController sc;
  PopupStack& stack = PopupStack::Install(sc);
  // Compares addresses: a repeated Install must hand back the existing stack, or the reference
  // taken above would no longer be the one the controller talks to.
  EXPECT_EQ(&PopupStack::Install(sc), &stack) << "one stack per controller";
  stack.services.debugLog = [](const QString&) {};

  int taps = 0;
  sc.ops.ShowInfoOneAndClose(
      "アプリリンク設定", "設定をオンにしてください。", "設定を開く", [&] { ++taps; },
      PinoEnums::PopupHierarchy::Error);
  ASSERT_EQ(stack.PopupScreens().size(), 1);
  auto* info = qobject_cast<ScreenInfo*>(stack.VisiblePopup());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->primaryVisible() && info->closeVisible());
  EXPECT_EQ(info->primaryTitle(), QStringLiteral("設定を開く"));

  sc.NavigatinBarBack(true);
  // No event loop runs in this test, so deferred deletes have to be delivered by hand before the
  // stack is inspected.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
  // The dialog offered both a primary and a close button; zero taps shows that the back key took
  // the closing way and did not run the primary callback.
  EXPECT_EQ(taps, 0);

  sc.ops.ShowLoadingScreen("読み込み中", {});
  EXPECT_TRUE(sc.ops.IsLoadingShown());
  sc.ops.HideLoadingScreen();
  EXPECT_FALSE(sc.ops.IsLoadingShown());
}

// The sign-in has to be read before the stored data is reset. The reset below makes StoredAid
// return an empty string, so the log receives "AID-5" only if the snapshot was taken earlier.
TEST(PopupWiring, AuthErrorTakesTheSignInFromTheController) {
  ManualClockScope clock;
  QTemporaryDir dataDir;
  // AppInfo is shared by the whole process. A temporary folder and an unload at both ends keep the
  // sign-in of one test out of the next.
  AppInfo::SetDataDir(dataDir.path());
  AppInfo::Unload();
  ScreenController sc;
  PopupStack& stack = PopupStack::Install(sc);
  stack.services.debugLog = [](const QString&) {};
  sc.ops.StoredAid = [] { return QStringLiteral("AID-5"); };
  sc.ops.StoredLoginPhone = [] { return QStringLiteral("08011112222"); };
  SignInSnapshot sent;
  stack.services.resetStoredData = [&] { sc.ops.StoredAid = [] { return QString(); }; };
  stack.services.sendErrorLog = [&](const SignInSnapshot& s, const QString&) { sent = s; };
  stack.services.showOnlyLogin = [] {};
  ScreenError* e = stack.ShowErrorScreen(311);
  ASSERT_NE(e, nullptr);
  e->OkTapped();
  EXPECT_EQ(sent.aid, QStringLiteral("AID-5"));
  EXPECT_EQ(sent.loginTel, QStringLiteral("08011112222"));
  AppInfo::Unload();
}

// The calls go to the global hooks of the server client and the store, never to the stack itself,
// so Install is the only link between them.
TEST(PopupWiring, ServerClientAndStoreShowTheirDialogsThroughTheStack) {
  ManualClockScope clock;
  ScreenController sc;
  PopupStack& stack = PopupStack::Install(sc);
  stack.services.debugLog = [](const QString&) {};
  API::instance().hooks.showVersionDialog("お知らせ", "新しいバージョンがあります。", 4);
  auto* notice = qobject_cast<ScreenInfo*>(stack.VisiblePopup());
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->closeVisible() || notice->primaryVisible()) << "status 4 cannot be closed";
  // The notice is still open and cannot be closed, yet the error has to become the visible popup.
  AppInfo::seams().showError(312);
  EXPECT_EQ(qobject_cast<ScreenError*>(stack.VisiblePopup())->code(), 312);
  // The store shows the loading screen and the server client hides it: both must act on the same
  // one.
  AppInfo::seams().showLoading();
  EXPECT_NE(stack.currentLoadingScreen(), nullptr);
  API::instance().hooks.hideLoading();
  EXPECT_EQ(stack.currentLoadingScreen(), nullptr);
}

TEST(PopupWiring, BackKeyOnADialogThatCannotCloseSendsTheAppToTheBackground) {
  ManualClockScope clock;
  // Declared before the controller, so it is destroyed after it and can record calls for the
  // controller's whole life.
  FakePlatform platform;
  ScreenController sc;
  PopupStack& stack = PopupStack::Install(sc);
  stack.services.debugLog = [](const QString&) {};
  ScreenInfo* info = stack.ShowInfoScreen("t", "m", ScreenInfo::ONE_AND_NO_CLOSE);
  // movedToBack counts up over the whole test: 1 for this dialog, 2 for the update notice, 3 for
  // the loading screen.
  sc.NavigatinBarBack(true);
  EXPECT_EQ(platform.movedToBack, 1);
  EXPECT_TRUE(info->isVisible());

  // The update notice opens the store page through the platform, and stays.
  ScreenInfo* notice = stack.ShowNewVersionScreen("アップデート", "m", 2);
  EXPECT_FALSE(notice->isVisible()) << "same precedence: waits behind the first";
  stack.HideInfoScreen();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(notice->isVisible());
  notice->PrimaryTapped();
  EXPECT_EQ(platform.openedUrls, QStringList{Constants::StoreLinkAndroid()});
  // The primary tap must not have closed the notice: a second back key still finds a dialog that
  // cannot close and raises the count to 2.
  sc.NavigatinBarBack(true);
  EXPECT_EQ(platform.movedToBack, 2);

  // While loading, the back key always goes to the background.
  stack.HideInfoScreen();
  stack.ShowLoadingScreen();
  sc.NavigatinBarBack(true);
  EXPECT_EQ(platform.movedToBack, 3);
}

// The expected values are encrypted again here with the same key and IV and compared as text,
// which works because equal input gives equal output.
TEST(PopupWiring, ContactFormLinkCarriesTheContactCipherOfEachValue) {
  ManualClockScope clock;
  ScreenController sc;
  PopupStack& stack = PopupStack::Install(sc);
  stack.services.debugLog = [](const QString&) {};
  stack.services.storedSignIn = [] {
    return SignInSnapshot{QStringLiteral("AID-77"), QStringLiteral("sess-secret-1"),
                          QStringLiteral("09012345678"), QStringLiteral("2026-12-23 09:00:00")};
  };
  stack.services.appVersion = [] { return QStringLiteral("1.2.0"); };
  QList<QUrl> opened;
  // Collects the link instead of opening it, so the number of openings can be checked too.
  stack.services.openUrl = [&](const QUrl& url) { opened.append(url); };
  stack.OpenContactForm();
  ASSERT_EQ(opened.size(), 1);
  const QUrlQuery query(opened[0]);
  const auto cipher = [](const QString& plain) {
    // A failed encryption becomes "none", so that it cannot pass as equal to an empty parameter.
    return AESCipher::Encrypt(plain, Constants::ContatAES_IV(), Constants::ContatAES_KEY()).value_or("none");
  };
  // Cipher text may hold characters that a URL percent-encodes, so the parameter is decoded fully
  // before the comparison.
  EXPECT_EQ(query.queryItemValue("a", QUrl::FullyDecoded), cipher("AID-77"));
  EXPECT_EQ(query.queryItemValue("b", QUrl::FullyDecoded), cipher("09012345678"));
  EXPECT_EQ(query.queryItemValue("c", QUrl::FullyDecoded), cipher("1.2.0"));
  EXPECT_TRUE(opened[0].toString().startsWith(Constants::MenuUrlContact() + "?a="));
}

}  // namespace
