/*
 * Checks ClsFilters' alpha-based effects pixel by pixel: Reflection, GradientBlack, Shadow,
 * EraseColor and EraseTool. Inputs are small images, built from alpha tables with fromAlpha or
 * filled with one colour by testsupport::solidImage. Each case compares the output size, the
 * ARGB32 format and exact alpha values against numbers worked out in its table. Further cases pass
 * the same QImage as source and result, use premultiplied input, or use out-of-range coordinates
 * and strengths to pin down the edge behaviour.
 */
#include "FilterFixtures.h"
#include "TestSupport.h"
#include "imaging/ClsFilters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using fixtures::fromAlpha;

namespace {

// Alpha of column 0 from top to bottom.
std::vector<int> alphaColumn(const QImage& img, int x = 0)
{
    // The optional x lets any column be collected, so a whole column of alpha compares in one
    // EXPECT_EQ.
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y) out.push_back(qAlpha(img.pixel(x, y)));
    return out;
}

}  // namespace

TEST(Reflection, FadesUpwardsAndCountsTheRowsBelow)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> alpha;
        std::vector<int> faded;
        int topOff;
    };
    // faded is alpha * y / height truncated: four rows of 255 give 255 * 1 / 4 = 63 on row 1, and
    // {255, 150, 149, 0} gives 149 * 2 / 4 = 74 on row 2. topOff is the number of rows below the
    // lowest row with alpha of at least 150; the three-row case where none reaches 150 also
    // expects 2.
    const Case cases[] = {
        {"opaque down to the last row", {{255}, {255}, {255}, {255}}, {0, 63, 127, 191}, 0},
        {"lowest row of alpha 150 is row 1", {{255}, {150}, {149}, {0}}, {0, 37, 74, 0}, 2},
        {"nothing reaches 150", {{149}, {100}, {1}}, {0, 33, 0}, 2},
        {"one row high", {{255}}, {0}, 0},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QImage src = fromAlpha(c.alpha);
        // Every row gets the colour (11, 22, 33), so the later check shows that colours pass
        // through while only alpha fades.
        for (int y = 0; y < src.height(); ++y) src.setPixel(0, y, qRgba(11, 22, 33, qAlpha(src.pixel(0, y))));
        QImage out;
        int32_t topOff = -1;
        f.Reflection(src, out, topOff);
        ASSERT_EQ(out.size(), src.size()) << c.name;
        EXPECT_EQ(out.format(), QImage::Format_ARGB32);
        EXPECT_EQ(alphaColumn(out), c.faded) << c.name;
        EXPECT_EQ(topOff, c.topOff) << c.name;
        EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, 0x0B1621u) << c.name;  // colours kept
        EXPECT_EQ(qAlpha(src.pixel(0, 0)), c.alpha[0][0]) << c.name;  // source untouched
    }
}

TEST(GradientBlack, BlackSilhouetteFadingUpwards)
{
    ClsFilters f;
    QImage out;
    f.GradientBlack(testsupport::solidImage(3, 10, 0xFF8040C0), out);
    ASSERT_EQ(out.size(), QSize(3, 10));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    // Colours turn black and alpha rises from the top as 255 * y / 10 truncated, so row 9 gets
    // 229.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(out.pixel(2, y), qRgba(0, 0, 0, (255 * y) / 10)) << y;
    EXPECT_EQ(qAlpha(out.pixel(0, 9)), 229);

    // A single row is row 0, so its alpha is 0 and the whole pixel is 0.
    f.GradientBlack(testsupport::solidImage(4, 1, 0xFFFFFFFF), out);
    EXPECT_EQ(out.pixel(3, 0), 0u);

    // Transparent in, transparent out.
    f.GradientBlack(testsupport::solidImage(4, 4, 0), out);
    EXPECT_EQ(out, testsupport::solidImage(4, 4, 0));
}

TEST(Shadow, BoxBlurWithTheCentreCountedTwice)
{
    ClsFilters f;
    QImage out;
    // The output grows by level on every side, with the source at its top left. Pixel (0, 0)
    // counts the centre (255) plus four in-bounds cells, one of them the source: 510 / 5 = 102.
    // Pixel (1, 1) gives 255 / (1 + 9) = 25, and the window of (2, 2) does not reach the source.
    f.Shadow(testsupport::solidImage(1, 1, 0xFFFFFFFF), out, 1);
    ASSERT_EQ(out.size(), QSize(3, 3));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 0, 102));  // (255 + 255) \ 5
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 0, 25));   // 255 \ 10
    EXPECT_EQ(out.pixel(2, 2), 0u);

    // Level 0 (and a negative level) keeps the silhouette as it is.
    const QImage src = fromAlpha({{0, 10, 255}, {77, 0, 1}});
    // Level 0 and negative levels return the source unchanged, colours included.
    for (int16_t level : {int16_t(0), int16_t(-3)}) {
        f.Shadow(src, out, level);
        EXPECT_EQ(out, src) << level;
    }
}

TEST(Shadow, SourceVariableMayReceiveTheResult)
{
    // The drop-shadow command replaces the layer's own image: Shadow(img, img, 1).
    ClsFilters f;
    QImage img = testsupport::solidImage(1, 1, 0xFFFFFFFF);
    // Source and result are the same object, and the expected 3 x 3 size and alpha 102 at (0, 0)
    // match the separate-output case above.
    f.Shadow(img, img, 1);
    ASSERT_EQ(img.size(), QSize(3, 3));
    EXPECT_EQ(img.pixel(0, 0), qRgba(0, 0, 0, 102));
}

TEST(Shadow, MatchesTheDirectSumOnAnIrregularImage)
{
    // The direct form of the blur, for comparison with the fast one.
    QImage src(9, 6, QImage::Format_ARGB32);
    // A seeded generator, so the random alpha values repeat on every run.
    QRandomGenerator rng(7);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) src.setPixel(x, y, qRgba(200, 100, 50, int(rng.bounded(256))));
    ClsFilters f;
    for (int16_t level : {int16_t(1), int16_t(2), int16_t(5)}) {
        QImage out;
        f.Shadow(src, out, level);
        const int w = 9 + 2 * level, h = 6 + 2 * level;
        ASSERT_EQ(out.size(), QSize(w, h));
        // Source alpha at the top left of the grown w x h area, and 0 everywhere else.
        auto work = [&](int x, int y) { return x < 9 && y < 6 ? qAlpha(src.pixel(x, y)) : 0; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Reference blur: the centre counts twice (once here, once in the window), and
                // only window cells inside the output are counted, so edge pixels divide by fewer.
                int sum = work(x, y), count = 1;
                for (int dy = -level; dy <= level; ++dy)
                    for (int dx = -level; dx <= level; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) {
                            sum += work(x + dx, y + dy);
                            ++count;
                        }
                ASSERT_EQ(out.pixel(x, y), qRgba(0, 0, 0, sum / count)) << level << ": " << x << "," << y;
            }
    }
}

TEST(EraseColor, ScalesOnePixelsAlpha)
{
    struct Case {
        int alpha, opacity, expected;
    };
    // The expected value is alpha * opacity / 100 rounded half to even, as the first two rows
    // show; opacity 0 clears the pixel entirely.
    const Case cases[] = {
        {255, 50, 128},  // 127.5 to the even 128
        {5, 50, 2},      // 2.5 to the even 2
        {255, 0, 0},     // the pixel eraser
        {200, 100, 200},
        {200, 200, 200},  // above 255: unchanged
        {200, -10, 200},  // below 0: unchanged
        {100, 30, 30},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QImage img = testsupport::solidImage(3, 3, qRgba(9, 8, 7, c.alpha));
        f.EraseColor(img, 1, 2, c.opacity);
        EXPECT_EQ(img.pixel(1, 2), qRgba(9, 8, 7, c.expected)) << c.alpha << " at " << c.opacity;
        // Neighbour (1, 1) keeps its alpha, so only the named pixel changes.
        EXPECT_EQ(qAlpha(img.pixel(1, 1)), c.alpha);
    }
    QImage img = testsupport::solidImage(3, 3, 0xFFFFFFFF);
    // One coordinate just outside the 3 x 3 image on each side changes nothing.
    for (QPoint p : {QPoint(-1, 0), QPoint(3, 0), QPoint(0, 3), QPoint(0, -1)}) f.EraseColor(img, p.x(), p.y(), 0);
    EXPECT_EQ(img, testsupport::solidImage(3, 3, 0xFFFFFFFF));

    QImage pm = testsupport::solidImage(2, 2, 0xFF102030).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied input comes back as straight ARGB32 with its colour kept at half alpha.
    f.EraseColor(pm, 0, 0, 50);
    EXPECT_EQ(pm.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pm.pixel(0, 0), qRgba(0x10, 0x20, 0x30, 128));
}

TEST(EraseTool, SoftRoundEraser)
{
    ClsFilters f;
    const QImage opaque = testsupport::solidImage(21, 21, 0xFF336699);
    // The pixels a dab changes fill the d x d box around (10, 10), an even size's extra pixel
    // to the left and top; at full strength the middle becomes transparent.
    const struct {
        int d;
        QRect box;
        int cleared;  // pixels of alpha 0
    } sizes[] = {{1, QRect(10, 10, 1, 1), 1},   {2, QRect(9, 9, 2, 2), 4},   {3, QRect(9, 9, 3, 3), 1},
                 {4, QRect(8, 8, 4, 4), 4},     {5, QRect(8, 8, 5, 5), 1},   {10, QRect(5, 5, 10, 10), 4},
                 {21, QRect(0, 0, 21, 21), 1}};
    for (const auto& c : sizes) {
        QImage img = opaque;
        // Pressure 50 is the full strength named in the comment above; every other call passes
        // false as well.
        f.EraseTool(nullptr, img, 10, 10, c.d, 50, false);
        QRect changed;
        int cleared = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                if (qAlpha(img.pixel(x, y)) != 255) changed |= QRect(x, y, 1, 1);
                cleared += qAlpha(img.pixel(x, y)) == 0;
            }
        EXPECT_EQ(changed, c.box) << c.d;
        EXPECT_EQ(ClsFilters::EraseToolBox(10, 10, c.d), c.box) << c.d;
        EXPECT_EQ(qAlpha(img.pixel(10, 10)), 0) << c.d;
        EXPECT_EQ(cleared, c.cleared) << c.d;
        EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x336699u) << c.d;  // colours kept
    }
    // Below full strength the middle loses Pressure * 5, the rest linearly less towards the rim.
    QImage img = opaque;
    // Radius d / 2 = 2.5 around the centre of pixel (10, 10): the middle loses 20 * 5 = 100,
    // giving 155, and the loss falls linearly to 0 at the radius.
    f.EraseTool(nullptr, img, 10, 10, 5, 20, false);
    EXPECT_EQ(qAlpha(img.pixel(10, 10)), 155);
    EXPECT_EQ(qAlpha(img.pixel(11, 10)), 195);       // 100 * (1 - 1 / 2.5)
    EXPECT_EQ(qAlpha(img.pixel(12, 11)), 255 - 11);  // dist sqrt(5): 100 * (1 - 2.236 / 2.5) = 10.56
    img = opaque;
    // With even d 4 the centre lies at (9.5, 9.5), so all four middle pixels take the full loss of
    // 100.
    f.EraseTool(nullptr, img, 10, 10, 4, 20, false);
    for (QPoint p : {QPoint(9, 9), QPoint(10, 9), QPoint(9, 10), QPoint(10, 10)}) EXPECT_EQ(qAlpha(img.pixel(p)), 155);
    EXPECT_EQ(qAlpha(img.pixel(11, 10)), 223);  // dist 1.58 from (9.5, 9.5): 100 * (2 - 1.58) / (2 - 0.71)
    img = opaque;
    // Pressure 49 removes 245 and leaves 10; only 50 clears completely.
    f.EraseTool(nullptr, img, 10, 10, 5, 49, false);
    EXPECT_EQ(qAlpha(img.pixel(10, 10)), 10);

    // Alpha never goes below 0 and is never raised.
    img = testsupport::solidImage(5, 5, qRgba(1, 1, 1, 30));
    // A loss of 100 on alpha 30 stops at 0.
    f.EraseTool(nullptr, img, 2, 2, 3, 20, false);
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
    img = testsupport::solidImage(5, 5, qRgba(1, 1, 1, 30));
    f.EraseTool(nullptr, img, 2, 2, 3, -50, false);
    EXPECT_EQ(img, testsupport::solidImage(5, 5, qRgba(1, 1, 1, 30)));

    // d 0 and pressure 0 change nothing.
    for (auto [d, pressure] : {std::pair{0, 20}, std::pair{3, 0}}) {
        img = opaque;
        f.EraseTool(nullptr, img, 10, 10, d, pressure, false);
        EXPECT_EQ(img, opaque) << d << "/" << pressure;
    }

    // A centre outside the image still erases the part of the circle inside it.
    img = opaque;
    // The centre lies one pixel left of the image: (0, 5) is 1 away and loses 60, as in the d 5
    // case above, while (2, 5) is 3 away, beyond the radius of 2.5.
    f.EraseTool(nullptr, img, -1, 5, 5, 20, false);
    EXPECT_EQ(qAlpha(img.pixel(0, 5)), 195);
    EXPECT_EQ(qAlpha(img.pixel(2, 5)), 255);
    img = opaque;
    f.EraseTool(nullptr, img, 100, 100, 3, 20, false);
    EXPECT_EQ(img, opaque);
    // Extreme centre coordinates with a huge diameter are expected to leave the image unchanged.
    f.EraseTool(nullptr, img, INT32_MAX, INT32_MIN, 1 << 20, 50, false);
    EXPECT_EQ(img, opaque);
}
