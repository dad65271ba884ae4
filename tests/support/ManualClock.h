#pragma once
// Installs a ManualTimeSource for the scope of a test and restores the
// system time source afterwards.

#include "core/TimeSource.h"

class ManualClockScope {
 public:
  explicit ManualClockScope(QDateTime start = QDateTime(QDate(2026, 12, 23), QTime(10, 0)))
      : clock_(std::move(start)) {
    TimeSource::install(&clock_);
  }
  ~ManualClockScope() { TimeSource::install(nullptr); }
  ManualClockScope(const ManualClockScope&) = delete;
  ManualClockScope& operator=(const ManualClockScope&) = delete;

  ManualTimeSource* operator->() { return &clock_; }
  ManualTimeSource& operator*() { return clock_; }

 private:
  ManualTimeSource clock_;
};
