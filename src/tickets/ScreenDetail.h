#pragma once
// One performance of the holder: the performance header above the
// reservation's tickets per person. The screen refreshes on first start and
// on return from the background, reveals seat numbers that the organiser
// publishes at a set time (only while the device clock agrees with the
// server's), leaves for Top when the ticket went away, and offers the
// distribution controls a companion picker and a row kept above the keyboard.
// DetailScreen.qml lays it out.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/AllocationType.h"
#include "tickets/SeatScheduleWatch.h"
#include "tickets/TicketHeader.h"
#include "tickets/TicketPeople.h"
#include "ui/MarouScreen.h"

class Tween;

// The people list of the detail screen, with its resale button.
class TicketPeopleDetail : public TicketPeople {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the screen")
  Q_PROPERTY(bool resaleVisible MEMBER ResaleButtonVisible NOTIFY resaleChanged)
  Q_PROPERTY(QString resaleTitle READ resaleTitle CONSTANT)
 public:
  explicit TicketPeopleDetail(QObject* parent = nullptr);

  // When the screen starts: the holder's role and the resale button.
  void StartJob();
  void deleteTicket(TicketPerson* row);
  // The resale button (bound in the layout).
  Q_INVOKABLE void ResaleTap();
  static QString resaleTitle();

  bool ResaleButtonVisible = false;

 Q_SIGNALS:
  void resaleChanged();
};

// One entry of the companion picker: a name and a number, kept apart.
struct PickerEntry {
  QString name;  // as shown, "様" included when the source had it
  QString tel;
};

class ScreenDetail : public MarouScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(TicketPeopleDetail* people READ people CONSTANT)
  Q_PROPERTY(TicketHeader* ticketHeader MEMBER THeader NOTIFY layoutChanged)
  Q_PROPERTY(QQuickItem* scrollSizeObj MEMBER ScrollSizeObj NOTIFY layoutChanged)
  Q_PROPERTY(bool inputScreenVisible READ inputScreenVisible NOTIFY editChanged)
  Q_PROPERTY(double bottomSpacerHeight READ bottomSpacerHeight NOTIFY editChanged)
  // How far the whole screen is moved up while a row is edited.
  Q_PROPERTY(double screenOffset READ screenOffset NOTIFY offsetChanged)
 public:
  static constexpr qint64 MoveMs = 300;

  explicit ScreenDetail(QQuickItem* parent = nullptr);
  ~ScreenDetail() override;

  static ScreenDetail* instance();

  // ---- Scene hooks
  void Reload(bool loadAvailable) override;
  void UpdateTicketDat() override { Reload(true); }
  Q_INVOKABLE void ReList() override;
  void ReLayout(const QString& reservation_no);

  // ---- Seat publication
  void CheckSeatScheduleOrNot(bool doRelist);

  // ---- Distribution
  // The operations of the allocation popup (hand over, cancel, receive, return).
  using AllocationType = ::AllocationType;
  // Opens the allocation popup for the row's seat (ScreenController::ShowAllocationScreen).
  void ShowAllocationWindow(AllocationType allocationType, const QString& registerName,
                            const QString& registerTel, const APIRecords::TicketPtr& ticket,
                            const APIRecords::InvitationPtr& invitation, const FellowRecord& fellow,
                            InvStatus invStatus);
  // A hand-over button of a row was tapped: the row becomes the current one.
  void DistributeTapped(TicketPerson* row, TicketItemDistribute::Button button);
  // The receive button: the customer-data prompt first where the seat needs one.
  void ReceiveTapped(TicketPerson* row);

  // ---- Services for the distribution controls
  // The picker of a companion's name and number: the reservation's
  // unregistered companions (isFellow) or the phone's contacts.
  void ShowPhoneNumSelector(bool isFellow, std::function<void(const QString& name, const QString& tel)> act);
  // The chosen entry: the name without a final "様", and the number.
  static void SetNameAndPhoneNum(const PickerEntry& entry,
                                 const std::function<void(const QString&, const QString&)>& act);
  // The companion entries of the current ticket for the picker.
  static QList<PickerEntry> FellowPickerEntries(const APIRecords::ResponseTicket& ticket);
  void StartMoveTicketToScrollTop(TicketPerson* row, QObject* keyboard);
  void StopMoveTicketToScrollTop();
  Q_INVOKABLE void HideKeybord();
  // The application went to the background (true) or returned (false).
  // Reached through the scene controller (AppWiring leads the lifecycle there).
  Q_INVOKABLE void OnApplicationPause(bool paused) override;
  void AndroidAddressBookStatus(const QString& status);

  TicketPeopleDetail* people() { return &TPeople_; }
  bool inputScreenVisible() const { return inputVisible_; }
  double bottomSpacerHeight() const { return spacerHeight_; }
  double screenOffset() const { return offset_; }

  // ---- State (the screen's names)
  QPointer<TicketHeader> THeader;
  QPointer<QQuickItem> ScrollSizeObj;
  QPointer<TicketPerson> CurrentTicketPerson;
  APIRecords::InvitationPtr CurrentInvitation;
  FellowRecord CurrentFellow;
  QPointer<QObject> Keyboard;
  bool CheckSeatScheduleTime = false;
  bool Instanced1stCheatCheck = true;
  // The row edited above the keyboard (gone when a rebuild dropped it).
  QPointer<TicketPerson> EditedRow;

  // What the picker shows (the drum-roll pickers belong to the distribution
  // controls); tests and the controls replace it.
  static std::function<void(const QList<PickerEntry>& entries, bool searchable,
                            std::function<void(const PickerEntry&)> chosen)>
      showPicker;
  // The companion form under a row, where the distribution controls provide
  // one: opened for the row (empty for batch admission, with the picked
  // companion for single admission) and closed again. Without an opener a
  // companion picked for a single-admission seat opens the allocation popup
  // at once.
  static std::function<void(TicketPerson* row, const QString& name, const QString& tel)> openCompanionForm;
  static std::function<void(TicketPerson* row)> closeCompanionForm;
  // Closes the companion form of the current row, if one is open.
  void CloseCurrentCompanionForm();
  // The phone's contacts for the picker: ready flag and entries.
  static std::function<bool()> addressBookReady;
  static std::function<QList<PickerEntry>()> addressBookEntries;

 Q_SIGNALS:
  void layoutChanged();
  void editChanged();
  void offsetChanged();
  // The first refresh finished (tests and benchmarks wait on it).
  void firstRefreshDone();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void FirstStart();
  void OnFrame();
  void setEdit(bool input, double spacer);
  void moveScreen(double to);
  void scrollTo(double listY);

  TicketPeopleDetail TPeople_;
  SeatScheduleWatch seatWatch_{this, CheckSeatScheduleTime, [this] { ReList(); }};
  bool started_ = false;
  bool inputVisible_ = false;
  double spacerHeight_ = 0;
  double offset_ = 0;
  Tween* move_ = nullptr;
  QMetaObject::Connection frameConn_, pickerWait_;
};
