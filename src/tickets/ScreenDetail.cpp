/*
 * Keeps the screen of one performance up to date, from its first refresh through reloads, seat
 * publication and distribution. FirstStart runs once, when the screen is both complete and
 * visible; its answer, and later that of Reload, leads to a rebuild of the people list followed by
 * the header. The ticket is read afresh from AppInfo at each step, since an update may replace it
 * while a request runs. Answers and picker choices can arrive after the screen or a row is gone,
 * so their callbacks hold QPointers and test them. The picker, the companion form and the address
 * book are reached through static function hooks that may be unset.
 */
#include "tickets/ScreenDetail.h"

#include <QMetaObject>

#include <cmath>

#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ServerClock.h"
#include "core/TimeSource.h"
#include "core/Tween.h"
#include "store/AppInfo.h"
#include "tickets/TicketHeader.h"
#include "tickets/TopCalls.h"

namespace {

constexpr int kOk = int(PinoEnums::APIStatus::Valid);
QPointer<ScreenDetail> g_instance;

void debugLog(const QString& line) {
  TopCalls::DebugLog(line);
}

}  // namespace

// Takes the entries, whether they are contacts (true) or companions (false), the handler for a
// choice and the handler for no choice. While it is unset no picker opens.
std::function<void(const QList<PickerEntry>&, bool, std::function<void(const PickerEntry&)>,
                   std::function<void()>)>
    ScreenDetail::showPicker;
// Starts a read of the contacts before the wait for them; false ends the selection at once, and an
// unset hook skips this step.
std::function<bool()> ScreenDetail::addressBookRead;
std::function<void(TicketPerson*, const QString&, const QString&)> ScreenDetail::openCompanionForm;
std::function<void(TicketPerson*)> ScreenDetail::closeCompanionForm;
// Polled once a frame while the picker waits for contacts; an unset hook counts as ready.
std::function<bool()> ScreenDetail::addressBookReady;
std::function<QList<PickerEntry>()> ScreenDetail::addressBookEntries;

// ------------------------------------------------------------ people list

TicketPeopleDetail::TicketPeopleDetail(QObject* parent) : TicketPeople(parent) {
  IsDetailScreen = true;
}

// Works out role and resale button from the current ticket. Without a ticket the holder is not the
// applicant and the button stays hidden. resaleChanged goes out even when nothing changed.
void TicketPeopleDetail::StartJob() {
  const auto t = Ticket();
  IsApplicant = t && t->reservation_user_tell == AppInfo::instance().LoginTel;
  IsDetailScreen = true;
  ResaleButtonVisible = false;
  if (t && TopCalls::ResaleEnablilityStart(*t)) ResaleButtonVisible = true;
  Q_EMIT resaleChanged();
}

void TicketPeopleDetail::deleteTicket(TicketPerson* row) {
  // The row goes first, so that count() below gives the rows that remain.
  RemoveRow(row);
  SelectionText = CountText(QString::number(count()));
  Q_EMIT selectionChanged();
}

QString TicketPeopleDetail::resaleTitle() {
  return LanguageContoller::Get(QStringLiteral("TopOptionBtnTilte2"));
}

void TicketPeopleDetail::ResaleTap() {
  debugLog(QStringLiteral("Tap ResaleButton"));
  TopCalls::ResaleOpen();
}

// ------------------------------------------------------------------ screen

ScreenDetail::ScreenDetail(QQuickItem* parent) : MarouScreen(parent), TPeople_(this) {
  // Capturing the bare this is enough here: the people list is a member and cannot outlive the
  // screen.
  TPeople_.distributeAct = [this](TicketPerson* row, TicketItemDistribute::Button b) {
    DistributeTapped(row, b);
  };
  // Stays true until the first refresh has answered; meanwhile itemChange leaves the seat check
  // out.
  Instanced1stCheatCheck = true;
  // The screen constructed last is the one instance() returns.
  g_instance = this;
  move_ = new Tween(this);
}

ScreenDetail::~ScreenDetail() {
  // A newer screen may have registered itself already, and its entry must survive the end of this
  // one.
  if (g_instance == this) g_instance = nullptr;
  // The layout goes first: its delegates bind to the rows, which die with
  // the people list right after this.
  const QList<QQuickItem*> layout = childItems();
  // The loop runs over a copy, because a deleted child removes itself from childItems().
  for (QQuickItem* item : layout) delete item;
}

ScreenDetail* ScreenDetail::instance() {
  return g_instance;
}

void ScreenDetail::componentComplete() {
  MarouScreen::componentComplete();
  frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this](qint64) { OnFrame(); });
  // A screen completed while hidden starts later, from itemChange.
  if (isVisible()) FirstStart();
}

void ScreenDetail::itemChange(ItemChange change, const ItemChangeData& data) {
  MarouScreen::itemChange(change, data);
  // Becoming visible before completion is left to componentComplete, which starts the screen
  // itself.
  if (change != ItemVisibleHasChanged || !data.boolValue || !isComponentComplete()) return;
  if (!started_) {
    FirstStart();
    return;
  }
  // A later showing sends no request: it checks the seats again with a rebuild allowed and lays
  // out the header.
  if (!Instanced1stCheatCheck) CheckSeatScheduleOrNot(true);
  if (THeader) THeader->ScriptLayoutOnly();
}

void ScreenDetail::FirstStart() {
  if (started_) return;
  // Set before the request goes out, so that a visibility change during it cannot start a second
  // one.
  started_ = true;
  TPeople_.StartJob();
  QPointer<ScreenDetail> self(this);
  // Shared with the callback to tell whether it ran before OfflineProcess returned. If it did, the
  // list has been built from the answer already and the ReList at the end is skipped.
  auto answered = std::make_shared<bool>(false);
  TopCalls::OfflineProcess([self, answered](int) {
    *answered = true;
    // Comes before the test of self, so the loading screen goes away even when this screen was
    // closed meanwhile.
    TopCalls::HideLoadingScreen();
    if (!self) return;
    auto& sc = ScreenController::instance();
    if (AppInfo::instance().CurrentTicket && sc.ops.DownloadCurrentCompletionImage)
      sc.ops.DownloadCurrentCompletionImage();
    self->Instanced1stCheatCheck = false;
    // No rebuild is asked of the seat check, because ReList follows directly and one is enough.
    self->CheckSeatScheduleOrNot(false);
    self->ReList();
    Q_EMIT self->firstRefreshDone();
  });
  // While queued entries are being uploaded, what is stored shows already.
  if (!*answered) ReList();
}

void ScreenDetail::ReList() {
  // The people list is rebuilt before the header is laid out; ReLayout keeps the same order.
  TPeople_.ReList();
  if (THeader) THeader->Layout();
}

void ScreenDetail::Reload(bool loadAvailable) {
  const auto current = AppInfo::instance().CurrentTicket;
  if (!current) return;
  // Copied now, since the update may replace or remove the current ticket before the answer comes.
  const QString kept = current->reservation_no;
  // The used list is asked for when the ticket is used and the caller did not insist on the
  // available one: Used with loadAvailable false gives true, Used with loadAvailable true gives
  // false.
  const bool isUsed = !loadAvailable && current->Used;
  QPointer<ScreenDetail> self(this);
  ScreenController::instance().UpdateData(isUsed, [self, kept](int status) {
    auto& sc = ScreenController::instance();
    if (status == kOk) {
      // Set before self is tested: the list screen has to learn of the new data even if this
      // screen has closed.
      sc.BackWithReList = true;
      // The reservation is no longer in the stored data, so there is nothing left to show here and
      // the scene goes back to Top.
      if (!AppInfo::instance().FindTicket(kept)) {
        sc.ChangeSceneByMenu(MarouScene::Top);
        return;
      }
      if (!self) return;
      // ReLayout rebuilds the list next, so the seat check need not.
      self->CheckSeatScheduleOrNot(false);
      self->ReLayout(kept);
      return;
    }
    TopCalls::ShowErrorScreen(status, false, {});
    // After a failure the stored ticket stays on screen; no rebuild follows here, so the seat
    // check may make its own.
    if (self) self->CheckSeatScheduleOrNot(true);
  });
}

void ScreenDetail::ReLayout(const QString& reservation_no) {
  const auto& clock = ServerClock::instance();
  debugLog(QStringLiteral("ServerDate: ") + PinoExtensions::ToServerPattern(clock.ServerTime()));
  debugLog(QStringLiteral("EnteredDate: ") + AppInfo::instance().LastEnteredPerformanceTime);
  const auto current = AppInfo::instance().CurrentTicket;
  // The current ticket may have changed while the request ran. Rows of another reservation must
  // not appear on this screen, so it leaves for Top instead.
  if (!current || current->reservation_no != reservation_no) {
    ScreenController::instance().ChangeSceneByMenu(MarouScene::Top);
    return;
  }
  TPeople_.ReList();
  if (THeader) THeader->Layout();
}

void ScreenDetail::OnApplicationPause(bool paused) {
  // A pause or return is ignored while another scene is in front.
  if (ScreenController::instance().CurrentScene() != MarouScene::Detail) return;
  QPointer<ScreenDetail> self(this);
  // Two ways to go on are handed over: a full reload of the available tickets, or just the seat
  // check on the stored data.
  ScreenController::instance().ResumeReload(
      paused,
      [self] {
        if (self) self->Reload(true);
      },
      [self] {
        if (self) self->CheckSeatScheduleOrNot(true);
      });
}

// ------------------------------------------------------------ seat publication

void ScreenDetail::CheckSeatScheduleOrNot(bool doRelist) {
  // The watch holds ReList as its rebuild callback, so a result that needs new rows comes back
  // through this screen.
  seatWatch_.Check(doRelist);
}

void ScreenDetail::OnFrame() {
  const auto t = AppInfo::instance().CurrentTicket;
  // Frames arrive from completion on, which may be before FirstStart has set up the people list.
  if (!t || !started_) return;
  // While the ticket carries the accident flag, the hook is asked on each frame whether the
  // accident still lasts; a false answer rebuilds the rows.
  if (t->IsInAccident && ScreenController::exists()) {
    const auto& during = ScreenController::instance().ops.IsDuringInAccident;
    if (during && !during(t.get(), this)) ReList();
  }
  seatWatch_.Frame();
}

// ------------------------------------------------------------ distribution

void ScreenDetail::ShowAllocationWindow(AllocationType allocationType, const QString& registerName,
                                        const QString& registerTel, const APIRecords::TicketPtr& ticket,
                                        const APIRecords::InvitationPtr& invitation,
                                        const FellowRecord& fellow, InvStatus invStatus) {
  ScreenController::instance().ShowAllocationScreen(allocationType, registerName, registerTel, ticket, invitation,
                                                    fellow, invStatus);
}

void ScreenDetail::CloseCurrentCompanionForm() {
  TicketPerson* row = CurrentTicketPerson;
  auto* cell = row ? qobject_cast<TicketItemDistribute*>(row->ticketItem) : nullptr;
  // A visible cancel button is the sign that the form is open. Nothing happens when the row is
  // gone, has no distribution cell or shows no form.
  if (!cell || !cell->assignCancelVisible) return;
  cell->HideSpace21();
  if (closeCompanionForm) closeCompanionForm(row);
  cell->SetFormOpen(false);
}

namespace {

// The row's cell makes way for its companion form.
void openForm(TicketPerson* row, const QString& name, const QString& tel) {
  // The form can open without a distribution cell; the cell is then simply not adjusted. Its space
  // is made before the form opens, and its state changes after.
  auto* cell = qobject_cast<TicketItemDistribute*>(row->ticketItem);
  if (cell && row->bundleItem) cell->ShowSpace21();
  if (ScreenDetail::openCompanionForm) ScreenDetail::openCompanionForm(row, name, tel);
  if (cell) cell->SetFormOpen(true);
}

}  // namespace

void ScreenDetail::DistributeTapped(TicketPerson* row, TicketItemDistribute::Button button) {
  if (!row) return;
  using B = TicketItemDistribute::Button;
  // Cancelling closes the form and returns early, so the current row, invitation and companion
  // stay as they were.
  if (button == B::AssignCancel) {
    if (CurrentTicketPerson == row) {
      // Another row's form is closed directly below, because this call works on
      // CurrentTicketPerson alone.
      CloseCurrentCompanionForm();
    } else if (auto* cell = qobject_cast<TicketItemDistribute*>(row->ticketItem)) {
      cell->HideSpace21();
      if (closeCompanionForm) closeCompanionForm(row);
      cell->SetFormOpen(false);
    }
    return;
  }
  // Must run before the current row is replaced, or the previous row's form would stay open. The
  // other buttons leave that form alone.
  if (button == B::Assign && CurrentTicketPerson != row) CloseCurrentCompanionForm();
  CurrentTicketPerson = row;
  CurrentInvitation = row->invitation();
  CurrentFellow = row->fellow();
  switch (button) {
    case B::Assign: {
      // Batch admission types a name and number in the companion form;
      // single admission first picks one of the companions the server
      // lists, then the form shows the choice.
      const auto t = row->ticket();
      if (t && t->admission_type == +APIRecords::EAdmissionTypes::BATCH) {
        openForm(row, {}, {});
        break;
      }
      QPointer<ScreenDetail> self(this);
      // A reload while the picker is open can drop the row; the choice is then discarded.
      QPointer<TicketPerson> guard(row);
      ShowPhoneNumSelector(true, [self, guard](const QString& name, const QString& tel) {
        if (!self || !guard) return;
        if (openCompanionForm) {
          openForm(guard, name, tel);
          return;
        }
        self->ShowAllocationWindow(AllocationType::REQUEST, name, tel, guard->ticket(), guard->invitation(),
                                   guard->fellow(), guard->invStatus());
      });
      break;
    }
    case B::AssignCancel:
      break;
    case B::DistributeCancel:
      // A hand-over can be withdrawn in this one state; in others the tap is merely logged.
      if (row->invStatus() != InvStatus::TempRegistred) {
        debugLog(QStringLiteral("Not TempRegistred"));
        break;
      }
      ShowAllocationWindow(AllocationType::DISTRIBUTE_CANCEL, {}, {}, row->ticket(), row->invitation(),
                           row->fellow(), row->invStatus());
      break;
    case B::Receive:
      ReceiveTapped(row);
      break;
    case B::Return:
      ShowAllocationWindow(AllocationType::RETURN, {}, {}, row->ticket(), row->invitation(), row->fellow(),
                           row->invStatus());
      break;
  }
}

// A seat of a performance that asks for customer data is received once the
// holder has given them (the agreement, when never recorded) or confirmed
// them (the update prompt, when due).
void ScreenDetail::ReceiveTapped(TicketPerson* row) {
  QPointer<ScreenDetail> self(this);
  QPointer<TicketPerson> guard(row);
  // Seat data is read from the row when the popup opens, not at the tap, as a prompt may stand
  // between the two.
  auto open = [self, guard] {
    if (!self || !guard) return;
    self->ShowAllocationWindow(AllocationType::RECEIVE, {}, {}, guard->ticket(), guard->invitation(),
                               guard->fellow(), guard->invStatus());
  };
  const auto current = AppInfo::instance().CurrentTicket;
  auto* stack = ScreenController::instance().popupStack;
  // Without a ticket, without the need for customer data or without a popup stack, no prompt is
  // possible or required and the popup opens directly.
  if (!current || current->user_info_flag != qint32(PinoEnums::UserInfo::NECESSARY) || !stack) {
    open();
    return;
  }
  // The minimum date stands for data never recorded. An update date of yesterday, or of this very
  // moment, brings the update prompt; one of tomorrow lets the seat open at once.
  const QDateTime update = AppInfo::instance().CustomerDatUpdateDate();
  if (PinoDateTime::IsMinValue(update))
    stack->ShowCustomerDatAgreementScreen(open);
  else if (update <= PinoDateTime::Now())
    stack->ShowCustomerDatUpdateScreen(open);
  else
    open();
}

// ------------------------------------------------------------ companion picker

QList<PickerEntry> ScreenDetail::FellowPickerEntries(const APIRecords::ResponseTicket& t) {
  QList<PickerEntry> out;
  // The applicant's own number is left out, as is a companion whose status is above 0; a status of
  // 0 or below stays.
  for (const auto& f : t.fellow)
    if (f.fellow_user_tell != t.reservation_user_tell && f.fellow_user_status <= 0)
      out.append({f.fellow_user_name + QStringLiteral("様"), f.fellow_user_tell});
  return out;
}

void ScreenDetail::SetNameAndPhoneNum(const PickerEntry& entry,
                                      const std::function<void(const QString&, const QString&)>& act) {
  // One final "様" is cut off: "山田様" gives "山田", while a name without it passes unchanged. This
  // undoes the suffix that FellowPickerEntries adds.
  QString name = entry.name;
  if (name.endsWith(QStringLiteral("様"))) name.chop(1);
  if (act) act(name, entry.tel);
}

void ScreenDetail::ShowPhoneNumSelector(bool isFellow,
                                        std::function<void(const QString&, const QString&)> act,
                                        std::function<void()> none) {
  auto chosen = [act](const PickerEntry& e) { SetNameAndPhoneNum(e, act); };
  if (isFellow) {
    const auto t = AppInfo::instance().CurrentTicket;
    // Without a current ticket the picker still opens, with an empty list.
    if (showPicker) showPicker(t ? FellowPickerEntries(*t) : QList<PickerEntry>{}, false, chosen, none);
    return;
  }
  // A second tap drops the wait of the first, so that one picker opens, not two.
  if (pickerWait_) disconnect(pickerWait_);
  // A read that got nothing (or nothing readable) ends here: the holder is
  // told, and the contacts button can be tapped again.
  if (addressBookRead && !addressBookRead()) {
    debugLog(QStringLiteral("AddressBook: not read"));
    if (auto* stack = ScreenController::instance().popupStack)
      stack->ShowShortMessageScreen(LanguageContoller::Get(QStringLiteral("AddressBookReadErrorMessage")));
    if (none) none();
    return;
  }
  // The contacts come in once the address book is ready; checked once a frame.
  pickerWait_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this, chosen, none](qint64) {
    if (addressBookReady && !addressBookReady()) return;
    // Ends the wait before the picker opens, so later frames do not open it again.
    disconnect(pickerWait_);
    const QList<PickerEntry> entries = addressBookEntries ? addressBookEntries() : QList<PickerEntry>{};
    if (showPicker) showPicker(entries, true, chosen, none);
  });
}

void ScreenDetail::AndroidAddressBookStatus(const QString& status) {
  debugLog(QStringLiteral("AddressBook: ") + status);
}

// ------------------------------------------------------------ editing a row

void ScreenDetail::setEdit(bool input, double spacer) {
  // Both values change before the one signal, so a binding never sees the new visibility with the
  // old spacer.
  inputVisible_ = input;
  spacerHeight_ = spacer;
  Q_EMIT editChanged();
}

void ScreenDetail::moveScreen(double to) {
  // Starts at the present offset, so a move reversed halfway goes back from there without a jump.
  move_->start(offset_, to, MoveMs, QEasingCurve::OutQuad, [this](double v) {
    offset_ = v;
    Q_EMIT offsetChanged();
  });
}

void ScreenDetail::scrollTo(double listY) {
  if (!ScrollSizeObj) return;
  // A list view may count contentY from an origin other than 0. With originY at -40, a position of
  // 120 becomes a contentY of 80.
  const double origin = ScrollSizeObj->property("originY").toDouble();
  ScrollSizeObj->setProperty("contentY", origin + listY);
}

void ScreenDetail::StartMoveTicketToScrollTop(TicketPerson* row, QObject* keyboard) {
  Keyboard = keyboard;
  EditedRow = row;
  QQuickItem* rowItem = TPeople_.RowItem(row);
  const double cellHeight = rowItem ? rowItem->property("ticketCellHeight").toDouble() : 0;
  // The lower edge of the row's ticket cell, in list coordinates: the point to bring to the top of
  // the view.
  const double a = (rowItem ? std::abs(rowItem->y()) : 0) + cellHeight;
  const double c = ScrollSizeObj ? ScrollSizeObj->height() : 0;
  // The spacer of an earlier edit is taken off, so that moving from row to row does not add spacer
  // to spacer.
  const double d = ScrollSizeObj ? ScrollSizeObj->property("contentHeight").toDouble() - spacerHeight_ : 0;
  // One view height must fit below a, or the list cannot scroll that far. With c 600, d 1000 and a
  // 700, 300 remain, so the spacer becomes 300.
  setEdit(true, c > d - a ? c - (d - a) : 0);
  QPointer<ScreenDetail> self(this);
  // The spacer has to enter the layout before the list can scroll into it, hence the delay.
  // Editing may have ended by then, which inputVisible_ tells.
  TimeSource::instance().after(0, this, [self, a] {
    if (!self || !self->inputVisible_) return;
    self->scrollTo(a);
    self->moveScreen(self->header ? self->header->height() : 0);
  });
}

void ScreenDetail::StopMoveTicketToScrollTop() {
  Keyboard = nullptr;
  EditedRow = nullptr;
  // Removes the spacer and returns the screen to offset 0; the list position is not restored here.
  setEdit(false, 0);
  moveScreen(0);
}

void ScreenDetail::HideKeybord() {
  if (Keyboard) {
    // The system keyboard (QInputMethod, or an item with the same slot).
    if (Keyboard->metaObject()->indexOfMethod("hide()") >= 0)
      QMetaObject::invokeMethod(Keyboard, "hide");
    else
      debugLog(QStringLiteral("no Keyboard"));
  }
  // Runs without a keyboard object too, and after the hide call, because it clears Keyboard.
  StopMoveTicketToScrollTop();
}
