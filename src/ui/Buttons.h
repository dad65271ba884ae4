#pragma once
// The buttons and inputs every screen uses. Each class carries the behaviour and
// exposes its state as properties; the QML file of the same name in src/ui lays
// it out and forwards taps to the invokable methods.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "ui/TapRipple.h"

// A text button with underlines, an icon and the tap ripple.
class ButtonText2 : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ Title WRITE SetTitle NOTIFY titleChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY colorsChanged)
  Q_PROPERTY(bool underlineVisible READ underlineVisible NOTIFY interactableChanged)
  Q_PROPERTY(bool interactable READ interactable WRITE SetInteractable NOTIFY interactableChanged)
  Q_PROPERTY(bool bgColorInteract MEMBER BGColorInteract NOTIFY colorsChanged)
  Q_PROPERTY(TapRipple* ripple READ ripple CONSTANT)
 public:
  explicit ButtonText2(QQuickItem* parent = nullptr);

  // Captures the authored colours as the defaults; runs once (componentComplete
  // in QML, explicitly when built from C++).
  void Start();

  QString Title() const { return title_; }
  void SetTitle(const QString& title);
  // On: title and icon in their default colour, underlines shown, default
  // background. Off: greyed title, no underlines, grey background.
  void SetInteractable(bool flag);
  Q_INVOKABLE void SetColor(const QColor& titleCol, const QColor& bgCol);
  Q_INVOKABLE void SetColor();

  // The finger (or mouse) was released over the button at pos.
  Q_INVOKABLE void Release(double x, double y);

  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& c);
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& c);
  bool underlineVisible() const { return underlineVisible_; }
  bool interactable() const { return interactable_; }
  TapRipple* ripple() { return &ripple_; }

  bool BGColorInteract = true;

 Q_SIGNALS:
  void titleChanged();
  void colorsChanged();
  void interactableChanged();
  void clicked();

 protected:
  void componentComplete() override;

 private:
  QString title_;
  QColor titleColor_{Qt::black};
  QColor backgroundColor_{Qt::white};
  QColor defaultTitleColor_, defaultBackgroundColor_;
  bool started_ = false;
  bool underlineVisible_ = true;
  bool interactable_ = true;
  TapRipple ripple_;
};

// A large check button: a ButtonText2 with on/off marks and a caution frame.
class ButtonCheckLarge : public ButtonText2 {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool checked READ Checked WRITE SetChecked NOTIFY checkedChanged)
  Q_PROPERTY(bool cautionFrameActive READ cautionFrameActive NOTIFY cautionChanged)
 public:
  using ButtonText2::ButtonText2;
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  Q_INVOKABLE void CautionFrameSetActive(bool flag);
  bool cautionFrameActive() const { return caution_; }

 Q_SIGNALS:
  void checkedChanged();
  void cautionChanged();

 private:
  bool checked_ = false;
  bool caution_ = false;
};

// A button with an active and an inactive style and a title that is laid out
// at its preferred width, at most MaxTitleWidth units, shrinking to fit.
class ButtonWithText : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool interactable READ interactable WRITE setInteractable NOTIFY interactableChanged)
  Q_PROPERTY(QString title READ title WRITE SetTitle NOTIFY titleChanged)
  Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY titleChanged)
  Q_PROPERTY(double titleWidth READ titleWidth NOTIFY titleChanged)
  Q_PROPERTY(double titlePixelSize READ titlePixelSize NOTIFY titleChanged)
  Q_PROPERTY(double underlineOffsetY READ underlineOffsetY NOTIFY titleChanged)
  Q_PROPERTY(ButtonText2* activeButton READ activeButton WRITE setActiveButton NOTIFY activeButtonChanged)
 public:
  static constexpr double MaxTitleWidth = 480;
  static constexpr double TextFieldHeight = 47;

  explicit ButtonWithText(QQuickItem* parent = nullptr);

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  void SetStyleActive() { setInteractable(true); }
  void SetStyleInactive() { setInteractable(false); }

  QString title() const { return title_; }
  void SetTitle(const QString& title);
  QFont titleFont() const { return font_; }
  void setTitleFont(const QFont& f);
  double titleWidth() const { return titleWidth_; }
  double titlePixelSize() const { return pixelSize_; }
  double underlineOffsetY() const { return underlineOffsetY_; }

  ButtonText2* activeButton() const { return active_; }
  void setActiveButton(ButtonText2* b);
  Q_INVOKABLE void SetColor(const QColor& titleCol, const QColor& bgCol);

  // A tap on the active style's button.
  Q_INVOKABLE virtual void Tap();

 Q_SIGNALS:
  void interactableChanged();
  void titleChanged();
  void activeButtonChanged();
  void onClick();

 private:
  void layoutTitle();

  bool interactable_ = true;
  QString title_;
  QFont font_;
  double titleWidth_ = 0, pixelSize_ = 0, underlineOffsetY_ = 0;
  QPointer<ButtonText2> active_;
};

// A check box: a tap toggles the tick; ticking raises onClick, unticking onNotSelected.
class ButtonCheckBox : public ButtonWithText {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool checked READ IsValid NOTIFY checkedChanged)
 public:
  using ButtonWithText::ButtonWithText;
  bool IsValid() const { return checked_; }
  // Sets the tick without raising an event.
  Q_INVOKABLE void SetValid(bool flag);
  Q_INVOKABLE void Tap() override;

 Q_SIGNALS:
  void checkedChanged();
  void onNotSelected();

 private:
  bool checked_ = false;
};

// A switch with an active and an inactive style.
class ButtonSwitch : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool interactable READ interactable WRITE setInteractable NOTIFY interactableChanged)
  Q_PROPERTY(bool activeOn READ ActiveOn NOTIFY statusChanged)
 public:
  using QQuickItem::QQuickItem;
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool ActiveOn() const { return on_; }
  // Sets the knob without raising an event.
  Q_INVOKABLE void SetStatus(bool on);
  Q_INVOKABLE void Tap();

 Q_SIGNALS:
  void interactableChanged();
  void statusChanged();
  void onSwitchOn();
  void onSwitchOff();

 private:
  bool interactable_ = true;
  bool on_ = false;
};

// A text input with a caution frame and the tap ripple (the forms' fields).
class ButtonInputField : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text MEMBER text NOTIFY textChanged)
  Q_PROPERTY(bool cautionFrameActive READ cautionFrameActive NOTIFY cautionChanged)
  Q_PROPERTY(bool isRequired MEMBER IsRequired NOTIFY textChanged)
  Q_PROPERTY(QString regexStr MEMBER RegexStr NOTIFY textChanged)
  Q_PROPERTY(TapRipple* ripple READ ripple CONSTANT)
 public:
  using QQuickItem::QQuickItem;
  Q_INVOKABLE void CautionFrameSetActive(bool flag);
  bool cautionFrameActive() const { return caution_; }
  Q_INVOKABLE void Release(double x, double y) { ripple_.Play({x, y}); }
  TapRipple* ripple() { return &ripple_; }

  QString text;
  bool IsRequired = false;
  QString RegexStr;

 Q_SIGNALS:
  void textChanged();
  void cautionChanged();

 private:
  bool caution_ = false;
  TapRipple ripple_;
};

// A text field that opens no keyboard itself: a click raises Selected so the
// dialog can show its own keypad.
class TextBox : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text MEMBER text NOTIFY textChanged)
 public:
  using QQuickItem::QQuickItem;
  Q_INVOKABLE void Click() { Q_EMIT Selected(); }
  QString text;

 Q_SIGNALS:
  void textChanged();
  void Selected();
};
