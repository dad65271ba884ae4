/*
 * Carries out the steps the login screens share. GetAid stores a new aid and goes on to
 * PrepareSmsAuth; userSignUpCheck asks whether the number is verified, once or in a loop with
 * CheckSignUpPoll; Next signs up, stores the session and changes to the top scene. Network answers
 * arrive later, so their callbacks hold a QPointer and the value of showing_ at the request, and
 * ShowingIs drops those of an earlier showing. Popups come from the scene controller and may be
 * null.
 */
#include "login/ScreenLoginBase.h"

#include "BuildSettings.h"
#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TextKeys.h"
#include "login/LoginHooks.h"
#include "login/LoginTutorial.h"
#include "net/API.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PhoneInfo.h"
#include "platform/PlatformBackend.h"
#include "platform/AppLifecycle.h"
#include "store/AppInfo.h"

QString ScreenLoginBase::SMSErrorCode = QStringLiteral("");

ScreenLoginBase::ScreenLoginBase(QQuickItem* parent) : MarouScreen(parent) {
  tutorial_ = new LoginTutorial(this);
  // Brings back the tutorial button that ShowTutorial and ShowTutorialAgain hide while the
  // tutorial is up.
  tutorial_->onHidden = [this] { SetShowTutorialBtnVisible(true); };
  titleText_ = Text(TextKey::LoginTitle);
  pauseConn_ = connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, this, [this](bool paused) {
    // The application's signal reaches hidden login screens too; only the shown one may react to
    // it.
    if (shown_) OnApplicationPause(paused);
  });
}

ScreenLoginBase::~ScreenLoginBase() {
  // Everything of the last showing ends with the screen.
  shown_ = false;
  ++showing_;
  if (routineSendButton) TimeSource::instance().cancel(routineSendButton);
  if (signUpCheckTimer_) TimeSource::instance().cancel(signUpCheckTimer_);
}

void ScreenLoginBase::componentComplete() {
  MarouScreen::componentComplete();
  // Visibility and parent changes before this point are ignored by itemChange, so the state they
  // led to is read once here.
  completed_ = true;
  UpdateAidCode();
  SetShown(isVisible() && parentItem());
}

void ScreenLoginBase::itemChange(ItemChange change, const ItemChangeData& value) {
  MarouScreen::itemChange(change, value);
  // Shown means visible in the scene layer (a layout is complete before the
  // scene controller places it there).
  if ((change == ItemVisibleHasChanged || change == ItemParentHasChanged) && completed_)
    SetShown(isVisible() && parentItem());
}

void ScreenLoginBase::SetShown(bool shown) {
  // Visibility and parent changes can report the same state twice; only a real change may start or
  // end a showing.
  if (shown == shown_) return;
  shown_ = shown;
  // Counts on hiding as well as on showing. A first showing is 1, its hiding makes 2 and the next
  // showing 3, so an answer that remembers 1 no longer matches.
  ++showing_;
  if (!shown) {
    OnHide();
    return;
  }
  // The login scenes have no scene title of their own; the header shows the screen's.
  if (header) QMetaObject::invokeMethod(header, "SetTitle", Q_ARG(QString, titleText_));
  // The scene controller places a new layout and then settles its
  // visibility; the showing begins once it has.
  const int showing = showing_;
  // If the screen hides before this runs, the number has moved on and OnShow is skipped. OnHide
  // can therefore run for a showing that never had its OnShow.
  TimeSource::instance().after(0, this, [this, showing] {
    if (ShowingIs(showing)) OnShow();
  });
}

// An override must call this one: SendButtonTick does not check the showing, so only cancelling
// its timer keeps it from going on behind a hidden screen.
void ScreenLoginBase::OnHide() {
  StopSendButtonWait();
  if (signUpCheckTimer_) TimeSource::instance().cancel(signUpCheckTimer_);
  signUpCheckTimer_ = 0;
  doingSmsToSignUp = false;
}

// ---- texts and buttons

QString ScreenLoginBase::Text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

void ScreenLoginBase::SetTexts(const QString& subTitle, const QString& send, const QString& next,
                               const QStringList& notices) {
  subTitleText_ = subTitle;
  sendButtonTitle_ = send;
  nextButtonTitle_ = next;
  notices_ = notices;
  Q_EMIT textsChanged();
}

// Each generated setter emits only on a real change. They share stateChanged, so one flag's change
// makes QML read all properties bound to that signal again.
#define TESSERA_LOGIN_SETTER(Name, member)  \
  void ScreenLoginBase::Name(bool on) {     \
    if (member == on) return;               \
    member = on;                            \
    Q_EMIT stateChanged();                  \
  }
TESSERA_LOGIN_SETTER(SetSendEnabled, sendEnabled_)
TESSERA_LOGIN_SETTER(SetChangeEnabled, changeEnabled_)
TESSERA_LOGIN_SETTER(SetNextEnabled, nextEnabled_)
TESSERA_LOGIN_SETTER(SetChangeVisible, changeVisible_)
TESSERA_LOGIN_SETTER(SetGetPhoneNumVisible, getPhoneNumVisible_)
TESSERA_LOGIN_SETTER(SetSubTitleVisible, subTitleVisible_)
TESSERA_LOGIN_SETTER(SetPhoneNumVisible, phoneNumVisible_)
TESSERA_LOGIN_SETTER(SetShowTutorialBtnVisible, showTutorialBtnVisible_)
#undef TESSERA_LOGIN_SETTER

void ScreenLoginBase::SetPhoneNumText(const QString& text) {
  if (phoneNumText_ == text) return;
  phoneNumText_ = text;
  Q_EMIT stateChanged();
}

void ScreenLoginBase::UpdateAidCode() {
  const QString aid = StoredAid();
  aidCode_ = aid.isEmpty() ? QString() : QStringLiteral("AID : ") + aid;
  Q_EMIT stateChanged();
}

// Null when there is no scene controller, so callers test it before use.
PopupStack* ScreenLoginBase::popups() const {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}

void ScreenLoginBase::ShowLoading(const QString& message) {
  if (auto* p = popups()) p->ShowLoadingScreen(message);
}

void ScreenLoginBase::HideLoading() {
  if (auto* p = popups()) p->HideLoadingScreen();
}

QString ScreenLoginBase::StoredAid() {
  return AppInfo::instance().aid;
}

QString ScreenLoginBase::StoredSessionId() {
  return AppInfo::instance().SessionId;
}

void ScreenLoginBase::StepLog(const QString& line) {
  if (ScreenController::exists()) ScreenController::instance().ShowDebugScreenLog(line);
}

// Fills {0} with the caption of the send button, which differs between Android and the other
// platforms.
QString ScreenLoginBase::GetLoginErrorDialogMessageFAQPlus() const {
  const QString button =
      PhoneInfo::IsAndroid() ? Text(TextKey::LoginRecieveSMSBtnTitle) : Text(TextKey::LoginSendSMSBtnTitle);
  return Text(TextKey::LoginErrorDialogMessageFAQPlus).replace(QStringLiteral("{0}"), button);
}

// ---- 1. the aid

void ScreenLoginBase::GetAid(Callback callback) {
  if (!ScreenController::exists()) return;
  ShowLoading();
  const QString device = PhoneInfo::IsIOS()       ? QStringLiteral("ios")
                         : PhoneInfo::IsAndroid() ? QStringLiteral("android")
                                                  : QStringLiteral("unknown");
  const QString os = PhoneInfo::IsAndroid()
                         ? QStringLiteral("Android SDK %1").arg(PhoneInfo::GetSDKLevel())
                         : QSysInfo::prettyProductName();
  const int showing = showing_;
  QPointer<ScreenLoginBase> self(this);
  API::instance().MakeAid(
      device, os, QString::fromLatin1(BuildSettings::AppVersion),
      [self, showing, callback](const API::Response& r) {
        // Both tests are needed: the pointer is null once the screen is destroyed, while the
        // number tells that it still exists but was hidden or shown anew. The pointer must be
        // tested first.
        if (!self || !self->ShowingIs(showing)) return;
        if (r.status_cd != 200) {
          self->HideLoading();
          if (auto* p = self->popups())
            p->ShowErrorScreen(r.status_cd, false, [self, callback] {
              // Closing the error dialog starts the whole step again with the same callback, so
              // the caller is not told of the failure.
              if (self) self->GetAid(callback);
            });
          return;
        }
        // A new aid starts without number or session. It must be stored before PrepareSmsAuth,
        // which reads it back through StoredAid.
        AppInfo::instance().Set(QString(), QString(), r.data.aid);
        self->UpdateAidCode();
        self->PrepareSmsAuth(callback);
      });
}

void ScreenLoginBase::PrepareSmsAuth(Callback callback) {
  const int showing = showing_;
  QPointer<ScreenLoginBase> self(this);
  API::instance().UserMakeSMSAuth(StoredAid(), [self, showing, callback](const API::Response& a) {
    if (!self || !self->ShowingIs(showing)) return;
    self->HideLoading();
    if (a.status_cd == 200) {
      if (callback) callback();
      return;
    }
    if (auto* p = self->popups())
      p->ShowErrorScreen(a.status_cd, false, [self, callback] {
        if (self) self->PrepareSmsAuth(callback);
      });
  });
}

// ---- 2, 3. sign-up checks

void ScreenLoginBase::userSignUpCheck(double intervalTime, Callback falseCallback) {
  if (signUpCheckTimer_) TimeSource::instance().cancel(signUpCheckTimer_);
  signUpCheckTimer_ = 0;
  const int showing = showing_;
  QPointer<ScreenLoginBase> self(this);
  auto ask = [self, showing, falseCallback] {
    if (!self || !self->ShowingIs(showing)) return;
    self->signUpCheckTimer_ = 0;
    API::instance().UserSignUpCheck(StoredAid(), [self, showing, falseCallback](const API::Response& r) {
      if (!self || !self->ShowingIs(showing)) return;
      // 350 ends both modes at once, since the limit dialog takes over and no further question is
      // timed.
      if (r.status_cd == 350) {
        self->HideLoading();
        self->smsAuthLimitCountReached();
        return;
      }
      // Status 200 alone means only that the server answered; the number counts as verified when
      // signUpCheck is "1" as well.
      if (r.status_cd == 200 && r.data.signUpCheck == QLatin1String("1")) {
        self->HideLoading();
        self->doingSmsToSignUp = false;
        self->StopSendButtonWait();
        self->SetSendAndChange(false);
        self->SetNextEnabled(true);
        // Only the one-time check reports success in a dialog; polling just enables the next
        // button.
        if (falseCallback && self->popups())
          self->popups()->ShowInfoScreen(Text(TextKey::TitleInfoDialog), Text(TextKey::LoginInfoMessage));
        return;
      }
      if (falseCallback) {
        falseCallback();
        return;
      }
      self->CheckSignUpPoll(r.status_cd);
    });
  };
  if (intervalTime <= 0)
    ask();
  else
    signUpCheckTimer_ = TimeSource::instance().after(qint64(intervalTime * 1000), this, ask);
}

void ScreenLoginBase::CheckSignUpPoll(int status) {
  const double now = double(TimeSource::instance().runningMs()) / 1000.0;
  // The end is tested only when an answer arrives. With an end time of 60, an answer at 59.5 asks
  // once more, and the one that comes at 61 closes the polling.
  if (userSignUpCheck_endTime < now) {
    HideLoading();
    doingSmsToSignUp = false;
    // 200 here means the server answered but the number is still not verified, so the telephone
    // way is offered. With another status the error is shown, and closing it starts the
    // send-button wait.
    if (status == 200) {
      SetSendAndChange(true);
      ShowInfoScreenPhoneDialog(QStringLiteral("s-420"), {}, {});
    } else if (auto* p = popups()) {
      QPointer<ScreenLoginBase> self(this);
      p->ShowErrorScreen(status, false, [self] {
        if (self) self->EnableSendButton();
      });
    }
    return;
  }
  userSignUpCheck(Constants::UserSignUpCheckIntervalSecs, {});
}

void ScreenLoginBase::oneTimeUserSignUpCheck(Callback falseCallback) {
  QPointer<ScreenLoginBase> self(this);
  // The wrapper is never empty, so this stays a one-time check even if the caller gives no
  // callback.
  userSignUpCheck(0, [self, falseCallback] {
    if (!self) return;
    self->HideLoading();
    self->SetSendAndChange(true);
    self->SetNextEnabled(false);
    if (falseCallback) falseCallback();
  });
}

// ---- 4. next

void ScreenLoginBase::Next() {
  // Success leaves doingSignUp set, so more taps during the change of scene are turned away.
  // AfterSignUpFailure clears it to allow another try.
  if (doingSignUp) {
    showWTapMessage = true;
    StepLog(QStringLiteral("W_Tap!: ScreenLoginBase.Next"));
    return;
  }
  if (!nextEnabled_) return;
  doingSignUp = true;
  showWTapMessage = false;
  // This way sends no sign-up request and writes no number or session; it goes straight to the top
  // scene.
  if (AndroidSMSAuth) {
    LoginHooks::MarkPrevLogin();
    if (ScreenController::exists()) ScreenController::instance().ChangeSceneLoginToTop();
    return;
  }
  ShowLoading();
  const int showing = showing_;
  QPointer<ScreenLoginBase> self(this);
  API::instance().UserSignUp(StoredAid(), [self, showing](const API::Response& r) {
    if (!self || !self->ShowingIs(showing)) return;
    self->HideLoading();
    if (r.status_cd == 200) {
      self->thisTelNum = PinoExtensions::extractNumbers(r.data.tel);
      self->thisSessionId = r.data.session_id;
      // Stored before the change of scene, so that the session is in AppInfo when the next scene
      // starts.
      AppInfo::instance().Set(self->thisTelNum, self->thisSessionId, StoredAid());
      LoginHooks::MarkPrevLogin();
      if (ScreenController::exists()) ScreenController::instance().ChangeSceneLoginToTop();
      return;
    }
    self->AfterSignUpFailure(r.status_cd);
  });
}

// Ends a failed sign-up in one of three ways. The phone screen shows the customer dialog with the
// status as its code. Elsewhere 501 and 1 keep the aid and enable the next button again, while
// other statuses, such as 404, drop the aid and session and fetch a new aid once the error dialog
// closes.
void ScreenLoginBase::AfterSignUpFailure(int status) {
  doingSignUp = false;
  showWTapMessage = false;
  SetSendAndChange(true);
  SetNextEnabled(false);
  if (IsPhoneDialog) {
    ShowInfoScreenCustomer(QString::number(status));
    return;
  }
  auto* p = popups();
  if (!IsDefiniteRefusal(status)) {
    // The server may well have verified the number: keep the aid and let the
    // holder try the sign-up again.
    SetNextEnabled(true);
    if (p) p->ShowErrorScreen(status);
    return;
  }
  auto& info = AppInfo::instance();
  info.aid = QString();
  info.SessionId = QStringLiteral("");
  // Saved before the dialog opens, so the refused aid is gone even if the application ends while
  // it is up.
  info.Save();
  UpdateAidCode();
  QPointer<ScreenLoginBase> self(this);
  if (p)
    p->ShowErrorScreen(status, false, [self] {
      if (self) self->GetAid({});
    });
}

// ---- 5. the send-button wait

void ScreenLoginBase::EnableSendButton() {
  StopSendButtonWait();
  SendButtonStartTime = TimeSource::instance().now();
  routineSendButton = TimeSource::instance().after(1000, this, [this] { SendButtonTick(); });
}

void ScreenLoginBase::SendButtonTick() {
  // This timer has fired, so its id is cleared first; otherwise StopSendButtonWait would cancel an
  // id no longer in use.
  routineSendButton = 0;
  // The wall clock, not the running time: the wait is the holder's 30 seconds.
  const qint64 waited = SendButtonStartTime.msecsTo(TimeSource::instance().now());
  // Checked once a second and strictly greater: for a wait of 30 seconds, a tick at exactly 30000
  // ms goes round again. Time spent in the background counts, as the start is a wall-clock time.
  if (waited > qint64(Constants::EnableSendButtonTime) * 1000) {
    SetSendAndChange(true);
    return;
  }
  routineSendButton = TimeSource::instance().after(1000, this, [this] { SendButtonTick(); });
}

void ScreenLoginBase::StopSendButtonWait() {
  if (routineSendButton) TimeSource::instance().cancel(routineSendButton);
  routineSendButton = 0;
}

// ---- 6. dialogs

void ScreenLoginBase::AddErrorCode(const QString& code) {
  HideLoading();
  doingSmsToSignUp = false;
  if (!SMSErrorCode.isEmpty() && !code.isEmpty())
    SMSErrorCode = SMSErrorCode + QStringLiteral(", ") + code;
  else
    SMSErrorCode = code;
}

void ScreenLoginBase::ShowInfoScreenPhoneDialog(const QString& infoCode, Callback lowerCallback,
                                                Callback closeCallback) {
  AddErrorCode(infoCode);
  auto* p = popups();
  if (!p) return;
  QPointer<ScreenLoginBase> self(this);
  p->ShowInfoTwoBtnScreen(
      InfoScreenPhoneDialogTitle, InfoScreenPhoneDialogMessage, ScreenInfo::TWO_AND_CLOSE,
      [self] {
        if (self) self->GoPhoneDialog();
      },
      std::move(lowerCallback), std::move(closeCallback), true, SMSErrorCode, InfoScreenPhoneDialogBtnTitle1,
      InfoUpperBtnTitle, true);
}

// The three actions open the contact page, go to the SMS screen, or stay here with send enabled
// and next disabled, so that the number is verified again before another sign-up.
void ScreenLoginBase::ShowInfoScreenCustomer(const QString& infoCode) {
  AddErrorCode(infoCode);
  auto* p = popups();
  if (!p) return;
  QPointer<ScreenLoginBase> self(this);
  p->ShowInfoThreeBtnScreen(
      InfoScreenPhoneDialogTitle, InfoScreenPhoneDialogMessage, ScreenInfo::THREE_AND_NO_CLOSE,
      [] { BindingAndroidIos::OpenURL(Constants::PhoneAuthContactUrl()); },
      [self] {
        if (self) self->GoSMSAuth();
      },
      [self] {
        if (!self) return;
        self->SetSendEnabled(true);
        self->SetNextEnabled(false);
      },
      {}, ScreenInfo::CenterBit | ScreenInfo::LowerBit, SMSErrorCode, Text(TextKey::LoginErrorDialog0BtnTitle2),
      Text(TextKey::LoginErrorDialog0BtnTitle3), Text(TextKey::LoginErrorDialog0BtnTitle1));
}

void ScreenLoginBase::smsAuthLimitCountReached() {
  // Number, session and aid go together. No new aid is requested here, and the label is emptied by
  // the update that follows.
  AppInfo::instance().Set(QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
  UpdateAidCode();
  auto* p = popups();
  if (!p) return;
  p->ShowInfoScreen(Text(TextKey::LoginErrorDialog3Title), p->GetErrorText(350), ScreenInfo::ONE_AND_CLOSE,
                    [] { BindingAndroidIos::OpenURL(Constants::LoginNoticeHereUrl()); }, {}, true, {},
                    Text(TextKey::LoginErrorDialog3BtnTitle));
}

void ScreenLoginBase::GoSMSAuth() {
  if (ScreenController::exists()) ScreenController::instance().ShowOnlyLoginSms();
}

void ScreenLoginBase::GoPhoneDialog() {
  if (ScreenController::exists()) ScreenController::instance().ShowOnlyLoginPhone();
}

void ScreenLoginBase::CloseInfoScreenPhoneDialog() {
  StopSendButtonWait();
  // iOS may send again at once; the other platforms must first sit out the wait.
  if (!PhoneInfo::IsIOS())
    EnableSendButton();
  else
    SetSendAndChange(true);
}

void ScreenLoginBase::CloseInfoScreenCustomerSupport() {
  SetSendAndChange(true);
}

void ScreenLoginBase::NoticeHere() {
  BindingAndroidIos::OpenURL(Constants::LoginNoticeHereUrl());
}

int ScreenLoginBase::HistoryBack() {
  return int(tutorial_->HistoryBack());
}

// ---- 7. tutorial

void ScreenLoginBase::ShowTutorial(Callback callback) {
  if (IsPhoneDialog) return;
  auto& info = AppInfo::instance();
  if (!info.IsDisplayedLoginTutorialSMS) {
    // Marked and saved before the tutorial opens, so leaving the application halfway does not show
    // it again.
    info.IsDisplayedLoginTutorialSMS = true;
    info.Save();
    SetShowTutorialBtnVisible(false);
    tutorial_->Show(0.9, std::move(callback));
  } else {
    SetShowTutorialBtnVisible(true);
    if (callback) callback();
  }
}

void ScreenLoginBase::ShowTutorialAgain() {
  SetShowTutorialBtnVisible(false);
  tutorial_->Show();
}

// ---- 8. the device's own number

void ScreenLoginBase::GetPhoneNumberAndroid() {
  // A number already found or chosen is kept; a later call neither reads the device again nor
  // changes the buttons.
  if (!thisTelNum.isEmpty()) return;
  // A list that could not be had counts as empty and so ends in the error dialog below.
  const QStringList nums = PhoneInfo::GetPhoneNumberList().value_or(QStringList());
  SetGetPhoneNumVisible(false);
  thisTelNum = QStringLiteral("");
  const int simSlots = PhoneInfo::SimSlotCount;
  auto* p = popups();
  if (simSlots >= 1 && !nums.isEmpty() && !nums.first().isEmpty()) {
    thisTelNum = nums.first();
    SetPhoneNumText(thisTelNum);
    SetSendAndChange(true);
    // Two slots with one number listed, for example, still use that number but tell the user that
    // the list does not match the slots.
    if (simSlots >= 2 && nums.size() != simSlots && p)
      p->ShowInfoScreen(Text(TextKey::LoginErrorDialog2Title), Text(TextKey::LoginErrorDialog2Message));
    if (nums.size() >= 2) SetChangeVisible(true);
    return;
  }
  // The code records how many slots there were when no number could be read: none, one, or more.
  // It goes to this dialog only and is not added to SMSErrorCode.
  const QString code = simSlots <= 0 ? QStringLiteral("s-330") : simSlots == 1 ? QStringLiteral("s-331")
                                                                         : QStringLiteral("s-332");
  if (p)
    p->ShowInfoScreen(Text(TextKey::TitleInfoDialog),
                      Text(TextKey::LoginErrorDialogMessage0) + QStringLiteral("\n\n") +
                          GetLoginErrorDialogMessageFAQPlus(),
                      ScreenInfo::ONE_AND_CLOSE, [] { BindingAndroidIos::OpenURL(Constants::PhoneAuthContactUrl()); },
                      {}, true, code, Text(TextKey::LoginErrorDialog0BtnTitle2));
  // The button to read the number returns for another try, and sending stays off while there is no
  // number.
  SetGetPhoneNumVisible(true);
  SetSendAndChange(false);
}

void ScreenLoginBase::ShowPhoneNumSelector() {
  const QStringList nums = PhoneInfo::Nums;
  if (nums.size() <= 1 || !changeEnabled_) return;
  // indexOf gives -1 for a number not in the list, which max turns into the first entry.
  const int current = std::max(0, int(nums.indexOf(thisTelNum)));
  QPointer<ScreenLoginBase> self(this);
  LoginHooks::ShowDrumrollScreen(nums, [self, nums](int index) {
    // The index belongs to the list that was shown, so the callback keeps its own copy of it
    // rather than reading PhoneInfo::Nums again.
    if (!self || index < 0 || index >= nums.size()) return;
    self->thisTelNum = nums[index];
    self->SetPhoneNumText(self->thisTelNum);
  }, current);
}
