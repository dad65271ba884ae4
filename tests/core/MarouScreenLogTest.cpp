#include "core/MarouScreenLog.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList& captured() {
  static QStringList lines;
  return lines;
}

// Collects every message of the platform log while a test runs, then hands
// the handler back to the harness.
class PlatformLogCapture {
 public:
  PlatformLogCapture() {
    captured().clear();
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& msg) { captured() << msg; });
  }
  ~PlatformLogCapture() { qInstallMessageHandler(previous_); }

 private:
  QtMessageHandler previous_ = nullptr;
};

struct Screen : MarouScreenLog {};

TEST(MarouScreenLogTest, GeneralLogCallsReachNoLogAtAll) {
  // Screens pass session ids and phone numbers through these calls; the
  // platform log feeds the error report that leaves the device.
  const QString line = QStringLiteral("session_id=0123456789abcdef tel=09012345678");
  PlatformLogCapture capture;
  Screen::Log(line);
  Screen::LogWarning(line);
  Screen::LogError(line);
  EXPECT_TRUE(captured().isEmpty()) << captured().join(u'\n').toStdString();
}

}  // namespace
