#pragma once
// The error report dialog: asks whether a report may be sent (and whether
// later ones may go without asking), or says that it was sent or kept for
// later. The question offers "don't send" as well; the two notices can be
// closed. Its own background does not react to taps.

#include <QString>

#include <functional>

#include "core/PopupOverlay.h"

class ScreenReport : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(int mode READ mode NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString linkTitle READ linkTitle CONSTANT)
  Q_PROPERTY(bool LinkOn0 READ linkOn NOTIFY changed)
  Q_PROPERTY(QString checkTitle READ checkTitle CONSTANT)
  Q_PROPERTY(bool checkVisible READ checkVisible NOTIFY changed)
  Q_PROPERTY(bool CheckOn0 READ checkOn0 NOTIFY changed)
  Q_PROPERTY(bool CheckOn1 READ checkOn1 NOTIFY changed)
  Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
  Q_PROPERTY(QString declineTitle READ declineTitle CONSTANT)
  Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
  Q_PROPERTY(bool primaryVisible READ primaryVisible NOTIFY changed)
  Q_PROPERTY(bool primaryActive READ primaryActive NOTIFY changed)
  Q_PROPERTY(bool declineVisible READ declineVisible NOTIFY changed)
  Q_PROPERTY(bool closeVisible READ closeVisible NOTIFY changed)

 public:
  enum ReportMode { WILL_SEND = 0, SENT = 1, OFFLINE = 2 };
  Q_ENUM(ReportMode)

  // What the dialog asks of others: the holder's standing choice (stored
  // and saved), the report's sending (or its refusal), the FAQ link.
  struct Seams {
    std::function<bool()> permissionErrLog;
    std::function<void(bool)> setPermissionErrLog;
    std::function<void(bool send)> answered;
    std::function<void()> openFaq;
  };

  explicit ScreenReport(PopupStack* stack, Seams seams);
  QUrl templateUrl() const override;

  void ShowReport(int repMode);
  Q_INVOKABLE void ToggleCheckBtns();
  Q_INVOKABLE void PrimaryTapped();
  Q_INVOKABLE void DeclineTapped();
  Q_INVOKABLE void CloseTapped();
  Q_INVOKABLE void LinkTapped();
  Q_INVOKABLE void BackgroundTapped() override;
  bool HistoryClose() override;

  int mode() const { return mode_; }
  QString title() const;
  QString message() const { return message_; }
  QString linkTitle() const;
  bool linkOn() const { return true; }
  QString checkTitle() const;
  bool checkVisible() const { return mode_ == WILL_SEND; }
  bool checkOn0() const { return CheckFlag; }
  bool checkOn1() const { return !CheckFlag; }
  QString primaryTitle() const;
  QString declineTitle() const;
  QString closeTitle() const;
  bool primaryVisible() const { return mode_ == WILL_SEND; }
  bool primaryActive() const { return mode_ == WILL_SEND && !answered_; }
  bool declineVisible() const { return mode_ == WILL_SEND && !answered_; }
  bool closeVisible() const { return mode_ != WILL_SEND || answered_; }

  bool CheckFlag = false;

 Q_SIGNALS:
  void changed();

 private:
  Seams seams_;
  int mode_ = WILL_SEND;
  QString message_;
  bool answered_ = false;
  bool closed_ = false;
};
