/*
 * Runs the entry of AppInfo's current ticket, from the layout's completion to the answer of the
 * admission. StartScreen runs once and builds the rows after the offline process has called back.
 * A touch then brings out the strip, SwipeDetected takes a snapshot of the selected rows and gives
 * it to EntryAdmission, and onAnswered picks up the result by its id. isBundle_, isQR_ and
 * fellowApprovalMode_ steer caution, colours and what can be swiped, while noCapture_ keeps the
 * gestures off as long as the recording cover is up.
 */
#include "entrance/ScreenEntry.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QQmlEngine>
#include <QUrl>

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "core/TimeSource.h"
#include "core/Tween.h"
#include "entrance/EntrySwipeArea.h"
#include "net/DLImageTexture.h"
#include "entrance/PopupQRScreen.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"
#include "login/ScreenInputCode.h"
#include "net/API.h"
#include "platform/AppLifecycle.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PhoneInfo.h"

// Points to the screen constructed last and does not own it.
ScreenEntry* ScreenEntry::instance_ = nullptr;

namespace {

QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

// Null when there is no controller, so callers test it before showing anything.
PopupStack* stack() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}

constexpr qint32 kUsed = qint32(Wire::EAdmissionStatus::USED);

}  // namespace

ScreenEntry::ScreenEntry(QQuickItem* parent)
    : MarouScreen(parent),
      footer_(new EntryFooterOptionBars(this)),
      // No parent: the rows must outlive the layout's delegates that show them.
      people_(new TicketPeople()),
      stripTween_(std::make_unique<Tween>()) {
  instance_ = this;
  people_->EntryScreen = this;
  people_->IsDetailScreen = false;
  // Rows without a ticket are left out. SwipeDetected relies on this when it reads the first
  // entry's ticket without a null test.
  rows.selected = [this](bool isBundle) {
    QList<AppInfo::EntrancePerson> out;
    for (TicketPerson* p : people_->GetSelectedTickets(isBundle))
      if (p->ticket()) out << AppInfo::EntrancePerson{p->ticket(), p->invitation(), p->ReservationNo()};
    return out;
  };
  rows.notDisabledCount = [this] { return people_->GetNotDisabledCount(); };
  rows.reList = [this] { people_->ReList(); };
  rows.setSelectable = [this](bool on) { people_->TicketsSelectable = on; };
  connect(&EntryAdmission::instance(), &EntryAdmission::answered, this, &ScreenEntry::onAnswered);
  // Away from the screen the holder's own brightness comes back; on return
  // while the ticket shows, full brightness again.
  connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, this, [](bool paused) {
    // Other scenes must keep their own brightness, so the change applies only while the entry
    // scene is current.
    if (!ScreenController::exists() || ScreenController::instance().CurrentScene() != MarouScene::Entry) return;
    if (paused)
      ScreenBrightness::Restore();
    else
      ScreenBrightness::SetFull();
  });
  SetHeaderColors(false);
}

ScreenEntry::~ScreenEntry() {
  // A newer screen may already have put itself here, and its pointer must stay.
  if (instance_ == this) instance_ = nullptr;
  listen(false);
  people_->TicketsSelectable = true;
  // The rows let go of the screen before its items are torn down.
  people_->EntryScreen = nullptr;
  // The layout's items (the delegates showing the rows among them) go first,
  // then the rows they show.
  const QList<QQuickItem*> items = childItems();
  for (QQuickItem* item : items) delete item;
  delete people_;
}

void ScreenEntry::componentComplete() {
  MarouScreen::componentComplete();
  // Started here and not in the constructor, because the properties set by the layout, such as the
  // swipe area, are in place only now.
  StartScreen();
}

void ScreenEntry::itemChange(ItemChange change, const ItemChangeData& data) {
  MarouScreen::itemChange(change, data);
  if (change != ItemVisibleHasChanged || !isComponentComplete()) return;
  if (!data.boolValue) {
    // Hidden: the default zoom comes back.
    if (area_ && area_->pinchObject())
      if (auto* pinch = qobject_cast<SwipeTransitoinAndPinchScale*>(area_->pinchObject())) pinch->ResetZoom();
    return;
  }
  // Instanced1stCheatCheck stays true from StartScreen until its upload callback has run. That
  // callback does the first check itself, so becoming visible in between does not start another.
  if (started_ && !Instanced1stCheatCheck) CheckSeatScheduleOrNot(true);
}

void ScreenEntry::OnApplicationPause(bool paused) {
  if (!ScreenController::exists() || ScreenController::instance().CurrentScene() != MarouScene::Entry) return;
  // Both callbacks test this pointer, so neither touches a screen that has been deleted by the
  // time it runs.
  QPointer<ScreenEntry> self(this);
  ScreenController::instance().ResumeReload(
      paused,
      [self] {
        if (self) self->Reload(true);
      },
      [self] {
        if (self) self->CheckSeatScheduleOrNot(true);
      });
}

Wire::TicketPtr ScreenEntry::ticket() const {
  return AppInfo::instance().CurrentTicket;
}

// True for a ticket marked for offline use or one in an outage. Such a swipe is shown as finished
// at once, without a loading screen.
bool ScreenEntry::offlineCapable() const {
  const auto t = ticket();
  return t && (t->off_line == 1 || t->IsInAccident);
}

// Turns window pixels into layout units: with a factor of 2, ten pixels are five units. A factor
// of zero or less falls back to 1 instead of dividing by it.
double ScreenEntry::CanvasScale() const {
  const double f = ScreenController::exists() ? ScreenController::instance().CanvasScaleFactor() : 1.0;
  return f > 0 ? 1.0 / f : 1.0;
}

// ---- Texts of the header

QString ScreenEntry::titleText() const {
  const auto t = ticket();
  return t ? t->performance_name : QString();
}

QString ScreenEntry::dateText() const {
  const auto t = ticket();
  if (!t) return {};
  if (!t->IsPerformanceTypeStandard())
    return PinoExtensions::ToKanjiPattern(t->PerformanceStartDate(), QStringLiteral("yyyy年MM月dd日(ddd)")) +
           QStringLiteral("～") +
           PinoExtensions::ToKanjiPattern(t->PerformanceEndDate(), QStringLiteral("yyyy年MM月dd日(ddd)"));
  return PinoExtensions::ToKanjiPattern(t->PerformanceDate(), QStringLiteral("yyyy年MM月dd日(ddd)"));
}

QString ScreenEntry::timeText() const {
  const auto t = ticket();
  if (!t) return {};
  QStringList parts;
  if (!t->open_time.isEmpty()) parts << QStringLiteral("開場 ") + t->open_time;
  if (!t->start_time.isEmpty()) parts << QStringLiteral("開演 ") + t->start_time;
  return parts.join(QStringLiteral("  "));
}

QString ScreenEntry::noCaptureTitle() const {
  return text("EntryNoCaptureTitle");
}
QString ScreenEntry::noCaptureSentence() const {
  return text("EntryNoCaptureSentence");
}

bool ScreenEntry::rootTicketBarVisible() const {
  const auto t = ticket();
  return t && t->is_root;
}

// ---- Modes, caution, colours

void ScreenEntry::setCaution(const QString& value, bool visible) {
  cautionText_ = value;
  cautionVisible_ = visible;
  Q_EMIT cautionChanged();
}

// Switches caution, swipe direction and colours between entry and bundle mode. The bundle caution
// and the colours are set only on a change or when forced, while the entry caution is set every
// time because it depends on the selection.
void ScreenEntry::SetModeEntryOrBundle(bool isBundle, bool selected, bool forced) {
  const bool changed = isBundle != isBundle_;
  const auto t = ticket();
  if (isBundle) {
    if (forced || changed)
      setCaution(AppInfo::instance().IsApplicant() ? text("EntryCautionBundleApplicant")
                                                   : text("EntryCautionBundleFellow"),
                 true);
    SwipeManager::SwipeDir = Swipe2Dir::Horizon;
  } else {
    if (selected)
      setCaution(text("EntryCautionSelected"), true);
    else
      SetCautionText();
    // Only entry mode follows the ticket's direction; bundle parts are always swiped sideways.
    // SwipeDir is static, so the strip handlers below read the same value.
    SwipeManager::SwipeDir = t && t->snatch_direction == 2 ? Swipe2Dir::Vertical : Swipe2Dir::Horizon;
  }
  if (forced || changed) SetHeaderColors(isBundle);
  isBundle_ = isBundle;
  Q_EMIT modeChanged();
}

// Picks the caution for an entry with nothing selected. Tickets without one get an empty, hidden
// caution, so an earlier text never stays behind.
void ScreenEntry::SetCautionText() {
  const auto t = ticket();
  if (!t) return setCaution({}, false);
  using D = PinoEnums::DistributionType;
  const D type = t->GetDistributionType();
  if (t->Used || type == D::Invi_One || type == D::NoInvi_One) return setCaution({}, false);
  // Once the holder's own part is used, the caution stays only while each invitation has status 0
  // or 7, the two that CheckFellowApproval treats as open.
  if (t->status == kUsed) {
    for (const auto& inv : t->invitation)
      if (inv && inv->status != 0 && inv->status != 7) return setCaution({}, false);
  }
  switch (type) {
    case D::Invi_Single:
      return setCaution(text("EntryCautionDistributionRequiredSingle"), true);
    case D::Invi_Batch_UsrInfo:
      return setCaution(text("EntryCautionDistributionRequiredBatch"), true);
    case D::Invi_Batch_NoUsrInfo:
      return setCaution(text("EntryCautionDistributionEitherWay"), true);
    case D::NoInvi_Batch:
      return setCaution(text("EntryCautionNonDistributable"), true);
    default:
      return setCaution({}, false);
  }
}

// Bundle mode, or having no ticket, uses the fixed colours; otherwise the ticket's own colours are
// applied, except for the caution.
void ScreenEntry::SetHeaderColors(bool isBundle) {
  const auto t = ticket();
  if (isBundle || !t) {
    textColor_ = isBundle ? Constants::BundleText : Constants::EntryText;
    bg0_ = isBundle ? Constants::BundleBackground0 : Constants::EntryBackground0;
    bg1_ = isBundle ? Constants::BundleBackground1 : Constants::EntryBackground1;
    fingerprint_ = isBundle ? Constants::BundleFingerPrint : Constants::EntryFingerPrint;
    cautionTextColor_ = isBundle ? Constants::BundleCautionText : Constants::EntryCautionText;
    cautionBg_ = isBundle ? Constants::BundleCautionBG : Constants::EntryCautionBG;
  } else {
    textColor_ = PinoExtensions::SetColorWithHex(Constants::EntryText, t->font_color);
    bg0_ = PinoExtensions::SetColorWithHex(Constants::EntryBackground0, t->background_color);
    // The second background colour falls back in steps: the ticket's second colour, then its first
    // for a plain background, and the built-in one only when the ticket has neither.
    if (!t->background_color2.isEmpty())
      bg1_ = PinoExtensions::SetColorWithHex(bg0_, t->background_color2);
    else
      bg1_ = t->background_color.isEmpty() ? Constants::EntryBackground1 : bg0_;
    fingerprint_ = PinoExtensions::SetColorWithHex(Constants::EntryFingerPrint, t->fingerprint_color);
    cautionTextColor_ = Constants::EntryCautionText;
    cautionBg_ = Constants::EntryCautionBG;
  }
  Q_EMIT colorsChanged();
}

// ---- Rows

bool ScreenEntry::anySelected(bool isBundle) const {
  // Without a row hook nothing counts as selected, so the strip cannot be started.
  return rows.selected && !rows.selected(isBundle).isEmpty();
}

void ScreenEntry::SetBaseCirclesVisible(bool visible) {
  if (baseCircles_ == visible) return;
  baseCircles_ = visible;
  Q_EMIT swipeChanged();
}

// Brings the screen in line with the rows, count being those not disabled. The circles show only
// for a selection that can be swiped, which a QR ticket's is in bundle mode alone. A count of zero
// leads to the completion image.
void ScreenEntry::OnEnableJob(int count) {
  completionVisible_ = false;
  ResetSwipe();
  SetBaseCirclesVisible(anySelected(isBundle_) && !(isQR_ && !isBundle_));
  if (BindingAndroidIos::IsCaptured()) ShowNoCaptureScreen();
  if (count == 0) showCompletionIfDone();
  Q_EMIT completionChanged();
  SetHeaderColors(isBundle_);
  updateEnteredText();
}

void ScreenEntry::ShowQRScreen(const QrTicketTexts& texts, std::function<void()> reselect,
                               std::function<void()> close) {
  PopupStack* s = stack();
  if (!s) return;
  // Filled by position, so the order must match the fields of PopupQRScreen::Texts; they are all
  // strings and a swap would still compile.
  PopupQRScreen::Texts t{texts.zashu, texts.gate, texts.seat, texts.userName, texts.userTel, texts.price, texts.qrText};
  PopupQRScreen::ShowQRScreen(*s, t, std::move(reselect), std::move(close));
}

bool ScreenEntry::SetCompletionTexture() {
  // The image cache fills the folder; without a file there is no image.
  const auto t = ticket();
  // Cleared first, so each early return below leaves no image from before.
  completionUrl_.clear();
  if (!t) return false;
  const DLImageTexture& cache = DLImageTexture::Instance();
  const QString file = cache.ValidImagePath(t->performance_id, t->performance_detail_id);
  if (file.isEmpty()) return false;
  // Only the two sizes organisers deliver are shown; anything else is no image.
  const QSize size = Constants::CompletionImageSize, old = Constants::CompletionImageSizeOld;
  // An image of the old size is shown at the new height with its proportions kept: 600 x 400
  // against a new height of 800 would give a width of 1200.
  if (!cache.loadPngTexture(file, size).isNull())
    completionWidth_ = size.width();
  else if (!cache.loadPngTexture(file, old).isNull())
    completionWidth_ = double(old.width()) * size.height() / old.height();
  else
    return false;
  completionUrl_ = QUrl::fromLocalFile(file).toString();
  return true;
}

void ScreenEntry::showCompletionIfDone() {
  const int left = rows.notDisabledCount ? rows.notDisabledCount() : 0;
  // The image file is looked for only when no row is left; without a row hook the count is 0 and
  // passes as done.
  completionVisible_ = left == 0 && SetCompletionTexture();
  Q_EMIT completionChanged();
}

void ScreenEntry::updateEnteredText() {
  // The entry times of the parts entered, for the attendant at a glance.
  const auto t = ticket();
  QStringList lines;
  if (t) {
    if (t->status == kUsed && !t->completion_time.isEmpty())
      lines << QStringLiteral("入場時間：") + t->completion_time;
    for (const auto& inv : t->invitation)
      if (inv && inv->status == kUsed && !inv->completion_time.isEmpty())
        lines << QStringLiteral("入場時間：") + inv->completion_time;
  }
  enteredText_ = lines.join(QLatin1Char('\n'));
  Q_EMIT enteredChanged();
}

// ---- Gestures

QObject* ScreenEntry::swipeAreaObject() const {
  return area_;
}

void ScreenEntry::setSwipeAreaObject(QObject* area) {
  // Has to run before area_ changes, since listen acts on the area held at that moment.
  listen(false);
  area_ = qobject_cast<EntrySwipeArea*>(area);
  if (area_) {
    connect(&area_->touchManager(), &TouchManager::OnTouchDownDetected, this, &ScreenEntry::TouchDown);
    connect(&area_->touchManager(), &TouchManager::OnTouchPosition, this, &ScreenEntry::TouchPosition);
    connect(&area_->touchManager(), &TouchManager::OnTouchUpDetected, this, &ScreenEntry::TouchUp);
    connect(&area_->swipeManager(), &SwipeManager::OnSwipeDetected, this, &ScreenEntry::SwipeDetected);
    listen(true);
  }
  Q_EMIT swipeChanged();
}

// Switches swipes, touch-downs and moves together. listeningDown_ is kept here as well, so it
// holds its value even while no area is set.
void ScreenEntry::listen(bool on) {
  listeningDown_ = on;
  if (!area_) return;
  area_->swipeManager().Listen(on);
  area_->touchManager().listenDown = on;
  area_->touchManager().listenMoves = on;
}

void ScreenEntry::setStrip(QPointF p) {
  strip_ = p;
  Q_EMIT stripMoved();
}

void ScreenEntry::putStripAway() {
  setStrip({StripRestX, StripRestY});
  stripVisible_ = false;
  Q_EMIT swipeChanged();
  // Gestures come back only when the recording cover is not up.
  listen(!noCapture_);
}

// Makes the screen ready for the next stroke: shared touch flags cleared, zoom flag reset, strip
// parked, rows selectable and listening on unless covered.
void ScreenEntry::ResetSwipe() {
  TouchManager::fingersDown = false;
  SwipeManager::isInWorking = false;
  if (area_ && area_->pinchObject()) {
    if (auto* pinch = qobject_cast<SwipeTransitoinAndPinchScale*>(area_->pinchObject())) pinch->PinchResetFlag();
  }
  // SwipeDetected calls this right after starting the fly-off. Stopping the tween then would make
  // the strip vanish at once; its own end callback parks it instead.
  if (!DurinngSwipeEndAnimation) {
    stripTween_->stop();
    stripVisible_ = false;
    setStrip({StripRestX, StripRestY});
  }
  if (rows.setSelectable) rows.setSelectable(true);
  listen(!noCapture_);
  Q_EMIT swipeChanged();
}

void ScreenEntry::TouchDown() {
  if (!listeningDown_) return;
  // The strip comes out only when there is something to swipe; a QR ticket in entry mode is
  // admitted through its code.
  if ((!isBundle_ && isQR_) || !anySelected(isBundle_)) return;
  stripVisible_ = true;
  // The selection is frozen while the strip is out, until TouchUp or ResetSwipe releases it.
  if (rows.setSelectable) rows.setSelectable(false);
  // No more touch-downs until the swipe is reset.
  listeningDown_ = false;
  if (area_) area_->touchManager().listenDown = false;
  Q_EMIT swipeChanged();
}

// Moves the strip with the finger along the swipe direction only; the other coordinate keeps its
// value.
void ScreenEntry::TouchPosition(QPointF delta) {
  if (!stripVisible_ || DurinngSwipeEndAnimation) return;
  const double k = CanvasScale();
  if (SwipeManager::SwipeDir == Swipe2Dir::Horizon)
    setStrip({strip_.x() + delta.x() * k, strip_.y()});
  else
    setStrip({strip_.x(), strip_.y() + delta.y() * k});
}

void ScreenEntry::TouchUp() {
  TouchManager::fingersDown = false;
  SwipeManager::isInWorking = false;
  // The fly-off owns the strip now, and its end callback puts it away.
  if (DurinngSwipeEndAnimation) return;
  const bool horizontal = SwipeManager::SwipeDir == Swipe2Dir::Horizon;
  const double at = horizontal ? strip_.x() : strip_.y();
  const double rest = horizontal ? StripRestX : StripRestY;
  // A strip that has not moved needs no way back and goes away at once; a moved one glides to its
  // rest in 200 ms, and the rows become selectable only after that.
  if (!stripVisible_ || at == rest) {
    putStripAway();
    if (rows.setSelectable) rows.setSelectable(true);
    return;
  }
  const QPointF from = strip_;
  stripTween_->start(
      0, 1, 200, QEasingCurve::Linear,
      [this, from](double v) {
        const QPointF to(StripRestX, StripRestY);
        setStrip(from + (to - from) * v);
      },
      [this] {
        putStripAway();
        if (rows.setSelectable) rows.setSelectable(true);
      });
}

// Admits the selected rows. The values are collected before anything is reset, because the later
// steps clear the selection, the approval mode and, for offline tickets, the bundle mode.
void ScreenEntry::SwipeDetected(Swipe direction) {
  const bool horizontal = SwipeManager::SwipeDir == Swipe2Dir::Horizon;
  const bool matches = horizontal ? (direction == Swipe::Left || direction == Swipe::Right)
                                  : (direction == Swipe::Up || direction == Swipe::Down);
  const auto t = ticket();
  const QList<AppInfo::EntrancePerson> selected = rows.selected ? rows.selected(isBundle_) : QList<AppInfo::EntrancePerson>{};
  // A swipe in the wrong direction or with nothing to admit is treated as a lifted finger, so the
  // strip glides back.
  if (!t || !matches || (!isBundle_ && isQR_) || selected.isEmpty()) {
    TouchUp();
    return;
  }
  // The values of this swipe, taken now.
  SwipeValues v;
  v.rows = selected;
  v.isBundle = isBundle_;
  v.isFellowApprovalMode = fellowApprovalMode_;
  v.offlineCapable = offlineCapable();
  v.accidentMode = EntryAdmission::AccidentMode(t->IsInAccident, fellowApprovalMode_, selected);
  v.completionTime = PinoExtensions::ToTicketPattern(PinoDateTime::Now());

  listen(false);
  SetBaseCirclesVisible(false);
  // The fly-off.
  stripTween_->stop();
  // Must be set before ResetSwipe below, which would otherwise stop the animation.
  DurinngSwipeEndAnimation = true;
  stripVisible_ = true;
  const QPointF from = strip_;
  QPointF to = from;
  qint64 ms = 400;
  if (horizontal) {
    // The targets are layout units, as is strip_; the other coordinate keeps its present value.
    to.setX(direction == Swipe::Right ? 800 : -800);
  } else {
    // Window y grows downwards: up is negative.
    to.setY(direction == Swipe::Up ? -1500 : 800);
    ms = 500;
  }
  stripTween_->start(
      0, 1, ms, QEasingCurve::OutSine, [this, from, to](double k) { setStrip(from + (to - from) * k); },
      [this] {
        DurinngSwipeEndAnimation = false;
        stripVisible_ = false;
        setStrip({StripRestX, StripRestY});
        Q_EMIT swipeChanged();
      });
  Q_EMIT swipeChanged();

  const QString id = EntryAdmission::instance().Admit(v);
  // Remembers the id with the performance and time that onAnswered needs later; the selection is
  // gone by then.
  if (!id.isEmpty()) myAdmissions_.insert(id, {selected.first().ticket->performance_id, v.completionTime});
  if (ScreenController::exists()) ScreenController::instance().BackWithReList = true;
  // An offline-capable ticket does not wait for the answer; for others onAnswered does this step.
  if (v.offlineCapable) showCompletionIfDone();
  ResetSwipe();
  if (rows.reList) rows.reList();
  updateEnteredText();
  // Stays up until onAnswered hides it.
  if (!v.offlineCapable && stack()) stack()->ShowLoadingScreen();
  if (v.offlineCapable) {
    isBundle_ = false;
    SetCautionText();
    SetHeaderColors(false);
    Q_EMIT modeChanged();
  }
  // One approval covers one swipe. The mode was copied into v before, so turning it off here does
  // not affect this admission.
  FellowApprovalOff();
  Q_EMIT admitted(id);
}

void ScreenEntry::onAnswered(const QString& id, int statusCd, EntryAdmission::Outcome outcome, bool isBundle) {
  const auto mine = myAdmissions_.find(id);
  // EntryAdmission is shared and reports to each connected screen, so ids this screen did not
  // start are ignored.
  if (mine == myAdmissions_.end()) return;
  // Copied because erasing the entry makes the iterator invalid, and the values are still needed.
  const MyAdmission admission = *mine;
  myAdmissions_.erase(mine);
  if (stack()) stack()->HideLoadingScreen();
  using O = EntryAdmission::Outcome;
  // An entry that stands (taken, or kept for the upload) counts for the
  // periodic checks unless the screen is redeeming bundle parts now.
  if ((outcome == O::Queued || outcome == O::Entered) && !isBundle_ && ScreenController::exists() &&
      ScreenController::instance().ops.IntervalCheckEntered)
    ScreenController::instance().ops.IntervalCheckEntered(admission.performanceId, admission.completionTime);
  if (outcome == O::Queued) return;  // kept entered; uploaded later, no dialog
  if (outcome == O::Entered) {
    if (ScreenController::exists()) ScreenController::instance().ChangeSceneAndUpdateTicketDat = true;
    // Offline-capable tickets had their image and mode set right after the swipe.
    if (!offlineCapable()) {
      showCompletionIfDone();
      isBundle_ = false;
      SetCautionText();
      SetHeaderColors(false);
      Q_EMIT modeChanged();
    }
    updateEnteredText();
    return;
  }
  if (outcome == O::Blocked) {
    // The version dialog is up; the parts are back as before.
    if (rows.reList) rows.reList();
    updateEnteredText();
    return;
  }
  (void)isBundle;
  // Whatever outcome is left is a refusal or failure: the rows are rebuilt and the status is
  // shown.
  ShowErrorAndSceneReset(statusCd);
}

// Withdraws the completion image and rebuilds the rows before the error goes up; without a
// controller the screen's own ReList does the rebuilding.
void ScreenEntry::ShowErrorAndSceneReset(int status) {
  completionVisible_ = false;
  Q_EMIT completionChanged();
  if (!isBundle_) SetCautionText();
  SetHeaderColors(isBundle_);
  if (ScreenController::exists())
    ScreenController::instance().SceneReList(true);
  else
    ReList();
  updateEnteredText();
  if (stack()) stack()->ShowErrorScreen(status);
}

// ---- Fellow approval

bool ScreenEntry::CheckFellowApproval() const {
  // The bar is for the applicant of a ticket that admits fellows, outside an outage, and needs at
  // least one invitation that qualifies below.
  const auto t = ticket();
  if (!t || t->child_admission != QLatin1String("1") || !AppInfo::instance().IsApplicant() || t->IsInAccident)
    return false;
  const bool available = PinoExtensions::GetTimeAvailability(*t) == PinoEnums::TimeAvailability::Available;
  for (const auto& inv : t->invitation) {
    // Invitations with a phone number are passed over.
    if (!inv || !inv->invitation_user_tell.isEmpty()) continue;
    const bool open = inv->status == 0 || inv->status == 7;
    // An open part qualifies only within the available time. A bundle part not yet used qualifies
    // at any time, even when its entry is already used.
    if (open && available) return true;
    if ((open || inv->status == kUsed) && t->isBundle() && inv->bundle_status != kUsed) return true;
  }
  return false;
}

void ScreenEntry::FellowApprovalBarShow(bool show) {
  footer_->FellowApprovalBarSetActive(show);
}

void ScreenEntry::FellowApprovalOn() {
  PopupStack* s = stack();
  if (!s || fellowApprovalMode_) return;
  // The switch shows on while the dialog is up, but the mode itself changes only in
  // approvalAccepted; the second callback turns the switch off again.
  footer_->ApprovalBtnOn();
  // The dialog holds no expected code: the typed one goes to approval_,
  // which builds today's code when asked and slows down wrong attempts.
  auto* dialog = s->CreatePopup<ScreenInputCode>();
  QPointer<ScreenEntry> self(this);
  dialog->Show(
      text("EntryInputCodeTitle"), text("EntryInputCodeMessage"),
      [self] {
        if (self) self->approvalAccepted();
      },
      [self] {
        if (self) self->footer_->ApprovalBtnOff();
      },
      QString(), text("EntryInputCodeBtnTitle"));
  dialog->SetChecker([self](const QString& typed) {
    // Wrong and TooSoon are both refused, so even the right code fails while the wait from an
    // earlier attempt is running.
    return self && self->approval_.Try(typed) == FellowApprovalCode::Result::Accepted;
  });
  dialog->SetMasked(true);
  s->AddPopupScreen(dialog, PinoEnums::PopupHierarchy::Default);
}

bool ScreenEntry::SubmitApprovalCode(const QString& code) {
  // Neither the expected nor the typed code reaches a log line.
  if (approval_.Try(code) != FellowApprovalCode::Result::Accepted) return false;
  approvalAccepted();
  return true;
}

void ScreenEntry::approvalAccepted() {
  footer_->ApprovalBtnOn();
  // Set before the rows are rebuilt, so that the rebuild already finds the new mode;
  // FellowApprovalOff keeps the same order.
  fellowApprovalMode_ = true;
  if (stack()) stack()->ShowShortMessageScreen(text("EntryInputCodeModeOnMessage"));
  SetCautionText();
  if (rows.reList) rows.reList();
  Q_EMIT modeChanged();
}

void ScreenEntry::FellowApprovalOff() {
  // SwipeDetected calls this after every admission, so it must cost nothing when the mode is off.
  if (!fellowApprovalMode_) return;
  SetCautionText();
  footer_->ApprovalBtnOff();
  fellowApprovalMode_ = false;
  if (rows.reList) rows.reList();
  Q_EMIT modeChanged();
}

// ---- Recording cover

void ScreenEntry::ShowNoCaptureScreen() {
  const bool allowed = ScreenController::exists() && ScreenController::instance().ScreenCapture;
  // The cover needs all three: capture not allowed by the controller, Android 15 or later, and a
  // capture actually running.
  if (allowed || !PhoneInfo::Android15Api35AndAbove() || !BindingAndroidIos::IsCaptured()) return;
  listen(false);
  noCapture_ = true;
  Q_EMIT coverChanged();
}

void ScreenEntry::HideNoCaptureScreen() {
  // Has to be cleared before ResetSwipe, which turns listening on only while noCapture_ is false.
  noCapture_ = false;
  ResetSwipe();
  Q_EMIT coverChanged();
}

// ---- Life cycle

void ScreenEntry::StartScreen() {
  // A second call would connect the frame clock again and double each Update.
  if (started_) return;
  started_ = true;
  Instanced1stCheatCheck = true;
  const auto t = ticket();
  isQR_ = t && t->admission_link == QLatin1String("1");
  fellowApprovalMode_ = false;
  if (t) footer_->SetTicket(*t);
  FellowApprovalBarShow(CheckFellowApproval());
  if (BindingAndroidIos::IsCaptured()) ShowNoCaptureScreen();
  // True only when the admission start is still ahead; Update then waits for that moment and
  // clears the flag.
  CheckAdmissionTime = t && !t->admission_start_time.isEmpty() && PinoDateTime::Now() < t->AdmissionStartTime();
  logoStartMs_ = TimeSource::instance().runningMs();
  frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this](qint64 ms) {
    copyProtectFrame(ms);
    Update();
  });
  // Finishes the start once the offline process is done, whatever status it reports. If there is
  // no such process it runs at once, so the rows are built either way.
  auto afterUpload = [self = QPointer<ScreenEntry>(this)](int) {
    if (!self) return;
    if (stack()) stack()->HideLoadingScreen();
    if (ScreenController::exists() && AppInfo::instance().CurrentTicket &&
        ScreenController::instance().ops.DownloadCurrentCompletionImage)
      ScreenController::instance().ops.DownloadCurrentCompletionImage();
    self->SetModeEntryOrBundle(self->isBundle_, false, false);
    self->Instanced1stCheatCheck = false;
    self->CheckSeatScheduleOrNot(false);
    // Without a row hook no rebuild takes place, so OnEnableJob is called directly to settle
    // swipe, circles and completion image.
    if (self->rows.reList) self->rows.reList();
    else self->OnEnableJob(self->rows.notDisabledCount ? self->rows.notDisabledCount() : 0);
  };
  if (ScreenController::exists() && ScreenController::instance().ops.OfflineProcess)
    ScreenController::instance().ops.OfflineProcess(afterUpload);
  else
    afterUpload(200);
  // The organiser's pre-entry popups, once they are due while this screen shows.
  if (ScreenController::exists() && ScreenController::instance().ops.WatchPreEnterPopupsOnEntry)
    ScreenController::instance().ops.WatchPreEnterPopupsOnEntry(t, this);
  Q_EMIT ticketChanged();
}

void ScreenEntry::copyProtectFrame(qint64 runningMs) {
  // A copy starts every second and grows for two: two are always on their way.
  const qint64 t = runningMs - logoStartMs_;
  QVariantList out;
  // At 2500 ms k runs from 1 to 2, with ages 0.75 and 0.25. The older copy has a scale of about
  // 0.94 and an opacity of 0.35, the younger about 0.45 and 0.45.
  for (qint64 k = std::max<qint64>(0, t / 1000 - 1); k <= t / 1000; ++k) {
    const double age = double(t - k * 1000) / 2000.0;
    if (age < 0 || age >= 1) continue;
    const double eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(age);
    out << QVariantMap{{QStringLiteral("scale"), 0.02 + (1.0 - 0.02) * eased},
                       {QStringLiteral("opacity"), 0.5 + (0.3 - 0.5) * age}};
  }
  logos_ = out;
  Q_EMIT logosChanged();
}

// Runs on every clock frame and looks for what changes with time alone: the end of an outage and
// the start of admission. Both only set redraw, so the rows are rebuilt once even if they fall in
// the same frame.
void ScreenEntry::Update() {
  const auto t = ticket();
  if (!t) return;
  bool redraw = false;
  if (t->IsInAccident && ScreenController::exists()) {
    const auto& during = ScreenController::instance().ops.IsDuringInAccident;
    if (during && !during(t.get(), this)) {
      // The outage ended under the holder's eyes: the approval bar may be due again.
      FellowApprovalBarShow(CheckFellowApproval());
      redraw = true;
    }
  }
  if (CheckAdmissionTime && PinoDateTime::Now() >= t->AdmissionStartTime()) {
    if (!footer_->FellowApprovalBarActiveSelf() && CheckFellowApproval()) FellowApprovalBarShow(true);
    // Cleared so that this happens once and not on every frame after the start time.
    CheckAdmissionTime = false;
    redraw = true;
  }
  seatWatch_.Frame();
  if (redraw) ReList();
}

void ScreenEntry::ReList() {
  ScreenDebugLog::instance().Write(QStringLiteral("Entry ReList"), ScreenController::UseScreenDebugLogNow());
  // Hidden during the rebuild; OnEnableJob decides from the new selection whether they return.
  SetBaseCirclesVisible(false);
  if (rows.reList) rows.reList();
  if (isBundle_)
    SetModeEntryOrBundle(true, false, false);
  else
    SetModeEntryOrBundle(false, anySelected(false), false);
  updateEnteredText();
}

// Fetches the ticket data again and returns to entry mode. On a failed update the old data stays
// in use, with an error shown and the seat schedule still checked.
void ScreenEntry::Reload(bool loadAvailable) {
  isBundle_ = false;
  const auto t = ticket();
  const QString kept = t ? t->reservation_no : QString();
  if (!ScreenController::exists()) return;
  // Only a used ticket whose caller did not ask for the available ones requests the used data.
  const bool used = !loadAvailable && t && t->Used;
  QPointer<ScreenEntry> self(this);
  ScreenController::instance().UpdateData(used, [self, kept](int status) {
    if (!self) return;
    if (status != 200) {
      if (stack()) stack()->ShowErrorScreen(status);
      self->CheckSeatScheduleOrNot(true);
      return;
    }
    ScreenController::instance().BackWithReList = true;
    const auto now = AppInfo::instance().CurrentTicket;
    // The update can leave another ticket, or none, as the current one. The screen goes on only
    // for the reservation it was showing and otherwise leaves for the top scene.
    if (now && now->reservation_no == kept) {
      self->SetModeEntryOrBundle(self->isBundle_, false, false);
      self->CheckSeatScheduleOrNot(false);
      self->ReList();
    } else {
      ScreenController::instance().ChangeSceneByMenu(MarouScene::Top);
    }
  });
}

void ScreenEntry::BalloonTapClose() {
  // Saved straight away so that the hint is remembered as seen beyond this screen.
  AppInfo::instance().IsDisplayedEntrylHint = true;
  AppInfo::instance().Save();
}

void ScreenEntry::DoNothing() {
  if (ScreenController::exists()) ScreenController::instance().DoNothing();
}
