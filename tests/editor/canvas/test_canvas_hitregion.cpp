// A layer's hit region after a stroke: updated from the stroke's rectangle alone when the region
// is known to be the one built from the bitmap the stroke began on, rebuilt whole otherwise, and
// in both cases the rectangles a whole rebuild gives.
#include "editor/canvas/CanvasInput.h"
#include "editor/document/HitRegion.h"
#include "editor/window/mForm.h"
#include "TestSupport.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

std::vector<QRect> Rects(const QRegion& r) { return {r.begin(), r.end()}; }

// The hit region a whole rebuild gives for the layer as it is.
std::vector<QRect> Rebuilt(const IconLayer& layer)
{
    IconLayer copy = layer;
    hitregion::Rebuild(copy);
    return Rects(copy.HitRegion);
}

// Rows of runs, some repeated (tall bands), some alpha just at the threshold.
QImage Runs(int w, int h, std::mt19937& rng)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = 0; y < h; ++y) {
        if (y > 0 && rng() % 3 == 0) {
            std::memcpy(img.scanLine(y), img.constScanLine(y - 1), size_t(w) * 4);
            continue;
        }
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = rng() % 4 == 0 ? 0u : qRgba(10, 20, 30, int(rng() % 3));
    }
    return img;
}

IconLayer RunsLayer(int left, int top, int w, int h, std::mt19937& rng)
{
    IconLayer l;
    l.Image = Runs(w, h, rng);
    l.Left = float(left);
    l.Top = float(top);
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    return l;
}

// Writes `r` (clipped) with one of a few fills: clear, opaque, alpha 1, or copies of the row
// above, so that runs join the ones beside the rectangle and bands the ones above and below.
void Edit(QImage& img, const QRect& r, int kind, std::mt19937& rng)
{
    const QRect c = r & img.rect();
    for (int y = c.top(); y <= c.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto* above = y > 0 ? reinterpret_cast<const QRgb*>(img.constScanLine(y - 1)) : nullptr;
        for (int x = c.left(); x <= c.right(); ++x) {
            switch (kind) {
            case 0: row[x] = 0; break;
            case 1: row[x] = 0xFF00FF00u; break;
            case 2: row[x] = qRgba(1, 2, 3, 1); break;
            case 3: row[x] = above ? above[x] : 0u; break;
            default: row[x] = rng() % 2 ? 0u : 0x80808080u; break;
            }
        }
    }
}

// A shown window on a 64 x 48 page holding `layer` alone, selected, at 100 %, its region not built
// from its bitmap.
std::unique_ptr<mForm> RunsWindow(IconLayer layer)
{
    auto f = std::make_unique<mForm>();
    f->PromptHook = [] { return 1; };
    f->resize(900, 700);
    f->show();
    QApplication::processEvents();
    f->Doc.DocumentOpen = -1;
    f->Doc.PageWidth = 64;
    f->Doc.PageHeight = 48;
    layer.HitRegion = QRegion(layer.Image.rect());
    f->Doc.Layers = {std::move(layer)};
    f->Doc.SelectedLayer = 0;
    f->Zoom.Factor = 1.0;
    f->Form_Resize();
    f->RenderDocument(5, true);
    f->RefreshLayerPanel();
    f->ClearUndo();
    return f;
}

}  // namespace

// Random edits written through the layer stack, each told by its rectangle (some reaching past
// the bitmap, some empty, some two before one refresh), on a layer placed off the page's origin:
// the region is a whole rebuild's after every refresh.
TEST(HitRegionRefresh, EveryEditGivesTheRectanglesOfAWholeRebuild)
{
    std::mt19937 rng(7);
    LayerStack stack = {RunsLayer(-3, 5, 37, 29, rng)};
    IconLayer& layer = stack[0];
    layer.HitRegion = QRegion(-3, 5, 37, 29);  // not built from the bitmap: the first refresh rebuilds
    hitregion::Memo memo;
    for (int i = 0; i < 400; ++i) {
        for (int k = 0; k < 1 + (i % 3 == 0); ++k) {
            const QRect r(int(rng() % 45) - 4, int(rng() % 37) - 4, int(rng() % 14), int(rng() % 12));
            const int kind = int(rng() % 5);
            stack.Write(0, r, [&] { Edit(layer.Image, r, kind, rng); });
        }
        hitregion::Refresh(layer, stack, memo);
        ASSERT_EQ(Rects(layer.HitRegion), Rebuilt(layer)) << "edit " << i;
    }
}

// The region is updated from the rectangles told only while it is the one last built from the
// bitmap those writes began with, wherever the layer lies: a pixel changed outside them (inside
// a write that said otherwise) then stays unseen. Anything else between two refreshes makes the
// next one a whole rebuild.
TEST(HitRegionRefresh, OnlyARegionBuiltFromTheSameBitmapIsUpdatedInPlace)
{
    struct Case {
        const char* name;
        std::function<void(LayerStack&)> between;  // what happens after the first refresh
        bool wholeRebuild;
    };
    const Case cases[] = {
        {"nothing", [](LayerStack&) {}, false},
        {"another write told", [](LayerStack& s) { s.Write(0, QRect(0, 0, 1, 1), [&s] { s[0].Image.setPixel(0, 0, 0); }); },
         false},
        {"hit region replaced", [](LayerStack& s) { s[0].HitRegion = QRegion(s[0].HitRegion.boundingRect()); }, true},
        {"layer moved", [](LayerStack& s) { s[0].Left += 2; }, false},
        {"bitmap written untold", [](LayerStack& s) { s[0].Image.bits(); }, true},
        {"bitmap replaced", [](LayerStack& s) { s[0].Image = s[0].Image.copy(); }, true},
        {"bitmap about to be replaced", [](LayerStack& s) { s.WillReplace(0); }, true},
        {"another layer's", [](LayerStack& s) { s[0].Key = IconLayer::NewKey(); }, true},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(3);
        LayerStack stack = {RunsLayer(4, 2, 20, 16, rng)};
        IconLayer& layer = stack[0];
        Edit(layer.Image, QRect(15, 12, 1, 1), 0, rng);
        hitregion::Memo memo;
        hitregion::Refresh(layer, stack, memo);
        c.between(stack);
        const QRect announced(2, 2, 5, 5);
        stack.Write(0, announced, [&] {
            Edit(layer.Image, announced, 1, rng);
            Edit(layer.Image, QRect(15, 12, 1, 1), 1, rng);  // outside the announced rectangle
        });
        hitregion::Refresh(layer, stack, memo);
        EXPECT_TRUE(layer.HitRegion.contains(QPoint(4, 4))) << c.name;
        EXPECT_EQ(layer.HitRegion.contains(QPoint(15, 12)), c.wholeRebuild) << c.name;
        if (c.wholeRebuild) {
            EXPECT_EQ(Rects(layer.HitRegion), Rebuilt(layer)) << c.name;
        }
    }
}

// Strokes of every drawing tool through the window's canvas handlers, with Undo, Redo and a
// key nudge between them: after each release the layer's region is a whole rebuild's.
TEST(HitRegionRefresh, StrokeReleasesInTheWindowLeaveTheRegionOfTheBitmap)
{
    testsupport::clearSettings();
    std::mt19937 rng(11);
    const auto f = RunsWindow(RunsLayer(5, 4, 50, 40, rng));
    const canvas::PageView v = f->SceneView();
    auto at = [&](int x, int y) { return QPointF(v.x0 + x + 0.5, v.y0 + y + 0.5); };
    const int32_t tools[] = {canvas::Pencil, canvas::Line, canvas::Rectangle, canvas::Ellipse, canvas::FilledRectangle,
                             canvas::FilledEllipse};
    for (int i = 0; i < 60; ++i) {
        f->Tools.Current = tools[i % 6];
        f->ColorSlots[0] = i % 3 == 0 ? 0x01102030u : 0xFF2040FFu;
        QPointF p = at(int(rng() % 70) - 3, int(rng() % 54) - 3);
        f->Scene_MouseDown(1, 0, float(p.x()), float(p.y()));
        for (int k = 0; k < 4; ++k) {
            p = at(int(rng() % 70) - 3, int(rng() % 54) - 3);
            f->Scene_MouseMove(1, i % 5 == 0 ? 1 : 0, float(p.x()), float(p.y()));
        }
        f->Scene_MouseUp(1, i % 5 == 0 ? 1 : 0, float(p.x()), float(p.y()));
        ASSERT_EQ(Rects(f->Doc.Layers[0].HitRegion), Rebuilt(f->Doc.Layers[0])) << "stroke " << i;
        if (i % 7 == 3) f->UndoStep();
        if (i % 7 == 4) f->RedoStep();
        if (i % 11 == 5) f->Scene_KeyDown(Qt::Key_Right, 0);
    }
    f->Doc.Modified = 0;
    f->close();
}

// A release right after Ctrl+Z, Ctrl+Y or both reads the bitmap only where the notices say it
// changed (the undone stroke's rectangle and the new stroke's), as a release after a stroke does:
// a pixel changed behind the layer stack's back elsewhere stays out of the region, which is
// otherwise a whole rebuild's.
TEST(HitRegionRefresh, AReleaseAfterUndoOrRedoReadsOnlyTheChangedRectangles)
{
    struct Case {
        const char* name;
        std::vector<char> between;  // 'z' Ctrl+Z, 'y' Ctrl+Y, after the strokes before
    };
    const Case cases[] = {{"a stroke", {}}, {"Ctrl+Z", {'z'}}, {"Ctrl+Z, Ctrl+Y", {'z', 'y'}}, {"Ctrl+Z twice", {'z', 'z'}},
                          {"Ctrl+Z twice, Ctrl+Y", {'z', 'z', 'y'}}};
    testsupport::clearSettings();
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        IconLayer clear = RunsLayer(5, 4, 50, 40, rng);
        clear.Image.fill(0);  // every stroke adds to the region
        const auto f = RunsWindow(clear);
        f->Tools.Current = canvas::Rectangle;
        f->ColorSlots[0] = 0xFF2040FFu;
        const canvas::PageView v = f->SceneView();
        auto stroke = [&](int x0, int y0, int x1, int y1) {
            f->Scene_MouseDown(1, 0, float(v.x0 + x0 + 0.5), float(v.y0 + y0 + 0.5));
            f->Scene_MouseMove(1, 0, float(v.x0 + x1 + 0.5), float(v.y0 + y1 + 0.5));
            f->Scene_MouseUp(1, 0, float(v.x0 + x1 + 0.5), float(v.y0 + y1 + 0.5));
        };
        stroke(8, 6, 20, 12);
        stroke(30, 8, 40, 14);
        for (char k : c.between) k == 'z' ? f->UndoStep() : f->RedoStep();
        IconLayer& l = f->Doc.Layers[0];
        // Untold, the bitmap keeping its cache key: a whole read would find it.
        const QPoint hidden(46, 36);
        const_cast<QRgb*>(reinterpret_cast<const QRgb*>(l.Image.constScanLine(hidden.y())))[hidden.x()] = 0xFF000000u;
        stroke(10, 24, 24, 30);
        EXPECT_FALSE(l.HitRegion.contains(hidden)) << c.name << ": the whole bitmap was read";
        const_cast<QRgb*>(reinterpret_cast<const QRgb*>(l.Image.constScanLine(hidden.y())))[hidden.x()] = 0;
        EXPECT_EQ(Rects(l.HitRegion), Rebuilt(l)) << c.name;
        EXPECT_TRUE(l.HitRegion.contains(QPoint(10 - 5, 24 - 4))) << c.name;  // the last stroke's first pixel
        f->Doc.Modified = 0;
        f->close();
    }
}
