/*
 * Paints a box with rounded corners and an optional border, or a polygon, into a texture that
 * matches the pixels the item covers on screen. Changes of size, scene or pixel ratio, and each
 * paint node update, go through fitTexture, which resizes the texture only when the wanted size
 * differs. Painting itself stays in item units.
 */
#include "ui/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QQuickWindow>
#include <QtMath>

#include <algorithm>

namespace {

QPainterPath outline(const QRectF& r, double radius, bool squareBottom) {
  QPainterPath path;
  // Half the shorter side is the limit: a 100 by 40 box asked for 30 gets 20.
  radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    path.addRect(r);
    return path;
  }
  if (!squareBottom) {
    path.addRoundedRect(r, radius, radius);
    return path;
  }
  const double d = 2 * radius;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + radius);
  // Qt counts angles counter-clockwise from three o'clock, so -90 from 180 runs clockwise from the
  // left edge to the top.
  path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
  path.lineTo(r.right() - radius, r.top());
  path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

}  // namespace

RoundedFill::RoundedFill(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setSmooth(true);
}

QSize RoundedFill::pixelSize() const {
  // Scene mapping includes the ancestors' scale: 100 units at scale 1.5 and pixel ratio 2 need 300
  // pixels.
  const QRectF shown = mapRectToScene(boundingRect());
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  return {std::max(1, qCeil(shown.width() * dpr)), std::max(1, qCeil(shown.height() * dpr))};
}

void RoundedFill::fitTexture() {
  if (width() <= 0 || height() <= 0) return;
  const QSize pixels = pixelSize();
  if (pixels != textureSize()) setTextureSize(pixels);
}

void RoundedFill::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) fitTexture();
}

void RoundedFill::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) fitTexture();
}

// The scale above the item may have changed since (a resized window): the
// image follows, painted afresh at the next frame.
QSGNode* RoundedFill::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
  fitTexture();
  return QQuickPaintedItem::updatePaintNode(old, data);
}

void RoundedFill::paint(QPainter* painter) {
  const QRectF r = boundingRect();
  if (r.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  // Points replace the box: radius and border then have no effect.
  if (!points_.isEmpty()) {
    QPainterPath polygon;
    polygon.addPolygon(QPolygonF(points_));
    polygon.closeSubpath();
    painter->fillPath(polygon, color_);
    return;
  }
  const QPainterPath outer = outline(r, radius_, squareBottom_);
  const double border = std::clamp(borderWidth_, 0.0, std::min(r.width(), r.height()) / 2);
  if (border <= 0 || borderColor_.alpha() == 0) {
    painter->fillPath(outer, color_);
    return;
  }
  // Radius 12 with border 3 leaves 9 inside, so both curves share a centre.
  const QPainterPath inner =
      outline(r.adjusted(border, border, -border, -border), std::max(0.0, radius_ - border), squareBottom_);
  // Only the ring gets the border colour, so it never shows through a translucent fill.
  painter->fillPath(outer.subtracted(inner), borderColor_);
  painter->fillPath(inner, color_);
}
