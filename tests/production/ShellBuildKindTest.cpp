// What each kind of build offers: a development build has the debug menu
// item, the debug modal, the on-screen debug log, the build label and the
// development options; a production build has none of them, even when it is
// pointed at a server that is not the production one. This file is compiled
// in both kinds (tests/production/production_build.cmake builds and runs it
// in a production tree).
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "app/CommandLine.h"
#include "core/ScreenDebugLog.h"
#include "diag/ModalDebug.h"
#include "support/ShellHarness.h"
#include "ui/Footer.h"
#include "ui/HamburgerMenu.h"

TEST(BuildKind, DevelopmentFacilitiesExistOnlyInDevelopmentBuilds) {
  const bool dev = BuildSettings::DevOptions;
  ScreenDebugLog::instance().Hide();
  ShellHarness s;
  ASSERT_TRUE(s.window());
  s.sc().ops.IsProductionEndpoint = [] { return false; };

  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->shownActions().contains(HamburgerMenu::Debug), dev);
  menu->Click(int(HamburgerMenu::Debug));
  s.Step(600);
  EXPECT_EQ(qobject_cast<ModalDebug*>(s.popups().currentModalScreen()) != nullptr, dev);
  EXPECT_EQ(bool(s.sc().ops.ShowDebugModal), dev);

  // The overlay is made when the log first shows a line.
  QQuickItem* logLayer = s.sc().Layer(QStringLiteral("LogLayer"));
  ASSERT_NE(logLayer, nullptr);
  EXPECT_EQ(logLayer->findChild<QQuickItem*>(QStringLiteral("ScreenDebugLog")), nullptr);
  ScreenDebugLog::instance().Write(QStringLiteral("build kind"), true);
  EXPECT_EQ(logLayer->findChild<QQuickItem*>(QStringLiteral("ScreenDebugLog")) != nullptr, dev);
  ScreenDebugLog::instance().Clear();
  ScreenDebugLog::instance().Hide();

  ModalDebug debug(&s.popups());
  EXPECT_EQ(debug.rowList().isEmpty(), !dev);

  const QString endpoint = QString::fromLatin1(BuildSettings::Endpoint);
  const bool labelled = dev && endpoint != QLatin1String("production") && endpoint != QLatin1String("staging");
  EXPECT_EQ(!Footer::BuildLabelText().isEmpty(), labelled);
  if (!dev) {
    EXPECT_EQ(endpoint, QStringLiteral("production"));
  }

  for (const char* option : {"--demo", "--flow=f.json", "--server=https://127.0.0.1:1", "--dev-signin=09012345678"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(ParseCommandLine({QString::fromLatin1(option)}).ok, dev);
  }
  EXPECT_EQ(CommandLineHelp().contains(QStringLiteral("--demo")), dev);
}
