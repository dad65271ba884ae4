// The prompts before the customer-data modal and the contact form, shown the
// way the running app shows them (through the popup stack's wiring).
#include <gtest/gtest.h>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenError.h"
#include "customer/CustomerDatPrompts.h"
#include "customer/ModalCustomerDat.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

namespace {

// Prompts come up through the wired popup stack, but the hook they use to open the modal is
// replaced by a recorder. A test can then read which step a prompt asked for in opened_ and run
// the callbacks it handed over, without that modal being built.
class CustomerPrompts : public testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<SceneHarness>(SceneHarness::SignedIn());
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    info_ = &box_.start();
    harness_->Start();
    // Both accessors return references to static hooks that outlive the fixture. The old values
    // are copied before the recorder goes in and put back in TearDown; a recorder left behind
    // would hold a dangling this in the next test.
    savedOpen_ = ScreenCustomerDatAgreement::OpenModal();
    savedFetch_ = ScreenCustomerDatUpdate::FetchData();
    ScreenCustomerDatAgreement::OpenModal() = [this](PopupStack*, int step, auto positive, auto negative) {
      opened_ << step;
      positive_ = std::move(positive);
      negative_ = std::move(negative);
    };
  }
  void TearDown() override {
    ScreenCustomerDatAgreement::OpenModal() = savedOpen_;
    ScreenCustomerDatUpdate::FetchData() = savedFetch_;
    harness_.reset();
  }
  PopupStack& popups() { return *harness_->sc().popupStack; }
  template <typename T>
  T* visible() {
    // Null means either that no popup is visible or that the visible one is of another type, so
    // comparing with nullptr also serves to check that a prompt has gone.
    return qobject_cast<T*>(popups().VisiblePopup());
  }

  StoreSandbox box_;
  AppInfo* info_ = nullptr;
  std::unique_ptr<SceneHarness> harness_;
  QList<int> opened_;
  std::function<void()> positive_, negative_;
  // The type comes from the hook itself with its reference removed, which makes this a copy; a
  // reference would show the recorder instead of the saved hook.
  std::remove_reference_t<decltype(ScreenCustomerDatAgreement::OpenModal())> savedOpen_;
  ScreenCustomerDatUpdate::Fetch savedFetch_;
};

}  // namespace

TEST_F(CustomerPrompts, TheAgreementOpensTheEmailStepOnceAndOnlyWhileAgreed) {
  int positives = 0;
  popups().ShowCustomerDatAgreementScreen([&] { ++positives; });
  auto* agreement = visible<ScreenCustomerDatAgreement>();
  ASSERT_NE(agreement, nullptr);
  agreement->PrimaryTapped();  // not agreed yet
  EXPECT_TRUE(opened_.isEmpty());
  agreement->SetAgreed(true);
  agreement->SetAgreed(false);
  agreement->PrimaryTapped();  // the check was taken back
  EXPECT_TRUE(opened_.isEmpty());
  agreement->SetAgreed(true);
  agreement->PrimaryTapped();
  // The second tap uses the same pointer, so the prompt object has to survive its own closing at
  // least until control returns to the caller. The single entry in opened_ shows that this tap did
  // nothing.
  agreement->PrimaryTapped();
  EXPECT_EQ(opened_, QList<int>{int(ModalCustomerDat::Step::Email)});
  // The modal carries the prompt's callbacks.
  ASSERT_TRUE(positive_);
  // Running the recorded callback raises the counter given to the prompt, which proves it was
  // passed on, not dropped or run early.
  positive_();
  EXPECT_EQ(positives, 1);
}

TEST_F(CustomerPrompts, ClosingAPromptRunsItsNegativeCallbackAndTheBackKeyDoesTheSame) {
  int negatives = 0;
  popups().ShowCustomerDatAgreementScreen({}, [&] { ++negatives; });
  auto* agreement = visible<ScreenCustomerDatAgreement>();
  ASSERT_NE(agreement, nullptr);
  EXPECT_TRUE(agreement->HistoryClose());
  EXPECT_EQ(negatives, 1);
  EXPECT_EQ(visible<ScreenCustomerDatAgreement>(), nullptr);
}

TEST_F(CustomerPrompts, KeepingTheDataRecordsTheMomentSoTheyAreNotDueAgainToday) {
  // This fake answers inside the call, so the data are already in place when
  // ShowCustomerDatUpdateScreen returns and no harness step is needed before the checks.
  ScreenCustomerDatUpdate::FetchData() = [](auto done) {
    Wire::ResponseCD r;
    r.status_cd = 200;
    r.data.last_name = QStringLiteral("山田");
    // Month and day come without leading zeros here; 1990-2-3 must still give the picker text 2月.
    r.data.birthday = QStringLiteral("1990-2-3");
    done(r);
  };
  info_->CustomerDatRecorded = QStringLiteral("2020-01-01 10:00:00");
  // Guards the starting point: the data must be overdue first, or the later check on the due date
  // would prove nothing.
  ASSERT_LT(info_->CustomerDatUpdateDate(), QDateTime::currentDateTime());
  int positives = 0;
  popups().ShowCustomerDatUpdateScreen([&] { ++positives; });
  auto* update = visible<ScreenCustomerDatUpdate>();
  ASSERT_NE(update, nullptr);
  EXPECT_TRUE(update->dataVisible());
  EXPECT_EQ(info_->CustomerDat.birthdayMonth, QStringLiteral("2月"));
  update->NoChangeTapped();
  update->NoChangeTapped();
  EXPECT_EQ(positives, 1);
  // Keeping the data moves the recorded moment from 2020 to now, and the due date follows from it:
  // data kept on 10 March must not be due before 10 August.
  EXPECT_GT(info_->CustomerDatUpdateDate(), QDateTime::currentDateTime().addMonths(5));
  EXPECT_EQ(visible<ScreenCustomerDatUpdate>(), nullptr);
}

TEST_F(CustomerPrompts, AFailedFetchRemovesTheUpdatePromptAndClosingTheErrorRunsTheNegativeCallback) {
  ScreenCustomerDatUpdate::FetchData() = [](auto done) {
    Wire::ResponseCD r;
    r.status_cd = 335;
    // The failure also arrives inside the show call, so by the time it returns the prompt has been
    // replaced by the error screen.
    done(r);
  };
  int negatives = 0;
  popups().ShowCustomerDatUpdateScreen({}, [&] { ++negatives; });
  EXPECT_EQ(visible<ScreenCustomerDatUpdate>(), nullptr);
  auto* error = visible<ScreenError>();
  ASSERT_NE(error, nullptr);
  // The caller hears nothing while the error is still on screen; the negative callback waits until
  // the holder has closed it and the closing has run its course.
  EXPECT_EQ(negatives, 0);
  error->OkTapped();
  harness_->Step(500);
  EXPECT_EQ(negatives, 1);
}

TEST_F(CustomerPrompts, TheContactAgreementOpensTheContactFormOnlyOverHttps) {
  QList<QUrl> opened;
  // Recording the URLs here keeps the test from opening a browser and shows exactly what would
  // have been passed on.
  popups().services.openUrl = [&](const QUrl& url) { opened << url; };
  popups().ShowContactAgreementScreen();
  auto* contact = visible<PopupAgreementContact>();
  ASSERT_NE(contact, nullptr);
  contact->OpenLink(QStringLiteral("javascript:alert(1)"));
  contact->OpenLink(QStringLiteral("http://example.jp/"));
  EXPECT_TRUE(opened.isEmpty());
  contact->PrimaryTapped();
  contact->PrimaryTapped();
  // Two taps give one URL, and the refused links have added none. The assertion also protects the
  // index below.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}

TEST_F(CustomerPrompts, TheMenusCustomerDataOpensTheModalAtTheIdentificationStep) {
  ASSERT_TRUE(harness_->sc().ops.ShowCustomerDatModal);
  // This path does not go through the replaced OpenModal hook, so a real modal is built and
  // becomes the current modal screen.
  harness_->sc().ops.ShowCustomerDatModal();
  auto* modal = qobject_cast<ModalCustomerDat*>(popups().currentModalScreen());
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->StepNow, ModalCustomerDat::Step::Identification);
  EXPECT_FALSE(modal->footerBackVisible());
}

TEST_F(CustomerPrompts, TheProgressBarShowsHowFarTheHolderIs) {
  using Step = ModalCustomerDat::Step;
  auto* modal = new ModalCustomerDat(&popups());
  EXPECT_EQ(modal->progressTitles(), QStringList({QStringLiteral("規約の同意"), QStringLiteral("メール認証"),
                                                  QStringLiteral("情報の入力"), QStringLiteral("内容の確認"),
                                                  QStringLiteral("登録完了")}));
  modal->Show(Step::Email);
  // E-mail and passcode share one title and so one width. Each later title adds 139.5: 269.5, 409,
  // 548.5, then 688 for the full bar.
  struct Case {
    Step step;
    double width;
    const char* pointer;  // empty: no pointer, the labels dimmed
  } cases[] = {
      {Step::Email, 269.5, "メール認証"}, {Step::Passcode, 269.5, "メール認証"},
      {Step::Input, 409, "情報の入力"},   {Step::Verify, 548.5, "内容の確認"},
      {Step::Done, 688, "登録完了"},
  };
  for (const Case& c : cases) {
    modal->MoveToNext(c.step);
    harness_->Step(300);
    EXPECT_DOUBLE_EQ(modal->progressWidth(), c.width) << int(c.step);
    EXPECT_EQ(modal->progressPointerTitle(), QString::fromUtf8(c.pointer)) << int(c.step);
    EXPECT_TRUE(modal->progressPointerVisible());
    EXPECT_DOUBLE_EQ(modal->progressLabelOpacity(), 1.0);
  }
  // The data already stored: the bar is full, without a pointer, its labels dimmed.
  modal->StepNow = Step::Menu;
  // The step was set directly, without MoveToNext, and the values are read at once, so they have
  // to follow from StepNow alone.
  EXPECT_DOUBLE_EQ(modal->progressWidth(), 688);
  EXPECT_FALSE(modal->progressPointerVisible());
  EXPECT_TRUE(modal->progressPointerTitle().isEmpty());
  EXPECT_DOUBLE_EQ(modal->progressLabelOpacity(), 0.3);
}

TEST_F(CustomerPrompts, TheUpdatePromptOpensTheModalAtTheEmailOrTheInputStepOnce) {
  ScreenCustomerDatUpdate::FetchData() = [](auto done) {
    Wire::ResponseCD r;
    r.status_cd = 200;
    r.data.birthday = QStringLiteral("1990-02-03");
    done(r);
  };
  struct Case {
    // A pointer to the tapped method lets both buttons run through the same checks.
    void (ScreenCustomerDatUpdate::*tap)();
    ModalCustomerDat::Step step;
  } cases[] = {{&ScreenCustomerDatUpdate::EmailTapped, ModalCustomerDat::Step::Email},
               {&ScreenCustomerDatUpdate::InputTapped, ModalCustomerDat::Step::Input}};
  for (const Case& c : cases) {
    // The recorder keeps its entries for the whole test, so the first button's step has to be
    // cleared before the second is compared.
    opened_.clear();
    int positives = 0;
    popups().ShowCustomerDatUpdateScreen([&] { ++positives; });
    auto* update = visible<ScreenCustomerDatUpdate>();
    ASSERT_NE(update, nullptr);
    (update->*c.tap)();
    (update->*c.tap)();
    // The second tap reaches a prompt that has already handed over, and must not ask for the modal
    // again.
    EXPECT_EQ(opened_, QList<int>{int(c.step)});
    EXPECT_EQ(visible<ScreenCustomerDatUpdate>(), nullptr);
    // The prompt's callbacks go with the modal: saving there runs the positive one.
    ASSERT_TRUE(positive_);
    positive_();
    EXPECT_EQ(positives, 1);
  }
}
