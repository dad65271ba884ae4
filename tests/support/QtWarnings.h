#pragma once
// Turns Qt warnings raised during a test into test failures. A test that
// expects a warning wraps the code in QtWarnings::Expect.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace QtWarnings {

void install();

// Collects warnings whose text contains `pattern` instead of failing on them.
class Expect {
 public:
  explicit Expect(QString pattern);
  ~Expect();
  Expect(const Expect&) = delete;
  Expect& operator=(const Expect&) = delete;
  const QStringList& seen() const { return seen_; }

 private:
  friend struct Access;
  QString pattern_;
  QStringList seen_;
};

// True when a test raised a warning nobody expected; main() then fails.
bool anyUnexpected();

class Listener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override;
  void OnTestEnd(const testing::TestInfo&) override;
};

}  // namespace QtWarnings
