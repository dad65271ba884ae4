/*
 * Holds the state and rules behind the text form, the drum-roll button and the radio group.
 * Validity and the visible caution are kept apart: input updates IsValid, and the display checks
 * turn it into the caution frame. A text form filters while typing through TextEdited, then cleans
 * and judges the result in KeyboardClosed. The forms share one record of the open keyboard, so
 * opening one hides another. Views refresh on changed().
 */
#include "customer/ButtonCDForm.h"

#include <QPointer>
#include <QRegularExpression>

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "customer/CustomerDatRules.h"

using namespace CustomerDatRules;

// ---- ButtonCDForm

ButtonCDForm::ButtonCDForm(FormType item, KeyboardType keyboard, bool required, QObject* parent)
    : QObject(parent), FormItem(item), Keyboard(keyboard), IsRequired(required) {}

// Returns a reference, so assigning to the result replaces the lookup for all forms. The text is
// fetched during Setup, so a replacement affects only later Setup calls.
std::function<QString(int)>& ButtonCDForm::ErrorTextOf() {
  static std::function<QString(int)> errorText = [](int code) {
    PopupStack* stack = ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
    return stack ? stack->GetErrorText(code) : QString();
  };
  return errorText;
}

std::function<void(const QString&)>& ButtonCDForm::ShowMessage() {
  static std::function<void(const QString&)> show = [](const QString& message) {
    PopupStack* stack = ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
    if (stack) stack->ShowShortMessageScreen(message);
  };
  return show;
}

QPointer<QObject>& ButtonCDForm::NowKeyboard() {
  // The scene controller holds the app's open keyboard; without one (tests of
  // a form alone) a keyboard of its own stands in.
  static QPointer<QObject> alone;
  return ScreenController::exists() ? ScreenController::instance().NowKeyboard : alone;
}

void ButtonCDForm::Setup(const QString& label, const QString& placefolder, int charMax, const QString& regexStr,
                         std::function<void(ButtonCDForm*)> showInputScreen, std::function<void()> hideInputScreen) {
  // An empty label keeps the one already set.
  if (!label.isEmpty()) Label = label;
  Placeholder = placefolder;
  CharMax = charMax;
  RegexStr = regexStr;
  showInputScreen_ = std::move(showInputScreen);
  hideInputScreen_ = std::move(hideInputScreen);
  // The table is indexed by FormType, so both must keep the same order: City is 4 and gives 376,
  // while Building is 6 and gives 0, meaning no text.
  const int code = NotEnteredCode[int(FormItem)];
  ErrorMessageNotEntered = code != 0 ? ErrorTextOf()(code) : QString();
  ErrorMessage = ErrorMessageNotEntered;
  Q_EMIT changed();
}

void ButtonCDForm::SetTextValue(const QString& text) {
  text_ = text;
  CheckValid();
  if (!IsValid && !text_.isEmpty())
    caution_ = true;
  else if (IsRequired && IsValid && !text_.isEmpty())
    caution_ = false;
  Q_EMIT changed();
}

bool ButtonCDForm::patternMatches() const {
  const QRegularExpression pattern(RegexStr, QRegularExpression::CaseInsensitiveOption);
  // The match may lie anywhere in the text, so a pattern meant for the whole text needs its own
  // anchors. A pattern that does not compile matches nothing.
  return pattern.isValid() && pattern.match(text_).hasMatch();
}

// The checks go from empty to length to pattern, and the first that applies decides. No signal is
// sent here; the callers emit changed() once they are done.
void ButtonCDForm::CheckValid() {
  if (text_.isEmpty()) {
    IsValid = !IsRequired;
    ErrorMessage = IsRequired ? ErrorMessageNotEntered : QString();
  } else if (CharCount(text_) > CharMax) {
    IsValid = false;
    ErrorMessage.clear();
  } else if (RegexStr.isEmpty()) {
    IsValid = true;
    ErrorMessage.clear();
  } else if (patternMatches()) {
    IsValid = true;
    ErrorMessage.clear();
  } else {
    IsValid = false;  // the message stays as it was
  }
}

bool ButtonCDForm::CheckValidAndDisplay() {
  // Shows the result of the last check without repeating it, so CheckValid must have run on the
  // present text.
  setCaution(!IsValid);
  return IsValid;
}

void ButtonCDForm::setCaution(bool on) {
  if (caution_ == on) return;
  caution_ = on;
  Q_EMIT changed();
}

void ButtonCDForm::ShowKeyboard() {
  inFocus_ = true;
  // One keyboard in the whole app: another form's goes first.
  QPointer<QObject>& now = NowKeyboard();
  if (now && now != this) {
    // The other form is only hidden: its text is not cleaned and its hideInputScreen callback does
    // not run. It also clears the shared record, so this form registers afterwards.
    if (auto* other = qobject_cast<ButtonCDForm*>(now.data())) other->HideInputScreenWithJob();
  }
  now = this;
  editing_ = true;
  Q_EMIT changed();
  if (showInputScreen_) showInputScreen_(this);
}

void ButtonCDForm::TextEdited(const QString& edited) {
  // Digits-only forms keep every digit of a paste or a typed mix and nothing
  // else, whichever characters changed.
  QString text = Keyboard == KeyboardType::NumberPad ? DigitsOnly(edited) : edited;
  text = CutToChars(text, CharMax);
  // Must come before the equality test. Typing "123-" over a stored "123" on the number pad
  // filters back to "123", and the field still has to lose the dash.
  if (text != edited) Q_EMIT textWrittenBack(text);
  if (text == text_) return;
  text_ = text;
  // While typing, the caution only marks a required form left empty; a wrong pattern is not marked
  // until the keyboard closes.
  caution_ = IsRequired && text_.isEmpty();
  CheckValid();
  Q_EMIT changed();
}

void ButtonCDForm::KeyboardClosed() {
  QString text = CleanLine(text_);
  bool removedEmailChars = false;
  if (Keyboard == KeyboardType::Email) text = EmailCharsOnly(text, &removedEmailChars);
  text = CutToChars(text, CharMax);
  text_ = text;
  // Checked on the cleaned text: a name of spaces alone is empty, not valid.
  CheckValid();
  // Applied after CheckValid, which would otherwise accept the filtered address and clear this
  // message.
  if (removedEmailChars) {
    IsValid = false;
    ErrorMessage = LanguageContoller::Get(QStringLiteral("CustomerDatEmailCharErrorMessage"));
  }
  // The number pad needs exactly CharMax characters: with CharMax 7, five digits are invalid and
  // the message names 7.
  if (Keyboard == KeyboardType::NumberPad && CharCount(text_) != CharMax) {
    IsValid = false;
    ErrorMessage =
        LanguageContoller::Get(QStringLiteral("CustomerDatInputNumbers")).replace(QStringLiteral("{0}"), QString::number(CharMax));
  }
  CheckValidAndDisplay();
  Q_EMIT textWrittenBack(text_);
  // The keyboard record is released before the screen callback, so a callback that opens another
  // form does not find this one still registered.
  HideInputScreenWithJob();
  if (hideInputScreen_) hideInputScreen_();
  Q_EMIT changed();
  if (!ErrorMessage.isEmpty() && ShowMessage()) ShowMessage()(ErrorMessage);
}

void ButtonCDForm::HideInputScreenWithJob() {
  QPointer<QObject>& now = NowKeyboard();
  // Cleared only when it is this form's own, so hiding a form does not unregister a keyboard that
  // another one has opened.
  if (now == this) now = nullptr;
  editing_ = false;
  inFocus_ = false;
  Q_EMIT changed();
}

QString ButtonCDForm::requiredMark() { return LanguageContoller::Get(QStringLiteral("CustomerDatRequiredMark")); }

void ButtonCDForm::HideAllKeyboards() {
  if (auto* open = qobject_cast<ButtonCDForm*>(NowKeyboard().data())) open->HideInputScreenWithJob();
  NowKeyboard() = nullptr;
}

// ---- ButtonCDCallDrum

ButtonCDCallDrum::ButtonCDCallDrum(bool required, QObject* parent) : QObject(parent), IsRequired(required) {
  // The app's drum-roll picker; an open keyboard closes first.
  Picker = [](const QStringList& list, int defaultNum, std::function<void(int)> chosen) {
    ButtonCDForm::HideAllKeyboards();
    if (ScreenController::exists())
      ScreenController::instance().ShowDrumrollScreen(list, std::move(chosen), defaultNum);
  };
}

void ButtonCDCallDrum::Setup(const QString& label, const QString& placefolder, const QStringList& list, int defaultNum,
                             std::function<void()> actWithTap, std::function<void()> actWithDecide) {
  Label = label;
  Placeholder = placefolder;
  DrumList = list;
  DefaultNum = defaultNum;
  actWithTap_ = std::move(actWithTap);
  actWithDecide_ = std::move(actWithDecide);
  Q_EMIT changed();
}

QString ButtonCDCallDrum::text() const {
  // The bounds test covers both -1 for no choice and an index left over from a longer list.
  return SelectedListNum >= 0 && SelectedListNum < DrumList.size() ? DrumList[SelectedListNum] : QString();
}

// A list entry with an empty text counts as no choice, since validity comes from the text.
void ButtonCDCallDrum::choose(int index) {
  SelectedListNum = index;
  // The title decides validity: a choice is valid, none is not.
  IsValid = !text().isEmpty();
  Q_EMIT changed();
}

void ButtonCDCallDrum::setText(const QString& value) {
  if (value.isEmpty()) {
    // DefaultNum is left alone, so the picker still opens at the last position.
    choose(-1);
    return;
  }
  const int index = int(DrumList.indexOf(value));
  if (index < 0) return;
  DefaultNum = index;
  choose(index);
  setCaution(false);
}

void ButtonCDCallDrum::OnTapped() {
  if (actWithTap_) actWithTap_();
  setCaution(false);
  inFocus_ = true;
  Q_EMIT changed();
  if (!Picker) return;
  // The picker answers later, when the button may already be destroyed; the QPointer turns that
  // answer into a no-op.
  QPointer<ButtonCDCallDrum> self(this);
  Picker(DrumList, DefaultNum, [self](int index) {
    if (!self) return;
    self->inFocus_ = false;
    // Closing the picker without a choice keeps the previous one.
    if (index < 0 || index >= self->DrumList.size()) {
      Q_EMIT self->changed();
      return;
    }
    // The next opening starts at this choice. The decide callback comes last so that it can read
    // the new text().
    self->DefaultNum = index;
    self->choose(index);
    if (self->actWithDecide_) self->actWithDecide_();
  });
}

void ButtonCDCallDrum::CheckValidAndDisplay(bool ignore) {
  if (IsValid)
    setCaution(false);
  else
    setCaution(!(ignore && SelectedListNum < 0));
}

void ButtonCDCallDrum::SetInvalid() {
  // The choice itself stays; choosing again computes validity anew.
  IsValid = false;
  setCaution(true);
}

void ButtonCDCallDrum::setCaution(bool on) {
  if (caution_ == on) return;
  caution_ = on;
  Q_EMIT changed();
}

// ---- ButtonCDRadios

ButtonCDRadios::ButtonCDRadios(bool required, QObject* parent) : QObject(parent), IsRequired(required) {}

void ButtonCDRadios::Setup(const QString& label, const QStringList& btnLabels, std::function<void()> actWithTap) {
  Label = label;
  Titles = btnLabels;
  actWithTap_ = std::move(actWithTap);
  Q_EMIT changed();
}

void ButtonCDRadios::select(int num) {
  // A number out of range keeps the earlier selection and its validity.
  if (num < 0 || num >= Titles.size()) return;
  SelectedNum = num;
  IsValid = true;
  caution_ = false;
  Q_EMIT changed();
}

void ButtonCDRadios::OnTapped(int num) {
  // Checked here as well as in select(), so a bad number does not reach the callback. The callback
  // runs before the selection changes and still sees the previous SelectedNum.
  if (num < 0 || num >= Titles.size()) return;
  if (actWithTap_) actWithTap_();
  select(num);
}

void ButtonCDRadios::SetSelect(int num) { select(num); }

bool ButtonCDRadios::CheckValidAndDisplay() {
  caution_ = !IsValid;
  Q_EMIT changed();
  return IsValid;
}
