#include "TestSupport.h"
#include "imaging/ClsFilters.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Rect {
    int32_t l = -7, t = -7, w = -7, h = -7;
    bool operator==(const Rect&) const = default;
};
void PrintTo(const Rect& r, std::ostream* os) { *os << r.l << "," << r.t << " " << r.w << "x" << r.h; }

Rect bounds(const ClsFilters& f)
{
    Rect r;
    f.GetRegionRect(r.l, r.t, r.w, r.h);
    return r;
}

// A layer whose every pixel is distinct, with a translucent one among them.
QImage patterned(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(x * 10, y * 10, 100, 255));
    img.setPixel(0, 0, qRgba(16, 32, 48, 128));
    return img;
}

struct CropResult {
    QImage layer, copy;
    float nLeft = -1, nTop = -1;
    int32_t nWidth = -1, nHeight = -1;
};

CropResult crop(ClsFilters& f, const QImage& layer, QPoint pos, QSize page, bool isCut, bool isCrop)
{
    CropResult r;
    r.layer = layer;
    r.copy = testsupport::solidImage(1, 1, 0xFF123456);  // sentinel: "nothing copied"
    f.CropImage(r.layer, r.copy, layer.width(), layer.height(), page.width(), page.height(), pos.x(), pos.y(),
                r.nLeft, r.nTop, r.nWidth, r.nHeight, isCut, isCrop);
    return r;
}

// Pixels (in the layer's own coordinates) cleared by a cut; every other pixel is unchanged.
void expectCut(const QImage& before, const QImage& after, const std::function<bool(int, int)>& cleared)
{
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.format(), QImage::Format_ARGB32);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            ASSERT_EQ(after.pixel(x, y), cleared(x, y) ? 0u : before.pixel(x, y)) << x << "," << y;
}

}  // namespace

TEST(CropSelection, Lifecycle)
{
    ClsFilters f;
    EXPECT_FALSE(f.SelectionOK());
    EXPECT_EQ(bounds(f), Rect{});  // no region: outputs untouched
    f.CreateCrop();
    EXPECT_FALSE(f.SelectionOK());
    f.SetCropDatas(0, 0, 10, 10, 0, 1.0f);
    EXPECT_TRUE(f.SelectionOK());
    f.ClearCrop();
    EXPECT_FALSE(f.SelectionOK());
    f.ClearCrop();  // a second drop touches nothing
    EXPECT_FALSE(f.SelectionOK());
    EXPECT_EQ(bounds(f), Rect{});
    EXPECT_FALSE(f.isInCropRregion(5, 5));

    // Nothing to copy or cut without a region.
    const QImage layer = patterned(4, 4);
    CropResult r = crop(f, layer, {0, 0}, {4, 4}, true, true);
    EXPECT_EQ(r.layer, layer);
    EXPECT_EQ(r.copy.size(), QSize(1, 1));
    EXPECT_EQ(r.nWidth, -1);

    // Drawing without a selection leaves the canvas.
    QImage canvas = testsupport::solidImage(8, 8, 0xFFFFFFFF);
    {
        QPainter p(&canvas);
        f.DrawCropRegion(p, 0, 0, 8, 8, 0, 0, 1);
    }
    EXPECT_EQ(canvas.pixel(3, 3), 0xFFFFFFFFu);

    // Any other shape type counts as a shape but adds no pixels.
    f.CreateCrop();
    f.SetCropDatas(0, 0, 10, 10, 2, 1.0f);
    EXPECT_TRUE(f.SelectionOK());
    EXPECT_EQ(bounds(f), (Rect{0, 0, 0, 0}));
}

TEST(CropSelection, Bounds)
{
    struct Shape {
        int x1, y1, x2, y2, type;
    };
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        Rect expected;
    } const cases[] = {
        {"union of two rectangles", {{0, 0, 10, 10, 0}, {5, 5, 15, 15, 0}}, {0, 0, 15, 15}},
        {"corners in any order", {{15, 9, 5, 2, 0}}, {5, 2, 10, 7}},
        {"x below 0 counts as 0", {{-4, -4, 6, 6, 0}}, {0, -4, 6, 10}},
        {"ellipse", {{0, 0, 10, 6, 1}}, {0, 0, 10, 6}},
        {"ellipse joins rectangle", {{20, 20, 30, 30, 1}, {0, 0, 2, 2, 0}}, {0, 0, 30, 30}},
    };
    for (const Case& c : cases) {
        ClsFilters f;
        f.CreateCrop();
        for (const Shape& s : c.shapes) f.SetCropDatas(s.x1, s.y1, s.x2, s.y2, static_cast<int16_t>(s.type), 3.0f);
        EXPECT_EQ(bounds(f), c.expected) << c.what;
    }
}

TEST(CropSelection, DrawAtZoomTwo)
{
    ClsFilters f;
    f.CreateCrop();
    f.SetCropDatas(10, 10, 30, 30, 0, 2.0f);
    f.SetCropDatas(50, 20, 70, 22, 0, 2.0f);  // reaches past the 60 x 60 page's right edge

    QImage canvas = testsupport::solidImage(300, 200, 0xFFFFFFFF);
    {
        QPainter p(&canvas);
        f.DrawCropRegion(p, 100, 50, 120, 120, 0, 0, 2.0f);
    }
    const QRgb white = 0xFFFFFFFF;
    const QRgb dark = canvas.pixel(100, 50);
    EXPECT_NE(dark, white);
    EXPECT_NEAR(qRed(dark), 155, 1);  // black at alpha 100 over white

    // The selection at canvas (120, 70, 40, 40) stays clear; the rest of the page darkens.
    for (QPoint p : {QPoint(120, 70), QPoint(159, 109), QPoint(140, 90), QPoint(210, 90)})
        EXPECT_EQ(canvas.pixel(p), white) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(119, 70), QPoint(160, 110), QPoint(120, 110), QPoint(219, 169), QPoint(200, 89)})
        EXPECT_EQ(canvas.pixel(p), dark) << p.x() << "," << p.y();
    // Outside the page only the part of the selection beyond its edge is darkened.
    EXPECT_EQ(canvas.pixel(225, 90), dark);
    EXPECT_EQ(canvas.pixel(225, 95), white);
    EXPECT_EQ(canvas.pixel(99, 50), white);

    // Hit tests use the drawn (canvas) selection.
    EXPECT_TRUE(f.isInCropRregion(120, 70));
    EXPECT_TRUE(f.isInCropRregion(159.9f, 109.9f));
    EXPECT_FALSE(f.isInCropRregion(119.9f, 70));
    EXPECT_FALSE(f.isInCropRregion(160, 100));
    EXPECT_FALSE(f.isInCropRregion(10, 10));  // page coordinates are not canvas coordinates
}

TEST(CropSelection, CutAndCopyTogether)
{
    ClsFilters f;
    f.CreateCrop();
    f.SetCropDatas(1, 4, 4, 9, 0, 1.0f);  // page x 1..3, y 4..8
    const QImage layer = patterned(6, 5);  // on the page at (0, 3): page x 0..5, y 3..7
    CropResult r = crop(f, layer, {0, 3}, {10, 10}, true, true);

    EXPECT_EQ(r.nLeft, 1);
    EXPECT_EQ(r.nTop, 4);
    ASSERT_EQ(r.copy.size(), QSize(3, 5));
    EXPECT_EQ(r.nWidth, 3);
    EXPECT_EQ(r.nHeight, 5);
    ASSERT_EQ(r.copy.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)  // page row 8 lies below the layer
            EXPECT_EQ(r.copy.pixel(x, y), y < 4 ? layer.pixel(x + 1, y + 1) : 0u) << x << "," << y;
    expectCut(layer, r.layer, [](int x, int y) { return x >= 1 && x <= 3 && y >= 1; });

    // A copy alone leaves the layer; a cut alone leaves nImg; the selection stays.
    CropResult copyOnly = crop(f, layer, {0, 3}, {10, 10}, false, true);
    EXPECT_EQ(copyOnly.layer, layer);
    EXPECT_EQ(copyOnly.copy, r.copy);
    CropResult cutOnly = crop(f, layer, {0, 3}, {10, 10}, true, false);
    EXPECT_EQ(cutOnly.copy.size(), QSize(1, 1));
    EXPECT_EQ(cutOnly.layer, r.layer);
    // Delete passes the layer's image as both the source and the result of a cut alone.
    QImage same = layer;
    float nLeft = -1, nTop = -1;
    int32_t nWidth = -1, nHeight = -1;
    f.CropImage(same, same, 6, 5, 10, 10, 0, 3, nLeft, nTop, nWidth, nHeight, true, false);
    EXPECT_EQ(same, r.layer);
    EXPECT_TRUE(f.SelectionOK());
    EXPECT_EQ(bounds(f), (Rect{1, 4, 3, 5}));

    // The translucent pixel is copied exactly.
    f.CreateCrop();
    f.SetCropDatas(0, 3, 1, 4, 0, 1.0f);
    r = crop(f, layer, {0, 3}, {10, 10}, false, true);
    EXPECT_EQ(r.copy.pixel(0, 0), qRgba(16, 32, 48, 128));
}

// Only the part of the selection on the page is copied, and only that part is cut with it;
// a cut alone (Delete) erases the whole selection, off-page part included.
TEST(CropSelection, SelectionOffThePage)
{
    const QImage layer = patterned(14, 12);  // wider and taller than the 10 x 10 page
    const QSize page(10, 10);
    ClsFilters f;

    // From (0, 0) past the right and bottom edges: copied at the page's size.
    f.CreateCrop();
    f.SetCropDatas(0, 0, 15, 15, 0, 1.0f);
    CropResult r = crop(f, layer, {0, 0}, page, true, true);
    EXPECT_EQ(r.copy.size(), QSize(10, 10));
    EXPECT_EQ((Rect{int(r.nLeft), int(r.nTop), r.nWidth, r.nHeight}), (Rect{0, 0, 10, 10}));
    expectCut(layer, r.layer, [](int x, int y) { return x < 10 && y < 10; });

    // Above the top edge and past the right edge.
    f.CreateCrop();
    f.SetCropDatas(6, -4, 14, 4, 0, 1.0f);
    r = crop(f, layer, {0, 0}, page, true, true);
    EXPECT_EQ((Rect{int(r.nLeft), int(r.nTop), r.nWidth, r.nHeight}), (Rect{6, 0, 4, 4}));
    EXPECT_EQ(r.copy.pixel(0, 0), layer.pixel(6, 0));
    EXPECT_EQ(r.copy.pixel(3, 3), layer.pixel(9, 3));
    expectCut(layer, r.layer, [](int x, int y) { return x >= 6 && x < 10 && y < 4; });

    // Wholly off the page: nothing copied, nothing cut.
    f.CreateCrop();
    f.SetCropDatas(11, 2, 14, 5, 0, 1.0f);
    r = crop(f, layer, {0, 0}, page, true, true);
    EXPECT_EQ(r.copy.size(), QSize(1, 1));
    EXPECT_EQ(r.nWidth, -1);
    EXPECT_EQ(r.layer, layer);

    // Delete: cut without copy, on and off the page, for a layer moved by (-2, 1).
    for (const bool wholly : {false, true}) {
        f.CreateCrop();
        if (wholly)
            f.SetCropDatas(11, 2, 14, 5, 0, 1.0f);
        else
            f.SetCropDatas(6, -4, 14, 4, 0, 1.0f);
        r = crop(f, layer, {-2, 1}, page, true, false);
        EXPECT_EQ(r.copy.size(), QSize(1, 1));
        if (wholly)  // page x 11..13, y 2..4 -> layer x 13..15, y 1..3
            expectCut(layer, r.layer, [](int x, int y) { return x >= 13 && y >= 1 && y <= 3; });
        else  // page x 6..13, y -4..3 -> layer x 8..15, y -5..2
            expectCut(layer, r.layer, [](int x, int y) { return x >= 8 && y <= 2; });
    }
}

TEST(CropSelection, Polygons)
{
    ClsFilters f;
    f.CreateCrop();
    // Right triangle: pixel centres with x + y < 7, i.e. 28 pixels in 7 rows.
    const QPolygonF triangle{QPointF(0, 0), QPointF(8, 0), QPointF(0, 8), QPointF(99, 99)};
    f.AddCropPolygon(triangle, 3);  // the fourth point is not part of it
    EXPECT_TRUE(f.SelectionOK());
    EXPECT_EQ(bounds(f), (Rect{0, 0, 7, 7}));

    const QImage layer = patterned(10, 10);
    CropResult r = crop(f, layer, {0, 0}, {10, 10}, true, true);
    ASSERT_EQ(r.copy.size(), QSize(7, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(r.copy.pixel(x, y), x + y < 7 ? layer.pixel(x, y) : 0u);
    expectCut(layer, r.layer, [](int x, int y) { return x + y < 7; });

    // A pentagram is filled odd-even: the points are selected, the centre is not.
    ClsFilters star;
    star.CreateCrop();
    QPolygonF points;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        points << QPointF(50 + 40 * std::cos(a), 50 + 40 * std::sin(a));
    }
    star.AddCropPolygon(points, 5);
    QImage canvas = testsupport::solidImage(100, 100, 0xFFFFFFFF);
    {
        QPainter p(&canvas);
        star.DrawCropRegion(p, 0, 0, 100, 100, 0, 0, 1.0f);
    }
    EXPECT_TRUE(star.isInCropRregion(50, 15));   // top point
    EXPECT_FALSE(star.isInCropRregion(50, 50));  // centre pentagon
    EXPECT_NE(canvas.pixel(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixel(50, 15), 0xFFFFFFFFu);

    // Too few points, or a count beyond the list, adds no pixels but counts as a shape.
    ClsFilters thin;
    thin.CreateCrop();
    thin.AddCropPolygon(QPolygonF{QPointF(0, 0), QPointF(5, 5)}, 40);
    EXPECT_TRUE(thin.SelectionOK());
    EXPECT_EQ(bounds(thin), (Rect{0, 0, 0, 0}));
}
