// The rules of the login scenes, driven through the screens the application
// loads (window offscreen, real wiring) against the development server.
#include "LoginFixture.h"

#include "core/LanguageContoller.h"
#include "login/LoginTutorial.h"
#include "login/ScreenLoginPhone.h"
#include "login/ScreenLoginSmsAndroid.h"
#include "login/ScreenLoginSmsIos.h"
#include "login/ScreenPromptPermission.h"
#include "platform/AppLifecycle.h"
#include "platform/PhoneInfo.h"

using namespace loginfx;
using S = MarouScene;

namespace {

// Looks the expected text up by its key, so a comparison names the message and does not copy its
// wording.
QString T(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

// The slot count is set apart from the numbers: an empty string in the list, or a list shorter
// than the count, gives a SIM whose number the app cannot read.
DeviceProfile Profile(QStringList numbers, int simSlots = 1) {
  DeviceProfile p;
  p.phoneNumbers = std::move(numbers);
  p.simSlotCount = simSlots;
  return p;
}

}  // namespace

// The helpers are meant to run in this order: Ready, RequestSms, SmsRequestAnswered. The tests
// step in between them to set faults or to raise events on the simulated device.
class AndroidLogin : public LoginScene {
 protected:
  // Launches with the tutorial marked as seen and waits for ten idle frames, so the requests of
  // the start are answered. The checks here are EXPECT because gtest's ASSERT macros need a
  // function returning void; a wrong scene gives a null pointer.
  ScreenLoginSmsAndroid* Ready(const DeviceProfile& profile = {}) {
    Launch(profile);
    EXPECT_TRUE(Settle());
    auto* s = Screen<ScreenLoginSmsAndroid>();
    EXPECT_TRUE(s);
    return s;
  }
  // The send button, then the primary button of the pre-SMS dialog.
  void RequestSms(ScreenLoginSmsAndroid* s) {
    s->SendTapped();
    // Count is the total since the server started, not since the tap, so two includes a check
    // already made before it. The dialog must be up as well, because the server lists a request
    // before the app has handled its answer.
    ASSERT_TRUE(Until([&] { return Count("user/signUpCheck") >= 2 && Dialog(); }));
    ASSERT_EQ(Dialog()->title(), T("LoginInfoPreSmsTitle"));
    Dialog()->PrimaryTapped();
  }
  // A request is counted when the server receives it, while its answer may still be on the way,
  // hence the second condition. The count must be exactly one; a second request would let the wait
  // run out and return false.
  bool SmsRequestAnswered() {
    return Until([&] {
      return Count("user/makeSmsAuthAndroid") == 1 && API::instance().transport().inFlight() == 0;
    });
  }
};

// The listener must be on once the SMS request is answered and off again once the code has been
// used. LoginTel and SessionId are already set before Next is tapped, so here Next only leads on
// to Top.
TEST_F(AndroidLogin, TheDevicesNumberIsReadAndTheReceivedSmsSignsTheHolderIn) {
  auto* s = Ready();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->phoneNumText(), kDemoTel);
  EXPECT_TRUE(s->sendEnabled());
  EXPECT_FALSE(s->nextEnabled());
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  EXPECT_TRUE(h_->plugin().listening);
  const QString code = server_->Service().OneTimeCodeFor(kDemoTel);
  h_->plugin().RaiseSms(DevService::VerificationSmsText(code));
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  EXPECT_FALSE(h_->plugin().listening);
  EXPECT_EQ(AppInfo::instance().LoginTel, kDemoTel);
  EXPECT_FALSE(AppInfo::instance().SessionId.isEmpty());
  s->Next();
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == S::Top && !ScreenController::SceneChanging; }));
}

// Codes from different sources gather in one title, in the order they came: first s-340 from the
// listener, then 300 from the server's answer.
TEST_F(AndroidLogin, ErrorCodesCollectInTheDialogTitles) {
  auto* s = Ready();
  Fault(QStringLiteral("user/makeSmsAuthAndroid"), QStringLiteral("status:300"));
  RequestSms(s);
  // RequestSms returns straight after the tap without running another frame, so the answer cannot
  // have been handled yet. Any Drain or Until before this line could turn the order of the two
  // codes round.
  h_->plugin().RaiseSmsStatus(QStringLiteral("not_start"));  // the listener fails before the answer
  ASSERT_TRUE(Dialog());
  EXPECT_TRUE(Dialog()->title().endsWith(QStringLiteral("(コード:s-340)"))) << Dialog()->title().toStdString();
  ASSERT_TRUE(SmsRequestAnswered());
  // Closes the s-340 dialog; the one visible afterwards must carry both codes, not 300 alone.
  CloseDialog();
  ASSERT_TRUE(Dialog());
  EXPECT_TRUE(Dialog()->title().endsWith(QStringLiteral("(コード:s-340, 300)"))) << Dialog()->title().toStdString();
  EXPECT_EQ(Dialog()->title(), T("LoginErrorDialog0Title") + QStringLiteral("(コード:s-340, 300)"));
}

// The server answers status 353, and the screen opens the next button on that answer alone.
// Listener, timer and overlay all have to end with it.
TEST_F(AndroidLogin, Status353EnablesNextWithoutAnSms) {
  auto* s = Ready();
  Fault(QStringLiteral("user/makeSmsAuthAndroid"), QStringLiteral("status:353"));
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  // The answer has arrived but its follow-up steps may still be queued. Thirty frames of 16 ms
  // move the clock 480 ms at most, far from the time-out.
  Drain();
  EXPECT_TRUE(s->nextEnabled());
  EXPECT_FALSE(h_->plugin().listening) << "the listener stops";
  EXPECT_FALSE(sc().ops.IsLoadingShown()) << "the SMS timer stopped with its overlay";
  // Goes past the full time-out in one step; a timer still pending would open its dialog here.
  h_->clock().advance(ScreenLoginSmsAndroid::SmsTimeoutMs + 1000);
  EXPECT_FALSE(Dialog()) << "no time-out after the answer";
}

TEST_F(AndroidLogin, TheSmsTimerGivesUpAfterFortySecondsWhenNothingArrives) {
  auto* s = Ready();
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  EXPECT_TRUE(sc().ops.IsLoadingShown());
  // The manual clock fires due timers inside advance, so the dialog is expected at once, with no
  // frame run in between.
  h_->clock().advance(ScreenLoginSmsAndroid::SmsTimeoutMs);
  ASSERT_TRUE(Dialog());
  // The whole title is compared, so a time-out must not add a code in brackets.
  EXPECT_EQ(Dialog()->title(), T("LoginErrorDialog0Title"));
  EXPECT_FALSE(h_->plugin().listening);
  EXPECT_FALSE(sc().ops.IsLoadingShown());
  EXPECT_TRUE(s->sendEnabled());
}

TEST_F(AndroidLogin, HidingTheScreenStopsTheTimerTheListenerAndLateCallbacks) {
  auto* s = Ready();
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  // The scene change may delete the screen. The QPointer then turns null, and the check on the
  // button further down is skipped instead of reading a dead object.
  QPointer<ScreenLoginSmsAndroid> android(s);
  sc().ShowOnlyLoginPhone();
  // The screen counts as hidden only when the slide is over, so the listener is looked at after
  // that.
  Until([&] { return !ScreenController::SceneChanging; });
  EXPECT_FALSE(h_->plugin().listening);
  const QString code = server_->Service().OneTimeCodeFor(kDemoTel);
  // Both late events are provoked on purpose: a valid SMS with the right code, then the end of the
  // time-out. Neither may send a login or open the next button.
  h_->plugin().RaiseSms(DevService::VerificationSmsText(code));
  h_->clock().advance(ScreenLoginSmsAndroid::SmsTimeoutMs + 1000);
  Drain();
  EXPECT_EQ(Count("user/loginAndroid"), 0) << "an SMS after the screen hid does nothing";
  if (android) {
    EXPECT_FALSE(android->nextEnabled());
  }
  EXPECT_TRUE(AppInfo::instance().SessionId.isEmpty());
}

TEST_F(AndroidLogin, AnSmsWithoutAReadableCodeSendsNoLoginAndKeepsTheIdentity) {
  const QString texts[] = {
      QStringLiteral("<#> テッセラ 認証コード\nFA+9qCX9VSu"),         // three words
      QStringLiteral("<#> テッセラ 認証コード 12a456\nFA+9qCX9VSu"),  // not digits
      QStringLiteral("<#> テッセラ 認証コード 123456"),               // one line
      QStringLiteral("<#>  テッセラ 認証コード 123456\nx"),          // a double space makes five words
  };
  // The parser is static and is tried first without a screen. It wants four words parted by single
  // spaces on the first line, digits as the fourth word, and a further line below.
  for (const QString& text : texts) EXPECT_TRUE(ScreenLoginSmsAndroid::OneTimeCodeOf(text).isEmpty()) << text.toStdString();
  // A carriage return before the line break must not end up in the code, and a line break at the
  // very end of the text does no harm.
  EXPECT_EQ(ScreenLoginSmsAndroid::OneTimeCodeOf(QStringLiteral("<#> テッセラ 認証コード 123456\r\nFA+9qCX9VSu")),
            QStringLiteral("123456"));
  EXPECT_EQ(ScreenLoginSmsAndroid::OneTimeCodeOf(QStringLiteral("<#> テッセラ 認証コード 123456\nFA+9qCX9VSu\n")),
            QStringLiteral("123456"));

  auto* s = Ready();
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  const QString aid = AppInfo::instance().aid;
  // The three-word text goes through the real listener this time: it must end in dialog s-341
  // without a login request.
  h_->plugin().RaiseSms(texts[0]);
  Drain();
  EXPECT_EQ(Count("user/loginAndroid"), 0);
  ASSERT_TRUE(Dialog());
  EXPECT_TRUE(Dialog()->title().contains(QStringLiteral("s-341")));
  Dialog()->LowerTapped();  // "最初からやり直す"
  Settle();
  // Starting over after an unreadable SMS keeps the aid. The count of one shows that no new one
  // was even requested.
  EXPECT_EQ(AppInfo::instance().aid, aid);
  EXPECT_EQ(Count("makeAid"), 1);
}

// A lost answer leaves the app unsure whether the server accepted the code. Dropping the aid here
// would throw away a verification the server already holds, so the same aid has to last until the
// sign-up.
TEST_F(AndroidLogin, ALostLoginAnswerKeepsTheVerifiedAidAndTheNextSmsRequestSignsUp) {
  auto* s = Ready();
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  const QString aid = AppInfo::instance().aid;
  // The server takes the code (the aid is now verified) but its answer is lost.
  Fault(QStringLiteral("user/loginAndroid"), QStringLiteral("lost"));
  h_->plugin().RaiseSms(DevService::VerificationSmsText(server_->Service().OneTimeCodeFor(kDemoTel)));
  ASSERT_TRUE(Until([&] { return Count("user/loginAndroid") == 1 && Dialog(); }));
  EXPECT_TRUE(Dialog()->title().contains(QStringLiteral("501"))) << Dialog()->title().toStdString();
  Dialog()->CloseTapped();
  Settle();
  EXPECT_EQ(AppInfo::instance().aid, aid);
  EXPECT_EQ(Count("makeAid"), 1);
  server_->ClearFaults();
  // Asking again: the server has the number verified, the next button signs up.
  s->SendTapped();
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  // The dialog is now the plain information message, not the one shown before an SMS. It is closed
  // first so that Next is tapped on the bare screen.
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->message(), T("LoginInfoMessage"));
  CloseDialog();
  s->Next();
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == S::Top && !ScreenController::SceneChanging; }));
  EXPECT_EQ(Count("makeAid"), 1);
  EXPECT_EQ(AppInfo::instance().aid, aid);
  EXPECT_FALSE(AppInfo::instance().SessionId.isEmpty());
}

// The opposite of the lost answer: the server did reply and refused with 300, so closing the
// dialog fetches a new aid.
TEST_F(AndroidLogin, ARefusedCodeStartsOverFromANewAid) {
  auto* s = Ready();
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  const QString aid = AppInfo::instance().aid;
  h_->plugin().RaiseSms(DevService::VerificationSmsText(QStringLiteral("000000")));  // not the code sent
  ASSERT_TRUE(Until([&] { return Count("user/loginAndroid") == 1 && Dialog(); }));
  EXPECT_TRUE(Dialog()->title().contains(QStringLiteral("300"))) << Dialog()->title().toStdString();
  Dialog()->CloseTapped();
  // The first makeAid belongs to the launch, the second to the closed dialog. Settle then lets the
  // answer be stored before the two aids are compared.
  ASSERT_TRUE(Until([&] { return Count("makeAid") == 2; }));
  Settle();
  EXPECT_NE(AppInfo::instance().aid, aid);
  EXPECT_FALSE(AppInfo::instance().aid.isEmpty());
}

// The refusal comes before user/makeSmsAuthAndroid is sent, and the send button stays usable
// afterwards.
TEST_F(AndroidLogin, ADataOnlySimNumberIsRefusedWithoutAnSmsRequest) {
  auto* s = Ready(Profile({QStringLiteral("02012345678")}));
  s->SendTapped();
  ASSERT_TRUE(Until([&] { return Dialog() != nullptr; }));
  EXPECT_EQ(Dialog()->message(), T("LoginErrorDialogMessage1"));
  EXPECT_EQ(Count("user/makeSmsAuthAndroid"), 0);
  EXPECT_TRUE(s->sendEnabled());
}

TEST_F(AndroidLogin, TwoSimsWithOneReadableNumberTakeItAndWarn) {
  // Two slots, but the second number is empty, so only one can be read. The change button stays
  // hidden because there is nothing to choose between.
  auto* s = Ready(Profile({QStringLiteral("+819012345678"), QString()}, 2));
  EXPECT_EQ(s->phoneNumText(), kDemoTel);
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->title(), T("LoginErrorDialog2Title"));
  EXPECT_FALSE(s->changeVisible());
}

TEST_F(AndroidLogin, TwoReadableNumbersAreChosenWithThePicker) {
  auto* s = Ready(Profile({QStringLiteral("09012345678"), QStringLiteral("+818011112222")}, 2));
  EXPECT_TRUE(s->changeVisible());
  s->ShowPhoneNumSelector();
  Drain();
  auto* picker = popups().VisiblePopup();
  ASSERT_TRUE(picker);
  // The picker is reached by class name, property and invokeMethod, so its header is not needed.
  // Renaming any of these breaks the test at run time, not when it is built.
  ASSERT_TRUE(picker->inherits("DrumrollScreen"));
  auto* scroll = picker->property("scroll").value<QObject*>();
  ASSERT_TRUE(scroll);
  // Rows count from zero, so row 1 is the second number. It was given as +818011112222 and must
  // come out as 08011112222, with the country code replaced by a zero.
  QMetaObject::invokeMethod(scroll, "TapRow", Q_ARG(int, 1));
  h_->clock().advance(500);
  QMetaObject::invokeMethod(picker, "Decide");
  Drain();
  EXPECT_EQ(s->phoneNumText(), QStringLiteral("08011112222"));
  EXPECT_EQ(s->thisTelNum, QStringLiteral("08011112222"));
}

TEST_F(AndroidLogin, NoNumberGivesTheCodeOfTheSlotCount) {
  const std::pair<int, const char*> cases[] = {{0, "s-330"}, {1, "s-331"}, {2, "s-332"}};
  for (const auto& [simSlots, code] : cases) {
    // The fixture is already set up when the test begins, so each round tears down first and then
    // starts with a new server and state. gtest itself tears down the last round.
    TearDown();
    SetUp();
    auto* s = Ready(Profile({}, simSlots));
    ASSERT_TRUE(Dialog()) << code;
    EXPECT_TRUE(Dialog()->title().contains(QString::fromLatin1(code))) << Dialog()->title().toStdString();
    EXPECT_FALSE(s->sendEnabled());
    EXPECT_TRUE(s->getPhoneNumVisible());
  }
}

TEST_F(AndroidLogin, TheMonthlyLimitClearsTheIdentityAndSaysSo) {
  auto* s = Ready();
  // The limit is set after the launch, so the start runs normally and only the SMS request meets
  // it.
  server_->Service().SetVerificationLimit(kDemoTel, true);
  RequestSms(s);
  ASSERT_TRUE(SmsRequestAnswered());
  Drain();
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->title(), T("LoginErrorDialog3Title"));
  EXPECT_EQ(AppInfo::instance().aid, QStringLiteral(""));
  EXPECT_FALSE(h_->plugin().listening);
}

TEST_F(AndroidLogin, ASecondTapOnNextIsIgnoredAndAnAnswerAfterHidingIsDropped) {
  auto* s = Ready();
  // Marks the number as verified on the server for the aid fetched at launch, with no SMS raised
  // on the device. The pause and return below make the app ask and find that out.
  ASSERT_TRUE(server_->Service().ConfirmSms(AppInfo::instance().aid, kDemoTel));
  AppLifecycle::instance().ReportPause(true);
  AppLifecycle::instance().ReportPause(false);  // the return asks the server again
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  CloseDialog();
  // Holds the sign-up answer back, so the second tap falls while the first request is still open.
  // It must set showWTapMessage and send nothing.
  Fault(QStringLiteral("user/signUp"), QStringLiteral("delay:400"));
  s->Next();
  s->Next();
  EXPECT_TRUE(s->showWTapMessage);
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == S::Top && !ScreenController::SceneChanging; }));
  EXPECT_EQ(Count("user/signUp"), 1);
}

TEST_F(AndroidLogin, AnAnswerToTheSignUpAfterTheScreenHidIsIgnored) {
  auto* s = Ready();
  ASSERT_TRUE(server_->Service().ConfirmSms(AppInfo::instance().aid, kDemoTel));
  AppLifecycle::instance().ReportPause(true);
  AppLifecycle::instance().ReportPause(false);
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  CloseDialog();
  // The slide of the launch has to be over, because this test starts one of its own and depends on
  // when it ends.
  ASSERT_TRUE(Until([] { return !ScreenController::SceneChanging; }));
  Fault(QStringLiteral("user/signUp"), QStringLiteral("delay:400"));
  s->Next();
  sc().ShowOnlyLoginPhone();
  ASSERT_EQ(sc().CurrentScene(), S::LoginPhone);
  // Frame holds the clock still while a request is out, so without this step the slide could not
  // end before the delayed answer.
  h_->clock().advance(500);  // the slide ends (the screen hides) before the answer is read
  ASSERT_TRUE(Until([&] { return Count("user/signUp") == 1 && API::instance().transport().inFlight() == 0; }));
  Drain();
  EXPECT_EQ(sc().CurrentScene(), S::LoginPhone);
  EXPECT_TRUE(AppInfo::instance().SessionId.isEmpty());
}

TEST_F(AndroidLogin, TheSendButtonWaitCountsWallClockSeconds) {
  auto* s = Ready();
  // Running time alone: 29 s is not enough, just over 30 s is.
  s->SetSendAndChange(false);
  s->EnableSendButton();
  h_->clock().advance(29000);
  EXPECT_FALSE(s->sendEnabled());
  h_->clock().advance(2000);
  EXPECT_TRUE(s->sendEnabled());
  EXPECT_TRUE(s->changeEnabled());
  // The wall clock jumps (the phone slept): the next once-a-second check ends it.
  s->SetSendAndChange(false);
  s->EnableSendButton();
  // Moves the date on by 31 s without that much running time. One more second is then enough for
  // the check to notice.
  h_->clock().setNow(h_->clock().now().addSecs(31));
  h_->clock().advance(1000);
  EXPECT_TRUE(s->sendEnabled());
  // Hiding the screen ends the wait.
  s->SetSendAndChange(false);
  s->EnableSendButton();
  sc().ShowOnlyLoginPhone();
  Until([&] { return !ScreenController::SceneChanging; });
  // Forty seconds is well past the 30 s wait, so a button that is still off means the wait was
  // cancelled, not just unfinished.
  h_->clock().advance(40000);
  EXPECT_FALSE(s->sendEnabled());
  EXPECT_EQ(s->routineSendButton, 0u);
}

TEST_F(AndroidLogin, RefusedForGoodThenGrantedFromTheSettingsPage) {
  DeviceProfile p;
  p.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
  p.permissionPrompt[QStringLiteral("READ_PHONE_NUMBERS")] = QStringLiteral("never");
  auto* s = Ready(p);
  EXPECT_TRUE(s->permissionRequested);
  EXPECT_EQ(s->phoneNumText(), QString());
  // A pause followed by a return stands for the app going to the background and coming back. The
  // explaining popup is opened on the return, not at the refusal.
  AppLifecycle::instance().ReportPause(true);
  AppLifecycle::instance().ReportPause(false);
  ASSERT_TRUE(Until([&] { return qobject_cast<ScreenPromptPermission*>(popups().VisiblePopup()) != nullptr; }));
  auto* popup = qobject_cast<ScreenPromptPermission*>(popups().VisiblePopup());
  popup->LinkButtonExe();
  popup->LinkButtonExe();  // a second tap is ignored
  ASSERT_EQ(h_->platform().activities.size(), 1);
  EXPECT_TRUE(h_->platform().activities[0].contains(QStringLiteral("APPLICATION_DETAILS_SETTINGS")));
  // The holder switches the permission on in the settings page and returns.
  DeviceProfile granted = h_->platform().profile();
  granted.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = true;
  h_->platform().setProfile(granted);
  AppLifecycle::instance().ReportPause(true);
  AppLifecycle::instance().ReportPause(false);
  ASSERT_TRUE(Until([&] { return s->phoneNumText() == kDemoTel; }));
  EXPECT_FALSE(s->permissionRequested);
}

TEST_F(AndroidLogin, RefusedOnceThenGrantedWhenAskedAgainFromThePopup) {
  DeviceProfile p;
  p.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
  p.permissionPrompt[QStringLiteral("READ_PHONE_NUMBERS")] = QStringLiteral("refuseOnce");
  auto* s = Ready(p);
  // The prompt sent the app to the background; on its return the popup explains.
  ASSERT_TRUE(Until([&] { return qobject_cast<ScreenPromptPermission*>(popups().VisiblePopup()) != nullptr; }));
  EXPECT_EQ(h_->platform().permissionPrompts(), 1);
  auto* popup = qobject_cast<ScreenPromptPermission*>(popups().VisiblePopup());
  popup->PrimaryButtonExe();
  // The second press must not prompt again: one prompt at the start and one from the popup make
  // the two counted below.
  popup->PrimaryButtonExe();
  ASSERT_TRUE(Until([&] { return s->phoneNumText() == kDemoTel; }));
  EXPECT_EQ(h_->platform().permissionPrompts(), 2);
}

TEST_F(AndroidLogin, TheTutorialRunsOnceAndItsButtonDoesNotReadTheNumberAgain) {
  // Launches directly because Ready would mark the tutorial as seen.
  Launch({}, false);
  ASSERT_TRUE(Settle());
  auto* s = Screen<ScreenLoginSmsAndroid>();
  ASSERT_TRUE(s);
  LoginTutorial* t = s->tutorial();
  EXPECT_TRUE(t->visible());
  EXPECT_EQ(s->phoneNumText(), QString()) << "the number is read once the tutorial ends";
  // The flag is set as soon as the tutorial shows, not when it has been finished.
  EXPECT_TRUE(AppInfo::instance().IsDisplayedLoginTutorialSMS);
  t->Next();
  t->Next();
  // Two steps lead from page 0 to page 2, and the back key returns to page 1. On page 0 the key
  // answers NotClosed and the tutorial stays open.
  EXPECT_EQ(s->HistoryBack(), int(PinoEnums::WindowBackStatus::Back));
  EXPECT_EQ(t->pageNum(), 1);
  t->Back();
  EXPECT_EQ(s->HistoryBack(), int(PinoEnums::WindowBackStatus::NotClosed));
  EXPECT_TRUE(t->visible());
  for (int i = 0; i < 3; ++i) t->Next();
  // Gives the page slide time to end. After three steps from page 0 the strip must stand three
  // page widths to the left.
  h_->clock().advance(700);
  EXPECT_DOUBLE_EQ(t->pagesX(), -3 * t->pageWidth());
  t->EndTutorial();
  EXPECT_TRUE(t->visible()) << "the end button waits for the check box";
  t->CheckButtonSelectedExe();
  t->CheckButtonNotSelectedExe();
  // Taking the tick away has to lock the end button again, so it is ticked once more before
  // EndTutorial.
  EXPECT_FALSE(t->property("endEnabled").toBool());
  t->CheckButtonSelectedExe();
  t->EndTutorial();
  h_->clock().advance(400);
  EXPECT_FALSE(t->visible());
  EXPECT_TRUE(s->showTutorialBtnVisible());
  EXPECT_EQ(s->phoneNumText(), kDemoTel);
  // Again from its button: the number stays what was read.
  DeviceProfile other = h_->platform().profile();
  // The device now reports another number, so a second reading after the tutorial would show up as
  // 08011112222.
  other.phoneNumbers = {QStringLiteral("08011112222")};
  h_->platform().setProfile(other);
  s->ShowTutorialAgain();
  h_->clock().advance(400);
  t->Skip();
  h_->clock().advance(400);
  EXPECT_EQ(s->phoneNumText(), kDemoTel);
  EXPECT_EQ(s->HistoryBack(), int(PinoEnums::WindowBackStatus::NoWindow));
}

class PhoneLogin : public LoginScene {};

TEST_F(PhoneLogin, TheCallPathOpensTheDialerAndSignsUpOnceTheServerHadTheCall) {
  Launch();
  ASSERT_TRUE(Settle());
  sc().ShowOnlyLoginPhone();
  // Screen returns null until the current scene holds this type, so the pointer is tested before
  // the button.
  ASSERT_TRUE(Until([&] { return Screen<ScreenLoginPhone>() && Screen<ScreenLoginPhone>()->sendEnabled(); }));
  auto* s = Screen<ScreenLoginPhone>();
  EXPECT_EQ(s->phoneNumText(), kDemoTel);
  s->SendTapped();
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  ASSERT_EQ(h_->platform().dialed, QStringList({QStringLiteral("05098765432")}));
  EXPECT_FALSE(s->sendEnabled());
  // Tells the server that the call from this number came in. The next button is open before that,
  // so it is the sign-up that depends on the call.
  ASSERT_TRUE(server_->Service().ReceiveCall(kDemoTel));
  s->Next();
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == S::Top && !ScreenController::SceneChanging; }));
  EXPECT_EQ(AppInfo::instance().LoginTel, kDemoTel);
}

TEST_F(PhoneLogin, ACallNumberOfEightCharactersOrFewerIsAFailure) {
  // Length is not the only rule: eight digits fail and nine digits pass, but nine characters with
  // a letter among them fail too.
  const std::pair<const char*, bool> cases[] = {{"05098765", false}, {"050987654", true}, {"0509876x4", false}};
  for (const auto& [number, dials] : cases) {
    TearDown();
    SetUp();
    Launch();
    ASSERT_TRUE(Settle());
    // Set on the new server of this round and before the send button is tapped, since the tap
    // makes the request that the number is for.
    server_->Service().SetCallNumber(QString::fromLatin1(number));
    sc().ShowOnlyLoginPhone();
    ASSERT_TRUE(Until([&] { return Screen<ScreenLoginPhone>() && Screen<ScreenLoginPhone>()->sendEnabled(); }));
    auto* s = Screen<ScreenLoginPhone>();
    s->SendTapped();
    ASSERT_TRUE(Until([&] { return Count("user/makeTelAuth") == 1 && API::instance().transport().inFlight() == 0; }));
    Drain();
    EXPECT_EQ(h_->platform().dialed.size(), dials ? 1 : 0) << number;
    EXPECT_EQ(s->nextEnabled(), dials) << number;
    if (!dials) {
      ASSERT_TRUE(Dialog()) << number;
      EXPECT_EQ(Dialog()->kind(), ScreenInfo::Kind::ThreeButton);
      EXPECT_TRUE(Dialog()->title().contains(QStringLiteral("200"))) << Dialog()->title().toStdString();
    }
  }
}

TEST_F(PhoneLogin, WithoutThePhoneNumberPermissionTheDialerWaitsAndSaysT400) {
  DeviceProfile p;
  p.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
  p.permissionPrompt[QStringLiteral("READ_PHONE_NUMBERS")] = QStringLiteral("never");
  Launch(p);
  ASSERT_TRUE(Settle());
  sc().ShowOnlyLoginPhone();
  ASSERT_TRUE(Until([&] { return Screen<ScreenLoginPhone>() && !ScreenController::SceneChanging; }));
  auto* s = Screen<ScreenLoginPhone>();
  // Switched on by hand so that the tap reaches the permission check. The dialog must then come at
  // once, before any user/makeTelAuth request.
  s->SetSendEnabled(true);
  s->SendTapped();
  ASSERT_TRUE(Dialog());
  EXPECT_TRUE(Dialog()->title().contains(QStringLiteral("t-400")));
  EXPECT_EQ(Count("user/makeTelAuth"), 0);
}

class IosLogin : public LoginScene {};

TEST_F(IosLogin, TheSentSmsIsFoundByPollingAndTheHolderSignsUp) {
  DeviceProfile p;
  p.platform = QStringLiteral("ios");
  QString sentTo, sentBody;
  // Replaces the SMS composer: it notes the receiver and the text and reports s-201 at once, after
  // which the screen begins to poll. It has to be in place before the send button is used.
  ScreenLoginSmsIos::composeSms = [&](const QString& to, const QString& body,
                                      std::function<void(const QString&)> result) {
    sentTo = to;
    sentBody = body;
    result(QStringLiteral("s-201"));
  };
  Launch(p);
  ASSERT_TRUE(Settle());
  auto* s = Screen<ScreenLoginSmsIos>();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->phoneNumVisible());
  s->SendTapped();
  ASSERT_TRUE(Dialog());
  Dialog()->PrimaryTapped();
  ASSERT_TRUE(Until([&] { return !sentBody.isEmpty(); }));
  EXPECT_EQ(sentTo, QStringLiteral("05012345678"));
  EXPECT_TRUE(sc().ops.IsLoadingShown()) << "polling under the overlay";
  // The count so far is the base, so two more checks prove repeated polling whatever the launch
  // has already sent.
  const int checks = Count("user/signUpCheck");
  // The screen keeps asking while nothing was sent.
  EXPECT_TRUE(Until([&] { return Count("user/signUpCheck") >= checks + 2; }));
  EXPECT_FALSE(s->nextEnabled());
  // Hands the composed text to the server as an SMS from the demo number. The screen shows no
  // number of its own, yet LoginTel must hold this one at the end.
  ASSERT_TRUE(server_->Service().ReceiveSms(kDemoTel, sentBody));
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }));
  s->Next();
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == S::Top && !ScreenController::SceneChanging; }));
  EXPECT_EQ(AppInfo::instance().LoginTel, kDemoTel);
  // The hook is static and refers to local variables of this test, so it is emptied before they go
  // out of scope.
  ScreenLoginSmsIos::composeSms = {};
}

TEST_F(IosLogin, PollingEndsAfterFortySecondsWithS420) {
  DeviceProfile p;
  p.platform = QStringLiteral("ios");
  ScreenLoginSmsIos::composeSms = [](const QString&, const QString&, std::function<void(const QString&)> result) {
    result(QStringLiteral("s-201"));
  };
  Launch(p);
  ASSERT_TRUE(Settle());
  auto* s = Screen<ScreenLoginSmsIos>();
  s->SendTapped();
  Dialog()->PrimaryTapped();
  // The bound is real time, while the clock gains 16 ms a frame and rests during requests. Forty
  // seconds need about 2500 frames, so the wait is given more than the usual 20 s.
  ASSERT_TRUE(Until([&] { return Dialog() && Dialog()->title().contains(QStringLiteral("s-420")); }, 60000));
  EXPECT_FALSE(sc().ops.IsLoadingShown());
  EXPECT_TRUE(s->sendEnabled());
  s->SMSCallback(QStringLiteral("s-201"));  // the composer's result counts once per send
  EXPECT_FALSE(sc().ops.IsLoadingShown());
  ScreenLoginSmsIos::composeSms = {};
}
