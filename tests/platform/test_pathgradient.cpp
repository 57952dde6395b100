/*
 * Checks a fill that blends from a centre colour at a centre point to a surround colour where each
 * ray from that point meets the path's outline. RenderPathGradient returns a new ARGB32 bitmap and
 * reports in its second argument the rectangle it covers. FillPathGradient paints through a
 * caller's QPainter, so the painter's transform and the device's edges apply. The square built
 * here makes each ray fraction easy to work out by hand.
 */
#include "platform/PathGradient.h"

#include <QPainter>
#include <gtest/gtest.h>

using platform::FillPathGradient;
using platform::PathGradient;
using platform::RenderPathGradient;

namespace {

PathGradient squareGradient()
{
    // Opaque red at the centre and translucent blue at the outline let red, blue and alpha each
    // show the blend on their own.
    PathGradient g;
    g.path.addRect(0, 0, 10, 10);
    g.centre = QPointF(5, 5);
    g.centreColor = QColor(200, 0, 0, 255);
    g.surroundColor = QColor(0, 0, 200, 55);
    return g;
}

}  // namespace

TEST(PathGradient, RunsFromTheCentreToTheOutlineAlongEachRay)
{
    QRect where;
    const QImage img = RenderPathGradient(squareGradient(), where);
    EXPECT_EQ(where, QRect(0, 0, 10, 10));
    ASSERT_EQ(img.size(), QSize(10, 10));
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    struct Case {
        int x, y;
        double t;  // share of the surround colour
    };
    // Pixel centres: (7.5, 5.5) lies half way to the right edge along its ray; (9.5, 9.5)
    // and (0.5, 4.5) 0.9 of the way to the outline; (5.5, 5.5) a tenth of the way.
    const Case cases[] = {{7, 5, 0.5}, {5, 7, 0.5}, {2, 5, 0.5}, {9, 9, 0.9}, {5, 5, 0.1}, {0, 4, 0.9}};
    for (const Case& c : cases) {
        const QRgb p = img.pixel(c.x, c.y);
        // Each channel blends linearly: at t = 0.5 red is 100, blue 100 and alpha 155, and the
        // tolerance of 1 allows for rounding.
        EXPECT_NEAR(qRed(p), 200 * (1 - c.t), 1.0) << c.x << "," << c.y;
        EXPECT_NEAR(qBlue(p), 200 * c.t, 1.0) << c.x << "," << c.y;
        EXPECT_NEAR(qAlpha(p), 255 + (55 - 255) * c.t, 1.0) << c.x << "," << c.y;
    }
}

TEST(PathGradient, PaintsNothingOutsideThePath)
{
    PathGradient g;
    g.path.addEllipse(QRectF(2, 2, 20, 12));
    g.centre = QPointF(12, 8);
    g.centreColor = Qt::white;
    g.surroundColor = Qt::black;
    // Cleared to transparent, so any pixel the fill touches shows a non-zero alpha.
    QImage canvas(30, 20, QImage::Format_ARGB32);
    canvas.fill(0);
    {
        QPainter p(&canvas);
        FillPathGradient(p, g);
    }
    EXPECT_EQ(qAlpha(canvas.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(23, 8)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(12, 16)), 0);
    EXPECT_NEAR(qRed(canvas.pixel(12, 8)), 230, 2);  // 0.71 of 7.27 pixels to the outline
    EXPECT_LE(qRed(canvas.pixel(3, 8)), 40);
    // Every pixel whose centre lies outside the ellipse must keep alpha 0.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = g.path.contains(QPointF(x + 0.5, y + 0.5));
            if (!inside) {
                EXPECT_EQ(qAlpha(canvas.pixel(x, y)), 0) << x << "," << y;
            }
        }
}

TEST(PathGradient, FollowsThePainterTransformAndClipsToTheDevice)
{
    QImage canvas(12, 12, QImage::Format_ARGB32);
    canvas.fill(0);
    {
        QPainter p(&canvas);
        p.translate(6, 6);  // the square now spans (6, 6) to (16, 16), cut at the canvas edge
        FillPathGradient(p, squareGradient());
    }
    EXPECT_EQ(qAlpha(canvas.pixel(5, 5)), 0);
    const QRgb centre = canvas.pixel(11, 11);  // pixel (5, 5) of the square
    // Square pixel (5, 5) lies a tenth of the way out, so red is 200 × 0.9 = 180.
    EXPECT_NEAR(qRed(centre), 180, 1.0);

    QRect where;
    PathGradient empty;
    // A gradient whose path is empty gives a null image and an empty rectangle.
    EXPECT_TRUE(RenderPathGradient(empty, where).isNull());
    EXPECT_TRUE(where.isEmpty());
}
