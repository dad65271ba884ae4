#include <benchmark/benchmark.h>

#include "core/TimeSource.h"

// The manual clock's frame step is on the path of every scene test.
static void BM_ManualClockFrame(benchmark::State& state) {
  ManualTimeSource clock;
  for (auto _ : state) clock.advance(16);
}
BENCHMARK(BM_ManualClockFrame);
