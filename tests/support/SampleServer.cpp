/*
 * A started server supplies the base URL and CA certificate that the other helpers put into the
 * shared API client or into harness options. Startup and settings errors are recorded as non-fatal
 * test failures, so callers must still check for null or false.
 */
#include "support/SampleServer.h"

#include <gtest/gtest.h>

#include "net/API.h"

namespace sample {

std::unique_ptr<DevServer> StartSampleServer(const QString& stateFile, DevService::Console console) {
  DevServerOptions options;
  options.stateFile = stateFile;
  options.sample = true;
  options.console = std::move(console);
  auto server = std::make_unique<DevServer>(options);
  QString error;
  if (!server->Start(&error)) {
    ADD_FAILURE() << "the development server did not start: " << error.toStdString();
    return nullptr;
  }
  return server;
}

bool PointApiAt(const DevServer& server) {
  API::RunSettings settings;
  QString error;
  if (!API::RunSettingsFromOptions(server.BaseUrl(), server.Certs().caCert, &settings, &error)) {
    ADD_FAILURE() << "the server settings were refused: " << error.toStdString();
    return false;
  }
  API::instance().configure(settings);
  return true;
}

ShellHarness::Options SignedInAt(DevServer& server, std::function<void(AppInfo&)> prepare) {
  ShellHarness::Options o;
  o.server = server.BaseUrl();
  o.caCert = server.Certs().caCert;
  const QString session = server.Service().IssueSession(kDemoTel);
  // ShellHarness stores its own test login before it runs this, so Set replaces that with the
  // session issued here; the caller's prepare runs last and can override it.
  o.prepare = [session, prepare](AppInfo& info) {
    info.Set(kDemoTel, session, QStringLiteral("aid-demo"));
    if (prepare) prepare(info);
  };
  return o;
}

}  // namespace sample
