// Composition of a full document: what every slider drag step costs.
#include "editor/document/IconLayer.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

static void BM_RenderDocument20Layers(benchmark::State& state)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 512;
    doc.DocumentOpen = -1;
    for (int i = 0; i < 20; ++i) {
        IconLayer l;
        l.Image = QImage(512, 512, QImage::Format_ARGB32);
        l.Image.fill(QColor::fromHsv((i * 37) % 360, 200, 220, 120 + i * 6));
        QPainter(&l.Image).fillRect(64, 64, 128, 128, Qt::transparent);
        l.Left = l.Top = 0;
        l.Width = l.Height = 512;
        l.BaseWidth = l.BaseHeight = 512;
        l.Opacity = 0.3f + 0.03f * float(i);
        doc.Layers.push_back(l);
    }
    DIBSave view;
    ClsFilters filters;
    for (auto _ : state) {
        render::RenderDocument(doc, view, filters);
        benchmark::DoNotOptimize(view.Bitmap.constBits());
    }
}
BENCHMARK(BM_RenderDocument20Layers)->Unit(benchmark::kMillisecond);

// One repaint of the canvas from the view buffer: a transparent 512 x 512 page (the checker
// background) at the highest and the lowest zoom, centred in an 800 x 600 canvas.
static void BM_PaintTransparentPage(benchmark::State& state)
{
    const double zoom = double(state.range(0)) / 10.0;
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 512;
    doc.DocumentOpen = -1;
    QImage page(512, 512, QImage::Format_ARGB32);
    page.fill(0);
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    const int over = int(512 * zoom) - 800;
    const render::SceneGeometry geo =
        render::ComputeScene(512, 512, zoom, 800, 600, over > 0 ? over / 2 : 5, over > 0 ? over : 10, 5, 10);
    for (auto _ : state) {
        render::PaintScene(canvas, doc, page, geo, 1.0f);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_PaintTransparentPage)->Arg(200)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// A layer drawn at another size than its bitmap on a 4096 page: composed whole by the kept
// composition, then one 16 x 16 stroke's rectangle of it recomposed. Bitmap 2048 drawn 4096
// (enlarged) or 4096 drawn 4000 (reduced), over an opaque page-sized layer.
static void BM_ComposeStretchedLayer(benchmark::State& state)
{
    const int bitmap = int(state.range(0)), drawn = int(state.range(1));
    const bool partial = state.range(2) != 0;
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 4096;
    doc.DocumentOpen = -1;
    for (int side : {4096, bitmap}) {
        IconLayer l;
        l.Image = QImage(side, side, QImage::Format_ARGB32);
        l.Image.fill(QColor::fromHsv(side % 360, 200, 220, side == 4096 ? 255 : 160));
        l.BaseWidth = l.BaseHeight = side;
        l.Width = l.Height = float(side == bitmap ? drawn : side);
        doc.Layers.push_back(l);
    }
    render::Compositor c;
    const auto listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
    ClsFilters filters;
    c.Compose(doc, filters);
    int k = 0;
    for (auto _ : state) {
        if (partial) {
            QImage& img = doc.Layers[1].Image;
            const QRect r((k * 97) % (bitmap - 16), (k * 61) % (bitmap - 16), 16, 16);
            doc.Layers.Write(1, r, [&img, &r, k] { img.setPixel(r.topLeft(), qRgba(k & 255, 0, 0, 255)); });
            ++k;
        } else {
            c.Reset();
        }
        benchmark::DoNotOptimize(c.Compose(doc, filters));
    }
}
BENCHMARK(BM_ComposeStretchedLayer)
    ->Args({2048, 4096, 0})
    ->Args({4096, 4000, 0})
    ->Args({2048, 4096, 1})
    ->Args({4096, 4000, 1})
    ->ArgNames({"bitmap", "drawn", "partial"})
    ->Unit(benchmark::kMillisecond);
