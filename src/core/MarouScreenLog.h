#pragma once
// The general log calls every screen makes (MarouScreen derives from this, so
// they read MarouScreen::Log(...)). They deliberately produce no output: the
// lines screens write here carry phone numbers, session ids and server
// answers, and the platform log feeds the error report that leaves the
// device. A line that must be seen goes to the on-screen debug log instead
// (ScreenController::ShowDebugScreenLog), which is off in production.

#include <QString>

class MarouScreenLog {
 public:
  static void Log(const QString& text) { discard(text); }
  static void LogWarning(const QString& text) { discard(text); }
  static void LogError(const QString& text) { discard(text); }

 protected:
  MarouScreenLog() = default;
  ~MarouScreenLog() = default;

 private:
  static void discard(const QString&) {}
};
