#pragma once
// The ticket cell: one seat of a reservation (the buyer's own ticket or a
// companion ticket), its seat, holder, price, entry time and share badge.
// TicketItemSelectable is the entry screen's variant, which carries the
// selection that decides what a swipe admits and opens the QR popup of a QR
// ticket. The cells decide; TicketItemCell.qml lays them out.
//
// A cell keeps the ticket and the companion ticket by shared ownership and
// the fellow record by value: a refresh that replaces the stored lists leaves
// what the cell shows intact and never leaves it pointing into a dropped list.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "net/APIRecords.h"

class TicketPeopleHost;

// Which sub-cells a row carries (TicketPerson.Attached).
enum class TicketAttach : qint32 { NONE = 0, BUNDLE = 1, KENMEN = 2, KENMEN_BUNDLE = 3 };

using InvStatus = APIRecords::ResponseInvitation::EInvitationStatus;
using FellowRecord = std::optional<APIRecords::ResponseFellow>;

// The values that belong to one seat: on the buyer's own row they come from
// the ticket, on a companion row from the companion ticket.
struct SeatValues {
  QString seat_type_name, ticket_type_name, gate, seat_area, seat_no;
  qint32 price = 0;
  QString completion_time;
  qint32 status = 0;
  QString bundle_type, bundle_name;
  qint32 bundle_status = 0;
  QString bundle_completion_time, bundle_color, ticket_info;

  static SeatValues Of(const APIRecords::ResponseTicket& t, const APIRecords::ResponseInvitation* inv);
};

// What every cell of one reservation reads alike (and what is costly to find
// out: dates parsed, the distribution verdict), found once per listing by the
// people list. A cell on its own finds it out itself at every Set.
struct TicketWide {
  QString loginTel;
  bool masked = false;  // names and numbers hidden for privacy
  PinoEnums::DistributionType distribution = PinoEnums::DistributionType::Invi_One;
  PinoEnums::TimeAvailability availability = PinoEnums::TimeAvailability::Disable;
  bool pastLastDay = false;  // today is after the performance (end) date

  static TicketWide Of(const APIRecords::ResponseTicket& t);
};

class TicketItem : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(int index MEMBER index NOTIFY changed)
  Q_PROPERTY(QString shareText MEMBER shareText NOTIFY changed)
  Q_PROPERTY(QColor shareColor READ shareColor NOTIFY changed)
  Q_PROPERTY(QColor shareTextColor READ shareTextColor NOTIFY changed)
  Q_PROPERTY(QString zashuText MEMBER ZashuText NOTIFY changed)
  Q_PROPERTY(bool zashuVisible MEMBER zashuVisible NOTIFY changed)
  Q_PROPERTY(QString gateText MEMBER gateText NOTIFY changed)
  Q_PROPERTY(bool gateVisible MEMBER gateVisible NOTIFY changed)
  Q_PROPERTY(QString seatText MEMBER seatText NOTIFY changed)
  Q_PROPERTY(bool seatVisible MEMBER seatVisible NOTIFY changed)
  Q_PROPERTY(QString userNameText MEMBER userNameText NOTIFY changed)
  Q_PROPERTY(bool userNameVisible MEMBER userNameVisible NOTIFY changed)
  Q_PROPERTY(QString userTelText MEMBER userTelText NOTIFY changed)
  Q_PROPERTY(bool userTelVisible MEMBER userTelVisible NOTIFY changed)
  Q_PROPERTY(QString priceText MEMBER priceText NOTIFY changed)
  Q_PROPERTY(bool priceVisible MEMBER priceVisible NOTIFY changed)
  Q_PROPERTY(QString completionText MEMBER completionText NOTIFY changed)
  Q_PROPERTY(bool completionVisible MEMBER completionVisible NOTIFY changed)
  Q_PROPERTY(QColor tagColor MEMBER tagColor NOTIFY changed)
  Q_PROPERTY(bool tagVisible MEMBER tagVisible NOTIFY changed)
  Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor NOTIFY changed)
  Q_PROPERTY(QColor textColor MEMBER textColor NOTIFY changed)
  Q_PROPERTY(bool selected MEMBER Selected NOTIFY changed)
  Q_PROPERTY(bool disabled MEMBER Disabled NOTIFY changed)
  Q_PROPERTY(bool enteredIconVisible MEMBER enteredIconVisible NOTIFY changed)
  Q_PROPERTY(bool selectable READ selectable CONSTANT)
  Q_PROPERTY(bool isQR MEMBER IsQR NOTIFY changed)
  // What a screen reader says for the cell: seat, holder, state.
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
 public:
  explicit TicketItem(QObject* parent = nullptr);

  // Fills the cell. `invitation` is null on the buyer's own row; `fellow` is
  // the companion record of the invitation, when there is one.
  virtual void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
                   const FellowRecord& fellow, InvStatus invStatus, int index, TicketAttach type,
                   std::function<void()> toggleAct);
  void SetIcon(InvStatus invStatus);
  void SetSeatNumber();
  void SetCompletionTime();
  // The entry part (this cell) has entered: its status is USED.
  bool HasEntered() const;
  // The invitation's number, or the ticket's on the buyer's own row.
  QString ReservationNo() const;
  virtual bool selectable() const { return false; }
  QString accessibleName() const;

  // The listing's ticket-wide values; without them each Set finds them out.
  void SetWide(const TicketWide& wide) {
    Wide = wide;
    wideGiven_ = true;
  }

  // "12,000円": thousands separated by commas, then the yen sign.
  static QString FormatPrice(qint32 price);

  // ---- State (the cell's names)
  APIRecords::TicketPtr ticket;
  APIRecords::InvitationPtr invitation;
  FellowRecord fellow;
  bool isApplicantOwnTicket = false;
  bool isApplicant = false;
  int index = 0;
  bool Selected = false;
  bool Disabled = false;
  InvStatus InvStatusValue = InvStatus::UnRegistered;
  std::function<void()> ToggleAct;
  QColor ShareStatusColor;
  bool IsQR = false;
  // The list this cell belongs to (the entry screen's host, or none).
  TicketPeopleHost* host = nullptr;

  // ---- What the layout shows
  QString shareText;
  QString ZashuText;
  bool zashuVisible = true;
  QString gateText, seatText, userNameText, userTelText, priceText, completionText;
  bool gateVisible = false, seatVisible = false, userNameVisible = false, userTelVisible = false;
  bool priceVisible = false, completionVisible = false;
  QColor tagColor;
  bool tagVisible = false;
  QColor backgroundColor;
  QColor textColor;
  bool enteredIconVisible = false;

  QColor shareColor() const;
  QColor shareTextColor() const;
  const SeatValues& seat() const { return seat_; }
  bool masked() const { return masked_; }

 Q_SIGNALS:
  void changed();

 protected:
  void SetShareIcon(InvStatus status, bool isSelected);
  void SetShareIconColor(bool isSelected);
  // A row handed to someone else: provisionally to another person (outside
  // outage mode), or, for the buyer, received by another person.
  bool HandedOutToOther() const;
  // The buyer's companion rows that the admission type keeps from being
  // entered here: true when the row is held back.
  bool HeldBackForBuyer() const;

  SeatValues seat_;
  bool masked_ = false;
  TicketWide Wide;
  bool wideGiven_ = false;

 private:
  void setUserLines();
};

class TicketItemSelectable : public TicketItem {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(bool checkVisible MEMBER checkVisible NOTIFY changed)
  Q_PROPERTY(bool checkBoxVisible MEMBER checkBoxVisible NOTIFY changed)
  Q_PROPERTY(bool qrAreaVisible MEMBER qrAreaVisible NOTIFY changed)
  Q_PROPERTY(QColor faceBackgroundColor MEMBER faceBackgroundColor NOTIFY changed)
 public:
  using TicketItem::TicketItem;

  void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
           const FellowRecord& fellow, InvStatus invStatus, int index, TicketAttach type,
           std::function<void()> toggleAct) override;
  bool selectable() const override { return true; }

  // The text the gate reader reads from a QR ticket (see the .cpp).
  QString GetQRString() const;
  // The same text as the bytes the QR code carries (UTF-8).
  QByteArray GetQRBytes() const;
  void CheckDisable();
  void Select();
  void SuperficialSelect();
  void Deselect();
  void Toggle();
  // The cell's button.
  Q_INVOKABLE void Tap();
  void DisableAndEtc(bool showUsedObj);
  bool TicketUsed() const;
  bool BundleUsed() const;

  bool checkVisible = false;
  bool checkBoxVisible = true;
  bool qrAreaVisible = false;  // QR codes show in the QR popup only
  bool hasQrArea = true;
  QColor faceBackgroundColor;
};

// The detail screen's ticket cell: the base cell with the distribution state
// of the seat (which of the hand-over buttons it offers) and the grey-out of
// seats that can no longer be used. The buttons' actions reach the detail
// screen through `DistributeAct`.
class TicketItemDistribute : public TicketItem {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(bool assignVisible MEMBER assignVisible NOTIFY changed)
  Q_PROPERTY(bool assignCancelVisible MEMBER assignCancelVisible NOTIFY changed)
  Q_PROPERTY(bool distributeCancelVisible MEMBER distributeCancelVisible NOTIFY changed)
  Q_PROPERTY(bool receiveVisible MEMBER receiveVisible NOTIFY changed)
  Q_PROPERTY(bool returnVisible MEMBER returnVisible NOTIFY changed)
  Q_PROPERTY(bool btnInteract MEMBER btnInteract NOTIFY changed)
  Q_PROPERTY(bool space21Visible MEMBER space21Visible NOTIFY changed)
  // Button titles.
  Q_PROPERTY(QString assignTitle READ assignTitle CONSTANT)
  Q_PROPERTY(QString assignCancelTitle READ assignCancelTitle CONSTANT)
  Q_PROPERTY(QString distributeCancelTitle READ distributeCancelTitle CONSTANT)
  Q_PROPERTY(QString receiveTitle READ receiveTitle CONSTANT)
  Q_PROPERTY(QString returnTitle READ returnTitle CONSTANT)
 public:
  enum class Button { Assign, AssignCancel, DistributeCancel, Receive, Return };
  using TicketItem::TicketItem;

  void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
           const FellowRecord& fellow, InvStatus invStatus, int index, TicketAttach type,
           std::function<void()> toggleAct) override;
  // After a distribution step: the new status (and fellow, when given).
  void SetIconAndBtn(InvStatus invStatus, const FellowRecord& fellow);
  bool IsActiveAssignBtn() const { return assignVisible; }
  void HideSpace21() {
    space21Visible = false;
    Q_EMIT changed();
  }
  void ShowSpace21() {
    space21Visible = true;
    Q_EMIT changed();
  }
  Q_INVOKABLE void TapSpecifyOpen() { press(Button::Assign); }
  // Only while the form is open (its cancel button is shown).
  Q_INVOKABLE void TapSpecifyClose() {
    if (assignCancelVisible) press(Button::AssignCancel);
  }
  // The companion form of the cell opened (the assign button gives way to
  // its cancel button) or closed (the other way round).
  void SetFormOpen(bool open);
  Q_INVOKABLE void TapDisributeCancel() { press(Button::DistributeCancel); }
  Q_INVOKABLE void TapReceive() { press(Button::Receive); }
  Q_INVOKABLE void TapReturn() { press(Button::Return); }

  static QString assignTitle();
  static QString assignCancelTitle();
  static QString distributeCancelTitle();
  static QString receiveTitle();
  static QString returnTitle();

  bool assignVisible = false, distributeCancelVisible = false, receiveVisible = false, returnVisible = false;
  bool assignCancelVisible = false;
  bool btnInteract = false;
  bool space21Visible = true;
  std::function<void(TicketItemDistribute*, Button)> DistributeAct;

 private:
  void buttons();
  void distributeRule(const QString& tel, qint32 status, qint32 bundleStatus);
  void companionRule();
  void greyOut();
  void press(Button b);
};
