#pragma once
// A rounded rectangle that lies beneath content (it holds no labels). It is
// painted once into an image of its own, antialiased, in one piece and at the
// size it takes on screen, and after that only moved with its image, until a
// property or its size changes. Scaled, the software renderer draws a Rectangle with a radius
// in pieces that leave seams between them, and a Rectangle turned to avoid
// that is painted afresh, into a new image, on every frame.
// Given points, it fills the polygon through them instead (in the item's own
// coordinates; radius and border then have no part): a small mark such as an
// arrowhead, without a canvas and its script context.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class RoundedFill : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY changed)
  Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY changed)
  // Only the upper corners are round (a band across the top of a card).
  Q_PROPERTY(bool squareBottom READ squareBottom WRITE setSquareBottom NOTIFY changed)
  Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY changed)
 public:
  explicit RoundedFill(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  QColor color() const { return color_; }
  void setColor(const QColor& c) { set(color_, c); }
  double radius() const { return radius_; }
  void setRadius(double r) { set(radius_, r); }
  QColor borderColor() const { return borderColor_; }
  void setBorderColor(const QColor& c) { set(borderColor_, c); }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { set(borderWidth_, w); }
  bool squareBottom() const { return squareBottom_; }
  void setSquareBottom(bool square) { set(squareBottom_, square); }
  const QList<QPointF>& points() const { return points_; }
  void setPoints(const QList<QPointF>& points) { set(points_, points); }

 Q_SIGNALS:
  void changed();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  // The image's size in pixels: the item's size as the window shows it.
  QSize pixelSize() const;
  void fitTexture();

  template <typename T>
  void set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    update();
    Q_EMIT changed();
  }

  QColor color_ = Qt::white;
  double radius_ = 0;
  QColor borderColor_ = Qt::transparent;
  double borderWidth_ = 0;
  bool squareBottom_ = false;
  QList<QPointF> points_;
};
