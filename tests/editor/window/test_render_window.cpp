// What the window paints after a change: one canvas paint per pointer move, limited to what
// changed, a picture that matches a full repaint, layer list rows repainted only for the
// layers a step changed, and no other control repainted unless it looks different.
#include "editor/document/Render.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Records the paint events of one widget.
class PaintLog : public QObject {
public:
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

// Records where every widget of one window paints, in the widget's coordinates.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    std::map<QWidget*, QRegion> painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_window)
            painted[static_cast<QWidget*>(o)] += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QWidget* m_window;
};

// The enabled and pressed states of a toolbar's buttons, and the rectangles of those that differ.
struct BarLook {
    const ToolBarvs* bar;
    std::vector<std::pair<bool, bool>> states;
    explicit BarLook(const ToolBarvs* b) : bar(b)
    {
        for (int16_t i = 1; i <= b->ButtonCounts(); ++i) states.emplace_back(b->GetButtonEnable(i), b->GetButtonPressState(i));
    }
    QRegion ChangedSince(const BarLook& before) const
    {
        QRegion r;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] != before.states[i]) r += bar->ButtonRect(int(i)).toAlignedRect();
        return r;
    }
};

IconLayer Layer(int side, QRgb argb, float opacity)
{
    IconLayer l;
    l.Image = testsupport::solidImage(side, side, argb);
    l.Width = l.Height = float(side);
    l.BaseWidth = l.BaseHeight = side;
    l.Opacity = opacity;
    l.HitRegion = QRegion(0, 0, side, side);
    return l;
}

// A shown window with five translucent 64 x 64 layers at zoom 4, the middle one selected.
struct Window {
    std::unique_ptr<mForm> f;
    PaintLog canvas;
    Window()
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(1000, 760);
        f->show();
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = f->Doc.PageHeight = 64;
        const QRgb colours[] = {0xFF2050A0, 0x80FF0000, 0xC000C000, 0x400000FF, 0x90FFFF00};
        for (int i = 0; i < 5; ++i) f->Doc.Layers.push_back(Layer(64, colours[i], 0.5f + 0.1f * float(i)));
        f->Doc.SelectedLayer = 2;
        f->Zoom.Factor = 4.0;
        f->Form_Resize();
        f->ShowLayerPanel(true);
        f->RenderDocument(5, true);
        f->RefreshLayerPanel();
        f->ClearUndo();
        QApplication::processEvents();
        f->ui.Scene->installEventFilter(&canvas);
        f->ColorSlots[0] = 0xFF000000u;
    }
    ~Window()
    {
        f->Doc.Modified = 0;
        f->close();
    }
    static void Flush() { QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    QPointF At(double px, double py) const
    {
        const canvas::PageView v = f->SceneView();
        return {v.x0 + (px + 0.5) * v.zoom, v.y0 + (py + 0.5) * v.zoom};
    }
    void Press(QPointF p) { f->Scene_MouseDown(1, 0, float(p.x()), float(p.y())); }
    void Move(QPointF p) { f->Scene_MouseMove(1, 0, float(p.x()), float(p.y())); }
    void Release(QPointF p) { f->Scene_MouseUp(1, 0, float(p.x()), float(p.y())); }
};

}  // namespace

// Each move of a pencil stroke and of a layer drag paints the canvas once, only around what
// changed, and the picture built from partial paints is the one a full repaint gives.
TEST(RenderWindow, OnePaintPerPointerMoveLimitedToTheChange)
{
    for (int32_t tool : {canvas::Pencil, canvas::Move}) {
        Window w;
        w.f->Tools.Current = tool;
        w.Press(w.At(10, 10));
        w.Move(w.At(11, 10));  // the window has settled in (its first layout resized the canvas)
        Window::Flush();
        w.canvas.areas.clear();
        for (int i = 1; i <= 6; ++i) {
            w.Move(w.At(10 + 2 * i, 10 + i));
            Window::Flush();
            ASSERT_EQ(w.canvas.areas.size(), size_t(i)) << "tool " << tool << " move " << i;
            const QRect painted = w.canvas.areas.back();
            if (tool == canvas::Pencil) {
                // The new segment at zoom 4, not the page (256 x 256) nor the canvas.
                EXPECT_LT(painted.width() * painted.height(), 64 * 64) << painted.width() << "x" << painted.height();
            } else {
                EXPECT_LE(painted.width(), 64 * 4 + 2 * 4 + 24);  // the page and the frame's move
            }
        }
        w.f->View();  // a composition left approximate by the run is finished (and repainted)
        const QImage partial = w.f->ui.Scene->Image.copy();
        w.f->DrawScene(w.f->ViewBuffer->Bitmap, true, 1.0f);
        EXPECT_TRUE(partial == w.f->ui.Scene->Image) << "tool " << tool;
        // The composed page is the one composing every layer afresh gives.
        DIBSave reference;
        ClsFilters filters;
        render::RenderDocument(w.f->Doc, reference, filters);
        EXPECT_TRUE(w.f->View().Bitmap == reference.Bitmap) << "tool " << tool;
        w.Release(w.At(22, 16));
    }
}

// Undo and Redo of a stroke on one layer repaint that layer's row of the list, not every row.
TEST(RenderWindow, UndoRepaintsOnlyTheChangedLayersRow)
{
    Window w;
    w.f->Tools.Current = canvas::Pencil;
    w.Press(w.At(5, 5));
    w.Move(w.At(30, 20));
    w.Release(w.At(30, 20));
    QApplication::processEvents();
    ASSERT_TRUE(w.f->ui.LayerPanel->isVisible());
    ASSERT_GE(w.f->ui.LayerPanel->height(), 5 * CtlLayers::RowHeight / 2);  // several rows in view

    w.f->m_Undo_Click();
    QApplication::processEvents();
    EXPECT_EQ(w.f->ui.LayerPanel->lastPaintedRows(), 1);
    w.f->m_Redo_Click();
    QApplication::processEvents();
    EXPECT_EQ(w.f->ui.LayerPanel->lastPaintedRows(), 1);

    DIBSave reference;
    ClsFilters filters;
    render::RenderDocument(w.f->Doc, reference, filters);
    EXPECT_TRUE(w.f->View().Bitmap == reference.Bitmap);
}

// A change after the crop selection went away repaints the whole picture: the dimmed outside of
// the selection does not stay on the canvas.
TEST(RenderWindow, ChangeAfterTheCropSelectionRepaintsItsDimming)
{
    Window w;
    w.f->Filter().CreateCrop();
    w.f->Filter().SetCropDatas(20, 20, 4, 4, 0, 4.0f);
    w.f->RenderDocument(5, true);
    w.f->Filter().ClearCrop();
    w.f->Doc.Layers[2].Image.setPixel(8, 8, 0xFF000000u);
    w.f->RenderDocument(5, true);
    const QImage shown = w.f->ui.Scene->Image.copy();
    w.f->DrawScene(w.f->View().Bitmap, true, 1.0f);
    EXPECT_TRUE(shown == w.f->ui.Scene->Image);
}

// Ctrl+Z, Ctrl+Y and the moves of a layer drag, through the window's shortcuts and the canvas,
// with every panel open: the canvas repaints, and the layer list the changed layer's row; a
// toolbar repaints only the buttons whose state changed, and no slider, scroll bar, title or
// the window behind the canvas paints at all.
TEST(RenderWindow, UndoAndLayerDragRepaintOnlyWhatChanged)
{
    Window w;
    mForm& f = *w.f;
    f.ShowOpacityPanel(true);
    f.ShowHuePanel(true);
    f.ShowResizePanel(true);
    f.Form_Resize();
    f.LayerPanel_MouseDown();  // the selected layer's sliders come on
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (QWidget* s : std::initializer_list<QWidget*>{f.ui.CtlScroll21, f.ui.HUEscroll, f.ui.ScaleScroll, f.ui.LayerPanel})
        ASSERT_TRUE(s->isVisible());
    f.Tools.Current = canvas::Pencil;
    for (int k = 0; k < 3; ++k) {
        QTest::mousePress(f.ui.Scene, Qt::LeftButton, {}, w.At(5 + k, 5).toPoint());
        QTest::mouseMove(f.ui.Scene, w.At(9 + k, 12).toPoint());
        QTest::mouseRelease(f.ui.Scene, Qt::LeftButton, {}, w.At(9 + k, 12).toPoint());
    }
    QApplication::processEvents();
    ToolBarvs* const bars[] = {f.ui.ToolBarvs1, f.ui.ToolBarvs2, f.ui.ToolBarvs3,
                               f.ui.ToolBarvs4, f.ui.ToolBarvs5, f.ui.ToolBarvs6};
    const int changedRow = f.Doc.LayerCount() - 1 - f.Doc.SelectedLayer;
    const QRect row(0, CtlLayers::RowHeight * changedRow - f.ui.LayerPanel->scrollBar()->value(),
                    f.ui.LayerPanel->width() - f.ui.LayerPanel->scrollBar()->width(), CtlLayers::RowHeight);

    // Runs one step and checks that each widget painted only within what it may.
    enum Expect { CanvasAndRow, CanvasOnly, CanvasMay };  // CanvasMay: a late settling may paint it
    auto step = [&](const char* name, const std::function<void()>& input, Expect expect) {
        std::vector<BarLook> before;
        for (const ToolBarvs* b : bars) before.emplace_back(b);
        WindowPaints paints(&f);
        input();
        QApplication::processEvents();
        std::map<QWidget*, QRegion> allowed;
        allowed[f.ui.Scene] = f.ui.Scene->rect();
        if (expect == CanvasAndRow) allowed[f.ui.LayerPanel] = row;
        for (size_t i = 0; i < std::size(bars); ++i) allowed[bars[i]] = BarLook(bars[i]).ChangedSince(before[i]);
        if (expect != CanvasMay) {
            EXPECT_TRUE(paints.painted.count(f.ui.Scene)) << name;
        }
        for (const auto& [widget, region] : paints.painted) {
            const QRegion outside = region - allowed[widget];
            EXPECT_TRUE(outside.isEmpty()) << name << ": " << widget->metaObject()->className() << " '"
                                           << widget->objectName().toStdString() << "' painted "
                                           << outside.boundingRect().width() << "x" << outside.boundingRect().height()
                                           << " at " << outside.boundingRect().x() << "," << outside.boundingRect().y();
        }
    };
    auto key = [&](Qt::Key k) {
        return [&f, k] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, k, Qt::ControlModifier); };
    };
    step("first Ctrl+Z", key(Qt::Key_Z), CanvasAndRow);  // Redo comes on
    step("second Ctrl+Z", key(Qt::Key_Z), CanvasAndRow);
    step("Ctrl+Y", key(Qt::Key_Y), CanvasAndRow);
    ASSERT_TRUE(f.History.CanRedo());

    f.Tools.Current = canvas::Move;
    QTest::mousePress(f.ui.Scene, Qt::LeftButton, {}, w.At(20, 20).toPoint());
    QTest::mouseMove(f.ui.Scene, w.At(21, 20).toPoint());
    QApplication::processEvents();
    for (int k = 2; k <= 3; ++k)
        step("layer drag move", [&, k] { QTest::mouseMove(f.ui.Scene, w.At(20 + k, 20 + k).toPoint()); }, CanvasOnly);
    step("layer drag release", [&] { QTest::mouseRelease(f.ui.Scene, Qt::LeftButton, {}, w.At(23, 23).toPoint()); },
         CanvasMay);  // Redo goes off
}

// Clicks that change nothing on a page with a clip layer: a colour pick, a move-tool click on
// the selected layer and one that only selects another layer compose nothing (the view buffer
// is not brought up to date again); the pick still takes the colour shown and the selection
// frame follows the new layer.
TEST(RenderWindow, AClickThatChangesNothingComposesNothing)
{
    Window w;
    mForm& f = *w.f;
    f.Doc.Layers[1].HasClipPath = -1;  // layers 2 to 4 are drawn within its rounded square
    f.Doc.Layers[4].Left = f.Doc.Layers[4].Top = 32;
    f.RenderDocument(5, true);
    QApplication::processEvents();
    const auto click = [&](int32_t tool, QPointF at) {
        f.Tools.Current = tool;
        const qint64 before = f.View().Bitmap.cacheKey();
        QTest::mouseClick(f.ui.Scene, Qt::LeftButton, {}, at.toPoint());
        QApplication::processEvents();
        return f.View().Bitmap.cacheKey() == before;
    };
    EXPECT_TRUE(click(canvas::Pick, w.At(63, 63))) << "a pick";
    DIBSave reference;
    ClsFilters filters;
    render::RenderDocument(f.Doc, reference, filters);
    // The colour shown there: the clipped layers left out of the corner.
    const QRgb shown = reference.Bitmap.pixel(63, 63), picked = f.ColorSlots[size_t(f.SelectedSlot)];
    for (const int shift : {0, 8, 16, 24}) EXPECT_NEAR(int(picked >> shift & 255), int(shown >> shift & 255), 1) << shift;
    EXPECT_TRUE(click(canvas::Move, w.At(10, 10))) << "a click that selects another layer";
    EXPECT_EQ(f.Doc.SelectedLayer, 3);  // the topmost layer there
    EXPECT_TRUE(click(canvas::Move, w.At(10, 10))) << "a click on the selected layer";
    const QRect frame = f.ui.Scene->SelectedShape;
    EXPECT_TRUE(click(canvas::Move, w.At(40, 40))) << "a click that selects the moved layer";
    EXPECT_EQ(f.Doc.SelectedLayer, 4);
    EXPECT_NE(f.ui.Scene->SelectedShape, frame);
    EXPECT_TRUE(f.View().Bitmap == reference.Bitmap);
}
