// The postal-code table: loading the packaged table (once, when the address
// step opens) and a lookup (every tap on the address button).
#include <benchmark/benchmark.h>

#include "customer/PostalCodeTable.h"

namespace {

void BM_PostalCodeLoad(benchmark::State& state) {
  for (auto _ : state) {
    PostalCodeTable table;
    benchmark::DoNotOptimize(table.Load());
  }
}
BENCHMARK(BM_PostalCodeLoad)->Unit(benchmark::kMillisecond);

void BM_PostalCodeLookup(benchmark::State& state) {
  PostalCodeTable table;
  table.Load();
  const QString codes[] = {QStringLiteral("1000001"), QStringLiteral("0040000"), QStringLiteral("9999999")};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(table.Lookup(codes[i++ % 3]));
}
BENCHMARK(BM_PostalCodeLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
