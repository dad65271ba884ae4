/*
 * Runs a wheel picker from showing to result. Show stores the callback, builds one row object per
 * text and starts the slide and the fade; the scroll object then reports selection changes, which
 * markSelected copies onto the rows. Closing goes through hideThen, which lets one close through
 * per showing, fades out, removes the popup and only then runs the follow-up step.
 */
#include "distribution/DrumrollScreen.h"

#include "core/PopupStack.h"
#include "core/ScreenController.h"


DrumrollScreen::DrumrollScreen(PopupStack* stack) : PopupOverlay(stack), slide_(this), fade_(this) {
  connect(&scroll_, &SelectorScrollRect::selectionChanged, this, &DrumrollScreen::markSelected);
}

QUrl DrumrollScreen::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/distribution/DrumrollScreen.qml"));
}

QList<QObject*> DrumrollScreen::rows() const {
  QList<QObject*> out;
  for (auto* r : rows_) out << r;
  return out;
}

void DrumrollScreen::setRows(const QStringList& list, int defaultNum) {
  dataList_ = list;
  qDeleteAll(rows_);
  rows_.clear();
  for (int i = 0; i < list.size(); ++i) rows_ << new DrumrollItem(list[i], i, this);
  // Rows a finger can hit on this screen.
  if (ScreenController::exists()) scroll_.SetScreenScale(ScreenController::instance().CanvasScaleFactor());
  Q_EMIT rowsChanged();
  // The order matters: the row height is set before SetDefaultSelect multiplies by it, and Reset
  // would wipe a default chosen earlier.
  scroll_.Reset(int(list.size()));
  scroll_.SetDefaultSelect(defaultNum);
  // Needed even after the signal connection: a default of 0 equals the selection Reset leaves, so
  // no signal comes and the new rows would stay unmarked.
  markSelected();
}

void DrumrollScreen::Show(const QStringList& list, Callback act, int defaultNum) {
  callbackAct_ = std::move(act);
  decided_ = false;
  setRows(list, defaultNum);
  // The dialog's anchored place is its rest; it rises into it from below.
  dialogOffsetY_ = SlideOffset;
  Q_EMIT dialogOffsetYChanged();
  slide_.start(SlideOffset, 0, SlideMs, QEasingCurve::OutQuart, [this](double v) {
    dialogOffsetY_ = v;
    Q_EMIT dialogOffsetYChanged();
  });
  fade_.start(0, 1, ShowDurationMs, QEasingCurve::Linear, [this](double v) {
    opacity_ = v;
    Q_EMIT opacityChanged();
  });
}

void DrumrollScreen::SkipMotion() {
  slide_.finish();
  fade_.finish();
}

void DrumrollScreen::markSelected() {
  for (auto* r : rows_) r->SetSelected(r->Index == scroll_.currentSerectedNum());
}

bool DrumrollScreen::HistoryClose() {
  CloseTapped();
  return true;
}

void DrumrollScreen::Decide() {
  hideThen([this] { Choose(); });
}

void DrumrollScreen::hideThen(std::function<void()> done) {
  if (decided_) {
    LogIgnoredTap("Decide");
    return;
  }
  // Set before the fade starts, so a second tap during it cannot run the follow-up step twice.
  decided_ = true;
  // Starts from the current opacity, so closing during the fade-in does not flash.
  fade_.start(opacity_, 0, HideDurationMs, QEasingCurve::Linear,
              [this](double v) {
                opacity_ = v;
                Q_EMIT opacityChanged();
              },
              [this, done = std::move(done)] {
                RemoveSelf();
                done();
              });
}

void DrumrollScreen::Choose() {
  const int index = scroll_.currentSerectedNum();
  // An empty list ends here too: its selection of 0 is not below a size of 0.
  if (index < 0 || index >= dataList_.size()) {
    if (stack()) stack()->Log(QStringLiteral("DrumrollError ") + QString::number(index));
    NothingChosen();
    return;
  }
  Chosen(index);
}

void DrumrollScreen::Chosen(int index) {
  if (callbackAct_) callbackAct_(index);
}
