#pragma once
// The customer-data modal: the holder's name, reading, birth date, sex,
// address and a verified e-mail address, entered as steps that slide in from
// the side, with a progress bar and the footer's back button. The working
// copy lives in AppInfo::CustomerDat (never stored); a successful save
// records its moment in AppInfo::CustomerDatRecorded.

#include <QList>
#include <QPointer>
#include <QStringList>

#include "core/ModalScreen.h"
#include "core/Tween.h"
#include "customer/ButtonCDForm.h"
#include "customer/CustomerDatRules.h"

class QQuickItem;

class ModalCustomerDat : public ModalScreen {
  Q_OBJECT
  Q_PROPERTY(int step READ stepValue NOTIFY stepChanged)
  Q_PROPERTY(int leavingStep READ leavingStepValue NOTIFY stepChanged)
  // -1..1: where the entering view stands, in screen widths from the centre.
  Q_PROPERTY(double slide READ slide NOTIFY slideChanged)
  Q_PROPERTY(double progressWidth READ progressWidth NOTIFY stepChanged)
  Q_PROPERTY(bool progressPointerVisible READ progressPointerVisible NOTIFY stepChanged)
  // The step labels along the bar, the pointer's text and the labels' opacity.
  Q_PROPERTY(QStringList progressTitles READ progressTitles CONSTANT)
  Q_PROPERTY(QString progressPointerTitle READ progressPointerTitle NOTIFY stepChanged)
  Q_PROPERTY(double progressLabelOpacity READ progressLabelOpacity NOTIFY stepChanged)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString emailTitle READ emailTitle CONSTANT)
  Q_PROPERTY(QString emailSentence READ emailSentence CONSTANT)
  Q_PROPERTY(QString phone READ phone CONSTANT)
  Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY formsChanged)
  Q_PROPERTY(QString email READ email NOTIFY formsChanged)
  Q_PROPERTY(QVariantList dataRows READ dataRows NOTIFY formsChanged)
  Q_PROPERTY(QObject* emailForm READ emailForm CONSTANT)
  Q_PROPERTY(QObject* passcodeForm READ passcodeForm CONSTANT)
  Q_PROPERTY(QObject* nameLastForm READ nameLastForm CONSTANT)
  Q_PROPERTY(QObject* nameFirstForm READ nameFirstForm CONSTANT)
  Q_PROPERTY(QObject* kanaLastForm READ kanaLastForm CONSTANT)
  Q_PROPERTY(QObject* kanaFirstForm READ kanaFirstForm CONSTANT)
  Q_PROPERTY(QObject* postalForm READ postalForm CONSTANT)
  Q_PROPERTY(QObject* cityForm READ cityForm CONSTANT)
  Q_PROPERTY(QObject* townForm READ townForm CONSTANT)
  Q_PROPERTY(QObject* buildingForm READ buildingForm CONSTANT)
  Q_PROPERTY(QObject* yearPicker READ yearPicker CONSTANT)
  Q_PROPERTY(QObject* monthPicker READ monthPicker CONSTANT)
  Q_PROPERTY(QObject* dayPicker READ dayPicker CONSTANT)
  Q_PROPERTY(QObject* prefecturePicker READ prefecturePicker CONSTANT)
  Q_PROPERTY(QObject* sexRadios READ sexRadios CONSTANT)
  // The display insets (layout units) the header and the footer keep clear.
  Q_PROPERTY(double topInset READ topInset CONSTANT)
  Q_PROPERTY(double bottomInset READ bottomInset CONSTANT)
  // The text form being edited with the on-screen keyboard, if any.
  Q_PROPERTY(QObject* editedForm READ editedForm NOTIFY formsChanged)
  Q_PROPERTY(bool keyboardOpen READ keyboardOpen NOTIFY formsChanged)
  // The system draws no keyboard (desktop simulator): the layout shows a stand-in.
  Q_PROPERTY(bool keyboardStandIn READ keyboardStandIn CONSTANT)
 public:
  enum class Step { None, Agreement, Email, Passcode, Input, Verify, Done, Identification, Menu };
  Q_ENUM(Step)
  static constexpr qint64 SlideDuration = 250;

  explicit ModalCustomerDat(PopupStack* stack);
  ~ModalCustomerDat() override;
  QUrl templateUrl() const override;

  void Show(Step step, Callback positiveCallback = {}, Callback negativeCallback = {});
  void MoveToNext(Step step);
  void SetNavigationBack(Step back, Step current);

  // The step's primary button (enabled or not), the passcode step's e-mail
  // change, the input step's address look-up, the identification step's
  // re-registration and the menu's second button.
  Q_INVOKABLE void PrimaryTapped();
  Q_INVOKABLE void ChangeEmailTapped();
  Q_INVOKABLE void AddressTapped();
  Q_INVOKABLE void ReregistrationTapped();
  Q_INVOKABLE void MenuInputTapped();
  // A text of the layout by its key.
  Q_INVOKABLE QString text(const QString& key) const;

  // A text form opened its keyboard / closed it (the forms' callbacks).
  void ShowInputScreen(ButtonCDForm* form);
  void HideInputScreen();
  // Layout units of `layout`'s window the open keyboard covers; 0 while closed.
  Q_INVOKABLE double keyboardRoom(QQuickItem* layout) const;
  // The content position of a step that keeps the edited form above the
  // keyboard (see CustomerDatRules::ContentYKeepingInView).
  Q_INVOKABLE double contentYKeepingInView(double contentY, double fieldTop, double fieldBottom,
                                           double buttonBottom, double viewHeight,
                                           double contentHeight) const;
  // Room kept around the edited form, in layout units.
  static constexpr double KeptInViewMargin = 16;

  // The birth-date check of the three pickers; the message is empty when valid.
  QString CheckBirthDate(bool showCaution);
  // Messages of every invalid input form, as the disabled primary button shows them.
  QStringList CollectInputErrors();

  Step StepNow = Step::None;
  QPointer<ButtonCDForm> CDForm;  // the form being edited, if any
  QString Passcode;  // the check value of the last "mail/auth"
  int WrongPasscodes = 0;

  int stepValue() const { return int(StepNow); }
  int leavingStepValue() const { return int(leaving_); }
  double slide() const { return slide_; }
  double progressWidth() const;
  bool progressPointerVisible() const { return StepNow != Step::Identification && StepNow != Step::Menu; }
  QStringList progressTitles() const { return progressTitles_; }
  QString progressPointerTitle() const;
  double progressLabelOpacity() const { return progressPointerVisible() ? 1.0 : 0.3; }
  QString title() const { return title_; }
  QString emailTitle() const;
  QString emailSentence() const;
  QString phone() const;
  bool primaryEnabled() const;
  QString email() const;
  QVariantList dataRows() const;

  ButtonCDForm* emailForm() { return &email_; }
  ButtonCDForm* passcodeForm() { return &passcode_; }
  ButtonCDForm* nameLastForm() { return &nameLast_; }
  ButtonCDForm* nameFirstForm() { return &nameFirst_; }
  ButtonCDForm* kanaLastForm() { return &kanaLast_; }
  ButtonCDForm* kanaFirstForm() { return &kanaFirst_; }
  ButtonCDForm* postalForm() { return &postal_; }
  ButtonCDForm* cityForm() { return &city_; }
  ButtonCDForm* townForm() { return &town_; }
  ButtonCDForm* buildingForm() { return &building_; }
  ButtonCDCallDrum* yearPicker() { return &year_; }
  ButtonCDCallDrum* monthPicker() { return &month_; }
  ButtonCDCallDrum* dayPicker() { return &day_; }
  ButtonCDCallDrum* prefecturePicker() { return &prefecture_; }
  ButtonCDRadios* sexRadios() { return &sex_; }
  double topInset() const;
  double bottomInset() const;
  QObject* editedForm() const { return keyboardOpen() ? CDForm.data() : nullptr; }
  bool keyboardOpen() const { return CDForm && CDForm->inFocus(); }
  bool keyboardStandIn() const;

 Q_SIGNALS:
  void stepChanged();
  void slideChanged();
  void formsChanged();

 private:
  void setupForms();
  void enterStep(Step step);
  void showEmailStep();
  void showInputStep();
  void fetchCustomerData(bool forIdentification);
  void copyInputToData();
  void fillInputFromData();
  CustomerDatRules::BirthDate chosenBirthDate() const;
  void sendMail();
  void checkPasscode();
  void save();
  void confirmIdentity();
  void startReregistration();

  QString title_;
  QStringList progressTitles_;
  Step leaving_ = Step::None;
  double slide_ = 0;
  Tween slideTween_;
  bool requestRunning_ = false;
  ButtonCDForm email_, passcode_, nameLast_, nameFirst_, kanaLast_, kanaFirst_, postal_, city_, town_, building_;
  ButtonCDCallDrum year_, month_, day_, prefecture_;
  ButtonCDRadios sex_;
};
