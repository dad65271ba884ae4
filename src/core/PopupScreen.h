#pragma once
// The base of the fading popups (allocation, pickers, options, news): fades
// in when shown and out when closed, then leaves the stack.

#include <functional>

#include "core/PopupOverlay.h"
#include "core/Tween.h"

class PopupScreen : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
  Q_PROPERTY(bool closeVisible READ closeVisible NOTIFY closeVisibleChanged)
  // From the close until it leaves the stack; a closing popup takes no taps.
  Q_PROPERTY(bool closing READ isClosing NOTIFY closingChanged)

 public:
  static constexpr qint64 SHOW_DURATION = 150;
  static constexpr qint64 HIDE_DURATION = 10;

  explicit PopupScreen(PopupStack* stack);

  void Show(std::function<void()> closeCallback);
  // Fades out, runs the close callback and removes this popup from the stack.
  void Close();

  bool HistoryClose() override;
  // How long the fade-out takes; a popup may have its own.
  virtual qint64 HideDuration() const { return HIDE_DURATION; }
  Q_INVOKABLE void CloseTapped();
  Q_INVOKABLE void BackgroundTapped() override;

  double opacity() const { return opacity_; }
  bool closeVisible() const { return closeVisible_; }
  void SetCloseVisible(bool visible);
  bool isClosing() const { return closing_; }

 Q_SIGNALS:
  void opacityChanged();
  void closeVisibleChanged();
  void closingChanged();

 private:
  void SetOpacity(double opacity);

  double opacity_ = 0.0;
  bool closeVisible_ = true;
  bool closing_ = false;
  std::function<void()> closeCallback_;
  Tween tween_;
};
