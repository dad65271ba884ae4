/*
 * Declares row objects that a layout binds to through properties, plus a builder that collects
 * them in display order. A shared base carries the label and one change signal, and the subclasses
 * add their own content and actions. Input comes back through the invokable methods, which run the
 * stored callbacks.
 */
#pragma once
// The rows of the version and debug modals: a group header (with an optional
// sentence), a label with a value, a label with a switch, a label with a
// button. The modal's layout lists them by `kind`.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ModalPart : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString kind READ kind CONSTANT)
  Q_PROPERTY(QString label READ label NOTIFY changed)
 public:
  using QObject::QObject;
  // Constant for a row's whole life, as the property promises, so a layout can choose its delegate
  // once.
  virtual QString kind() const = 0;
  QString label() const { return label_; }

 Q_SIGNALS:
  // The one notifier for the properties of every row type here, so each emission makes all
  // bindings on that row read again.
  void changed();

 protected:
  QString label_;
};

class ModalPartsGroupHeader : public ModalPart {
  Q_OBJECT
  Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
 public:
  using ModalPart::ModalPart;
  QString kind() const override { return QStringLiteral("header"); }
  void SetTitle(const QString& title);
  void SetSentence(const QString& sentence);
  QString sentence() const { return sentence_; }

 private:
  QString sentence_;
};

class ModalPartsLabelAndValue : public ModalPart {
  Q_OBJECT
  Q_PROPERTY(QString value READ value NOTIFY changed)
 public:
  using ModalPart::ModalPart;
  QString kind() const override { return QStringLiteral("value"); }
  void SetTexts(const QString& label, const QString& value);
  QString value() const { return value_; }

 private:
  QString value_;
};

class ModalPartsLabelAndSwitch : public ModalPart {
  Q_OBJECT
  Q_PROPERTY(bool on READ on NOTIFY changed)
 public:
  using Act = std::function<void()>;
  using ModalPart::ModalPart;
  QString kind() const override { return QStringLiteral("switch"); }
  void SetTextsAndAct(const QString& label, bool onOff, Act actOn, Act actOff);
  Q_INVOKABLE void SwitchOn();
  Q_INVOKABLE void SwitchOff();
  // Picks the direction from the current state, so a row that is on goes through SwitchOff and
  // runs actOff_, and the reverse.
  Q_INVOKABLE void Toggle() { on_ ? SwitchOff() : SwitchOn(); }
  void SetStatus(bool onOff);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  // Either may be empty; the switch then still changes its state.
  Act actOn_, actOff_;
};

class ModalPartsLabelAndButton : public ModalPart {
  Q_OBJECT
  Q_PROPERTY(QString btnTitle READ btnTitle NOTIFY changed)
  Q_PROPERTY(bool btnActive READ btnActive NOTIFY changed)
 public:
  using Act = std::function<void()>;
  using ModalPart::ModalPart;
  QString kind() const override { return QStringLiteral("button"); }
  // Leaves the active flag alone; a new row stays inactive until SetBtnActive is called.
  void SetTextsAndAct(const QString& label, const QString& btnTitle, Act act);
  // Runs the action whatever the active flag says, so the layout has to hold back taps on an
  // inactive button.
  Q_INVOKABLE void BtnJob();
  void SetBtnActive(bool flag);
  QString btnTitle() const { return btnTitle_; }
  bool btnActive() const { return active_; }

 private:
  QString btnTitle_;
  bool active_ = false;
  Act act_;
};

// Builds a modal's rows in order; the rows belong to parent.
class ModalRows {
 public:
  // The parent becomes the QObject parent of every row, so it must outlive this builder's use and
  // deletes the rows left when it is destroyed.
  explicit ModalRows(QObject* parent) : parent_(parent) {}
  ModalPartsGroupHeader* Header(const QString& title, const QString& sentence = {});
  ModalPartsLabelAndValue* Value(const QString& label, const QString& value);
  ModalPartsLabelAndSwitch* Switch(const QString& label, bool on, std::function<void(bool)> changed);
  ModalPartsLabelAndButton* Button(const QString& label, const QString& title, std::function<void()> act,
                                   bool active = true);
  void Clear();
  // Display order, which is the order of the builder calls. The list does not own the rows.
  QList<QObject*> rows;

 private:
  QObject* parent_;
};
