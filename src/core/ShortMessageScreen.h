#pragma once
// The short message: slides in from above, stays three seconds (or until its
// close button), slides out, then runs its callback and goes away.

#include <QObject>
#include <QUrl>

#include <functional>

#include "core/TimeSource.h"
#include "core/Tween.h"

class PopupStack;

class ShortMessageScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  // 0 at the rest position, 1 shifted out by the card's own top offset.
  Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
  Q_PROPERTY(QUrl templateUrl READ templateUrl CONSTANT)

 public:
  static constexpr qint64 ArriveDelayMs = 600;
  static constexpr qint64 MoveMs = 400;
  static constexpr qint64 StayMs = 3000;  // counted from Show

  explicit ShortMessageScreen(PopupStack* stack);
  ~ShortMessageScreen() override;

  void Show(const QString& message, std::function<void()> callback);

  Q_INVOKABLE void CloseTapped();
  Q_INVOKABLE void DoNothing();

  QString message() const { return message_; }
  double offset() const { return offset_; }
  bool isLeaving() const { return leaving_; }
  QUrl templateUrl() const { return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ShortMessageScreen.qml")); }

 Q_SIGNALS:
  void contentChanged();
  void offsetChanged();

 private:
  void SetOffset(double offset);
  void Leave();

  PopupStack* stack_;
  QString message_;
  double offset_ = 1.0;
  bool leaving_ = false;
  std::function<void()> callback_;
  Tween tween_;
  TimeSource::TimerId arriveTimer_ = 0, leaveTimer_ = 0;
};
