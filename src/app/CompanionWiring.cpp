/*
 * Fills in the function hooks through which the scene controller, the detail screen and the ticket
 * rows reach the distribution controls, so that those classes need not know each other. A request
 * from the companion form goes through its services to the current detail screen; the detail
 * screen's showPicker in turn asks the controller, whose operations create a drum-roll popup. The
 * hooks look up their targets when they run, not when they are installed, and most do nothing if
 * the target is absent. Install has to run before any of these hooks is used.
 */
#include "app/CompanionWiring.h"

#include <QPointer>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/AddressBook.h"
#include "distribution/CompanionRules.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/DrumrollSearchScreen.h"
#include "distribution/TicketDistribute.h"
#include "tickets/ScreenDetail.h"
#include "tickets/TicketPeople.h"

namespace CompanionWiring {

namespace {

// Gives null for a null row, for a row without a form and for an item of another class, so callers
// need a single test.
TicketDistribute* formOf(TicketPerson* row) {
  return row ? qobject_cast<TicketDistribute*>(row->DistributeItem) : nullptr;
}

void InstallPickers(ScreenController& sc) {
  // The lambdas hold a guarded pointer, which turns null when the controller is destroyed, instead
  // of a reference that would dangle.
  QPointer<ScreenController> controller(&sc);
  sc.ops.ShowDrumrollScreen = [controller](const QStringList& list, std::function<void(int)> callback,
                                           int defaultNum) {
    if (!controller || !controller->popupStack) return;
    // The picker gets its list and callback before it goes on the stack, so it is already filled
    // when the stack takes it over.
    auto* picker = controller->popupStack->CreatePopup<DrumrollScreen>();
    picker->Show(list, std::move(callback), defaultNum);
    controller->popupStack->AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
  };
  sc.ops.ShowDrumrollSearchScreen = [controller](const QStringList& list, std::function<void(int)> callback,
                                                 int defaultNum, std::function<void()> cancelled) {
    // With nowhere to show the picker, the cancel callback runs at once, so the caller is told
    // that no choice will come.
    if (!controller || !controller->popupStack) {
      if (cancelled) cancelled();
      return;
    }
    auto* picker = controller->popupStack->CreatePopup<DrumrollSearchScreen>();
    picker->ShowSearch(list, std::move(callback), defaultNum, std::move(cancelled));
    controller->popupStack->AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
  };
}

// The detail screen's companion pickers show entries "name様\nnumber".
void InstallDetailPickers() {
  ScreenDetail::showPicker = [](const QList<PickerEntry>& entries, bool searchable,
                                std::function<void(const PickerEntry&)> chosen, std::function<void()> none) {
    QStringList texts;
    for (const PickerEntry& e : entries) texts << e.name + QLatin1Char('\n') + e.tel;
    // The picker reports a row number. Texts and entries are built in the same order, so row 1
    // stands for entries[1]; the lambda keeps its own copy of the list because the choice comes
    // later. The range check drops a choice from an empty list, where even 0 is no valid index.
    auto pick = [entries, chosen](int index) {
      if (index >= 0 && index < entries.size() && chosen) chosen(entries[index]);
    };
    auto& sc = ScreenController::instance();
    if (searchable)
      sc.ShowDrumrollSearchScreen(texts, pick, 0, std::move(none));
    else
      sc.ShowDrumrollScreen(texts, pick, 0);
  };
  ScreenDetail::addressBookRead = [] { return AddressBook::ReadContactList() == AddressBook::ReadResult::Ready; };
  ScreenDetail::addressBookReady = [] { return AddressBook::IsReady(); };
  ScreenDetail::addressBookEntries = [] {
    QList<PickerEntry> out;
    for (const QString& entry : AddressBook::GetFellowList()) {
      QString name, tel;
      // Splits the stored entry into name and number and adds the honorific to the name alone, so
      // the number reaches the chosen callback unchanged.
      CompanionRules::SplitPickerEntry(entry, &name, &tel);
      out.append({name + CompanionRules::MrMrsJStr, tel});
    }
    return out;
  };
}

void InstallForm() {
  auto& hooks = TicketPerson::distributeHooks();
  hooks.make = [](TicketPerson* row) -> QObject* { return new TicketDistribute(row); };
  // The row's enums travel as plain ints, which keeps the form's interface free of the ticket
  // types. A row without a form is skipped.
  hooks.set = [](TicketPerson* row, int index, TicketAttach type, std::function<void()> toggleAct) {
    if (auto* form = formOf(row))
      form->Set(row->ticket(), row->invitation(), row->fellow(), int(row->invStatus()), index, int(type),
                std::move(toggleAct));
  };
  ScreenDetail::openCompanionForm = [](TicketPerson* row, const QString& name, const QString& tel) {
    if (auto* form = formOf(row)) form->Open(name, tel);
  };
  ScreenDetail::closeCompanionForm = [](TicketPerson* row) {
    if (auto* form = formOf(row)) form->Close();
  };

  // The form's way back to the detail screen. Each service asks for ScreenDetail::instance() anew,
  // because the screen may be gone by the time a form calls.
  auto& s = TicketDistribute::services();
  s.makeCurrent = [](QObject* row) {
    auto* detail = ScreenDetail::instance();
    auto* person = qobject_cast<TicketPerson*>(row);
    // Both objects are checked before either field is written, so the current person and the
    // current invitation change together.
    if (!detail || !person) return;
    detail->CurrentTicketPerson = person;
    detail->CurrentInvitation = person->invitation();
  };
  s.keepInView = [](QObject* row, QObject* keyboard) {
    if (auto* detail = ScreenDetail::instance())
      detail->StartMoveTicketToScrollTop(qobject_cast<TicketPerson*>(row), keyboard);
  };
  s.stopKeepInView = [] {
    if (auto* detail = ScreenDetail::instance()) detail->StopMoveTicketToScrollTop();
  };
  s.showFellowPicker = [](TicketDistribute::Services::Chosen chosen, std::function<void()> none) {
    if (auto* detail = ScreenDetail::instance())
      detail->ShowPhoneNumSelector(true, std::move(chosen), std::move(none));
    else if (none)
      none();
  };
  s.showContactPicker = [](TicketDistribute::Services::Chosen chosen, std::function<void()> none) {
    if (auto* detail = ScreenDetail::instance())
      detail->ShowPhoneNumSelector(false, std::move(chosen), std::move(none));
    else if (none)
      none();
  };
  s.currentFellow = []() -> TicketDistribute::FellowRec {
    auto* detail = ScreenDetail::instance();
    // An empty record stands for "no fellow" when there is no detail screen.
    return detail ? detail->CurrentFellow : TicketDistribute::FellowRec{};
  };
  s.showAllocation = [](int type, const QString& name, const QString& tel, const APIRecords::TicketPtr& ticket,
                        const APIRecords::InvitationPtr& invitation, const TicketDistribute::FellowRec& fellow,
                        int invStatus) {
    // The form passes the allocation type and the invitation status as ints; they become enums
    // again here, so the numbers on both sides must stay in step.
    if (auto* detail = ScreenDetail::instance())
      detail->ShowAllocationWindow(ScreenDetail::AllocationType(type), name, tel, ticket, invitation, fellow,
                                   InvStatus(invStatus));
  };
}

}  // namespace

void Install(ScreenController& sc) {
  InstallPickers(sc);
  InstallDetailPickers();
  InstallForm();
}

}  // namespace CompanionWiring
