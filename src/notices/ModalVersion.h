#pragma once
// The version modal: application version, aid and login number, the
// automatic error-report switch, account deletion (outside the login
// scenes) and the licence texts.

#include "ui/RowsModal.h"

class ModalVersion : public RowsModal {
  Q_OBJECT
 public:
  explicit ModalVersion(PopupStack* stack);

 private:
  void Build();
};

// The plain version popup with the same three values.
#include "core/PopupOverlay.h"

class ScreenVersion : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString text READ text CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
 public:
  explicit ScreenVersion(PopupStack* stack);
  QUrl templateUrl() const override;
  QString text() const { return text_; }
  QString title() const;

  Q_INVOKABLE void OK();
  Q_INVOKABLE void BackgroundClose();
  Q_INVOKABLE void ShowLicense();
  Q_INVOKABLE void BackgroundTapped() override { BackgroundClose(); }
  bool HistoryClose() override;

 private:
  QString text_;
  bool done_ = false;
};
