#pragma once
// The fold-out companion form under a ticket cell of the detail screen. For a
// batch-admission ticket the holder types the companion's name and mobile
// number or takes them from the contacts; for a single-admission ticket the
// holder picks one of the companions the server lists. The confirm button
// opens the allocation popup. What the form needs from the detail screen
// (the current row, keeping the row above the keyboard, the pickers, the
// allocation popup) comes through `Services`, filled by the app's wiring.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "core/Tween.h"
#include "net/APIRecords.h"

class TicketDistribute : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made with its ticket row")
  Q_PROPERTY(double height READ height NOTIFY heightChanged)
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
  Q_PROPERTY(bool isBatch READ isBatch NOTIFY changed)
  Q_PROPERTY(QString nameText READ nameText NOTIFY changed)
  Q_PROPERTY(QString telText READ telText NOTIFY changed)
  Q_PROPERTY(bool namePlaceholderVisible READ namePlaceholderVisible NOTIFY changed)
  Q_PROPERTY(bool telPlaceholderVisible READ telPlaceholderVisible NOTIFY changed)
  Q_PROPERTY(bool samaVisible READ samaVisible NOTIFY changed)
  Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY changed)
  Q_PROPERTY(bool contactsVisible READ contactsVisible NOTIFY changed)
  Q_PROPERTY(QColor nameIconColor READ nameIconColor NOTIFY changed)
  Q_PROPERTY(QColor telIconColor READ telIconColor NOTIFY changed)
  Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
  Q_PROPERTY(QString telPlaceholder READ telPlaceholder CONSTANT)
  Q_PROPERTY(QString contactsTitle READ contactsTitle CONSTANT)
  Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT)
  Q_PROPERTY(QString samaText READ samaText CONSTANT)
 public:
  using TicketPtr = APIRecords::TicketPtr;
  using InvitationPtr = APIRecords::InvitationPtr;
  using FellowRec = std::optional<APIRecords::ResponseFellow>;

  // Unfolded heights for single and batch admission.
  static constexpr double SingleHeight = 155;
  static constexpr double BatchHeight = 209;
  static constexpr qint64 FoldMs = 200;
  // The allocation popup types the form opens (as the popup numbers them).
  static constexpr int TypeRegister = 3;
  static constexpr int TypeRequest = 4;

  struct Services {
    // The form's row becomes the detail screen's current person.
    std::function<void(QObject* row)> makeCurrent;
    // Keep the row above the keyboard while a field is edited, and stop.
    std::function<void(QObject* row, QObject* keyboard)> keepInView;
    std::function<void()> stopKeepInView;
    // The companion pickers of the detail screen: the server's companions of
    // the reservation, or the phone's contacts. `none` runs when nothing was
    // chosen (closed, or the contacts could not be read).
    using Chosen = std::function<void(const QString& name, const QString& tel)>;
    std::function<void(Chosen chosen, std::function<void()> none)> showFellowPicker;
    std::function<void(Chosen chosen, std::function<void()> none)> showContactPicker;
    // The companion the detail screen holds now (single admission).
    std::function<FellowRec()> currentFellow;
    std::function<void(int type, const QString& name, const QString& tel, const TicketPtr&,
                       const InvitationPtr&, const FellowRec&, int invStatus)>
        showAllocation;
  };
  static Services& services();

  explicit TicketDistribute(QObject* row = nullptr);

  void Set(const TicketPtr& ticket, const InvitationPtr& invitation, const FellowRec& fellow, int invStatus,
           int index, int type, std::function<void()> toggleAct);
  Q_INVOKABLE void Open(const QString& name, const QString& phoneNum);
  Q_INVOKABLE void Close();
  Q_INVOKABLE void OpenToggle();
  void SetNameAndPhoneNum(const QString& name, const QString& phoneNum);

  // Taps on the name and the number, the contacts button and confirm.
  Q_INVOKABLE void TapName();
  Q_INVOKABLE void TapPhoneNum();
  Q_INVOKABLE void ShowPhoneListSelector();
  Q_INVOKABLE void Confirm();

  // The keyboard's text changed, and the keyboard closed.
  Q_INVOKABLE void NameTextChanged(const QString& value);
  Q_INVOKABLE void TelTextChanged(const QString& value);
  Q_INVOKABLE void KeyboardClosed();
  // The detail screen's input catcher was tapped: the keyboard goes away.
  Q_INVOKABLE void hide();
  // The desktop entry fields.
  Q_INVOKABLE void NameTextChangedPC(const QString& value);
  Q_INVOKABLE void NameTextChangedDonePC();
  Q_INVOKABLE void TelTextChangedPC(const QString& value);

  // Went to the background (true) or returned (false).
  void OnApplicationPause(bool paused);

  double height() const { return height_; }
  bool isOpen() const { return IsOpen; }
  bool isBatch() const { return isBatch_; }
  QString nameText() const { return nameField_; }
  QString telText() const { return telField_; }
  bool namePlaceholderVisible() const { return nameField_.isEmpty(); }
  bool telPlaceholderVisible() const { return telField_.isEmpty(); }
  bool samaVisible() const { return !nameField_.isEmpty(); }
  bool confirmEnabled() const { return confirmEnabled_; }
  bool contactsVisible() const { return isBatch_; }
  QColor nameIconColor() const;
  QColor telIconColor() const;
  static QString namePlaceholder();
  static QString telPlaceholder();
  static QString contactsTitle();
  static QString confirmTitle();
  static QString samaText();

  // ---- State (the form's names)
  bool IsOpen = false;
  QString NameStr, RegisterTel;
  bool permissionRequested = false;
  bool IsNameMode = false;
  TicketPtr Ticket;
  InvitationPtr Invitation;
  FellowRec Fellow;
  int InvStatus = 0;
  bool BtnPhoneListTapped = false;

 Q_SIGNALS:
  void changed();
  void heightChanged();
  // The text to put back into the open field (after a cut or a clean-up).
  void textWrittenBack(bool name, const QString& text);
  // The open field gives up its keyboard.
  void keyboardHidden();

 private:
  enum class Editing { None, Name, Tel };
  void foldTo(double to, std::function<void()> done = {});
  void recheck();
  void startEditing(Editing field);
  void openContactPicker();
  void setTel(const QString& typed);

  QPointer<QObject> row_;
  bool isBatch_ = true;
  QString nameField_, telField_;
  bool confirmEnabled_ = false;
  Editing editing_ = Editing::None;
  double height_ = 0;
  Tween fold_;
};
