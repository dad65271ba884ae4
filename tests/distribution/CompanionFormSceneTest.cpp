// The companion form under a ticket cell of the detail scene, with the
// layout in the window and the application's own wiring: the hand-over
// button folds it out, typed text follows the number and name rules, the
// contacts button opens the search picker over the device's contacts (after
// asking for the permission, across the trip to the background), a failed
// read or a closed picker leaves the form as it was and the button usable,
// and confirm opens the allocation popup with the cleaned name and number.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "core/ShortMessageScreen.h"
#include "distribution/AddressBook.h"
#include "distribution/AllocationScreen.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/DrumrollSearchScreen.h"
#include "distribution/TicketDistribute.h"
#include "entrance/EntranceScenes.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/PeopleFixture.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

using namespace peoplefx;

namespace {

// One mobile number in international form, one landline without given or family name, and one
// mobile number with spaces. Only the two mobiles are expected in the picker, so tests that check
// its size count on 2.
const char* kContacts = R"([
  {"displayName": "山田 花子", "givenName": "花子", "middleName": "", "familyName": "山田", "phoneNum": "+81 90-1111-2222"},
  {"displayName": "事務所", "givenName": "", "middleName": "", "familyName": "", "phoneNum": "03-1234-5678"},
  {"displayName": "佐藤 健", "givenName": "健", "middleName": "", "familyName": "佐藤", "phoneNum": "080 3333 4444"}
])";

// One call to open the allocation popup, as the replaced operation received it. The invitation is
// kept as its reservation number and is empty when none was passed.
struct Opened {
  ScreenDetail::AllocationType type;
  QString name, tel, invitation;
};

// Tests call start() themselves instead of relying on SetUp, because the device profile, the
// admission type and the choice of popup must be settled before the harness is built and wired.
class CompanionForm : public testing::Test {
 protected:
  // Admission type 2 gives the form with typed fields and the contacts button; type 1 gives the
  // picker over the ticket's fellows. With realPopup the wired allocation popup stays in place and
  // opened_ records nothing.
  void start(DeviceProfile profile, int admissionType = 2, bool realPopup = false) {
    AddTicketScenes();
    AddEntranceScenes();
    AddressBook::ResetForTest();
    // The previous state is dropped and the temporary directory set before instance() is called,
    // so the reference taken below belongs to this test's own data.
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.SessionId = QStringLiteral("s");
    info.IsDisplayedDetailHint = true;
    ticket_ = Reservation();
    ticket_->admission_type = admissionType;
    ticket_->invitation = {Companion(QStringLiteral("R0001-1")), Companion(QStringLiteral("R0001-2"))};
    // Their order matters: the single-admission picker lists them in this order, and its row 1 is
    // expected to be the second fellow.
    ticket_->fellow = {Fellow({}, kFriend, 0, QStringLiteral("友人 花子")),
                       Fellow({}, kOther, 0, QStringLiteral("同僚 次郎"))};
    info.AvailableTickets = {ticket_};
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    profile.contacts = QJsonDocument::fromJson(kContacts).array();
    SceneHarness::Options options;
    options.withWindow = true;
    options.recordingScreens = false;
    options.sessionId = QStringLiteral("s");
    options.profile = profile;
    harness_ = std::make_unique<SceneHarness>(options);
    // The plugin answers as the device's would (the desktop one reads the profile).
    if (profile.contactsReadable) harness_->plugin().contactsJson = QString::fromUtf8(kContacts);
    // Wiring comes first and the replacements after it. The other way round, the wiring could
    // overwrite the stubs assigned below.
    AppWiring::Wire(harness_->sc(), profile);
    // Both stubs report 200 from within the call, so entering the scenes waits for no server.
    harness_->sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
    harness_->sc().ops.GetTicketData = [](bool, std::function<void(int)> cb) { cb(200); };
    harness_->sc().ops.FetchErrorMessages = {};
    // What confirm opens: the allocation popup of the scene controller.
    if (!realPopup)
      harness_->sc().ops.ShowAllocationScreen = [this](AllocationType type, const QString& name, const QString& tel,
                                                     const APIRecords::TicketPtr&,
                                                     const APIRecords::InvitationPtr& inv, const FellowRecord&,
                                                     InvStatus) {
      opened_.append({type, name, tel, inv ? inv->invitation_reservation_no : QString()});
    };
    harness_->Start();
    harness_->Step(100);
    // Set before the scene change, so that the detail scene finds its ticket when it is built.
    AppInfo::instance().CurrentTicket = ticket_;
    harness_->sc().ChangeScene(MarouScene::Detail, false, true, true);
    harness_->Transition();
    harness_->Step(100);
    // Owned by the scene, not by the fixture: the pointer is good only until harness_ is reset in
    // TearDown.
    detail_ = qobject_cast<ScreenDetail*>(harness_->sc().SceneCurrentRT()->screen());
    ASSERT_NE(detail_, nullptr);
  }
  void TearDown() override {
    // The harness goes first, so its scenes and popups are torn down while the application state
    // they may refer to still exists. The static state is cleared afterwards for the next test.
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    AddressBook::ResetForTest();
  }
  // The first companion row, its hand-over button tapped: the form folds out.
  TicketDistribute* openForm() {
    TicketPerson* row = nullptr;
    for (TicketPerson* p : detail_->people()->Tickets())
      if (p->ReservationNo() == QLatin1String("R0001-1")) row = p;
    if (!row) return nullptr;
    auto* cell = qobject_cast<TicketItemDistribute*>(row->ticketItem);
    if (!cell || !cell->assignVisible) return nullptr;
    // Null is returned before this point when the row is missing, is not a distributable cell or
    // hides its hand-over button. The step that follows lets the fold finish, which the exact
    // height checks rely on.
    cell->TapSpecifyOpen();
    harness_->Step(300);
    return qobject_cast<TicketDistribute*>(row->DistributeItem);
  }
  PopupStack& popups() { return *harness_->sc().popupStack; }
  // The picker on the popup stack, if one is there (an error dialog of the
  // refresh may sit beside it).
  template <typename T>
  T* topPopup() {
    // Returns the first entry that is a T or derives from it. Asking for DrumrollScreen therefore
    // also finds a search picker, while asking for DrumrollSearchScreen finds only that kind.
    for (const auto& entry : popups().PopupScreens())
      if (auto* p = qobject_cast<T*>(entry.popup.data())) return p;
    return nullptr;
  }

  QTemporaryDir dir_;
  APIRecords::TicketPtr ticket_;
  std::unique_ptr<SceneHarness> harness_;
  ScreenDetail* detail_ = nullptr;
  QList<Opened> opened_;
};

TEST_F(CompanionForm, TypedNameAndNumberAreCleanedAndConfirmOpensTheRegisterPopup) {
  start(DeviceProfile{});
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isOpen());
  EXPECT_DOUBLE_EQ(form->height(), TicketDistribute::BatchHeight);
  EXPECT_TRUE(form->contactsVisible());
  EXPECT_FALSE(form->confirmEnabled());

  form->TapName();
  EXPECT_TRUE(detail_->inputScreenVisible()) << "the row is kept above the keyboard";
  // The tab between the two parts is removed, not turned into a space, and the outer spaces go as
  // well, which leaves the four characters joined.
  form->NameTextChanged(QStringLiteral("  山田\t花子 "));
  form->KeyboardClosed();
  EXPECT_EQ(form->nameText(), QStringLiteral("山田花子"));
  EXPECT_FALSE(detail_->inputScreenVisible());

  // Each entry replaces the whole text, so the cases don't build on one another. "090-1234"
  // becomes seven digits, too few to confirm; "020-1234-5678" has eleven but its prefix is
  // refused; "+8" needs one more character.
  struct Typed {
    const char* text;
    const char* field;
    bool confirm;
  } typed[] = {
      {"090-1234", "0901234", false},
      {"090-1234-5678-99", "09012345678", true},  // cut to eleven digits
      {"020-1234-5678", "02012345678", false},
      {"+8", "+8", false},
      {"+81 90-5555-6666", "+819055556666", true},
  };
  form->TapPhoneNum();
  for (const auto& t : typed) {
    form->TelTextChanged(QString::fromUtf8(t.text));
    EXPECT_EQ(form->telText(), QString::fromUtf8(t.field)) << t.text;
    EXPECT_EQ(form->confirmEnabled(), t.confirm) << t.text;
  }
  form->KeyboardClosed();
  // Rests on the last entry of the table: the field holds +819055556666 while typing, and closing
  // the keyboard rewrites it to domestic form. Adding or reordering entries changes this
  // expectation and the ones after confirm.
  EXPECT_EQ(form->telText(), QStringLiteral("09055556666")) << "what is sent is what is shown";

  form->Confirm();
  // Fatal on purpose, since the lines below index the first element.
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(opened_[0].type, ScreenDetail::AllocationType::REGISTER);
  EXPECT_EQ(opened_[0].name, QStringLiteral("山田花子"));
  EXPECT_EQ(opened_[0].tel, QStringLiteral("09055556666"));
  EXPECT_EQ(opened_[0].invitation, QStringLiteral("R0001-1"));
  EXPECT_EQ(detail_->CurrentTicketPerson->ReservationNo(), QStringLiteral("R0001-1"));

  // Folding away empties the form once the fold ends.
  form->Close();
  // The fields are emptied only when the fold animation is over, so the clock has to move before
  // they are checked.
  harness_->Step(300);
  EXPECT_DOUBLE_EQ(form->height(), 0);
  EXPECT_TRUE(form->nameText().isEmpty());
  EXPECT_TRUE(form->telText().isEmpty());
  EXPECT_FALSE(form->confirmEnabled());
}

TEST_F(CompanionForm, AContactPickedFromTheSearchPickerFillsTheFormInDomesticDigits) {
  start(DeviceProfile{});
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->ShowPhoneListSelector();
  form->ShowPhoneListSelector();  // a double tap opens one picker
  harness_->Step(100);
  auto* picker = topPopup<DrumrollSearchScreen>();
  ASSERT_NE(picker, nullptr);
  int pickers = 0;
  // The cast to the base type counts plain and search pickers alike, so a second picker of either
  // kind would show up.
  for (const auto& entry : popups().PopupScreens()) pickers += qobject_cast<DrumrollScreen*>(entry.popup.data()) ? 1 : 0;
  EXPECT_EQ(pickers, 1);
  // Sorted by name; the landline is not offered.
  ASSERT_EQ(picker->DataList().size(), 2);
  EXPECT_FALSE(picker->DataList().join(QLatin1Char('|')).contains(QStringLiteral("0312345678")));
  // Narrowing to the one matching entry makes Decide independent of where the sort placed it.
  picker->SetSearchText(QStringLiteral("山田"));
  picker->BtnSearch();
  picker->Decide();
  harness_->Step(100);
  // Unlike the tab in a typed name, the space inside the contact's name survives. The number goes
  // from "+81 90-1111-2222" to 09011112222 without a keyboard having been closed.
  EXPECT_EQ(form->nameText(), QStringLiteral("山田 花子"));
  EXPECT_EQ(form->telText(), QStringLiteral("09011112222"));
  EXPECT_TRUE(form->confirmEnabled());
  // The flag blocks further taps while a picker is open, so it must be down again or the button
  // would stay dead.
  EXPECT_FALSE(form->BtnPhoneListTapped);
  form->Confirm();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(opened_[0].tel, QStringLiteral("09011112222"));
}

TEST_F(CompanionForm, ClosingTheContactsPickerLeavesTheFormEmptyAndTheButtonUsable) {
  start(DeviceProfile{});
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->ShowPhoneListSelector();
  harness_->Step(100);
  auto* picker = topPopup<DrumrollSearchScreen>();
  ASSERT_NE(picker, nullptr);
  picker->CloseTapped();
  harness_->Step(100);
  // Closing must not count as deciding on the preselected row, which would fill the form with a
  // contact the user never chose.
  EXPECT_TRUE(form->nameText().isEmpty()) << "the first entry is not taken";
  EXPECT_TRUE(form->telText().isEmpty());
  EXPECT_FALSE(form->BtnPhoneListTapped);
  form->ShowPhoneListSelector();
  harness_->Step(100);
  EXPECT_NE(topPopup<DrumrollSearchScreen>(), nullptr) << "a second tap opens the picker again";
}

// Every row drawn under the item (the popups' items are not QObject
// children of the window, so the visual tree is walked).
void collectRows(QQuickItem* item, QList<QQuickItem*>& rows) {
  // Walks depth first in childItems order, so a row added earlier to its parent comes first in the
  // list. isVisible() is also false for a row under a hidden ancestor, which keeps such rows out
  // of the count.
  if (!item) return;
  if (item->objectName() == QLatin1String("DrumrollRow") && item->isVisible()) rows << item;
  for (QQuickItem* child : item->childItems()) collectRows(child, rows);
}

TEST_F(CompanionForm, PickerRowsAreAFingersHeightOnASmallPhoneAndKeepTheirSizeOnAStandardOne) {
  start(DeviceProfile{});
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  struct Case {
    QSize window;
    // The layout is 750 units across the window. At 390 px a row of 93 units is 93 * 390 / 750 =
    // 48.36 px; at 320 px it would be 39.68 px, under the 44 px minimum, so the row has to grow.
    double rowPixels;  // as drawn at 93 units, or at least a finger's 44 px
  } cases[] = {{{390, 844}, 93.0 * 390 / 750}, {{320, 568}, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.width());
    harness_->window()->resize(c.window);
    harness_->Step(100);
    form->ShowPhoneListSelector();
    // Longer than elsewhere, so that the picker has slid in and the preselection slide is over
    // before the rows are measured.
    harness_->Step(600);
    auto* picker = topPopup<DrumrollSearchScreen>();
    ASSERT_NE(picker, nullptr);
    QList<QQuickItem*> rows;
    collectRows(harness_->window()->contentItem(), rows);
    ASSERT_EQ(rows.size(), 2);
    for (QQuickItem* row : rows) {
      // Mapping to the scene applies the scale of the ancestors and gives window pixels; the row's
      // own width and height are in layout units.
      const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      if (c.window.width() == 390) {
        EXPECT_NEAR(box.height(), c.rowPixels, 0.01);
      } else {
        EXPECT_GE(box.height(), c.rowPixels);
      }
      EXPECT_GE(box.width(), 44);
    }
    // The second row's box starts one row below the first: the snapping
    // counts in the row height drawn.
    EXPECT_NEAR(rows[1]->y() - rows[0]->y(), picker->scroll()->cellHeight(), 0.01);
    // Closed within the pass, because topPopup returns the first match and would otherwise hand
    // the next size an old picker.
    picker->CloseTapped();
    harness_->Step(100);
  }
}

TEST_F(CompanionForm, UnreadableContactsShowAMessageAndTheNextTapReadsAgain) {
  DeviceProfile profile;
  // With this off, start() leaves the plugin's contacts text unset, although the profile still
  // carries the contacts.
  profile.contactsReadable = false;  // the plugin answers nothing
  start(profile);
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->ShowPhoneListSelector();
  harness_->Step(100);
  EXPECT_EQ(topPopup<DrumrollSearchScreen>(), nullptr);
  ASSERT_NE(popups().currentShortMessageScreen(), nullptr);
  EXPECT_FALSE(form->BtnPhoneListTapped) << "no endless wait";
  // Hidden so that the next check for a message can't be met by this one still being up.
  popups().HideShortMessageScreen();

  // Well-formed JSON with the wrong types: a number as the display name and an entry that is no
  // object. The read counts as failed as a whole and opens no picker with the remains.
  harness_->plugin().contactsJson = QStringLiteral("[{\"displayName\": 1}, 2]");  // unreadable
  form->ShowPhoneListSelector();
  harness_->Step(100);
  EXPECT_EQ(topPopup<DrumrollSearchScreen>(), nullptr);
  ASSERT_NE(popups().currentShortMessageScreen(), nullptr);
  EXPECT_FALSE(form->BtnPhoneListTapped);
  popups().HideShortMessageScreen();

  // The same form recovers once the plugin answers properly, so neither failure may be remembered.
  harness_->plugin().contactsJson = QString::fromUtf8(kContacts);
  form->ShowPhoneListSelector();
  harness_->Step(100);
  auto* picker = topPopup<DrumrollSearchScreen>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->DataList().size(), 2);
}

TEST_F(CompanionForm, WithoutThePermissionThePickerOpensOnReturnOnceGranted) {
  DeviceProfile profile;
  profile.permissions[QStringLiteral("READ_CONTACTS")] = false;
  profile.permissionPrompt[QStringLiteral("READ_CONTACTS")] = QStringLiteral("grant");
  start(profile);
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->ShowPhoneListSelector();
  // Checked before the clock moves: the flag marks a request in flight and is cleared on the
  // return to the foreground.
  EXPECT_TRUE(form->permissionRequested);
  EXPECT_EQ(harness_->platform().permissionPrompts(), 1);
  harness_->Step(1000);  // the prompt takes the app to the background and back
  EXPECT_FALSE(form->permissionRequested);
  // No second tap was made; the return itself carries on with the request.
  EXPECT_NE(topPopup<DrumrollSearchScreen>(), nullptr);
}

TEST_F(CompanionForm, ARefusedPermissionOpensNothingAndTheButtonWorksAfterReturning) {
  DeviceProfile profile;
  profile.permissions[QStringLiteral("READ_CONTACTS")] = false;
  profile.permissionPrompt[QStringLiteral("READ_CONTACTS")] = QStringLiteral("refuse");
  start(profile);
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->ShowPhoneListSelector();
  harness_->Step(1000);
  EXPECT_EQ(topPopup<DrumrollSearchScreen>(), nullptr);
  // A refusal must release the button just as a closed picker does, since no picker will ever
  // report back.
  EXPECT_FALSE(form->BtnPhoneListTapped);
  form->ShowPhoneListSelector();
  EXPECT_EQ(harness_->platform().permissionPrompts(), 2) << "asked again";
}

TEST_F(CompanionForm, SingleAdmissionPicksAServerCompanionAndConfirmRequestsIt) {
  start(DeviceProfile{}, 1);
  TicketPerson* row = nullptr;
  // openForm() doesn't fit here: with single admission the hand-over button opens a picker first,
  // and the form is looked up only after Decide.
  for (TicketPerson* p : detail_->people()->Tickets())
    if (p->ReservationNo() == QLatin1String("R0001-1")) row = p;
  ASSERT_NE(row, nullptr);
  auto* cell = qobject_cast<TicketItemDistribute*>(row->ticketItem);
  ASSERT_TRUE(cell && cell->assignVisible);
  cell->TapSpecifyOpen();
  harness_->Step(100);
  auto* picker = topPopup<DrumrollScreen>();
  ASSERT_NE(picker, nullptr);
  // Tells the plain picker from the search picker, which the cast above would have accepted too.
  EXPECT_FALSE(picker->searchable());
  // Each entry is the name with 様, a line break and the number, in the order of the ticket's
  // fellows and not sorted.
  EXPECT_EQ(picker->DataList(), QStringList({QStringLiteral("友人 花子様\n08011112222"),
                                             QStringLiteral("同僚 次郎様\n07033334444")}));
  harness_->Step(400);  // the preselection slide ends
  picker->scroll()->TapRow(1);
  harness_->Step(200);
  EXPECT_EQ(picker->scroll()->currentSerectedNum(), 1);
  picker->Decide();
  harness_->Step(300);
  auto* form = qobject_cast<TicketDistribute*>(row->DistributeItem);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isBatch());
  EXPECT_FALSE(form->contactsVisible());
  EXPECT_DOUBLE_EQ(form->height(), TicketDistribute::SingleHeight);
  EXPECT_EQ(form->nameText(), QStringLiteral("同僚 次郎"));
  EXPECT_EQ(form->telText(), kOther);
  EXPECT_TRUE(form->confirmEnabled());
  form->Confirm();
  ASSERT_EQ(opened_.size(), 1);
  // A fellow picked from the ticket leads to REQUEST, whereas typed details in the other form lead
  // to REGISTER.
  EXPECT_EQ(opened_[0].type, ScreenDetail::AllocationType::REQUEST);
  EXPECT_EQ(opened_[0].tel, kOther);
}

TEST_F(CompanionForm, ATappedTwiceConfirmOpensOneAllocationPopup) {
  start(DeviceProfile{}, 2, true);
  TicketDistribute* form = openForm();
  ASSERT_NE(form, nullptr);
  form->TapName();
  form->NameTextChanged(QStringLiteral("山田 花子"));
  form->KeyboardClosed();
  form->TapPhoneNum();
  form->TelTextChanged(QStringLiteral("08011112222"));
  form->KeyboardClosed();
  ASSERT_TRUE(form->confirmEnabled());
  // Two taps in a row cover the case where no event ran in between; the third, after a step,
  // covers a popup that is already up.
  form->Confirm();
  form->Confirm();
  harness_->Step(100);
  form->Confirm();
  int popups = 0;
  // The local counter hides the fixture's popups(), hence the explicit this.
  for (const auto& entry : this->popups().PopupScreens())
    popups += qobject_cast<AllocationScreen*>(entry.popup.data()) ? 1 : 0;
  EXPECT_EQ(popups, 1);
}

}  // namespace
