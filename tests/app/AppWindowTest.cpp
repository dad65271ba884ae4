// The application window loaded offscreen: the first scene is drawn at the
// window's size, scene panels become items of the scene layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>

#include "support/SceneHarness.h"

// Runs the real start-up path with a session id set, so the first scene is the top screen. It
// checks the item tree first and then the drawn pixels, since an item can be in the right place
// and still paint nothing.
TEST(AppWindow, FirstSceneShowsItsHeaderAtTheWindowSize) {
  SceneHarness::Options o;
  o.withWindow = true;
  o.recordingScreens = false;
  o.sessionId = QStringLiteral("sid");
  SceneHarness h(o);
  ASSERT_TRUE(h.window());
  h.Start();
  h.Step(100);
  ScenePanel* top = h.sc().SceneCurrentRT();
  ASSERT_TRUE(top && top->item());
  EXPECT_EQ(top->item()->objectName(), "TopScreen");
  EXPECT_TRUE(top->item()->isVisible());
  EXPECT_EQ(top->item()->parentItem()->objectName(), "SceneParent");
  // Even at the first scene there is a previous panel with an item of its own. It has to be
  // hidden, or it would be drawn along with the top screen.
  ASSERT_TRUE(h.sc().ScenePrevRT() && h.sc().ScenePrevRT()->item());
  EXPECT_FALSE(h.sc().ScenePrevRT()->item()->isVisible());

  const QImage image = h.window()->grabWindow();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(390, 844));
  // The header band across the top is the primary colour; the body is the background grey.
  EXPECT_EQ(QColor(image.pixel(195, 20)), QColor(0x00, 0x74, 0xBE));
  // x 195 is the middle of the 390 wide window and y 600 lies well below the header. QColor built
  // from a pixel value drops the alpha, so only red, green and blue are compared.
  EXPECT_EQ(QColor(image.pixel(195, 600)), QColor(0xE5, 0xE5, 0xE5));
  QDir().mkpath(TESSERA_BINARY_DIR "/screenshots");
  image.save(TESSERA_BINARY_DIR "/screenshots/app-first-scene.png");
}

TEST(AppWindow, SlideMovesTheSceneItemsWithThePanels) {
  SceneHarness::Options o;
  o.withWindow = true;
  o.recordingScreens = false;
  o.sessionId = QStringLiteral("sid");
  SceneHarness h(o);
  h.Start();
  // The change swaps the roles of the panels at once: Detail is current and Top is previous. The
  // two items must therefore be fetched after this call.
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  QQuickItem* detail = h.sc().SceneCurrentRT()->item();
  QQuickItem* top = h.sc().ScenePrevRT()->item();
  EXPECT_DOUBLE_EQ(detail->x(), 750);
  // Part of the way through the slide both items move left: Detail is between 750 and 0 and Top
  // has already gone below 0.
  h.Step(200);
  EXPECT_GT(detail->x(), 0);
  EXPECT_LT(detail->x(), 750);
  EXPECT_LT(top->x(), 0);
  h.Transition();
  EXPECT_DOUBLE_EQ(detail->x(), 0);
  EXPECT_FALSE(top->isVisible());
}

#include <QKeyEvent>
#include <QQmlComponent>
#include <QSignalSpy>

#include "app/AppWiring.h"
#include "platform/AppLifecycle.h"

namespace {
// sendEvent delivers synchronously, so the event can live on the stack and a signal spy can be
// read right after the call.
void Key(QWindow* window, QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &event);
}
}  // namespace

// The spy is never cleared, so the expected counts are running totals: 1 after Escape, 2 after
// Backspace, and still 2 after a letter.
TEST(DesktopWindow, EscapeAndBackspaceOutsideTextFieldsAreTheBackKeyOnRelease) {
  SceneHarness::Options o;
  o.withWindow = true;
  SceneHarness h(o);
  AppWiring::WatchDesktopWindow(h.window());
  QSignalSpy back(&AppLifecycle::instance(), &AppLifecycle::backKeyReleased);

  Key(h.window(), QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(back.count(), 0);
  Key(h.window(), QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(back.count(), 1);
  Key(h.window(), QEvent::KeyRelease, Qt::Key_Backspace);
  EXPECT_EQ(back.count(), 2);
  Key(h.window(), QEvent::KeyRelease, Qt::Key_A);
  EXPECT_EQ(back.count(), 2);

  // Backspace edits a focused text field instead.
  QQmlComponent component(qmlEngine(h.window()));
  component.setData("import QtQuick\nTextInput { width: 100; height: 20; focus: true }", QUrl());
  auto* input = qobject_cast<QQuickItem*>(component.create());
  ASSERT_TRUE(input);
  // This sets the visual parent only, which puts the field in the window so that it can take
  // active focus. Ownership stays with the test, hence the delete at the end.
  input->setParentItem(h.window()->contentItem());
  input->forceActiveFocus();
  ASSERT_EQ(h.window()->activeFocusItem(), input);
  Key(h.window(), QEvent::KeyRelease, Qt::Key_Backspace);
  EXPECT_EQ(back.count(), 2);
  Key(h.window(), QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(back.count(), 3);
  delete input;
}

TEST(DesktopWindow, MinimisingIsGoingToTheBackgroundAndRestoringIsReturning) {
  SceneHarness::Options o;
  o.withWindow = true;
  SceneHarness h(o);
  AppWiring::WatchDesktopWindow(h.window());
  QSignalSpy pause(&AppLifecycle::instance(), &AppLifecycle::applicationPause);
  h.window()->setWindowState(Qt::WindowMinimized);
  h.window()->setWindowState(Qt::WindowNoState);
  // Exactly two signals: one with true for minimising, then one with false for restoring.
  ASSERT_EQ(pause.count(), 2);
  EXPECT_TRUE(pause[0][0].toBool());
  EXPECT_FALSE(pause[1][0].toBool());
}
