/*
 * Checks ClsFilters' rounded shapes: the QPainterPath that RoundShape builds, iOSStyle's
 * page-sized rounded square together with UpdateiOSstylePath, iCircleStyle's centred circle and
 * i3Dstyle's radial light. The path tests read element coordinates through point(). The image
 * tests compare pixels against the fill colour, given once as a ModGdiPlus ARGB value for the call
 * and once as the QRgb it should paint. The failure cases check that no image is returned and that
 * a background too large to allocate shows exactly one Out of memory message.
 */
#include "FilterFixtures.h"
#include "TestSupport.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

const int32_t kFill = ModGdiPlus::ColorARGB(255, 40, 120, 200);
const QRgb kFillRgb = qRgba(40, 120, 200, 255);

// Coordinates of element i; each cubic segment adds three elements, in the order control 1,
// control 2, end point.
QPointF point(const QPainterPath& p, int i) { return QPointF(p.elementAt(i).x, p.elementAt(i).y); }

}  // namespace

TEST(RoundShape, GeometryOfTheEightSegments)
{
    struct Case {
        const char* name;
        float x, y, w, h;
        int r;
        QRectF bounds;
    };
    // A width or height below 2r is raised to 2r, so a 10-wide shape with r 8 ends up 16 wide;
    // each path starts at (x, y + r), the top of the left edge.
    const Case cases[] = {
        {"r 0 is the plain rectangle", 2, 3, 20, 10, 0, QRectF(2, 3, 20, 10)},
        {"size at least 2r is kept", 0, 0, 48, 48, 8, QRectF(0, 0, 48, 48)},
        {"narrower than 2r grows to 2r", 1, 1, 10, 40, 8, QRectF(1, 1, 16, 40)},
        {"lower than 2r grows to 2r", 0, 0, 40, 5, 4, QRectF(0, 0, 40, 8)},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QPainterPath p;
        // No painter and fill off, so only the path p is produced.
        f.RoundShape(nullptr, QBrush(), c.x, c.y, c.w, c.h, c.r, false, p);
        EXPECT_EQ(p.boundingRect(), c.bounds) << c.name;
        EXPECT_EQ(p.fillRule(), Qt::OddEvenFill);
        EXPECT_EQ(point(p, 0), QPointF(c.x, c.y + c.r)) << c.name;
    }

    // Odd r: the top-right corner's control points use the integer half, the others the exact one.
    QPainterPath p;
    // With r 5 in a 20 x 20 square, three corners place their controls at the exact half 2.5. The
    // top-right corner uses the integer half 5 / 2 = 2, so its controls sit at x 17 and y 2.
    f.RoundShape(nullptr, QBrush(), 0, 0, 20, 20, 5, false, p);
    EXPECT_EQ(point(p, 1), QPointF(0, 2.5));   // top-left, control 1
    EXPECT_EQ(point(p, 2), QPointF(2.5, 0));   // top-left, control 2
    EXPECT_EQ(point(p, 3), QPointF(5, 0));
    EXPECT_EQ(point(p, 7), QPointF(17, 0));    // top-right, control 1: w1 + 5 \ 2
    EXPECT_EQ(point(p, 8), QPointF(20, 2));    // top-right, control 2
    EXPECT_EQ(point(p, 9), QPointF(20, 5));
    EXPECT_EQ(point(p, 13), QPointF(20, 17.5));  // bottom-right, control 1

    // Filling draws on the painter; without one nothing happens.
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(0);
    {
        QPainter g(&img);
        // With a painter, filling paints the inside red and leaves the cut-off corner pixel (0, 0)
        // empty.
        f.RoundShape(&g, QBrush(Qt::red), 0, 0, 20, 20, 5, true, p);
    }
    EXPECT_EQ(img.pixel(10, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    // Fill requested without a painter must simply return.
    f.RoundShape(nullptr, QBrush(Qt::red), 0, 0, 20, 20, 5, true, p);
}

TEST(iOSStyle, PageSizedRoundedSquareAndItsPath)
{
    struct Case {
        int w, h;
        float x, y;
        int r;
    };
    // Each row gives the page size, the position and the radius the path is expected to start
    // with: 8 for 48 x 48, 16 for 256 x 100 and 5 for 60 x 30 at (3, 4).
    const Case cases[] = {{48, 48, 0, 0, 8}, {256, 100, 0, 0, 16}, {60, 30, 3, 4, 5}};
    ClsFilters f;
    for (const Case& c : cases) {
        QImage img;
        QPainterPath path;
        float rW = 0, rH = 0;
        ASSERT_TRUE(f.iOSStyle(kFill, 0, c.w, c.h, c.x, c.y, rW, rH, img, path));
        EXPECT_EQ(img.size(), QSize(c.w, c.h));
        EXPECT_EQ(img.format(), QImage::Format_ARGB32);
        EXPECT_EQ(rW, float(c.w));
        EXPECT_EQ(rH, float(c.h));
        EXPECT_EQ(point(path, 0), QPointF(c.x, c.y + c.r)) << c.w << "x" << c.h;
        EXPECT_EQ(point(path, 3), QPointF(c.x + c.r, c.y)) << c.w << "x" << c.h;
        EXPECT_EQ(path.boundingRect(), QRectF(c.x, c.y, c.w, c.h));
        // Filled without antialiasing: corners empty, inside and edge middles solid.
        EXPECT_EQ(qAlpha(img.pixel(int(c.x), int(c.y))), 0);
        EXPECT_EQ(img.pixel(c.w / 2, c.h / 2), kFillRgb);
        EXPECT_EQ(img.pixel(int(c.x), c.h / 2), kFillRgb);
        // Without antialiasing every alpha is 0 or 255; no edge pixel is partly covered.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int a = qAlpha(img.pixel(x, y));
                ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
            }

        QPainterPath again;
        // Rebuilding only the path from the same size and position must give the path that
        // iOSStyle returned.
        f.UpdateiOSstylePath(nullptr, c.w, c.h, c.x, c.y, again);
        EXPECT_EQ(again, path);
    }
    QImage img;
    QPainterPath path;
    float rW, rH;
    testsupport::shownMessages().clear();
    // Zero width fails without a message and returns no image.
    EXPECT_FALSE(f.iOSStyle(kFill, 0, 0, 10, 0, 0, rW, rH, img, path));
    EXPECT_TRUE(img.isNull());
    EXPECT_TRUE(testsupport::shownMessages().empty());
    // A background that cannot be allocated is reported and gives no result.
    EXPECT_FALSE(f.iOSStyle(kFill, 0, 200000, 200000, 0, 0, rW, rH, img, path));
    EXPECT_TRUE(img.isNull());
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QString("Out of memory"));
}

TEST(iCircleStyle, CentredCircleOfTheShorterSide)
{
    ClsFilters f;
    QImage img;
    QPainterPath path;
    path.addRect(1, 2, 3, 4);
    const QPainterPath before = path;
    float rW = 0, rH = 0;
    // The circle's diameter is the shorter side, 60, centred horizontally at (100 - 60) / 2 = 20;
    // the position 9, 9 does not move it, and the path argument is left untouched.
    ASSERT_TRUE(f.iCircleStyle(kFill, 0, 100, 60, 9, 9, rW, rH, img, path));
    EXPECT_EQ(path, before);  // not used
    EXPECT_EQ(img.size(), QSize(100, 60));
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(rW, 100.f);
    EXPECT_EQ(rH, 60.f);
    // Diameter 60 at (20, 0).
    EXPECT_EQ(img.pixel(50, 30), kFillRgb);
    EXPECT_EQ(img.pixel(21, 30), kFillRgb);
    EXPECT_EQ(img.pixel(78, 30), kFillRgb);
    EXPECT_EQ(img.pixel(50, 1), kFillRgb);
    EXPECT_EQ(img.pixel(50, 58), kFillRgb);
    EXPECT_EQ(qAlpha(img.pixel(18, 30)), 0);
    EXPECT_EQ(qAlpha(img.pixel(81, 30)), 0);
    EXPECT_EQ(qAlpha(img.pixel(22, 2)), 0);

    // A negative height fails and leaves a null image.
    EXPECT_FALSE(f.iCircleStyle(kFill, 0, 10, -1, 0, 0, rW, rH, img, path));
    EXPECT_TRUE(img.isNull());
}

TEST(i3Dstyle, RadialLightFromTheShapesCorner)
{
    // Opaque square (0,0)-(29,29) in 64 x 64; the rest transparent black.
    QImage img = fixtures::square(64, 64, QRect(0, 0, 30, 30), qRgba(100, 100, 250, 255));
    const QImage before = img.copy();
    ClsFilters f;
    int32_t x = -1, y = -1, d = -1;
    // d is the 30-pixel size of the opaque shape and (x, y) its top left. The light centre at (10,
    // 10) adds 25, falling off as 25 * (1 - dist / 30), transparent pixels within reach included.
    f.i3Dstyle(nullptr, img, x, y, d, 5);
    EXPECT_EQ(d, 30);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    struct Expect {
        int px, py;
        QRgb value;
    };
    const Expect table[] = {
        {10, 10, qRgba(125, 125, 255, 255)},  // +25 at the centre (10, 10), clipped at 255
        {30, 10, qRgba(8, 8, 8, 0)},          // 25 * (1 - 20/30) = 8.33 on a transparent pixel
        {20, 20, qRgba(113, 113, 255, 255)},  // 25 * (1 - 14.14/30) = 13.2
        {0, 0, qRgba(113, 113, 255, 255)},    // the same distance from the centre
    };
    for (const Expect& e : table) EXPECT_EQ(img.pixel(e.px, e.py), e.value) << e.px << "," << e.py;
    // Nothing right of column 30 or below row 30 changes.
    for (int py = 0; py < 64; ++py)
        for (int px = 0; px < 64; ++px)
            if (px > 30 || py > 30) {
                // Only pixels with both column and row at most 30 may change.
                ASSERT_EQ(img.pixel(px, py), before.pixel(px, py)) << px << "," << py;
            }
}

TEST(i3Dstyle, NoShapeChangesNothing)
{
    ClsFilters f;
    // A square of alpha 149 counts as no shape: the image stays untouched and x, y and d are reset
    // to 0.
    QImage img = fixtures::square(16, 16, QRect(2, 2, 5, 5), qRgba(50, 50, 50, 149));
    const QImage before = img.copy();
    int32_t x = 9, y = 9, d = 9;
    f.i3Dstyle(nullptr, img, x, y, d, 5);
    EXPECT_EQ(img, before);
    EXPECT_EQ(x + y + d, 0);

    QImage pm = fixtures::square(16, 16, QRect(0, 0, 8, 8), qRgba(50, 50, 50, 255))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied input is converted to straight ARGB32, and the 8 x 8 square is still found,
    // giving d 8.
    f.i3Dstyle(nullptr, pm, x, y, d, 5);
    EXPECT_EQ(pm.format(), QImage::Format_ARGB32);
    EXPECT_EQ(d, 8);
}
