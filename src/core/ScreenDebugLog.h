#pragma once
// The on-screen debug log: the debug lines of this run, shown in an overlay
// and written to the platform log only while the development switch
// useScreenDebugLog is on (never in production builds). Never hand it secrets
// (session ids, tokens, codes, keys).

#include <QLoggingCategory>
#include <QObject>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcScreenDebug)

class ScreenDebugLog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString staticLog READ staticLog NOTIFY changed)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
 public:
  static ScreenDebugLog& instance();

  // Removes a shown overlay; when `enabled`, appends the line, shows the
  // overlay and writes the line to the platform log.
  void Write(const QString& message, bool enabled);
  // The same with the switch of the scene controller in charge (the build
  // setting when there is none).
  void Write(const QString& message);
  static bool EnabledNow();
  void Clear();
  void Hide();

  const QString& staticLog() const { return staticLog_; }
  bool shown() const { return shown_; }

 Q_SIGNALS:
  // Every line written, shown or not (tests and the log capture listen).
  void written(const QString& message);
  void changed();

 private:
  QString staticLog_;
  bool shown_ = false;
};
