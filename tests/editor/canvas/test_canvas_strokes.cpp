// Strokes of the drawing tools and the erasers in the main window: each step leaves the layer
// and the composed page as drawing on a fresh copy of the stroke-start bitmap would, works on
// the layer's own bitmap instead of a copy per step, and one Undo gives the bitmap back.
#include "editor/canvas/Stroke.h"
#include "editor/document/Render.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "platform/BitmapPool.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// Translucent colours over varied alpha, so a pixel blended twice or not put back shows.
QImage Patterned(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255, (x * 7 + y * 13) % 256));
    return img;
}

IconLayer Layer(int left, int top, QImage img)
{
    IconLayer l;
    l.Left = float(left);
    l.Top = float(top);
    l.Width = float(img.width());
    l.Height = float(img.height());
    l.BaseWidth = img.width();
    l.BaseHeight = img.height();
    l.HitRegion = QRegion(0, 0, img.width(), img.height());
    l.Image = std::move(img);
    return l;
}

// The pixel buffer an image draws into (constBits does not detach).
const uchar* Buffer(const QImage& img) { return img.constBits(); }

// A shown window with a 64 x 48 page at zoom 1: a background layer and, selected above it, a
// patterned one at (5, 4).
struct Window {
    std::unique_ptr<mForm> f;
    Window()
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(900, 700);
        f->show();
        QApplication::processEvents();
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = 64;
        f->Doc.PageHeight = 48;
        f->Doc.Layers = {Layer(0, 0, testsupport::solidImage(64, 48, 0x8040C080u)), Layer(5, 4, Patterned(50, 40))};
        f->Doc.Layers[1].Opacity = 0.8f;
        f->Doc.SelectedLayer = 1;
        f->Zoom.Factor = 1.0;
        f->Form_Resize();
        f->RenderDocument(5, true);
        f->RefreshLayerPanel();
        f->ClearUndo();
        f->ColorSlots[0] = 0x80FF2000u;
        f->ColorSlots[1] = 0xC00030FFu;
    }
    ~Window()
    {
        f->Doc.Modified = 0;
        f->close();
    }
    QPointF At(QPoint page) const
    {
        const canvas::PageView v = f->SceneView();
        return {v.x0 + (page.x() + 0.5) * v.zoom, v.y0 + (page.y() + 0.5) * v.zoom};
    }
    IconLayer& Drawn() { return f->Doc.Layers[1]; }
    // The window's page against every layer composed afresh.
    void ExpectPageComposedAfresh(const char* what)
    {
        DIBSave fresh;
        ClsFilters filters;
        IconDocument copy = f->Doc;
        render::RenderDocument(copy, fresh, filters);
        EXPECT_EQ(f->View().Bitmap, fresh.Bitmap) << what;
    }
};

}  // namespace

// Every pixel a shape changes lies in the area the stroke restores and recomposes.
TEST(CanvasStroke, ShapeAreaHoldsEveryChangedPixel)
{
    const QImage base = Patterned(60, 50);
    for (int tool = canvas::Pencil; tool <= canvas::FilledEllipse; ++tool)
        for (int fill : {0, 1, 3})
            for (int pen : {1, 2, 7})
                for (bool aa : {false, true})
                    for (int shift : {0, 1})
                        for (QPoint to : {QPoint(40, 33), QPoint(12, 44), QPoint(-9, 3), QPoint(20, 20), QPoint(70, 8)}) {
                            shapes::ShapeParams p;
                            p.tool = tool;
                            p.from = QPoint(20, 20);
                            p.to = to;
                            p.shift = int16_t(shift);
                            p.antialias = aa;
                            p.fillType = fill;
                            p.c0 = 0x80FF2000u;
                            p.c1 = 0xC00030FFu;
                            p.penWidth = pen;
                            std::vector<QPointF> points{QPointF(20, 20), QPointF(31, 14)};
                            const QRect area = canvas::ShapeArea(p, points);
                            // The pencil's step adds a segment to the polyline drawn so far.
                            QImage before = base.copy();
                            if (tool == canvas::Pencil) {
                                shapes::ShapeParams q = p;
                                q.to = QPoint(31, 14);
                                std::vector<QPointF> first{QPointF(20, 20)};
                                shapes::DrawShape(before, q, first);
                            }
                            QImage img = base.copy();
                            shapes::DrawShape(img, p, points);
                            for (int y = 0; y < img.height(); ++y)
                                for (int x = 0; x < img.width(); ++x)
                                    if (img.pixel(x, y) != before.pixel(x, y)) {
                                        ASSERT_TRUE(area.contains(x, y))
                                            << "tool " << tool << " fill " << fill << " pen " << pen << " aa " << aa
                                            << " shift " << shift << " to " << to.x() << "," << to.y() << " at " << x
                                            << "," << y;
                                    }
                        }
}

TEST(CanvasStroke, StepsDrawInPlaceAsOnAFreshCopyAndUndoGivesTheBitmapBack)
{
    // Press, moves that go past the layer and the page and come back, release.
    const std::vector<QPoint> wander{{20, 20}, {24, 21}, {30, 30}, {60, 2}, {-6, 40}, {18, 22}, {33, 12}, {33, 12}, {40, 35}};
    // A wide pen's ellipse gone flat in a preview, and one released flat.
    const std::vector<QPoint> flatThenUp{{25, 34}, {45, 34}, {35, 49}, {35, 49}};
    const std::vector<QPoint> endsFlat{{25, 34}, {35, 49}, {45, 34}, {45, 34}};
    struct Case {
        int tool, fill, pen, shift;
        const std::vector<QPoint>* path = nullptr;
        bool pooled = false;  // the layer is large enough for the bitmap pool
    };
    const Case cases[] = {
        {canvas::Pencil, 0, 1, 0},         {canvas::Line, 0, 3, 0},        {canvas::Line, 1, 1, 1},
        {canvas::Rectangle, 2, 2, 0},      {canvas::Rectangle, 0, 1, 1},   {canvas::Ellipse, 3, 4, 0},
        {canvas::FilledRectangle, 1, 1, 0}, {canvas::FilledEllipse, 3, 1, 1}, {canvas::FilledEllipse, 0, 1, 0},
        {canvas::Ellipse, 0, 9, 0, &flatThenUp}, {canvas::Ellipse, 0, 9, 0, &endsFlat},
        {canvas::Pencil, 0, 1, 0, nullptr, true}, {canvas::FilledEllipse, 3, 1, 1, nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << k.tool << " fill " << k.fill << " pen " << k.pen << " pooled " << k.pooled);
        platform::bitmappool::SetMinBytesForTest(k.pooled ? 1 : 0);
        platform::bitmappool::Release();
        const int allocations = platform::bitmappool::Allocations();
        const std::vector<QPoint>& path = k.path ? *k.path : wander;
        Window w;
        mForm& f = *w.f;
        f.Tools.Current = k.tool;
        f.Tools.FillType = k.fill;
        f.ui.LineWidth->setColorValue(k.pen);
        const QImage base = w.Drawn().Image.copy();
        const QPoint origin(5, 4);
        shapes::ShapeParams p;
        p.tool = k.tool;
        p.from = path[0] - origin;
        p.shift = int16_t(k.shift);
        p.fillType = k.fill;
        p.c0 = f.ColorSlots[0];
        p.c1 = f.ColorSlots[1];
        p.penWidth = k.pen;
        std::vector<QPointF> refPoints;
        auto expected = [&](QPoint page, bool final) {
            QImage ref = base.copy();
            p.to = page - origin;
            p.isFinal = final;
            p.antialias = final && k.tool != canvas::Pencil;
            if (final || k.tool == canvas::Pencil) {
                shapes::DrawShape(ref, p, refPoints);
            } else {
                std::vector<QPointF> none;
                shapes::DrawShape(ref, p, none);
            }
            return ref;
        };
        const uchar* start = Buffer(w.Drawn().Image);
        f.Scene_MouseDown(1, k.shift, float(w.At(path[0]).x()), float(w.At(path[0]).y()));
        QImage ref = k.tool == canvas::Pencil ? expected(path[0], false) : base;
        EXPECT_EQ(w.Drawn().Image, ref) << "press";
        const uchar* buffer = nullptr;
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            f.Scene_MouseMove(1, k.shift, float(w.At(path[i]).x()), float(w.At(path[i]).y()));
            if (path[i] != path[i - 1]) ref = expected(path[i], false);
            ASSERT_EQ(w.Drawn().Image, ref) << "move " << i;
            // The steps draw on the layer's own bitmap, the one it had before the press; the
            // layer list's row took a copy (pooled where the layer is large enough).
            if (i == 1) {
                buffer = Buffer(w.Drawn().Image);
                EXPECT_EQ(buffer, start) << "the layer's bitmap was copied";
                EXPECT_EQ(platform::bitmappool::Allocations() > allocations, k.pooled) << "the row's copy";
            }
            EXPECT_EQ(Buffer(w.Drawn().Image), buffer) << "move " << i;
            w.ExpectPageComposedAfresh("move");
        }
        f.Scene_MouseUp(1, k.shift, float(w.At(path.back()).x()), float(w.At(path.back()).y()));
        const QImage after = expected(path.back(), true);
        EXPECT_EQ(w.Drawn().Image, after) << "release";
        w.ExpectPageComposedAfresh("release");
        f.m_Undo_Click();
        EXPECT_EQ(w.Drawn().Image, base) << "undo";
        w.ExpectPageComposedAfresh("undo");
        f.m_Redo_Click();
        EXPECT_EQ(w.Drawn().Image, after) << "redo";
        platform::bitmappool::SetMinBytesForTest(0);
    }
}

TEST(CanvasStroke, BrushEraserClearsTheDiscItsOutlineShows)
{
    // The outline under the pointer frames exactly the pixels one dab changes, at every brush
    // size and zoom; at full strength the middle becomes transparent.
    for (const double zoom : {1.0, 3.0})
        for (const int size : {1, 2, 5, 10, 25}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " size " << size);
            Window w;
            mForm& f = *w.f;
            f.Zoom.Factor = zoom;
            f.Form_Resize();
            w.Drawn().Image = testsupport::solidImage(50, 40, 0xFF2080C0u);
            f.RenderDocument(5, true);
            f.Tools.Current = canvas::BrushEraser;
            f.ui.CtlScroll23->setValue(size);
            f.ui.CtlScroll22->setValue(100);
            const QPointF at = w.At({30, 24});  // layer pixel (25, 20)
            f.Scene_MouseMove(0, 0, float(at.x()), float(at.y()));
            const QRect outline = f.ui.Scene->Shape2;
            f.Scene_MouseDown(1, 0, float(at.x()), float(at.y()));
            f.Scene_MouseUp(1, 0, float(at.x()), float(at.y()));
            QRect erased;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x)
                    if (qAlpha(w.Drawn().Image.pixel(x, y)) != 255) erased |= QRect(x + 5, y + 4, 1, 1);
            EXPECT_EQ(outline, f.SceneView().ToCanvas(erased));
            EXPECT_EQ(erased.width(), size);
            EXPECT_EQ(qAlpha(w.Drawn().Image.pixel(25, 20)), 0);
        }
}

TEST(CanvasStroke, ErasersChangeTheLayersOwnBitmapWhereTheyReach)
{
    for (bool brush : {false, true}) {
        SCOPED_TRACE(brush ? "brush eraser" : "pencil eraser");
        Window w;
        mForm& f = *w.f;
        f.Tools.Current = brush ? canvas::BrushEraser : canvas::PencilEraser;
        f.ui.CtlScroll23->setValue(4);
        f.ui.CtlScroll22->setValue(60);
        const QImage base = w.Drawn().Image.copy();
        ClsFilters filters;
        QImage ref = base.copy();
        // Layer points of the press and moves; the brush dabs only after 20 canvas pixels.
        const std::vector<QPoint> path{{10, 10}, {11, 10}, {35, 12}, {36, 30}, {-3, 2}, {49, 39}};
        QPoint lastDab(-1000, -1000);
        const uchar* buffer = nullptr;
        for (size_t i = 0; i < path.size(); ++i) {
            const QPointF at = w.At(path[i] + QPoint(5, 4));
            if (i == 0) f.Scene_MouseDown(1, 0, float(at.x()), float(at.y()));
            else f.Scene_MouseMove(1, 0, float(at.x()), float(at.y()));
            const bool dab = !brush || i == 0 || std::hypot(path[i].x() - lastDab.x(), path[i].y() - lastDab.y()) > 20.0;
            if (dab) {
                if (brush) filters.EraseTool(nullptr, ref, path[i].x(), path[i].y(), 4, 30, false);
                else filters.EraseColor(ref, path[i].x(), path[i].y(), 0);
                lastDab = path[i];
            }
            ASSERT_EQ(w.Drawn().Image, ref) << "step " << i;
            if (i == 0) buffer = Buffer(w.Drawn().Image);
            EXPECT_EQ(Buffer(w.Drawn().Image), buffer) << "step " << i;
            w.ExpectPageComposedAfresh("step");
        }
        f.Scene_MouseUp(1, 0, float(w.At(path.back()).x()), float(w.At(path.back()).y()));
        f.m_Undo_Click();
        EXPECT_EQ(w.Drawn().Image, base);
    }
}

// Strokes straight on the bitmap, as the canvas input runs them: each preview and the release
// leave the pixels of drawing that shape once on a fresh copy of the stroke-start bitmap, and
// change nothing outside the area announced before the step. A seeded random table over every
// tool, fill, Shift and pens up to 12, with flat, upright and single-pixel drags among them.
TEST(CanvasStroke, EveryStepStaysInItsAreaAndMatchesAFreshDrawing)
{
    struct Fixture {
        QImage base;
        const char* name;
    };
    const Fixture fixtures[] = {{testsupport::solidImage(80, 60, 0x00000000u), "transparent"},
                                {Patterned(80, 60), "patterned"}};
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    struct Drag {
        int tool, fill, pen, shift;
        std::vector<QPoint> path;  // press, moves, release
    };
    std::vector<Drag> strokes;
    // A wide ellipse outline whose preview goes flat before the release.
    strokes.push_back({canvas::Ellipse, 0, 9, 0, {{20, 30}, {40, 30}, {30, 45}, {30, 45}}});
    strokes.push_back({canvas::Ellipse, 0, 9, 0, {{20, 30}, {30, 45}, {40, 30}, {40, 30}}});
    for (int i = 0; i < 1500; ++i) {
        Drag s{canvas::Pencil + next(6), next(4), 1 + next(12), next(4) == 0 ? 1 : 0, {}};
        QPoint at(next(100) - 10, next(80) - 10);
        s.path.push_back(at);
        for (int n = 2 + next(4); n > 0; --n) {
            switch (next(5)) {
            case 0: at.setY(s.path[0].y()); at.setX(next(100) - 10); break;  // flat
            case 1: at.setX(s.path[0].x()); at.setY(next(80) - 10); break;   // upright
            case 2: at = s.path[0] + QPoint(next(3) - 1, next(3) - 1); break;  // a pixel or two
            default: at = QPoint(next(100) - 10, next(80) - 10); break;
            }
            s.path.push_back(at);
        }
        strokes.push_back(s);
    }
    for (const Fixture& fx : fixtures)
        for (const Drag& s : strokes) {
            SCOPED_TRACE(testing::Message() << fx.name << " tool " << s.tool << " fill " << s.fill << " pen " << s.pen
                                            << " shift " << s.shift << " from " << s.path[0].x() << "," << s.path[0].y());
            shapes::ShapeParams p;
            p.tool = s.tool;
            p.from = s.path[0];
            p.shift = int16_t(s.shift);
            p.fillType = s.fill;
            p.c0 = 0x96FF2000u;
            p.c1 = 0xC00030FFu;
            p.penWidth = s.pen;
            canvas::Stroke stroke;
            QImage layer = fx.base;
            stroke.Begin(layer);
            std::vector<QPointF> points, refPoints;
            for (size_t i = 1; i < s.path.size(); ++i) {
                p.to = s.path[i];
                p.isFinal = i + 1 == s.path.size();
                p.antialias = p.isFinal && s.tool != canvas::Pencil;
                const QRect area = stroke.Area(layer, p, points);
                const QImage before = layer.copy();
                stroke.Draw(layer, p, points);
                QImage ref = fx.base.copy();
                std::vector<QPointF> none;
                shapes::DrawShape(ref, p, s.tool == canvas::Pencil ? refPoints : none);
                for (int y = 0; y < layer.height(); ++y)
                    for (int x = 0; x < layer.width(); ++x) {
                        if (layer.pixel(x, y) == before.pixel(x, y)) continue;
                        ASSERT_TRUE(area.contains(x, y)) << "step " << i << " to " << p.to.x() << "," << p.to.y()
                                                         << ": " << x << "," << y << " outside its area";
                    }
                ASSERT_EQ(layer, ref) << "step " << i << " to " << p.to.x() << "," << p.to.y();
            }
        }
}

// Strokes on a white layer drawn at another size land on the pixels the page shows: a pencil
// click on every page pixel of a row or column changes that very pixel, a one-pixel line shows
// along its whole length and a filled rectangle covers its press row and its pointer row. At 2:1,
// 1.5x and 8 to 11 the centres of some page pixels fall on the border of two bitmap pixels.
TEST(CanvasStroke, StrokesOnAScaledLayerLandOnThePixelsShown)
{
    struct Case {
        const char* name;
        int side;          // of the bitmap
        QRect drawn;       // where it is drawn
        int tool;
        QPoint from, to;   // page pixels; a pencil case clicks every pixel from `from` to `to`
    };
    const Case cases[] = {
        {"2:1 pencil clicks along a row", 100, {20, 20, 50, 50}, canvas::Pencil, {20, 31}, {69, 31}},
        {"1.5x pencil clicks down a column", 40, {10, 6, 60, 60}, canvas::Pencil, {23, 6}, {23, 65}},
        {"8 to 11 pencil clicks along a row", 8, {7, 9, 11, 11}, canvas::Pencil, {7, 14}, {17, 14}},
        {"2:1 one-pixel line", 100, {20, 20, 50, 50}, canvas::Line, {22, 31}, {60, 31}},
        {"2:1 filled rectangle", 100, {20, 20, 50, 50}, canvas::FilledRectangle, {25, 31}, {45, 41}},
        {"1.5x filled rectangle", 40, {10, 6, 60, 60}, canvas::FilledRectangle, {12, 7}, {40, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        mForm& f = *w.f;
        IconLayer l = Layer(c.drawn.x(), c.drawn.y(), testsupport::solidImage(c.side, c.side, 0xFFFFFFFFu));
        l.Width = float(c.drawn.width());
        l.Height = float(c.drawn.height());
        f.Doc.Layers = {l};
        f.Doc.SelectedLayer = 0;
        f.RenderDocument(5, true);
        f.ColorSlots[0] = 0xFF000000u;
        f.Tools.Current = c.tool;
        f.Tools.FillType = 0;
        f.ui.LineWidth->setColorValue(1);
        const auto drag = [&](QPoint a, QPoint b) {
            f.Scene_MouseDown(1, 0, float(w.At(a).x()), float(w.At(a).y()));
            if (a != b) f.Scene_MouseMove(1, 0, float(w.At(b).x()), float(w.At(b).y()));
            f.Scene_MouseUp(1, 0, float(w.At(b).x()), float(w.At(b).y()));
        };
        const QRect span = QRect(c.from, c.to).normalized();
        int missed = 0;
        if (c.tool == canvas::Pencil) {
            for (int y = span.top(); y <= span.bottom(); ++y)
                for (int x = span.left(); x <= span.right(); ++x) {
                    drag({x, y}, {x, y});
                    missed += f.View().Bitmap.pixel(x, y) == 0xFFFFFFFFu;
                }
        } else {
            drag(c.from, c.to);
            const QImage shown = f.View().Bitmap;
            for (int y = span.top(); y <= span.bottom(); ++y)
                for (int x = span.left(); x <= span.right(); ++x)
                    if (c.tool == canvas::Line || y == span.top() || y == span.bottom())
                        missed += shown.pixel(x, y) == 0xFFFFFFFFu;
        }
        EXPECT_EQ(missed, 0);
        w.ExpectPageComposedAfresh(c.name);
    }
}

// A step that gives the layer a new bitmap (a slider drag takes pooled memory for it; its Ctrl+Z
// brings back a bitmap the history still holds; Merge Down makes one of another size) leaves the
// next stroke memory already written: its press takes no fresh buffer and waits for none, also
// when it comes right after the drag's release (the pool's background work then had the drag's
// time only), and the stroke and its Undo act as ever.
TEST(CanvasStroke, FirstStrokeAfterAWholeLayerStepTakesNoFreshMemory)
{
    enum Step { HueDrag, UndoOfAHueDrag, MergeDown };
    struct Case {
        const char* name;
        Step step;
        bool pause;  // time passes between the step and the stroke
    };
    const Case cases[] = {
        {"slider drag", HueDrag, true},
        {"slider drag, stroke right after the release", HueDrag, false},
        {"Ctrl+Z of a slider drag", UndoOfAHueDrag, true},
        {"Merge Down into a bitmap larger than either layer's", MergeDown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::bitmappool::SetMinBytesForTest(1);
        platform::bitmappool::Release();
        platform::bitmappool::HoldPreparationsForTest(true);
        Window w;
        mForm& f = *w.f;
        if (c.step == MergeDown) {  // sizes the pool tells apart (it rounds to 2 MiB)
            f.Doc.Layers = {Layer(0, 0, testsupport::solidImage(1000, 1000, 0x8040C080u)), Layer(5, 4, Patterned(600, 600))};
            f.Doc.SelectedLayer = 1;
            f.RenderDocument(5, true);
            f.RefreshLayerPanel();
        }
        const auto drawn = [&f]() -> IconLayer& { return *f.Doc.Selected(); };
        f.Tools.Current = canvas::Pencil;
        auto stroke = [&](int y, bool release) {
            f.Scene_MouseDown(1, 0, float(w.At({10, y}).x()), float(w.At({10, y}).y()));
            f.Scene_MouseMove(1, 0, float(w.At({40, y}).x()), float(w.At({40, y}).y()));
            if (release) f.Scene_MouseUp(1, 0, float(w.At({40, y}).x()), float(w.At({40, y}).y()));
        };
        stroke(10, true);  // the pool keeps the row's copy for the next stroke
        platform::bitmappool::Settle();
        if (c.step == MergeDown) {
            f.menu_Merge_Click();
            ASSERT_EQ(f.Doc.LayerCount(), 1);
        } else {
            int16_t b = 1, s = 0;
            float x = 0, y = 0;
            bool arg = false;
            emit f.ui.HUEscroll->MouseDown(b, s, x, y);
            f.ui.HUEscroll->setValue(40);
            emit f.ui.HUEscroll->Change(arg);
            QCoreApplication::sendPostedEvents();
            platform::bitmappool::Settle();  // the drag goes on for a while
            emit f.ui.HUEscroll->MouseUp(b, s, x, y);
            if (c.step == UndoOfAHueDrag) f.m_Undo_Click();
        }
        const QImage before = drawn().Image.copy();
        if (c.pause) platform::bitmappool::Settle();
        const int allocations = platform::bitmappool::Allocations();
        const int misses = platform::bitmappool::Misses();
        stroke(30, false);
        EXPECT_EQ(platform::bitmappool::Allocations(), allocations) << "fresh memory at the stroke's start";
        EXPECT_EQ(platform::bitmappool::Misses(), misses) << "the stroke's start waited for memory";
        EXPECT_NE(drawn().Image, before);
        w.ExpectPageComposedAfresh("move");
        f.Scene_MouseUp(1, 0, float(w.At({40, 30}).x()), float(w.At({40, 30}).y()));
        f.m_Undo_Click();
        EXPECT_EQ(drawn().Image, before) << "undo";
        w.ExpectPageComposedAfresh("undo");
        platform::bitmappool::HoldPreparationsForTest(false);
        platform::bitmappool::SetMinBytesForTest(0);
    }
}
