// Renders the companion form, the drum-roll pickers and the allocation popups
// offscreen and writes PNGs: the form typed, the form filled from the
// contacts, the contacts search picker, the companion picker of a
// single-admission ticket, the customer-data date and prefecture pickers, and
// the allocation popup of every step (hand over to a typed number, to a
// listed companion, cancel, receive, return) over the detail scene, each at
// 390 x 844 and 320 x 568.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/AllocationType.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ServerClock.h"
#include "customer/ModalCustomerDat.h"
#include "distribution/AddressBook.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/DrumrollSearchScreen.h"
#include "distribution/TicketDistribute.h"
#include "entrance/EntranceScenes.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SampleTickets.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kFriend;
using sample::kMe;

// Read in two forms by each shot: parsed into the device profile and handed to the harness plugin
// as raw text. The numbers are deliberately written in different ways (+81, hyphens, spaces), and
// the last entry has no given or family name and a landline number of ten digits.
const char* kContacts = R"([
  {"displayName": "山田 花子", "givenName": "花子", "middleName": "", "familyName": "山田", "phoneNum": "+81 90-1111-2222"},
  {"displayName": "佐藤 健", "givenName": "健", "middleName": "", "familyName": "佐藤", "phoneNum": "080-3333-4444"},
  {"displayName": "高橋 美咲", "givenName": "美咲", "middleName": "", "familyName": "高橋", "phoneNum": "070 5555 6666"},
  {"displayName": "田中 一郎", "givenName": "一郎", "middleName": "", "familyName": "田中", "phoneNum": "090-7777-8888"},
  {"displayName": "事務所", "givenName": "", "middleName": "", "familyName": "", "phoneNum": "03-1234-5678"}
])";

// Builds a new reservation on each call, because popupCase edits the ticket it is given and one
// shot must not see the edits of another. The ticket has two companion seats and two listed
// companions.
APIRecords::TicketPtr reservation(int admissionType) {
  auto t = sample::Reservation(QStringLiteral("C1"));
  t->performance_name = QStringLiteral("劇団テッセラ 第12回公演「青い鳥」");
  t->admission_end_time = QStringLiteral("23:30");
  t->admission_type = admissionType;
  for (const char* seat : {"35番", "36番"}) {
    // The seat text is UTF-8, but its first two bytes are ASCII digits, so reading it as Latin-1
    // and cutting to two characters is enough: "35番" gives the reservation number C1-35. The full
    // text needs fromUtf8, as on the next line.
    auto inv = sample::Companion(QStringLiteral("C1-") + QString::fromLatin1(seat).left(2));
    inv->seat_no = QString::fromUtf8(seat);
    t->invitation << inv;
  }
  // The order matters: popupCase takes entry 0 as the friend who holds the seat and entry 1 as the
  // companion picked for a REQUEST.
  for (auto [name, tel] : {std::pair{"友人 花子", "08011112222"}, std::pair{"同僚 次郎", "07033334444"}}) {
    APIRecords::ResponseFellow f;
    f.fellow_user_name = QString::fromUtf8(name);
    f.fellow_user_tell = QString::fromLatin1(tel);
    t->fellow << f;
  }
  return t;
}

enum class Shot { FormTyped, FormContacts, ContactsPicker, CompanionPicker, DatePicker, PrefecturePicker, Popup };

struct Scenario {
  const char* name;
  Shot shot;
  AllocationType popup = AllocationType::REGISTER;  // Shot::Popup only
};

// The reservation as the popup of `type` finds it: the buyer's, with the
// first companion seat handed to the friend for a cancel; the friend's, with
// that seat handed (receive) or received (return).
struct PopupCase {
  // Filled for REGISTER and REQUEST only; the other popups get empty strings and identify the
  // person through fellow.
  QString name, tel;
  APIRecords::InvitationPtr invitation;
  // Empty for REGISTER, where the number is typed and belongs to no listed companion.
  std::optional<APIRecords::ResponseFellow> fellow;
  APIRecords::ResponseInvitation::EInvitationStatus status = APIRecords::ResponseInvitation::EInvitationStatus::UnRegistered;
};

// Besides returning the arguments of the popup, this changes the ticket itself and, for RECEIVE
// and RETURN, the logged-in number. Call it before the detail scene is opened, so that the scene
// is built from the changed state.
PopupCase popupCase(AllocationType type, const APIRecords::TicketPtr& t) {
  using S = APIRecords::ResponseInvitation::EInvitationStatus;
  PopupCase c;
  // The pointer is shared with the ticket, so what is written through c.invitation below also
  // shows in the ticket's own list.
  c.invitation = t->invitation.first();
  switch (type) {
    case AllocationType::REGISTER:
      c.name = QStringLiteral("山田 花子");
      c.tel = QStringLiteral("09011112222");
      break;
    case AllocationType::REQUEST:
      c.name = t->fellow[1].fellow_user_name;
      c.tel = t->fellow[1].fellow_user_tell;
      c.fellow = t->fellow[1];
      break;
    case AllocationType::DISTRIBUTE_CANCEL:
    case AllocationType::RECEIVE:
    case AllocationType::RETURN: {
      c.invitation->invitation_user_tell = kFriend;
      // A reference, so the edits land in the ticket's list; c.fellow is copied only after both
      // fields are set. The two status values go together: 2 with Registered for a return, 1 with
      // TempRegistred for a cancel or a receive.
      auto& f = t->fellow[0];
      f.invitation_reservation_no = c.invitation->invitation_reservation_no;
      f.fellow_user_status = type == AllocationType::RETURN ? 2 : 1;
      c.fellow = f;
      c.status = type == AllocationType::RETURN ? S::Registered : S::TempRegistred;
      if (type != AllocationType::DISTRIBUTE_CANCEL) {
        // The friend's phone: only the seat handed to them.
        AppInfo::instance().LoginTel = kFriend;
        t->invitation = {c.invitation};
        t->fellow = {f};
      }
      break;
    }
  }
  return c;
}

// Rows without an invitation are skipped, as the buyer's own seat has none. Returns null when no
// row has one, and the caller then fails the shot.
TicketPerson* firstCompanionRow(ScreenDetail* d) {
  for (TicketPerson* p : d->people()->Tickets())
    if (p->invitation()) return p;
  return nullptr;
}

// The top popup is the last in the stack's list. Returns null both for an empty stack and when the
// top popup is of another type, so a caller can tell that the expected one did not open.
template <typename T>
T* topPopup(SceneHarness& h) {
  const auto& list = h.sc().popupStack->PopupScreens();
  return list.isEmpty() ? nullptr : qobject_cast<T*>(list.last().popup.data());
}

// Takes one picture from a fresh start. All shots run in one process, so singletons and statics
// are reset first; the same resets at the start also cover a previous shot that returned early.
// Returns false when the window, a row, the form or the picker is missing, or when saving fails.
bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  QTemporaryDir data;
  // The old instance is dropped and the data folder switched before instance() is called again, so
  // each shot works in its own temporary folder.
  AppInfo::Unload();
  AddressBook::ResetForTest();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.LoginTel = kMe;
  info.SessionId = QStringLiteral("demo");
  info.IsDisplayedDetailHint = true;
  // These two shots need admission type 1; the rest use type 2.
  const bool single =
      s.shot == Shot::CompanionPicker || (s.shot == Shot::Popup && s.popup == AllocationType::REQUEST);
  auto t = reservation(single ? 1 : 2);
  info.AvailableTickets = {t};
  ScreenTop::ResetStaticVar();
  ScreenTop::AppAtStart = false;

  DeviceProfile profile;
  profile.contacts = QJsonDocument::fromJson(kContacts).array();
  SceneHarness::Options options;
  options.withWindow = true;
  options.recordingScreens = false;
  options.sessionId = QStringLiteral("demo");
  options.profile = profile;
  SceneHarness h(options);
  h.plugin().contactsJson = QString::fromUtf8(kContacts);
  AppWiring::Wire(h.sc(), profile);
  // Set after Wire, so that Wire cannot replace them. The upload of offline entries answers 200 at
  // once, without a server.
  h.sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
  h.sc().ops.FetchErrorMessages = {};
  if (!h.window()) return false;
  h.window()->resize(size);
  QCoreApplication::processEvents();
  // The server time is set to the harness clock before Start, so both agree from the first scene
  // on.
  h.sc().serverClock->SetServerTime(PinoExtensions::ToServerPattern(h.clock().now()));
  h.Start();
  h.Step(100);

  if (s.shot == Shot::DatePicker || s.shot == Shot::PrefecturePicker) {
    auto* modal = new ModalCustomerDat(h.sc().popupStack);
    modal->Show(ModalCustomerDat::Step::Input);
    // The modal gets time to open before one of its pickers is tapped.
    h.Step(600);
    (s.shot == Shot::DatePicker ? modal->yearPicker() : modal->prefecturePicker())->OnTapped();
  } else if (s.shot == Shot::Popup) {
    // Must come before the scene change, since it edits the ticket and may switch the login to the
    // friend.
    const PopupCase c = popupCase(s.popup, t);
    info.CurrentTicket = t;
    h.sc().ChangeScene(MarouScene::Detail, false, true, true);
    h.Transition();
    h.Step(500);
    h.sc().ShowAllocationScreen(s.popup, c.name, c.tel, t, c.invitation, c.fellow, c.status);
  } else {
    info.CurrentTicket = t;
    h.sc().ChangeScene(MarouScene::Detail, false, true, true);
    h.Transition();
    h.Step(500);
    auto* detail = qobject_cast<ScreenDetail*>(h.sc().SceneCurrentRT()->screen());
    TicketPerson* row = detail ? firstCompanionRow(detail) : nullptr;
    auto* cell = row ? qobject_cast<TicketItemDistribute*>(row->ticketItem) : nullptr;
    if (!cell) return false;
    // For CompanionPicker this tap is the whole script: no branch below handles that shot, though
    // the form must still exist.
    cell->TapSpecifyOpen();
    h.Step(300);
    auto* form = qobject_cast<TicketDistribute*>(row->DistributeItem);
    if (!form) return false;
    if (s.shot == Shot::FormTyped) {
      form->TapName();
      form->NameTextChanged(QStringLiteral("山田 花子"));
      form->KeyboardClosed();
      // The number's keyboard stays open: the row is kept at the top.
      form->TapPhoneNum();
      form->TelTextChanged(QStringLiteral("090-1111-2222"));
    } else if (s.shot == Shot::FormContacts || s.shot == Shot::ContactsPicker) {
      form->ShowPhoneListSelector();
      h.Step(100);
      auto* picker = topPopup<DrumrollSearchScreen>(h);
      if (!picker) {
        qWarning("no contacts picker");
        return false;
      }
      if (s.shot == Shot::FormContacts) {
        // Time passes before and after the tap, so the list can settle on the row before Decide
        // takes the choice.
        h.Step(400);
        picker->scroll()->TapRow(1);
        h.Step(400);
        picker->Decide();
        h.Step(300);
        // Shown as the holder sees it after tapping the name: at the top.
        detail->StartMoveTicketToScrollTop(row, form);
      } else {
        // Two of the five sample names contain this character, 山田 花子 and 田中 一郎, so the search has
        // something to find and something to leave out.
        picker->SetSearchText(QStringLiteral("田"));
        picker->BtnSearch();
      }
    }
  }
  // Shared by all branches: lets the last animation finish before the window is captured.
  h.Step(1500);
  const bool ok = screenshot::Save(h.window(), outDir, "companion", s.name, size);
  AppInfo::Unload();
  AddressBook::ResetForTest();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede QGuiApplication, because Qt chooses its platform plugin while that object is
  // constructed.
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = screenshot::OutputDir(argc, argv);
  // The names go into the saved output, so keep them distinct. Entries without a third value keep
  // the default popup, which they do not use.
  const Scenario scenarios[] = {{"form-typed", Shot::FormTyped},
                                {"form-contacts", Shot::FormContacts},
                                {"contacts-picker", Shot::ContactsPicker},
                                {"companion-picker", Shot::CompanionPicker},
                                {"date-picker", Shot::DatePicker},
                                {"prefecture-picker", Shot::PrefecturePicker},
                                {"popup-register", Shot::Popup, AllocationType::REGISTER},
                                {"popup-request", Shot::Popup, AllocationType::REQUEST},
                                {"popup-cancel", Shot::Popup, AllocationType::DISTRIBUTE_CANCEL},
                                {"popup-receive", Shot::Popup, AllocationType::RECEIVE},
                                {"popup-return", Shot::Popup, AllocationType::RETURN}};
  bool ok = true;
  // shoot stands left of && so that it runs even after an earlier failure; the other way round,
  // the first failed shot would skip all later ones. One failure still makes the exit code 1.
  for (const Scenario& s : scenarios)
    for (QSize size : screenshot::kSizes) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
