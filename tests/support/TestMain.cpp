// Test entry point: a headless QGuiApplication, and any Qt or QML warning
// raised during a test fails that test.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "support/QtWarnings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  // A private data home: the state store's files sit beside its data
  // directory, which would otherwise be the installed app's own.
  QTemporaryDir dataHome;
  if (dataHome.isValid()) qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Tessera"));
  QGuiApplication::setApplicationName(QStringLiteral("tessera-tests"));
  testing::UnitTest::GetInstance()->listeners().Append(new QtWarnings::Listener);
  QtWarnings::install();
  const int result = RUN_ALL_TESTS();
  return result != 0 ? result : (QtWarnings::anyUnexpected() ? 1 : 0);
}
