// The rounded fill beneath the cards: painted in one piece (corners cut, edges
// and inside filled, the border a ring of its own colour), and into an image
// of the size it has on screen, so moving it needs no painting.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include "ui/RoundedFill.h"

namespace {

QImage painted(RoundedFill& fill) {
  QImage image(int(fill.width()), int(fill.height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  fill.paint(&painter);
  return image;
}

}  // namespace

TEST(RoundedFill, PaintsCutCornersAFilledInsideAndABorderRing) {
  const QColor fillColor(0xFF, 0xF1, 0xE6), borderColor(0xE6, 0x6A, 0x00);
  struct Case {
    const char* what;
    bool squareBottom;
    QColor border;
    double borderWidth;
  };
  const Case cases[] = {
      {"round corners", false, Qt::transparent, 0},
      {"round upper corners only", true, Qt::transparent, 0},
      {"with a border", false, borderColor, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoundedFill fill;
    fill.setSize(QSizeF(200, 80));
    fill.setRadius(20);
    fill.setColor(fillColor);
    fill.setSquareBottom(c.squareBottom);
    fill.setBorderColor(c.border);
    fill.setBorderWidth(c.borderWidth);
    const QImage image = painted(fill);
    // Every upper corner is cut; the lower ones unless the bottom is square.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(198, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 78)), c.squareBottom ? 255 : 0);
    EXPECT_EQ(qAlpha(image.pixel(198, 78)), c.squareBottom ? 255 : 0);
    // The inside is one colour, edges included: no seam between pieces.
    for (int x = 20; x < 180; ++x) {
      ASSERT_EQ(QColor(image.pixel(x, 40)), fillColor) << x;
      ASSERT_EQ(QColor(image.pixel(x, int(c.borderWidth) + 1)), fillColor) << x;
    }
    for (int y = 20; y < 60; ++y) ASSERT_EQ(QColor(image.pixel(int(c.borderWidth) + 1, y)), fillColor) << y;
    // The border is a ring inside the edge.
    if (c.borderWidth > 0) {
      EXPECT_EQ(QColor(image.pixel(100, 1)), borderColor);
      EXPECT_EQ(QColor(image.pixel(1, 40)), borderColor);
      EXPECT_EQ(QColor(image.pixel(198, 40)), borderColor);
    }
  }
}

TEST(RoundedFill, GivenPointsItFillsThePolygonThroughThemInstead) {
  RoundedFill fill;
  fill.setSize(QSizeF(20, 20));
  fill.setRadius(8);  // no part in a polygon
  fill.setColor(Qt::white);
  fill.setPoints({QPointF(0, 4), QPointF(18, 2), QPointF(10, 18)});
  const QImage image = painted(fill);
  EXPECT_EQ(QColor(image.pixel(10, 8)), QColor(Qt::white));  // inside the arrowhead
  EXPECT_EQ(qAlpha(image.pixel(2, 16)), 0);                  // left of its lower point
  EXPECT_EQ(qAlpha(image.pixel(18, 16)), 0);                 // right of it
  EXPECT_EQ(qAlpha(image.pixel(10, 0)), 0);                  // above its upper edge
}

TEST(RoundedFill, ItsImageHasTheSizeItTakesOnScreen) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import QtQuick.Window
    import Tessera.Behaviour as B
    Window {
      width: 390; height: 844; visible: true
      Item {
        objectName: "canvas"; width: 750; height: 1624; scale: 390 / 750; transformOrigin: Item.TopLeft
        B.RoundedFill { objectName: "fill"; width: 702; height: 300; radius: 20 }
      }
    })",
                    QUrl());
  std::unique_ptr<QObject> window(component.create());
  ASSERT_NE(window, nullptr) << qPrintable(component.errorString());
  auto* fill = window->findChild<RoundedFill*>(QStringLiteral("fill"));
  ASSERT_NE(fill, nullptr);
  qobject_cast<QQuickWindow*>(window.get())->grabWindow();  // as drawn
  EXPECT_EQ(fill->textureSize(), QSize(366, 156));  // 702 x 300 units at 390 / 750
  fill->setHeight(100);
  EXPECT_EQ(fill->textureSize(), QSize(366, 52));
}
