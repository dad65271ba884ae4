#pragma once
// The five platform events navigation needs: the back key released, the
// launch link, a link received while running, went to the background and
// returned. The desktop window (src/app) and phone backends emit them.

#include <QObject>
#include <QString>

class AppLifecycle : public QObject {
  Q_OBJECT
 public:
  static AppLifecycle& instance();

  // The link the application was opened with (empty when none).
  QString launchUrl() const { return launchUrl_; }
  void setLaunchUrl(const QString& url) { launchUrl_ = url; }

  bool inBackground() const { return inBackground_; }

  // Called by the platform side; each emits its signal (pause/resume only on
  // an actual change of state).
  void ReportBackKeyReleased() { Q_EMIT backKeyReleased(); }
  void ReportLinkReceived(const QString& url) { Q_EMIT linkReceived(url); }
  void ReportPause(bool paused);

 Q_SIGNALS:
  void backKeyReleased();
  void linkReceived(const QString& url);
  // true: went to the background; false: returned.
  void applicationPause(bool paused);

 private:
  QString launchUrl_;
  bool inBackground_ = false;
};
