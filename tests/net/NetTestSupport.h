#pragma once
// Shared pieces of the client tests: a development server on loopback HTTPS
// with fresh state, a client that trusts its CA and records what it logs and
// shows, and a bounded wait that runs the event loop (network answers arrive
// as events; nothing sleeps).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

#include "devserver/DevServer.h"
#include "net/API.h"

namespace nettest {

// Runs the event loop until done() holds; false if it never does (a safety
// bound so a broken client fails the test instead of hanging it).
template <typename Pred>
bool RunUntil(Pred done, int boundMs = 20000) {
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer wake;  // keeps the loop returning while nothing else happens
  wake.start(20);
  QEventLoop loop;
  while (!done()) {
    if (elapsed.elapsed() > boundMs) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The reservation numbers of a ticket list, in its order.
inline QStringList ReservationNos(const Wire::TicketList& list) {
  QStringList out;
  for (const auto& t : list) out << t->reservation_no;
  return out;
}

// Lets already-arrived events run (a callback that must NOT come has had its chance).
inline void Drain(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Points `api` at a server on loopback, trusting only the CA in `caCert`.
inline ::testing::AssertionResult ConfigureFor(API& api, const QString& url, const QString& caCert) {
  API::RunSettings settings;
  QString error;
  if (!API::RunSettingsFromOptions(url, caCert, &settings, &error))
    return ::testing::AssertionFailure() << error.toStdString();
  api.configure(settings);
  return ::testing::AssertionSuccess();
}

struct LoggedLine {
  API::LogLevel level;
  QString text;
};

struct VersionDialog {
  QString title;
  QString message;
  int status = 0;
};

class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    server_ = StartServer(dir_.filePath(QStringLiteral("server/state.json")));
    ASSERT_TRUE(server_);
    api_ = std::make_unique<API>();
    ASSERT_TRUE(ConfigureFor(*api_, server_->BaseUrl(), server_->Certs().caCert));
    api_->hooks.log = [this](API::LogLevel level, const QString& line) { logs_.push_back({level, line}); };
    api_->hooks.hideLoading = [this] { ++hideLoadingCalls_; };
    api_->hooks.showVersionDialog = [this](const QString& t, const QString& m, int s) {
      versionDialogs_.push_back({t, m, s});
    };
    api_->hooks.serverTimeReceived = [this](const QString& t) { serverTimes_ << t; };
  }

  void TearDown() override {
    api_.reset();
    if (server_) server_->Stop();
  }

  std::unique_ptr<DevServer> StartServer(const QString& stateFile, bool sample = true) {
    DevServerOptions options;
    options.stateFile = stateFile;
    options.sample = sample;
    options.console = [this](const QString& line) {
      std::lock_guard lock(consoleMutex_);
      console_ << line;
    };
    auto server = std::make_unique<DevServer>(options);
    QString error;
    if (!server->Start(&error)) {
      ADD_FAILURE() << error.toStdString();
      return nullptr;
    }
    return server;
  }

  QStringList RequestedActions() const {
    QStringList actions;
    for (const auto& r : server_->Requests()) actions << r.action;
    return actions;
  }

  bool AnyLogContains(const QString& text) const {
    for (const auto& l : logs_)
      if (l.text.contains(text)) return true;
    return false;
  }

  QString DemoSession() { return server_->Service().IssueSession(QString::fromLatin1(DevService::DemoTel)); }

  QStringList Console() {
    std::lock_guard lock(consoleMutex_);
    return console_;
  }

  QTemporaryDir dir_;
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<API> api_;
  std::vector<LoggedLine> logs_;
  std::vector<VersionDialog> versionDialogs_;
  QStringList serverTimes_;
  int hideLoadingCalls_ = 0;
  std::mutex consoleMutex_;
  QStringList console_;
};

}  // namespace nettest
