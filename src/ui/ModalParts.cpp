/*
 * Fills the modal rows with text and callbacks, turns taps into those callbacks, and builds the
 * rows in order. Setters store their values and emit changed, so bound layouts read the new state.
 * Each builder method creates a row under the shared parent, fills it and only then appends it to
 * the list.
 */
#include "ui/ModalParts.h"

void ModalPartsGroupHeader::SetTitle(const QString& title) {
  label_ = title;
  Q_EMIT changed();
}

void ModalPartsGroupHeader::SetSentence(const QString& sentence) {
  sentence_ = sentence;
  Q_EMIT changed();
}

// Both texts are stored before the single signal, so a listener never sees a new label with an old
// value.
void ModalPartsLabelAndValue::SetTexts(const QString& label, const QString& value) {
  label_ = label;
  value_ = value;
  Q_EMIT changed();
}

void ModalPartsLabelAndSwitch::SetTextsAndAct(const QString& label, bool onOff, Act actOn, Act actOff) {
  label_ = label;
  on_ = onOff;
  actOn_ = std::move(actOn);
  actOff_ = std::move(actOff);
  Q_EMIT changed();
}

// The state changes before the callback runs, so the callback already reads the new value. Calling
// this while the switch is on emits nothing but still runs the action.
void ModalPartsLabelAndSwitch::SwitchOn() {
  SetStatus(true);
  if (actOn_) actOn_();
}

void ModalPartsLabelAndSwitch::SwitchOff() {
  SetStatus(false);
  if (actOff_) actOff_();
}

// Moves the switch without running either action, which suits showing a state decided elsewhere.
void ModalPartsLabelAndSwitch::SetStatus(bool onOff) {
  if (on_ == onOff) return;
  on_ = onOff;
  Q_EMIT changed();
}

void ModalPartsLabelAndButton::SetTextsAndAct(const QString& label, const QString& btnTitle, Act act) {
  label_ = label;
  btnTitle_ = btnTitle;
  act_ = std::move(act);
  Q_EMIT changed();
}

void ModalPartsLabelAndButton::BtnJob() {
  if (act_) act_();
}

void ModalPartsLabelAndButton::SetBtnActive(bool flag) {
  active_ = flag;
  Q_EMIT changed();
}

ModalPartsGroupHeader* ModalRows::Header(const QString& title, const QString& sentence) {
  auto* row = new ModalPartsGroupHeader(parent_);
  row->SetTitle(title);
  row->SetSentence(sentence);
  rows << row;
  return row;
}

ModalPartsLabelAndValue* ModalRows::Value(const QString& label, const QString& value) {
  auto* row = new ModalPartsLabelAndValue(parent_);
  row->SetTexts(label, value);
  rows << row;
  return row;
}

ModalPartsLabelAndSwitch* ModalRows::Switch(const QString& label, bool on, std::function<void(bool)> changed) {
  auto* row = new ModalPartsLabelAndSwitch(parent_);
  // One bool callback is split into two argument-free actions. Each lambda holds its own copy and
  // tolerates an empty function.
  row->SetTextsAndAct(label, on, [changed] { if (changed) changed(true); }, [changed] { if (changed) changed(false); });
  rows << row;
  return row;
}

ModalPartsLabelAndButton* ModalRows::Button(const QString& label, const QString& title, std::function<void()> act,
                                            bool active) {
  auto* row = new ModalPartsLabelAndButton(parent_);
  row->SetTextsAndAct(label, title, std::move(act));
  row->SetBtnActive(active);
  rows << row;
  return row;
}

// Deletes the row objects at once, so pointers returned earlier by the builder methods dangle
// afterwards.
void ModalRows::Clear() {
  qDeleteAll(rows);
  rows.clear();
}
