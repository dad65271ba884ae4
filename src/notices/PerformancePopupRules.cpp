/*
 * Decides from a ticket's fields, a phone number and a time which popups are due and what the
 * resale screens may offer. The searches for due popups first ask TakesPart whether the ticket
 * counts at all, then classify popup by popup: confirmation, once-a-day limit, moment and display
 * window, in that order, the first test that fails naming the result. The resale checks stand
 * apart and compare the buyer's number directly. The ownership mark cached in the ticket is the
 * one thing written, which is why some functions take a non-const ticket.
 */
#include "notices/PerformancePopupRules.h"

#include <QRegularExpression>

#include "core/Etc.h"

namespace PerformancePopupRules {

namespace {

using Mine = PinoEnums::IsMyTicket;
using Count = PinoEnums::PerformancePopupCount;

constexpr int kOpen = 0, kInvalid = 1, kUsed = 2, kResale = 6, kResaleUnset = 7, kResaled = 8;
constexpr int kFellowReceived = 2;
constexpr int kBundleExchanged = int(PinoEnums::TicketBundleStatus::EXCHANGED);

// The start of t's date, built as local time even when t carries another time specification.
QDateTime Midnight(const QDateTime& t) {
  return QDateTime(t.date(), QTime(0, 0));
}

bool Cache(Ticket& ticket, bool mine) {
  ticket.IsMyTicket = qint32(mine ? Mine::Yes : Mine::No);
  return mine;
}

}  // namespace

// The mark in the ticket wins: once it is Yes or No, neither the number nor the statuses are read
// again.
bool IsMyTicket(Ticket& ticket, const QString& loginTel) {
  if (ticket.IsMyTicket == qint32(Mine::Yes)) return true;
  if (ticket.IsMyTicket == qint32(Mine::No)) return false;
  // For the buyer's number the ticket's own status decides and the companion records are not
  // consulted: status 2 gives Yes, status 8 gives No.
  if (!loginTel.isEmpty() && ticket.reservation_user_tell == loginTel)
    return Cache(ticket, ticket.status == kOpen || ticket.status == kUsed || ticket.status == kResaleUnset);
  for (const auto& inv : ticket.invitation) {
    if (!inv || inv->status == kInvalid || inv->status == kResale || inv->status == kResaled) continue;
    // A record without a number matches nobody, not even an empty loginTel.
    if (inv->invitation_user_tell.isEmpty() || inv->invitation_user_tell != loginTel) continue;
    const auto* fellow = ticket.GetFellowByInvReservationNo(inv->invitation_reservation_no);
    if (fellow && fellow->fellow_user_status == kFellowReceived) return Cache(ticket, true);
  }
  return Cache(ticket, false);
}

bool TakesPart(Ticket& ticket, const QString& loginTel) {
  return ticket.popup_flag == int(PinoEnums::Popup::VALID) && !ticket.popup.isEmpty() &&
         IsMyTicket(ticket, loginTel);
}

// Empty or non-numeric text leaves ok false and so gives UntilConfirm. A new repetition above
// Only1Time would do the same until the bound here is raised.
int CountType(const Popup& popup) {
  bool ok = false;
  const int value = popup.display_count_type.toInt(&ok);
  // A repetition the app does not know returns until confirmed, like the strictest one.
  return ok && value >= 0 && value <= int(Count::Only1Time) ? value : int(Count::UntilConfirm);
}

bool NeedsScrollToEnd(const Popup& popup) {
  return popup.popup_agreement_type.trimmed() ==
         QString::number(int(PinoEnums::PerformancePopupAgreementType::ScrollToEnd));
}

Kind DistinguishPerformancePopupScreenInTime(const Ticket& ticket, qsizetype num, Timing timing,
                                            const QDateTime& now) {
  if (num < 0 || num >= ticket.popup.size()) return Kind::NoPopup;
  const Popup& p = ticket.popup[num];
  const qint32 shownAt = p.TimingToDisplay();
  // Startup_PreEnter fits whatever moment is asked for; other values must equal timing. This comes
  // before the window test, so BeforeTime and AfterTime are given just for popups of this moment.
  if (shownAt != qint32(Timing::Startup_PreEnter) && shownAt != qint32(timing)) return Kind::NotTiming;
  if (now < p.StartDisplayDate()) return Kind::BeforeTime;
  // The end itself still counts: with an end of 18:00:00, that instant is TimeToShow.
  if (now <= p.EndDisplayDate()) return Kind::TimeToShow;
  return Kind::AfterTime;
}

Kind DistinguishPerformancePopupScreen(const Ticket& ticket, qsizetype num, Timing timing, const QDateTime& now) {
  if (num < 0 || num >= ticket.popup.size()) return Kind::NoPopup;
  const Popup& p = ticket.popup[num];
  if (p.IsChecked) return Kind::Checked;
  // Shown at 09:00 on the 5th, the popup is held back for the rest of that day, because 09:00 is
  // not before the 5th's midnight; from 00:00 on the 6th it goes on to the window test.
  if (CountType(p) == int(Count::OnceADay) && p.LastDisplayedDate() >= Midnight(now)) return Kind::NotTiming;
  return DistinguishPerformancePopupScreenInTime(ticket, num, timing, now);
}

bool WillShowPerformancePopup(Ticket& ticket, Timing timing, const QString& loginTel, const QDateTime& now) {
  if (!TakesPart(ticket, loginTel)) return false;
  for (qsizetype i = 0; i < ticket.popup.size(); ++i) {
    const Kind k = DistinguishPerformancePopupScreen(ticket, i, timing, now);
    // A popup whose window has yet to open counts as well. A once-a-day popup already shown today
    // is NotTiming and does not.
    if (k == Kind::BeforeTime || k == Kind::TimeToShow) return true;
  }
  return false;
}

qsizetype IndexOfPerformancePopupWithLimit(Ticket& ticket, Timing timing, const QString& loginTel,
                                           const QDateTime& now) {
  if (!TakesPart(ticket, loginTel)) return -1;
  // Searched from the end, so the first hit is the highest index.
  for (qsizetype i = ticket.popup.size() - 1; i >= 0; --i) {
    if (DistinguishPerformancePopupScreen(ticket, i, timing, now) == Kind::TimeToShow &&
        CountType(ticket.popup[i]) == int(Count::UntilConfirm))
      return i;
  }
  return -1;
}

bool AllLimitedPopupsChecked(const Ticket& ticket, Timing timing, const QDateTime& now) {
  for (const Popup& p : ticket.popup) {
    if (CountType(p) != int(Count::UntilConfirm)) continue;
    const qint32 shownAt = p.TimingToDisplay();
    if (shownAt != qint32(Timing::Startup_PreEnter) && shownAt != qint32(timing)) continue;
    // A popup that starts tomorrow or ended yesterday holds nobody back, even unconfirmed. If no
    // popup is left to test, the answer is true.
    const bool inWindow = p.StartDisplayDate() <= now && now <= p.EndDisplayDate();
    if (inWindow && !p.IsChecked) return false;
  }
  return true;
}

// ---- resale

bool ResalePopupEnablility(const Ticket& ticket, const QString& loginTel) {
  if (loginTel.isEmpty() || ticket.reservation_user_tell != loginTel) return false;
  const bool openStatus = ticket.status == kOpen || ticket.status == kResaleUnset || ticket.status == kResaled;
  // Status 0, 7 or 8 is enough unless the bundle is exchanged. Otherwise one suitable invitation
  // has to be found below.
  if (openStatus && ticket.bundle_status != kBundleExchanged) return true;
  for (const auto& inv : ticket.invitation) {
    if (!inv || !inv->invitation_user_tell.isEmpty()) continue;
    if (inv->status != kOpen && inv->status != kResaleUnset) continue;
    // The invitation's own exchanged bundle rules it out just when ticket.bundle is 1.
    if (ticket.bundle == 1 && inv->bundle_status == kBundleExchanged) continue;
    return true;
  }
  return false;
}

bool ResaleEnablilityStart(const Ticket& ticket, const QString& loginTel, const QDateTime& now) {
  if (loginTel.isEmpty() || ticket.reservation_user_tell != loginTel) return false;
  if (ticket.resale_displayed != QLatin1String("1")) return false;
  // For a root ticket the start time is not read at all, whereas ResalePeriodEnablility turns root
  // tickets down.
  if (ticket.is_root) return true;
  return Etc::DateTimeParse(ticket.resale_start_time, QStringLiteral("resale_start_time")) <= now;
}

bool ResalePeriodEnablility(const Ticket& ticket, const QString& loginTel, const QDateTime& now) {
  if (ticket.resale_displayed != QLatin1String("1") || ticket.is_root) return false;
  if (!ResalePopupEnablility(ticket, loginTel)) return false;
  for (const auto& period : ticket.resale_popup)
    if (period.StartTime() <= now && now < period.EndTime()) return true;
  return false;
}

std::optional<QUrl> ResaleLoginUrl(const QString& domain, const QString& tel, const QString& token) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  static const QRegularExpression tokenChars(QStringLiteral("^[A-Za-z0-9._~-]+$"));
  if (!digits.match(tel).hasMatch() || !tokenChars.match(token).hasMatch()) return std::nullopt;
  // StrictMode makes a malformed domain invalid, where the default tolerant mode would try to
  // repair it.
  const QUrl base(domain, QUrl::StrictMode);
  if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()) return std::nullopt;
  QString text = domain;
  if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
  text += QStringLiteral("loginweb/") + QString::fromLatin1(QUrl::toPercentEncoding(tel)) + QLatin1Char('/') +
          QString::fromLatin1(QUrl::toPercentEncoding(token));
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace PerformancePopupRules
