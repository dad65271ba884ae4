#pragma once
// The snapping scroll list inside the drum-roll pickers: rows of CellHeight
// units, a content position that the finger drags, momentum after the finger
// lets go (decaying per frame on the TimeSource), and a snap to the nearest
// row once the list comes to rest. The layout draws the rows at
// -contentY and feeds the finger through BeginDrag / DragTo / EndDrag.
//
// Rows are CellHeight units high wherever that is a comfortable finger's
// height; on a narrow screen, where the layout's units are smaller, a row
// grows to MinRowPixels (SetScreenScale) and every position below counts in
// that row height.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/Tween.h"

class SelectorScrollRect : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by a picker")
  Q_PROPERTY(double contentY READ contentY NOTIFY contentYChanged)
  Q_PROPERTY(int currentSerectedNum READ currentSerectedNum NOTIFY selectionChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(double cellHeight READ cellHeight NOTIFY cellHeightChanged)
  // Room above the first row (the layout centres the selected row).
  Q_PROPERTY(double topPadding MEMBER topPadding_ NOTIFY contentYChanged)
 public:
  static constexpr double CellHeight = 93;
  // The smallest row a finger hits reliably, in window pixels.
  static constexpr double MinRowPixels = 44;
  // Velocity kept after one second of coasting, and the speed below which
  // the list counts as at rest (units per second).
  static constexpr double DecelerationRate = 0.135;
  static constexpr double RestSpeed = 60;

  explicit SelectorScrollRect(QObject* parent = nullptr);

  double contentY() const { return contentY_; }
  int currentSerectedNum() const { return selected_; }
  int count() const { return count_; }
  double cellHeight() const { return cellHeight_; }
  // Window pixels per layout unit: rows become CellHeight units, or more
  // when that is under MinRowPixels. Called before Reset.
  void SetScreenScale(double pixelsPerUnit);
  bool moving() const { return dragging_ || coasting_ || tween_.isRunning(); }

  // When shown: content position 0, selection 0.
  void Reset(int rowCount);
  // Selects num and slides the content from 88 units before it into place.
  Q_INVOKABLE void SetDefaultSelect(int num);

  // The finger in list coordinates (units from the list's top).
  Q_INVOKABLE void BeginDrag(double fingerY);
  Q_INVOKABLE void DragTo(double fingerY);
  // The finger lifts: the list coasts on at the finger's last speed, then
  // snaps. A touch that hardly moved is a tap on the row under it.
  Q_INVOKABLE void EndDrag();
  // As EndDrag with the release speed given (units per second, positive
  // when the finger moved up, towards later rows).
  void EndDragWithVelocity(double velocity);
  // A tap on a row selects it and moves it into the middle.
  Q_INVOKABLE void TapRow(int index);

  // The snap rule, applied once the list is at rest at content position y.
  void Snap(double y);

 Q_SIGNALS:
  void contentYChanged();
  void selectionChanged();
  void countChanged();
  void cellHeightChanged();

 private:
  double contentHeight() const { return count_ * cellHeight_; }
  double maxY() const { return count_ > 0 ? (count_ - 1) * cellHeight_ : 0; }
  void setContentY(double y);
  void setSelected(int num);
  void coast(qint64 nowMs);

  double contentY_ = 0;
  double cellHeight_ = CellHeight;
  int selected_ = 0;
  int count_ = 0;
  bool dragging_ = false;
  bool coasting_ = false;
  double dragStartFinger_ = 0, dragStartContent_ = 0;
  double lastFinger_ = 0, travel_ = 0;
  qint64 lastDragMs_ = 0;
  double topPadding_ = 0;
  double velocity_ = 0;
  qint64 lastFrameMs_ = 0;
  Tween tween_;
  QMetaObject::Connection frameConn_;
};
