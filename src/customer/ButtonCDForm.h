#pragma once
// The controls of the customer-data steps: a one-line text form with its
// keyboard filters and validation, a button that opens a drum-roll picker,
// and a group of large check buttons of which one is chosen. The layouts
// (label, required mark, placeholder, in-focus mark, caution frame) bind to
// these objects; the keyboard's edits arrive through TextEdited and its
// closing through KeyboardClosed.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ButtonCDForm : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ TextValue WRITE SetTextValue NOTIFY changed)
  Q_PROPERTY(QString label MEMBER Label NOTIFY changed)
  Q_PROPERTY(QString placeholder MEMBER Placeholder NOTIFY changed)
  Q_PROPERTY(bool placeholderVisible READ placeholderVisible NOTIFY changed)
  Q_PROPERTY(bool required MEMBER IsRequired NOTIFY changed)
  Q_PROPERTY(bool valid READ valid NOTIFY changed)
  Q_PROPERTY(bool caution READ caution NOTIFY changed)
  Q_PROPERTY(bool inFocus READ inFocus NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(int keyboardType READ keyboardTypeValue CONSTANT)
  Q_PROPERTY(int charMax MEMBER CharMax NOTIFY changed)
  Q_PROPERTY(QString requiredMark READ requiredMark CONSTANT)
 public:
  enum class FormType { NameLast, NameFirst, KanaLast, KanaFirst, City, Street, Building, Postalcode, Email, Phone, Passcode };
  Q_ENUM(FormType)
  enum class KeyboardType { Default, NumberPad, PhonePad, Email };
  Q_ENUM(KeyboardType)

  // Error-text code of an empty required form, by FormType (0: no text).
  static constexpr int NotEnteredCode[] = {359, 361, 363, 365, 376, 378, 0, 372, 369, 0, 0};

  ButtonCDForm(FormType item, KeyboardType keyboard, bool required, QObject* parent = nullptr);

  // The error text of a code (the popup stack's by default; tests replace it).
  static std::function<QString(int)>& ErrorTextOf();
  // Where messages of a closed keyboard go (a short message by default).
  static std::function<void(const QString&)>& ShowMessage();

  void Setup(const QString& label, const QString& placefolder, int charMax, const QString& regexStr,
             std::function<void(ButtonCDForm*)> showInputScreen = {}, std::function<void()> hideInputScreen = {});

  QString TextValue() const { return text_; }
  // Sets the text as stored data: checks it, then shows the caution when it
  // is invalid and not empty and hides it when required, valid and not empty.
  void SetTextValue(const QString& text);

  void CheckValid();
  bool CheckValidAndDisplay();

  // A tap on the form: the keyboard opens for it.
  Q_INVOKABLE void ShowKeyboard();
  // The keyboard's text changed (typing rules).
  Q_INVOKABLE void TextEdited(const QString& text);
  // The keyboard was closed (done, cancelled or focus lost): cleaning rules.
  Q_INVOKABLE void KeyboardClosed();
  void HideInputScreenWithJob();
  // Closes whichever form's keyboard is open.
  static void HideAllKeyboards();

  FormType FormItem;
  KeyboardType Keyboard;
  bool IsRequired;
  QString Label, Placeholder, RegexStr;
  int CharMax = 0;
  bool IsValid = false;
  QString ErrorMessage, ErrorMessageNotEntered;

  bool placeholderVisible() const { return text_.isEmpty(); }
  bool valid() const { return IsValid; }
  bool caution() const { return caution_; }
  bool inFocus() const { return inFocus_; }
  QString errorMessage() const { return ErrorMessage; }
  int keyboardTypeValue() const { return int(Keyboard); }
  static QString requiredMark();

 Q_SIGNALS:
  void changed();
  // The cleaned text to write back into the keyboard or the desktop field.
  void textWrittenBack(const QString& text);

 private:
  void setCaution(bool on);
  bool patternMatches() const;
  static QPointer<QObject>& NowKeyboard();

  QString text_;
  bool caution_ = false;
  bool inFocus_ = false;
  bool editing_ = false;
  std::function<void(ButtonCDForm*)> showInputScreen_;
  std::function<void()> hideInputScreen_;
};

// A button that opens the drum-roll picker over a list of texts.
class ButtonCDCallDrum : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(QString label MEMBER Label NOTIFY changed)
  Q_PROPERTY(QString placeholder MEMBER Placeholder NOTIFY changed)
  Q_PROPERTY(bool required MEMBER IsRequired NOTIFY changed)
  Q_PROPERTY(bool caution READ caution NOTIFY changed)
  Q_PROPERTY(bool inFocus READ inFocus NOTIFY changed)
  Q_PROPERTY(QStringList list READ list NOTIFY changed)
  Q_PROPERTY(QString requiredMark READ requiredMark CONSTANT)
 public:
  explicit ButtonCDCallDrum(bool required, QObject* parent = nullptr);

  // Opens a picker over `list` at `defaultNum`; `chosen` gets the chosen
  // index (-1 when the picker closed without a choice). The scene
  // controller's drum-roll picker unless replaced.
  using OpenPicker = std::function<void(const QStringList& list, int defaultNum, std::function<void(int)> chosen)>;
  OpenPicker Picker;

  void Setup(const QString& label, const QString& placefolder, const QStringList& list, int defaultNum,
             std::function<void()> actWithTap = {}, std::function<void()> actWithDecide = {});

  QString text() const;
  // An empty text clears the choice; a text of the list chooses it; any other
  // text changes nothing.
  void setText(const QString& text);

  Q_INVOKABLE void OnTapped();
  bool CheckValid() const { return IsValid; }
  void CheckValidAndDisplay(bool ignore);
  void DisplayCaution() { setCaution(!IsValid); }
  void SetInvalid();

  QStringList DrumList;
  int SelectedListNum = -1;
  int DefaultNum = 0;
  bool IsRequired;
  bool IsValid = false;
  QString Label, Placeholder;

  bool caution() const { return caution_; }
  bool inFocus() const { return inFocus_; }
  QStringList list() const { return DrumList; }
  static QString requiredMark() { return ButtonCDForm::requiredMark(); }

 Q_SIGNALS:
  void changed();

 private:
  void choose(int index);
  void setCaution(bool on);
  bool caution_ = false;
  bool inFocus_ = false;
  std::function<void()> actWithTap_, actWithDecide_;
};

// Large check buttons of which one is chosen (the sex of the holder).
class ButtonCDRadios : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString label MEMBER Label NOTIFY changed)
  Q_PROPERTY(QStringList titles MEMBER Titles NOTIFY changed)
  Q_PROPERTY(int selected READ selected NOTIFY changed)
  Q_PROPERTY(bool caution READ caution NOTIFY changed)
  Q_PROPERTY(bool required MEMBER IsRequired NOTIFY changed)
  Q_PROPERTY(QString requiredMark READ requiredMark CONSTANT)
 public:
  explicit ButtonCDRadios(bool required, QObject* parent = nullptr);

  void Setup(const QString& label, const QStringList& btnLabels, std::function<void()> actWithTap = {});
  Q_INVOKABLE void OnTapped(int num);
  // -1 does nothing; otherwise as a tap, without the callback.
  void SetSelect(int num);
  bool CheckValid() const { return IsValid; }
  bool CheckValidAndDisplay();

  QString Label;
  QStringList Titles;
  int SelectedNum = -1;
  bool IsRequired;
  bool IsValid = false;

  int selected() const { return SelectedNum; }
  bool caution() const { return caution_; }
  static QString requiredMark() { return ButtonCDForm::requiredMark(); }

 Q_SIGNALS:
  void changed();

 private:
  void select(int num);
  bool caution_ = false;
  std::function<void()> actWithTap_;
};
