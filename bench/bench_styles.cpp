// Hit regions and one-click styles on a 512 x 512 layer shaped like an icon.
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/PathGradient.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A rounded tile with a gradient, a round hole and a soft antialiased edge, a diagonal
// bar across it, and transparent margins.
const QImage& iconLayer()
{
    static const QImage img = [] {
        QImage im(512, 512, QImage::Format_ARGB32);
        im.fill(Qt::transparent);
        QPainter g(&im);
        g.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(40, 56, 432, 400), 80, 80);
        QPainterPath hole;
        hole.addEllipse(QPointF(300, 220), 70, 70);
        QLinearGradient grad(0, 56, 0, 456);
        grad.setColorAt(0, QColor(70, 160, 240));
        grad.setColorAt(1, QColor(20, 60, 150));
        g.fillPath(tile.subtracted(hole), grad);
        g.setPen(QPen(QColor(250, 200, 40, 220), 36, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(110, 400), QPointF(400, 110));
        return im;
    }();
    return img;
}

void BM_CreateRegion(benchmark::State& state)
{
    ClsFilters f;
    QRegion r;
    for (auto _ : state) {
        f.CreateRegion(nullptr, iconLayer(), r, int32_t(state.range(0)));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CreateRegion)->Arg(1)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_AntialiasEdge(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage img = iconLayer().copy();
        f.AntialiasEdge(img, 3);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_AntialiasEdge)->Unit(benchmark::kMillisecond);

void BM_CrystalStyle(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        float x, y;
        int32_t w, h;
        f.CrystalStyle(iconLayer(), r, x, y, w, h);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CrystalStyle)->Unit(benchmark::kMillisecond);

void BM_OrigamiStyle(benchmark::State& state)
{
    ClsFilters f;
    const int32_t c1 = ModGdiPlus::ColorARGB(15, 200, 30, 30), c2 = ModGdiPlus::ColorARGB(0, 200, 30, 30);
    for (auto _ : state) {
        QImage r;
        float x, y;
        int32_t w, h;
        f.OrigamiStyle(iconLayer(), int16_t(state.range(0)), c1, c2, r, x, y, w, h);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_OrigamiStyle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FreshStyle(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        float x, y;
        int32_t w, h;
        f.FreshStyle(iconLayer(), 0, 0, 512, 512, r, x, y, w, h);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FreshStyle)->Unit(benchmark::kMillisecond);

void BM_iOSStyle(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        QPainterPath p;
        float w, h;
        f.iOSStyle(ModGdiPlus::ColorARGB(255, 240, 240, 240), 0, 512, 512, 0, 0, w, h, r, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_iOSStyle)->Unit(benchmark::kMillisecond);

void BM_iCircleStyle(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        QPainterPath p;
        float w, h;
        f.iCircleStyle(ModGdiPlus::ColorARGB(255, 240, 240, 240), 0, 512, 512, 0, 0, w, h, r, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_iCircleStyle)->Unit(benchmark::kMillisecond);

void BM_i3Dstyle(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage img = iconLayer().copy();
        int32_t x, y, d;
        f.i3Dstyle(nullptr, img, x, y, d, 5);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_i3Dstyle)->Unit(benchmark::kMillisecond);

void BM_Reflection(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        int32_t top;
        f.Reflection(iconLayer(), r, top);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Reflection)->Unit(benchmark::kMillisecond);

void BM_GradientBlack(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        f.GradientBlack(iconLayer(), r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GradientBlack)->Unit(benchmark::kMillisecond);

void BM_Shadow(benchmark::State& state)
{
    ClsFilters f;
    for (auto _ : state) {
        QImage r;
        f.Shadow(iconLayer(), r, int16_t(state.range(0)));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Shadow)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_EraseTool(benchmark::State& state)
{
    ClsFilters f;
    QImage img = iconLayer().copy();
    for (auto _ : state) {
        f.EraseTool(nullptr, img, 256, 256, 60, 1, false);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_EraseTool)->Unit(benchmark::kMicrosecond);

void BM_PathGradient(benchmark::State& state)
{
    platform::PathGradient g;
    g.path.addEllipse(QRectF(0, 0, 510, 510));
    g.centre = QPointF(255, 255);
    g.centreColor = Qt::white;
    g.surroundColor = QColor(20, 60, 150);
    for (auto _ : state) {
        QRect where;
        QImage img = platform::RenderPathGradient(g, where);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_PathGradient)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
