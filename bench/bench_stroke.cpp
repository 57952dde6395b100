// The last pointer move of a long pencil stroke on a layer: its area and its drawing, as the
// canvas runs them, after a stroke of 100, 5,000 and 20,000 points. And a stroke's press and
// first move in the real window (offscreen), the stroke's copy of the layer included.
#include "BenchWindow.h"
#include "ShapeImage.h"
#include "editor/canvas/CanvasInput.h"
#include "editor/canvas/Stroke.h"
#include "editor/document/ClsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <vector>

static void BM_PencilLastStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    QImage layer(512, 512, QImage::Format_ARGB32);
    layer.fill(0x40208040u);
    shapes::ShapeParams p;
    p.tool = canvas::Pencil;
    p.c0 = 0x80FF2000u;
    canvas::Stroke stroke;
    stroke.Begin(layer);
    std::vector<QPointF> points;
    // A seeded wander over the layer, 2 to 17 pixels a move, crossing itself often.
    uint32_t seed = 7;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    QPoint at(256, 256);
    p.from = at;
    for (int i = 0; i < count; ++i) {
        p.to = at;
        stroke.Draw(layer, p, points);
        at = QPoint(std::clamp(at.x() + next(31) - 15, 0, 511), std::clamp(at.y() + next(31) - 15, 0, 511));
    }
    p.to = at;
    for (auto _ : state) {
        state.PauseTiming();
        canvas::Stroke s = stroke;
        QImage img = layer.copy();
        std::vector<QPointF> pts;
        pts.reserve(points.size() + 1);  // the stroke's own vector grows by doubling
        pts = points;
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.Area(img, p, pts));
        s.Draw(img, p, pts);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PencilLastStep)->Arg(100)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

namespace {
// Counts the canvas's paint events.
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
}  // namespace

// A pencil stroke's press and first move on one layer of side x side, opened from a file, timed
// from the press to the canvas paint that shows the move. Before each stroke the user pauses
// 1.5 s (the event loop runs, untimed); every stroke stays in the undo history, as it would.
// Counters: the first stroke after Open, and the slowest and fastest of the others.
static void BM_StrokeFirstMovePainted(benchmark::State& state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layer.mpvf"));
    {
        std::vector<IconLayer> layers(1);
        IconLayer& l = layers[0];
        l.Image = benchshapes::ShapeImage(0, side);
        l.Width = l.Height = l.OldWidth = l.OldHeight = float(side);
        l.BaseWidth = l.BaseHeight = side;
        l.Opacity = 1.0f;
        QString error;
        if (!ClsStore().SaveDocument(path, side, side, 0, layers, 1, error)) {
            state.SkipWithError("save");
            return;
        }
    }
    std::unique_ptr<mForm> f = benchwindow::Open();
    if (!f->LoadDocumentFrom(path)) {
        state.SkipWithError("open");
        return;
    }
    benchwindow::ShowDocument(*f);
    f->Tools.Current = canvas::Pencil;
    PaintCounter counter;
    f->ui.Scene->installEventFilter(&counter);
    const QPoint centre(f->ui.Scene->width() / 2, f->ui.Scene->height() / 2);
    double slowest = 0, fastest = 1e9, afterOpen = -1;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint at = centre + QPoint((n % 20) * 5 - 50, (n / 20) % 20 * 5 - 50);
        QTest::qWait(1500);  // the pause since the last stroke
        const int before = counter.paints;
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, at);
        QTest::mouseMove(f->ui.Scene, at + QPoint(7, 3));
        while (counter.paints == before) QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (n++ == 0) {
            afterOpen = ms;
        } else {
            slowest = std::max(slowest, ms);
            fastest = std::min(fastest, ms);
        }
        QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, at + QPoint(7, 3));
        QApplication::processEvents();
        if (!f->History.CanUndo()) state.SkipWithError("the stroke recorded nothing");
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["fastest_ms"] = fastest;
    state.counters["after_open_ms"] = afterOpen;
    f->Doc.Modified = 0;
    f->close();
}
BENCHMARK(BM_StrokeFirstMovePainted)->Arg(2048)->Arg(4096)->Arg(8192)->ArgName("side")->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchwindow::RunOffscreen(argc, argv); }
