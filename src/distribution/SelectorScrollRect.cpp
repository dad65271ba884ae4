/*
 * Computes the scroll position and the selected row of a snapping list. A drag moves contentY_
 * with the finger; on release the list either treats the touch as a tap, coasts frame by frame
 * with falling speed, or goes straight to Snap, which picks a row and glides to it. Dragging and
 * coasting leave the selection alone: it changes when a row is settled on, before the glide ends.
 * The tween and the frame connection both write contentY_, so each new start first stops what was
 * running.
 */
#include "distribution/SelectorScrollRect.h"

#include <algorithm>
#include <cmath>

#include "core/TimeSource.h"

namespace {
constexpr qint64 kDefaultSelectMs = 350;
constexpr qint64 kSnapMs = 120;
constexpr double kDefaultSelectLead = 88;

// Nearest integer, halves to the even neighbour.
int roundHalfEven(double v) {
  return int(std::nearbyint(v));  // the default rounding mode is to nearest, ties to even
}
}  // namespace

SelectorScrollRect::SelectorScrollRect(QObject* parent) : QObject(parent), tween_(this) {}

void SelectorScrollRect::setContentY(double y) {
  if (y == contentY_) return;
  contentY_ = y;
  Q_EMIT contentYChanged();
}

void SelectorScrollRect::setSelected(int num) {
  if (num == selected_) return;
  selected_ = num;
  Q_EMIT selectionChanged();
}

void SelectorScrollRect::SetScreenScale(double pixelsPerUnit) {
  double h = CellHeight;
  // Starts from CellHeight, not the current height, so repeated calls do not add up; rounding up
  // keeps the row at or above the minimum.
  if (pixelsPerUnit > 0 && CellHeight * pixelsPerUnit < MinRowPixels) h = std::ceil(MinRowPixels / pixelsPerUnit);
  if (h == cellHeight_) return;
  cellHeight_ = h;
  Q_EMIT cellHeightChanged();
}

void SelectorScrollRect::Reset(int rowCount) {
  // A glide or coast left running would go on moving the new list.
  tween_.stop();
  QObject::disconnect(frameConn_);
  dragging_ = coasting_ = false;
  if (count_ != rowCount) {
    count_ = rowCount;
    Q_EMIT countChanged();
  }
  setContentY(0);
  setSelected(0);
}

void SelectorScrollRect::SetDefaultSelect(int num) {
  // Selected at once, so a decision during the glide already takes this row. The number is not
  // range-checked here.
  setSelected(num);
  const double to = num * cellHeight_;
  setContentY(to - kDefaultSelectLead);
  tween_.start(to - kDefaultSelectLead, to, kDefaultSelectMs, QEasingCurve::OutQuart,
               [this](double v) { setContentY(v); });
}

void SelectorScrollRect::BeginDrag(double fingerY) {
  tween_.stop();
  QObject::disconnect(frameConn_);
  coasting_ = false;
  dragging_ = true;
  dragStartFinger_ = lastFinger_ = fingerY;
  dragStartContent_ = contentY_;
  // Zero also marks that no speed has been measured yet, so DragTo takes its first sample
  // unsmoothed.
  velocity_ = 0;
  travel_ = 0;
  lastDragMs_ = TimeSource::instance().runningMs();
}

void SelectorScrollRect::DragTo(double fingerY) {
  if (!dragging_) return;
  const qint64 now = TimeSource::instance().runningMs();
  // Moves within the same millisecond give no speed, which avoids dividing by zero. A finger going
  // from 300 to 290 in 10 ms gives 1000 units a second; a next sample of 500 gives 0.6 * 500 + 0.4
  // * 1000 = 700.
  if (now > lastDragMs_) {
    // The speed of the last move, lightly smoothed against jitter.
    const double v = (lastFinger_ - fingerY) * 1000.0 / double(now - lastDragMs_);
    velocity_ = velocity_ == 0 ? v : 0.6 * v + 0.4 * velocity_;
    lastDragMs_ = now;
  }
  // The farthest distance counts, so a finger that wanders off and returns to its start is no tap.
  travel_ = std::max(travel_, std::abs(fingerY - dragStartFinger_));
  lastFinger_ = fingerY;
  // Past either end the list follows the finger at half the speed.
  double y = dragStartContent_ + (dragStartFinger_ - fingerY);
  // A position of -40 is shown as -20; with a maxY of 500, 560 is shown as 530.
  if (y < 0) y /= 2;
  if (y > maxY()) y = maxY() + (y - maxY()) / 2;
  setContentY(y);
}

void SelectorScrollRect::EndDrag() {
  if (!dragging_) return;
  constexpr double kTapSlop = 12;
  // A finger that rested before lifting throws nothing.
  constexpr qint64 kRestedMs = 100;
  if (travel_ < kTapSlop) {
    dragging_ = false;
    // With a padding of 200, a position of 100 and rows of 100, a finger at 350 hits row 2.
    // Rounding down gives -1 just above the first row, which TapRow rejects.
    TapRow(int(std::floor((lastFinger_ - topPadding_ + contentY_) / cellHeight_)));
    return;
  }
  if (TimeSource::instance().runningMs() - lastDragMs_ > kRestedMs) velocity_ = 0;
  EndDragWithVelocity(velocity_);
}

void SelectorScrollRect::EndDragWithVelocity(double velocity) {
  if (!dragging_) return;
  dragging_ = false;
  velocity_ = velocity;
  // Too slow to coast, or already at or past an end: settle right away.
  if (std::abs(velocity_) < RestSpeed || contentY_ <= 0 || contentY_ >= maxY()) {
    Snap(contentY_);
    return;
  }
  coasting_ = true;
  lastFrameMs_ = TimeSource::instance().runningMs();
  frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, &SelectorScrollRect::coast);
}

void SelectorScrollRect::coast(qint64 nowMs) {
  const double dt = double(nowMs - lastFrameMs_) / 1000.0;
  lastFrameMs_ = nowMs;
  if (dt <= 0) return;
  // Raising the rate to the elapsed time makes the slowdown independent of the frame rate: two
  // frames of 8 ms slow the list as much as one of 16 ms.
  velocity_ *= std::pow(DecelerationRate, dt);
  double y = contentY_ + velocity_ * dt;
  const bool atEnd = y <= 0 || y >= maxY();
  y = std::clamp(y, 0.0, maxY());
  setContentY(y);
  if (atEnd || std::abs(velocity_) < RestSpeed) {
    coasting_ = false;
    // Disconnected before Snap, so that no further frame competes with its glide.
    QObject::disconnect(frameConn_);
    Snap(contentY_);
  }
}

void SelectorScrollRect::TapRow(int index) {
  if (index < 0 || index >= count_ || moving()) return;
  setSelected(index);
  tween_.start(contentY_, index * cellHeight_, kSnapMs, QEasingCurve::OutQuart,
               [this](double v) { setContentY(v); });
}

void SelectorScrollRect::Snap(double y) {
  const double h = contentHeight();
  if (y <= 0) {
    setSelected(0);
    if (contentY_ != 0)
      tween_.start(contentY_, 0, kSnapMs, QEasingCurve::OutQuart, [this](double v) { setContentY(v); });
    return;
  }
  if (y >= h - cellHeight_) {
    // With five rows of 100, any position from 400 on selects row 4. The lower bound keeps the
    // selection from becoming -1.
    setSelected(std::max(0, roundHalfEven(h / cellHeight_) - 1));
    if (contentY_ > maxY())  // pulled past the end: settle on the last row
      tween_.start(contentY_, maxY(), kSnapMs, QEasingCurve::OutQuart, [this](double v) { setContentY(v); });
    return;
  }
  // With rows of 100, a position of 260 settles on row 3 at 300, and 250 on row 2 at 200.
  const int num = roundHalfEven(y / cellHeight_);
  setSelected(num);
  tween_.start(contentY_, num * cellHeight_, kSnapMs, QEasingCurve::OutQuart,
               [this](double v) { setContentY(v); });
}
