// Colour adjustments and neighbourhood filters on a 512 x 512 layer, the editor's largest
// page. A live slider drag recomputes the whole layer from a copy on every move.
#include "imaging/ClsFilters.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const QImage& layer()
{
    static const QImage img = [] {
        QImage i(512, 512, QImage::Format_ARGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < 512; ++y) {
            auto* row = reinterpret_cast<QRgb*>(i.scanLine(y));
            for (int x = 0; x < 512; ++x) {
                // Smooth colour ramps with noise and a transparent border, like an icon.
                const bool inside = x > 40 && x < 472 && y > 40 && y < 472;
                row[x] = qRgba((x / 2 + rng.bounded(16)) & 255, (y / 2 + rng.bounded(16)) & 255,
                               (x + y) / 4 & 255, inside ? 255 : (x + y) % 3 == 0 ? 0 : 90);
            }
        }
        return i;
    }();
    return img;
}

void run(benchmark::State& state, const std::function<void(ClsFilters&, QImage&)>& filter)
{
    ClsFilters f;
    for (auto _ : state) {
        state.PauseTiming();
        QImage img = layer().copy();
        state.ResumeTiming();
        filter(f, img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

}  // namespace

// clang-format off
BENCHMARK_CAPTURE(run, SaturationColor, [](ClsFilters& f, QImage& i) { f.SaturationColor(i, 25); });
BENCHMARK_CAPTURE(run, BrightnessColor, [](ClsFilters& f, QImage& i) { f.BrightnessColor(i, 1.4, 30); });
BENCHMARK_CAPTURE(run, Negative, [](ClsFilters& f, QImage& i) { f.Negative(i); });
BENCHMARK_CAPTURE(run, HUEColor, [](ClsFilters& f, QImage& i) { f.HUEColor(i, 175); });
BENCHMARK_CAPTURE(run, DisabledStyle, [](ClsFilters& f, QImage& i) { f.DisabledStyle(i, 512, 512); });
BENCHMARK_CAPTURE(run, HotStyle, [](ClsFilters& f, QImage& i) { f.HotStyle(i, 512, 512, 0.65f); });
BENCHMARK_CAPTURE(run, Soften, [](ClsFilters& f, QImage& i) { f.Soften(i, 90); });
BENCHMARK_CAPTURE(run, Smooth, [](ClsFilters& f, QImage& i) { f.Smooth(i, 80); });
BENCHMARK_CAPTURE(run, Sharpen, [](ClsFilters& f, QImage& i) { f.Sharpen(i, 80); });
BENCHMARK_CAPTURE(run, OutLine, [](ClsFilters& f, QImage& i) { f.OutLine(i, 50, 0); });
// clang-format on

BENCHMARK_MAIN();
