// The interactive paths side by side on one document of ten 512 x 512 layers: composing the
// page, one live slider step, one pointer move of a pencil stroke (recomposition and canvas
// paint included), one Undo with the composition after it, and saving and opening the document.
#include "BenchWindow.h"
#include "editor/document/ClsStore.h"
#include "editor/document/IconLayer.h"
#include "editor/commands/LayerAdjust.h"
#include "editor/document/Render.h"
#include "editor/document/UndoHistory.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLayers = 10, kSide = 512;

// An icon-like layer: an antialiased disc and a translucent bar on transparency.
IconLayer ShapeLayer(int i)
{
    IconLayer l;
    l.Image = QImage(kSide, kSide, QImage::Format_ARGB32);
    l.Image.fill(0);
    {
        QPainter g(&l.Image);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
        g.drawEllipse(QRectF(16 + i * 4, 16, 480 - i * 8, 480));
        g.setBrush(QColor::fromHsv((i * 71) % 360, 160, 250, 200));
        g.drawRect(QRectF(100, 140 + i * 8, 300, 180));
    }
    l.Width = l.Height = float(kSide);
    l.BaseWidth = l.BaseHeight = kSide;
    l.Opacity = 0.5f + 0.05f * float(i);
    l.HitRegion = QRegion(0, 0, kSide, kSide);
    return l;
}

IconDocument Document()
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = kSide;
    doc.DocumentOpen = -1;
    for (int i = 0; i < kLayers; ++i) doc.Layers.push_back(ShapeLayer(i));
    doc.SelectedLayer = int16_t(kLayers / 2);
    return doc;
}

QString Path()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("summary.mpvf"));
}

void BM_Compose(benchmark::State& state)
{
    IconDocument doc = Document();
    DIBSave view;
    ClsFilters filters;
    for (auto _ : state) {
        render::RenderDocument(doc, view, filters);
        benchmark::DoNotOptimize(view.Bitmap.constBits());
    }
}

// One step of a HUE drag: the selected layer recomputed from the drag's start, then composed.
void BM_SliderStep(benchmark::State& state)
{
    IconDocument doc = Document();
    DIBSave view;
    ClsFilters filters;
    const QImage base = doc.Selected()->Image;
    layeradjust::Sliders start, now;
    int v = 0;
    for (auto _ : state) {
        v = (v + 7) % 101;
        now.hue = v;
        layeradjust::Recompute(*doc.Selected(), base, filters, layeradjust::Hue, layeradjust::ChangeBetween(start, now));
        render::RenderDocument(doc, view, filters);
        benchmark::DoNotOptimize(view.Bitmap.constBits());
    }
}

// One pointer move of a pencil stroke in the real window (offscreen).
void BM_StrokeMove(benchmark::State& state)
{
    auto f = benchwindow::Open();
    f->Doc = Document();
    benchwindow::ShowDocument(*f);
    f->CurrentTool = canvas::Pencil;
    auto point = [&f](int i) { return benchwindow::CirclePoint(*f, i); };
    int i = 0;
    QPointF p = point(i);
    f->Scene_MouseDown(1, 0, float(p.x()), float(p.y()));
    for (auto _ : state) {
        p = point(++i);
        f->Scene_MouseMove(1, 0, float(p.x()), float(p.y()));
        if (i % 200 == 0) {
            // A fresh stroke now and then: the pencil redraws its whole polyline per move.
            state.PauseTiming();
            f->Scene_MouseUp(1, 0, float(p.x()), float(p.y()));
            f->ClearUndo();
            f->Scene_MouseDown(1, 0, float(p.x()), float(p.y()));
            state.ResumeTiming();
        }
    }
    f->Scene_MouseUp(1, 0, float(p.x()), float(p.y()));
    f->Doc.Modified = 0;
    f->close();
}

// One Undo of a one-layer change and the composition that shows it (the Redo that restores
// the step for the next round is not timed).
void BM_Undo(benchmark::State& state)
{
    IconDocument doc = Document();
    DIBSave view;
    ClsFilters filters;
    UndoHistory h;
    for (int i = 0; i < 20; ++i) {
        h.Record(doc);
        QPainter(&doc.Layers[size_t(i % kLayers)].Image).fillRect(i * 10, i * 10, 50, 50, Qt::red);
    }
    for (auto _ : state) {
        h.Undo(doc);
        render::RenderDocument(doc, view, filters);
        benchmark::DoNotOptimize(view.Bitmap.constBits());
        state.PauseTiming();
        h.Redo(doc);
        state.ResumeTiming();
    }
}

void BM_Save(benchmark::State& state)
{
    IconDocument doc = Document();
    for (auto _ : state) {
        QString error;
        if (!ClsStore().SaveDocument(Path(), kSide, kSide, 0, doc.Layers, kLayers, error)) state.SkipWithError("save");
    }
}

void BM_Open(benchmark::State& state)
{
    IconDocument doc = Document();
    QString error;
    ClsStore().SaveDocument(Path(), kSide, kSide, 0, doc.Layers, kLayers, error);
    for (auto _ : state) {
        ClsStore::Document d;
        if (!ClsStore::OpenDocument(Path(), d)) state.SkipWithError("open");
        benchmark::DoNotOptimize(d.Layers.data());
    }
}

}  // namespace

BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
