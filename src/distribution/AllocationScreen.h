#pragma once
// The confirmation popup of a handover step: hand a companion ticket to a
// person (REGISTER, by a typed or picked number; REQUEST, to a companion the
// server lists), cancel a handover not yet received, receive a ticket handed
// to the holder, or return it. It shows the ticket and the companion, sends
// the one request of the step, corrects the stored ticket once the server
// has accepted it, reloads the tickets and reports the result.
//
// The popup is gone by the time the answer arrives: what the answer needs is
// copied into an AllocationJob when the holder confirms. Nothing stored is
// touched before the server's 200, so a closed popup or a failed request
// leaves the tickets as they were.

#include <QColor>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/AllocationType.h"
#include "core/PopupOverlay.h"
#include "tickets/TicketItem.h"
#include "tickets/TicketKenmen.h"

// One confirmed step: the copies the request and its answer work with.
struct AllocationJob {
  AllocationType type = AllocationType::DISTRIBUTE_CANCEL;
  QString registerName;
  QString registerTel;  // digits only ("09012345678")
  APIRecords::TicketPtr ticket;
  APIRecords::InvitationPtr invitation;
  FellowRecord fellow;
  InvStatus invStatus = InvStatus::UnRegistered;
  bool ownApplicantTicket = false;  // the buyer's own seat (status Applicant)

  // The seat the request names: the companion ticket's number; for a handover
  // of the buyer's own seat the ticket's reservation_user_no, or the
  // reservation number followed by "001" when that is empty.
  QString ReservationNo() const;
  // The number the request and the local corrections use.
  QString Tel() const;
};

class AllocationScreen : public PopupOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the popup stack")
  Q_PROPERTY(QString titleText READ titleText NOTIFY shownChanged)
  Q_PROPERTY(QString noticeText READ noticeText NOTIFY shownChanged)
  Q_PROPERTY(QString buttonText READ buttonText NOTIFY shownChanged)
  Q_PROPERTY(QColor buttonColor READ buttonColor NOTIFY shownChanged)
  Q_PROPERTY(QColor buttonTextColor READ buttonTextColor NOTIFY shownChanged)
  Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
  Q_PROPERTY(TicketItem* ticketItem READ ticketItemObj CONSTANT)
  Q_PROPERTY(TicketFellow* fellowItem READ fellowItemObj CONSTANT)
  Q_PROPERTY(bool submitting READ submitting NOTIFY shownChanged)
 public:
  using Type = AllocationType;
  // How a request is sent (the server client by default; tests replace it).
  using Send = std::function<void(const AllocationJob& job, std::function<void(int status)> answered)>;
  static Send& SendRequest();

  explicit AllocationScreen(PopupStack* stack);
  QUrl templateUrl() const override;
  bool HistoryClose() override;
  Q_INVOKABLE void BackgroundTapped() override;

  // Stores the arguments, sets title, notice and button of the type and
  // fills the ticket and companion cells.
  void Show(Type allocationType, const QString& registerName, const QString& registerTel,
            const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
            const FellowRecord& fellow, InvStatus invStatus);
  // The primary button: one request per showing, however fast it is tapped.
  Q_INVOKABLE void Submit();
  // The close button: nothing is sent, nothing stored changes.
  Q_INVOKABLE void CloseTapped();

  // The popup of `type` on the popup stack (precedence PreEnter).
  static AllocationScreen* Open(PopupStack* stack, Type type, const QString& registerName,
                                const QString& registerTel, const APIRecords::TicketPtr& ticket,
                                const APIRecords::InvitationPtr& invitation, const FellowRecord& fellow,
                                InvStatus invStatus);

  // ---- After the answer (public for the tests of each step)
  // Runs the job's request and its answer.
  static void Run(const AllocationJob& job);
  // The answer of the job's request: on 200 the local correction, the save,
  // the row's new state and the reload; otherwise the error dialog only.
  static void Answered(const AllocationJob& job, int status);
  // Refreshes the tickets and reports `message` (see the .cpp).
  static void LoadTicketAndMessage(Type type, const QString& message, bool goTop);

  // ---- Local corrections on the stored current ticket (first match wins)
  static void LocalCancel(const QString& invitationNo);
  static void LocalReceive(const QString& invitationNo);
  // The companion ticket `invitationNo` (the detail screen's current one) goes to tel.
  static void LocalDistributeInvitation(const QString& tel, const QString& invitationNo);
  // The open fellow (status 0 or less, no companion ticket yet) with this
  // number, handed the companion ticket; none when there is none.
  static FellowRecord LocalDistributeFellow(const QString& tel, const QString& invitationNo);
  static void LocalDelete();

  // ---- State (the popup's names)
  Type allocationType = Type::DISTRIBUTE_CANCEL;
  QString RegisterName;
  QString RegisterTel;
  APIRecords::TicketPtr Ticket;
  APIRecords::InvitationPtr Invitation;
  FellowRecord Fellow;
  InvStatus InvStatusValue = InvStatus::UnRegistered;
  bool isWTap = false;

  QString titleText() const { return title_; }
  QString noticeText() const { return notice_; }
  QString buttonText() const { return button_; }
  QColor buttonColor() const { return buttonColor_; }
  QColor buttonTextColor() const { return buttonTextColor_; }
  static QString closeTitle();
  bool submitting() const { return isWTap; }
  TicketItem* ticketItemObj() { return ticketItem_; }
  TicketFellow* fellowItemObj() { return fellowItem_; }

 Q_SIGNALS:
  void shownChanged();

 private:
  AllocationJob job() const;
  void ConfirmReturn(const AllocationJob& job);

  QString title_, notice_, button_;
  QColor buttonColor_, buttonTextColor_;
  // Children, so that they outlive the popup's own destruction, which the
  // layout that binds to them hears of first.
  TicketItem* ticketItem_;
  TicketFellow* fellowItem_;
};
