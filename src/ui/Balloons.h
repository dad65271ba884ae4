#pragma once
// Hint balloons: a balloon that jumps into view after a pause and closes on tap,
// and a pair of balloons (above / below a target) of which one is in use.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/TimeSource.h"
#include "core/Tween.h"

class BalloonHint : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE SetText NOTIFY textChanged)
  // Measured by the layout's label; padding is the layout's own.
  Q_PROPERTY(double textHeight MEMBER textHeight_ NOTIFY heightChanged)
  Q_PROPERTY(double paddingTop MEMBER paddingTop_ NOTIFY heightChanged)
  Q_PROPERTY(double paddingBottom MEMBER paddingBottom_ NOTIFY heightChanged)
  // Vertical displacement of the jump, in units (negative is up).
  Q_PROPERTY(double jumpOffset READ jumpOffset NOTIFY jumpOffsetChanged)
  // The tail: on the upper edge (pointing up at what the balloon explains)
  // or the lower one, at tailX units from the balloon's left edge.
  Q_PROPERTY(bool tailUp MEMBER tailUp_ NOTIFY tailChanged)
  Q_PROPERTY(double tailX MEMBER tailX_ NOTIFY tailChanged)
 public:
  static constexpr qint64 ShowDelayMs = 1000;
  static constexpr qint64 FadeMs = 200;
  static constexpr double StartRise = 10;
  static constexpr double PeakRise = 50;
  static constexpr qint64 RiseMs = 200;
  static constexpr qint64 PauseMs = 100;
  static constexpr qint64 SettleMs = 500;

  explicit BalloonHint(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void SetText(const QString& text);
  Q_INVOKABLE double GetHeight() const { return textHeight_ + paddingTop_ + paddingBottom_; }
  double jumpOffset() const { return jumpOffset_; }

  // Remembers closeAct; the balloon turns transparent, and after a second it
  // fades in while jumping from 10 to 50 units off its place (up unless
  // isJumpUp is false) and bounces back to it.
  void ShowJumpIn(std::function<void()> closeAct, bool isJumpUp = true);
  // Runs the close action, then fades out and hides.
  Q_INVOKABLE void TapClose();

 Q_SIGNALS:
  void textChanged();
  void heightChanged();
  void jumpOffsetChanged();
  void tailChanged();

 public:
  void SetTail(bool up, double x) {
    tailUp_ = up;
    tailX_ = x;
    Q_EMIT tailChanged();
  }
  double tailX() const { return tailX_; }
  bool tailUp() const { return tailUp_; }

 private:
  void setJumpOffset(double v);
  void startJump(double dir);

  QString text_;
  double textHeight_ = 60, paddingTop_ = 20, paddingBottom_ = 40;
  double jumpOffset_ = 0;
  bool tailUp_ = false;
  double tailX_ = 62;
  std::function<void()> closeAct_;
  TimeSource::TimerId pending_ = 0;
  Tween fade_, move_;
};

class BalloonFlip : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(BalloonHint* upper MEMBER Upper NOTIFY balloonsChanged)
  Q_PROPERTY(BalloonHint* lower MEMBER Lower NOTIFY balloonsChanged)
  Q_PROPERTY(bool isUpper READ isUpper NOTIFY balloonsChanged)
 public:
  using QQuickItem::QQuickItem;

  void SetText(const QString& text);
  void SetPosition(double x, double y, double upperY, double lowerY);
  void SetUpper() { choose(true); }
  void SetLower() { choose(false); }
  bool isUpper() const { return isUpper_; }
  BalloonHint* chosen() const { return isUpper_ ? Upper.data() : Lower.data(); }
  void Show(std::function<void()> closeAct = {});
  Q_INVOKABLE void TapClose();

  QPointer<BalloonHint> Upper, Lower;

 Q_SIGNALS:
  void balloonsChanged();

 private:
  void choose(bool upper);
  bool isUpper_ = true;
};
