// The two ticket-list refreshes: the request through the client frame, the
// merge of the answer into the state store, the save and the flags of the
// scene controller that the top screen and deep links read.
#include <QPointer>

#include "core/ScreenDebugLog.h"
#include "net/API.h"
#include "net/TicketMerge.h"
#include "store/AppInfo.h"

namespace {

void DebugLine(const QString& line) {
  ScreenDebugLog::instance().Write(line);
}

// A list asked for under one session belongs to that session only: when the
// holder signed out, was reset (311) or deleted the account while the request
// was under way, the answer is not merged. The caller still gets its status,
// without the list.
bool SessionEnded(const QString& sentWith, Wire::Response& answer) {
  if (AppInfo::instance().SessionId == sentWith) return false;
  answer.data.ticket.reset();
  DebugLine(QStringLiteral("ticket list of an ended session dropped"));
  return true;
}

}  // namespace

void API::GetTicketData(bool isUsed, Callback<Response> cb) {
  if (isUsed) {
    GetUsedTicketData(std::move(cb));
  } else {
    GetAvailableTicketData(std::move(cb));
  }
}

void API::GetAvailableTicketData(Callback<Response> cb) {
  if (hooks.externalAppVerdict) hooks.externalAppVerdict(PinoEnums::ExAppCode::NO_RES);
  const QString exAppCode = hooks.externalAppCode ? hooks.externalAppCode() : QString();
  // A null code would count as a missing form value; no deep link sends it empty.
  const QString sessionId = AppInfo::instance().SessionId;
  TicketList(sessionId, exAppCode.isNull() ? QStringLiteral("") : exAppCode,
             [self = QPointer<API>(this), cb = std::move(cb), sessionId](const Response& received) {
               Response answer = received;
               AppInfo& info = AppInfo::instance();
               auto verdict = PinoEnums::ExAppCode::NO_RES;
               if (!SessionEnded(sessionId, answer) &&
                   TicketMerge::MergeAvailableTicketAnswer(info, answer, &verdict)) {
                 if (self && self->hooks.externalAppVerdict) self->hooks.externalAppVerdict(verdict);
                 info.KeepLocalEntries();
                 info.Save();
                 if (self && self->hooks.availableTicketsLoaded) self->hooks.availableTicketsLoaded();
                 DebugLine(QStringLiteral("load AvailableTickets list"));
               }
               if (cb) cb(answer);
             });
}

void API::GetUsedTicketData(Callback<Response> cb) {
  const QString sessionId = AppInfo::instance().SessionId;
  UsedTicketList(sessionId, [cb = std::move(cb), sessionId](const Response& received) {
    Response answer = received;
    AppInfo& info = AppInfo::instance();
    if (!SessionEnded(sessionId, answer) && TicketMerge::MergeUsedTicketAnswer(info, answer)) {
      info.KeepLocalEntries();
      info.Save();
      DebugLine(QStringLiteral("load UsedTickets list"));
    }
    if (cb) cb(answer);
  });
}

void API::AccidentDatsToTickets(bool isUsed, bool removeFlag) {
  TicketMerge::AccidentDatsToTickets(AppInfo::instance(), isUsed, removeFlag);
}
