#pragma once
// The scroll-wheel picker popup: a list of texts in a snapping list, the
// chosen index handed to a callback when the holder decides (the decide
// button, the close button, a tap beside the dialog and the back key all
// decide on the row in the middle). The dialog slides up into place.

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/PopupOverlay.h"
#include "core/Tween.h"
#include "distribution/DrumrollItem.h"
#include "distribution/SelectorScrollRect.h"

class DrumrollScreen : public PopupOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the popup stack")
  Q_PROPERTY(QList<QObject*> rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(SelectorScrollRect* scroll READ scroll CONSTANT)
  Q_PROPERTY(double dialogOffsetY READ dialogOffsetY NOTIFY dialogOffsetYChanged)
  Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
 public:
  using Callback = std::function<void(int index)>;
  static constexpr qint64 ShowDurationMs = 150;
  static constexpr qint64 HideDurationMs = 10;
  static constexpr qint64 SlideMs = 400;
  // How far below its place the dialog starts its slide.
  static constexpr double SlideOffset = 600;

  explicit DrumrollScreen(PopupStack* stack);

  QUrl templateUrl() const override;
  bool HistoryClose() override;

  void Show(const QStringList& list, Callback act, int defaultNum);
  // Ends the slide and the fade at once (reduced motion, renders for review).
  void SkipMotion();
  // Hides the popup, which decides.
  Q_INVOKABLE void Decide();
  Q_INVOKABLE void CloseTapped() { Decide(); }
  Q_INVOKABLE void BackgroundTapped() override { Decide(); }

  QList<QObject*> rows() const;
  SelectorScrollRect* scroll() { return &scroll_; }
  double dialogOffsetY() const { return dialogOffsetY_; }
  double opacity() const { return opacity_; }
  const QStringList& DataList() const { return dataList_; }


 Q_SIGNALS:
  void rowsChanged();
  void dialogOffsetYChanged();
  void opacityChanged();

 private:
  void Choose();
  void markSelected();

  QStringList dataList_;
  QList<DrumrollItem*> rows_;
  Callback callbackAct_;
  SelectorScrollRect scroll_;
  Tween slide_, fade_;
  double dialogOffsetY_ = 0;
  double opacity_ = 0;
  bool decided_ = false;
};
