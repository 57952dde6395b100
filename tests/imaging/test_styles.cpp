#include "FilterFixtures.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"

#include <QPainter>
#include <gtest/gtest.h>

using fixtures::square;

namespace {

const QRgb kInk = qRgba(10, 20, 30, 255);

// 40 x 40 with an opaque 30 x h square at (5, 5).
QImage shape(int h = 30) { return square(40, 40, QRect(5, 5, 30, h), kInk); }

QImage transparentImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    return img;
}

}  // namespace

TEST(CrystalStyle, HighlightAboveTheArcFadingDown)
{
    ClsFilters f;
    QImage r;
    float rX = -1, rY = -1;
    int32_t rW = -1, rH = -1;
    ASSERT_TRUE(f.CrystalStyle(shape(), r, rX, rY, rW, rH));
    // The arc cuts the left column below row 18 and the right column below row 14.
    EXPECT_EQ(rX, 5.f);
    EXPECT_EQ(rY, 5.f);
    EXPECT_EQ(rW, 30);
    EXPECT_EQ(rH, 14);
    ASSERT_EQ(r.size(), QSize(30, 14));
    EXPECT_EQ(r.format(), QImage::Format_ARGB32);

    int maxAlpha = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const QRgb p = r.pixel(x, y);
            maxAlpha = std::max(maxAlpha, qAlpha(p));
            if (qAlpha(p) > 8) {
                EXPECT_GE(qRed(p) + qGreen(p) + qBlue(p), 3 * 250) << x << "," << y;
            }
        }
    EXPECT_LE(maxAlpha, 200);
    EXPECT_GE(maxAlpha, 180);
    // Fades downwards inside the shape, from near 200 to near 20.
    for (int y = 2; y < 10; ++y) EXPECT_LT(qAlpha(r.pixel(15, y)), qAlpha(r.pixel(15, y - 1))) << y;
    EXPECT_LT(qAlpha(r.pixel(2, 11)), 80);
    // About one pixel of margin: the top row and left column are only partly covered.
    EXPECT_LT(qAlpha(r.pixel(15, 0)), qAlpha(r.pixel(15, 1)) / 2);
    // The arc descends from right to left: the bottom right is empty, the bottom left is not.
    EXPECT_EQ(qAlpha(r.pixel(28, 12)), 0);
    EXPECT_GT(qAlpha(r.pixel(2, 12)), 0);
}

TEST(OrigamiStyle, CoversTheTopOrLeftHalf)
{
    struct Case {
        const char* name;
        int height;
        int16_t isHorizontal;
        int rW, rH;
    };
    const Case cases[] = {
        {"vertical", 30, 0, 30, 15},
        {"vertical for any value but 1", 30, 2, 30, 15},
        {"odd height leaves the smaller top part", 31, 0, 30, 15},
        {"horizontal", 30, 1, 15, 30},
    };
    const int32_t c1 = ModGdiPlus::ColorARGB(15, 200, 100, 50);
    const int32_t c2 = ModGdiPlus::ColorARGB(0, 200, 100, 50);
    ClsFilters f;
    for (const Case& c : cases) {
        QImage r;
        float rX, rY;
        int32_t rW, rH;
        ASSERT_TRUE(f.OrigamiStyle(shape(c.height), c.isHorizontal, c1, c2, r, rX, rY, rW, rH)) << c.name;
        EXPECT_EQ(rX, 5.f) << c.name;
        EXPECT_EQ(rY, 5.f) << c.name;
        EXPECT_EQ(rW, c.rW) << c.name;
        EXPECT_EQ(rH, c.rH) << c.name;
        ASSERT_EQ(r.size(), QSize(c.rW, c.rH)) << c.name;
        EXPECT_EQ(r.format(), QImage::Format_ARGB32);
        // mColor2 (alpha 0) at the start edge up to mColor1 (alpha 15) at the far edge,
        // sampled at pixel centres: alpha nearest(i + 0.5) over 15 pixels.
        const bool h = c.isHorizontal == 1;
        auto at = [&](int i) { return h ? r.pixel(i, 7) : r.pixel(7, i); };
        EXPECT_EQ(qAlpha(at(0)), 0) << c.name;
        EXPECT_EQ(qAlpha(at(1)), 2) << c.name;
        EXPECT_EQ(qAlpha(at(7)), 8) << c.name;
        EXPECT_EQ(qAlpha(at(14)), 14) << c.name;
        EXPECT_EQ(at(14) & 0xFFFFFF, 0xC86432u) << c.name;
        // Across the gradient every pixel is alike.
        EXPECT_EQ(h ? r.pixel(3, 0) : r.pixel(0, 3), h ? r.pixel(3, 29) : r.pixel(29, 3)) << c.name;
    }
}

TEST(FreshStyle, WorksOnTheLayersOwnSize)
{
    ClsFilters f;
    const QImage solid = square(10, 10, QRect(0, 0, 10, 10), qRgba(100, 100, 100, 255));
    for (const QSize page : {QSize(6, 6), QSize(10, 10), QSize(64, 64)}) {
        QImage r;
        float rX, rY;
        int32_t rW, rH;
        ASSERT_TRUE(f.FreshStyle(solid, 3.5f, -2.f, page.width(), page.height(), r, rX, rY, rW, rH));
        EXPECT_EQ(r.size(), QSize(10, 10));
        EXPECT_EQ(r.format(), QImage::Format_ARGB32);
        EXPECT_EQ(rW, 10);
        EXPECT_EQ(rH, 10);
        EXPECT_EQ(rX, 3.5f);
        EXPECT_EQ(rY, -2.f);
        // Shrunk by one pixel on every side, smoothed, darkened and sharpened at the edge.
        EXPECT_EQ(qAlpha(r.pixel(0, 5)), 0);
        EXPECT_EQ(qAlpha(r.pixel(1, 5)), 255);
        EXPECT_EQ(r.pixel(1, 1), qRgba(5, 5, 5, 255));    // (100+100+100)/6 = 50, then 50-50+5
        EXPECT_EQ(r.pixel(2, 1), qRgba(21, 21, 21, 255));  // 350/6 = 58, then 58-42+5
        EXPECT_EQ(r.pixel(2, 2), qRgba(100, 100, 100, 255));
        EXPECT_EQ(r.pixel(5, 5), qRgba(100, 100, 100, 255));
    }
}

TEST(FreshStyle, LayerVariablesMayReceiveTheResult)
{
    // The Fresh command passes the layer's image and position as both input and output.
    ClsFilters f;
    QImage img = square(10, 10, QRect(0, 0, 10, 10), qRgba(100, 100, 100, 255));
    float left = 3.5f, top = -2.f;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(f.FreshStyle(img, left, top, 64, 64, img, left, top, w, h));
    ASSERT_EQ(img.size(), QSize(10, 10));
    EXPECT_EQ(img.pixel(1, 1), qRgba(5, 5, 5, 255));
    EXPECT_EQ(left, 3.5f);
    EXPECT_EQ(top, -2.f);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
}

TEST(FreshStyle, TransparentInputStaysInvisible)
{
    ClsFilters f;
    QImage r;
    float rX, rY;
    int32_t rW, rH;
    ASSERT_TRUE(f.FreshStyle(transparentImage(12, 7), 0, 0, 50, 50, r, rX, rY, rW, rH));
    ASSERT_EQ(r.size(), QSize(12, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(qAlpha(r.pixel(x, y)), 0);
}

TEST(CreatePath, CanvasSizeDecidesTheResult)
{
    ClsFilters f;
    const QImage solid = square(10, 10, QRect(0, 0, 10, 10), qRgba(100, 100, 100, 255));
    QImage img = solid;
    f.CreatePath(nullptr, img, 16, 12, -50);
    ASSERT_EQ(img.size(), QSize(16, 12));
    EXPECT_EQ(img.pixel(1, 1), qRgba(5, 5, 5, 255));
    for (int x = 10; x < 16; ++x) EXPECT_EQ(qAlpha(img.pixel(x, 4)), 0);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(qAlpha(img.pixel(x, 11)), 0);
    // A canvas smaller than the image skips both passes.
    img = solid;
    f.CreatePath(nullptr, img, 8, 8, -50);
    ASSERT_EQ(img.size(), QSize(8, 8));
    EXPECT_EQ(img.pixel(1, 1), qRgba(100, 100, 100, 255));
}

TEST(Styles, NoResultWithoutAShapeAndOtherFormatsAccepted)
{
    ClsFilters f;
    const int32_t c = ModGdiPlus::ColorARGB(15, 1, 2, 3);
    for (const QImage& empty : {transparentImage(20, 20), square(20, 20, QRect(2, 2, 10, 10), qRgba(9, 9, 9, 149)),
                                QImage()}) {
        QImage r = transparentImage(3, 3);
        float rX = 7, rY = 7;
        int32_t rW = 7, rH = 7;
        EXPECT_FALSE(f.CrystalStyle(empty, r, rX, rY, rW, rH));
        EXPECT_TRUE(r.isNull());
        EXPECT_EQ(rX + rY + rW + rH, 0.f);
        r = transparentImage(3, 3);
        rW = 7;
        EXPECT_FALSE(f.OrigamiStyle(empty, 0, c, c, r, rX, rY, rW, rH));
        EXPECT_TRUE(r.isNull());
        EXPECT_EQ(rX + rY + rW + rH, 0.f);
    }
    // Premultiplied input is read as straight alpha; results are straight ARGB32.
    const QImage pm = shape().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage r;
    float rX, rY;
    int32_t rW, rH;
    ASSERT_TRUE(f.CrystalStyle(pm, r, rX, rY, rW, rH));
    EXPECT_EQ(r.format(), QImage::Format_ARGB32);
    ASSERT_TRUE(f.OrigamiStyle(pm, 1, c, c, r, rX, rY, rW, rH));
    EXPECT_EQ(r.format(), QImage::Format_ARGB32);
    ASSERT_TRUE(f.FreshStyle(pm, 0, 0, 40, 40, r, rX, rY, rW, rH));
    EXPECT_EQ(r.format(), QImage::Format_ARGB32);
}
