#pragma once
// Which organiser popups and resale popups are due for a ticket, and the
// resale checks of the ticket screens. Everything here is a pure function of
// the ticket, the signed-in phone number and the time given, so the rules can
// be read (and tested) apart from the popup windows.

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

#include "core/PinoEnums.h"
#include "net/APIRecords.h"

namespace PerformancePopupRules {

using Ticket = Wire::ResponseTicket;
using Popup = Wire::ResponsePopup;
using Timing = PinoEnums::PerformancePopupTiming;
using Kind = PinoEnums::PerformancePopup;

// The ticket belongs to the holder `loginTel` (bought, or received through a
// companion record of status 2). The answer is cached in ticket.IsMyTicket.
bool IsMyTicket(Ticket& ticket, const QString& loginTel);

// Popups of a ticket are considered only when it has organiser popups and is mine.
bool TakesPart(Ticket& ticket, const QString& loginTel);

// Classification of popup `num` for the moment `timing` at `now`.
Kind DistinguishPerformancePopupScreen(const Ticket& ticket, qsizetype num, Timing timing, const QDateTime& now);
// The same without the confirmation and once-a-day checks.
Kind DistinguishPerformancePopupScreenInTime(const Ticket& ticket, qsizetype num, Timing timing,
                                            const QDateTime& now);

// A popup of a taking-part ticket is due now or later for the moment.
bool WillShowPerformancePopup(Ticket& ticket, Timing timing, const QString& loginTel, const QDateTime& now);
// The highest index due now whose repetition is UntilConfirm; -1 if none.
qsizetype IndexOfPerformancePopupWithLimit(Ticket& ticket, Timing timing, const QString& loginTel,
                                           const QDateTime& now);
// Every UntilConfirm popup shown at `timing` whose display window contains
// now is confirmed (a popup of the other moment cannot be confirmed here).
bool AllLimitedPopupsChecked(const Ticket& ticket, Timing timing, const QDateTime& now);

int CountType(const Popup& popup);
bool NeedsScrollToEnd(const Popup& popup);

// ---- resale
bool ResalePopupEnablility(const Ticket& ticket, const QString& loginTel);
bool ResaleEnablilityStart(const Ticket& ticket, const QString& loginTel, const QDateTime& now);
bool ResalePeriodEnablility(const Ticket& ticket, const QString& loginTel, const QDateTime& now);

// The resale site's sign-in address: domain + "loginweb/" + tel + "/" + token,
// each path segment percent-encoded. Nothing when the domain is not an https
// address, the number is not digits only or the token has characters outside
// [A-Za-z0-9._~-].
std::optional<QUrl> ResaleLoginUrl(const QString& domain, const QString& tel, const QString& token);

}  // namespace PerformancePopupRules
