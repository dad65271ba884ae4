/*
 * Confirms and carries out one step in handing a ticket to a companion: distribute, cancel,
 * receive or return. Open fills the popup and puts it on the stack; Submit copies the input into
 * an AllocationJob and closes the popup, after which static functions send the job and handle the
 * answer without it. On success the stored current ticket is corrected and saved first, then the
 * tickets are refreshed and the message is shown. The local corrections work on AppInfo's current
 * ticket and keep ScreenDetail's selection in step.
 */
#include "distribution/AllocationScreen.h"

#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoEnums.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/TelNumbers.h"
#include "net/API.h"
#include "store/AppInfo.h"
#include "tickets/ScreenDetail.h"
#include "tickets/TopCalls.h"

namespace {

constexpr int kOk = int(PinoEnums::APIStatus::Valid);

QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

PopupStack* popupStack() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}

// The stored ticket that is the current one (by identity), or none.
APIRecords::TicketPtr storedCurrent() {
  auto& info = AppInfo::instance();
  if (!info.CurrentTicket) return nullptr;
  // A current ticket that is no longer in the list gives null, and the local corrections then
  // change nothing.
  for (const auto& t : info.AvailableTickets)
    if (t == info.CurrentTicket) return t;
  return nullptr;
}

// The companion ticket the detail screen works on now (the row's, when the
// screen is gone).
QString currentInvitationNo(const AllocationJob& job) {
  if (auto* d = ScreenDetail::instance(); d && d->CurrentInvitation)
    return d->CurrentInvitation->invitation_reservation_no;
  return job.invitation ? job.invitation->invitation_reservation_no : QString();
}

// A companion counts as open while no invitation is bound to it; LocalDistributeFellow may bind
// only such an entry.
bool isOpenFellow(const APIRecords::ResponseFellow& f) {
  return f.fellow_user_status <= 0 && f.invitation_reservation_no.isEmpty();
}

}  // namespace

// ------------------------------------------------------------------ job

QString AllocationJob::ReservationNo() const {
  // Only a handover from the applicant's own ticket uses the ticket's numbers; the other steps use
  // the companion invitation's number.
  const bool handover = type == AllocationType::REGISTER || type == AllocationType::REQUEST;
  if (handover && ownApplicantTicket && ticket) {
    if (!ticket->reservation_user_no.isEmpty()) return ticket->reservation_user_no;
    // Without a user number, the reservation number plus "001" stands in: "A100" gives "A100001".
    return ticket->reservation_no + QStringLiteral("001");
  }
  return invitation ? invitation->invitation_reservation_no : QString();
}

QString AllocationJob::Tel() const {
  // A handover uses the number entered for it; the other steps use the number in the companion's
  // record, or an empty string without one.
  if (type == AllocationType::REGISTER || type == AllocationType::REQUEST) return TelNumbers::Digits(registerTel);
  return fellow ? TelNumbers::Digits(fellow->fellow_user_tell) : QString();
}

// The sender is returned by reference, so assigning to it replaces how later jobs are sent.
AllocationScreen::Send& AllocationScreen::SendRequest() {
  static Send send = [](const AllocationJob& job, std::function<void(int)> answered) {
    auto& api = API::instance();
    const QString session = AppInfo::instance().SessionId;
    const QString no = job.ReservationNo();
    // Only the status code goes on; the ticket data itself comes from the refresh that follows a
    // success.
    auto cb = [answered](const API::Response& r) { answered(r.status_cd); };
    switch (job.type) {
      case AllocationType::DISTRIBUTE_CANCEL:
        api.TicketFellowCancel(session, no, cb);
        break;
      case AllocationType::RECEIVE:
        api.TicketFellowReceive(session, no, job.Tel(), cb);
        break;
      case AllocationType::RETURN:
        api.TicketFellowReturn(session, no, cb);
        break;
      case AllocationType::REGISTER:
        api.TicketFellowSave(session, no, job.registerName, job.Tel(), cb);
        break;
      case AllocationType::REQUEST:
        api.TicketFellowRequest(session, no, job.Tel(), cb);
        break;
    }
  };
  return send;
}

// ------------------------------------------------------------------ popup

AllocationScreen::AllocationScreen(PopupStack* stack) : PopupOverlay(stack), ticketItem_(new TicketItem(this)), fellowItem_(new TicketFellow(this)) {}

QUrl AllocationScreen::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/distribution/AllocationScreen.qml"));
}

QString AllocationScreen::closeTitle() {
  return LanguageContoller::Get(QStringLiteral("ModalBtnCloseTitle"));
}

AllocationScreen* AllocationScreen::Open(PopupStack* stack, Type type, const QString& registerName,
                                         const QString& registerTel, const APIRecords::TicketPtr& ticket,
                                         const APIRecords::InvitationPtr& invitation, const FellowRecord& fellow,
                                         InvStatus invStatus) {
  if (!stack) return nullptr;
  auto* popup = stack->CreatePopup<AllocationScreen>();
  // Filled before it joins the stack, so the popup does not appear with empty content.
  popup->Show(type, registerName, registerTel, ticket, invitation, fellow, invStatus);
  stack->AddPopupScreen(popup, PinoEnums::PopupHierarchy::PreEnter);
  return popup;
}

void AllocationScreen::Show(Type type, const QString& registerName, const QString& registerTel,
                            const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
                            const FellowRecord& fellow, InvStatus invStatus) {
  allocationType = type;
  RegisterName = registerName;
  // What is shown is what will be sent: the number as digits.
  RegisterTel = TelNumbers::Digits(registerTel);
  Ticket = ticket;
  Invitation = invitation;
  InvStatusValue = invStatus;
  // Arms the submit button again for the new content.
  isWTap = false;
  // The companion shown is a copy: what the holder typed or picked goes into
  // it, never into the stored record.
  if (!fellow) {
    APIRecords::ResponseFellow f;
    f.fellow_user_name = registerName;
    f.fellow_user_tell = RegisterTel;
    Fellow = f;
  } else {
    Fellow = fellow;
    // A companion already bound to an invitation keeps the recorded name and number; only an
    // unbound one takes what was entered.
    if (Fellow->invitation_reservation_no.isEmpty()) {
      Fellow->fellow_user_name = registerName;
      Fellow->fellow_user_tell = RegisterTel;
    }
  }
  switch (type) {
    case Type::DISTRIBUTE_CANCEL:
      title_ = text("AllocationTitleCancel");
      notice_ = text("AllocationNoticeCancel");
      button_ = text("AllocationBtnCancel");
      buttonTextColor_ = PinoColors::Primary;
      buttonColor_ = PinoColors::White;
      break;
    case Type::RECEIVE:
      title_ = text("AllocationTitleReceive");
      notice_ = text("AllocationNoticeReceive");
      button_ = text("AllocationBtnReceive");
      buttonTextColor_ = PinoColors::White;
      buttonColor_ = PinoColors::Accent;
      break;
    case Type::RETURN:
      title_ = text("AllocationTitleReturn");
      notice_ = text("AllocationNoticeReturn");
      button_ = text("AllocationBtnReturn");
      buttonTextColor_ = PinoColors::White;
      buttonColor_ = PinoColors::Accent;
      break;
    // Both kinds of handover look the same to the holder; they differ in the request sent and in
    // the handling of an unknown companion.
    case Type::REGISTER:
    case Type::REQUEST:
      title_ = text("AllocationTitleDistribute");
      notice_ = text("AllocationNoticeDistribute");
      button_ = text("AllocationBtnDistribute");
      buttonTextColor_ = PinoColors::White;
      buttonColor_ = PinoColors::Accent;
      break;
  }
  if (ticket) ticketItem_->Set(ticket, invitation, Fellow, invStatus, 0, TicketAttach::NONE, {});
  fellowItem_->Set(Fellow, invStatus, true, false);
  Q_EMIT shownChanged();
}

// Collects what the request and its answer need, so neither has to read the popup again. The
// ticket and invitation are pointers to shared records, while the companion is a copy.
AllocationJob AllocationScreen::job() const {
  AllocationJob j;
  j.type = allocationType;
  j.registerName = RegisterName;
  j.registerTel = TelNumbers::Digits(RegisterTel);
  j.ticket = Ticket;
  j.invitation = Invitation;
  j.fellow = Fellow;
  j.invStatus = InvStatusValue;
  // This flag decides which number ReservationNo returns and whether Answered corrects the
  // companion data locally.
  j.ownApplicantTicket = InvStatusValue == InvStatus::Applicant;
  return j;
}

void AllocationScreen::Submit() {
  // A second tap would send the same request twice, so it is only logged.
  if (isWTap) {
    if (stack()) stack()->Log(QStringLiteral("W_Tap!: AllocationWindow.Submit"));
    return;
  }
  isWTap = true;
  Q_EMIT shownChanged();
  // The job is taken before the popup leaves the stack. ConfirmReturn still uses this object after
  // RemoveSelf, so removal must not destroy it at once.
  const AllocationJob j = job();
  RemoveSelf();
  // Giving a ticket back needs a second confirmation; the other steps are sent directly.
  if (j.type == Type::RETURN) {
    ConfirmReturn(j);
    return;
  }
  Run(j);
}

void AllocationScreen::ConfirmReturn(const AllocationJob& j) {
  PopupStack* stack = this->stack();
  if (!stack) return;
  QPointer<AllocationScreen> self(this);
  stack->ShowInfoScreen(
      text("AllocationConfirmReturnTitle"), text("AllocationConfirmReturnMessage"), ScreenInfo::ONE_AND_CLOSE,
      [j] { Run(j); },
      [self] {
        // Declining sends nothing and lets the popup, if it still exists, be submitted again.
        if (self) self->isWTap = false;
      },
      true, {}, text("AllocationConfirmReturnBtnTitle"), PinoEnums::PopupHierarchy::LastPreEnter);
}

void AllocationScreen::CloseTapped() {
  // Once submitted, the popup has already left the stack and must not be removed a second time.
  if (isWTap) return;
  RemoveSelf();
}

bool AllocationScreen::HistoryClose() {
  // Shares the close button's guard, so going back after a submit has no further effect.
  CloseTapped();
  return true;
}

void AllocationScreen::BackgroundTapped() {
  DoNothing();
}

// ------------------------------------------------------------------ request and answer

void AllocationScreen::Run(const AllocationJob& job) {
  TopCalls::ShowLoadingScreen();
  SendRequest()(job, [job](int status) {
    // The loading screen goes away before the status is looked at, so success and failure both end
    // it.
    TopCalls::HideLoadingScreen();
    Answered(job, status);
  });
}

void AllocationScreen::Answered(const AllocationJob& job, int status) {
  // A failed request leaves the stored tickets and the detail screen as they were.
  if (status != kOk) {
    TopCalls::ShowErrorScreen(status, false, {});
    return;
  }
  auto& info = AppInfo::instance();
  // Looked up when the answer arrives, because the detail screen may have closed meanwhile. The
  // stored ticket is then still corrected and only the display steps are skipped.
  ScreenDetail* detail = ScreenDetail::instance();
  TicketPerson* person = detail ? detail->CurrentTicketPerson.data() : nullptr;
  QString message;
  bool goTop = false;
  switch (job.type) {
    case Type::DISTRIBUTE_CANCEL:
      LocalCancel(job.ReservationNo());
      // Saving here keeps the correction even if the refresh below fails.
      info.Save();
      if (person) person->SetIconAndBtnAndHideFellow(InvStatus::UnRegistered);
      message = text("DetailMessageDistributeCancel");
      break;
    case Type::RECEIVE:
      LocalReceive(job.ReservationNo());
      info.Save();
      if (person) person->SetIconAndBtn(InvStatus::Registered);
      message = text("DetailMessageRcceive");
      // Receiving is the only step that leads on to Top after its message while the reservation
      // still exists.
      goTop = true;
      break;
    case Type::RETURN:
      LocalDelete();
      info.Save();
      // The row is deleted through the local pointer before the detail screen's reference to it is
      // cleared.
      if (detail && person) detail->people()->deleteTicket(person);
      if (detail) detail->CurrentTicketPerson = nullptr;
      message = text("DetailMessageReturn");
      break;
    case Type::REGISTER:
      // For the applicant's own ticket no companion record is touched here; the refresh brings the
      // change.
      if (!job.ownApplicantTicket) {
        const QString no = currentInvitationNo(job);
        LocalDistributeInvitation(job.Tel(), no);
        FellowRecord f = LocalDistributeFellow(job.Tel(), no);
        // Empty when no open companion has this number, or when there is no stored current ticket;
        // the second check below separates the two cases.
        if (!f) {
          // A new companion joins the reservation's list.
          if (auto t = storedCurrent()) {
            APIRecords::ResponseFellow added;
            added.fellow_user_tell = job.Tel();
            added.fellow_user_name = job.registerName;
            added.fellow_user_status = int(InvStatus::TempRegistred);
            added.invitation_reservation_no = no;
            t->fellow.append(added);
            // The copy lets the row below show the new companion just like a matched one.
            f = added;
          }
        }
        info.Save();
        if (person && f) person->SetIconAndBtnAndShowFellow(InvStatus::TempRegistred, *f);
      }
      message = text("DetailMessageDistribute");
      break;
    case Type::REQUEST:
      if (!job.ownApplicantTicket) {
        const QString no = currentInvitationNo(job);
        LocalDistributeInvitation(job.Tel(), no);
        // Unlike REGISTER, no companion is added when none matches; the row is then left alone
        // until the refresh.
        const FellowRecord f = LocalDistributeFellow(job.Tel(), no);
        info.Save();
        if (person && f) person->SetIconAndBtnAndShowFellow(InvStatus::TempRegistred, *f);
      }
      message = text("DetailMessageDistribute");
      break;
  }
  // Set before the refresh so that it holds even when the refresh fails.
  if (ScreenController::exists()) ScreenController::instance().BackWithReList = true;
  LoadTicketAndMessage(job.type, message, goTop);
}

// Refreshes the tickets. When the reservation is still there the detail
// screen is laid out again and the message shows (then, with goTop, the
// organiser's start-up popups and Top); when it went away a return still
// reports itself on the way to Top, every other step goes to Top at once. A
// failed refresh still reports the message.
void AllocationScreen::LoadTicketAndMessage(Type type, const QString& message, bool goTop) {
  if (!ScreenController::exists()) return;
  auto& sc = ScreenController::instance();
  const auto current = AppInfo::instance().CurrentTicket;
  // The number is kept rather than the pointer, because the refresh may replace the ticket
  // objects. After LocalDelete has cleared the current ticket it is empty.
  const QString kept = current ? current->reservation_no : QString();
  auto toTop = [] { ScreenController::instance().ChangeSceneByMenu(MarouScene::Top); };
  auto afterMessage = [goTop, toTop] {
    if (!goTop) return;
    // The current ticket is read when the message has finished, so it is the one in place after
    // the refresh. Both callbacks lead to Top.
    TopCalls::ShowPopupOrChangeScene(AppInfo::instance().CurrentTicket, toTop, toTop,
                                     PinoEnums::PerformancePopupTiming::Startup);
  };
  sc.UpdateTicketData([type, message, kept, afterMessage, toTop](int status) {
    auto& sc = ScreenController::instance();
    PopupStack* stack = popupStack();
    if (status == kOk) {
      // The reservation survived the refresh, so the holder stays on the detail screen and sees
      // its new state.
      if (AppInfo::instance().FindTicket(kept)) {
        if (auto* d = ScreenDetail::instance()) d->ReLayout(kept);
        sc.BackWithReList = true;
        if (stack) stack->ShowShortMessageScreen(message, afterMessage);
        return;
      }
      if (type == Type::RETURN) {
        if (stack)
          stack->ShowShortMessageScreen(message, toTop);
        else
          toTop();
        return;
      }
      toTop();
      return;
    }
    // The step itself succeeded and only the refresh failed, so the success message still shows.
    if (stack) stack->ShowShortMessageScreen(message, afterMessage);
  });
}

// ------------------------------------------------------------------ local corrections

void AllocationScreen::LocalCancel(const QString& invitationNo) {
  const auto t = storedCurrent();
  if (!t) return;
  ScreenDetail* detail = ScreenDetail::instance();
  for (const auto& inv : t->invitation) {
    if (!inv || inv->invitation_reservation_no != invitationNo) continue;
    inv->invitation_user_tell.clear();
    // Invitations are shared pointers, so the detail screen sees the same record that was just
    // changed.
    if (detail) detail->CurrentInvitation = inv;
    break;
  }
  for (auto& f : t->fellow) {
    if (f.invitation_reservation_no != invitationNo) continue;
    f.fellow_user_status = int(InvStatus::UnRegistered);
    // Removing the number unbinds the companion, which isOpenFellow requires before the same entry
    // can be matched in a later handover.
    f.invitation_reservation_no.clear();
    // Companions are stored by value, so the detail screen gets a copy; it has to be taken after
    // the changes above.
    if (detail) detail->CurrentFellow = f;
    break;
  }
}

void AllocationScreen::LocalReceive(const QString& invitationNo) {
  const auto t = storedCurrent();
  if (!t) return;
  for (auto& f : t->fellow) {
    if (f.invitation_reservation_no != invitationNo) continue;
    f.fellow_user_status = int(InvStatus::Registered);
    if (auto* detail = ScreenDetail::instance()) detail->CurrentFellow = f;
    break;
  }
  // Set even when no companion matched, since the ticket was received either way.
  t->IsMyTicket = qint32(PinoEnums::IsMyTicket::Yes);
}

void AllocationScreen::LocalDistributeInvitation(const QString& tel, const QString& invitationNo) {
  const auto t = storedCurrent();
  if (!t) return;
  for (const auto& inv : t->invitation) {
    if (!inv || inv->invitation_reservation_no != invitationNo) continue;
    // Marks the invitation as handed to this number; LocalCancel clears the same field to undo it.
    inv->invitation_user_tell = tel;
    if (auto* detail = ScreenDetail::instance()) detail->CurrentInvitation = inv;
    break;
  }
}

FellowRecord AllocationScreen::LocalDistributeFellow(const QString& tel, const QString& invitationNo) {
  const auto t = storedCurrent();
  if (!t) return std::nullopt;
  for (auto& f : t->fellow) {
    // The stored number is reduced to digits but tel is not, so callers must pass digits: a stored
    // "090-1234-5678" matches "09012345678". The first open match wins.
    if (!isOpenFellow(f) || TelNumbers::Digits(f.fellow_user_tell) != tel) continue;
    f.fellow_user_status = int(InvStatus::TempRegistred);
    f.invitation_reservation_no = invitationNo;
    // Returns a copy for display; later changes to it do not reach the stored ticket.
    return f;
  }
  return std::nullopt;
}

void AllocationScreen::LocalDelete() {
  auto& info = AppInfo::instance();
  const auto t = storedCurrent();
  if (!t) return;
  info.AvailableTickets.removeOne(t);
  // Cleared together with the removal, so the application does not go on working with a ticket
  // that left the list.
  info.CurrentTicket = nullptr;
  if (auto* detail = ScreenDetail::instance()) {
    // The detail screen's selection belonged to the removed ticket. Its row is not handled here;
    // Answered deletes that afterwards.
    detail->CurrentInvitation = nullptr;
    detail->CurrentFellow = std::nullopt;
  }
}
