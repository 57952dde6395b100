// One colour pick: the composed page pixel under the pointer (render::ComposedPixel, what the
// pick tool reads), on a page whose layer is drawn at another size than its bitmap, alone or
// above a rounded-square (clip path) layer.
//
// Arguments: page side, layer bitmap side, clip layer below (0 or 1).
#include "ShapeImage.h"
#include "editor/document/IconLayer.h"
#include "editor/document/PagePixel.h"
#include "imaging/ClsFilters.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

IconLayer Scaled(int i, int bitmapSide, int pageSide)
{
    IconLayer l;
    l.Image = benchshapes::ShapeImage(i, bitmapSide);
    l.BaseWidth = l.BaseHeight = bitmapSide;
    l.Width = l.Height = float(pageSide);
    l.Opacity = 0.9f;
    return l;
}

void BM_PickScaledLayer(benchmark::State& state)
{
    const int page = int(state.range(0)), bitmap = int(state.range(1));
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = page;
    if (state.range(2)) {
        doc.Layers.push_back(Scaled(1, bitmap, page));
        doc.Layers.back().HasClipPath = -1;
    }
    doc.Layers.push_back(Scaled(2, bitmap, page));
    ClsFilters filters;
    // A point inside the disc, well into the page, where every layer is drawn.
    const QPoint p(page * 5 / 8, page / 2);
    uint32_t c = 0;
    for (auto _ : state) {
        c = render::ComposedPixel(doc, filters, p);
        benchmark::DoNotOptimize(c);
    }
    if (qAlpha(c) == 0) state.SkipWithError("the pick read nothing");
}
BENCHMARK(BM_PickScaledLayer)
    ->Args({4096, 2048, 0})
    ->Args({8192, 4096, 0})
    ->Args({4096, 4096, 1})
    ->Args({8192, 4096, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
