// Shape drawing on a bitmap and the canvas conversions, without a window.
#include "editor/canvas/CanvasInput.h"
#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"
#include "editor/canvas/ShapeDraw.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Rectangles in failure messages.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

QImage Blank(int w = 40, int h = 40) { return testsupport::solidImage(w, h, 0x00000000u); }

uint32_t At(const QImage& img, int x, int y) { return img.pixel(x, y); }

// Bounding box of the pixels with any alpha.
QRect Painted(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

QImage Draw(int tool, QPoint from, QPoint to, int shift = 0, int fill = 0, bool isFinal = true, bool aa = false,
            int pen = 1, QSize size = {40, 40})
{
    QImage img = Blank(size.width(), size.height());
    shapes::ShapeParams p;
    p.tool = tool;
    p.from = from;
    p.to = to;
    p.shift = int16_t(shift);
    p.fillType = fill;
    p.isFinal = isFinal;
    p.antialias = aa;
    p.c0 = kRed;
    p.c1 = kBlue;
    p.penWidth = pen;
    std::vector<QPointF> points;
    shapes::DrawShape(img, p, points);
    return img;
}

}  // namespace

TEST(ShapeDraw, RectanglesCoverThePressPixelToThePointerPixel)
{
    // The same pixels whichever way the drag goes, both end pixels included, nothing before.
    const std::pair<QPoint, QPoint> drags[] = {{{10, 10}, {13, 12}}, {{13, 12}, {10, 10}},
                                               {{13, 10}, {10, 12}}, {{10, 12}, {13, 10}}};
    for (int tool : {canvas::FilledRectangle, canvas::Rectangle})
        for (const auto& [a, b] : drags) {
            const QImage img = Draw(tool, a, b);
            EXPECT_EQ(Painted(img), QRect(QPoint(10, 10), QPoint(13, 12))) << tool << " " << a.x() << "," << a.y();
            EXPECT_EQ(At(img, 10, 10), kRed);
            EXPECT_EQ(At(img, 13, 12), kRed);
        }
    // A drag that stays on its press pixel fills that pixel alone.
    EXPECT_EQ(Painted(Draw(canvas::FilledRectangle, {7, 8}, {7, 8})), QRect(7, 8, 1, 1));
    EXPECT_EQ(Painted(Draw(canvas::Rectangle, {7, 8}, {7, 8})), QRect(7, 8, 1, 1));
}

TEST(ShapeDraw, ShiftAloneSquaresCtrlShiftDoesNot)
{
    // A 10 x 4 drag squared to 10 x 10, growing right and down from the smaller corner
    // whichever way the drag goes; circles likewise.
    const struct {
        QPoint a, b;
        QRect square;
    } cases[] = {{{5, 5}, {15, 9}, QRect(QPoint(5, 5), QPoint(15, 15))},
                 {{25, 19}, {15, 15}, QRect(QPoint(15, 15), QPoint(25, 25))},
                 {{20, 20}, {24, 10}, QRect(QPoint(20, 10), QPoint(30, 20))},
                 {{20, 14}, {10, 18}, QRect(QPoint(10, 14), QPoint(20, 24))}};
    for (const auto& c : cases) {
        for (int tool : {canvas::FilledRectangle, canvas::Rectangle, canvas::FilledEllipse})
            EXPECT_EQ(Painted(Draw(tool, c.a, c.b, 1)), c.square) << tool << " " << c.a.x();
        const QRect spanned(QPoint(std::min(c.a.x(), c.b.x()), std::min(c.a.y(), c.b.y())),
                            QPoint(std::max(c.a.x(), c.b.x()), std::max(c.a.y(), c.b.y())));
        EXPECT_EQ(Painted(Draw(canvas::FilledRectangle, c.a, c.b, 3)), spanned) << c.a.x();
    }
    // Shift leaves the ends of a line alone.
    EXPECT_EQ(Painted(Draw(canvas::Line, {5, 5}, {15, 9}, 1)), Painted(Draw(canvas::Line, {5, 5}, {15, 9}, 0)));
}

TEST(ShapeDraw, RectanglesAreNeverAntialiased)
{
    for (int tool : {canvas::Rectangle, canvas::FilledRectangle}) {
        const QImage img = Draw(tool, {10, 10}, {20, 16}, 0, 0, true, true, 3);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int a = qAlpha(img.pixel(x, y));
                EXPECT_TRUE(a == 0 || a == 255) << tool << " at " << x << "," << y;
            }
    }
    // The outline runs on the press and pointer pixels' rows and columns.
    const QImage outline = Draw(canvas::Rectangle, {10, 10}, {20, 16});
    EXPECT_EQ(Painted(outline), QRect(QPoint(10, 10), QPoint(20, 16)));
    EXPECT_EQ(At(outline, 14, 12), 0u);
    // An antialiased ellipse has soft edge pixels.
    const QImage soft = Draw(canvas::FilledEllipse, {10, 10}, {20, 16}, 0, 0, true, true);
    bool partial = false;
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x) partial = partial || (qAlpha(soft.pixel(x, y)) % 255 != 0);
    EXPECT_TRUE(partial);
}

TEST(ShapeDraw, PencilClickLeavesADotAndAStrokeJoinsItsPoints)
{
    QImage img = Blank();
    shapes::ShapeParams p;
    p.tool = canvas::Pencil;
    p.c0 = kRed;
    p.penWidth = 9;  // the pencil ignores the pen width
    std::vector<QPointF> points;
    p.from = p.to = QPoint(7, 8);
    p.isFinal = true;
    shapes::DrawShape(img, p, points);
    EXPECT_EQ(Painted(img), QRect(7, 8, 1, 1));
    EXPECT_EQ(points.size(), 1u);
    // The press pixel of a stroke is painted at once, before any move.
    img = Blank();
    points.clear();
    p.isFinal = false;
    shapes::DrawShape(img, p, points);
    EXPECT_EQ(Painted(img), QRect(7, 8, 1, 1));
    // A one-pixel line of no length is its press pixel alone, smoothed or not.
    for (bool aa : {false, true}) EXPECT_EQ(Painted(Draw(canvas::Line, {7, 8}, {7, 8}, 0, 0, true, aa)), QRect(7, 8, 1, 1));

    // A stroke: each call redraws every point on a fresh copy.
    const QImage base = Blank();
    points.clear();
    p.isFinal = false;
    for (QPoint q : {QPoint(2, 2), QPoint(10, 2), QPoint(10, 6)}) {
        img = base;
        p.to = q;
        shapes::DrawShape(img, p, points);
    }
    EXPECT_EQ(Painted(img), QRect(QPoint(2, 2), QPoint(10, 6)));
    for (int x = 2; x <= 10; ++x) EXPECT_EQ(At(img, x, 2), kRed) << x;
    for (int y = 2; y <= 6; ++y) EXPECT_EQ(At(img, 10, y), kRed) << y;
    EXPECT_EQ(At(img, 5, 4), 0u);
    // A translucent colour is laid once on every pixel, joins included.
    p.c0 = 0x80FF0000u;
    points.clear();
    for (QPoint q : {QPoint(2, 2), QPoint(10, 2), QPoint(10, 6)}) {
        img = base;
        p.to = q;
        shapes::DrawShape(img, p, points);
    }
    for (QPoint q : {QPoint(2, 2), QPoint(6, 2), QPoint(10, 2), QPoint(10, 6)}) EXPECT_EQ(qAlpha(At(img, q.x(), q.y())), 128);
}

TEST(ShapeDraw, GradientsRunFromThePressPoint)
{
    // Horizontal, drawn right to left: slot 0's colour at the right, where the drag began.
    const QImage h = Draw(canvas::FilledRectangle, {30, 10}, {10, 14}, 0, 1);
    EXPECT_GT(qRed(h.pixel(29, 12)), 200);
    EXPECT_GT(qBlue(h.pixel(10, 12)), 200);
    // Vertical, top to bottom.
    const QImage v = Draw(canvas::FilledRectangle, {10, 10}, {14, 30}, 0, 2);
    EXPECT_GT(qRed(v.pixel(12, 10)), 200);
    EXPECT_GT(qBlue(v.pixel(12, 29)), 200);
    // Pixel by pixel: slot 0 on the press pixel, slot 1 on the pointer's; alike with and
    // without antialiasing.
    for (const bool aa : {false, true}) {
        const int tool = aa ? canvas::FilledEllipse : canvas::FilledRectangle;
        const QImage x = Draw(tool, {10, 9}, {14, 13}, 0, 1, true, aa);
        if (!aa) {
            EXPECT_EQ(x.pixel(14, 11), kBlue);
        }
        EXPECT_NEAR(qRed(x.pixel(12, 11)), 128, 1) << aa;
        EXPECT_NEAR(qRed(x.pixel(11, 11)), 191, 1) << aa;
        const QImage y = Draw(tool, {9, 10}, {13, 14}, 0, 2, true, aa);
        if (!aa) {
            EXPECT_EQ(y.pixel(11, 14), kBlue);
        }
        EXPECT_NEAR(qRed(y.pixel(11, 12)), 128, 1) << aa;
    }
    EXPECT_EQ(Draw(canvas::FilledRectangle, {10, 10}, {14, 12}, 0, 1).pixel(10, 11), kRed);
    // A zero-length axis draws nothing.
    EXPECT_TRUE(Painted(Draw(canvas::FilledRectangle, {10, 10}, {10, 20}, 0, 1)).isEmpty());
    EXPECT_TRUE(Painted(Draw(canvas::FilledRectangle, {10, 10}, {20, 10}, 0, 2)).isEmpty());
    // Radial: slot 0 in the middle, slot 1 towards the outline, the pointer's column and row
    // as the press pixel's.
    const QImage r = Draw(canvas::FilledRectangle, {10, 10}, {30, 30}, 0, 3);
    EXPECT_EQ(r.pixel(20, 20), kRed);
    for (const QPoint q : {QPoint(10, 20), QPoint(30, 20), QPoint(20, 10), QPoint(20, 30)}) {
        EXPECT_GT(qBlue(r.pixel(q)), 200) << q.x() << "," << q.y();
        EXPECT_EQ(qAlpha(r.pixel(q)), 255) << q.x() << "," << q.y();
    }
    EXPECT_EQ(qAlpha(r.pixel(9, 20)), 0);
    EXPECT_EQ(qAlpha(r.pixel(31, 20)), 0);
    // Nothing beyond the drag, not even where an antialiased edge reaches past it.
    const QImage e = Draw(canvas::FilledEllipse, {10, 10}, {30, 30}, 0, 3, true, true);
    EXPECT_EQ(e.pixel(20, 20), kRed);
    for (int x = 31; x < 40; ++x) EXPECT_EQ(qAlpha(e.pixel(x, 20)), 0) << x;
}

TEST(ShapeDraw, EveryShapeCoversThePressPixelToThePointerPixel)
{
    // Pointer on the canvas at several zooms over a layer set off from the page; the press
    // on the far corner of its canvas pixels, the pointer on the near one. Every tool and fill
    // covers the drag's rectangle and nothing else, alike in the preview and the final draw,
    // and a large shape is whole on each side.
    IconLayer layer;
    layer.Left = 3;
    layer.Top = 2;
    const QRect large(QPoint(28, 18), QPoint(57, 36));  // 30 x 19 layer pixels
    const QRect drags[] = {large, QRect(5, 5, 2, 7), QRect(5, 5, 6, 8), QRect(5, 5, 4, 1), QRect(5, 5, 1, 1)};
    for (const double zoom : {1.0, 1.5, 3.0}) {
        const canvas::PageView v = canvas::MakePageView(400, 300, 80, 60, zoom, 0, 10, 0, 10);
        const auto canvasPoint = [&](QPoint px, bool farCorner) {
            const QRect c = v.ToCanvas(QRect(px + QPoint(3, 2), QSize(1, 1)));
            return farCorner ? QPointF(c.right() + 0.9, c.bottom() + 0.9) : QPointF(c.topLeft());
        };
        for (const QRect& drag : drags) {
            const QPoint corners[][2] = {{drag.topLeft(), drag.bottomRight()}, {drag.bottomRight(), drag.topLeft()},
                                         {drag.topRight(), drag.bottomLeft()}, {drag.bottomLeft(), drag.topRight()}};
            for (const auto& [a, b] : corners) {
                const QPointF ca = canvasPoint(a, true), cb = canvasPoint(b, false);
                for (int tool = canvas::Line; tool <= canvas::FilledEllipse; ++tool)
                    for (int fill = 0; fill <= 3; ++fill)
                        for (const bool final : {false, true}) {
                            // A gradient along an axis of no length draws nothing.
                            if ((fill == 1 && drag.width() == 1) || (fill == 2 && drag.height() == 1)) continue;
                            QImage img = testsupport::solidImage(80, 60, 0x00000000u);
                            shapes::ShapeParams p;
                            p.tool = tool;
                            p.from = v.ToLayer(layer, ca.x(), ca.y());
                            p.to = v.ToLayer(layer, cb.x(), cb.y());
                            p.fillType = fill;
                            p.isFinal = final;
                            p.antialias = final;
                            p.c0 = kRed;
                            p.c1 = kBlue;
                            std::vector<QPointF> points;
                            shapes::DrawShape(img, p, points);
                            const std::string what =
                                "zoom " + std::to_string(zoom) + " tool " + std::to_string(tool) + " fill " +
                                std::to_string(fill) + " from " + std::to_string(a.x()) + "," + std::to_string(a.y()) +
                                " to " + std::to_string(b.x()) + "," + std::to_string(b.y()) +
                                (final ? " final" : " preview");
                            EXPECT_EQ(Painted(img), drag) << what;
                            if (tool == canvas::Line || drag != large) continue;
                            // Each side's middle pixel well covered, the opposite sides alike.
                            const QPoint mid = drag.center();
                            const int l = qAlpha(img.pixel(drag.left(), mid.y()));
                            const int r = qAlpha(img.pixel(drag.right(), mid.y()));
                            const int t = qAlpha(img.pixel(mid.x(), drag.top()));
                            const int bt = qAlpha(img.pixel(mid.x(), drag.bottom()));
                            EXPECT_GE(std::min({l, r, t, bt}), 160) << what;
                            EXPECT_LE(std::abs(l - r), 16) << what;
                            EXPECT_LE(std::abs(t - bt), 16) << what;
                        }
            }
        }
    }
    // A wider pen is centred on the outline, one more pixel each side for a pen of 3, the
    // same in the preview and the final draw, whatever the fill.
    for (int tool : {canvas::Rectangle, canvas::Ellipse})
        for (int fill : {0, 3})
            for (const bool final : {false, true}) {
                QImage img = testsupport::solidImage(80, 60, 0x00000000u);
                shapes::ShapeParams p;
                p.tool = tool;
                p.from = large.bottomRight();
                p.to = large.topLeft();
                p.fillType = fill;
                p.antialias = p.isFinal = final;
                p.c0 = kRed;
                p.c1 = kBlue;
                p.penWidth = 3;
                std::vector<QPointF> points;
                shapes::DrawShape(img, p, points);
                EXPECT_EQ(Painted(img), large.adjusted(-1, -1, 1, 1)) << tool << " " << fill << " " << final;
            }
}

TEST(ShapeDraw, SolidColourIsTheCurrentSlots)
{
    QImage img = Blank();
    shapes::ShapeParams p;
    p.tool = canvas::FilledRectangle;
    p.from = {5, 5};
    p.to = {8, 8};
    p.c0 = kRed;
    p.c1 = kBlue;
    p.currentSlot = 1;
    std::vector<QPointF> pts;
    shapes::DrawShape(img, p, pts);
    EXPECT_EQ(At(img, 6, 6), kBlue);
}

TEST(CanvasView, OneConversionWithThePaintedOrigin)
{
    // A 35-pixel page centred in a 600-pixel canvas is painted at x 282 (282.5 to even).
    const canvas::PageView v = canvas::MakePageView(600, 600, 35, 35, 1.0, 5, 10, 5, 10);
    EXPECT_EQ(v.x0, 282);
    EXPECT_EQ(v.ToDocument(282, 282), QPoint(0, 0));
    EXPECT_EQ(v.ToDocument(281.5f, 282), QPoint(-1, 0));  // rounded down, not toward zero
    EXPECT_EQ(v.ToDocument(316.9f, 316.9f), QPoint(34, 34));
    IconLayer l;
    l.Left = 10;
    l.Top = -3;
    EXPECT_EQ(v.ToLayer(l, 292, 282), QPoint(0, 3));
    // At zoom 0 (the zoom animation's start) input is not usable.
    EXPECT_FALSE(canvas::MakePageView(600, 600, 35, 35, 0.0, 5, 10, 5, 10).Usable());
    // A scroll maximum of 0 does not divide by zero.
    EXPECT_EQ(canvas::MakePageView(600, 600, 600, 600, 1.0, 0, 0, 0, 0).x0, 0);
}

TEST(CanvasView, ToolsActOnThePixelThePaintingShows)
{
    // A 200 x 150 page whose every pixel has its own colour, painted at whole and fractional
    // zooms, scrolled and not: every canvas pixel over the page shows the page pixel the tools
    // read there, and the tool outline of that page pixel covers exactly the canvas pixels
    // that show it.
    QImage page(200, 150, QImage::Format_ARGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, qRgba(x, y, (x * 7 + y) & 255, 255));
    IconDocument doc;
    doc.PageWidth = page.width();
    doc.PageHeight = page.height();
    doc.PageColor = int32_t(0xFFFFFFFFu);
    const struct {
        double zoom;
        int sceneW, sceneH, hs, hsMax;
    } cases[] = {{1.0, 300, 200, 5, 10}, {0.6, 300, 200, 5, 10}, {0.6000000000000001, 300, 200, 5, 10},
                 {0.8, 300, 200, 5, 10}, {5.0, 400, 300, 7, 10}, {5.8, 1164, 900, 5, 10},
                 {2.0 + 0.2 + 0.2 + 0.2 + 0.2, 500, 400, 3, 10}};
    for (const auto& c : cases) {
        const canvas::PageView v =
            canvas::MakePageView(c.sceneW, c.sceneH, page.width(), page.height(), c.zoom, c.hs, c.hsMax, 5, 10);
        const render::SceneGeometry geo = render::ComputeScene(page.width(), page.height(), c.zoom, c.sceneW,
                                                               c.sceneH, c.hs, c.hsMax, 5, 10);
        QImage canvasImg(c.sceneW, c.sceneH, QImage::Format_ARGB32_Premultiplied);
        render::PaintScene(canvasImg, doc, page, geo, 1.0f);
        int wrong = 0, wrongOutline = 0;
        for (int cy = std::max(0, v.y0); cy < std::min(c.sceneH, v.y0 + v.zh); ++cy)
            for (int cx = std::max(0, v.x0); cx < std::min(c.sceneW, v.x0 + v.zw); ++cx) {
                const QPoint p = v.ToDocument(cx + 0.5, cy + 0.5);
                if (!page.rect().contains(p) || canvasImg.pixel(cx, cy) != page.pixel(p)) ++wrong;
                if (!v.ToCanvas(QRect(p, QSize(1, 1))).contains(cx, cy)) ++wrongOutline;
            }
        EXPECT_EQ(wrong, 0) << c.zoom;
        EXPECT_EQ(wrongOutline, 0) << c.zoom;
        // The whole page is painted, edge to edge.
        EXPECT_EQ(v.ToCanvas(QRect(0, 0, page.width(), page.height())), QRect(v.x0, v.y0, v.zw, v.zh)) << c.zoom;
    }
    // The selected layer's frame runs on the canvas pixels that show the layer's edges.
    IconLayer l;
    l.Left = 37;
    l.Top = 21;
    l.Width = 101;
    l.Height = 55;
    doc.Layers.push_back(l);
    doc.SelectedLayer = 0;
    for (double z : {0.6, 0.8, 2.4, 5.8}) {
        const canvas::PageView v = canvas::MakePageView(700, 500, 200, 150, z, 3, 10, 7, 10);
        EXPECT_EQ(*render::SelectionFrame(doc, z, 700, 500, render::ScrollRatio(3, 10), render::ScrollRatio(7, 10)),
                  v.ToCanvas(QRect(37, 21, 101, 55)))
            << z;
    }
    // Zoom 0.6 held as 0.6000000000000001: canvas column 6 still shows page column 10.
    EXPECT_EQ(canvas::MakePageView(300, 200, 200, 150, 0.6000000000000001, 0, 10, 0, 10).ToDocument(6, 0).x(), 10);
    // The pick reads the pixel shown: at 0.6 the column that shows page x 2 gives x 2.
    const canvas::PageView v6 = canvas::MakePageView(300, 200, 200, 150, 0.6, 0, 10, 0, 10);
    for (int cx = v6.x0; cx < v6.x0 + 12; ++cx) {
        const std::optional<QPoint> picked = canvas::ShownPagePixel(page.size(), v6, cx, v6.y0 + 3);
        ASSERT_TRUE(picked) << cx;
        EXPECT_EQ(qRed(page.pixel(*picked)), v6.ToDocument(cx, v6.y0 + 3).x()) << cx;
        EXPECT_EQ(picked->x(), (2 * (cx - v6.x0) + 1) * 10 / 12) << cx;  // the page pixel under the column's centre
    }
}

TEST(CanvasView, LayerPixelsGoThroughTheLayersDrawnSize)
{
    // Layers stored at one size and drawn at another, bigger and smaller, on and off the page's
    // origin: every page pixel they cover shows the bitmap pixel the tools take there, and the
    // same scale runs on past their edges. At 2:1, 1.5x and 8 to 11 pixel centres fall exactly
    // on the border of two bitmap pixels.
    const struct {
        QSize bitmap;
        float left, top, width, height;
    } cases[] = {{{97, 61}, 0, 0, 155.2f, 97.6f},
                 {{97, 61}, 13.4f, 7, 155.2f, 97.6f},
                 {{120, 90}, 5, 9, 72, 54},
                 {{101, 77}, 2.5f, 3.5f, 100.6f, 77.4f},
                 {{40, 30}, 11, 4, 40, 30},
                 {{100, 100}, 20, 20, 50, 50},
                 {{40, 40}, 3, 5, 60, 60},
                 {{8, 8}, 7, 9, 11, 11}};
    for (const auto& s : cases) {
        SCOPED_TRACE(testing::Message() << "bitmap " << s.bitmap.width() << " x " << s.bitmap.height() << " drawn "
                                        << s.width << " x " << s.height << " at " << s.left << "," << s.top);
        IconDocument doc;
        doc.PageWidth = 200;
        doc.PageHeight = 150;
        IconLayer l;
        l.Image = QImage(s.bitmap, QImage::Format_ARGB32);
        for (int y = 0; y < s.bitmap.height(); ++y)
            for (int x = 0; x < s.bitmap.width(); ++x) l.Image.setPixel(x, y, qRgba(x, y, 99, 255));
        l.BaseWidth = s.bitmap.width();
        l.BaseHeight = s.bitmap.height();
        l.Left = s.left;
        l.Top = s.top;
        l.Width = s.width;
        l.Height = s.height;
        doc.Layers.push_back(l);
        render::Compositor compositor;
        ClsFilters filters;
        compositor.Compose(doc, filters);
        const QImage page = compositor.Page();
        const canvas::PageView v = canvas::MakePageView(300, 200, 200, 150, 1.0, 5, 10, 5, 10);
        int covered = 0, wrong = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb shown = page.pixel(x, y);
                if (qAlpha(shown) == 0) continue;
                ++covered;
                wrong += v.ToLayer(l, v.x0 + x + 0.5, v.y0 + y + 0.5) != QPoint(qRed(shown), qGreen(shown));
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(covered, num::CLng(s.width) * num::CLng(s.height));
        // Past the edges: a page pixel before the layer lies before its bitmap, one after it after.
        const QPoint before = render::LayerPixel(l, QPoint(num::CLng(s.left) - 1, num::CLng(s.top) - 1));
        const QPoint after = render::LayerPixel(l, QPoint(num::CLng(s.left + s.width), num::CLng(s.top + s.height)));
        EXPECT_TRUE(before.x() < 0 && before.y() < 0);
        EXPECT_TRUE(after.x() >= s.bitmap.width() && after.y() >= s.bitmap.height());
    }
    // Drawn at 1.6 times its size: page pixel (48, 32) shows bitmap pixel (30, 20).
    IconLayer big;
    big.BaseWidth = 97;
    big.BaseHeight = 61;
    big.Width = 155.2f;
    big.Height = 97.6f;
    EXPECT_EQ(render::LayerPixel(big, {48, 32}), QPoint(30, 20));
    EXPECT_EQ(render::LayerPixel(big, {30, 20}), QPoint(19, 12));
    EXPECT_EQ(render::LayerPixel(big, {-16, -16}), QPoint(-10, -10));
}

TEST(CanvasView, DragRoundsHalvesToEven)
{
    // At zoom 2, 3 canvas pixels are 1.5 page pixels: 11.5 and 12.5 both land on 12.
    EXPECT_EQ(canvas::DraggedPosition(10, 100, 103, 2.0), 12.0f);
    EXPECT_EQ(canvas::DraggedPosition(11, 100, 103, 2.0), 12.0f);
    EXPECT_EQ(canvas::DraggedPosition(11, 103, 100, 2.0), 10.0f);  // 9.5 to 10
}

TEST(CanvasTools, ToolButtonTable)
{
    struct Row {
        int button, code;
        bool pen, opacity;
    };
    for (const Row& r : {Row{1, 0, false, false}, Row{4, 1, false, true}, Row{5, 2, true, true},
                         Row{6, 4, true, true}, Row{7, 6, false, true}, Row{8, 3, true, true},
                         Row{9, 5, false, true}, Row{11, 7, false, true}}) {
        const canvas::ToolButton b = canvas::ToolButtonInfo(r.button);
        EXPECT_EQ(b.code, r.code) << r.button;
        EXPECT_EQ(b.penWidth, r.pen) << r.button;
        EXPECT_EQ(b.opacity, r.opacity) << r.button;
        EXPECT_EQ(b.fillFlyout, r.button >= 5 && r.button <= 9) << r.button;
    }
    EXPECT_FALSE(canvas::ToolButtonInfo(3).real);
    EXPECT_FALSE(canvas::ToolButtonInfo(10).real);
}

TEST(CanvasTools, BrushPanelSlideDoesNotCreep)
{
    // Closing from the open place steps down by 10 until at or past the bottom.
    canvas::SlideStep s{40, true};
    int steps = 0;
    while (s.running) {
        s = canvas::BrushSlide(s.top, false, 170);
        ++steps;
    }
    EXPECT_EQ(s.top, 170);
    EXPECT_EQ(steps, 13);
    // A slide that starts at or past its resting place does not move.
    EXPECT_EQ(canvas::BrushSlide(170, false, 170).top, 170);
    EXPECT_EQ(canvas::BrushSlide(200, false, 170).top, 200);
    EXPECT_EQ(canvas::BrushSlide(40, true, 170).top, 40);
    EXPECT_EQ(canvas::BrushSlide(35, true, 170).top, 35);
    const canvas::SlideStep up = canvas::BrushSlide(55, true, 170);
    EXPECT_EQ(up.top, 45);
    EXPECT_TRUE(up.running);
    EXPECT_EQ(canvas::BrushSlide(45, true, 170).top, 35);
}

// Smoothed shapes blend over translucent pixels and leave every pixel they do not cover with
// its bytes: the covered pixels are those an opaque drawing on a transparent bitmap paints.
TEST(ShapeDraw, SmoothedShapesKeepTheBytesOfPixelsTheyDoNotCover)
{
    QImage base(80, 60, QImage::Format_ARGB32);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgba((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255, 1 + (x * 7 + y * 13) % 200));
    const struct {
        int tool;
        QPoint from, to;
        int pen, fill;
    } cases[] = {{canvas::Line, {40, 30}, {57, 30}, 1, 0},     {canvas::Line, {12, 5}, {50, 41}, 3, 1},
                 {canvas::Ellipse, {10, 10}, {60, 40}, 1, 0},  {canvas::Ellipse, {20, 30}, {40, 45}, 4, 3},
                 {canvas::FilledEllipse, {5, 8}, {33, 50}, 1, 2}, {canvas::FilledEllipse, {30, 20}, {70, 55}, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " pen " << c.pen << " fill " << c.fill);
        shapes::ShapeParams p;
        p.tool = c.tool;
        p.from = c.from;
        p.to = c.to;
        p.fillType = c.fill;
        p.isFinal = true;
        p.antialias = true;
        p.penWidth = c.pen;
        p.c0 = kRed;
        p.c1 = kBlue;
        std::vector<QPointF> points;
        QImage coverage = testsupport::solidImage(80, 60, 0x00000000u);
        shapes::DrawShape(coverage, p, points);
        p.c0 = 0x96FF2000u;
        p.c1 = 0x8000A0FFu;
        QImage img = base.copy();
        shapes::DrawShape(img, p, points);
        int covered = 0, changed = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(coverage.pixel(x, y))) {
                    ++covered;
                    continue;
                }
                if (img.pixel(x, y) != base.pixel(x, y)) ++changed;
            }
        EXPECT_GT(covered, 0);
        EXPECT_EQ(changed, 0);
    }
}

TEST(ShapeDraw, WidePensReachHalfTheirWidthPastTheBoxOnEverySide)
{
    // Outlines of every size down to a click, thin ones included: a click painting its pixel, the
    // pen reaching at most half its width past each side, an odd pen as far on every side, an
    // even one a pixel further to the left and top than to the right and bottom, and the
    // changed rectangle holding all of it.
    const QPoint press(40, 20);
    const QPoint pointers[] = {{40, 20}, {40, 27}, {47, 20}, {41, 27}, {42, 35}, {52, 30}};
    for (int tool : {canvas::Rectangle, canvas::Ellipse})
        for (int fill : {0, 3})
            for (bool aa : {false, true})
                for (int pen : {2, 3, 4, 9, 12})
                    for (const QPoint& to : pointers) {
                        SCOPED_TRACE(testing::Message() << "tool " << tool << " fill " << fill << " aa " << aa
                                                        << " pen " << pen << " to " << to.x() << "," << to.y());
                        shapes::ShapeParams p;
                        p.tool = tool;
                        p.from = press;
                        p.to = to;
                        p.fillType = fill;
                        p.antialias = p.isFinal = aa;
                        p.penWidth = pen;
                        p.c0 = kRed;
                        p.c1 = kBlue;
                        QImage img = testsupport::solidImage(80, 60, 0x00000000u);
                        std::vector<QPointF> points;
                        shapes::DrawShape(img, p, points);
                        const QRect box(press, to), painted = Painted(img);
                        if (to == press) {
                            EXPECT_NE(qAlpha(img.pixel(press)), 0);
                        }
                        const int left = box.left() - painted.left(), right = painted.right() - box.right();
                        const int top = box.top() - painted.top(), bottom = painted.bottom() - box.bottom();
                        EXPECT_EQ(left - right, 1 - pen % 2);
                        EXPECT_EQ(top - bottom, 1 - pen % 2);
                        EXPECT_LE(std::max(left, top), pen / 2);
                        EXPECT_TRUE(shapes::ShapeBounds(p).contains(painted));
                    }
}

namespace {

// An outline's band where a scan line crosses it: the first pixel (x or y) met coming from
// `from`, how many pixels in a row are painted from there, and the highest alpha of the two
// pixels just outside them. A pixel counts from `level` alpha on.
struct Band {
    int first = -1, width = 0, spill = 0;
};
Band Cross(const QImage& img, QPoint from, QPoint step, int level)
{
    Band b;
    int before = 0;
    QPoint q = from;
    for (; img.rect().contains(q); q += step) {
        const int a = qAlpha(img.pixel(q));
        if (b.first < 0 && a < level) {
            before = a;
            continue;
        }
        if (b.first < 0) b.first = step.x() ? q.x() : q.y();
        if (a < level) break;
        ++b.width;
    }
    b.spill = std::max(before, img.rect().contains(q) ? qAlpha(img.pixel(q)) : 0);
    return b;
}

}  // namespace

TEST(ShapeDraw, PenPaintsItsWidthWithTheEvenPensExtraPixelUpAndLeft)
{
    // Every pen from 1 to 12 on the outline of a rectangle, of an ellipse and on a line across
    // and down: p pixels across on every side, p / 2 of them towards the top or left of the
    // outline and (p - 1) / 2 towards the bottom or right, the same in the aliased preview and
    // the smoothed final (where a pixel counts from 160 alpha and those beside the band stay
    // below 96). Lines run from the press pixel to the pointer pixel, both whole.
    const QRect box(QPoint(20, 15), QPoint(60, 45));
    const int midX = 40, midY = 30;
    struct Side {
        const char* name;
        QPoint from, step;
        int outline;     // the outline's pixel on the scan line (along a line: its first pixel)
        bool far;        // the band is met from the right or the bottom
        int length = 0;  // along a line: its length in pixels
    };
    const struct {
        int tool;
        QPoint a, b;
        std::vector<Side> sides;
    } shapes[] = {
        {canvas::Rectangle, box.topLeft(), box.bottomRight(),
         {{"left", {0, midY}, {1, 0}, box.left(), false},
          {"right", {79, midY}, {-1, 0}, box.right(), true},
          {"top", {midX, 0}, {0, 1}, box.top(), false},
          {"bottom", {midX, 59}, {0, -1}, box.bottom(), true}}},
        {canvas::Ellipse, box.bottomRight(), box.topLeft(),
         {{"left", {0, midY}, {1, 0}, box.left(), false},
          {"right", {79, midY}, {-1, 0}, box.right(), true},
          {"top", {midX, 0}, {0, 1}, box.top(), false},
          {"bottom", {midX, 59}, {0, -1}, box.bottom(), true}}},
        {canvas::Line, {20, midY}, {60, midY},
         {{"above", {midX, 0}, {0, 1}, midY, false},
          {"below", {midX, 59}, {0, -1}, midY, true},
          {"along", {0, midY}, {1, 0}, 20, false, 41}}},
        {canvas::Line, {midX, 45}, {midX, 15},
         {{"left of", {0, midY}, {1, 0}, midX, false},
          {"right of", {79, midY}, {-1, 0}, midX, true},
          {"along", {midX, 0}, {0, 1}, 15, false, 31}}},
    };
    for (const auto& s : shapes)
        for (int pen = 1; pen <= 12; ++pen)
            for (const bool final : {false, true}) {
                SCOPED_TRACE(testing::Message() << "tool " << s.tool << " from " << s.a.x() << "," << s.a.y() << " pen "
                                                << pen << (final ? " final" : " preview"));
                const QImage img = Draw(s.tool, s.a, s.b, 0, 0, final, final, pen, {80, 60});
                for (const Side& side : s.sides) {
                    const Band b = Cross(img, side.from, side.step, final ? 160 : 1);
                    EXPECT_LT(b.spill, 96) << side.name;
                    if (side.length) {
                        EXPECT_EQ(b.first, side.outline) << side.name;
                        EXPECT_EQ(b.width, side.length) << side.name;
                        continue;
                    }
                    const int outward = side.far ? b.first - side.outline : side.outline - b.first;
                    EXPECT_EQ(b.width, pen) << side.name;
                    EXPECT_EQ(outward, side.far ? (pen - 1) / 2 : pen / 2) << side.name;
                }
            }
    // Small boxes: a pen at least as wide as the box covers all of it, a box two pixels wider
    // than the pen keeps a hole (a rectangle's exactly the pixels inside the band), alike in
    // the preview and the final.
    for (const int tool : {canvas::Rectangle, canvas::Ellipse})
        for (const int n : {2, 3, 4, 5, 6, 8, 11})
            for (int pen = 1; pen <= 12; ++pen)
                for (const bool final : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "tool " << tool << " box " << n << " pen " << pen
                                                    << (final ? " final" : " preview"));
                    const QImage img = Draw(tool, {40, 20}, {40 + n - 1, 20 + n - 1}, 0, 0, final, final, pen, {80, 60});
                    int unpainted = 0;
                    for (int y = 20; y < 20 + n; ++y)
                        for (int x = 40; x < 40 + n; ++x) unpainted += qAlpha(img.pixel(x, y)) < (final ? 128 : 255);
                    if (n <= pen) { EXPECT_EQ(unpainted, 0); }
                    if (tool == canvas::Rectangle) { EXPECT_EQ(unpainted, std::max(0, n - pen - 1) * std::max(0, n - pen - 1)); }
                    if (n >= pen + 3) { EXPECT_LT(qAlpha(img.pixel(40 + (n - 1) / 2, 20 + (n - 1) / 2)), final ? 96 : 1); }
                }
}

TEST(ShapeDraw, ClicksAndOneRowOutlinesPaintThePensBand)
{
    // A rectangle outline one pixel wide or high, or a click, is the pen's band around its
    // pixels, solid; a line click leaves the round dot an ellipse click leaves. Alike in the
    // preview and the final.
    const struct {
        int tool;
        QPoint from, to;
        int pen;
        QRect painted;
        bool solid;
    } cases[] = {
        {canvas::Rectangle, {20, 20}, {20, 32}, 5, QRect(QPoint(18, 18), QPoint(22, 34)), true},
        {canvas::Rectangle, {32, 20}, {20, 20}, 4, QRect(QPoint(18, 18), QPoint(33, 21)), true},
        {canvas::Rectangle, {20, 20}, {20, 20}, 5, QRect(18, 18, 5, 5), true},
        {canvas::Rectangle, {20, 20}, {20, 20}, 12, QRect(14, 14, 12, 12), true},
        {canvas::Rectangle, {21, 21}, {20, 20}, 5, QRect(18, 18, 6, 6), true},
        {canvas::Rectangle, {20, 20}, {20, 20}, 1, QRect(20, 20, 1, 1), true},
        {canvas::Line, {20, 20}, {20, 20}, 12, QRect(14, 14, 12, 12), false},
        {canvas::Line, {20, 20}, {20, 20}, 5, QRect(18, 18, 5, 5), false},
        {canvas::Line, {20, 20}, {20, 20}, 2, QRect(19, 19, 2, 2), false},
        {canvas::Ellipse, {20, 20}, {20, 20}, 12, QRect(14, 14, 12, 12), false},
        {canvas::Ellipse, {20, 20}, {20, 20}, 5, QRect(18, 18, 5, 5), false},
    };
    for (const auto& c : cases)
        for (const bool final : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tool " << c.tool << " pen " << c.pen << " to " << c.to.x() << ","
                                            << c.to.y() << (final ? " final" : " preview"));
            const QImage img = Draw(c.tool, c.from, c.to, 0, 0, final, final, c.pen);
            EXPECT_EQ(Painted(img), c.painted);
            if (c.pen > 2 || !final) { EXPECT_EQ(qAlpha(img.pixel(20, 20)), 255); }  // a smoothed 2-pixel dot is soft
            int opaque = 0;
            for (int y = c.painted.top(); y <= c.painted.bottom(); ++y)
                for (int x = c.painted.left(); x <= c.painted.right(); ++x) opaque += qAlpha(img.pixel(x, y)) == 255;
            const int area = c.painted.width() * c.painted.height();
            if (c.solid) { EXPECT_EQ(opaque, area); }
            else if (c.pen > 4) { EXPECT_LT(opaque, area); }  // round: the corners are left out
        }
}

