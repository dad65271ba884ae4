// The popup stack and its dialogs, driven without QML.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QUrlQuery>

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenError.h"
#include "core/ScreenInfoScroll.h"
#include "core/ScreenLoading.h"
#include "support/ManualClock.h"

using Hierarchy = PinoEnums::PopupHierarchy;
using Back = PinoEnums::WindowBackStatus;

namespace {

// A stack whose services are fakes that record what the dialogs asked for.
class PopupStackTest : public testing::Test {
 protected:
  // Installs a fake for the services the dialogs call. Each one answers from the fixture's members
  // or records the call in them, so a test sets up the answers beforehand and reads the records
  // afterwards. Hooks not set here, such as storeLink or contactEncrypt, are supplied by the tests
  // that need them.
  PopupStackTest() {
    // An absent result means that the server has no text for the code, which sends the stack to
    // its built-in texts; it is not the same as an empty text.
    stack.services.serverErrorText = [this](int code) -> std::optional<QString> {
      const auto it = serverTexts.constFind(code);
      if (it == serverTexts.constEnd()) return std::nullopt;
      return *it;
    };
    stack.services.storedSignIn = [this] { return stored; };
    // Blanking the stored sign-in here imitates a real reset, so a test can tell whether the stack
    // took its copy before the reset or after it.
    stack.services.resetStoredData = [this] {
      ++resets;
      stored = SignInSnapshot{};
    };
    stack.services.sendErrorLog = [this](const SignInSnapshot& s, const QString& report) {
      sentLogs.append({s, report});
    };
    stack.services.isLoginSceneShown = [this] { return loginShown; };
    stack.services.showOnlyLogin = [this] { ++loginReturns; };
    stack.services.currentSceneName = [] { return QStringLiteral("Top"); };
    stack.services.openUrl = [this](const QUrl& url) { opened.append(url); };
    stack.services.log = [this](const QString& line) { logLines.append(line); };
    stack.services.debugLog = [](const QString&) {};
  }

  // Overlays go away on the next turn of the event loop.
  static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Lists the overlays from the head of the stack to its tail. An entry whose overlay has been
  // destroyed appears as a null pointer, so a leftover dead entry makes a comparison fail.
  QList<PopupOverlay*> StackOrder() const {
    QList<PopupOverlay*> order;
    for (const auto& e : stack.PopupScreens()) order.append(e.popup.data());
    return order;
  }

  // Declared before the stack, so the clock is in place when the stack is built and is still there
  // when the stack is destroyed.
  ManualClockScope clock;
  PopupStack stack;
  QHash<int, QString> serverTexts;
  SignInSnapshot stored{QStringLiteral("AID-77"), QStringLiteral("sess-secret-1"),
                        QStringLiteral("09012345678"), QStringLiteral("2026-12-23 09:00:00")};
  int resets = 0;
  // Holds copies, so a record keeps the values that were passed even after the stored sign-in has
  // been blanked.
  struct SentLog {
    SignInSnapshot signIn;
    QString report;
  };
  QList<SentLog> sentLogs;
  bool loginShown = false;
  int loginReturns = 0;
  QList<QUrl> opened;
  QStringList logLines;
};

// --- precedence --------------------------------------------------------------

TEST_F(PopupStackTest, ErrorDisplacesDefaultDialogWhichReturnsWhenTheErrorCloses) {
  auto* info = stack.ShowInfoScreen("お知らせ", "本文");
  ASSERT_TRUE(info->isVisible());

  // The error arrives later but ranks higher, so it goes to the head and the dialog already on
  // screen is hidden, not closed.
  ScreenError* error = stack.ShowErrorScreen(312);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisible());
  EXPECT_FALSE(info->isVisible());
  EXPECT_EQ(stack.VisiblePopup(), error);

  error->OkTapped();
  // Closed overlays are destroyed through deferred deletion and no event loop runs in these tests,
  // so the pending deletions are carried out by hand before the state is checked.
  FlushDeletes();
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{info});
}

TEST_F(PopupStackTest, DialogsOfEqualPrecedenceShowInTheOrderTheyCame) {
  auto* first = stack.ShowInfoScreen("1", "first");
  auto* second = stack.ShowInfoScreen("2", "second");
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  first->CloseTapped();
  FlushDeletes();
  EXPECT_TRUE(second->isVisible());
  second->CloseTapped();
  FlushDeletes();
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
  // Both collections must be empty: the entries that define the order and the overlay objects
  // themselves.
  EXPECT_TRUE(stack.overlays().isEmpty());
}

TEST_F(PopupStackTest, StackStaysOrderedByPrecedenceAndArrivalWhateverTheArrivalOrder) {
  // The levels arrive unsorted, and Default and Startup come twice, so the order within one level
  // is tested as well.
  const Hierarchy arrivals[] = {Hierarchy::Default,   Hierarchy::LastPreEnter, Hierarchy::Startup,
                                Hierarchy::Default,   Hierarchy::Error,        Hierarchy::PreEnter,
                                Hierarchy::AuthError, Hierarchy::Startup};
  QList<QPair<int, PopupOverlay*>> added;  // precedence, overlay, in arrival order
  for (Hierarchy h : arrivals) {
    auto* d = stack.ShowInfoScreen("t", "m", ScreenInfo::CLOSE_ONLY, {}, {}, true, {}, {}, h);
    added.append({int(h), d});
    // Exactly one overlay of the layer is visible: the best one so far.
    int visible = 0;
    for (QObject* o : stack.overlays()) visible += static_cast<PopupOverlay*>(o)->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
  }
  // A smaller Hierarchy value outranks a larger one. The sort has to be stable because dialogs of
  // equal rank keep their order of arrival; a plain std::sort could swap the two Default dialogs
  // and give a wrong expectation.
  std::stable_sort(added.begin(), added.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<PopupOverlay*> expected;
  for (const auto& a : added) expected.append(a.second);
  EXPECT_EQ(StackOrder(), expected);

  // Closing them one by one walks the same order.
  for (PopupOverlay* next : expected) {
    ASSERT_EQ(stack.VisiblePopup(), next);
    // The back key closes the visible dialog and the next in order takes its place. Closed means
    // that a dialog went away, and NoWindow, expected after the loop, that there was none.
    EXPECT_EQ(stack.HistoryClosePopup(), Back::Closed);
    FlushDeletes();
  }
  EXPECT_EQ(stack.HistoryClosePopup(), Back::NoWindow);
}

TEST_F(PopupStackTest, AnOverlayWhoseObjectVanishedIsSkippedWhenItsTurnComes) {
  auto* first = stack.ShowInfoScreen("1", "first");
  auto* doomed = stack.ShowInfoScreen("2", "gone");
  auto* third = stack.ShowInfoScreen("3", "third");
  // Deleting the object directly goes round the stack's own removal, so its entry stays in the
  // middle of the list with a null pointer. Closing the first dialog must step over it and show
  // the third.
  delete doomed;
  first->CloseTapped();
  FlushDeletes();
  EXPECT_TRUE(third->isVisible());
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{third});
}

TEST_F(PopupStackTest, StrayVisibleOverlayWithoutEntryIsClearedOnTheNextRemoval) {
  QStringList debugLines;
  stack.services.debugLog = [&](const QString& line) { debugLines << line; };
  // CreatePopup makes the overlay without giving it an entry in the stack, so the stack's order
  // knows nothing of it.
  QPointer<ScreenInfo> stray = stack.CreatePopup<ScreenInfo>();
  auto* waiting = stack.ShowInfoScreen("2", "waiting");
  auto* top =
      stack.ShowInfoScreen("1", "top", ScreenInfo::CLOSE_ONLY, {}, {}, true, {}, {}, Hierarchy::Error);
  // Two overlays are now visible, the stray one and the entry at the head. Removing the head also
  // has to clear the stray one, or it would stay on screen beside the dialog that comes next.
  stray->setVisible(true);
  stack.HideInfoScreen();
  FlushDeletes();
  EXPECT_TRUE(stray.isNull());
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{waiting});
  EXPECT_TRUE(waiting->isVisible());
  Q_UNUSED(top);
  // The first line reports the stray overlay. The second gives the counts once the removal is
  // done: one entry and one object, both belonging to the waiting dialog.
  EXPECT_EQ(debugLines, (QStringList{"unknown transform del", "delPopup list:1 obj:1"}));
}

// --- hiding removes the dialog's own entry ------------------------------------

TEST_F(PopupStackTest, ButtonCallbackThatRaisesAnErrorLeavesThatErrorShowing) {
  // Each case pairs a dialog with the button under test. The show function places the raise
  // callback in the slot of that button, and the tap function presses it.
  struct Case {
    const char* button;
    std::function<ScreenInfo*(std::function<void()> raise)> show;
    std::function<void(ScreenInfo*)> tap;
  };
  const Case cases[] = {
      {"primary",
       [&](auto raise) { return stack.ShowInfoScreen("t", "m", ScreenInfo::ONE_AND_CLOSE, raise); },
       [](ScreenInfo* d) { d->PrimaryTapped(); }},
      {"upper",
       [&](auto raise) { return stack.ShowInfoTwoBtnScreen("t", "m", ScreenInfo::TWO_AND_CLOSE, raise, {}); },
       [](ScreenInfo* d) { d->UpperTapped(); }},
      {"lower",
       [&](auto raise) {
         return stack.ShowInfoThreeBtnScreen("t", "m", ScreenInfo::THREE_AND_NO_CLOSE, {}, {}, raise);
       },
       [](ScreenInfo* d) { d->LowerTapped(); }},
      {"close", [&](auto raise) { return stack.ShowInfoScreen("t", "m", ScreenInfo::CLOSE_ONLY, {}, raise); },
       [](ScreenInfo* d) { d->CloseTapped(); }},
  };
  for (const Case& c : cases) {
    QPointer<ScreenError> raised;
    // The callback puts a higher-ranking error at the head while the tap on the info dialog is
    // still being handled. If the dialog then removed whatever is at the head, it would take the
    // new error away, so it has to look for its own entry. The QPointers turn null when their
    // dialogs are deleted, which makes the later checks possible without touching a dead object.
    QPointer<ScreenInfo> info = c.show([&] { raised = stack.ShowErrorScreen(501); });
    c.tap(info);
    FlushDeletes();
    ASSERT_FALSE(raised.isNull()) << c.button;
    EXPECT_TRUE(raised->isVisible()) << c.button;
    EXPECT_TRUE(info.isNull()) << c.button;
    EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{raised.data()}) << c.button;
    // Closing the error empties the stack, so the next button starts from the same state.
    raised->OkTapped();
    FlushDeletes();
    EXPECT_TRUE(stack.PopupScreens().isEmpty()) << c.button;
  }
}

TEST_F(PopupStackTest, CallbackThatHidesTheDialogItselfDoesNotTakeAnotherOneWithIt) {
  auto* waiting = stack.ShowInfoScreen("2", "waiting");
  auto* info =
      stack.ShowInfoScreen("1", "top", ScreenInfo::ONE_AND_NO_CLOSE, {}, {}, true, {}, {}, Hierarchy::Error);
  // Callers may still hide the visible dialog by hand from inside its callback.
  auto* handHidden = stack.ShowInfoScreen(
      "0", "hand", ScreenInfo::ONE_AND_NO_CLOSE, [&] { stack.HideInfoScreen(); }, {}, true, {}, {},
      Hierarchy::AuthError);
  // The dialog is hidden twice here, by its callback and by the tap itself, since its yesWithHide
  // argument is true. The second hide must find its entry gone and do nothing; otherwise the Error
  // dialog next in line would disappear too.
  handHidden->PrimaryTapped();
  FlushDeletes();
  EXPECT_EQ(StackOrder(), (QList<PopupOverlay*>{info, waiting}));
  EXPECT_TRUE(info->isVisible());
}

// --- button modes and guards ------------------------------------------------

TEST_F(PopupStackTest, PrimaryButtonActsOncePerShowingAndLogsTheRepeatedTap) {
  int runs = 0;
  auto* info = stack.ShowInfoScreen(
      "t", "m", ScreenInfo::ONE_AND_NO_CLOSE, [&] { ++runs; }, {}, /*yesWithHide=*/false);
  // With yesWithHide off, the dialog stays open after the first tap, so the second reaches the
  // same showing and meets the guard. It runs nothing but leaves a log line.
  info->PrimaryTapped();
  info->PrimaryTapped();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(logLines.contains(QStringLiteral("W_Tap!: ScreenInfo PrimaryTapped")))
      << logLines.join('|').toStdString();
}

TEST_F(PopupStackTest, UpperAndPrimaryShareOneGuardWhileLowerHasItsOwn) {
  int upper = 0, lower = 0;
  auto* two = stack.ShowInfoTwoBtnScreen(
      "t", "m", ScreenInfo::TWO_AND_NO_CLOSE, [&] { ++upper; }, [&] { ++lower; }, {}, /*yesWithHide=*/false);
  // Each button is tapped twice, upper first. If the lower button shared the upper one's guard,
  // its callback would not run at all; with its own it runs once, and each button logs one
  // repeated tap.
  two->UpperTapped();
  two->UpperTapped();
  two->LowerTapped();
  two->LowerTapped();
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(logLines.count(QStringLiteral("W_Tap!: ScreenInfo UpperTapped")), 1);
  EXPECT_EQ(logLines.count(QStringLiteral("W_Tap!: ScreenInfo LowerTapped")), 1);
}

TEST_F(PopupStackTest, ThreeButtonDialogWithFlagsFourHidesOnTheUpperButtonOnly) {
  int upper = 0, center = 0, lower = 0;
  auto* three = stack.ShowInfoThreeBtnScreen(
      "t", "m", ScreenInfo::THREE_AND_NO_CLOSE, [&] { ++upper; }, [&] { ++center; }, [&] { ++lower; }, {},
      /*flags=*/4);
  // With these flags the lower and centre buttons neither hide the dialog nor block repeated taps,
  // so three taps run the callback three times. The upper button alone takes the dialog down.
  for (int i = 0; i < 3; ++i) three->LowerTapped();
  three->CenterTapped();
  three->CenterTapped();
  EXPECT_EQ(lower, 3);
  EXPECT_EQ(center, 2);
  EXPECT_TRUE(three->isVisible());

  three->UpperTapped();
  FlushDeletes();
  EXPECT_EQ(upper, 1);
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
}

TEST_F(PopupStackTest, ThreeButtonModesShowTheirButtons) {
  struct Case {
    ScreenInfo::ButtonMode mode;
    bool upper, center, lower, close;
  };
  // Buttons fill up from the bottom: one button is the lower one, two are centre and lower, and
  // three add the upper one. The close button depends solely on the CLOSE or NO_CLOSE part of the
  // mode.
  const Case cases[] = {
      {ScreenInfo::NONE, false, false, false, false},
      {ScreenInfo::ONE_AND_CLOSE, false, false, true, true},
      {ScreenInfo::TWO_AND_NO_CLOSE, false, true, true, false},
      {ScreenInfo::THREE_AND_NO_CLOSE, true, true, true, false},
      {ScreenInfo::THREE_AND_CLOSE, true, true, true, true},
  };
  for (const Case& c : cases) {
    // The dialogs are not closed between cases. The later ones are waiting behind the first, which
    // does not matter here because these flags describe a dialog's layout and not whether it is on
    // screen.
    auto* d = stack.ShowInfoThreeBtnScreen("t", "m", c.mode, {}, {}, {});
    EXPECT_EQ(d->upperVisible(), c.upper) << c.mode;
    EXPECT_EQ(d->centerVisible(), c.center) << c.mode;
    EXPECT_EQ(d->lowerVisible(), c.lower) << c.mode;
    EXPECT_EQ(d->closeVisible(), c.close) << c.mode;
    EXPECT_FALSE(d->primaryVisible());
  }
  // A two-button layout has no use for the three-button modes: close only.
  auto* two = stack.ShowInfoTwoBtnScreen("t", "m", ScreenInfo::THREE_AND_NO_CLOSE, {}, {});
  EXPECT_FALSE(two->upperVisible() || two->lowerVisible());
  EXPECT_TRUE(two->closeVisible());
}

TEST_F(PopupStackTest, DialogWithoutCloseButtonIgnoresBackgroundTapAndBackKey) {
  int closes = 0;
  auto* info = stack.ShowInfoScreen("t", "m", ScreenInfo::ONE_AND_NO_CLOSE, {}, [&] { ++closes; });
  info->BackgroundTapped();
  // NotClosed tells the caller that a dialog is open but refuses to go, unlike NoWindow, which
  // means that nothing was open.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::NotClosed);
  FlushDeletes();
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(logLines.contains(QStringLiteral("Tapped")));

  // The Error level puts this dialog above the one that refused to close, so it is visible and can
  // be tapped.
  auto* closable = stack.ShowInfoScreen(
      "t", "m", ScreenInfo::ONE_AND_CLOSE, {}, [&] { ++closes; }, true, {}, {}, Hierarchy::Error);
  closable->BackgroundTapped();
  // The second tap reaches a dialog that is already closing and must not run the close callback
  // again, so the count stays at 1.
  closable->BackgroundTapped();
  FlushDeletes();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(info->isVisible());
}

TEST_F(PopupStackTest, InfoCodeIsAppendedToTheTitle) {
  auto* info = stack.ShowInfoScreen("エラー", "m", ScreenInfo::CLOSE_ONLY, {}, {}, true, "s-311");
  // The code is added in half-width parentheses with a half-width colon, while the error dialog's
  // title uses a full-width colon.
  EXPECT_EQ(info->title(), QStringLiteral("エラー(コード:s-311)"));
}

// --- version notice ---------------------------------------------------------

TEST_F(PopupStackTest, UpdateNoticeOpensTheStorePageEveryTimeAndStays) {
  stack.services.storeLink = [] { return QStringLiteral("https://store.example/app"); };
  // The last argument selects the kind of notice: 2 has a button that leads to the store, and 1,
  // used further down, has neither a primary nor a close button.
  auto* notice = stack.ShowNewVersionScreen("アップデート", "新しいバージョンがあります", 2);
  // The button's label comes from the language table and falls back to "OK" when the table gives
  // no text for it.
  EXPECT_EQ(notice->primaryTitle(), LanguageContoller::Get("VersionUpBtnTitle").isEmpty()
                                        ? QStringLiteral("OK")
                                        : LanguageContoller::Get("VersionUpBtnTitle"));
  // This button has no guard against repeated taps, unlike the primary button of an ordinary
  // dialog, so both taps open the page and the notice stays.
  notice->PrimaryTapped();
  notice->PrimaryTapped();
  FlushDeletes();
  EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://store.example/app"), QUrl("https://store.example/app")}));
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(stack.HistoryClosePopup(), Back::NotClosed);

  auto* blocking = stack.ShowNewVersionScreen("メンテナンス", "しばらくお待ちください", 1);
  EXPECT_FALSE(blocking->primaryVisible() || blocking->closeVisible());
}

// --- error dialog -----------------------------------------------------------

TEST_F(PopupStackTest, ErrorCodesMapToTheirShownCodeAndText) {
  struct Case {
    int code;
    bool ignoreOffline;
    int shownCode;  // -1: nothing shown
  };
  // Code 0 is shown as 501, and both are suppressed when ignoreOffline is set. Code 1 is shown as
  // 500 whatever the flag says, and the other codes keep their number.
  const Case cases[] = {
      {501, true, -1}, {0, true, -1},  {0, false, 501},  {501, false, 501},
      {1, false, 500}, {1, true, 500}, {312, true, 312}, {9905, false, 9905},
  };
  for (const Case& c : cases) {
    ScreenError* e = stack.ShowErrorScreen(c.code, c.ignoreOffline);
    if (c.shownCode < 0) {
      EXPECT_EQ(e, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.code;
    EXPECT_EQ(e->title(), LanguageContoller::Get("TitleNetworkError") + QStringLiteral("(コード：") +
                              QString::number(c.shownCode) + ")");
    // The dialog adds one line break to the end of its text, so a message is always compared with
    // that break while GetErrorText is not.
    EXPECT_EQ(e->message(), stack.GetErrorText(c.shownCode) + "\n");
    EXPECT_TRUE(e->okVisible());
  }
  // Of the eight cases, two show nothing; the other six dialogs were never closed and are still in
  // the stack.
  EXPECT_EQ(stack.PopupScreens().size(), 6);
  EXPECT_EQ(stack.GetErrorText(501),
            QStringLiteral("通信が正しく行えません。電波が良好な環境で再度お試しください。"));
  // This generic text lacks the final "。" that the text for 9905 has, so the two strings are not
  // interchangeable.
  EXPECT_EQ(stack.GetErrorText(1), QStringLiteral("システムエラーが発生しました"));
  EXPECT_EQ(stack.GetErrorText(9905), QStringLiteral("システムエラーが発生しました。"));
  // Only the length is checked here: the given sentence plus 28 further characters.
  EXPECT_EQ(stack.GetErrorText(338).size(),
            QStringLiteral("チケットが無効です。情報の更新を行ってください。").size() + 28);
}

TEST_F(PopupStackTest, ServerTextWinsOverTheBuiltInOne) {
  serverTexts.insert(312, QStringLiteral("サーバーの文言"));
  serverTexts.insert(4242, QStringLiteral("未知のコードの文言"));
  // A text is looked up in a fixed order: first the server's, then the built-in one, then the
  // generic message. Code 312 has a built-in text that is overridden, 4242 is known to the server
  // alone, and 4243 is known to neither.
  EXPECT_EQ(stack.ShowErrorScreen(312)->message(), QStringLiteral("サーバーの文言\n"));
  EXPECT_EQ(stack.GetErrorText(4242), QStringLiteral("未知のコードの文言"));
  EXPECT_EQ(stack.GetErrorText(4243), QStringLiteral("システムエラーが発生しました"));
}

TEST_F(PopupStackTest, ErrorWithGivenTextsTakesErrorPrecedence) {
  auto* info = stack.ShowInfoScreen("t", "m");
  auto* e = stack.ShowErrorScreen(QStringLiteral("題"), QStringLiteral("本文"));
  EXPECT_EQ(e->title(), QStringLiteral("題"));
  EXPECT_EQ(e->message(), QStringLiteral("本文\n"));
  EXPECT_TRUE(e->isVisible());
  EXPECT_FALSE(info->isVisible());
  // A dialog made from given texts has no error code, and its entry records -1 instead.
  EXPECT_EQ(stack.PopupScreens().first().code, -1);
}

TEST_F(PopupStackTest, ListMessageShowsAtMostThreeServerTexts) {
  for (int c = 359; c <= 364; ++c) serverTexts.insert(c, QStringLiteral("項目%1").arg(c));
  const QString head = stack.GetErrorText(357) + "\n\n";

  // Six texts are cut to the first three, and a last line "その他" stands for the rest. Exactly three
  // texts, as in the next case, get no such line.
  ScreenError* six = stack.ShowErrorScreen(357, false, {}, {359, 360, 361, 362, 363, 364});
  EXPECT_EQ(six->message(), head + "項目359\n項目360\n項目361\nその他\n");

  ScreenError* three = stack.ShowErrorScreen(357, false, {}, {359, 360, 361});
  EXPECT_EQ(three->message(), head + "項目359\n項目360\n項目361\n");

  // Codes the server has no text for are left out; built-in texts are not used.
  ScreenError* sparse = stack.ShowErrorScreen(357, false, {}, {359, 367, 360});
  // Code 367 is skipped without leaving a blank line in the list.
  EXPECT_EQ(sparse->message(), head + "項目359\n項目360\n");

  EXPECT_EQ(six->GetCodeAndCodesMessage(357, {}, {}), head);
  // Texts passed in directly replace the lookup by code, so 359 does not appear, and the limit of
  // three applies to them too. The result has no final line break because the dialog adds that
  // itself.
  EXPECT_EQ(six->GetCodeAndCodesMessage(357, {359}, {"a", "b", "c", "d"}), head + "a\nb\nc\nその他");
}

TEST_F(PopupStackTest, AuthErrorTwiceShowsOneDialogAndClearsTheStoredData) {
  auto* info = stack.ShowInfoScreen("t", "m");
  ScreenError* first = stack.ShowErrorScreen(311);
  // While one authentication error is in the stack, a second call returns null and resets nothing,
  // so the stored data is cleared once.
  ScreenError* second = stack.ShowErrorScreen(311);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(stored.aid.isEmpty());
  EXPECT_EQ(first->title(), LanguageContoller::Get("TitleNetworkError311"));
  EXPECT_EQ(first->message(), QStringLiteral("認証が失敗しました。\n再度、認証を行ってください。\n"));
  // It outranks every other error.
  ScreenError* other = stack.ShowErrorScreen(312);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(StackOrder(), (QList<PopupOverlay*>{first, other, info}));
  EXPECT_EQ(stack.PopupScreens().first().code, 311);
}

TEST_F(PopupStackTest, AuthErrorLogIsSentWithTheSignInTakenWhenItWasShown) {
  // Showing the dialog already clears the stored sign-in, as the next line checks. The log goes
  // out later, on the tap, so it depends on a copy taken before the reset.
  ScreenError* e = stack.ShowErrorScreen(311);
  ASSERT_TRUE(stored.aid.isEmpty());
  e->OkTapped();
  // The second tap must not send another log or return to the login again, which the two counts of
  // 1 confirm.
  e->OkTapped();
  ASSERT_EQ(sentLogs.size(), 1);
  EXPECT_EQ(sentLogs[0].signIn.aid, QStringLiteral("AID-77"));
  EXPECT_EQ(sentLogs[0].signIn.sessionId, QStringLiteral("sess-secret-1"));
  EXPECT_EQ(sentLogs[0].signIn.loginTel, QStringLiteral("09012345678"));
  // In the report's text the session id and the telephone number keep just their last four
  // characters. The 13 characters of the id become nine asterisks and "et-1", and the 11 digits of
  // the number become seven asterisks and "5678".
  const QString report = sentLogs[0].report;
  // The session id and the number travel in their own fields, never in the report's text.
  EXPECT_TRUE(report.startsWith("AID : AID-77\nSessionID : *********et-1\n")) << report.toStdString();
  EXPECT_FALSE(report.contains("sess-secret-1"));
  EXPECT_TRUE(report.contains("SceenName : Top\n"));
  EXPECT_TRUE(report.contains("TimeSessionID : 2026-12-23 09:00:00\n"));
  EXPECT_TRUE(report.endsWith("tel : *******5678\n")) << report.toStdString();
  EXPECT_FALSE(report.contains("09012345678"));
  EXPECT_EQ(loginReturns, 1);
}

TEST_F(PopupStackTest, AuthErrorReturnsToLoginUnlessALoginSceneIsShownForAKnownHolder) {
  struct Case {
    QString aid;
    bool loginShown;
    int returns;
  };
  // The return to login is skipped in one combination alone: a login scene is already shown and
  // the id was known when the error appeared. With an empty id the app goes to the login even if a
  // login scene is shown.
  const Case cases[] = {{"AID-1", false, 1}, {"AID-1", true, 0}, {"", true, 1}, {"", false, 1}};
  for (const Case& c : cases) {
    // The id has to be set again for each case, because showing the error in the previous round
    // cleared it.
    stored.aid = c.aid;
    loginShown = c.loginShown;
    loginReturns = 0;
    int cbRuns = 0;
    ScreenError* e = stack.ShowErrorScreen(311, false, [&] { ++cbRuns; });
    ASSERT_NE(e, nullptr);
    // Leaving by the back key must have the same effects as the OK button: the caller's callback
    // runs once and the login decision is made.
    e->HistoryClose();
    FlushDeletes();
    EXPECT_EQ(loginReturns, c.returns) << c.aid.toStdString() << c.loginShown;
    EXPECT_EQ(cbRuns, 1);
    EXPECT_TRUE(stack.PopupScreens().isEmpty());
  }
}

// --- other overlays ---------------------------------------------------------

TEST_F(PopupStackTest, BackKeyAlwaysClosesAScrollingText) {
  auto* scroll = stack.ShowInfoScrollScreen("ライセンス", "本文");
  // The scrolling text was opened without any close setting, yet the back key closes it, unlike an
  // info dialog that has no close button.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::Closed);
  FlushDeletes();
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
  Q_UNUSED(scroll);
  auto* license = stack.ShowLicenseScreen();
  EXPECT_EQ(license->title(), LanguageContoller::Get("LicenseTitle"));
  EXPECT_EQ(license->body(), LanguageContoller::Get("LicenseBody"));
}

TEST_F(PopupStackTest, SecondLoadingOverlayKeepsTheFirstMessage) {
  stack.ShowLoadingScreen("読み込み中", "そのままお待ちください");
  ScreenLoading* loading = stack.currentLoadingScreen();
  // A call while the overlay is up neither replaces it nor changes its message or notice.
  stack.ShowLoadingScreen("別の文言");
  EXPECT_EQ(stack.currentLoadingScreen(), loading);
  EXPECT_EQ(loading->message(), QStringLiteral("読み込み中"));
  EXPECT_EQ(loading->notice(), QStringLiteral("そのままお待ちください"));
  // Showings are not counted: one hide is enough after two calls, and the current pointer is null
  // at once, before any deferred deletion has run.
  stack.HideLoadingScreen();
  EXPECT_EQ(stack.currentLoadingScreen(), nullptr);
}

TEST_F(PopupStackTest, ContactFormLinkCarriesTheCipherTextsPercentEncoded) {
  stack.services.contactFormUrl = [] { return QStringLiteral("https://api.example/api/csform"); };
  stack.services.appVersion = [] { return QStringLiteral("1.2.0"); };
  // Base64 output with every character a query would mangle.
  stack.services.contactEncrypt = [](const QString& plain) { return "+/" + plain + "=="; };
  stack.OpenContactForm();
  ASSERT_EQ(opened.size(), 1);
  const QUrl url = opened[0];
  // The fully encoded form shows what is really sent. The decoded values below then prove that the
  // id, the number and the version arrive with their special characters intact.
  EXPECT_FALSE(url.query(QUrl::FullyEncoded).contains('+'));
  const QUrlQuery query(url);
  EXPECT_EQ(query.queryItemValue("a", QUrl::FullyDecoded), QStringLiteral("+/AID-77=="));
  EXPECT_EQ(query.queryItemValue("b", QUrl::FullyDecoded), QStringLiteral("+/09012345678=="));
  EXPECT_EQ(query.queryItemValue("c", QUrl::FullyDecoded), QStringLiteral("+/1.2.0=="));
  EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("https://api.example/api/csform"));
}

TEST_F(PopupStackTest, ContactFormIsNotOpenedWhenTheCipherGivesNothing) {
  // The fake cipher fails for the id alone and returns the other values unchanged; one empty
  // result already means that no page may be opened.
  stack.services.contactEncrypt = [](const QString& plain) { return plain == "AID-77" ? QString() : plain; };
  stack.OpenContactForm();
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace

namespace {

// An overlay deleted behind the stack's back (its owner went away) leaves a
// dead entry; neither the next dialog nor the back key may trip over it.
TEST_F(PopupStackTest, DeadOverlayAtTheHeadIsDroppedBeforeTheNextDialogAndTheBackKey) {
  ScreenError* error = stack.ShowErrorScreen(312);
  ASSERT_NE(error, nullptr);
  delete error;
  // The deleted error still has an entry at the head. It must be dropped before the new dialog is
  // placed, or the dialog would wait hidden behind something that can never be closed.
  auto* info = stack.ShowInfoScreen("お知らせ", "本文");
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{info});

  delete info;
  // The one remaining entry is dead, so the back key has to clear it and report that there was no
  // window, not that it closed one.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::NoWindow) << "nothing is left to close";
  EXPECT_TRUE(stack.PopupScreens().isEmpty());

  // A live dialog waiting behind the dead head answers the back key itself.
  ScreenError* first = stack.ShowErrorScreen(312);
  auto* waiting = stack.ShowInfoScreen("お知らせ", "本文", ScreenInfo::CLOSE_ONLY);
  EXPECT_FALSE(waiting->isVisible());
  delete first;
  // A single press has to do both steps: drop the dead head, then close the dialog that was
  // waiting behind it. That dialog was still hidden when the head was deleted.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::Closed);
  FlushDeletes();
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
}

}  // namespace

namespace {

TEST_F(PopupStackTest, OrganiserPopupIsRemovedOnlyWhileItIsTheVisibleOverlay) {
  auto* shown = stack.ShowInfoScreen("公演のお知らせ", "本文");
  auto* waiting = stack.ShowInfoScreen("もう一つ", "本文");
  ASSERT_TRUE(shown->isVisible());
  // The popup is named by the caller, and it has an entry in the stack, but it is not the visible
  // one, so the call changes nothing.
  stack.HideSPerformancePopupScreen(waiting);
  FlushDeletes();
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>({shown, waiting})) << "a waiting popup stays";
  stack.HideSPerformancePopupScreen(shown);
  FlushDeletes();
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{waiting});
  EXPECT_TRUE(waiting->isVisible());
  // A null pointer matches no visible overlay and must leave the remaining popup alone.
  stack.HideSPerformancePopupScreen(nullptr);
  EXPECT_EQ(StackOrder(), QList<PopupOverlay*>{waiting});
}

}  // namespace
