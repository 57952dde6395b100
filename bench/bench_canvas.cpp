// One pointer move of a drag on the canvas, recomposition and canvas paint included: a
// pencil stroke and a layer move on a document of ten 512 x 512 layers.
#include "BenchWindow.h"
#include "editor/window/mForm.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<mForm> Document()
{
    auto f = benchwindow::Open();
    f->Doc.DocumentOpen = -1;
    f->Doc.PageWidth = f->Doc.PageHeight = 512;
    for (int i = 0; i < 10; ++i) {
        IconLayer l;
        l.Image = QImage(512, 512, QImage::Format_ARGB32);
        l.Image.fill(QColor::fromHsv((i * 37) % 360, 200, 220, 120 + i * 10));
        QPainter(&l.Image).fillRect(64, 64, 128, 128, Qt::transparent);
        l.Width = l.Height = 512;
        l.BaseWidth = l.BaseHeight = 512;
        l.HitRegion = QRegion(0, 0, 512, 512);
        f->Doc.Layers.push_back(l);
    }
    f->Doc.SelectedLayer = 9;
    benchwindow::ShowDocument(*f);
    return f;
}

void Drag(benchmark::State& state, int32_t tool, int strokeLength)
{
    auto f = Document();
    f->CurrentTool = tool;
    int i = 0;
    auto press = [&] {
        const QPointF p = benchwindow::CirclePoint(*f, i);
        f->Scene_MouseDown(1, 0, float(p.x()), float(p.y()));
    };
    press();
    for (auto _ : state) {
        const QPointF p = benchwindow::CirclePoint(*f, ++i);
        f->Scene_MouseMove(1, 0, float(p.x()), float(p.y()));
        if (i % strokeLength == 0) {
            // A fresh stroke now and then: the pencil redraws its whole polyline per move.
            state.PauseTiming();
            f->Scene_MouseUp(1, 0, float(p.x()), float(p.y()));
            f->ClearUndo();
            press();
            state.ResumeTiming();
        }
    }
    f->Scene_MouseUp(1, 0, 0, 0);
    f->Doc.Modified = 0;
    f->close();
}

void BM_PencilMove(benchmark::State& state) { Drag(state, canvas::Pencil, 200); }
void BM_LayerMove(benchmark::State& state) { Drag(state, canvas::Move, 200); }

}  // namespace

BENCHMARK(BM_PencilMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerMove)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
