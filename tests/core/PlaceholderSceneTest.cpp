// A scene whose screen is not built yet shows its header below the status bar
// and a back control that returns to the previous scene, in the application
// window as the running app lays it out.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "support/SceneHarness.h"

namespace {

QQuickItem* findNamed(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = findNamed(child, name)) return found;
  return nullptr;
}

}  // namespace

TEST(PlaceholderScene, HeaderKeepsBelowTheStatusBarAndTheBackControlReturns) {
  SceneHarness::Options o = SceneHarness::SignedIn();
  o.withWindow = true;
  o.recordingScreens = false;
  SceneHarness h(o);
  ASSERT_NE(h.window(), nullptr);
  h.sc().statusBarHeight = 40;
  h.Start();
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  ASSERT_EQ(h.sc().CurrentScene(), MarouScene::Detail);

  QQuickItem* screen = h.sc().SceneCurrentRT()->item();
  ASSERT_NE(screen, nullptr);
  QQuickItem* header = findNamed(screen, QStringLiteral("header"));
  QQuickItem* back = findNamed(screen, QStringLiteral("headerBack"));
  ASSERT_NE(header, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(header->y(), 40);
  // The back control is a finger's size on the screen.
  const QRectF target = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
  EXPECT_GE(target.width(), 44);
  EXPECT_GE(target.height(), 44);

  QTest::mouseClick(h.window(), Qt::LeftButton, {}, target.center().toPoint());
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), MarouScene::Top);
}
