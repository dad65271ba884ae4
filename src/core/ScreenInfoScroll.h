#pragma once
// A long text in a scrolling card (licence notices, the ticket terms).

#include "core/PopupOverlay.h"

class ScreenInfoScroll : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY contentChanged)
  Q_PROPERTY(QString body READ body NOTIFY contentChanged)

 public:
  explicit ScreenInfoScroll(PopupStack* stack) : PopupOverlay(stack) {}

  void Show(const QString& title, const QString& body);

  QUrl templateUrl() const override;
  // The back key always closes a scrolling text.
  bool HistoryClose() override;
  Q_INVOKABLE void CloseTapped();
  Q_INVOKABLE void BackgroundTapped() override { CloseTapped(); }

  QString title() const { return title_; }
  QString body() const { return body_; }

 Q_SIGNALS:
  void contentChanged();

 private:
  QString title_, body_;
  bool closed_ = false;
};
