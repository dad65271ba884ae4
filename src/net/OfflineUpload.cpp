// The upload of work that waited in the state store: entries made at the
// gate without the server, popup confirmations, the error log and the outage
// passcode-change logs, in that order, one request at a time.
#include "core/ScreenDebugLog.h"
#include "net/API.h"
#include "store/AppInfo.h"

namespace {

// The four status codes that the upload chain tells apart from all others. kValid is also the
// result handed to the waiting callers when the chain runs to its end.
constexpr int kValid = 200;
// Also the result of a chain that stopped because an entry got no definite answer. Whatever status
// that entry had, callers see this one, except for kSessionEnded, which is passed on as it is.
constexpr int kNoResponse = 501;
constexpr int kUnreadable = 1;
constexpr int kSessionEnded = 311;

void debugLine(const QString& line) {
  ScreenDebugLog::instance().Write(line);
}

// In field a null string counts as never given, an empty one as a value. Texts of queued records
// pass through here, so one that a record lacks is handed on as empty and not as null.
QString orEmpty(const QString& s) {
  return s.isNull() ? QStringLiteral("") : s;
}

// A null value is one that was never given: the form then does not go out.
FormField field(const char* name, const QString& value) {
  FormField f{QString::fromLatin1(name), std::nullopt};
  if (!value.isNull()) f.value = value;
  return f;
}

}  // namespace

// Decides whether a queued entry is settled and may leave the queue. 200 and refusals such as 404
// are definite; 500 and above, zero and negative codes are not. 1 and 311 have to be named,
// because the last line would otherwise take them for refusals and the entry would be lost.
bool API::IsDefiniteEntryAnswer(int statusCd) {
  if (statusCd == kValid) return true;
  if (statusCd == kNoResponse || statusCd == kUnreadable || statusCd == kSessionEnded) return false;
  if (statusCd == GateBlocked || statusCd <= 0) return false;
  return statusCd < 500;
}

// The first rule that fits wins: a mode stored with the entry (0 or more), then "1" when the first
// ticket is under outage, then "2" for fellow approval, else "0". The entry must hold at least one
// ticket, since first() has no meaning on an empty list; DoEntrance returns before it gets here
// with none.
QString API::AccidentModeText(const OfflineDat& entry) {
  if (entry.accident_mode >= 0) return QString::number(entry.accident_mode);
  const auto& first = entry.tickets.first();
  if (first.ticket && first.ticket->IsInAccident) return QStringLiteral("1");
  if (entry.isFellowApprovalMode) return QStringLiteral("2");
  return QStringLiteral("0");
}

// runOfflineChain skips the ids in this set, so an entry is not sent by the chain while its live
// request is out. It is a set and not a counter: one removal clears the id however often it was
// inserted.
void API::SetEntryInFlight(const QString& entryId, bool inFlight) {
  if (inFlight)
    entriesInFlight_.insert(entryId);
  else
    entriesInFlight_.remove(entryId);
}

void API::CompletionReportingGate(bool entrance, const QString& sessionId, const QString& invitationReservationNo,
                                  const QString& completionDate, const QString& accident_mode,
                                  Callback<Response> cb) {
  const QString action = entrance ? QStringLiteral("ticket/completion") : QStringLiteral("ticket/bundle_completion");
  FormArgs form{field("session_id", sessionId), field("invitation_reservation_no", invitationReservationNo),
                field("completion_time", completionDate), field("accident_mode", accident_mode)};
  // The request goes out only after the version check lets it pass. The lambda is mutable because
  // it moves form and cb on into PostData, so both are used up after one run. When the check
  // blocks, the caller still gets an answer, one made here with status GateBlocked.
  VersionCheck([this, action, form = std::move(form), cb = std::move(cb)](bool mayPass) mutable {
    if (!mayPass) {
      if (hooks.hideLoading) hooks.hideLoading();
      Response blocked;
      blocked.status_cd = GateBlocked;
      if (cb) cb(blocked);
      return;
    }
    PostData<Response>(BASEURL() + action, std::move(form), std::move(cb));
  });
}

void API::OfflineProcess(std::function<void(int result)> callback) {
  // A caller that arrives while a chain is running starts no second one. It joins the list and
  // gets the result of the running chain.
  chainWaiting_.push_back(std::move(callback));
  if (chainRunning_) return;
  // Set before the chain starts, because with nothing queued runOfflineChain reaches
  // finishOfflineChain within this very call, and that clears the flag again.
  chainRunning_ = true;
  runOfflineChain();
}

void API::finishOfflineChain(int result) {
  // The flag is cleared and the list emptied before anyone is called, so a callback may start a
  // new chain. Its own callback then lands in the fresh list and not in the one being walked.
  chainRunning_ = false;
  auto waiting = std::exchange(chainWaiting_, {});
  for (auto& cb : waiting)
    if (cb) cb(result);
}

// Sends at most one entry per pass and returns; the answer removes the entry and starts a new pass
// from the top. With entrance entries A and B and bundle C, three passes send A, B and C, and the
// fourth goes on to the popup confirmations.
void API::runOfflineChain() {
  ShowOfflineLogs();
  AppInfo& info = AppInfo::instance();
  // The answer finds its entry again by entry_id, so the ids have to be there before the first
  // entry is sent.
  info.EnsureOfflineEntryIds();
  for (const bool isBundle : {false, true}) {
    for (const OfflineDat& entry : isBundle ? info.BundleOfflineTickets : info.EntranceOfflineTickets) {
      // An entry whose live request is still out is that request's to settle.
      if (IsEntryInFlight(entry.entry_id)) continue;
      // Copied, because entry refers into a list that may have changed by the time the answer
      // arrives.
      const QString id = entry.entry_id;
      DoEntrance(entry, isBundle, [this, id](int statusCd) {
        if (statusCd == GateBlocked) {
          // As for any blocked operation, nobody is called back; the entries
          // stay queued for the next chain.
          chainRunning_ = false;
          chainWaiting_.clear();
          return;
        }
        // The entry stays queued and the whole chain ends here, so no later entry overtakes one
        // that is still unsettled.
        if (!IsDefiniteEntryAnswer(statusCd)) {
          finishOfflineChain(statusCd == kSessionEnded ? kSessionEnded : kNoResponse);
          return;
        }
        AppInfo& now = AppInfo::instance();
        // Saved before the next request goes out, so the stored queue no longer holds an entry the
        // server has settled.
        if (now.RemoveOfflineEntry(id)) now.Save();
        runOfflineChain();
      });
      return;
    }
  }
  if (!info.PopupConfirmOfflineDats.isEmpty()) {
    OfflineProcessPopupConfirm();
    return;
  }
  CallErrorLog();
}

void API::DoEntrance(const OfflineDat& entry, bool isBundle, std::function<void(int statusCd)> callback) {
  if (entry.tickets.isEmpty()) {
    callback(0);
    return;
  }
  // All tickets of an entry go out in one request, their numbers joined as in "A1,A2". Completion
  // time and mode are taken from the entry's first ticket or the entry itself, and the session is
  // the one in force now.
  QStringList numbers;
  for (const auto& item : entry.tickets) numbers << item.ReservationNo;
  CompletionReportingGate(!isBundle, AppInfo::instance().SessionId, numbers.join(QLatin1Char(',')),
                          entry.tickets.first().CompletionTimeOffline, AccidentModeText(entry),
                          [callback](const Response& answer) { callback(answer.status_cd); });
}

void API::OfflineProcessPopupConfirm() {
  // A copy, since the queue may change while the request is out.
  const OfflinePopupConfirmDat confirm = AppInfo::instance().PopupConfirmOfflineDats.first();
  PerformancePopupConfirm(orEmpty(confirm.session_id), orEmpty(confirm.reservation_no), orEmpty(confirm.popup_id),
                          [this, confirm](const Response& answer) {
                            // A page that is not the service's (a captive portal) did
                            // not take the confirmation either: it stays queued.
                            if (answer.status_cd == kNoResponse || answer.status_cd == kUnreadable) {
                              finishOfflineChain(kNoResponse);
                              return;
                            }
                            AppInfo& info = AppInfo::instance();
                            auto& queue = info.PopupConfirmOfflineDats;
                            // Looked up by its three values, because the record need not be at the
                            // front any more. Any answer that got this far removes it, a refusal
                            // as well, so a confirmation the server rejects does not hold up the
                            // rest.
                            for (qsizetype i = 0; i < queue.size(); ++i) {
                              if (queue[i].session_id == confirm.session_id &&
                                  queue[i].reservation_no == confirm.reservation_no &&
                                  queue[i].popup_id == confirm.popup_id) {
                                queue.removeAt(i);
                                break;
                              }
                            }
                            info.Save();
                            if (!queue.isEmpty())
                              OfflineProcessPopupConfirm();
                            else
                              CallErrorLog();
                          });
}

void API::CallErrorLog() {
  AppInfo& info = AppInfo::instance();
  if (info.ErrorLogOffline.isEmpty()) {
    SendAccidentLog();
    return;
  }
  // The whole text goes out as one request, and the copy sent is what the answer compares with the
  // stored text.
  const QString sent = info.ErrorLogOffline;
  ErrorLog(orEmpty(info.aid), orEmpty(info.SessionId), orEmpty(info.LoginTel), sent,
           [this, sent](const Response& answer) {
             if (answer.status_cd != kValid) {
               // Here the status is passed to the callers unchanged, unlike the entry stage, which
               // reports kNoResponse.
               finishOfflineChain(answer.status_cd);
               return;
             }
             AppInfo& now = AppInfo::instance();
             // A newer log that came while this one was out stays for the next run.
             if (now.ErrorLogOffline == sent) now.ErrorLogOffline = QStringLiteral("");
             now.Save();
             SendAccidentLog();
           });
}

void API::SendAccidentLog() {
  AppInfo& info = AppInfo::instance();
  if (info.AccidentLogs.isEmpty()) {
    // The only place where the chain ends with kValid. Entries skipped because their live request
    // was out do not prevent it.
    finishOfflineChain(kValid);
    return;
  }
  const AccidentLog log = info.AccidentLogs.first();
  ChangeLog(orEmpty(log.aid), orEmpty(log.session_id), orEmpty(log.tel), orEmpty(log.change_time),
            orEmpty(log.change_password), [this, log](const Response& answer) {
              if (answer.status_cd != kValid) {
                finishOfflineChain(answer.status_cd);
                return;
              }
              auto& logs = AppInfo::instance().AccidentLogs;
              for (qsizetype i = 0; i < logs.size(); ++i) {
                if (logs[i].change_time == log.change_time && logs[i].session_id == log.session_id &&
                    logs[i].change_password == log.change_password) {
                  logs.removeAt(i);
                  break;
                }
              }
              SendAccidentLog();
            });
}

void API::ShowOfflineLogs() const {
  // Checked first, so that no text is built while the log is off. The call comes at the start of
  // each pass, so the counts show the queues shrinking.
  if (!ScreenDebugLog::EnabledNow()) return;
  const AppInfo& info = AppInfo::instance();
  debugLine(QStringLiteral("OfflineTicketsCount: %1").arg(info.EntranceOfflineTickets.size()));
  debugLine(QStringLiteral("BundleOfflineTickets: %1").arg(info.BundleOfflineTickets.size()));
  debugLine(info.ErrorLogOffline.isEmpty() ? QStringLiteral("ErrorLogOffline: Empty")
                                           : QStringLiteral("ErrorLogOffline: ") + info.ErrorLogOffline);
  debugLine(QStringLiteral("AccidentLogsCount: %1").arg(info.AccidentLogs.size()));
}
