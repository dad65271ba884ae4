#include "login/ScreenLoginPhone.h"

#include "core/Constants.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TextKeys.h"
#include "net/API.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PhoneInfo.h"
#include "store/AppInfo.h"

ScreenLoginPhone::ScreenLoginPhone(QQuickItem* parent) : ScreenLoginBase(parent) {
  IsPhoneDialog = true;
  SetTexts(Text(TextKey::LoginSubTitle), Text(TextKey::LoginSendPhoneBtnTitle),
           Text(TextKey::LoginNextPhoneBtnTitle),
           {Text(TextKey::LoginExplainText1p), Text(TextKey::LoginExplainText2p),
            PhoneInfo::IsIOS() ? Text(TextKey::LoginNotice0) : Text(TextKey::LoginNoticeAP),
            Text(TextKey::LoginExplainText3p)});
  InfoScreenPhoneDialogTitle = Text(TextKey::LoginErrorDialog1Title);
  InfoScreenPhoneDialogMessage = Text(TextKey::LoginErrorDialog1Message);
  InfoScreenPhoneDialogBtnTitle1 = Text(TextKey::LoginErrorDialog0BtnTitle2);
  SetSendAndChange(false);
  SetChangeVisible(false);
  SetGetPhoneNumVisible(false);
}

ScreenLoginPhone::~ScreenLoginPhone() {
  QObject::disconnect(frameConn_);
}

QString ScreenLoginPhone::contactButtonTitle() const {
  return Text(TextKey::LoginExplainPBtnTitle);
}

void ScreenLoginPhone::OnShow() {
  if (!StoredSessionId().isEmpty()) {
    SetSendAndChange(false);
    SetNextEnabled(true);
    SetSubTitleVisible(false);
    SetPhoneNumVisible(false);
    Is311 = true;
  } else {
    Is311 = false;
  }
  if (PhoneInfo::IsIOS()) {
    SetSendAndChange(true);
    SetSubTitleVisible(false);
    SetPhoneNumVisible(false);
    SetChangeVisible(false);
    SetGetPhoneNumVisible(false);
    return;
  }
  // The number is read once, in the first frame in which this scene is current and settled.
  QObject::disconnect(frameConn_);
  if (!IsShowedScene && !Is311)
    frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this] { FirstFrameCheck(); });
}

void ScreenLoginPhone::FirstFrameCheck() {
  if (!ScreenController::exists() || !shown()) return;
  auto& sc = ScreenController::instance();
  if (sc.CurrentScene() != MarouScene::LoginPhone || ScreenController::SceneChanging || Is311) return;
  QObject::disconnect(frameConn_);
  IsShowedScene = true;
  GetPhoneNumberAndroid();
}

void ScreenLoginPhone::OnHide() {
  ScreenLoginBase::OnHide();
  QObject::disconnect(frameConn_);
}

void ScreenLoginPhone::ShowDialer() {
  if (!sendEnabled()) return;
  const bool android = PhoneInfo::IsAndroid();
  if (android && !PhoneInfo::HasPermission(PhoneInfo::GetPhoneNumPermissionTitle())) {
    ShowInfoScreenCustomer(QStringLiteral("t-400"));
    return;
  }
  ShowLoading();
  const int showing = this->showing();
  QPointer<ScreenLoginPhone> self(this);
  API::instance().UserMakeTelAuth(
      StoredAid(), android ? QStringLiteral("android") : QStringLiteral("ios"),
      android ? thisTelNum : QStringLiteral(""), [self, showing](const API::Response& r) {
        if (!self || !self->ShowingIs(showing)) return;
        self->HideLoading();
        if (r.status_cd == 350) {
          self->smsAuthLimitCountReached();
          return;
        }
        if (r.status_cd == 200 && IsCallNumber(r.data.twilio_number) &&
            Phone::IsDialableNumber(r.data.twilio_number)) {
          Phone::ShowDialer(r.data.twilio_number, [](bool ok) { StepLog(QStringLiteral("ShowDialer: %1").arg(ok)); });
          self->StopSendButtonWait();
          self->SetSendAndChange(false);
          self->SetNextEnabled(true);
          return;
        }
        // An answer without a dialable number is a failure like any other.
        self->ShowInfoScreenCustomer(QString::number(r.status_cd));
      });
}

void ScreenLoginPhone::Contact() {
  BindingAndroidIos::OpenURL(Constants::TellAuthContactUrl());
}
