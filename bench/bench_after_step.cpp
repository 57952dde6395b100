// The first stroke after a step that gives the layer a new bitmap, in the real window
// (offscreen): a HUE slider drag, Style Blur, Merge Down, the Ctrl+Z of a slider drag, or (the
// yardstick) another stroke; Blur also on a layer smaller than the page, Merge Down also of a
// layer moved off the one below (the merged bitmap is larger than the page). Timed: the pencil's press and first move, sent as QTest mouse
// events to the canvas, to the canvas paint that shows them. Beside it, in the same run, one
// copy of a layer's bytes between two buffers already written (a warm copy).
//
// Each repetition opens a fresh window on two page-sized shape layers (the top one selected),
// the bitmap pool as Open leaves it, draws one stroke, waits 300 ms, takes the step, runs the
// event loop for `gap_ms` (the pointer going from the slider or the menu to the canvas; 0: once)
// and draws the timed stroke.
#include "BenchWindow.h"
#include "ShapeImage.h"
#include "editor/document/IconLayer.h"
#include "editor/window/mForm.h"
#include "platform/BitmapPool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

enum Step { Stroke, SliderDrag, StyleBlur, MergeDown, UndoSliderDrag, StyleBlurSmallLayer, MergeDownMovedLayer };
const char* const kStepNames[] = {"stroke", "slider drag", "style Blur", "Merge Down", "Ctrl+Z of a slider drag",
                                  "style Blur, layer 3/4 of the page", "Merge Down, top layer moved by 64"};

class CanvasPaints : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The top layer is page-sized at the page's corner unless `step` wants it smaller or moved.
std::unique_ptr<mForm> OpenPage(int side, Step step)
{
    std::unique_ptr<mForm> f = benchwindow::Open();
    f->StopWelcome();
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = side;
    doc.DocumentOpen = -1;
    for (int i = 0; i < 2; ++i) {
        const int s = i == 1 && step == StyleBlurSmallLayer ? side * 3 / 4 : side;
        const int at = i == 1 && step == MergeDownMovedLayer ? 64 : 0;
        IconLayer l;
        l.Image = benchshapes::ShapeImage(i, s, i == 0);
        l.Width = l.Height = float(s);
        l.BaseWidth = l.BaseHeight = s;
        l.Left = l.Top = l.OldLeft = l.OldTop = float(at);
        l.HitRegion = QRegion(0, 0, s, s);
        doc.Layers.push_back(l);
    }
    doc.SelectedLayer = 1;
    f->Doc = doc;
    benchwindow::ShowDocument(*f);
    f->ShowLayerPanel(true);
    f->Form_Resize();
    f->RefreshLayerPanel();
    f->LayerPanel_MouseDown();  // the top layer chosen in the list: the sliders come on
    f->Tools.Current = canvas::Pencil;
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get());
    QApplication::processEvents();
    // The bitmap pool as Open leaves it, its preparation done: the last window's buffers gone.
    platform::bitmappool::Release();
    platform::bitmappool::Prepare(f->Doc.Layers.back().Image.size(), QImage::Format_ARGB32);
    platform::bitmappool::Settle();
    return f;
}

QPoint CanvasPoint(const mForm& f, int dx, int dy)
{
    return QPoint(f.ui.Scene->width() / 2 + dx, f.ui.Scene->height() / 2 + dy);
}

void Stroke3(mForm& f, int row)
{
    QTest::mousePress(f.ui.Scene, Qt::LeftButton, {}, CanvasPoint(f, -60, row));
    for (int k = 1; k <= 3; ++k) QTest::mouseMove(f.ui.Scene, CanvasPoint(f, -60 + 20 * k, row));
    QTest::mouseRelease(f.ui.Scene, Qt::LeftButton, {}, CanvasPoint(f, 0, row));
    QApplication::processEvents();
}

void DragHue(mForm& f)
{
    CtlScroll2* slider = f.ui.HUEscroll;
    const QPoint grab = slider->thumbRect().center();
    QMouseEvent over(QEvent::MouseMove, grab, slider->mapToGlobal(grab), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &over);
    QTest::mousePress(slider, Qt::LeftButton, {}, grab);
    for (int x = 3; x <= 15; x += 3) {
        QTest::mouseMove(slider, grab + QPoint(x, 0));
        QApplication::processEvents();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, grab + QPoint(15, 0));
    QApplication::processEvents();
}

void TakeStep(mForm& f, Step step)
{
    switch (step) {
    case Stroke: Stroke3(f, 40); break;
    case SliderDrag: DragHue(f); break;
    case StyleBlur:
    case StyleBlurSmallLayer:
        f.menu_Style_Click();  // the menu opening sets its items' states
        f.ui.m_Blur->trigger();
        break;
    case MergeDown:
    case MergeDownMovedLayer: f.ui.menu_Merge->trigger(); break;
    case UndoSliderDrag:
        DragHue(f);
        QTest::qWait(300);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    QApplication::processEvents();
}

void BM_FirstStrokeAfter(benchmark::State& state)
{
    const auto step = Step(state.range(0));
    state.SetLabel(kStepNames[step]);
    const int side = int(state.range(1));
    const int gap = int(state.range(2));
    for (auto _ : state) {
        std::unique_ptr<mForm> f = OpenPage(side, step);
        Stroke3(*f, -40);
        QTest::qWait(300);
        const int layers = f->Doc.LayerCount();
        const auto undoable = f->History.Serial();
        TakeStep(*f, step);
        if (f->History.Serial() == undoable && step != UndoSliderDrag && f->Doc.LayerCount() == layers) {
            state.SkipWithError("the step did nothing");
            break;
        }
        if (gap > 0) QTest::qWait(gap);
        else QApplication::processEvents();
        CanvasPaints paints;
        f->ui.Scene->installEventFilter(&paints);
        QElapsedTimer t;
        t.start();
        QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, CanvasPoint(*f, -60, 0));
        QTest::mouseMove(f->ui.Scene, CanvasPoint(*f, 60, 0));
        while (paints.paints == 0 && t.elapsed() < 10'000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (paints.paints == 0) state.SkipWithError("the stroke painted nothing");
        QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, CanvasPoint(*f, 60, 0));
        QApplication::processEvents();
        f->Doc.Modified = 0;
        f->close();
    }
}
BENCHMARK(BM_FirstStrokeAfter)->ArgsProduct({{Stroke, SliderDrag, StyleBlur, MergeDown, UndoSliderDrag, StyleBlurSmallLayer, MergeDownMovedLayer}, {4096}, {0, 300}})
    ->ArgNames({"after", "side", "gap_ms"})->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One copy of a layer's bytes between two buffers that were written before (no page faults).
void BM_WarmLayerCopy(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage a(side, side, QImage::Format_ARGB32), b(side, side, QImage::Format_ARGB32);
    a.fill(0xFF102030u);
    b.fill(0);
    for (auto _ : state) {
        std::memcpy(b.bits(), a.constBits(), std::size_t(a.sizeInBytes()));
        benchmark::DoNotOptimize(b.constBits());
    }
}
BENCHMARK(BM_WarmLayerCopy)->Arg(4096)->ArgName("side")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchwindow::RunOffscreen(argc, argv); }
