// Each style's command alone (no composition, no window) on two 512 x 512 layers; a HUE slider
// dragged through mouse events on the real slider of the window (offscreen) on one layer of
// 2048, 4096 and 8192 pixels a side, and one step of such a drag taken apart.
#include "BenchWindow.h"
#include "ShapeImage.h"
#include "editor/document/IconLayer.h"
#include "editor/commands/LayerAdjust.h"
#include "editor/document/Render.h"
#include "editor/commands/StyleCommands.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

IconLayer ShapeLayer(int i)
{
    IconLayer l;
    l.Image = benchshapes::ShapeImage(i, 512);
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


// ---- a slider drag through the window's event delivery ----

// Counts the paint events of one widget and notes when the last one came.
class PaintCounter : public QObject {
public:
    int paints = 0;
    qint64 lastPaint = 0;  // on `clock`
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            lastPaint = clock.nsecsElapsed();
        }
        return false;
    }
};

// The window with one layer of side x side, the HUE slider pressed on its thumb.
struct SliderDrag {
    std::unique_ptr<mForm> f;
    PaintCounter canvas;
    CtlScroll2* slider = nullptr;
    QPointF at;  // where the pointer is, in the slider
    int recomputes = 0;
    qint64 key = 0;  // the layer's bitmap last seen

    explicit SliderDrag(int side)
    {
        f = benchwindow::Open();
        f->StopWelcome();  // its fade repaints the canvas
        IconDocument doc;
        doc.PageWidth = doc.PageHeight = side;
        doc.DocumentOpen = -1;
        // Every pixel opaque and its channels apart, so that every step changes every pixel.
        IconLayer l;
        l.Image = QImage(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(l.Image.scanLine(y));
            for (int x = 0; x < side; ++x) row[x] = qRgb(40 + (x * 160 / side), 200 - (y * 150 / side), 120);
        }
        l.Width = l.Height = float(side);
        l.BaseWidth = l.BaseHeight = side;
        doc.Layers.push_back(l);
        doc.SelectedLayer = 0;
        f->Doc = doc;
        benchwindow::ShowDocument(*f);
        f->RefreshLayerPanel();
        slider = f->ui.HUEscroll;
        slider->setEnabled(true);
        QApplication::processEvents();
        canvas.clock.start();
        f->ui.Scene->installEventFilter(&canvas);
        at = QPointF(slider->thumbRect().center()) + QPointF(0.5, 0.5);
        Send(QEvent::MouseMove, Qt::NoButton);  // over the thumb
        Send(QEvent::MouseButtonPress, Qt::LeftButton);
        at.setX(at.x() + 10);
        Send(QEvent::MouseMove, Qt::LeftButton);
        Settle();
        key = Key();
    }
    ~SliderDrag()
    {
        Send(QEvent::MouseButtonRelease, Qt::LeftButton);
        f->Doc.Modified = 0;
        f->close();
    }
    qint64 Key() const { return f->Doc.Layers[0].Image.cacheKey(); }
    void Count()
    {
        recomputes += Key() != key;
        key = Key();
    }
    void Send(QEvent::Type type, Qt::MouseButton button)
    {
        const Qt::MouseButtons held = (type == QEvent::MouseButtonRelease || button == Qt::NoButton)
                                          ? Qt::MouseButtons(Qt::NoButton)
                                          : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
    // One move of the pointer to a new value of the slider: back and forth between 10 and 25,
    // away from the ends (where a move may leave the value) and below hue 100 (from there on,
    // a turn within one sixth of the circle gives the same pixels).
    void Move(int i)
    {
        at.setX(at.x() + ((i % 10) < 5 ? 3 : -3));
        Send(QEvent::MouseMove, Qt::LeftButton);
        Count();
    }
    // Runs the event loop until 20 ms pass without a recomputation or a paint; returns when (on
    // canvas.clock) the last of them came (a recomputation to the pixels already shown paints
    // nothing).
    qint64 Settle()
    {
        const qint64 start = canvas.clock.nsecsElapsed();
        qint64 last = start;
        for (;;) {
            const int paints = canvas.paints;
            const qint64 before = Key();
            QApplication::processEvents();
            Count();
            const qint64 now = canvas.clock.nsecsElapsed();
            if (Key() != before) last = now;
            if (canvas.paints != paints) last = std::max(last, canvas.lastPaint);
            if (now - last > 20'000'000) return last;
            if (now - start > 10'000'000'000) {
                std::fprintf(stderr, "the canvas did not settle\n");
                std::abort();
            }
        }
    }
};

// One move of the pointer on the pressed thumb until the canvas shows its value: the value box,
// the layer recomputed, the page composed and the canvas painted (measured to the last paint).
void BM_SliderStepThroughEvents(benchmark::State& state)
{
    SliderDrag d(int(state.range(0)));
    int i = 0;
    for (int k = 0; k < 3; ++k) {  // the drag's first steps build the composition's state
        d.Move(++i);
        d.Settle();
    }
    for (auto _ : state) {
        const qint64 start = d.canvas.clock.nsecsElapsed();
        d.Move(++i);
        state.SetIterationTime(double(d.Settle() - start) / 1e9);
    }
}
BENCHMARK(BM_SliderStepThroughEvents)->Arg(2048)->Arg(4096)->Arg(8192)->ArgName("side")->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One step of a pressed HUE drag taken apart: "recompute" the layer from the drag's base alone;
// "step" a move of the pointer and the whole recomputation the window makes for it (the layer,
// the page composed, the canvas picture drawn; not the paint that shows it); "3 passes" copies
// the layer's bytes three times, the yardstick the step is held to (within 4 such passes).
void BM_SliderStepParts(benchmark::State& state)
{
    static const char* const parts[] = {"recompute", "step", "3 passes"};
    const int part = int(state.range(1));
    state.SetLabel(parts[part]);
    SliderDrag d(int(state.range(0)));
    QImage base = d.f->AdjustDragBase();
    const QImage& layer = d.f->Doc.Layers[0].Image;
    QImage a = layer.copy(), b = layer.copy();
    ClsFilters filters;
    layeradjust::KindOrder order;
    order.Add(layeradjust::Hue);
    IconLayer work = d.f->Doc.Layers[0];
    QImage spare;
    int i = 0;
    const auto step = [&] {
        const int value = 20 + (++i % 2) * 5;
        switch (part) {
        case 0: {
            layeradjust::Sliders now;
            now.hue = value;
            layeradjust::Recompute(work, base, filters, layeradjust::Hue, layeradjust::ChangeFor(now, order), {}, order,
                                   &spare);
            break;
        }
        case 1:
            // The pointer's move and the recomputation it posts, as the drag makes it.
            d.Move(i);
            QCoreApplication::sendPostedEvents(d.f.get(), QEvent::MetaCall);
            break;
        default:
            for (int k = 0; k < 3; ++k) std::memcpy((k % 2 ? a : b).bits(), (k % 2 ? b : a).constBits(), size_t(a.sizeInBytes()));
            break;
        }
        benchmark::DoNotOptimize(d.f->Doc.Layers[0].Image.constBits());
    };
    for (int k = 0; k < 3; ++k) step();  // the first steps allocate what the later ones reuse
    for (auto _ : state) step();
}
BENCHMARK(BM_SliderStepParts)->ArgsProduct({{4096, 8192}, {0, 1, 2}})->ArgNames({"side", "part"})
    ->Unit(benchmark::kMillisecond);

// 100 moves 4 ms apart, each delivered once it is due and the window takes input; the
// iteration's time is from the last move to the canvas's last paint.
void FastDrag(benchmark::State& state, SliderDrag& d, int& i, double& dragMs)
{
    constexpr int kMoves = 100;
    const qint64 start = d.canvas.clock.nsecsElapsed();
    int sent = 0;
    while (sent < kMoves) {
        const int due = std::min<int>(kMoves, int((d.canvas.clock.nsecsElapsed() - start) / 4'000'000) + 1);
        while (sent < due) {
            d.Move(++i);
            ++sent;
        }
        if (sent == kMoves) break;
        QApplication::processEvents();
        d.Count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const qint64 last = d.canvas.clock.nsecsElapsed();
    const qint64 painted = std::max(d.Settle(), last);
    state.SetIterationTime(double(painted - last) / 1e9);
    dragMs += double(painted - start) / 1e6;
}

// A fast drag: 100 moves 4 ms apart, each delivered once it is due and the window takes input
// (as a mouse sends them). Measured: the time from the last move to the canvas's last paint.
// Counters: recomputations of the layer per drag and the whole drag's duration.
void BM_SliderFastDragToLastValue(benchmark::State& state)
{
    SliderDrag d(int(state.range(0)));
    int i = 0;
    double dragMs = 0;
    d.recomputes = 0;
    for (auto _ : state) {
        FastDrag(state, d, i, dragMs);
    }
    state.counters["recomputes"] = benchmark::Counter(d.recomputes, benchmark::Counter::kAvgIterations);
    state.counters["drag_ms"] = benchmark::Counter(dragMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SliderFastDragToLastValue)->Arg(2048)->Arg(4096)->Arg(8192)->ArgName("side")->UseManualTime()
    ->Iterations(3)->Unit(benchmark::kMillisecond);

// The same fast drag, each one a drag of its own: released after its last value shows and,
// 300 ms later, pressed again, as a user drags the thumb again (each drag is an undo step that
// keeps the layer's bitmap, so the next one's first step needs new memory). Measured as above.
void BM_SliderFastDragsOfTheirOwnToLastValue(benchmark::State& state)
{
    SliderDrag d(int(state.range(0)));
    int i = 0;
    double dragMs = 0;
    d.recomputes = 0;
    const auto release = [&] {
        d.Send(QEvent::MouseButtonRelease, Qt::LeftButton);
        d.Settle();
        QTest::qWait(300);
    };
    release();
    for (auto _ : state) {
        d.at = QPointF(d.slider->thumbRect().center()) + QPointF(0.5, 0.5);
        d.Send(QEvent::MouseMove, Qt::NoButton);  // over the thumb
        d.Send(QEvent::MouseButtonPress, Qt::LeftButton);
        FastDrag(state, d, i, dragMs);
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
    d.Send(QEvent::MouseButtonPress, Qt::LeftButton);  // the destructor releases
    state.counters["recomputes"] = benchmark::Counter(d.recomputes, benchmark::Counter::kAvgIterations);
    state.counters["drag_ms"] = benchmark::Counter(dragMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SliderFastDragsOfTheirOwnToLastValue)->Arg(4096)->Arg(8192)->ArgName("side")->UseManualTime()
    ->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchwindow::RunOffscreen(argc, argv); }
