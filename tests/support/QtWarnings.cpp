/*
 * Sends each Qt message to stderr, then offers warnings, criticals and fatals to the live Expect
 * objects. What none of them claims is collected while a test runs, and OnTestEnd prints it and
 * raises the flag behind anyUnexpected(). Both install() and a registered Listener are needed:
 * without the Listener, inTest() stays false and nothing is collected.
 */
#include "support/QtWarnings.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace QtWarnings {

struct Access {
  static bool matches(Expect& e, const QString& msg) {
    if (!msg.contains(e.pattern_)) return false;
    e.seen_ << msg;
    return true;
  }
};

namespace {

std::vector<Expect*>& expectations() {
  static std::vector<Expect*> list;
  return list;
}

bool& failedAny() {
  static bool value = false;
  return value;
}

QStringList& unexpected() {
  static QStringList list;
  return list;
}

bool& inTest() {
  static bool value = false;
  return value;
}

void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  std::fprintf(stderr, "%s\n", qPrintable(msg));
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return;
  // The oldest live Expect that matches takes the message, so an inner one with an overlapping
  // pattern never sees it.
  for (auto* e : expectations()) {
    if (Access::matches(*e, msg)) return;
  }
  if (inTest()) unexpected() << msg;
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

void install() { qInstallMessageHandler(handler); }

Expect::Expect(QString pattern) : pattern_(std::move(pattern)) { expectations().push_back(this); }

Expect::~Expect() { std::erase(expectations(), this); }

bool anyUnexpected() { return failedAny(); }

void Listener::OnTestStart(const testing::TestInfo&) {
  unexpected().clear();
  inTest() = true;
}

void Listener::OnTestEnd(const testing::TestInfo&) {
  inTest() = false;
  for (const auto& msg : unexpected()) {
    std::fprintf(stderr, "FAILED: Qt warning during test: %s\n", qPrintable(msg));
    failedAny() = true;
  }
  unexpected().clear();
}

}  // namespace QtWarnings
