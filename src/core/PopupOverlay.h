#pragma once
// The base of every overlay of the popup layer. The popup stack decides which
// overlay is visible; the overlay decides how it answers taps and the back key.
// Its QML template (templateUrl) binds to its properties and calls its slots.

#include <QObject>
#include <QPointer>
#include <QUrl>

class PopupStack;

class PopupOverlay : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
  Q_PROPERTY(QUrl templateUrl READ templateUrl CONSTANT)

 public:
  explicit PopupOverlay(PopupStack* stack);

  bool isVisible() const { return visible_; }
  // Only the stack shows and hides overlays.
  void setVisible(bool visible);

  virtual QUrl templateUrl() const = 0;

  // Back key: close if this overlay allows it and answer whether it did.
  virtual bool HistoryClose() { return false; }

  // Tap on the dimmed background; by default a tap sink.
  Q_INVOKABLE virtual void BackgroundTapped() { DoNothing(); }
  // Keeps touches from reaching the scene below.
  Q_INVOKABLE void DoNothing();

  PopupStack* stack() const;

 Q_SIGNALS:
  void visibleChanged();

 protected:
  // Called each time the overlay becomes visible.
  virtual void OnShown() {}
  // Removes this overlay's own entry from the stack and shows the next one.
  void RemoveSelf();
  // Logs an ignored repeated tap on a guarded button.
  void LogIgnoredTap(const char* method) const;

 private:
  QPointer<PopupStack> stack_;
  bool visible_ = false;
};
