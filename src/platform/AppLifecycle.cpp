/*
 * Keeps one process-wide background state and emits the pause signal only when that state really
 * changes.
 */
#include "platform/AppLifecycle.h"

AppLifecycle& AppLifecycle::instance() {
  static AppLifecycle lifecycle;
  return lifecycle;
}

void AppLifecycle::ReportPause(bool paused) {
  if (paused == inBackground_) return;
  inBackground_ = paused;
  Q_EMIT applicationPause(paused);
}
