// The last pointer move of a long pencil stroke on a layer: its area and its drawing, as the
// canvas runs them, after a stroke of 100, 5,000 and 20,000 points.
#include "editor/canvas/CanvasInput.h"
#include "editor/canvas/Stroke.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <vector>

static void BM_PencilLastStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    QImage layer(512, 512, QImage::Format_ARGB32);
    layer.fill(0x40208040u);
    shapes::ShapeParams p;
    p.tool = canvas::Pencil;
    p.c0 = 0x80FF2000u;
    canvas::Stroke stroke;
    stroke.Begin(layer);
    std::vector<QPointF> points;
    // A seeded wander over the layer, 2 to 17 pixels a move, crossing itself often.
    uint32_t seed = 7;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    QPoint at(256, 256);
    p.from = at;
    for (int i = 0; i < count; ++i) {
        p.to = at;
        stroke.Draw(layer, p, points);
        at = QPoint(std::clamp(at.x() + next(31) - 15, 0, 511), std::clamp(at.y() + next(31) - 15, 0, 511));
    }
    p.to = at;
    for (auto _ : state) {
        state.PauseTiming();
        canvas::Stroke s = stroke;
        QImage img = layer.copy();
        std::vector<QPointF> pts;
        pts.reserve(points.size() + 1);  // the stroke's own vector grows by doubling
        pts = points;
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.Area(img, p, pts));
        s.Draw(img, p, pts);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PencilLastStep)->Arg(100)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
