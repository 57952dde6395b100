// Each style's command alone (no composition, no window) on two 512 x 512 layers. A slider step
// and a style through the window: bench_interactive.
#include "editor/document/IconLayer.h"
#include "editor/commands/LayerAdjust.h"
#include "editor/document/Render.h"
#include "editor/commands/StyleCommands.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

IconLayer ShapeLayer(int i)
{
    IconLayer l;
    l.Image = QImage(512, 512, QImage::Format_ARGB32);
    l.Image.fill(0);
    {
        QPainter g(&l.Image);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
        g.drawEllipse(QRectF(16, 16, 480, 480));
        g.setBrush(QColor::fromHsv((i * 71) % 360, 160, 250, 200));
        g.drawRect(QRectF(100, 140, 300, 180));
    }
    l.Width = l.Height = 512;
    l.BaseWidth = l.BaseHeight = 512;
    l.Opacity = 0.5f + 0.05f * float(i);
    return l;
}

IconDocument Document(int layers)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 512;
    doc.DocumentOpen = -1;
    for (int i = 0; i < layers; ++i) doc.Layers.push_back(ShapeLayer(i));
    doc.SelectedLayer = int16_t(layers / 2);
    return doc;
}

void BM_StyleCommandOnly(benchmark::State& state)
{
    static const char* const names[] = {"Disabled", "Hot", "Fresh", "Round", "IOS", "Origami vertical",
                                        "Origami horizontal", "Mac", "Vista", "Crystal", "Blur", "Sharpen",
                                        "Irradiation", "Shade", "Reflection", "Drop Shadow"};
    state.SetLabel(names[state.range(0)]);
    const auto style = stylecmd::Style(state.range(0));
    const IconDocument start = Document(2);
    ClsFilters filters;
    IconDocument doc;
    stylecmd::Host host;
    host.recordStep = [] {};
    host.insertLayer = [&doc](int32_t w, int32_t h) {
        IconLayer n;
        n.Image = QImage(doc.PageWidth, doc.PageHeight, QImage::Format_ARGB32);
        n.Image.fill(0);
        n.Width = float(w);
        n.Height = float(h);
        n.BaseWidth = w;
        n.BaseHeight = h;
        doc.Layers.insert(doc.Layers.begin() + doc.SelectedLayer + 1, n);
        ++doc.SelectedLayer;
    };
    host.newLayer = [&] { host.insertLayer(doc.PageWidth, doc.PageHeight); };
    for (auto _ : state) {
        state.PauseTiming();
        doc = start;
        for (IconLayer& l : doc.Layers) l.Image.detach();
        state.ResumeTiming();
        stylecmd::Apply(style, doc, filters, 0xFF3080E0, 0xFFFFFFFF, host);
        benchmark::DoNotOptimize(doc.Layers.data());
    }
}
BENCHMARK(BM_StyleCommandOnly)->DenseRange(0, int(stylecmd::Style::Shadow))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
