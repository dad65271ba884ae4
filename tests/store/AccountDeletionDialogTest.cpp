#include <gtest/gtest.h>

#include <QCoreApplication>

#include "StoreSandbox.h"
#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenInfo.h"

// Without other wiring the deletion asks through the scene controller's
// popup stack: one primary button plus a close button, and only the primary
// one goes on to the server.
TEST(AppInfoDeleteAccount, AsksWithTheInformationDialogOfThePopupStack) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "primary button" : "close button");
    ManualClockScope clock;
    StoreSandbox box;
    ScreenController sc;
    PopupStack& stack = PopupStack::Install(sc);
    stack.services.debugLog = [](const QString&) {};
    QStringList sent;
    AppInfo::seams().deleteUserInfo = [&](const QString& aid, const QString&,
                                          std::function<void(int)> answer) {
      sent << aid;
      answer(344);
    };
    AppInfo& info = box.start();
    info.Set(QStringLiteral("09012345678"), QStringLiteral("sess"), QStringLiteral("aid-9"));
    info.DeleteAccount();
    auto* dialog = qobject_cast<ScreenInfo*>(stack.VisiblePopup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupTitle")));
    EXPECT_EQ(dialog->message(), LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupSentence")));
    EXPECT_EQ(dialog->primaryTitle(), LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupBtnTitle")));
    EXPECT_TRUE(dialog->primaryVisible() && dialog->closeVisible());
    if (confirm)
      dialog->PrimaryTapped();
    else
      dialog->CloseTapped();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sent, confirm ? QStringList({"aid-9"}) : QStringList());
    EXPECT_EQ(info.SessionId, QStringLiteral("sess"));  // refused or closed: nothing reset
  }
}
