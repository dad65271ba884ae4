/*
 * Builds and runs the list of ticket rows for the detail and entry screens. PopulateList turns the
 * stored ticket into one row for the buyer's own seat and one for each invitation the user may
 * see, and each row passes its values on to its sub-cells. Taps come back through callbacks into
 * the selection count, the entry screen's mode or the accordion. Tickets_ keeps the creation order
 * while display_ holds the order shown, and both must change together. Delayed work remembers
 * listing_ and gives up once the rows have been replaced, and dropped rows live on briefly for the
 * view's sake.
 */
#include "tickets/TicketPeople.h"

#include <QQmlComponent>
#include <QQmlContext>

#include <cmath>

#include "core/LanguageContoller.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "store/AppInfo.h"
#include "tickets/TicketPeopleHost.h"
#include "ui/Balloons.h"

using TicketRec = APIRecords::ResponseTicket;
using Status = APIRecords::EAdmissionStatus;

// ------------------------------------------------------------------ row

TicketPerson::TicketPerson(TicketAttach attached, bool selectable, bool withFellow, QObject* parent)
    : QObject(parent), Attached(attached) {
  // The entry screen gets cells that can be selected, the detail screen cells with hand-over
  // buttons. Later code tells the two apart by qobject_cast, so a cast that yields null means the
  // row belongs to the other kind of screen.
  if (selectable)
    ticketItem = new TicketItemSelectable(this);
  else
    ticketItem = new TicketItemDistribute(this);
  if (attached == TicketAttach::BUNDLE || attached == TicketAttach::KENMEN_BUNDLE)
    bundleItem = selectable ? new TicketBundleSelectable(this) : new TicketBundle(this);
  if (attached == TicketAttach::KENMEN || attached == TicketAttach::KENMEN_BUNDLE)
    KenmenItem = new TicketKenmen(this);
  if (withFellow) FellowItem = new TicketFellow(this);
  // A change in a sub-cell is passed on as a change of the row, because accessibleName is put
  // together from these cells.
  connect(ticketItem, &TicketItem::changed, this, &TicketPerson::changed);
  if (bundleItem) connect(bundleItem, &TicketBundle::changed, this, &TicketPerson::changed);
  if (FellowItem) connect(FellowItem, &TicketFellow::changed, this, &TicketPerson::changed);
}

TicketPerson::DistributeHooks& TicketPerson::distributeHooks() {
  // One set of hooks serves all rows. Both make and set are tested before use, so rows also work
  // when nobody has filled them in.
  static DistributeHooks hooks;
  return hooks;
}

// Must run before Set, which otherwise leaves the cells to work out the ticket-wide values
// themselves.
void TicketPerson::SetWide(const TicketWide& wide) {
  ticketItem->SetWide(wide);
  if (bundleItem) bundleItem->SetWide(wide);
  if (FellowItem) FellowItem->SetMasked(wide.masked);
}

void TicketPerson::Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& inv,
                       const FellowRecord& fellow, InvStatus invStatus, int index, TicketAttach type,
                       std::function<void()> toggleAct, std::function<void(TicketKenmen*)> openCloseAct) {
  // The numbers are kept as keys: LiveTicket and LiveInvitation look the records up again by them,
  // and so reach the stored ones even after a refresh has replaced the lists.
  reservationNo_ = ticket ? ticket->reservation_no : QString();
  invitationNo_ = inv ? inv->invitation_reservation_no : QString();
  ticketItem->Set(ticket, inv, fellow, invStatus, index, type, toggleAct);
  if (bundleItem) bundleItem->Set(ticket, inv, fellow, invStatus, toggleAct);
  if (KenmenItem) {
    // The buyer's own row has no invitation, so its face text comes from the ticket; a companion
    // row reads the invitation's.
    const bool own = invStatus == InvStatus::Applicant || !inv;
    KenmenItem->Set(own ? (ticket ? ticket->ticket_info : QString()) : inv->ticket_info,
                    std::move(openCloseAct));
  }
  if (DistributeItem && distributeHooks().set) distributeHooks().set(this, index, type, toggleAct);
  if (FellowItem) FellowItem->Set(fellow, invStatus, false, false);
  // Has to follow the FellowItem's Set, which decides IsOpen. The space is hidden only when
  // nothing stands below the ticket cell: no bundle, no face text and no open companion.
  auto* distribute = qobject_cast<TicketItemDistribute*>(ticketItem);
  if (distribute && !bundleItem && !KenmenItem && !(FellowItem && FellowItem->IsOpen))
    distribute->HideSpace21();
}

void TicketPerson::SetIconAndBtnAndShowFellow(InvStatus invStatus, const APIRecords::ResponseFellow& f) {
  SetIconAndBtn(invStatus);
  setFellow(f);
  if (FellowItem) FellowItem->Set(f, invStatus, true, true);
}

void TicketPerson::SetIconAndBtnAndHideFellow(InvStatus invStatus) {
  SetIconAndBtn(invStatus);
  if (FellowItem) FellowItem->Close();
}

void TicketPerson::SetIconAndBtn(InvStatus invStatus) {
  setInvStatus(invStatus);
  // Only the detail cell has buttons to update; an entry cell just gets its icon.
  if (auto* d = qobject_cast<TicketItemDistribute*>(ticketItem))
    d->SetIconAndBtn(invStatus, {});
  else
    ticketItem->SetIcon(invStatus);
}

void TicketPerson::SetSeatNumber() {
  ticketItem->SetSeatNumber();
}

void TicketPerson::SetCompletionTime(bool isBundle) {
  if (isBundle) {
    if (bundleItem) bundleItem->SetCompletionTime();
  } else {
    ticketItem->SetCompletionTime();
  }
}

bool TicketPerson::IsDisable(bool isBundle) const {
  // A missing bundle counts as disabled and as entered, but not as selected, so callers can ask
  // about the bundle part without checking that it exists.
  if (isBundle) return !bundleItem || bundleItem->Disabled;
  return ticketItem->Disabled;
}

bool TicketPerson::HasEntered(bool isBundle) const {
  if (isBundle) return !bundleItem || bundleItem->HasEntered();
  return ticketItem->HasEntered();
}

bool TicketPerson::Selected(bool isBundle) const {
  if (isBundle) return bundleItem && bundleItem->Selected;
  return ticketItem->Selected;
}

void TicketPerson::Deselect(bool isBundle) {
  if (isBundle) {
    if (auto* b = qobject_cast<TicketBundleSelectable*>(bundleItem)) {
      // The cell's Deselect is followed by an explicit signal so that the layout picks up the new
      // state.
      b->Deselect();
      Q_EMIT b->changed();
    }
  } else if (auto* c = qobject_cast<TicketItemSelectable*>(ticketItem)) {
    c->Deselect();
    Q_EMIT c->changed();
  }
}

void TicketPerson::Disable(bool isBundle) {
  if (isBundle) {
    if (bundleItem) bundleItem->DisableAndEtc(true, false);
  } else if (auto* c = qobject_cast<TicketItemSelectable*>(ticketItem)) {
    c->DisableAndEtc(true);
  } else {
    ticketItem->Disabled = true;
    Q_EMIT ticketItem->changed();
  }
}

bool TicketPerson::IsActiveAssignBtn() const {
  auto* d = qobject_cast<TicketItemDistribute*>(ticketItem);
  return d && d->assignVisible;
}

APIRecords::TicketPtr TicketPerson::LiveTicket() const {
  // Looks in the store on each call. The result is null when the row has no reservation number, so
  // callers must test it.
  return reservationNo_.isEmpty() ? nullptr : AppInfo::instance().FindTicket(reservationNo_);
}

APIRecords::InvitationPtr TicketPerson::LiveInvitation() const {
  const auto t = LiveTicket();
  if (!t || invitationNo_.isEmpty()) return nullptr;
  for (const auto& inv : t->invitation)
    if (inv && inv->invitation_reservation_no == invitationNo_) return inv;
  return nullptr;
}

bool TicketPerson::StoreFellow(const APIRecords::ResponseFellow& f) {
  const auto t = LiveTicket();
  // Nothing is written unless both the ticket and this row's invitation are still in the store;
  // false tells the caller that the record was not kept.
  if (!t || invitationNo_.isEmpty() || !LiveInvitation()) return false;
  APIRecords::ResponseFellow record = f;
  // The row's own invitation number replaces whatever f carries, as it is the key for the search
  // below. A matching record is overwritten in place, so storing twice for one invitation adds no
  // second entry.
  record.invitation_reservation_no = invitationNo_;
  for (auto& existing : t->fellow) {
    if (existing.invitation_reservation_no == invitationNo_) {
      existing = record;
      return true;
    }
  }
  t->fellow.append(record);
  return true;
}

QString TicketPerson::accessibleName() const {
  QStringList parts{ticketItem->accessibleName()};
  if (bundleItem) parts << bundleItem->accessibleName();
  if (FellowItem && FellowItem->IsOpen) parts << FellowItem->accessibleName();
  parts.removeAll(QString());
  return parts.join(QStringLiteral("、"));
}

// ------------------------------------------------------------------ list

TicketPeople::TicketPeople(QObject* parent) : QObject(parent) {}

TicketPeople::~TicketPeople() {
  stopAccordion();
  if (Balloon) Balloon->deleteLater();
  // Retired rows have no parent, so nothing else frees them if the list goes before their delayed
  // deletion. Rows already deleted are null in these guarded pointers, and deleting null does
  // nothing.
  for (const auto& p : retired_) delete p.data();
}

QString TicketPeople::CountText(const QString& value) {
  return LanguageContoller::Get(QStringLiteral("PeopleSelectedCount")).replace(QStringLiteral("{0}"), value);
}

void TicketPeople::setCount(const QString& value) {
  SelectionText = CountText(value);
  Q_EMIT selectionChanged();
}

APIRecords::TicketPtr TicketPeople::Ticket() const {
  // A ticket set on this list takes precedence over the app's current ticket. The result can still
  // be null.
  return ticket_ ? ticket_ : AppInfo::instance().CurrentTicket;
}

QList<QObject*> TicketPeople::rows() const {
  QList<QObject*> out;
  out.reserve(display_.size());
  for (TicketPerson* p : display_) out.append(p);
  return out;
}

void TicketPeople::clearRows() {
  stopAccordion();
  // Makes pending frame callbacks of the old listing stale; without it a late hint or relayout
  // would act on the new rows.
  ++listing_;
  if (Balloon) Balloon->deleteLater();
  Balloon = nullptr;
  const QList<TicketPerson*> old = Tickets_;
  // Both lists are emptied and announced before the rows are retired, so the view no longer
  // receives them through rows() when they are deleted.
  Tickets_.clear();
  display_.clear();
  Q_EMIT rowsChanged();
  retire(old);
}

// The view lets go of a dropped row's delegate a little later; the row (and
// the cells it binds to) stays alive until then.
void TicketPeople::retire(const QList<TicketPerson*>& rows) {
  if (rows.isEmpty()) return;
  // Detached from the list, the rows are owned by the delayed deletion and retired_ alone. Guarded
  // pointers let either of the two delete a row without the other doing so again.
  for (TicketPerson* p : rows) p->setParent(nullptr);
  QList<QPointer<TicketPerson>> guarded(rows.begin(), rows.end());
  TimeSource::instance().after(100, this, [guarded] {
    for (const auto& p : guarded) delete p.data();
  });
  // Entries whose row is already deleted are dropped here, which keeps retired_ from growing with
  // each relisting.
  retired_.removeIf([](const QPointer<TicketPerson>& p) { return p.isNull(); });
  for (TicketPerson* p : rows) retired_.append(p);
}

void TicketPeople::RemoveRow(TicketPerson* row) {
  if (!row) return;
  Tickets_.removeAll(row);
  display_.removeAll(row);
  // A hint still waiting for its frames finds no target row and is not placed.
  if (BalloonTP == row) BalloonTP = nullptr;
  Q_EMIT rowsChanged();
  retire({row});
}

void TicketPeople::ReList() {
  PopulateList();
  // The count needs the new rows, so this comes after PopulateList.
  if (EntryScreen) EntryScreen->OnEnableJob(GetNotDisabledCount());
  Relayout();
}

void TicketPeople::PopulateList() {
  // The old rows go first even when no ticket follows, so a missing ticket leaves an empty list
  // with the count 0.
  clearRows();
  BalloonTP = nullptr;
  const APIRecords::TicketPtr ticket = Ticket();
  if (!ticket) {
    setCount(QStringLiteral("0"));
    return;
  }
  const TicketRec& t = *ticket;
  const QString loginTel = AppInfo::instance().LoginTel;
  // Only ever switched on here; a ticket with another admission_link leaves the value as it was.
  if (t.admission_link == QLatin1String("1")) IsQR = true;
  IsApplicant = t.reservation_user_tell == loginTel;

  if (!IsApplicant) {
    // Someone other than the buyer sees rows only when a fellow record carries the login number
    // and an invitation carries it too. Otherwise the list stays empty.
    bool mine = false;
    for (const auto& f : t.fellow) {
      if (f.fellow_user_tell != loginTel) continue;
      for (const auto& inv : t.invitation)
        if (inv && inv->invitation_user_tell == f.fellow_user_tell) mine = true;
    }
    if (!mine) {
      Q_EMIT rowsChanged();
      setCount(QStringLiteral("0"));
      return;
    }
  }

  // Found once and shared by all rows, so dates and the distribution verdict are not worked out
  // again for each seat.
  const TicketWide wide = TicketWide::Of(t);
  int index = 1;
  // The buyer's own row appears only in these three states. Index counts the rows created, so when
  // this one is left out the first invitation gets 1.
  if (IsApplicant &&
      (t.status == +Status::OPEN || t.status == +Status::USED || t.status == +Status::RESALE_UNSET))
    CreatePerson(ticket, nullptr, std::nullopt, index++, wide);
  for (const auto& inv : t.invitation) {
    // Invitations without a valid admission status get no row, and a companion sees only those
    // under the login number.
    if (!inv || !inv->ValidAdmissionStatus()) continue;
    if (!IsApplicant && inv->invitation_user_tell != loginTel) continue;
    FellowRecord fellow;
    if (const auto* f = t.GetFellowByInvitation(inv.get())) fellow = *f;
    CreatePerson(ticket, inv, fellow, index++, wide);
  }
  display_ = Tickets_;
  // Needs the complete list, since it compares the first row with the others. It may also withdraw
  // the hint's target, so it runs before startHint.
  if (IsDetailScreen && IsApplicant) DistributeAppTicketCheckOther();
  setCount(QString::number(Tickets_.size()));
  if (!Tickets_.isEmpty()) {
    // Selection comes before reordering but does not depend on it, as firstSelection takes the
    // first row of Tickets_. QR tickets keep their creation order on screen.
    if (!IsDetailScreen) firstSelection();
    if (!IsQR) reorder();
  }
  Q_EMIT rowsChanged();
  if (BalloonTP) startHint();
}

TicketPerson* TicketPeople::CreatePerson(const APIRecords::TicketPtr& ticket,
                                         const APIRecords::InvitationPtr& inv, const FellowRecord& fellow,
                                         int index, const TicketWide& wide) {
  const TicketRec& t = *ticket;
  // On a companion row both the text and the bundle status come from the invitation. For example,
  // a bundle ticket with a text gives KENMEN_BUNDLE, and KENMEN if its bundle status is INVALID.
  const QString& info = inv ? inv->ticket_info : t.ticket_info;
  const bool hasInfo = !info.isEmpty();
  TicketAttach attach = hasInfo ? TicketAttach::KENMEN : TicketAttach::NONE;
  if (t.isBundle()) {
    const qint32 bundleStatus = inv ? inv->bundle_status : t.bundle_status;
    if (bundleStatus != static_cast<qint32>(PinoEnums::TicketBundleStatus::INVALID))
      attach = hasInfo ? TicketAttach::KENMEN_BUNDLE : TicketAttach::BUNDLE;
  }
  InvStatus status = InvStatus::Applicant;
  if (inv) {
    if (inv->invitation_user_tell.isEmpty())
      status = InvStatus::UnRegistered;
    else if (fellow)
      status = static_cast<InvStatus>(fellow->fellow_user_status);
    else
      // Handed out, but the server sent no companion record for it: the seat
      // is gone from the buyer's hands, so it must not look free to hand out
      // again.
      status = InvStatus::TempRegistred;
  }
  auto* row = new TicketPerson(attach, !IsDetailScreen, IsDetailScreen, this);
  if (IsDetailScreen && TicketPerson::distributeHooks().make)
    row->DistributeItem = TicketPerson::distributeHooks().make(row);
  row->ticketItem->host = EntryScreen;
  if (row->bundleItem) row->bundleItem->host = EntryScreen;
  Tickets_.append(row);
  row->SetWide(wide);
  // The callbacks stored in the cells may run after the list has gone, since retired rows can
  // still be alive; the guarded pointer then turns them into no-ops.
  QPointer<TicketPeople> self(this);
  if (auto* d = qobject_cast<TicketItemDistribute*>(row->ticketItem)) {
    QPointer<TicketPerson> guard(row);
    d->DistributeAct = [self, guard](TicketItemDistribute*, TicketItemDistribute::Button b) {
      if (self && guard && self->distributeAct) self->distributeAct(guard, b);
    };
  }
  row->Set(
      ticket, inv, fellow, status, index, attach,
      [self] {
        if (self) self->Toggle();
      },
      [self](TicketKenmen* cell) {
        if (self) self->AccodionOpenClose(cell);
      });
  // The hint goes to the first row that offers the assign button, and only until the app has
  // recorded it as shown.
  if (IsDetailScreen && !AppInfo::instance().IsDisplayedDetailHint && !BalloonTP && row->IsActiveAssignBtn())
    BalloonTP = row;
  return row;
}

void TicketPeople::DistributeAppTicketCheckOther() {
  auto assign = [](TicketPerson* p) { return qobject_cast<TicketItemDistribute*>(p->ticketItem); };
  // A sole seat is the buyer's own to use, so its assign button disappears and the hint loses its
  // target.
  if (Tickets_.size() == 1) {
    if (auto* d = assign(Tickets_.first())) {
      d->assignVisible = false;
      Q_EMIT d->changed();
    }
    if (BalloonTP == Tickets_.first()) BalloonTP = nullptr;
    return;
  }
  auto* first = assign(Tickets_.first());
  // With several rows the first one's button stays visible but stops responding when no other row
  // can still be assigned. With three rows, of which only the first offers the button, it is
  // blocked; if the third offers it too, nothing changes.
  if (!first || !first->assignVisible || !first->btnInteract) return;
  for (qsizetype i = 1; i < Tickets_.size(); ++i)
    if (Tickets_[i]->IsActiveAssignBtn()) return;
  first->btnInteract = false;
  Q_EMIT first->changed();
}

void TicketPeople::firstSelection() {
  const TicketRec& t = *Ticket();
  // Preselects when there is just one row, or when the admission type is SINGLE and the ticket is
  // not in an accident.
  const bool single = t.admission_type == +APIRecords::EAdmissionTypes::SINGLE && !t.IsInAccident;
  if (Tickets_.size() != 1 && !single) return;
  TicketPerson* row = Tickets_.first();
  auto bundleRule = [row] {
    if (auto* b = qobject_cast<TicketBundleSelectable*>(row->bundleItem); b && !b->Disabled) b->Tap();
  };
  // Outside the available time the entry part is left alone and only a usable bundle is tapped.
  if (PinoExtensions::GetTimeAvailability(t) != PinoEnums::TimeAvailability::Available) {
    bundleRule();
    return;
  }
  auto* cell = qobject_cast<TicketItemSelectable*>(row->ticketItem);
  if (!cell) {
    if (ScreenController::exists())
      ScreenController::instance().ShowDebugScreenLog(QStringLiteral("no TicketItemSelectable"));
    return;
  }
  const qint32 status = row->invitation() ? row->invitation()->status : t.status;
  // A seat that has already been used passes the preselection on to its bundle.
  if (status != +Status::USED)
    cell->Tap();
  else
    bundleRule();
}

void TicketPeople::reorder() {
  // Splits the rows into two groups that each keep their order, so rows 1, 2, 3 with 2 already
  // used are shown as 1, 3, 2. Tickets_ stays as it was.
  QList<TicketPerson*> open, moved;
  for (TicketPerson* p : Tickets_) {
    bool down;
    if (IsDetailScreen) {
      down = p->IsDisableEntryAndBundle();
    } else {
      const qint32 status = p->invitation() ? p->invitation()->status : p->ticket()->status;
      down = status != +Status::OPEN || (p->fellow() && p->fellow()->fellow_user_status != 0);
    }
    (down ? moved : open).append(p);
  }
  display_ = open + moved;
}

void TicketPeople::Relayout() {
  const quint64 listing = listing_;
  afterFrames(1, [this, listing] {
    // If the list was rebuilt in the meantime, the layout pass for these rows no longer applies.
    if (listing != listing_) return;
    // The method is looked up by name first because Scroll may be an item that has no forceLayout.
    if (Scroll && Scroll->metaObject()->indexOfMethod("forceLayout()") >= 0)
      QMetaObject::invokeMethod(Scroll, "forceLayout");
    Q_EMIT relayoutDone();
  });
}

void TicketPeople::afterFrames(int n, std::function<void()> fn) {
  // Counter and connection live on the heap because the lambda needs the connection handle, which
  // exists only once connect has returned. With n = 1 the function runs on the next frame signal,
  // and the disconnect before the call ensures it runs once.
  auto remaining = std::make_shared<int>(n);
  auto conn = std::make_shared<QMetaObject::Connection>();
  *conn = connect(&TimeSource::instance(), &TimeSource::frame, this,
                  [remaining, conn, fn = std::move(fn)](qint64) {
                    if (--*remaining > 0) return;
                    QObject::disconnect(*conn);
                    fn();
                  });
}

// ------------------------------------------------------------------ selection

void TicketPeople::Toggle() {
  // Runs after a cell has changed its selection. One part, entry or bundle, is active at a time,
  // so a single selected row in the other part means the tap was made there: the active part is
  // deselected and the mode switches.
  if (!TicketsSelectable) return;
  const bool bundleMode = EntryScreen && EntryScreen->IsBundle();
  int q = 0;
  if (bundleMode) {
    if (GetSelectedTickets(false).size() == 1) {
      DeselectPrevSelected(true);
      if (EntryScreen) EntryScreen->SetModeEntryOrBundle(false, true, false);
      q = 1;
    } else {
      q = int(GetSelectedTickets(true).size());
    }
  } else {
    if (GetSelectedTickets(true).size() == 1) {
      DeselectPrevSelected(false);
      if (EntryScreen) EntryScreen->SetModeEntryOrBundle(true, true, false);
      q = 1;
    } else {
      q = int(GetSelectedTickets(false).size());
      if (q == 1 && EntryScreen) EntryScreen->SetModeEntryOrBundle(false, true, true);
    }
  }
  const QString rowsCount = QString::number(Tickets_.size());
  // With 2 of 5 rows selected this shows 2／5, and with none selected just 5.
  setCount(q > 0 ? QString::number(q) + QStringLiteral("／") + rowsCount : rowsCount);
  // Asked again because the mode may have been switched above. On a QR ticket the circles appear
  // only for the bundle part; without a target the mode falls back to entry.
  const bool nowBundle = EntryScreen && EntryScreen->IsBundle();
  const bool target = q > 0 && !(IsQR && !nowBundle);
  if (EntryScreen) {
    EntryScreen->SetBaseCirclesVisible(target);
    if (!target) EntryScreen->SetModeEntryOrBundle(false, false, true);
  }
}

void TicketPeople::DeselectPrevSelected(bool isBundle) {
  // Covers rows that have already entered as well, which GetSelectedTickets leaves out.
  for (TicketPerson* p : Tickets_)
    if (p->Selected(isBundle)) p->Deselect(isBundle);
}

QList<TicketPerson*> TicketPeople::GetSelectedTickets(bool isBundle) const {
  QList<TicketPerson*> out;
  for (TicketPerson* p : Tickets_)
    if (p->Selected(isBundle) && !p->HasEntered(isBundle)) out.append(p);
  return out;
}

QList<TicketPerson*> TicketPeople::GetOpenTickets() const {
  // The entry screen's mode chooses the part that is tested; without an entry screen it is the
  // entry part.
  const bool bundle = EntryScreen && EntryScreen->IsBundle();
  QList<TicketPerson*> out;
  for (TicketPerson* p : Tickets_)
    if (!p->HasEntered(bundle)) out.append(p);
  return out;
}

QList<TicketPerson*> TicketPeople::GetNotDisabled() const {
  const bool bundle = EntryScreen && EntryScreen->IsBundle();
  QList<TicketPerson*> out;
  for (TicketPerson* p : Tickets_)
    if (!p->IsDisable(bundle)) out.append(p);
  return out;
}

int TicketPeople::GetNotDisabledCount() const {
  const auto ticket = Ticket();
  if (!ticket) return 0;
  const bool single = ticket->admission_type == +APIRecords::EAdmissionTypes::SINGLE;
  int count = 0;
  for (TicketPerson* p : Tickets_) {
    // For the buyer, SINGLE admission counts only the own row, while the other types leave out
    // rows a companion has registered.
    if (IsApplicant && single && p->invStatus() != InvStatus::Applicant) continue;
    if (IsApplicant && !single && p->invStatus() == InvStatus::Registered) continue;
    // Each part counts separately, so a row with an open seat and a usable bundle adds 2. A row
    // without a bundle adds at most 1, because IsDisable(true) is then true.
    if (!p->HasEntered(false)) ++count;
    if (!p->IsDisable(true)) ++count;
  }
  return count;
}

// ------------------------------------------------------------------ layout items

QQuickItem* TicketPeople::RowItem(const TicketPerson* row) const {
  // The view is filled from display_, so the position must be taken there and not from Tickets_.
  // The const_cast only serves the lookup.
  const qsizetype at = display_.indexOf(const_cast<TicketPerson*>(row));
  if (at < 0 || !Scroll) return nullptr;
  QQuickItem* item = nullptr;
  if (Scroll->metaObject()->indexOfMethod("itemAtIndex(int)") >= 0)
    QMetaObject::invokeMethod(Scroll, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, int(at)));
  return item;
}

// ------------------------------------------------------------------ hint balloon

void TicketPeople::startHint() {
  if (!balloonTemplate) return;
  const quint64 listing = listing_;
  // The delay gives the view time to create the row's item; placeBalloon gives up if there is none
  // yet.
  afterFrames(3, [this, listing] {
    if (listing == listing_) placeBalloon();
  });
}

void TicketPeople::placeBalloon() {
  if (!BalloonTP || !balloonTemplate) return;
  QQuickItem* rowItem = RowItem(BalloonTP);
  if (!rowItem) return;
  QQuickItem* room = rowItem->findChild<QQuickItem*>(QStringLiteral("hintRoom"));
  QQuickItem* parentItem = room ? room : rowItem;
  QObject* obj = balloonTemplate->create(qmlContext(rowItem));
  auto* balloon = qobject_cast<BalloonHint*>(obj);
  if (!balloon) {
    // Covers both a failed creation, where obj is null, and a template that makes some other type.
    delete obj;
    return;
  }
  balloon->setParentItem(parentItem);
  balloon->setZ(10);
  balloon->SetText(LanguageContoller::Get(QStringLiteral("HintDetail")));
  // Under the assign button, its tail pointing up at it, in room the row
  // keeps free for it (the balloon's height follows its text).
  QPointer<TicketPerson> row(BalloonTP);
  QPointer<QQuickItem> rowGuard(rowItem);
  QPointer<BalloonHint> guard(balloon);
  // Run now and again on each height change, so the guards matter: row, item or balloon may be
  // gone by then.
  auto place = [row, rowGuard, guard, room] {
    if (!row || !rowGuard || !guard) return;
    QRectF button;
    if (auto* assign = rowGuard->findChild<QQuickItem*>(QStringLiteral("assignButton")))
      button = assign->mapRectToItem(guard->parentItem(), QRectF(0, 0, assign->width(), assign->height()));
    const double rowLeft = rowGuard->mapToItem(guard->parentItem(), QPointF(0, 0)).x();
    // Keeps the balloon within the row. With the row at 0 and 300 wide, a balloon 200 wide and an
    // 80 wide button at 150, x becomes 100 instead of 156, and the tail moves to 90 to stay under
    // the button's centre at 190.
    guard->setX(std::max(rowLeft, std::min(button.x() + 6, rowLeft + rowGuard->width() - guard->width())));
    guard->setY(room ? 0 : button.bottom());
    guard->SetTail(true, button.center().x() - guard->x());
    if (room) row->setHintRoom(guard->GetHeight());
  };
  place();
  connect(balloon, &BalloonHint::heightChanged, this, place);
  // When the balloon is destroyed the row gives back the room kept for it, whichever way the
  // balloon went.
  connect(balloon, &QObject::destroyed, this, [row] {
    if (row) row->setHintRoom(0);
  });
  Balloon = balloon;
  balloon->ShowJumpIn(
      [row] {
        if (row) row->setHintRoom(0);
        // Saved so that later listings choose no hint row.
        AppInfo::instance().IsDisplayedDetailHint = true;
        AppInfo::instance().Save();
      },
      true);
}

// ------------------------------------------------------------------ accordion

void TicketPeople::stopAccordion() {
  if (accordionConn_) QObject::disconnect(accordionConn_);
  accordion_.reset();
}

void TicketPeople::AccodionOpenClose(TicketKenmen* cell) {
  if (!cell) return;
  // Only one accordion runs at a time, as accordion_ and its frame connection are shared by all
  // rows.
  stopAccordion();
  Accordion a;
  a.cell = cell;
  if (!cell->isOpen) {
    cell->isOpen = true;
    cell->titleVisible = false;
    cell->infoVisible = true;
    cell->arrowRotation = 180;
    a.target = cell->infoTextHeight;
  } else {
    if (Scroll) {
      const double contentHeight = Scroll->property("contentHeight").toDouble();
      const double offset = Scroll->property("contentY").toDouble() - Scroll->property("originY").toDouble();
      // e is the content height once the text is closed. The view scrolls along if its bottom
      // would pass that end while the content still exceeds the view. With content 1000, text 200
      // and view 600, e is 800: at offset 300 it scrolls, as 600 is more than 500; at offset 100
      // it does not.
      const double e = contentHeight - (cell->infoTextHeight - TicketKenmen::AccordionNoTextSize);
      const double d = std::abs(Scroll->height());
      a.scrollAlong = d > e - offset && d < e;
    }
    cell->isOpen = false;
    cell->titleVisible = true;
    cell->infoVisible = false;
    cell->arrowRotation = 0;
    a.target = TicketKenmen::AccordionNoTextSize;
  }
  Q_EMIT cell->changed();
  // Set before connecting, since accordionStep stops at once without it.
  accordion_ = a;
  accordionConn_ =
      connect(&TimeSource::instance(), &TimeSource::frame, this, [this](qint64) { accordionStep(); });
}

void TicketPeople::accordionStep() {
  if (!accordion_ || !accordion_->cell) {
    stopAccordion();
    return;
  }
  TicketKenmen* cell = accordion_->cell;
  // Each frame covers a quarter of what is left, so closing from 200 goes to 150, then 112.5,
  // slowing towards the end.
  const double diff = accordion_->target - cell->maskHeight;
  if (accordion_->scrollAlong && Scroll) {
    // The same step as the mask takes below; it is negative when closing, so the content moves
    // back as fast as it shrinks.
    const double step = std::abs(diff) < 1 ? diff : diff / 4;
    Scroll->setProperty("contentY", Scroll->property("contentY").toDouble() + step);
  }
  // Quarter steps alone would never quite arrive, so the last bit under 1 is set exactly and the
  // frame connection ends.
  if (std::abs(diff) < 1) {
    cell->setMaskHeight(accordion_->target);
    stopAccordion();
    return;
  }
  cell->setMaskHeight(cell->maskHeight + diff / 4);
}
