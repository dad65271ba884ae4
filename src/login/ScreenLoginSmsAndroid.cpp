#include "login/ScreenLoginSmsAndroid.h"

#include <QRegularExpression>

#include "core/Constants.h"
#include "core/PinoExtensions.h"
#include "core/PopupHierarchy.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TextKeys.h"
#include "login/ScreenPromptPermission.h"
#include "net/API.h"
#include "platform/BindingAndroidIos.h"
#include "platform/NativePlugin.h"
#include "platform/PhoneInfo.h"
#include "store/AppInfo.h"

ScreenLoginSmsAndroid::ScreenLoginSmsAndroid(QQuickItem* parent) : ScreenLoginBase(parent) {
  SetTexts(Text(TextKey::LoginSubTitle), Text(TextKey::LoginRecieveSMSBtnTitle), Text(TextKey::LoginNextSMSBtnTitle),
           {Text(TextKey::LoginNotice0), Text(TextKey::LoginNoticeA), Text(TextKey::LoginNotice2),
            Text(TextKey::LoginNotice3)});
  InfoScreenPhoneDialogTitle = Text(TextKey::LoginErrorDialog0Title);
  InfoScreenPhoneDialogMessage =
      Text(TextKey::LoginErrorDialog0Message) + QStringLiteral("\n\n") + GetLoginErrorDialogMessageFAQPlus();
  InfoScreenPhoneDialogBtnTitle1 = Text(TextKey::LoginErrorDialog0BtnTitle1);
  InfoUpperBtnTitle = Text(TextKey::LoginErrorDialog0BtnTitle4);
  SetSendAndChange(false);
  SetChangeVisible(false);
  SetGetPhoneNumVisible(false);
  SMSErrorCode = QStringLiteral("");
  auto& plugin = NativePlugin::instance();
  connect(&plugin, &NativePlugin::SmsAuthRecieveRetrieverStatus, this,
          &ScreenLoginSmsAndroid::SmsAuthRecieveRetrieverStatus);
  connect(&plugin, &NativePlugin::SmsAuthRecieveRetrieverResult, this,
          &ScreenLoginSmsAndroid::SmsAuthRecieveRetrieverResult);
}

ScreenLoginSmsAndroid::~ScreenLoginSmsAndroid() {
  if (smsTimer) TimeSource::instance().cancel(smsTimer);
  if (listening_) PhoneInfo::StopSmsRetriever();
}

// ---- 1. each showing

void ScreenLoginSmsAndroid::OnShow() {
  SetShowTutorialBtnVisible(AppInfo::instance().IsDisplayedLoginTutorialSMS);
  const int showing = this->showing();
  QPointer<ScreenLoginSmsAndroid> self(this);
  const auto check = [self, showing] {
    if (!self || !self->ShowingIs(showing)) return;
    self->ShowLoading();
    self->oneTimeUserSignUpCheck([self] {
      if (self) self->AfterSignUpCheck();
    });
  };
  auto& info = AppInfo::instance();
  if (info.aid.isEmpty()) {
    GetAid(check);
  } else if (info.SessionId.isEmpty()) {
    check();
  } else {
    // A new sign-in over an old one starts from a new aid.
    info.aid = QString();
    info.SessionId = QStringLiteral("");
    info.Save();
    UpdateAidCode();
    GetAid(check);
  }
}

void ScreenLoginSmsAndroid::AfterSignUpCheck() {
  if (ScreenController::exists()) ScreenController::instance().ShowMessageAppLinksPermission();
  const auto perm = PhoneInfo::GetPhoneNumPermissionTitle();
  if (PhoneInfo::HasPermission(perm)) {
    QPointer<ScreenLoginSmsAndroid> self(this);
    ShowTutorial([self] {
      if (self) self->GetPhoneNumberAndroid();
    });
    return;
  }
  RuntimePermissionHelper::RequestPermission({PhoneInfo::GetPerimssionConstant(PhoneInfo::PermissionName(perm))});
  permissionRequested = true;
}

void ScreenLoginSmsAndroid::OnHide() {
  ScreenLoginBase::OnHide();
  StopSmsTimer();
  StopListening();
  isRunningStartRetriever = false;
}

// ---- 2. return to the foreground

void ScreenLoginSmsAndroid::OnApplicationPause(bool paused) {
  if (paused) return;
  if (!doingSmsToSignUp) {
    ShowLoading();
    oneTimeUserSignUpCheck({});
  }
  if (!permissionRequested) return;
  const auto perm = PhoneInfo::GetPhoneNumPermissionTitle();
  if (!PhoneInfo::HasPermission(perm)) {
    ShowPermissionPopup();
    return;
  }
  StepLog(PhoneInfo::PermissionName(perm) + QStringLiteral(" 許可"));
  permissionRequested = false;
  QPointer<ScreenLoginSmsAndroid> self(this);
  ShowTutorial([self] {
    if (self) self->GetPhoneNumberAndroid();
  });
}

void ScreenLoginSmsAndroid::ShowPermissionPopup() {
  auto* p = popups();
  if (!p || permissionPopup_) return;
  QPointer<ScreenLoginSmsAndroid> self(this);
  auto* popup = p->CreatePopup<ScreenPromptPermission>();
  permissionPopup_ = popup;
  popup->Show(
      [self] {
        if (self) self->AfterSignUpCheck();
      },
      [] { BindingAndroidIos::Android_MoveToAppDetailSetting(); });
  p->AddPopupScreen(popup, PinoEnums::PopupHierarchy::Startup);
}

// ---- 3, 4. the send button

void ScreenLoginSmsAndroid::ShowInfoDialogSMS() {
  if (!sendEnabled()) return;
  auto* p = popups();
  const QString sim = PhoneInfo::SIMCardStatusAndroid();
  if (sim != QLatin1String("s-200")) {
    if (p)
      p->ShowInfoScreen(Text(TextKey::TitleInfoDialog),
                        Text(TextKey::LoginErrorDialogMessage0) + QStringLiteral("\n\n") +
                            GetLoginErrorDialogMessageFAQPlus(),
                        ScreenInfo::ONE_AND_CLOSE,
                        [] { BindingAndroidIos::OpenURL(Constants::PhoneAuthContactUrl()); }, {}, true, sim,
                        Text(TextKey::LoginErrorDialog0BtnTitle2));
    return;
  }
  SMSErrorCode = QStringLiteral("");
  SetSendAndChange(false);
  QPointer<ScreenLoginSmsAndroid> self(this);
  userSignUpCheck(0, [self] {
    if (!self) return;
    self->smsCallBackDone = false;
    self->doingSmsToSignUp = true;
    self->HideLoading();
    self->isRunningStartRetriever = false;
    const QString num = self->thisTelNum;
    auto* p = self->popups();
    if (PinoExtensions::isTelNumJa(num)) {
      if (!p) return;
      p->ShowInfoScreen(
          Text(TextKey::LoginInfoPreSmsTitle),
          Text(TextKey::LoginInfoPreSmsBodyA).replace(QStringLiteral("{0}"), num), ScreenInfo::ONE_AND_CLOSE,
          [self, num] {
            if (!self) return;
            self->startSmsRetriever(num);
            self->SetNextEnabled(false);
          },
          [self] {
            if (self) self->SetSendAndChange(true);
          },
          true, {}, Text(TextKey::LoginInfoPreSmsBtnTitleA));
      return;
    }
    self->doingSmsToSignUp = false;
    self->SetSendAndChange(true);
    if (p)
      p->ShowInfoScreen(Text(TextKey::TitleInfoDialog),
                        PinoExtensions::isDataSIM(num) ? Text(TextKey::LoginErrorDialogMessage1)
                                                       : Text(TextKey::LoginErrorDialogMessage2));
  });
}

// ---- 5, 6. the SMS request and its timer

void ScreenLoginSmsAndroid::startSmsRetriever(const QString& phoneNum) {
  if (isRunningStartRetriever) return;
  isRunningStartRetriever = true;
  listening_ = true;
  PhoneInfo::StartSmsRetriever();
  StartSmsTimer();
  const int showing = this->showing();
  QPointer<ScreenLoginSmsAndroid> self(this);
  API::instance().UserMakeSMSAuthAndroid(StoredAid(), PinoExtensions::extractNumbers(phoneNum),
                                         [self, showing](const API::Response& r) {
    if (!self || !self->ShowingIs(showing)) return;
    self->isRunningStartRetriever = false;
    switch (r.status_cd) {
      case 200:
        return;  // the SMS is on its way
      case 350:
        self->StopSmsTimer();
        self->StopListening();
        self->smsAuthLimitCountReached();
        return;
      case 353:
        // The server has this number verified already: sign up without an SMS.
        self->StopSmsTimer();
        self->StopListening();
        self->doingSmsToSignUp = false;
        self->SetNextEnabled(true);
        return;
      default:
        self->StopSmsTimer();
        self->StopListening();
        self->SetSendAndChange(true);
        self->SmsFailed(QString::number(r.status_cd), false, IsDefiniteRefusal(r.status_cd));
    }
  });
}

void ScreenLoginSmsAndroid::StartSmsTimer() {
  StopSmsTimer();
  ShowLoading(Text(TextKey::LoginLoadingMessage));
  smsTimer = TimeSource::instance().after(SmsTimeoutMs, this, [this] {
    smsTimer = 0;
    SmsAuthRecieveRetrieverStatus(QStringLiteral("time_out"));
  });
}

void ScreenLoginSmsAndroid::StopSmsTimer() {
  if (smsTimer) {
    TimeSource::instance().cancel(smsTimer);
    smsTimer = 0;
    HideLoading();
  }
}

void ScreenLoginSmsAndroid::StopListening() {
  if (!listening_) return;
  listening_ = false;
  PhoneInfo::StopSmsRetriever();
}

void ScreenLoginSmsAndroid::ResetIdentityAndStartOver() {
  AppInfo::instance().Set(QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
  UpdateAidCode();
  QPointer<ScreenLoginSmsAndroid> self(this);
  GetAid([self] {
    if (!self) return;
    self->ShowLoading();
    self->oneTimeUserSignUpCheck([self] {
      if (self) self->AfterSignUpCheck();
    });
  });
}

void ScreenLoginSmsAndroid::SmsFailed(const QString& code, bool resetOnClose, bool definite) {
  QPointer<ScreenLoginSmsAndroid> self(this);
  // Only a refusal by the server starts over from a new aid: after a lost
  // answer the aid may already be verified, and a number can be verified
  // only a few times a month.
  Callback startOver = [self, definite] {
    if (!self) return;
    if (definite) {
      self->ResetIdentityAndStartOver();
    } else {
      self->ShowLoading();
      self->oneTimeUserSignUpCheck({});
    }
  };
  ShowInfoScreenPhoneDialog(code, startOver, resetOnClose && definite ? startOver : Callback{});
}

// ---- 7. listener status

void ScreenLoginSmsAndroid::SmsAuthRecieveRetrieverStatus(const QString& statusIn) {
  if (!shown() || (!listening_ && !smsTimer)) return;
  QString status = statusIn;
  if (ScreenController::exists() && ScreenController::instance().SmsRetrieverStatusSetTimeout &&
      status == QLatin1String("done"))
    status = QStringLiteral("time_out");
  StepLog(QStringLiteral("SmsAuthRecieveRetrieverStatus: ") + status);
  if (status == QLatin1String("done")) {
    StopSmsTimer();
  } else if (status == QLatin1String("not_start")) {
    StopSmsTimer();
    StopListening();
    SetSendAndChange(true);
    ShowInfoScreenPhoneDialog(QStringLiteral("s-340"), {}, {});
  } else if (status == QLatin1String("time_out")) {
    StopSmsTimer();
    StopListening();
    SetSendAndChange(true);
    auto* p = popups();
    if (PhoneInfo::SimSlotCount > 1) {
      if (!p) return;
      const QString tail = PhoneInfo::GetSDKLevel() > 28 && PhoneInfo::CanMultiSIM()
                               ? GetLoginErrorDialogMessageFAQPlus()
                               : Text(TextKey::LoginErrorDSimMessage1);
      HideLoading();
      doingSmsToSignUp = false;
      QPointer<ScreenLoginSmsAndroid> self(this);
      p->ShowInfoScreen(Text(TextKey::LoginErrorDSimTitle0),
                        Text(TextKey::LoginErrorDSimMessage0) + QStringLiteral("\n\n") + tail,
                        ScreenInfo::ONE_AND_CLOSE,
                        [self] {
                          if (self) self->GoPhoneDialog();
                        },
                        {}, true, {}, InfoScreenPhoneDialogBtnTitle1);
    } else {
      ShowInfoScreenPhoneDialog(QString(), {}, {});
    }
  }
}

// ---- 8. the received SMS

QString ScreenLoginSmsAndroid::OneTimeCodeOf(const QString& smsMessage) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  QStringList lines = smsMessage.split(lineEnd);
  if (lines.size() == 3 && lines.last().isEmpty()) lines.removeLast();  // a final line end
  if (lines.size() != 2) return {};
  const QStringList words = lines.first().split(QLatin1Char(' '));
  if (words.size() != 4 || !digits.match(words[3]).hasMatch()) return {};
  return words[3];
}

void ScreenLoginSmsAndroid::SmsAuthRecieveRetrieverResult(const QString& smsMessage) {
  if (!shown() || !listening_) return;
  if (ScreenController::exists() && ScreenController::instance().SmsRetrieverStatusSetTimeout) return;
  StopListening();
  StopSmsTimer();
  const QString code = OneTimeCodeOf(smsMessage);
  if (code.isEmpty()) {
    // Nothing to sign in with: no request, and the identity stays.
    SetSendAndChange(true);
    SmsFailed(QStringLiteral("s-341"), false, false);
    return;
  }
  ShowLoading(Text(TextKey::LoginLoadingMessage));
  const int showing = this->showing();
  QPointer<ScreenLoginSmsAndroid> self(this);
  API::instance().UserLoginAndroid(code, [self, showing](const API::Response& r) {
    if (!self || !self->ShowingIs(showing)) return;
    self->HideLoading();
    const QString aid = StoredAid();
    if (r.status_cd == 200 && !self->thisTelNum.isEmpty() && !aid.isEmpty()) {
      self->thisSessionId = r.data.session_id;
      AppInfo::instance().Set(self->thisTelNum, self->thisSessionId, aid);
      self->AndroidSMSAuth = true;
      self->doingSmsToSignUp = false;
      self->SetNextEnabled(true);
      return;
    }
    self->SetSendAndChange(true);
    const int status = r.status_cd == 200 ? 300 : r.status_cd;
    self->SmsFailed(QString::number(status), true, IsDefiniteRefusal(status));
  });
}
