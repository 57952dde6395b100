// The real main window for the benchmarks that drive the canvas (offscreen).
#pragma once

#include "editor/window/mForm.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace benchwindow {

// A shown 1200 x 900 window that answers every question with the first button.
inline std::unique_ptr<mForm> Open()
{
    auto f = std::make_unique<mForm>();
    f->PromptHook = [] { return 1; };
    f->resize(1200, 900);
    f->show();
    QApplication::processEvents();
    return f;
}

// After the document is in place: 100 %, laid out and composed, opaque red to draw with. The
// welcome animation stops, as New and Open stop it: its frames draw over the canvas picture,
// which the next change then repaints whole.
inline void ShowDocument(mForm& f)
{
    f.Zoom.Factor = 1.0;
    f.Form_Resize();
    f.StopWelcome();
    f.RenderDocument(5, true);
    f.ColorSlots[0] = 0xFFFF0000u;
}

// A bench's main: one offscreen application, then the benchmarks asked for.
inline int RunOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace benchwindow
