// The customer-data modal against the development server on loopback HTTPS,
// with its layout loaded: the holder verifies an address by the mailed code,
// enters every field, reviews and saves; the server keeps the data and the
// state file keeps only the moment of the save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "customer/ModalCustomerDat.h"
#include "customer/PostalCodeTable.h"
#include "distribution/DrumrollScreen.h"
#include "devserver/DevServer.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "store/Hash.h"
#include "support/SampleServer.h"
#include "support/SceneHarness.h"

namespace {

const QString kTel = sample::kDemoTel;
using Step = ModalCustomerDat::Step;

class CustomerModalServer : public sample::SampleServerTest {
 protected:
  void SetUp() override {
    SampleServerTest::SetUp();
    if (HasFatalFailure()) return;
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
    AppInfo& info = AppInfo::instance();
    info.LoginTel = kTel;
    info.SessionId = server_->Service().IssueSession(kTel);
    SceneHarness::Options h = SceneHarness::SignedIn();
    h.withWindow = true;
    h.sessionId = info.SessionId;
    harness_ = std::make_unique<SceneHarness>(h);
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    harness_->clock().setNow(QDateTime::currentDateTime());
    harness_->Start();
    ASSERT_TRUE(PostalCodeTable::instance().Load());
  }
  void TearDown() override {
    harness_.reset();
    AppInfo::Unload();
    SampleServerTest::TearDown();
  }
  PopupStack& popups() { return *harness_->sc().popupStack; }
  // Runs the network until `done`, then lets the slides and the overlay settle.
  bool settle(const std::function<bool()>& done) {
    const bool ok = nettest::RunUntil(done);
    harness_->Step(400);
    return ok;
  }
  QStringList actions() const {
    QStringList out;
    for (const auto& r : server_->Requests()) out << r.action;
    return out;
  }
  QString lastBodyOf(const QString& action) const {
    QString body;
    for (const auto& r : server_->Requests())
      if (r.action == action) body = QString::fromUtf8(r.body);
    return body;
  }
  // Offscreen renders for review, in build/screenshots/.
  void shoot(const char* name) {
    harness_->Step(400);
    QDir().mkpath(QStringLiteral(TESSERA_BINARY_DIR "/screenshots"));
    harness_->window()->grabWindow().save(QStringLiteral(TESSERA_BINARY_DIR "/screenshots/customer_%1.png").arg(QLatin1String(name)));
  }
  void type(ButtonCDForm* form, const QString& text) {
    form->ShowKeyboard();
    form->TextEdited(text);
    form->KeyboardClosed();
    if (popups().currentShortMessageScreen()) popups().HideShortMessageScreen();
  }

  std::unique_ptr<SceneHarness> harness_;
};

}  // namespace

TEST_F(CustomerModalServer, AHolderVerifiesTheAddressEntersEverythingAndSaves) {
  auto* modal = new ModalCustomerDat(&popups());
  QPointer<ModalCustomerDat> alive(modal);
  bool positive = false;
  modal->Show(Step::Email, [&] { positive = true; });
  harness_->Step(600);
  ASSERT_EQ(popups().currentModalScreen(), modal);
  EXPECT_FALSE(modal->footerBackVisible());

  type(modal->emailForm(), QStringLiteral("taro @example.jp"));  // the space goes
  EXPECT_EQ(modal->emailForm()->TextValue(), QStringLiteral("taro@example.jp"));
  modal->emailForm()->TextEdited(QStringLiteral("taro@example.jp"));
  modal->emailForm()->KeyboardClosed();
  ASSERT_TRUE(modal->primaryEnabled());
  shoot("email");
  modal->PrimaryTapped();
  ASSERT_TRUE(settle([&] { return modal->StepNow == Step::Passcode; }));
  shoot("passcode");
  const QString code = server_->Service().MailCodeFor(kTel);
  ASSERT_EQ(code.size(), 4);
  EXPECT_EQ(modal->Passcode, Hash::Sha256(code + AppInfo::instance().SessionId));

  // A wrong code keeps the holder on the passcode step.
  type(modal->passcodeForm(), code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000"));
  modal->PrimaryTapped();
  EXPECT_EQ(modal->StepNow, Step::Passcode);
  popups().HideErrorScreen();
  type(modal->passcodeForm(), code);
  modal->PrimaryTapped();
  harness_->Step(400);
  ASSERT_EQ(modal->StepNow, Step::Input);
  EXPECT_TRUE(modal->footerBackVisible());

  // Nothing entered yet: the disabled button lists what is missing.
  EXPECT_FALSE(modal->primaryEnabled());
  const QStringList missing = modal->CollectInputErrors();
  EXPECT_GE(missing.size(), 5);

  type(modal->nameLastForm(), QStringLiteral("山田"));
  type(modal->nameFirstForm(), QStringLiteral("太郎"));
  type(modal->kanaLastForm(), QStringLiteral("ヤマダ"));
  type(modal->kanaFirstForm(), QStringLiteral("タロウ"));
  modal->yearPicker()->setText(QStringLiteral("1990年"));
  modal->monthPicker()->setText(QStringLiteral("2月"));
  modal->dayPicker()->setText(QStringLiteral("3日"));
  modal->sexRadios()->OnTapped(0);
  type(modal->postalForm(), QStringLiteral("100-0001"));
  modal->AddressTapped();
  EXPECT_EQ(modal->prefecturePicker()->text(), QStringLiteral("東京都"));
  EXPECT_EQ(modal->cityForm()->TextValue(), QStringLiteral("千代田区"));
  EXPECT_EQ(modal->townForm()->TextValue(), QStringLiteral("千代田"));
  type(modal->townForm(), QStringLiteral("千代田1-1"));
  shoot("input");
  // The prefecture button opens the app's drum-roll picker at the chosen
  // prefecture, above the modal; closing it decides on that row.
  modal->prefecturePicker()->OnTapped();
  const auto& popups = harness_->sc().popupStack->PopupScreens();
  ASSERT_FALSE(popups.isEmpty());
  auto* picker = qobject_cast<DrumrollScreen*>(popups.last().popup.data());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->DataList().value(picker->scroll()->currentSerectedNum()), QStringLiteral("東京都"));
  harness_->Step(500);
  shoot("prefecture_picker");
  picker->CloseTapped();
  harness_->Step(100);
  EXPECT_EQ(modal->prefecturePicker()->text(), QStringLiteral("東京都"));
  EXPECT_TRUE(harness_->sc().popupStack->PopupScreens().isEmpty());
  // The building may stay empty.
  EXPECT_TRUE(modal->primaryEnabled());
  modal->PrimaryTapped();
  harness_->Step(400);
  ASSERT_EQ(modal->StepNow, Step::Verify);
  EXPECT_EQ(AppInfo::instance().CustomerDat.birthday, QStringLiteral("1990-02-03"));

  modal->PrimaryTapped();
  ASSERT_TRUE(settle([&] { return modal->StepNow == Step::Done; }));
  shoot("done");
  EXPECT_TRUE(modal->DoPositive);
  const QUrlQuery saved(lastBodyOf(QStringLiteral("user/save")));
  EXPECT_EQ(saved.queryItemValue(QStringLiteral("birthday")), QStringLiteral("1990-02-03"));
  EXPECT_EQ(saved.queryItemValue(QStringLiteral("sex")), QStringLiteral("0"));
  EXPECT_EQ(saved.queryItemValue(QStringLiteral("postcode")), QStringLiteral("1000001"));
  EXPECT_EQ(actions().filter(QStringLiteral("user/save")).size(), 1);
  EXPECT_EQ(actions().filter(QStringLiteral("mail/auth")).size(), 1);

  // Only the moment of the save is stored; the data themselves are not.
  const QDateTime recorded = QDateTime::fromString(AppInfo::instance().CustomerDatRecorded, "yyyy-MM-dd HH:mm:ss");
  EXPECT_LT(std::abs(recorded.secsTo(QDateTime::currentDateTime())), 120);
  AppInfo::Unload();
  AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
  EXPECT_TRUE(AppInfo::instance().CustomerDat.last_name.isEmpty());
  EXPECT_EQ(AppInfo::instance().CustomerDatRecorded.left(10), recorded.toString("yyyy-MM-dd"));

  modal->Hide();
  harness_->Step(600);
  EXPECT_TRUE(positive);
}

TEST_F(CustomerModalServer, FiveWrongPasscodesSpendTheMail) {
  auto* modal = new ModalCustomerDat(&popups());
  modal->Show(Step::Email);
  harness_->Step(600);
  type(modal->emailForm(), QStringLiteral("hanako@example.jp"));
  modal->PrimaryTapped();
  ASSERT_TRUE(settle([&] { return modal->StepNow == Step::Passcode; }));
  const QString code = server_->Service().MailCodeFor(kTel);
  const QString wrong = code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
  for (int i = 0; i < CustomerDatRules::PasscodeAttemptsPerMail; ++i) {
    type(modal->passcodeForm(), wrong);
    modal->PrimaryTapped();
    popups().HideErrorScreen();
    harness_->Step(400);
  }
  // Back on the e-mail step, the old check value gone: even the right code
  // needs a new mail now, and no request was sent for the guesses.
  EXPECT_EQ(modal->StepNow, Step::Email);
  EXPECT_TRUE(modal->Passcode.isEmpty());
  EXPECT_EQ(actions().filter(QStringLiteral("mail/auth")).size(), 1);
  EXPECT_TRUE(actions().filter(QStringLiteral("user/save")).isEmpty());
}
