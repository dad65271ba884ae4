#pragma once
// The organisers' popups, the resale popups and the news popup as the scene
// controller offers them: which windows enter the popup stack with which
// precedence and callbacks, what confirming or closing records and sends
// (with the offline fall-back of the confirmation), the sign-in to the resale
// web site, and the pre-entry popups raised on the entry screen.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "core/PinoEnums.h"
#include "net/APIRecords.h"

class ScreenNews;
class ScreenPopupPerformance;

namespace PerformancePopups {

using Callback = std::function<void()>;
using TicketPtr = Wire::TicketPtr;
using Timing = PinoEnums::PerformancePopupTiming;
using Hierarchy = PinoEnums::PopupHierarchy;

bool IsMyTicket(const TicketPtr& ticket);
bool WillShowPerformancePopup(const TicketPtr& ticket, Timing timing);
// The popups due when the ticket list opens (or the distribution prompt).
bool ShowPerformancePopupScreen(const TicketPtr& ticket, Timing timing, Callback positive, Callback negative,
                                Hierarchy hierarchy, bool isPromptDist);
// The gate before entry: queues the due popups, the last one carrying the
// callbacks; without any, runs defaultAct and answers false.
bool ShowPopupOrChangeScene(const TicketPtr& ticket, Callback defaultAct, Callback positive, Callback negative,
                            Timing timing);
ScreenPopupPerformance* AddPopupScreen(const TicketPtr& ticket, qsizetype index, Callback positive,
                                       Callback negative, Hierarchy hierarchy, bool isPromptDist);
ScreenPopupPerformance* AddResalePopupScreen(const TicketPtr& ticket, qsizetype periodIndex,
                                             PinoEnums::ResalePopupType type, Callback positive,
                                             Callback negative, Hierarchy hierarchy);
void HideSPerformancePopupScreen(ScreenPopupPerformance* popupObj);

bool ResalePopupEnablility(const Wire::ResponseTicket& ticket);
bool ResaleEnablilityStart(const Wire::ResponseTicket& ticket);
bool ResalePeriodEnablility(const Wire::ResponseTicket& ticket);
// Asks the server for a one-time token and opens the resale site signed in.
void ResaleOpen();

// Sends the confirmation of a popup; without an answer it waits in the
// offline queue for the next upload.
void SendConfirmation(const QString& reservationNo, const QString& popupId);

// While the entry screen `screen` shows `ticket`, asks every frame for its
// pre-entry popups until one is shown; a negative answer goes to Top.
void WatchPreEnterPopupsOnEntry(const TicketPtr& ticket, QObject* screen);

// The news popup, in the popup stack with the given precedence.
ScreenNews* ShowNewsScreen(const QString& title, const QString& message,
                           const QList<Wire::ResponseNewsLink>& linkList, Callback closeCallback,
                           Hierarchy hierarchy);

// A link from a news item or a popup.
void OpenOutsideLink(const QString& url);

}  // namespace PerformancePopups
