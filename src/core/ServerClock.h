#pragma once
// The estimate of the server's clock and the check of the device clock
// against it. Some ticket data (a seat shown from a scheduled time) must not
// be revealed early by setting the device clock forward: before such a
// release the caller asks TimeFairAndDo, which refuses with a dialog when the
// device clock is more than five minutes off or no server time is known.
//
// The estimate advances with the running time of TimeSource, which keeps
// counting while the device sleeps, so a phone that slept in a pocket does
// not show a false wrong-clock dialog. ScreenController holds the instance.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

#include "core/PinoEnums.h"

// An information dialog as the clock shows it (title and message are text
// keys already looked up).
struct ClockDialog {
  QString title;
  QString message;
  bool closeOnly = true;  // false: a primary button and a close button
  QString primaryTitle;
  std::function<void()> primary;
  std::function<void()> close;
};

class ServerClock : public QObject {
  Q_OBJECT
 public:
  // What the clock needs from the rest of the application; unset entries use
  // the application's own (popup stack, texts, platform, stored ticket).
  struct Services {
    std::function<void(const ClockDialog&)> showInfo;
    std::function<QString(const QString& key)> text;
    std::function<bool()> currentTicketInAccident;
    std::function<bool()> allowCheatTime;
    std::function<bool()> isIos;
    std::function<void()> openDateSettings;
    std::function<void(const QString& line)> debugLog;
  };

  explicit ServerClock(QObject* parent = nullptr);

  // The clock of ScreenController when it exists, else a process-wide one.
  static ServerClock& instance();

  Services services;

  // ---- State
  QDateTime _ServerTime;                   // last server time received; minimum date: none
  double SinceStartupAtGetServerTime = 0;  // running seconds when it was received
  bool ShowingCheatTimePopup = false;      // a clock dialog is open

  // The estimated server time now, or the minimum date when none is known.
  QDateTime ServerTime() const;
  PinoEnums::Fairness IsLocalTimeCorrect() const;
  // Runs actPositive when the device clock is fair; otherwise shows the
  // matching dialog, whose closing runs actNegative.
  void TimeFairAndDo(std::function<void()> actPositive, std::function<void()> actNegative);

  // The version check's answer carries the server's current time.
  void SetServerTime(const QString& current_datetime);

 private:
  static double runningSeconds();
  void ShowTimeCheatPopup(std::function<void()> actNegative);
  void ShowTimeNotGetPopup(std::function<void()> actNegative);
  void clearShowingNextFrame();
  QString text(const char* key) const;
  void debugLog(const QString& line) const;
};
