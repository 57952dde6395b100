// What a user waits for in the real window (offscreen), by layer count and page side: each
// benchmark calls the handler the input event calls and stops the clock once the canvas (and
// any other widget the step changed) has painted, through the update requests the window
// posted. The counter "paints" is canvas paints per step. The middle layer is the one being
// changed. Reference: Qt's own QPainter composition of the same layers, premultiplied.
//
// Arguments: layers, page side. 100 layers of a 2048 page are left out: 1.6 GiB of pixels,
// more than a document may hold.
#include "BenchWindow.h"
#include "editor/document/IconLayer.h"
#include "editor/document/Render.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// An icon-like layer: an antialiased disc and a translucent bar on transparency.
IconLayer ShapeLayer(int i, int side)
{
    IconLayer l;
    l.Image = QImage(side, side, QImage::Format_ARGB32);
    l.Image.fill(0);
    {
        QPainter g(&l.Image);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.scale(side / 512.0, side / 512.0);
        g.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
        g.drawEllipse(QRectF(16 + (i % 10) * 4, 16, 480 - (i % 10) * 8, 480));
        g.setBrush(QColor::fromHsv((i * 71) % 360, 160, 250, 200));
        g.drawRect(QRectF(100, 140 + (i % 10) * 8, 300, 180));
    }
    l.Width = l.Height = float(side);
    l.BaseWidth = l.BaseHeight = side;
    l.Opacity = 0.5f + 0.05f * float(i % 10);
    l.HitRegion = QRegion(0, 0, side, side);
    return l;
}

IconDocument Document(int layers, int side)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = side;
    doc.DocumentOpen = -1;
    for (int i = 0; i < layers; ++i) doc.Layers.push_back(ShapeLayer(i, side));
    doc.SelectedLayer = int16_t(layers / 2);
    return doc;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Window {
    std::unique_ptr<mForm> f;
    PaintCounter canvasPaints;
    explicit Window(benchmark::State& state)
    {
        f = benchwindow::Open();
        f->Doc = Document(int(state.range(0)), int(state.range(1)));
        benchwindow::ShowDocument(*f);
        f->RefreshLayerPanel();
        Flush();
        f->ui.Scene->installEventFilter(&canvasPaints);
    }
    ~Window()
    {
        f->Doc.Modified = 0;
        f->close();
    }
    // Runs the paints the step asked for, as the event loop would next.
    static void Flush() { QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    // Canvas point i of a circle around the canvas centre.
    QPointF Point(int i) const
    {
        return {f->ui.Scene->width() / 2 + 100 * std::cos(i * 0.05), f->ui.Scene->height() / 2 + 100 * std::sin(i * 0.05)};
    }
    void Report(benchmark::State& state, int steps) const
    {
        state.counters["paints"] = steps ? double(canvasPaints.paints) / steps : 0.0;
    }
};

void Drag(benchmark::State& state, int32_t tool)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = tool;
    int i = 0, steps = 0;
    auto press = [&] {
        const QPointF p = w.Point(i);
        f.Scene_MouseDown(1, 0, float(p.x()), float(p.y()));
        Window::Flush();
    };
    press();
    // The first two moves of a run build the composites below and above the layer (about one
    // composition of the page each): reported by BM_FirstMovesOfADrag.
    for (int k = 0; k < 2; ++k) {
        const QPointF p = w.Point(++i);
        f.Scene_MouseMove(1, 0, float(p.x()), float(p.y()));
        Window::Flush();
    }
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        const QPointF p = w.Point(++i);
        f.Scene_MouseMove(1, 0, float(p.x()), float(p.y()));
        Window::Flush();
        ++steps;
        if (i % 200 == 0) {
            // A fresh stroke now and then: the pencil redraws its whole polyline per move.
            state.PauseTiming();
            const int paints = w.canvasPaints.paints;
            f.Scene_MouseUp(1, 0, float(p.x()), float(p.y()));
            f.ClearUndo();
            press();
            w.canvasPaints.paints = paints;
            state.ResumeTiming();
        }
    }
    w.Report(state, steps);
    f.Scene_MouseUp(1, 0, 0, 0);
}

// One pointer move of a pencil stroke on the middle layer.
void BM_PencilMovePainted(benchmark::State& state) { Drag(state, canvas::Pencil); }
// One pointer move dragging the middle layer with the Move tool.
void BM_LayerDragPainted(benchmark::State& state) { Drag(state, canvas::Move); }

// Press and the first two moves of a layer drag: the run's start, when the composites below and
// above the layer are made.
void BM_FirstMovesOfADrag(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Move;
    int i = 0;
    for (auto _ : state) {
        const QPointF a = w.Point(i), b = w.Point(i + 1), c = w.Point(i + 2);
        f.Scene_MouseDown(1, 0, float(a.x()), float(a.y()));
        f.Scene_MouseMove(1, 0, float(b.x()), float(b.y()));
        f.Scene_MouseMove(1, 0, float(c.x()), float(c.y()));
        Window::Flush();
        state.PauseTiming();
        f.Scene_MouseUp(1, 0, float(c.x()), float(c.y()));
        f.ClearUndo();
        // Another layer changes, so the next drag starts from nothing held.
        IconLayer& other = f.Doc.Layers[0];
        other.Opacity = other.Opacity == 1.0f ? 0.9f : 1.0f;
        f.RenderDocument(5, true);
        Window::Flush();
        i += 3;
        state.ResumeTiming();
    }
}

// One step of a HUE slider drag on the middle layer: value box, layer, composition, canvas.
void BM_SliderStepPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.HUEscroll_MouseDown();
    int v = 0, steps = 0;
    for (; v < 2; ++v) {  // the composites are built at the run's first two steps
        f.ui.HUEscroll->setValue(int16_t(v + 1));
        f.HUEscroll_Change();
        Window::Flush();
    }
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        v = v % 100 + 1;  // every step a new value of the 0..100 slider
        f.ui.HUEscroll->setValue(int16_t(v));
        f.HUEscroll_Change();
        Window::Flush();
        ++steps;
    }
    w.Report(state, steps);
    f.HUEscroll_MouseUp();
}

// Edit, Undo of a pencil stroke on the middle layer: history, controls, composition, canvas and
// layer list painted. The Redo that brings the step back for the next round is not timed.
void BM_UndoPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Pencil;
    for (int k = 0; k < 4; ++k) {
        const QPointF a = w.Point(k * 10), b = w.Point(k * 10 + 30);
        f.Scene_MouseDown(1, 0, float(a.x()), float(a.y()));
        f.Scene_MouseMove(1, 0, float(b.x()), float(b.y()));
        f.Scene_MouseUp(1, 0, float(b.x()), float(b.y()));
    }
    Window::Flush();
    int steps = 0;
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        f.m_Undo_Click();
        Window::Flush();
        ++steps;
        state.PauseTiming();
        f.m_Redo_Click();
        Window::Flush();
        --w.canvasPaints.paints;
        state.ResumeTiming();
    }
    w.Report(state, steps);
}

// Style, Blur on the middle layer through the menu's handler, painted. The Undo that restores
// the layer for the next round is not timed.
void BM_StyleBlurPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    int steps = 0;
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        f.m_Blur_Click();
        Window::Flush();
        ++steps;
        state.PauseTiming();
        f.m_Undo_Click();
        Window::Flush();
        --w.canvasPaints.paints;
        state.ResumeTiming();
    }
    w.Report(state, steps);
}

// The window's composition when every layer changed (each layer's opacity): the page the canvas
// paints, without the paint, to compare with Qt's own composition below. (The straight copy for
// export and colour pick is made only when one of them asks: BM_StraightCopyOfThePage.)
void BM_ComposeEveryLayerChanged(benchmark::State& state)
{
    IconDocument doc = Document(int(state.range(0)), int(state.range(1)));
    render::Compositor c;
    ClsFilters filters;
    c.Compose(doc, filters);
    int k = 0;
    for (auto _ : state) {
        ++k;
        for (size_t i = 0; i < doc.Layers.size(); ++i) doc.Layers[i].Opacity = 0.5f + 0.05f * float((i + k) % 10);
        benchmark::DoNotOptimize(c.Compose(doc, filters));
    }
}

void BM_StraightCopyOfThePage(benchmark::State& state)
{
    IconDocument doc = Document(1, int(state.range(1)));
    render::Compositor c;
    ClsFilters filters;
    QImage view;
    c.CopyStraight(c.Compose(doc, filters), view);
    for (auto _ : state) {
        c.CopyStraight(c.Page().rect(), view);
        benchmark::DoNotOptimize(view.constBits());
    }
}

// Qt's own composition of the same layers, premultiplied beforehand, onto a reused page.
void BM_QtComposePremultiplied(benchmark::State& state)
{
    const IconDocument doc = Document(int(state.range(0)), int(state.range(1)));
    std::vector<QImage> layers;
    for (const IconLayer& l : doc.Layers) layers.push_back(l.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QImage page(doc.PageWidth, doc.PageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.fill(0);
        QPainter g(&page);
        for (size_t i = 0; i < layers.size(); ++i) {
            g.setOpacity(doc.Layers[i].Opacity);
            g.drawImage(0, 0, layers[i]);
        }
        g.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int side : {512, 2048})
        for (int layers : {1, 10, 100})
            if (!(side == 2048 && layers == 100)) b->Args({layers, side});
    b->ArgNames({"layers", "side"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PencilMovePainted)->Apply(Sizes);
BENCHMARK(BM_LayerDragPainted)->Apply(Sizes);
BENCHMARK(BM_FirstMovesOfADrag)->Apply(Sizes);
BENCHMARK(BM_SliderStepPainted)->Apply(Sizes);
BENCHMARK(BM_UndoPainted)->Apply(Sizes);
BENCHMARK(BM_StyleBlurPainted)->Apply(Sizes);
BENCHMARK(BM_ComposeEveryLayerChanged)->Apply(Sizes);
BENCHMARK(BM_QtComposePremultiplied)->Apply(Sizes);
BENCHMARK(BM_StraightCopyOfThePage)->Args({1, 512})->Args({1, 2048})->ArgNames({"layers", "side"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
