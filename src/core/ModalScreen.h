#pragma once
// The base of the modal windows (customer data, version, debug): slides up
// from below one screen height, and back down when hidden, in the modal slot.

#include <QObject>
#include <QUrl>

#include <functional>

#include "core/Tween.h"

class PopupStack;

class ModalScreen : public QObject {
  Q_OBJECT
  // 0 at the rest position, 1 one screen height below it.
  Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
  Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
  Q_PROPERTY(bool headerBackgroundVisible READ headerBackgroundVisible NOTIFY footerChanged)
  Q_PROPERTY(QString footerBackTitle READ footerBackTitle NOTIFY footerChanged)
  Q_PROPERTY(bool footerBackVisible READ footerBackVisible NOTIFY footerChanged)
  Q_PROPERTY(QString footerNextTitle READ footerNextTitle NOTIFY footerChanged)
  Q_PROPERTY(bool footerNextVisible READ footerNextVisible NOTIFY footerChanged)
  Q_PROPERTY(QUrl templateUrl READ templateUrl CONSTANT)

 public:
  using Callback = std::function<void()>;
  static constexpr qint64 Duration = 450;

  explicit ModalScreen(PopupStack* stack);

  void Show(Callback positiveCallback, Callback negativeCallback);
  // Slides out, then destroys the modal and runs the positive callback when
  // DoPositive is set, else the negative one.
  void Hide();
  void SetNavigationBack(const QString& title, Callback callback);
  void HideNavigationBack();
  void SetFooterNextVisible(bool visible);

  Q_INVOKABLE void FooterBackTapped();
  Q_INVOKABLE void FooterNextTapped();
  Q_INVOKABLE void DoNothing();

  // Answer to the back key: Closed when the footer took it.
  bool HistoryClose();

  virtual QUrl templateUrl() const { return {}; }
  double offset() const { return offset_; }
  bool isVisible() const { return visible_; }
  bool headerBackgroundVisible() const { return headerBackgroundVisible_; }
  QString footerBackTitle() const { return footerBackTitle_; }
  bool footerBackVisible() const { return footerBackVisible_; }
  QString footerNextTitle() const { return footerNextTitle_; }
  bool footerNextVisible() const { return footerNextVisible_; }
  bool isHiding() const { return hiding_; }

  // Set by a subclass whose work ended positively.
  bool DoPositive = false;

 Q_SIGNALS:
  void offsetChanged();
  void visibleChanged();
  void footerChanged();

 protected:
  PopupStack* stack() const { return stack_; }

 private:
  void SetOffset(double offset);

  PopupStack* stack_;
  double offset_ = 1.0;
  bool visible_ = false;
  bool hiding_ = false;
  bool headerBackgroundVisible_ = true;
  QString footerBackTitle_, footerNextTitle_;
  bool footerBackVisible_ = false, footerNextVisible_ = true;
  Callback footerBackAction_;
  Callback positiveCallback_, negativeCallback_;
  Tween tween_;
};
