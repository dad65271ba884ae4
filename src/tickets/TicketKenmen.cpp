/*
 * Supplies the behaviour of two small cells in a ticket row. The ticket-face text cell passes taps
 * to the callback it was given and takes its mask height from outside, so whoever drives the
 * accordion owns the animation. The companion cell derives label, colour and open state from the
 * invitation status, then animates its own mask through a tween created on first use.
 */
#include "tickets/TicketKenmen.h"

#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoExtensions.h"
#include "store/AppInfo.h"

TicketKenmen::TicketKenmen(QObject* parent)
    : QObject(parent), titleText(LanguageContoller::Get(QStringLiteral("TicketKenmenTitle"))) {}

void TicketKenmen::Set(const QString& text, std::function<void(TicketKenmen*)> openCloseAct) {
  infoText = text;
  OpenCloseAct = std::move(openCloseAct);
  Q_EMIT changed();
}

void TicketKenmen::Tap() {
  if (OpenCloseAct) OpenCloseAct(this);
}

void TicketKenmen::setMaskHeight(double h) {
  // The accordion writes here on each frame, so an unchanged height emits nothing and spares the
  // layout a pass.
  if (maskHeight == h) return;
  maskHeight = h;
  Q_EMIT maskChanged();
}

// ------------------------------------------------------------------ fellow

TicketFellow::TicketFellow(QObject* parent) : QObject(parent), color(PinoColors::Secondary) {}

// TempRegistred and Registered force the cell open whatever isOpen says; the other statuses follow
// isOpen. A status outside the listed ones changes the colour but keeps the previous label.
void TicketFellow::Set(const FellowRecord& fellow, InvStatus invStatus, bool isOpen, bool isAnimate) {
  bool open = isOpen;
  switch (invStatus) {
    case InvStatus::UnRegistered:
    case InvStatus::Applicant:
      labelText = LanguageContoller::Get(QStringLiteral("TicketShareFellowNotDone"));
      color = PinoColors::Secondary;
      break;
    case InvStatus::TempRegistred:
      labelText = LanguageContoller::Get(QStringLiteral("TicketShareFellowDuring"));
      color = PinoColors::Secondary;
      open = true;
      break;
    case InvStatus::Registered:
      labelText = LanguageContoller::Get(QStringLiteral("TicketShareFellowDone"));
      color = PinoColors::TextPrimary;
      open = true;
      break;
    default:
      color = PinoColors::TextPrimary;
      break;
  }
  if (fellow) {
    if (!fellow->fellow_user_tell.isEmpty()) telText.clear();
    if (!fellow->fellow_user_name.isEmpty()) nameText.clear();
    const auto& current = AppInfo::instance().CurrentTicket;
    // A mask given through SetMasked wins; at -1 the current ticket decides, and with no current
    // ticket nothing is masked.
    const bool masked = maskGiven_ >= 0
                            ? maskGiven_ == 1
                            : (current && PinoExtensions::IsMaskPrivacyProtectionByDate(*current));
    if (!masked) {
      telText = fellow->fellow_user_tell;
      nameText = fellow->fellow_user_name + QStringLiteral(" 様");
    }
  }
  IsOpen = open;
  animateMask(open ? MyHeight : 0, isAnimate);
  Q_EMIT changed();
}

void TicketFellow::Close() {
  animateMask(0, true);
  IsOpen = false;
  Q_EMIT changed();
}

void TicketFellow::animateMask(double to, bool animate) {
  if (tween_) tween_->stop();
  if (!animate) {
    maskHeight = to;
    Q_EMIT changed();
    return;
  }
  if (!tween_) tween_ = new Tween(this);
  // Starting from the present height lets a close that interrupts an opening continue from there
  // without a jump.
  tween_->start(maskHeight, to, AnimationMs, QEasingCurve::Linear, [this](double v) {
    maskHeight = v;
    Q_EMIT changed();
  });
}

QString TicketFellow::accessibleName() const {
  QStringList parts{labelText, nameText, telText};
  parts.removeAll(QString());
  return parts.join(QStringLiteral("、"));
}
