#pragma once
// The tickets of one reservation per person. The buyer sees his own ticket
// and every companion ticket; a companion sees only the ticket handed to him.
// One list class serves the detail screen (rows with the distribution state
// and the companion each seat went to) and the entry screen (selectable rows
// whose selection decides what a swipe admits, single tickets or bundle
// parts). The list also runs the ticket-face accordion, places the detail
// hint balloon once, and counts the tickets still enterable.
//
// Rows keep their ticket and companion ticket by shared ownership and the
// stored records' keys (reservation_no, invitation_reservation_no): a refresh
// that replaces the stored lists while a row is on screen or being edited
// never leaves a row pointing into a dropped list, and a write-back goes to
// the record that is stored now, found again by its key (StoreFellow).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "tickets/TicketBundle.h"
#include "tickets/TicketItem.h"
#include "tickets/TicketKenmen.h"

class BalloonHint;
class QQmlComponent;
class TicketPeopleHost;

class TicketPerson : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(TicketItem* ticketItem READ ticketItemObj CONSTANT)
  Q_PROPERTY(TicketBundle* bundleItem READ bundleItemObj CONSTANT)
  Q_PROPERTY(TicketKenmen* kenmenItem READ kenmenItemObj CONSTANT)
  Q_PROPERTY(TicketFellow* fellowItem READ fellowItemObj CONSTANT)
  Q_PROPERTY(QObject* distributeItem READ distributeItemObj CONSTANT)
  Q_PROPERTY(int attached READ attached CONSTANT)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
  // Height the row keeps free under its hand-over buttons for the detail hint.
  Q_PROPERTY(double hintRoom READ hintRoom NOTIFY hintRoomChanged)
 public:
  TicketPerson(TicketAttach attached, bool selectable, bool withFellow, QObject* parent = nullptr);

  void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
           const FellowRecord& fellow, InvStatus invStatus, int index, TicketAttach type,
           std::function<void()> toggleAct, std::function<void(TicketKenmen*)> openCloseAct);
  // Hands the listing's ticket-wide values to the cells (before Set).
  void SetWide(const TicketWide& wide);

  // ---- Allocation flow: a distribution step changed this row
  void SetIconAndBtnAndShowFellow(InvStatus invStatus, const APIRecords::ResponseFellow& fellow);
  void SetIconAndBtnAndHideFellow(InvStatus invStatus);
  void SetIconAndBtn(InvStatus invStatus);

  // ---- Parts (isBundle: the bundle part, else the entry part)
  void SetSeatNumber();
  void SetCompletionTime(bool isBundle);
  bool IsDisable(bool isBundle) const;
  bool IsDisableEntryAndBundle() const { return IsDisable(false) && IsDisable(true); }
  bool HasEntered(bool isBundle) const;
  bool Selected(bool isBundle) const;
  void Deselect(bool isBundle);
  // Shows the part as used.
  void Disable(bool isBundle);
  bool IsActiveAssignBtn() const;

  // ---- Accessors (they read the ticket cell)
  const APIRecords::TicketPtr& ticket() const { return ticketItem->ticket; }
  const APIRecords::InvitationPtr& invitation() const { return ticketItem->invitation; }
  const FellowRecord& fellow() const { return ticketItem->fellow; }
  void setFellow(const FellowRecord& f) { ticketItem->fellow = f; }
  QString ReservationNo() const { return ticketItem->ReservationNo(); }
  InvStatus invStatus() const { return ticketItem->InvStatusValue; }
  void setInvStatus(InvStatus s) { ticketItem->InvStatusValue = s; }

  // ---- The stored records now, found by key (null when a refresh dropped them)
  APIRecords::TicketPtr LiveTicket() const;
  APIRecords::InvitationPtr LiveInvitation() const;
  // Writes a companion's record into the stored ticket of this row, replacing
  // the fellow of the same invitation or adding it; false (nothing written)
  // when the stored lists no longer hold this row's ticket or invitation.
  bool StoreFellow(const APIRecords::ResponseFellow& fellow);

  // ---- The companion form (made and filled by its owner)
  struct DistributeHooks {
    std::function<QObject*(TicketPerson* row)> make;
    std::function<void(TicketPerson* row, int index, TicketAttach type, std::function<void()> toggleAct)> set;
  };
  static DistributeHooks& distributeHooks();
  QObject* distributeItemObj() const { return DistributeItem; }

  QString accessibleName() const;
  int attached() const { return int(Attached); }
  double hintRoom() const { return hintRoom_; }
  void setHintRoom(double room) {
    if (room == hintRoom_) return;
    hintRoom_ = room;
    Q_EMIT hintRoomChanged();
  }
  TicketItem* ticketItemObj() const { return ticketItem; }
  TicketBundle* bundleItemObj() const { return bundleItem; }
  TicketKenmen* kenmenItemObj() const { return KenmenItem; }
  TicketFellow* fellowItemObj() const { return FellowItem; }

  TicketAttach Attached;
  TicketItem* ticketItem = nullptr;
  TicketBundle* bundleItem = nullptr;
  TicketKenmen* KenmenItem = nullptr;
  QObject* DistributeItem = nullptr;  // the companion form, where a screen adds one
  TicketFellow* FellowItem = nullptr;

 Q_SIGNALS:
  void changed();
  void hintRoomChanged();

 private:
  double hintRoom_ = 0;
  QString reservationNo_;  // the ticket's key
  QString invitationNo_;   // the companion ticket's key, empty on the own row
};

class TicketPeople : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the screen")
  Q_PROPERTY(QList<QObject*> rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(int count READ count NOTIFY rowsChanged)
  Q_PROPERTY(QString selectionText MEMBER SelectionText NOTIFY selectionChanged)
  Q_PROPERTY(bool isDetailScreen MEMBER IsDetailScreen NOTIFY rowsChanged)
  // The scrolling view of the layout (a Flickable or ListView) and the balloon template.
  Q_PROPERTY(QQuickItem* scroll MEMBER Scroll NOTIFY rowsChanged)
  Q_PROPERTY(QQmlComponent* balloonTemplate MEMBER balloonTemplate NOTIFY rowsChanged)
 public:
  explicit TicketPeople(QObject* parent = nullptr);
  ~TicketPeople() override;

  // ---- Building
  // Rebuilds for the current ticket; on the entry screen hands the enterable
  // count to the host.
  Q_INVOKABLE void ReList();
  void PopulateList();
  void Relayout();
  // The ticket the list shows: the stored current ticket unless one is given.
  void SetTicket(const APIRecords::TicketPtr& ticket) { ticket_ = ticket; }
  APIRecords::TicketPtr Ticket() const;

  // ---- Selection (entry screen)
  void Toggle();
  void DeselectPrevSelected(bool isBundle);
  QList<TicketPerson*> GetSelectedTickets(bool isBundle) const;
  QList<TicketPerson*> GetOpenTickets() const;
  QList<TicketPerson*> GetNotDisabled() const;
  int GetNotDisabledCount() const;

  // ---- Ticket-face accordion
  void AccodionOpenClose(TicketKenmen* cell);
  bool accordionRunning() const { return bool(accordion_); }

  // ---- Rows
  // Rows in creation order; displayed() in display order.
  const QList<TicketPerson*>& Tickets() const { return Tickets_; }
  const QList<TicketPerson*>& displayed() const { return display_; }
  QList<QObject*> rows() const;
  int count() const { return int(display_.size()); }
  // The layout item of a displayed row (null without a layout).
  QQuickItem* RowItem(const TicketPerson* row) const;
  void RemoveRow(TicketPerson* row);

  QString SelectionText;
  TicketPeopleHost* EntryScreen = nullptr;
  bool IsDetailScreen = false;
  QPointer<QQuickItem> Scroll;
  QPointer<QQmlComponent> balloonTemplate;
  bool IsQR = false;
  QPointer<TicketPerson> BalloonTP;
  QPointer<BalloonHint> Balloon;
  bool IsApplicant = false;
  bool TicketsSelectable = true;
  // The detail screen's answer to a row's hand-over button.
  std::function<void(TicketPerson*, TicketItemDistribute::Button)> distributeAct;

  static QString CountText(const QString& value);

 Q_SIGNALS:
  void rowsChanged();
  void selectionChanged();
  // The list was rebuilt and laid out (tests and benchmarks wait on it).
  void relayoutDone();

 protected:
  virtual void clearRows();

 private:
  TicketPerson* CreatePerson(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& inv,
                             const FellowRecord& fellow, int index, const TicketWide& wide);
  void DistributeAppTicketCheckOther();
  void firstSelection();
  void reorder();
  void startHint();
  void placeBalloon();
  void setCount(const QString& value);
  void afterFrames(int n, std::function<void()> fn);
  void accordionStep();
  void stopAccordion();
  void retire(const QList<TicketPerson*>& rows);

  APIRecords::TicketPtr ticket_;
  QList<TicketPerson*> Tickets_;
  QList<TicketPerson*> display_;
  QList<QPointer<TicketPerson>> retired_;  // dropped rows, deleted shortly after
  quint64 listing_ = 0;
  // The running accordion animation.
  struct Accordion {
    QPointer<TicketKenmen> cell;
    double target = 0;
    bool scrollAlong = false;
  };
  std::optional<Accordion> accordion_;
  QMetaObject::Connection accordionConn_;
};
