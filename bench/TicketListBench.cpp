// Reading a big ticket-list answer, and the whole refresh around it (read,
// merge against the stored list, filter, mark, save), against simdjson
// parsing the same bytes as the floor.
#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

#include "net/API.h"
#include "net/TicketMerge.h"
#include "store/AppInfo.h"

#include <simdjson.h>

namespace {

const QString kHolder = QStringLiteral("09012345678");

API::TicketPtr SampleTicket(int i) {
  auto t = std::make_shared<API::ResponseTicket>();
  const QString no = QStringLiteral("R%1").arg(i, 8, 10, QLatin1Char('0'));
  t->performance_id = 1000 + i % 50;
  t->performance_detail_id = i % 7;
  t->performance_type = i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("0");
  t->performance_start_day = QStringLiteral("2030-05-03 10:00:00");
  t->performance_end_day = QStringLiteral("2030-05-12 00:00:00");
  t->performance_name = QStringLiteral("ベンチマーク公演 第%1回").arg(i % 50);
  t->place_name = QStringLiteral("東京テストホール");
  t->performance_day = QStringLiteral("2030-05-03 00:00:00");
  t->invitation_flag = 1;
  t->popup_flag = 1;
  t->open_time = QStringLiteral("17:00");
  t->start_time = QStringLiteral("18:00");
  t->reservation_no = no;
  t->seat_partition = i % 5 == 0 ? QStringLiteral("4") : QStringLiteral("1");
  t->admission_type = 1 + i % 2;
  t->admission_start_time = QStringLiteral("16:30");
  t->admission_end_time = QStringLiteral("25:00");
  t->ticket_type_name = QStringLiteral("一般");
  t->seat_type_name = QStringLiteral("S席");
  t->gate = QStringLiteral("東ゲート");
  t->seat_area = QStringLiteral("1階");
  t->seat_no = QStringLiteral("%1列%2番").arg(i % 40).arg(i % 30);
  t->price = 8800;
  t->price_displayed_flag = 1;
  t->ticket_bar_color = QStringLiteral("#FF8800");
  t->reservation_user_name = QStringLiteral("デモ 太郎");
  t->reservation_user_tell = kHolder;
  t->status = i % 97 == 0 ? 1 : 0;  // a few invalid tickets to drop
  t->performance_status = i % 89 == 0 ? 1 : 0;
  for (int k = 2; k <= 4; ++k) {
    auto inv = std::make_shared<API::ResponseInvitation>();
    inv->invitation_reservation_no = no + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
    inv->invitation_user_tell =
        k == 2 ? QString() : QStringLiteral("080%1").arg(i * 10 + k, 8, 10, QLatin1Char('0'));
    inv->seat_no = t->seat_no + QString::number(k);
    inv->ticket_type_name = t->ticket_type_name;
    inv->seat_type_name = t->seat_type_name;
    inv->price = 8800;
    t->invitation.push_back(inv);
  }
  for (int k = 3; k <= 4; ++k) {
    API::ResponseFellow f;
    f.fellow_user_name = QStringLiteral("友人 %1").arg(k);
    f.fellow_user_tell = t->invitation[k - 2]->invitation_user_tell;
    f.fellow_user_status = 2;
    f.hasInvitationUserTel = true;
    f.invitation_reservation_no = t->invitation[k - 2]->invitation_reservation_no;
    t->fellow.push_back(f);
  }
  for (int k = 1; k <= 2; ++k) {
    API::ResponsePopup p;
    p.id = QStringLiteral("P%1-%2").arg(i % 50).arg(k);
    p.title = QStringLiteral("入場前のご案内");
    p.text = QStringLiteral("会場内では係員の指示に従ってください。").repeated(3);
    p.button_label = QStringLiteral("確認しました");
    p.schedule_display_startdatetime = QStringLiteral("2030-01-01 00:00:00");
    p.schedule_display_enddatetime = QStringLiteral("2030-12-31 23:59:59");
    p.timing_to_display = QString::number(k);
    p.display_count_type = QStringLiteral("0");
    p.popup_agreement_type = QStringLiteral("0");
    t->popup.push_back(p);
  }
  API::ResalePeriods r;
  r.id = QStringLiteral("S%1").arg(i % 50);
  r.start_time = QStringLiteral("2030-04-01 10:00:00");
  r.end_time = QStringLiteral("2030-04-30 23:59:59");
  t->resale_popup.push_back(r);
  return t;
}

// The text in the buffer the transport reads an answer into.
QByteArray AsReceived(const QByteArray& text) {
  QByteArray body = Json::PaddedBuffer(text.size());
  body.append(text);
  return body;
}

// The answer text of "ticket/list/unused" with n tickets, as the server sends it.
const QByteArray& AnswerText(int n) {
  static std::map<int, QByteArray> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  API::Response answer;
  answer.status = true;
  answer.status_cd = 200;
  answer.data.accident_passcode = QStringLiteral("1234");
  answer.data.external_app_cd_flag = QStringLiteral("0");
  answer.data.ticket.emplace();
  for (int i = 0; i < n; ++i) answer.data.ticket->push_back(SampleTicket(i));
  return cache.emplace(n, AsReceived(Json::ToJson(answer))).first->second;
}

// The same answer with every object's keys in alphabetical order, as a
// server built on a sorted JSON object writes it.
const QByteArray& SortedAnswerText(int n) {
  static std::map<int, QByteArray> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  const QByteArray sorted = QJsonDocument::fromJson(AnswerText(n)).toJson(QJsonDocument::Compact);
  return cache.emplace(n, AsReceived(sorted)).first->second;
}

API::Response Parse(const QByteArray& text) {
  API::Response answer;
  Json::Parse(text, answer);
  return answer;
}

// The state store on a private folder, holding a merged list of n tickets
// whose popups the holder has confirmed.
AppInfo& StoreWith(int n) {
  static QTemporaryDir dir;
  static bool ready = false;
  if (!ready) {
    AppInfo::SetDataDir(dir.filePath(QStringLiteral("files")));
    ready = true;
  }
  AppInfo& info = AppInfo::instance();
  info.LoginTel = kHolder;
  info.AvailableTickets.clear();
  info.AccidentDats = {{QStringLiteral("R00000010"), QStringLiteral("2030-05-03 23:00:00")}};
  API::Response first = Parse(AnswerText(n));
  TicketMerge::MergeAvailableTicketAnswer(info, first, nullptr);
  for (const auto& t : info.AvailableTickets) {
    t->popup[0].IsChecked = true;
    t->resale_popup[0].IsShowedStart = true;
  }
  return info;
}

void BM_ParseTicketList(benchmark::State& state) {
  const QByteArray& text = AnswerText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    API::Response answer;
    benchmark::DoNotOptimize(Json::Parse(text, answer));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseTicketList)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ParseTicketListSortedKeys(benchmark::State& state) {
  const QByteArray& text = SortedAnswerText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    API::Response answer;
    benchmark::DoNotOptimize(Json::Parse(text, answer));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseTicketListSortedKeys)->Arg(5000)->Unit(benchmark::kMillisecond);

// Everything a refresh of the unused list does after the answer arrives.
void BM_RefreshTicketList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QByteArray& text = AnswerText(n);
  AppInfo& info = StoreWith(n);
  for (auto _ : state) {
    API::Response answer = Parse(text);
    TicketMerge::MergeAvailableTicketAnswer(info, answer, nullptr);
    info.Save();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_RefreshTicketList)->Arg(5000)->Unit(benchmark::kMillisecond);

// The merge alone (retouch, carry-over, filter, outage marks, re-point), on a
// fresh parse each time. Parse, save and the freeing of the replaced list are
// outside the timing: BM_ParseTicketList already pays for freeing one list.
void BM_MergeTicketList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QByteArray& text = AnswerText(n);
  AppInfo& info = StoreWith(n);
  for (auto _ : state) {
    state.PauseTiming();
    API::Response answer = Parse(text);
    Wire::TicketList replaced = info.AvailableTickets;
    state.ResumeTiming();
    TicketMerge::MergeAvailableTicketAnswer(info, answer, nullptr);
    state.PauseTiming();
    replaced.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeTicketList)->Arg(5000)->Unit(benchmark::kMillisecond);

// The save of that state alone, to take out of the refresh.
void BM_SaveTicketState(benchmark::State& state) {
  AppInfo& info = StoreWith(static_cast<int>(state.range(0)));
  for (auto _ : state) info.Save();
}
BENCHMARK(BM_SaveTicketState)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SimdjsonParseFloor(benchmark::State& state) {
  const QByteArray& text = AnswerText(static_cast<int>(state.range(0)));
  const simdjson::padded_string padded(text.constData(), static_cast<size_t>(text.size()));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    const auto error = parser.parse(padded).get(root);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_SimdjsonParseFloor)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// Read and merge without the save, to see how the refresh divides.
void BM_ReadAndMergeTicketList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QByteArray& text = AnswerText(n);
  AppInfo& info = StoreWith(n);
  for (auto _ : state) {
    API::Response answer = Parse(text);
    TicketMerge::MergeAvailableTicketAnswer(info, answer, nullptr);
  }
}
BENCHMARK(BM_ReadAndMergeTicketList)->Arg(5000)->Unit(benchmark::kMillisecond);
}  // namespace

#include <malloc.h>
#include <sys/resource.h>

namespace {
// An answer of 100,000 empty objects in the ticket list: the heap the read
// answer still holds, and the process's peak, against the answer text itself
// as the floor. Reported as counters.
size_t HeapInUse() {
  return mallinfo2().uordblks;
}

void BM_ReadEmptyObjectFlood(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QByteArray text = R"({"status":true,"status_cd":200,"data":{"ticket":[)";
  for (int i = 0; i < n; ++i) text += i ? ",{}" : "{}";
  text += "]}}";
  size_t peakAfter = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    API::Response answer;
    benchmark::DoNotOptimize(Json::Parse(text, answer));
    peakAfter = std::max(peakAfter, HeapInUse() - std::min(before, HeapInUse()));
  }
  state.counters["answer_bytes"] = double(text.size());
  state.counters["held_after_read_bytes"] = double(peakAfter);
  // The process's peak so far (run this benchmark alone for its own figure).
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
}
BENCHMARK(BM_ReadEmptyObjectFlood)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
