/*
 * Tests ClsFilters::CreateRegion and AntialiasEdge on small images drawn by the fixture helpers.
 * CreateRegion must turn the pixels whose alpha reaches a level into a QRegion of per-row runs.
 * That holds for tiny cases, for a large image read in bands, and for other pixel formats, and it
 * always discards any earlier region. AntialiasEdge is compared with an expected image built by
 * giving each listed run pixel the colour of a source pixel, with that pixel's alpha
 * integer-divided by a divisor.
 */
#include "FilterFixtures.h"
#include "TestSupport.h"
#include "imaging/ClsFilters.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using fixtures::fromAlpha;
using fixtures::fromArt;
using fixtures::regionArt;

namespace {

struct RegionCase {
    const char* name;
    std::vector<std::vector<int>> alpha;
    int level;
    QStringList expected;
};

}  // namespace

TEST(CreateRegion, RunsPerRowAtTheThreshold)
{
    // Each case gives alpha rows, the level and the expected art, where # is inside. A pixel
    // counts when its alpha is at or above the level, so level 150 takes 150 and 255 but not 149.
    const std::vector<RegionCase> cases = {
        {"run ends at the last pixel of a row", {{0, 200, 200}, {1, 0, 255}}, 1, {".##", "#.#"}},
        {"level 10 (document reader)", {{5, 10, 9, 255}, {10, 10, 10, 10}}, 10, {".#.#", "####"}},
        {"level 150 (styles)", {{149, 150, 255, 100, 150}}, 150, {".##.#"}},
        {"level 0 takes every pixel", {{0, 0}, {0, 7}}, 0, {"##", "##"}},
        {"negative level takes every pixel", {{0, 3}}, -5, {"##"}},
        {"level above 255 takes none", {{255, 255}}, 256, {".."}},
        {"runs never continue into the next row", {{0, 0, 255}, {255, 0, 0}}, 1, {"..#", "#.."}},
        {"single pixel", {{0, 0, 0}, {0, 9, 0}, {0, 0, 0}}, 1, {"...", ".#.", "..."}},
    };
    ClsFilters f;
    for (const RegionCase& c : cases) {
        const QImage img = fromAlpha(c.alpha);
        QRegion r;
        f.CreateRegion(nullptr, img, r, c.level);
        EXPECT_EQ(regionArt(r, img.width(), img.height()), c.expected) << c.name;
        // Nothing outside the image.
        EXPECT_TRUE(QRegion(img.rect()).united(r) == QRegion(img.rect()) || r.isEmpty()) << c.name;
    }
}

// A large image is read in bands of rows on several threads: the bands meet without a seam, in
// the rectangles one pass over the rows gives (QRegion's own banded form).
TEST(CreateRegion, LargeImagesReadInBandsGiveOnePassRectangles)
{
    const int w = 1000, h = 4100;  // four bands, the second border at h / 2
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    // The expected region is built by adding one 1-pixel-high rectangle per run, which lets
    // QRegion merge them into its own bands; the result must then match it rectangle for
    // rectangle.
    QRegion expected;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto run = [&](int x0, int x1) {
            std::fill(row + x0, row + x1, 0xFF000000u);
            expected += QRect(x0, y, x1 - x0, 1);
        };
        // A column through every row, a block across a border, rows with a run of their own.
        run(10, 20);
        if (y >= 900 && y < 1200) run(100, 300);
        // Every seventh row gets a run shifted by y % 50, so neighbouring runs differ and cannot
        // merge vertically. Row h / 2 = 2050 is not a multiple of 7 and is forced in to put a run
        // on that border.
        if (y % 7 == 0 || y == h / 2) run(400 + y % 50, 460 + y % 50);
    }
    ClsFilters f;
    QRegion r;
    f.CreateRegion(nullptr, img, r, 1);
    EXPECT_EQ(r, expected);
    // Comparing the rectangle lists, not just the regions, pins the exact banded decomposition
    // rather than only the covered area.
    EXPECT_EQ(std::vector<QRect>(r.begin(), r.end()), std::vector<QRect>(expected.begin(), expected.end()));
}

TEST(CreateRegion, AlwaysReplacesTheRegion)
{
    ClsFilters f;
    QRegion r(0, 0, 5, 5);
    f.CreateRegion(nullptr, fromAlpha({{0, 0}, {0, 0}}), r, 1);
    EXPECT_TRUE(r.isEmpty());

    r = QRegion(0, 0, 5, 5);
    // A null image also empties the region instead of leaving the old 5 x 5 square.
    f.CreateRegion(nullptr, QImage(), r, 1);
    EXPECT_TRUE(r.isEmpty());

    // A single pixel is one 1 x 1 rectangle; a full square keeps its exact bounds.
    f.CreateRegion(nullptr, fromAlpha({{0, 0}, {0, 1}}), r, 1);
    EXPECT_EQ(r.boundingRect(), QRect(1, 1, 1, 1));
    EXPECT_EQ(r.rectCount(), 1);
    f.CreateRegion(nullptr, testsupport::solidImage(7, 4, 0xFF000000), r, 1);
    EXPECT_EQ(r, QRegion(0, 0, 7, 4));
}

TEST(CreateRegion, ReadsOtherFormatsAsStraightAlpha)
{
    ClsFilters f;
    // The alphas 0, 100 and 200 survive the conversion to premultiplied form, so level 150 still
    // admits only the last pixel.
    QImage img = fromAlpha({{0, 100, 200}}).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRegion r;
    f.CreateRegion(nullptr, img, r, 150);
    EXPECT_EQ(regionArt(r, 3, 1), QStringList{"..#"});
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    // RGB32 has no alpha channel and reads as fully opaque, so even level 255 takes every pixel.
    f.CreateRegion(nullptr, rgb, r, 255);
    EXPECT_EQ(r, QRegion(0, 0, 3, 2));
}

namespace {

struct Fill {
    int x, y;       // run pixel
    int fromX, fromY;  // colour pixel C
    int divisor;    // alpha = A \ divisor
};

struct EdgeCase {
    const char* name;
    std::vector<const char*> art;
    std::vector<Fill> fills;  // empty: image unchanged
};

}  // namespace

TEST(AntialiasEdge, FillsHorizontalSteps)
{
    const std::vector<EdgeCase> cases = {
        {"single pixel", {"...", ".#.", "..."}, {}},
        {"no transparent pixel", {"##", "##"}, {}},
        {"step over the row below: right and lower neighbour opaque",
         {"..##", ".###"},
         {{1, 0, 2, 0, 2}}},
        {"run of three falls A\\2, A\\3, A\\4",
         {"....#", ".####"},
         {{3, 0, 4, 0, 2}, {2, 0, 4, 0, 3}, {1, 0, 4, 0, 4}}},
        {"step under the row above, scanning right",
         {"###.", "##.."},
         {{2, 1, 1, 1, 2}}},
        {"scan that leaves the image fills nothing", {"...#", "####"}, {}},
        {"scan that meets an opaque pixel of its own row is abandoned", {"#..#", ".###"}, {}},
        {"no step on the top or bottom row without a neighbouring row", {".#", ".."}, {}},
        {"a colour pixel outside the image is not used", {"..", "##"}, {}},
        {"a fill in the row above is not read as opaque",
         {"###.", "#...", "#..."},
         {{1, 1, 0, 1, 2}, {2, 1, 0, 1, 3}}},
        {"steps over and under the same pixel", {".#.", "..#", ".#."}, {{1, 1, 2, 1, 2}}},
    };
    ClsFilters f;
    for (const EdgeCase& c : cases) {
        const QImage before = fromArt(c.art, 240);
        QImage expected = before.copy();
        for (const Fill& fill : c.fills) {
            // The colour comes from the untouched image, so one expected fill never feeds another.
            const QRgb src = before.pixel(fill.fromX, fill.fromY);
            expected.setPixel(fill.x, fill.y, qRgba(qRed(src), qGreen(src), qBlue(src), qAlpha(src) / fill.divisor));
        }
        QImage img = before.copy();
        f.AntialiasEdge(img, 3);
        // The result must be straight ARGB32 in every case, including those that change no pixel.
        EXPECT_EQ(img.format(), QImage::Format_ARGB32) << c.name;
        EXPECT_EQ(img, expected) << c.name;
    }
}

TEST(AntialiasEdge, ConvertsOtherFormatsToStraightArgb)
{
    ClsFilters f;
    QImage pm = fromArt({"..##", ".###"}, 240).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    f.AntialiasEdge(pm, 3);
    EXPECT_EQ(pm.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(pm.pixel(1, 0)), 120);
    EXPECT_EQ(qRed(pm.pixel(1, 0)), 25);  // colour of (2, 0)
}
