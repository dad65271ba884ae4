#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "core/JaPhraseBreak.h"

// A dialog text of the text table (two sentences, 63 characters).
static const QString kDialogText = QStringLiteral(
    "返却したチケットは、このアプリに表示されなくなり、入場にご利用いただけません。"
    "チケットを購入したときの電話番号でご確認ください。");

// Floor: Qt's own line-break opportunities of the same text.
static void BM_QtLineBreakOpportunities(benchmark::State& state) {
  for (auto _ : state) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, kDialogText);
    int n = 0;
    while (finder.toNextBoundary() >= 0) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_QtLineBreakOpportunities);

// Phrases, kinsoku and marks, uncached (the label's fitted path measures too).
static void BM_MarkDialogTextForALabel(benchmark::State& state) {
  const auto& model = JaPhraseBreak::instance();
  const QFontMetricsF metrics(QFont(QStringLiteral("Noto Sans CJK JP"), 28));
  for (auto _ : state) benchmark::DoNotOptimize(model.Mark(kDialogText, metrics, 554));
}
BENCHMARK(BM_MarkDialogTextForALabel);

// The model's phrases alone.
static void BM_PhrasesOfDialogText(benchmark::State& state) {
  const auto& model = JaPhraseBreak::instance();
  for (auto _ : state) benchmark::DoNotOptimize(model.Phrases(kDialogText));
}
BENCHMARK(BM_PhrasesOfDialogText);

// What a label pays for the text once it is cached.
static void BM_MarkDialogTextCached(benchmark::State& state) {
  const auto& model = JaPhraseBreak::instance();
  for (auto _ : state) benchmark::DoNotOptimize(model.Mark(kDialogText));
}
BENCHMARK(BM_MarkDialogTextCached);

// Qt laying the same text out in a label's width: what the label costs anyway.
static void BM_QtLayoutOfTheDialogText(benchmark::State& state) {
  const QFont font(QStringLiteral("Noto Sans CJK JP"), 28);
  for (auto _ : state) {
    QTextLayout layout(kDialogText, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(554);
    layout.endLayout();
    benchmark::DoNotOptimize(layout.lineCount());
  }
}
BENCHMARK(BM_QtLayoutOfTheDialogText);
