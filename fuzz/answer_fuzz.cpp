// Any bytes as a server answer: either the text is no JSON object (the client
// turns that into status 1) or it reads into a record, which then writes and
// reads back to the same text, and merges into a state twice (once as each
// list) as a ticket refresh would. Never a crash, never unbounded memory.
#include <QLoggingCategory>

#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "core/ScreenDebugLog.h"
#include "net/API.h"
#include "net/TicketMerge.h"
#include "store/AppInfo.h"

namespace {

void Quiet() {
  static const bool once = [] {
    Json::SetIssueSink([](const QString&) {});
    QLoggingCategory::setFilterRules(QStringLiteral("tessera.*=false"));
    return true;
  }();
  (void)once;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quiet();
  API::Response answer;
  if (!Json::Parse(reinterpret_cast<const char*>(data), size, answer)) return 0;
  // A raw NUL can stand nowhere in JSON text: a text holding one never reads.
  if (size > 0 && std::memchr(data, 0, size) != nullptr) std::abort();

  const QByteArray written = Json::ToJson(answer);
  API::Response back;
  if (!Json::Parse(written, back) || Json::ToJson(back) != written) std::abort();

  // The same answer merged as the unused list over itself, then as the used list.
  AppInfo info;
  info.LoginTel = answer.data.tel;
  info.AccidentDats = {{QStringLiteral("R1"), answer.data.current_datetime}};
  if (back.data.ticket) info.AvailableTickets = *back.data.ticket;
  if (!info.AvailableTickets.isEmpty()) info.CurrentTicket = info.AvailableTickets.first();
  API::Response unused = answer;
  TicketMerge::MergeAvailableTicketAnswer(info, unused, nullptr);
  API::Response used;
  Json::Parse(written, used);
  TicketMerge::MergeUsedTicketAnswer(info, used);
  for (const auto& t : info.AvailableTickets) {
    t->GetDistributionType(info.LoginTel);
    t->AdmissionStartTime();
    t->IsPerformanceToday();
  }
  ScreenDebugLog::instance().Clear();  // the debug overlay keeps lines; a long run must not
  return 0;
}
