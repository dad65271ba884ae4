/*
 * Declares the bundle cell's state as plain members that QML reads through properties sharing one
 * signal. Assigning a member in C++ notifies nobody, so code that changes one has to emit changed
 * afterwards. The selectable class adds selection by overriding Set and Disable, which the base
 * class reaches through virtual calls.
 */
#pragma once
// The bundle cell: the second right on a ticket (goods, a drink ...) that is
// redeemed apart from admission, with its exchange time, used and expired
// marks. TicketBundleSelectable is the entry screen's variant. Laid out by
// TicketBundleCell.qml.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "tickets/TicketItem.h"

// Give the shared values with SetWide and the host before Set, because Set already runs the
// disable rules that read them.
class TicketBundle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(QString typeText MEMBER typeText NOTIFY changed)
  Q_PROPERTY(QString nameText MEMBER nameText NOTIFY changed)
  Q_PROPERTY(QString completionText MEMBER completionText NOTIFY changed)
  Q_PROPERTY(bool completionVisible MEMBER completionVisible NOTIFY changed)
  Q_PROPERTY(QColor tagColor MEMBER tagColor NOTIFY changed)
  Q_PROPERTY(bool tagVisible MEMBER tagVisible NOTIFY changed)
  Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor NOTIFY changed)
  Q_PROPERTY(QColor textColor MEMBER textColor NOTIFY changed)
  Q_PROPERTY(bool usedIconVisible MEMBER usedIconVisible NOTIFY changed)
  Q_PROPERTY(bool expiredIconVisible MEMBER expiredIconVisible NOTIFY changed)
  Q_PROPERTY(bool selected MEMBER Selected NOTIFY changed)
  Q_PROPERTY(bool disabled MEMBER Disabled NOTIFY changed)
  Q_PROPERTY(bool checkVisible MEMBER checkVisible NOTIFY changed)
  Q_PROPERTY(bool checkBoxVisible MEMBER checkBoxVisible NOTIFY changed)
  Q_PROPERTY(bool selectable READ selectable CONSTANT)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
 public:
  explicit TicketBundle(QObject* parent = nullptr);

  // A null ticket is stored, but the call then returns without deriving anything or signalling.
  virtual void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
                   const FellowRecord& fellow, InvStatus invStatus, std::function<void()> toggleAct);
  void SetCompletionTime();
  // The bundle part has been exchanged.
  bool HasEntered() const;
  // Dereferences the ticket, so it may run just after a Set with a ticket.
  void CheckDisable();
  void DisableAndEtc(bool used, bool isMask);
  virtual void Disable();
  virtual bool selectable() const { return false; }
  QString accessibleName() const;
  // Stays in force for later Set calls too, as nothing lowers wideGiven_ again.
  void SetWide(const TicketWide& wide) {
    Wide = wide;
    wideGiven_ = true;
  }

  APIRecords::TicketPtr ticket;
  APIRecords::InvitationPtr invitation;
  // This row is the buyer's own, judged by the status given to Set; isApplicant instead says that
  // the logged-in phone number is the buyer's. On a companion row seen by the buyer the first is
  // false and the second true.
  bool isApplicantOwnTicket = false;
  bool isApplicant = false;
  bool Selected = false;
  bool Disabled = false;
  InvStatus ShareStatus = InvStatus::UnRegistered;
  std::function<void()> ToggleAct;
  // May stay null, which counts as not being in fellow approval mode.
  TicketPeopleHost* host = nullptr;

  QString typeText, nameText, completionText;
  bool completionVisible = false;
  QColor tagColor;
  bool tagVisible = false;
  QColor backgroundColor;
  QColor textColor;
  bool usedIconVisible = false;
  bool expiredIconVisible = false;
  bool checkVisible = false;
  bool checkBoxVisible = false;

 Q_SIGNALS:
  void changed();

 protected:
  // Copied by Set from the ticket or the invitation; the status and time rules read this copy.
  SeatValues seat_;
  TicketWide Wide;
  bool wideGiven_ = false;
};

class TicketBundleSelectable : public TicketBundle {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
 public:
  using TicketBundle::TicketBundle;

  void Set(const APIRecords::TicketPtr& ticket, const APIRecords::InvitationPtr& invitation,
           const FellowRecord& fellow, InvStatus invStatus, std::function<void()> toggleAct) override;
  void Disable() override;
  bool selectable() const override { return true; }
  void Select();
  void Deselect();
  void Toggle();
  // Does nothing on a disabled cell.
  Q_INVOKABLE void Tap();
};
