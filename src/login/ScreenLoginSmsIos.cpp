/*
 * Signs the holder in through an SMS they send themselves. A confirmed dialog leads through a
 * sign-up check to the server's SMS request, whose number and code go to composeSms; the
 * composer's result returns through SMSCallback, which either starts the timed check or gives the
 * Send button back. doingSmsToSignUp marks an attempt in progress, and smsCallBackDone lets one
 * composer result count per attempt. Callbacks hold a QPointer, since the screen may be gone when
 * they run.
 */
#include "login/ScreenLoginSmsIos.h"

#include "core/Constants.h"
#include "core/PopupStack.h"
#include "core/TextKeys.h"
#include "net/API.h"
#include "store/AppInfo.h"

std::function<void(const QString&, const QString&, std::function<void(const QString&)>)>
    ScreenLoginSmsIos::composeSms;

ScreenLoginSmsIos::ScreenLoginSmsIos(QQuickItem* parent) : ScreenLoginBase(parent) {
  SetTexts(QString(), Text(TextKey::LoginSendSMSBtnTitle), Text(TextKey::LoginNextSMSBtnTitle),
           {Text(TextKey::LoginNotice1), Text(TextKey::LoginNotice0), Text(TextKey::LoginNotice2),
            Text(TextKey::LoginNotice3)});
  InfoScreenPhoneDialogTitle = Text(TextKey::LoginErrorDialog0Title);
  InfoScreenPhoneDialogMessage =
      Text(TextKey::LoginErrorDialog0Message) + QStringLiteral("\n\n") + GetLoginErrorDialogMessageFAQPlus();
  InfoScreenPhoneDialogBtnTitle1 = Text(TextKey::LoginErrorDialog0BtnTitle1);
  InfoUpperBtnTitle = Text(TextKey::LoginErrorDialog0BtnTitle0);
  // The holder sends from the device; no number is read or shown.
  SetSubTitleVisible(false);
  SetPhoneNumVisible(false);
  SetChangeVisible(false);
  SMSErrorCode = QStringLiteral("");
}

void ScreenLoginSmsIos::StartOver() {
  // The showing number is taken before the request, so an aid that arrives after the screen was
  // hidden or shown again starts nothing here.
  const int showing = this->showing();
  QPointer<ScreenLoginSmsIos> self(this);
  GetAid([self, showing] {
    if (!self || !self->ShowingIs(showing)) return;
    self->ShowLoading();
    self->oneTimeUserSignUpCheck([self] {
      if (self) self->ShowTutorial({});
    });
  });
}

void ScreenLoginSmsIos::OnShow() {
  SetShowTutorialBtnVisible(AppInfo::instance().IsDisplayedLoginTutorialSMS);
  auto& info = AppInfo::instance();
  // Three cases: no aid starts over at once; an aid with a session is wiped and saved first, then
  // starts over; an aid without a session is kept and nothing is requested.
  if (info.aid.isEmpty()) {
    StartOver();
  } else if (!info.SessionId.isEmpty()) {
    info.aid = QString();
    info.SessionId = QStringLiteral("");
    info.Save();
    UpdateAidCode();
    StartOver();
  }
}

void ScreenLoginSmsIos::OnApplicationPause(bool paused) {
  // Only a resume gets past this line, and not during an SMS attempt, which runs its own check.
  if (paused || doingSmsToSignUp) return;
  ShowLoading();
  oneTimeUserSignUpCheck({});
}

void ScreenLoginSmsIos::ShowInfoDialogSMS() {
  auto* p = popups();
  if (!p || !sendEnabled()) return;
  QPointer<ScreenLoginSmsIos> self(this);
  p->ShowInfoScreen(
      Text(TextKey::TitleInfoDialog),
      Text(TextKey::LoginExplain3Texti) + QStringLiteral("\n\n") + Text(TextKey::LoginExplain4Texti),
      ScreenInfo::ONE_AND_CLOSE,
      [self] {
        // Tested again because the button's state may have changed while the dialog was open;
        // disabling it next blocks a second attempt.
        if (!self || !self->sendEnabled()) return;
        SMSErrorCode = QStringLiteral("");
        self->SetSendEnabled(false);
        self->userSignUpCheck(0, [self] {
          if (!self) return;
          // Rearmed for each attempt; left true from an earlier one, it would make SMSCallback
          // drop the new result.
          self->smsCallBackDone = false;
          // Set before the request goes out, so that a pause and resume from here on does not
          // start a second check.
          self->doingSmsToSignUp = true;
          self->SetNextEnabled(false);
          const int showing = self->showing();
          API::instance().UserMakeSMSAuth(StoredAid(), [self, showing](const API::Response& r) {
            if (!self || !self->ShowingIs(showing)) return;
            // A lost connection lands here too, as status 501, because failures arrive as ordinary
            // answers.
            if (r.status_cd != 200) {
              self->HideLoading();
              self->doingSmsToSignUp = false;
              if (auto* p = self->popups()) p->ShowErrorScreen(r.status_cd);
              self->EnableSendButton();
              return;
            }
            // The composer takes over; neither the number nor the code is logged.
            if (composeSms)
              composeSms(r.data.twilio_number, r.data.auth_num, [self, showing](const QString& result) {
                if (self && self->ShowingIs(showing)) self->SMSCallback(result);
              });
          });
        });
      },
      {}, true, {}, Text(TextKey::LoginSendSMSBtnTitleB));
}

void ScreenLoginSmsIos::SMSCallback(const QString& result) {
  if (smsCallBackDone) return;
  smsCallBackDone = true;
  if (result == QLatin1String("s-201")) {
    ShowLoading(Text(TextKey::LoginLoadingMessage) + QStringLiteral("\n\n") + Text(TextKey::LoginLoadingMessage1));
    // The deadline is in seconds on the running clock: at 12500 ms it is 12.5 plus the allowance.
    // It must be set before the check below starts.
    userSignUpCheck_endTime =
        double(TimeSource::instance().runningMs()) / 1000.0 + Constants::UserSignUpCheckTotalSecs;
    userSignUpCheck(0, {});
    return;
  }
  HideLoading();
  doingSmsToSignUp = false;
  SetSendEnabled(true);
  // Cancelling is the holder's own choice and shows no dialog; other results are passed on as the
  // error code.
  if (result != QLatin1String("s-411")) ShowInfoScreenPhoneDialog(result, {}, {});
}
