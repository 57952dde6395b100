// Every way a layer gets its hit region from its pixels, checked against the pixels themselves:
// the region holds exactly the pixels whose alpha reaches the hit level, in the bitmap's own
// coordinates.
#include "editor/commands/LayerAdjust.h"
#include "editor/document/ClsStore.h"
#include "editor/document/LayerOps.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The pixels of the layer with alpha >= level, one rectangle per run.
QRegion Pixels(const IconLayer& l, int level)
{
    QRegion r;
    for (int y = 0; y < l.Image.height(); ++y)
        for (int x = 0; x < l.Image.width();) {
            int e = x;
            while (e < l.Image.width() && qAlpha(l.Image.pixel(e, y)) >= level) ++e;
            if (e > x) r += QRect(x, y, e - x, 1);
            x = e + 1;
        }
    return r;
}

// Runs of every alpha that matters around the levels 1 and 10, no two rows alike.
QImage Pattern(int w, int h)
{
    const int alphas[] = {0, 1, 255, 5, 10, 0, 9, 200, 1, 0, 0};
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(40, 80, 120, alphas[(x + 2 * y + x / 3) % 11]));
    return img;
}

// A layer off the page's origin at half pixels, where rounding to even and truncating differ.
IconLayer PatternLayer(float left, float top, int w = 9, int h = 7)
{
    IconLayer l;
    l.Image = Pattern(w, h);
    l.Left = l.OldLeft = left;
    l.Top = l.OldTop = top;
    l.Width = l.OldWidth = float(w);
    l.Height = l.OldHeight = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.HitRegion = Pixels(l, 1);
    return l;
}

struct Window {
    std::unique_ptr<mForm> f;
    Window()
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(1000, 760);
        f->show();
        QApplication::processEvents();
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = 40;
        f->Doc.PageHeight = 30;
        f->Doc.Layers = {PatternLayer(-3.5f, 2.5f, 20, 16), PatternLayer(12.5f, 5.5f)};
        f->Doc.SelectedLayer = 1;
        f->Zoom.Factor = 1.0;
        f->Form_Resize();
        f->RenderDocument(5, true);
        f->ClearUndo();
        f->Doc.Modified = 0;
    }
    ~Window()
    {
        f->Doc.Modified = 0;
        f->close();
    }
    IconLayer& Selected() { return *f->Doc.Selected(); }
    void Drag(int tool, QPoint from, QPoint to)
    {
        f->Tools.Current = tool;
        const canvas::PageView v = f->SceneView();
        auto at = [&](QPoint p) { return QPointF(v.x0 + p.x() + 0.5, v.y0 + p.y() + 0.5); };
        const QPointF a = at(from), b = at(to);
        f->Scene_MouseDown(1, 0, float(a.x()), float(a.y()));
        f->Scene_MouseMove(1, 0, float(b.x()), float(b.y()));
        f->Scene_MouseUp(1, 0, float(b.x()), float(b.y()));
    }
};

}  // namespace

TEST(LayerHitRegions, EachWayALayerGetsItsRegionHoldsItsPixels)
{
    struct Result {
        QRegion got, want;
    };
    struct Case {
        const char* name;
        std::function<Result(Window&)> run;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Case cases[] = {
        {"open (the reader asks for alpha 10)",
         [](Window&) {
             std::vector<IconLayer> layers = {PatternLayer(-3.5f, 2.5f)};
             QByteArray bytes;
             QString error;
             EXPECT_TRUE(ClsStore().EncodeDocument(40, 30, 0, layers, 1, bytes, error));
             ClsStore::Document d;
             EXPECT_TRUE(ClsStore::DecodeDocument(bytes, d));
             if (d.Layers.size() != 1) return Result{QRegion(), QRegion(0, 0, 1, 1)};
             return Result{d.Layers[0].HitRegion, Pixels(d.Layers[0], 10)};
         }},
        {"import",
         [&dir](Window& w) {
             const QString path = dir.filePath(QStringLiteral("odd.png"));
             EXPECT_TRUE(Pattern(11, 9).save(path, "PNG"));
             ModGdiPlus::setFileDialogHook([path](const QString&, bool) { return path; });
             w.f->ui.Scene->Tag = QStringLiteral("Exist");
             w.f->m_Import_Click();
             ModGdiPlus::setFileDialogHook({});
             EXPECT_EQ(w.Selected().Image.size(), QSize(11, 9));
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"copy of a selection, pasted",
         [](Window& w) {
             w.f->Filter().CreateCrop();
             w.f->Filter().SetCropDatas(13, 6, 19, 11, 0, 1.0f);
             w.f->m_Copy_Click();
             w.f->m_Paste_Click();
             EXPECT_EQ(w.f->Doc.LayerCount(), 3);
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"resize",
         [](Window& w) {
             IconLayer& l = w.Selected();
             l.Width = 13.0f;
             l.Height = 10.0f;
             EXPECT_TRUE(layeradjust::ResizeCommit(l, w.f->Filter()));
             return Result{l.HitRegion, Pixels(l, 1)};
         }},
        {"quarter turn",
         [](Window& w) {
             EXPECT_TRUE(layerops::FlipRotateSelected(w.f->Doc, layerops::Rotate90CW));
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"image replaced",
         [](Window& w) {
             EXPECT_TRUE(layerops::ReplaceImage(w.f->Doc, Pattern(5, 4), 5, 4));
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"merge down (the union of both regions, each where it was shown)",
         [](Window& w) {
             // Both drawn at their own sizes from (-4, 2) and (12, 6): the merged layer from (-4, 2).
             const QRegion both =
                 Pixels(w.f->Doc.Layers[0], 1).united(Pixels(w.f->Doc.Layers[1], 1).translated(12 + 4, 6 - 2));
             EXPECT_TRUE(layerops::MergeDown(w.f->Doc));
             return Result{w.Selected().HitRegion, both};
         }},
        {"moved by the move tool",
         [](Window& w) {
             w.Drag(canvas::Move, {14, 8}, {17, 10});
             EXPECT_EQ(w.Selected().Left, 16.0f);  // 12.5 + 3 rounded to even
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"style that adds a layer (reflection)",
         [](Window& w) {
             w.f->m_Reflection_Click();
             EXPECT_EQ(w.f->Doc.LayerCount(), 3);
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"style that redraws the layer (fresh)",
         [](Window& w) {
             w.f->m_freshstyle_Click();
             EXPECT_EQ(w.f->History.UndoPos(), 1);
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
        {"stroke",
         [](Window& w) {
             w.f->ColorSlots[0] = 0x05102030u;
             w.Drag(canvas::FilledRectangle, {13, 6}, {16, 9});
             return Result{w.Selected().HitRegion, Pixels(w.Selected(), 1)};
         }},
    };
    for (const Case& c : cases) {
        Window w;
        const Result r = c.run(w);
        EXPECT_FALSE(r.want.isEmpty()) << c.name;
        const QRegion off = r.got.xored(r.want);
        EXPECT_TRUE(off.isEmpty()) << c.name << ": differs at " << off.boundingRect().x() << ","
                                   << off.boundingRect().y();
    }
}

// The move tool, driven by real pointer input on the canvas, drags the layer shown under the
// pointer: a layer drawn larger than its bitmap is taken all over its drawn rectangle, one drawn
// smaller only there, and a layer clipped to the rounded square of a clip layer below only
// inside the square (after a rounded style, a press outside the rounded background does not
// move the icon). A layer nudged with the arrow keys is taken where it is shown now, and
// nothing is taken beside the page, where nothing is shown.
TEST(LayerHitRegions, TheMoveToolDragsTheLayerShownUnderThePointer)
{
    const auto opaque = [](int side, float left, float top, int drawn, QRgb colour) {
        IconLayer l;
        l.Image = QImage(side, side, QImage::Format_ARGB32);
        l.Image.fill(colour);
        l.BaseWidth = l.BaseHeight = side;
        l.Left = l.OldLeft = float(left);
        l.Top = l.OldTop = float(top);
        l.Width = l.Height = l.OldWidth = l.OldHeight = float(drawn);
        hitregion::Rebuild(l);
        return l;
    };
    struct Case {
        const char* name;
        std::vector<IconLayer> layers;
        QPoint press;
        int moved;       // the layer the drag moves, -1 none
        int nudged = -1;  // the layer selected and nudged right before the press
    };
    const IconLayer page = opaque(200, 0, 0, 200, 0xFF808080u);
    IconLayer square = opaque(100, 50, 50, 100, 0xFF2040C0u);
    square.HasClipPath = -1;
    const Case cases[] = {
        {"40 x 40 drawn 120 x 120, inside its drawn rectangle", {page, opaque(40, 30, 30, 120, 0xFFC02020u)}, {120, 120}, 1},
        {"180 x 180 drawn 45 x 45, where the layer below shows", {page, opaque(180, 10, 10, 45, 0xFFC02020u)}, {100, 100}, 0},
        {"180 x 180 drawn 45 x 45, on it", {page, opaque(180, 10, 10, 45, 0xFFC02020u)}, {30, 30}, 1},
        {"clipped, outside the rounded square", {page, square, opaque(200, 0, 0, 200, 0xFFC02020u)}, {20, 20}, 0},
        {"clipped, in a corner the rounding cuts off", {page, square, opaque(200, 0, 0, 200, 0xFFC02020u)}, {51, 51}, 1},
        {"clipped, inside the rounded square", {page, square, opaque(200, 0, 0, 200, 0xFFC02020u)}, {100, 100}, 2},
        {"nudged from 10.5 to 11.5, at its last column", {page, opaque(40, 10.5f, 30, 40, 0xFFC02020u)}, {51, 40}, 1, 1},
        {"beside the page, where a layer runs past it", {page, opaque(60, 170, 10, 60, 0xFFC02020u)}, {215, 30}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.f->Doc.PageWidth = w.f->Doc.PageHeight = 200;
        w.f->Doc.Layers = c.layers;
        w.f->Doc.SelectedLayer = -1;
        w.f->Form_Resize();
        w.f->RenderDocument(5, true);
        w.f->Tools.Current = canvas::Move;
        if (c.nudged >= 0) {
            w.f->Doc.SelectedLayer = int16_t(c.nudged);
            w.f->ui.Scene->setFocus();
            QTest::keyClick(w.f->ui.Scene, Qt::Key_Right);
            ASSERT_EQ(w.f->Doc.Layers[size_t(c.nudged)].Left, c.layers[size_t(c.nudged)].Left + 1);
        }
        const canvas::PageView v = w.f->SceneView();
        ASSERT_EQ(v.zoom, 1.0);
        const auto at = [&](QPoint p) { return QPoint(v.x0 + p.x(), v.y0 + p.y()); };
        QTest::mousePress(w.f->ui.Scene, Qt::LeftButton, {}, at(c.press));
        QTest::mouseMove(w.f->ui.Scene, at(c.press + QPoint(7, 3)));
        QTest::mouseRelease(w.f->ui.Scene, Qt::LeftButton, {}, at(c.press + QPoint(7, 3)));
        for (size_t i = 0; i < c.layers.size(); ++i) {
            const bool moved = int(i) == c.moved;
            // The drag ends at whole pixels (halves to even): 11.5 + 7 gives 18.
            const float left = c.layers[i].Left + (int(i) == c.nudged ? 1.0f : 0.0f);
            EXPECT_EQ(w.f->Doc.Layers[i].Left, moved ? canvas::DraggedPosition(left, 0, 7, 1.0) : left) << "layer " << i;
            EXPECT_EQ(w.f->Doc.Layers[i].Top, c.layers[i].Top + (moved ? 3.0f : 0.0f)) << "layer " << i;
        }
    }
}
