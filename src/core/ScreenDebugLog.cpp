/*
 * Keeps a growing log text for the overlay and announces each line. A write first hides the
 * overlay, then, if enabled, appends the line, shows the overlay again and logs; the written
 * signal goes out either way.
 */
#include "core/ScreenDebugLog.h"

#include "core/ScreenController.h"

Q_LOGGING_CATEGORY(lcScreenDebug, "tessera.debug", QtInfoMsg)

ScreenDebugLog& ScreenDebugLog::instance() {
  static ScreenDebugLog log;
  return log;
}

void ScreenDebugLog::Write(const QString& message, bool enabled) {
  Hide();
  if (enabled) {
    staticLog_ += QLatin1Char('\n') + message;
    shown_ = true;
    Q_EMIT changed();
    qCInfo(lcScreenDebug).noquote() << message;
  }
  Q_EMIT written(message);
}

void ScreenDebugLog::Write(const QString& message) {
  Write(message, EnabledNow());
}

bool ScreenDebugLog::EnabledNow() {
  return ScreenController::UseScreenDebugLogNow();
}

void ScreenDebugLog::Clear() {
  // Only the text goes; shown_ keeps its value.
  staticLog_.clear();
  Q_EMIT changed();
}

void ScreenDebugLog::Hide() {
  if (!shown_) return;
  shown_ = false;
  Q_EMIT changed();
}
