#pragma once
// The options a performance cell offers: the external app, handing companion
// tickets out, the resale site and the detail screen. A fading popup whose
// dialog rises from below its rest position when shown; it grows by one
// button row for every shown button beyond two.

#include <QString>

#include "core/PopupScreen.h"
#include "core/Tween.h"

class OptionsScreen : public PopupScreen {
  Q_OBJECT
  Q_PROPERTY(QString title0 READ title0 NOTIFY changed)
  Q_PROPERTY(QString title1 READ title1 NOTIFY changed)
  Q_PROPERTY(QString title2 READ title2 NOTIFY changed)
  Q_PROPERTY(QString title3 READ title3 NOTIFY changed)
  Q_PROPERTY(bool shown0 READ shown0 NOTIFY changed)
  Q_PROPERTY(bool shown1 READ shown1 NOTIFY changed)
  Q_PROPERTY(bool shown2 READ shown2 NOTIFY changed)
  Q_PROPERTY(bool shown3 READ shown3 NOTIFY changed)
  Q_PROPERTY(double extraHeight READ extraHeight NOTIFY changed)
  // How far below its rest position the dialog is, as a share of its own top
  // offset (1 when it starts rising, 0 at rest).
  Q_PROPERTY(double rise READ rise NOTIFY riseChanged)
  // The rest position is raised by the bottom inset (layout units).
  Q_PROPERTY(double bottomInset READ bottomInset CONSTANT)
 public:
  static constexpr double ButtonRowHeight = 48;
  static constexpr qint64 HIDE_DURATION = 150;
  static constexpr qint64 RISE_DURATION = 400;

  explicit OptionsScreen(PopupStack* stack);
  QUrl templateUrl() const override;
  qint64 HideDuration() const override { return HIDE_DURATION; }

  // Button 0 needs both the app's name and its address.
  void Show(const QString& externalAppName, const QString& externalAppUrl, bool optionDistribution,
            bool optionResale, bool optionDetail);
  Q_INVOKABLE void OptionTapped(int index);

  QString title0() const { return titles_[0]; }
  QString title1() const { return titles_[1]; }
  QString title2() const { return titles_[2]; }
  QString title3() const { return titles_[3]; }
  bool shown0() const { return shown_[0]; }
  bool shown1() const { return shown_[1]; }
  bool shown2() const { return shown_[2]; }
  bool shown3() const { return shown_[3]; }
  bool shown(int i) const { return i >= 0 && i < 4 && shown_[i]; }
  int shownCount() const;
  // How much taller than its rest size the dialog is (and how much lower the close button).
  double extraHeight() const;
  double rise() const { return rise_; }
  double bottomInset() const;

 Q_SIGNALS:
  void changed();
  void riseChanged();

 private:
  QString titles_[4];
  bool shown_[4] = {false, false, false, false};
  QString externalAppUrl_;
  double rise_ = 1.0;
  Tween riseTween_;
};
