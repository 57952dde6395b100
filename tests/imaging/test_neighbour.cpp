/*
 * Tests the Soften, Smooth, Sharpen and OutLine filters of ClsFilters on grey images that carry
 * the same value in every colour channel, so each result is one number per pixel. Worked examples
 * pin exact outputs, including the effect of the in-place scan. Other tests check that uniform,
 * fully transparent and too-small images stay unchanged, and that border pixels stay as they were.
 * They also check that strengths above 100 act as 100 and that images outside the 32-bit layouts
 * are not touched.
 */
#include "TestSupport.h"
#include "imaging/ClsFilters.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Opaque grey image from rows of values (the same value in blue, green and red).
QImage greyImage(const std::vector<std::vector<int>>& rows, int alpha = 255)
{
    // The width comes from the first row, so every row must be at least that long.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgba(rows[y][x], rows[y][x], rows[y][x], alpha));
    return img;
}

// Rows of values, failing when the three colour channels differ.
std::vector<std::vector<int>> greyValues(const QImage& img)
{
    std::vector<std::vector<int>> rows(img.height(), std::vector<int>(img.width()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Only red is returned, so unequal channels are reported here rather than hidden.
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
            rows[y][x] = qRed(p);
        }
    return rows;
}

}  // namespace

// The in-place scan: later pixels use the new values of earlier ones.
TEST(NeighbourFilters, SoftenWorkedExample)
{
    ClsFilters f;
    QImage img = greyImage({{255, 255, 255}, {255, 0, 255}, {255, 255, 255}});
    f.Soften(img, 90);
    // The input is symmetric, yet the results are not: the neighbours range from 236 to 243 and
    // the centre rises only to 104. This is because later pixels read values that have already
    // been softened.
    const std::vector<std::vector<int>> expected = {{237, 238, 236}, {237, 104, 243}, {243, 243, 242}};
    EXPECT_EQ(greyValues(img), expected);
}

TEST(NeighbourFilters, SharpenWorkedExample)
{
    ClsFilters f;
    std::vector<std::vector<int>> rows(5, std::vector<int>(5, 100));
    rows[2][2] = 110;
    QImage img = greyImage(rows, 200);
    f.Sharpen(img, 80);
    // Sharpen lifts the 110 centre to 114 and pulls its eight neighbours down to 99, leaving the
    // one-pixel border at 100.
    const std::vector<std::vector<int>> expected = {{100, 100, 100, 100, 100},
                                                    {100, 99, 99, 99, 100},
                                                    {100, 99, 114, 99, 100},
                                                    {100, 99, 99, 99, 100},
                                                    {100, 100, 100, 100, 100}};
    EXPECT_EQ(greyValues(img), expected);
    // Sharpen must leave alpha 200 unchanged on every pixel.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 200);
}

TEST(NeighbourFilters, UniformAndTinyImagesStay)
{
    ClsFilters f;
    const QImage uniform = testsupport::solidImage(7, 6, qRgba(12, 140, 230, 255));
    const QImage clear = testsupport::solidImage(4, 4, qRgba(90, 10, 200, 0));
    const QImage tiny = testsupport::solidImage(1, 1, qRgba(90, 10, 200, 255));
    // A flat neighbourhood gives back the same value, so all three filters leave uniform and fully
    // transparent images as they are. A 1 x 1 image has no interior pixel at all.
    for (const QImage& src : {uniform, clear, tiny}) {
        QImage a = src.copy(), b = src.copy(), c = src.copy();
        f.Soften(a, 90);
        f.Smooth(b, 80);
        f.Sharpen(c, 80);
        EXPECT_EQ(a, src);
        EXPECT_EQ(b, src);
        EXPECT_EQ(c, src);
    }
    // Below 3 x 3 there is no interior.
    QImage strip = greyImage({{0, 255, 0, 255}, {255, 0, 255, 0}});
    const QImage before = strip.copy();
    f.Sharpen(strip, 80);
    f.Smooth(strip, 90);
    f.OutLine(strip, 75, 9);
    // The 4 x 2 checkerboard would change under any filter that reached its pixels, so equality
    // shows that none were touched.
    EXPECT_EQ(strip, before);
}

TEST(NeighbourFilters, SmoothThresholdAndAlpha)
{
    ClsFilters f;
    QImage img = testsupport::solidImage(3, 3, qRgba(255, 255, 255, 255));
    img.setPixel(1, 1, qRgba(255, 255, 255, 0));
    const QImage src = img.copy();
    // At strength 75 even the transparent centre stays, so Smooth acts on this image only from
    // some level above 75.
    f.Smooth(img, 75);
    EXPECT_EQ(img, src);
    f.Smooth(img, 80);  // w = 21: (21 * 0 + 4 * 255) \ 25 = 40
    EXPECT_EQ(img.pixel(1, 1), qRgba(255, 255, 255, 40));
    // Corner pixels lie on the border and keep full alpha.
    EXPECT_EQ(img.pixel(0, 0), qRgba(255, 255, 255, 255));
}

TEST(NeighbourFilters, OutLine)
{
    struct Case {
        int level, shift, centre;
    } const cases[] = {
        {0, 0, 204},     // smoothing only: (0 + 4 * 255) \ 5
        {25, 0, 204},    // k = -0.5 -> 0
        {50, 0, 255},    // k = -1: 204 + 51
        {50, -10, 245},
        {75, -60, 246},  // k = -1.5 -> -2: 204 + 102 - 60
        {-50, 0, 153},   // k = 1: 204 - 51
    };
    ClsFilters f;
    for (const Case& c : cases) {
        // Alpha 99 checks that OutLine changes the colour of the centre but not its alpha.
        QImage img = greyImage({{255, 255, 255}, {255, 0, 255}, {255, 255, 255}}, 99);
        f.OutLine(img, c.level, c.shift);
        EXPECT_EQ(greyValues(img)[1][1], c.centre) << "level " << c.level << " shift " << c.shift;
        // The corner is a border pixel and stays 255.
        EXPECT_EQ(greyValues(img)[0][0], 255);
        EXPECT_EQ(qAlpha(img.pixel(1, 1)), 99);
    }
}

// A strength beyond 100 would divide by zero; it acts as 100.
TEST(NeighbourFilters, LevelIsClamped)
{
    ClsFilters f;
    const QImage src = greyImage({{255, 0, 255, 9}, {0, 255, 30, 7}, {255, 0, 4, 200}, {1, 2, 3, 4}});
    using Filter = void (ClsFilters::*)(QImage&, int32_t);
    for (Filter filter : {&ClsFilters::Soften, &ClsFilters::Smooth, &ClsFilters::Sharpen}) {
        // Strengths just above 100 and one far above it must all give exactly the level-100
        // result.
        for (int level : {101, 105, 109, 1000000}) {
            QImage a = src.copy(), b = src.copy();
            (f.*filter)(a, level);
            (f.*filter)(b, 100);
            EXPECT_EQ(a, b) << level;
        }
    }
}

// The premultiplied layout is served as the same 4-byte pixels; other formats are left.
TEST(NeighbourFilters, PixelFormats)
{
    ClsFilters f;
    const QImage src = greyImage({{255, 0, 255, 9}, {0, 255, 30, 7}, {255, 0, 4, 200}, {1, 2, 3, 4}});
    QImage straight = src.copy();
    QImage pre = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    f.Sharpen(straight, 80);
    f.Sharpen(pre, 80);
    // With alpha 255 throughout, the premultiplied and straight bytes are identical, so the
    // converted result must match exactly.
    EXPECT_EQ(pre.convertToFormat(QImage::Format_ARGB32), straight);

    QImage rgb = src.convertToFormat(QImage::Format_RGB888);
    const QImage before = rgb.copy();
    f.Soften(rgb, 90);
    f.Smooth(rgb, 90);
    f.Sharpen(rgb, 80);
    f.OutLine(rgb, 50, 0);
    // RGB888 must stay byte for byte unchanged under all four filters.
    EXPECT_EQ(rgb, before);
}
