#pragma once
// What the three login screens share: obtaining the installation id (aid),
// asking the server whether the number is verified (once, or polling), the
// sign-up that yields the session, the choice of the device's own number,
// the 30-second wait before the send button may be used again, and the
// error dialogs whose titles collect the codes met so far.
//
// Every wait, poll and answer belongs to one showing of the screen: hiding
// or destroying the screen stops them, and an answer that arrives later
// finds nothing to act on.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "core/TimeSource.h"
#include "ui/MarouScreen.h"

class LoginTutorial;
class PopupStack;
namespace Wire {
struct Response;
}

class ScreenLoginBase : public MarouScreen {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a base")
  Q_PROPERTY(QString titleText READ titleText NOTIFY textsChanged)
  Q_PROPERTY(QString subTitleText READ subTitleText NOTIFY textsChanged)
  Q_PROPERTY(QString phoneNumText READ phoneNumText NOTIFY stateChanged)
  Q_PROPERTY(QString aidCode READ aidCode NOTIFY stateChanged)
  Q_PROPERTY(QString sendButtonTitle READ sendButtonTitle NOTIFY textsChanged)
  Q_PROPERTY(QString nextButtonTitle READ nextButtonTitle NOTIFY textsChanged)
  Q_PROPERTY(QString changeButtonTitle READ changeButtonTitle CONSTANT)
  Q_PROPERTY(QStringList notices READ notices NOTIFY textsChanged)
  Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool changeEnabled READ changeEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool changeVisible READ changeVisible NOTIFY stateChanged)
  Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool getPhoneNumVisible READ getPhoneNumVisible NOTIFY stateChanged)
  Q_PROPERTY(bool subTitleVisible READ subTitleVisible NOTIFY stateChanged)
  Q_PROPERTY(bool phoneNumVisible READ phoneNumVisible NOTIFY stateChanged)
  Q_PROPERTY(bool showTutorialBtnVisible READ showTutorialBtnVisible NOTIFY stateChanged)
  Q_PROPERTY(LoginTutorial* tutorial READ tutorial CONSTANT)
 public:
  using Callback = std::function<void()>;

  explicit ScreenLoginBase(QQuickItem* parent = nullptr);
  ~ScreenLoginBase() override;

  // ---- State
  bool IsPhoneDialog = false;
  QString thisTelNum = QStringLiteral("");
  QString thisSessionId;
  QDateTime SendButtonStartTime;
  bool doingSmsToSignUp = false;
  bool doingSignUp = false;
  bool showWTapMessage = false;
  bool smsCallBackDone = false;
  TimeSource::TimerId routineSendButton = 0;
  QString InfoScreenPhoneDialogTitle, InfoScreenPhoneDialogMessage, InfoScreenPhoneDialogBtnTitle1,
      InfoUpperBtnTitle;
  // The codes met so far in this run of the application, shown in dialog titles.
  static QString SMSErrorCode;
  // End of the sign-up polling, in seconds of running time.
  double userSignUpCheck_endTime = 0;
  bool isRunningStartRetriever = false;
  bool AndroidSMSAuth = false;

  // ---- The shared steps
  void GetAid(Callback callback);
  // The SMS preparation for the stored aid; its error dialog's closing repeats it.
  void PrepareSmsAuth(Callback callback);
  void ShowTutorial(Callback callback);
  void userSignUpCheck(double intervalTime, Callback falseCallback);
  void oneTimeUserSignUpCheck(Callback falseCallback);
  void EnableSendButton();
  void StopSendButtonWait();
  Q_INVOKABLE void Next();
  Q_INVOKABLE void GetPhoneNumberAndroid();
  Q_INVOKABLE void ShowPhoneNumSelector();
  void ShowInfoScreenPhoneDialog(const QString& infoCode, Callback lowerCallback, Callback closeCallback);
  void ShowInfoScreenCustomer(const QString& infoCode);
  void smsAuthLimitCountReached();
  void GoSMSAuth();
  void GoPhoneDialog();
  void CloseInfoScreenPhoneDialog();
  void CloseInfoScreenCustomerSupport();
  Q_INVOKABLE void NoticeHere();
  QString GetLoginErrorDialogMessageFAQPlus() const;
  // The back key: the tutorial's answer (PinoEnums::WindowBackStatus).
  int HistoryBack();
  // The send button of the screen.
  Q_INVOKABLE virtual void SendTapped() = 0;
  // The tutorial button: the tutorial again, without an end action.
  Q_INVOKABLE void ShowTutorialAgain();

  // Reads one showing's answers: false once the screen hid or a new showing began.
  bool ShowingIs(int showing) const { return shown_ && showing == showing_; }
  int showing() const { return showing_; }
  bool shown() const { return shown_; }

  // A transport failure (501) or an answer that is not the service's (1)
  // says nothing about the number: what the server verified stays stored.
  static bool IsDefiniteRefusal(int status) { return status != 501 && status != 1; }

  // ---- Buttons and texts
  void SetSendEnabled(bool on);
  void SetChangeEnabled(bool on);
  void SetSendAndChange(bool on) {
    SetSendEnabled(on);
    SetChangeEnabled(on);
  }
  void SetNextEnabled(bool on);
  void SetChangeVisible(bool on);
  void SetGetPhoneNumVisible(bool on);
  void SetSubTitleVisible(bool on);
  void SetPhoneNumVisible(bool on);
  void SetShowTutorialBtnVisible(bool on);
  void SetPhoneNumText(const QString& text);

  QString titleText() const { return titleText_; }
  QString subTitleText() const { return subTitleText_; }
  QString phoneNumText() const { return phoneNumText_; }
  QString aidCode() const { return aidCode_; }
  QString sendButtonTitle() const { return sendButtonTitle_; }
  QString nextButtonTitle() const { return nextButtonTitle_; }
  QString changeButtonTitle() const { return QStringLiteral("変更"); }
  QStringList notices() const { return notices_; }
  bool sendEnabled() const { return sendEnabled_; }
  bool changeEnabled() const { return changeEnabled_; }
  bool changeVisible() const { return changeVisible_; }
  bool nextEnabled() const { return nextEnabled_; }
  bool getPhoneNumVisible() const { return getPhoneNumVisible_; }
  bool subTitleVisible() const { return subTitleVisible_; }
  bool phoneNumVisible() const { return phoneNumVisible_; }
  bool showTutorialBtnVisible() const { return showTutorialBtnVisible_; }
  LoginTutorial* tutorial() const { return tutorial_; }

 Q_SIGNALS:
  void textsChanged();
  void stateChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

  // Each time the screen is shown / hidden; the application's background and return.
  virtual void OnShow() = 0;
  virtual void OnHide();
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  void SetTexts(const QString& subTitle, const QString& send, const QString& next, const QStringList& notices);
  PopupStack* popups() const;
  void ShowLoading(const QString& message = {});
  void HideLoading();
  static QString Text(const char* key);
  static QString StoredAid();
  static QString StoredSessionId();
  // The debug-screen log (never secrets).
  static void StepLog(const QString& line);
  void UpdateAidCode();

 private:
  void AddErrorCode(const QString& code);
  void CheckSignUpPoll(int status);
  void SendButtonTick();
  void AfterSignUpFailure(int status);
  void SetShown(bool shown);

  QString titleText_, subTitleText_, phoneNumText_, aidCode_, sendButtonTitle_, nextButtonTitle_;
  QStringList notices_;
  bool sendEnabled_ = true, changeEnabled_ = true, changeVisible_ = true, nextEnabled_ = false;
  bool getPhoneNumVisible_ = false, subTitleVisible_ = true, phoneNumVisible_ = true;
  bool showTutorialBtnVisible_ = false;
  bool shown_ = false;
  int showing_ = 0;
  bool completed_ = false;
  TimeSource::TimerId signUpCheckTimer_ = 0;
  LoginTutorial* tutorial_ = nullptr;
  QMetaObject::Connection pauseConn_;
};
