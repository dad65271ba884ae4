#pragma once
// The QR popup of a QR-admitted ticket: the performance, the seat data, the
// device clock ticking live, a moving logo pattern and the QR code the gate
// reader scans. It lives in the popup stack at the default level.

#include <QColor>
#include <QVariantList>

#include <functional>

#include "core/PopupOverlay.h"

class PopupQRScreen : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString message READ message CONSTANT)
  Q_PROPERTY(QString seatText READ seatText CONSTANT)
  Q_PROPERTY(QString secondMessage READ secondMessage CONSTANT)
  Q_PROPERTY(QString caution READ caution CONSTANT)
  Q_PROPERTY(QString qrImageUrl READ qrImageUrl CONSTANT)
  // The symbol's modules, row by row (true = dark), and its width in modules.
  Q_PROPERTY(QVariantList qrModules READ qrModules CONSTANT)
  Q_PROPERTY(int qrWidth READ qrWidth CONSTANT)
  Q_PROPERTY(QString deviceTime READ deviceTime NOTIFY tick)
  Q_PROPERTY(QColor logoColor READ logoColor CONSTANT)
  Q_PROPERTY(QVariantList logos READ logos NOTIFY tick)
 public:
  static constexpr double AnimeDuration = 2.0;

  struct Texts {
    QString zashu, gateText, seatNum, userName, userTel, priceText, qrString;
  };
  PopupQRScreen(PopupStack* stack, const Texts& texts, std::function<void()> closeCallback);
  ~PopupQRScreen() override;

  // Closes an open QR popup first (its close action runs, then reselect), then
  // shows a new one for the texts.
  static PopupQRScreen* ShowQRScreen(PopupStack& stack, const Texts& texts, std::function<void()> reselect,
                                     std::function<void()> closeCallback);
  static PopupQRScreen* current();

  QUrl templateUrl() const override { return QUrl(QStringLiteral("qrc:/qml/entrance/PopupQRScreen.qml")); }
  bool HistoryClose() override;
  Q_INVOKABLE void Close();

  QString title() const { return title_; }
  QString message() const { return message_; }
  QString seatText() const { return seat_; }
  QString secondMessage() const { return second_; }
  QString caution() const;
  QString qrImageUrl() const { return qrUrl_; }
  QString deviceTime() const;
  QColor logoColor() const { return logoColor_; }
  QVariantList logos() const { return logos_; }
  QString qrText() const { return qrText_; }
  QVariantList qrModules() const { return qrModules_; }
  int qrWidth() const { return qrWidth_; }

 Q_SIGNALS:
  void tick();

 private:
  void frame(qint64 runningMs);

  QString title_, message_, seat_, second_, qrUrl_, qrText_;
  QColor logoColor_;
  QVariantList logos_;
  QVariantList qrModules_;
  int qrWidth_ = 0;
  qint64 startMs_ = 0;
  std::function<void()> close_;
  bool closed_ = false;
};
