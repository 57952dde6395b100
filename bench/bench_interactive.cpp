// What a user waits for in the real window (offscreen), by layer count and page side: each
// benchmark sends the input as events through QApplication (QTest mouse and key events to the
// canvas, the slider and the window, so Ctrl+Z goes through the shortcut) and stops the clock
// at the canvas paint that shows the step (the event loop runs until that paint has come). The
// counter "paints" is canvas paints per step. bench/display/ times the same inputs through an
// X server. The middle layer is the one being changed. Reference:
// Qt's own QPainter composition of the same layers, premultiplied.
//
// Arguments: layers, page side. The document limit (256 MiB of layer pixels) leaves out 100
// layers of 2048 and allows one layer of 4096 or 8192.
#include "BenchWindow.h"
#include "ShapeImage.h"
#include "editor/document/ClsStore.h"
#include "editor/document/IconLayer.h"
#include "editor/document/Render.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// An icon-like layer: an antialiased disc and a translucent bar on transparency.
IconLayer ShapeLayer(int i, int side)
{
    IconLayer l;
    l.Image = benchshapes::ShapeImage(i, side);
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

// Counts the paint events of one widget; `shown` counts those that came once `ready` held (what
// the step changed was in place when the widget painted); `area` adds up the pixels painted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    int shown = 0;
    qint64 area = 0;
    std::function<bool()> ready;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) area += qint64(r.width()) * r.height();
            if (!ready || ready()) ++shown;
        }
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
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        Flush();
        f->ui.Scene->installEventFilter(&canvasPaints);
    }
    ~Window()
    {
        f->Doc.Modified = 0;
        f->close();
    }
    // Runs what the setup posted, as the event loop would next.
    static void Flush() { QApplication::processEvents(); }
    // Runs the event loop until the canvas paints the step just sent: a paint once `ready` holds
    // (when given). False when no such paint comes within 10 s.
    bool UntilPainted(std::function<bool()> ready = {})
    {
        canvasPaints.ready = std::move(ready);
        const int from = canvasPaints.shown;
        QElapsedTimer t;
        t.start();
        while (canvasPaints.shown == from) {
            if (t.elapsed() > 10'000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        canvasPaints.ready = {};
        return true;
    }
    // Canvas point i of a circle around the canvas centre.
    QPoint Point(int i) const
    {
        return QPointF(f->ui.Scene->width() / 2 + 100 * std::cos(i * 0.05), f->ui.Scene->height() / 2 + 100 * std::sin(i * 0.05))
            .toPoint();
    }
    void Press(QPoint p) { QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(f->ui.Scene, p); }  // with the left button held
    void Release(QPoint p) { QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, p); }
    // Ctrl+<key> as the keyboard gives it, through the window's shortcuts.
    void CtrlKey(Qt::Key key)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : f.get();
        QTest::keyClick(to, key, Qt::ControlModifier);
    }
    void Report(benchmark::State& state, int steps) const
    {
        state.counters["paints"] = steps ? double(canvasPaints.paints) / steps : 0.0;
    }
};

// Pointer moves of one drag that go somewhere new each time (the last point is i).
void Drag(benchmark::State& state, int32_t tool)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = tool;
    int i = 0, steps = 0;
    auto press = [&] {
        w.Press(w.Point(i));
        Window::Flush();
    };
    press();
    // The first two moves of a run build the composites below and above the layer (about one
    // composition of the page each): reported by BM_FirstMovesOfADrag.
    for (int k = 0; k < 2; ++k) {
        w.Move(w.Point(++i));
        Window::Flush();
    }
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        w.Move(w.Point(++i));
        if (!w.UntilPainted()) {
            state.SkipWithError("a move painted nothing");
            break;
        }
        ++steps;
        if (i % 1000 == 0) {
            // A fresh stroke now and then: the pencil's polyline grows with every move.
            state.PauseTiming();
            const int paints = w.canvasPaints.paints;
            w.Release(w.Point(i));
            Window::Flush();
            f.ClearUndo();
            press();
            w.canvasPaints.paints = paints;
            state.ResumeTiming();
        }
    }
    w.Report(state, steps);
    const qint64 before = f.Doc.Layers[size_t(f.Doc.SelectedLayer)].Image.cacheKey();
    w.Release(w.Point(i));
    Window::Flush();
    // The drag did its work: a stroke changed the layer, a layer drag recorded a step.
    if (f.Doc.Layers[size_t(f.Doc.SelectedLayer)].Image.cacheKey() == before && !f.History.CanUndo())
        state.SkipWithError("the drag changed nothing");
}

// One pointer move of a pencil stroke on the middle layer.
void BM_PencilMovePainted(benchmark::State& state) { Drag(state, canvas::Pencil); }
// One pointer move dragging the middle layer with the Move tool.
void BM_LayerDragPainted(benchmark::State& state) { Drag(state, canvas::Move); }

// A whole pencil stroke: press, 100 moves and release, each processed with its repaint before the
// next, as a fast hand gives them. Includes the stroke's one copy of the layer (its first change:
// the undo step keeps the bitmap as it was) and, at the release, the hit region and thumbnail.
void BM_PencilStrokeOf100Moves(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Pencil;
    int i = 0;
    for (auto _ : state) {
        w.Press(w.Point(i));
        bool painted = w.UntilPainted();
        for (int k = 0; k < 100; ++k) {
            w.Move(w.Point(++i));
            painted = painted && w.UntilPainted();
        }
        w.Release(w.Point(i));
        Window::Flush();
        state.PauseTiming();
        if (!painted) state.SkipWithError("a step of the stroke painted nothing");
        if (!f.History.CanUndo()) state.SkipWithError("the stroke recorded nothing");
        f.ClearUndo();
        state.ResumeTiming();
    }
}

// The release of a short pencil stroke (press and three moves, untimed) to its last repaint:
// the undo step, the final shape, the hit region, the layer list's thumbnail and the canvas.
// `before` what came right before the stroke: 0 the last stroke's release, 1 Ctrl+Z of that
// stroke, 2 Ctrl+Z and Ctrl+Y of it (through the window's shortcuts, untimed). The strokes go
// over a cleared part of the layer, so each one changes the hit region and Ctrl+Z puts it back.
void ReleaseAfter(benchmark::State& state, int before)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Pencil;
    f.ShowLayerPanel(true);
    f.Form_Resize();
    {
        const canvas::PageView v = f.SceneView();
        const QPoint c(f.ui.Scene->width() / 2, f.ui.Scene->height() / 2);
        IconLayer& l = f.Doc.Layers[size_t(f.Doc.SelectedLayer)];
        QPainter g(&l.Image);
        g.setCompositionMode(QPainter::CompositionMode_Clear);
        g.fillRect(QRect(v.ToDocument(c.x() - 110, c.y() - 110), v.ToDocument(c.x() + 110, c.y() + 110)), Qt::transparent);
    }
    f.RenderDocument(5, true);
    Window::Flush();
    int i = 0;
    auto stroke = [&] {
        w.Press(w.Point(i));
        Window::Flush();
        for (int k = 0; k < 3; ++k) {
            w.Move(w.Point(++i));
            Window::Flush();
        }
    };
    // The first stroke's release builds the hit region from the whole bitmap; later ones update it.
    stroke();
    w.Release(w.Point(i));
    Window::Flush();
    for (auto _ : state) {
        state.PauseTiming();
        if (before > 0) {
            w.CtrlKey(Qt::Key_Z);
            bool done = w.UntilPainted() && f.History.CanRedo();
            if (before > 1) {
                w.CtrlKey(Qt::Key_Y);
                done = done && w.UntilPainted() && f.History.CanUndo();
            }
            if (!done) state.SkipWithError("Ctrl+Z or Ctrl+Y did nothing");
        }
        stroke();
        state.ResumeTiming();
        w.Release(w.Point(i));
        Window::Flush();
        f.ui.LayerPanel->repaint();  // the list's row, as the next frame paints it
        state.PauseTiming();
        if (!f.History.CanUndo()) state.SkipWithError("the stroke recorded nothing");
        state.ResumeTiming();
    }
}

void BM_PencilReleasePainted(benchmark::State& state) { ReleaseAfter(state, 0); }
// The same release right after Ctrl+Z (redo: 0) or Ctrl+Z and Ctrl+Y (redo: 1).
void BM_PencilReleaseAfterUndo(benchmark::State& state) { ReleaseAfter(state, 1 + int(state.range(2))); }

// A warm copy of one layer's pixels (into memory written before): the unit the moments around
// it are reckoned in.
void BM_WarmLayerCopy(benchmark::State& state)
{
    const QImage from = benchshapes::ShapeImage(0, int(state.range(1)));
    QImage to = from.copy();
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::ClobberMemory();
    }
}

// The press and first move of a pencil stroke on a page of several large layers, after File,
// Open of it (range 2: 0) or after another layer was chosen in the layer list (1), the window
// left idle in between as a user's pause leaves it. The move repaints only around the stroke;
// counter "canvas": the part of the canvas repainted, per stroke.
void BM_FirstStrokeMoveAfter(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Pencil;
    f.ShowLayerPanel(true);
    f.Form_Resize();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.mpvf"));
    QString error;
    const int n = f.Doc.LayerCount();
    {
        std::vector<IconLayer> layers = f.Doc.Layers;  // let go before the strokes: they would copy
        if (!ClsStore().SaveDocument(path, f.Doc.PageWidth, f.Doc.PageHeight, 0, layers, n, error)) {
            state.SkipWithError("save");
            return;
        }
    }
    auto idle = [] {
        for (int k = 0; k < 3; ++k) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // A stroke first, as after Open: the bitmap pool then holds the memory a press copies into.
    int i = 0, layer = f.Doc.SelectedLayer;
    double repainted = 0;
    w.Press(w.Point(i));
    w.Release(w.Point(++i));
    Window::Flush();
    f.ClearUndo();
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(2) == 0) {
            if (!f.LoadDocumentFrom(path)) state.SkipWithError("open");
        } else {
            layer = (layer + 1) % n;
            f.ui.LayerPanel->setSelectedIndex(layer);
            f.LayerPanel_MouseDown();
        }
        idle();
        w.canvasPaints.paints = 0;
        w.canvasPaints.area = 0;
        state.ResumeTiming();
        w.Press(w.Point(i));
        w.Move(w.Point(i + 1));
        const bool painted = w.UntilPainted();
        state.PauseTiming();
        const double part = double(w.canvasPaints.area) / (qint64(f.ui.Scene->width()) * f.ui.Scene->height());
        if (!painted || part > 0.1) {
            state.SkipWithError(painted ? "the move repainted the canvas whole" : "the move painted nothing");
            break;
        }
        repainted += part;
        w.Release(w.Point(i + 1));
        Window::Flush();
        f.ClearUndo();
        i += 2;
        state.ResumeTiming();
    }
    state.counters["canvas"] = repainted / double(state.iterations());
}

// Press and the first two moves of a layer drag: the run's start, when the composites below and
// above the layer are made.
void BM_FirstMovesOfADrag(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Move;
    int i = 0;
    for (auto _ : state) {
        w.Press(w.Point(i));
        w.Move(w.Point(i + 1));
        w.Move(w.Point(i + 2));
        const bool painted = w.UntilPainted();
        state.PauseTiming();
        if (!painted) state.SkipWithError("the drag painted nothing");
        w.Release(w.Point(i + 2));
        Window::Flush();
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

// One step of a HUE slider drag on the middle layer, the thumb dragged back and forth three pixels
// at a time (each step a new value): value box, layer, composition, canvas. Each step ends at the
// canvas paint that comes once the layer holds the step's value.
void BM_SliderStepPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    // The middle layer opaque, its channels apart, so that every step changes every pixel of it
    // the canvas shows (the shapes leave the top left of a large page transparent).
    const int side = f.Doc.PageWidth;
    QImage& image = f.Doc.Layers[size_t(f.Doc.SelectedLayer)].Image;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) row[x] = qRgb(40 + (x * 160 / side), 200 - (y * 150 / side), 120);
    }
    f.RenderDocument(5, true);
    Window::Flush();
    f.LayerPanel_MouseDown();  // the middle layer chosen in the layer list: the sliders come on
    CtlScroll2* slider = f.ui.HUEscroll;
    const QPoint grab = slider->thumbRect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    };
    send(QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);  // over the thumb
    QTest::mousePress(slider, Qt::LeftButton, {}, grab);
    auto key = [&] { return f.Doc.Layers[size_t(f.Doc.SelectedLayer)].Image.cacheKey(); };
    int x = 10, dir = 3, steps = 0;
    // False when the step gave no new value or no paint of it.
    auto step = [&] {
        if (x + dir > 25 || x + dir < 10) dir = -dir;
        x += dir;
        const int value = slider->Value();
        const qint64 before = key();
        QTest::mouseMove(slider, grab + QPoint(x, 0));
        return slider->Value() != value && w.UntilPainted([&] { return key() != before; });
    };
    QTest::mouseMove(slider, grab + QPoint(x, 0));
    Window::Flush();
    for (int k = 0; k < 2; ++k) step();  // the composites are built at the run's first two steps
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        if (!step()) {
            state.SkipWithError("a step showed no new value");
            break;
        }
        ++steps;
    }
    w.Report(state, steps);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, grab + QPoint(x, 0));
    Window::Flush();
}

// Ctrl+Z after pencil strokes on the middle layer, through the window's shortcut: history,
// controls, composition, canvas and layer list painted. The Ctrl+Y that brings the step back for
// the next round is not timed.
void BM_UndoPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    f.Tools.Current = canvas::Pencil;
    for (int k = 0; k < 4; ++k) {
        w.Press(w.Point(k * 10));
        w.Move(w.Point(k * 10 + 30));
        w.Release(w.Point(k * 10 + 30));
        Window::Flush();
    }
    int steps = 0;
    w.canvasPaints.paints = 0;
    for (auto _ : state) {
        w.CtrlKey(Qt::Key_Z);
        const bool painted = w.UntilPainted();
        ++steps;
        state.PauseTiming();
        if (!painted || !f.History.CanRedo()) {
            state.SkipWithError("Ctrl+Z undid nothing");
            break;
        }
        w.CtrlKey(Qt::Key_Y);
        const int paints = w.canvasPaints.paints;
        w.UntilPainted();
        w.canvasPaints.paints = paints;
        state.ResumeTiming();
    }
    w.Report(state, steps);
}

// Style, Blur on the middle layer through its menu item's action, painted. The Undo that restores
// the layer for the next round is not timed.
void BM_StyleBlurPainted(benchmark::State& state)
{
    Window w(state);
    mForm& f = *w.f;
    int steps = 0;
    w.canvasPaints.paints = 0;
    f.menu_Style_Click();  // the menu opening sets its items' states
    for (auto _ : state) {
        f.ui.m_Blur->trigger();
        const bool painted = w.UntilPainted();
        ++steps;
        state.PauseTiming();
        if (!painted || !f.History.CanUndo()) {
            state.SkipWithError("Blur did nothing");
            break;
        }
        const int paints = w.canvasPaints.paints;
        w.CtrlKey(Qt::Key_Z);
        w.UntilPainted();
        f.menu_Style_Click();
        w.canvasPaints.paints = paints;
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
    b->Args({1, 4096})->Args({1, 8192});
    b->ArgNames({"layers", "side"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PencilMovePainted)->Apply(Sizes);
BENCHMARK(BM_LayerDragPainted)->Apply(Sizes);
BENCHMARK(BM_PencilStrokeOf100Moves)->Apply(Sizes);
// A fixed count: the untimed press and moves cost far more than the release.
BENCHMARK(BM_PencilReleasePainted)->Args({1, 2048})->Args({1, 4096})->Args({1, 8192})->ArgNames({"layers", "side"})
    ->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilReleaseAfterUndo)->Args({1, 4096, 0})->Args({1, 4096, 1})->Args({1, 8192, 0})->Args({1, 8192, 1})
    ->ArgNames({"layers", "side", "redo"})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmLayerCopy)->Args({1, 2048})->Args({1, 4096})->Args({1, 8192})->ArgNames({"layers", "side"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStrokeMoveAfter)->Args({3, 4096, 0})->Args({3, 4096, 1})->Args({10, 2048, 0})->Args({10, 2048, 1})
    ->ArgNames({"layers", "side", "switch"})->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMovesOfADrag)->Apply(Sizes);
BENCHMARK(BM_SliderStepPainted)->Apply(Sizes);
BENCHMARK(BM_UndoPainted)->Apply(Sizes);
BENCHMARK(BM_StyleBlurPainted)->Apply(Sizes);
BENCHMARK(BM_ComposeEveryLayerChanged)->Apply(Sizes);
BENCHMARK(BM_QtComposePremultiplied)->Apply(Sizes);
BENCHMARK(BM_StraightCopyOfThePage)->Args({1, 512})->Args({1, 2048})->Args({1, 8192})->ArgNames({"layers", "side"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchwindow::RunOffscreen(argc, argv); }
