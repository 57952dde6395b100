// The undo history on a 20-layer document of 512 x 512 layers: the memory 100 one-layer steps
// hold, and the cost of one Undo and one Redo (without the composition that follows them).
#include "editor/document/IconLayer.h"
#include "editor/document/PixelPatch.h"
#include "editor/document/UndoHistory.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLayers = 20, kSide = 512, kSteps = 100;

IconDocument Document()
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = kSide;
    doc.DocumentOpen = -1;
    for (int i = 0; i < kLayers; ++i) {
        IconLayer l;
        l.Image = QImage(kSide, kSide, QImage::Format_ARGB32);
        l.Image.fill(QColor::fromHsv((i * 37) % 360, 200, 220, 120 + i * 6));
        l.Width = l.Height = float(kSide);
        l.BaseWidth = l.BaseHeight = kSide;
        l.HitRegion = QRegion(0, 0, kSide, kSide);
        doc.Layers.push_back(l);
    }
    doc.SelectedLayer = 0;
    return doc;
}

// One recorded command that changes one layer's pixels (a stroke).
void Step(IconDocument& doc, UndoHistory& h, int i)
{
    h.ClearRedo();
    h.Record(doc);
    QImage& img = doc.Layers[size_t(i % kLayers)].Image;
    img.setPixel(i % kSide, 0, 0xFF000000u | unsigned(i));
}

// The same change as a stroke records it: only the pixels it changed.
void StrokeStep(IconDocument& doc, UndoHistory& h, int i)
{
    IconLayer& l = doc.Layers[size_t(i % kLayers)];
    const QRect r(i % kSide, 0, 1, 1);
    PixelPatch before;
    before.Keep(l.Image, r);
    l.Image.setPixel(r.topLeft(), 0xFF000000u | unsigned(i));
    h.ClearRedo();
    h.RecordStroke(doc, l.Key, before.Cropped(r));
}

}  // namespace

// The pixel bytes the history holds after kSteps steps of `step`, each iteration timed.
template <class StepFn>
double Record100(benchmark::State& state, StepFn step)
{
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IconDocument doc = Document();
        UndoHistory h;
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) step(doc, h, i);
        held = double(h.HeldBytes(doc));
    }
    return held;
}

static void BM_Record100OneLayerSteps(benchmark::State& state)
{
    const int64_t layerBytes = int64_t(kSide) * kSide * 4;
    const double held = Record100(state, Step);
    state.counters["held_MiB"] = held / (1024.0 * 1024.0);
    state.counters["changed_MiB"] = double(kSteps * layerBytes) / (1024.0 * 1024.0);
    state.counters["held_per_changed"] = held / double(kSteps * layerBytes);
    state.counters["full_copies_MiB"] = double(int64_t(kSteps) * kLayers * layerBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Record100OneLayerSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Record100StrokeSteps(benchmark::State& state)
{
    state.counters["held_KiB"] = Record100(state, StrokeStep) / 1024.0;
}
BENCHMARK(BM_Record100StrokeSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The history alone (no composition, no window): see BM_UndoPainted in bench_interactive.
static void BM_HistoryUndoRedoOnly(benchmark::State& state)
{
    IconDocument doc = Document();
    UndoHistory h;
    for (int i = 0; i < kSteps; ++i) Step(doc, h, i);
    for (auto _ : state) {
        h.Undo(doc);
        h.Redo(doc);
        benchmark::DoNotOptimize(doc.Layers.data());
    }
}
BENCHMARK(BM_HistoryUndoRedoOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
