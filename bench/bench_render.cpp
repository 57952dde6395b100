// Composition of a full document: what every slider drag step costs.
#include "editor/IconLayer.h"
#include "editor/Render.h"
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
