#pragma once
// Everything the top screen asks of other subsystems, in one place: the stored
// state, the server, the popup stack and the organisers' popups. Each function
// is the named operation of its owner, or a call into it.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "core/PinoEnums.h"
#include "net/APIRecords.h"

namespace TopCalls {

using StatusCallback = std::function<void(int status)>;
using Ticket = APIRecords::ResponseTicket;
using TicketPtr = APIRecords::TicketPtr;

// ---- Stored state (AppInfo)
const Wire::TicketList& AvailableTickets();
const Wire::TicketList& UsedTickets();
QString LoginTel();
const QList<APIRecords::ResponseNews>& StoredNews();
QList<APIRecords::ResponseNews>& StoredNewsMutable();
// The answer's news replace the stored ones; an item seen before keeps its
// opened mark. Saves.
void ReplaceStoredNews(const QList<APIRecords::ResponseNews>& fresh);
bool BatchHintShown();
bool SingleHintShown();
// Marks the batch or single hint as shown and saves.
void SetHintShown(bool batch);
void SetCurrentTicket(const TicketPtr& ticket);
bool IsApplicant();
bool CustomerDatRecorded();
void Save();
void ShowPendingKeyFileLog();

// ---- Server
void OfflineProcess(StatusCallback cb);
void GetTicketData(bool isUsed, StatusCallback cb);
// "news": the status and, on 200 with a news list, the list.
void News(std::function<void(int status, const QList<APIRecords::ResponseNews>* news)> cb);
void DownloadAllCompletionImages();
void LogOfflineQueueSummary();
void IntervalCheckOnAppStart(bool fromLogin, std::function<void()> cb);

// ---- Popup stack
void ShowLoadingScreen();
void HideLoadingScreen();
void ShowErrorScreen(int code, bool ignoreOffline, std::function<void()> onClose);
void ShowErrorDialog(const QString& title, const QString& message);
// The refusal after a negative answer to a pre-entry popup; its button opens Detail.
void ShowInfoDistribureOrReturn(bool own);
void ShowNewsScreen(const APIRecords::ResponseNews& news, PinoEnums::PopupHierarchy hierarchy);
void ShowContactAgreementScreen();
void ShowCustomerDatAgreementScreen();
void ShowOptionsScreen(const QString& externalAppName, const QString& externalAppUrl, bool optionDistribution,
                       bool optionResale, bool optionDetail);

// ---- Organisers' popups and resale
void ShowPerformancePopupScreen(const TicketPtr& ticket, bool promptDistribute);
// Shows the pre-entry popups that are due; `change` runs when none is due or
// after the positive answer to the last, `refused` after a negative one.
void ShowPopupOrChangeScene(const TicketPtr& ticket, std::function<void()> change,
                            std::function<void()> refused,
                            PinoEnums::PerformancePopupTiming timing = PinoEnums::PerformancePopupTiming::PreEnter);
bool ResalePopupEnablility(const Ticket& ticket);
bool ResalePeriodEnablility(const Ticket& ticket);
bool ResaleEnablilityStart(const Ticket& ticket);
void AddResalePopupScreen(const TicketPtr& ticket, qsizetype periodIndex, PinoEnums::ResalePopupType type,
                          std::function<void()> answered);
// Signs in to the resale web site and opens it.
void ResaleOpen();

// ---- Platform and diagnostics
void ShowMessageAppLinksPermission();
void StartRecordingDetection();
void DebugLog(const QString& line);

// ---- Ticket predicates and dates
QDateTime AnnounceEndTime(const APIRecords::ResalePeriods& p);
// The start time of a standard ticket on its performance day.
QDateTime ParseStartTime(const Ticket& t);

}  // namespace TopCalls
