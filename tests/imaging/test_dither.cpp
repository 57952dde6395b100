#include "imaging/modDither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

// Builds a 24-bit buffer of `width`-pixel rows (padded with zero bytes to a multiple of 4)
// from pixels in raster order, and runs the quantizer on it.
void build(const std::vector<Bgr>& raster, int width, int maxColors = 256)
{
    const int height = static_cast<int>(raster.size()) / width;
    const int stride = (3 * width + 3) / 4 * 4;
    std::vector<uint8_t> buf(static_cast<size_t>(stride) * height, 0);
    for (size_t i = 0; i < raster.size(); ++i) {
        uint8_t* p = buf.data() + (i / width) * stride + (i % width) * 3;
        p[0] = raster[i].b;
        p[1] = raster[i].g;
        p[2] = raster[i].r;
    }
    modDither::BuildPalette(stride, height, stride - 3 * width, buf, maxColors, 8);
}

// Builds one row whose pixels the quantizer meets in the order given (it walks rows backwards).
void buildInVisitOrder(std::vector<Bgr> visit, int maxColors = 256)
{
    std::reverse(visit.begin(), visit.end());
    build(visit, static_cast<int>(visit.size()), maxColors);
}

Bgr paletteColor(int i)
{
    Bgr c{};
    modDither::GetPaletteColor(i, c.b, c.g, c.r);
    return c;
}

int indexOf(Bgr c) { return modDither::GetPaletteIndex(c.b, c.g, c.r); }

std::vector<Bgr> distinctColors(int n)
{
    std::vector<Bgr> v;
    for (int i = 0; i < n; ++i) v.push_back({uint8_t(i * 37), uint8_t(i * 11 + 3), uint8_t(i)});
    return v;
}

}  // namespace

TEST(ModDither, ExactPaletteUpToTheLimit)
{
    struct Case { int colors; int paletteSize; };
    for (const Case c : {Case{1, 16}, Case{16, 16}, Case{17, 256}, Case{256, 256}}) {
        SCOPED_TRACE(c.colors);
        std::vector<Bgr> px = distinctColors(c.colors);
        // Every colour three times, spread over rows of 5 pixels (rows end with 1 zero byte).
        std::vector<Bgr> raster;
        for (int k = 0; k < 3; ++k) raster.insert(raster.end(), px.begin(), px.end());
        while (raster.size() % 5) raster.push_back(px[0]);
        build(raster, 5);

        EXPECT_EQ(modDither::GetColorCount(), c.colors - 1);
        EXPECT_EQ(modDither::GetPaletteSize(), c.paletteSize);
        std::vector<bool> used(c.colors, false);
        for (const Bgr& col : px) {
            const int i = indexOf(col);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, c.colors);
            EXPECT_FALSE(used[i]) << "two colours share index " << i;
            used[i] = true;
            EXPECT_EQ(paletteColor(i), col);
        }
        for (int i = c.colors; i < c.paletteSize; ++i) EXPECT_EQ(paletteColor(i), (Bgr{0, 0, 0}));
    }
}

TEST(ModDither, PaletteFollowsTheTreeNotTheImage)
{
    buildInVisitOrder({{255, 255, 255}, {0, 0, 0}});
    EXPECT_EQ(indexOf({0, 0, 0}), 0);
    EXPECT_EQ(indexOf({255, 255, 255}), 1);
}

TEST(ModDither, RowEndBytesAreNeverPixels)
{
    // Widths 1..4 give rows ending in 1, 2, 3 and 0 zero bytes; black is not in the image.
    for (int w = 1; w <= 4; ++w) {
        SCOPED_TRACE(w);
        std::vector<Bgr> raster(static_cast<size_t>(w) * 2, Bgr{10, 20, 30});
        raster.back() = {200, 100, 50};
        build(raster, w);
        EXPECT_EQ(modDither::GetColorCount(), 1);
        for (int i = 0; i <= modDither::GetColorCount(); ++i) EXPECT_NE(paletteColor(i), (Bgr{0, 0, 0}));
    }
}

TEST(ModDither, The257thColourMergesTheLastQueuedNode)
{
    // Blue 0..255 fill 256 leaves under 128 depth-7 nodes, queued in that order; (g=1) adds a
    // third leaf under the node of blue 0/1. The node of blue 254/255, queued last, is merged.
    std::vector<Bgr> visit;
    for (int b = 0; b < 256; ++b) visit.push_back({uint8_t(b), 0, 0});
    visit.push_back({0, 1, 0});
    buildInVisitOrder(visit);

    EXPECT_EQ(modDither::GetColorCount(), 255);
    EXPECT_EQ(indexOf({0, 0, 0}), 0);
    EXPECT_EQ(indexOf({1, 0, 0}), 1);
    EXPECT_EQ(indexOf({0, 1, 0}), 2);
    EXPECT_EQ(indexOf({2, 0, 0}), 3);
    EXPECT_EQ(indexOf({254, 0, 0}), 255);
    EXPECT_EQ(indexOf({255, 0, 0}), 255);
    EXPECT_EQ(paletteColor(255), (Bgr{254, 0, 0}));  // (254 + 255) / 2 = 254
    EXPECT_EQ(paletteColor(254), (Bgr{253, 0, 0}));
}

TEST(ModDither, OneChildMergesLowerNothingAndAveragesDropRemainders)
{
    // Levels 1 and 2 of one channel part at depth 7: the two single-child depth-7 merges change
    // nothing, then their depth-6 parent merges both into one colour, 3 / 2 = 1.
    for (const auto& [first, second, merged] :
         {std::tuple{Bgr{1, 0, 0}, Bgr{2, 0, 0}, Bgr{1, 0, 0}}, std::tuple{Bgr{0, 0, 1}, Bgr{0, 0, 2}, Bgr{0, 0, 1}}}) {
        buildInVisitOrder({first, second}, 1);
        EXPECT_EQ(modDither::GetColorCount(), 0);
        EXPECT_EQ(paletteColor(0), merged);
        EXPECT_EQ(indexOf(first), 0);
        EXPECT_EQ(indexOf(second), 0);
    }
    // Sums of 5, 4 and 3 levels (blue, green, red) over 3 pixels give 1, 1 and 1.
    buildInVisitOrder({{1, 0, 1}, {2, 2, 2}, {2, 2, 0}}, 1);
    EXPECT_EQ(paletteColor(0), (Bgr{1, 1, 1}));
}

TEST(ModDither, ManyColoursReduceToTheLimitAndEveryPixelFindsItsLeaf)
{
    std::vector<Bgr> raster;
    for (int i = 0; i < 64 * 64; ++i) raster.push_back({uint8_t(i * 7), uint8_t(i >> 4), uint8_t(i * 13 + (i >> 6))});
    for (int maxColors : {256, 255, 16}) {
        SCOPED_TRACE(maxColors);
        build(raster, 64, maxColors);
        const int n = modDither::GetColorCount();
        EXPECT_GT(n, 0);
        EXPECT_LT(n, maxColors);
        for (const Bgr& c : raster) {
            const int i = indexOf(c);
            ASSERT_GE(i, 0);
            ASSERT_LE(i, n);
        }
    }
}

TEST(ModDither, SecondBuildAnswersOnlyForItsOwnPixels)
{
    build(distinctColors(40), 8);
    ASSERT_EQ(modDither::GetColorCount(), 39);
    build({{9, 8, 7}, {9, 8, 7}}, 2);
    EXPECT_EQ(modDither::GetColorCount(), 0);
    EXPECT_EQ(modDither::GetPaletteSize(), 16);
    EXPECT_EQ(indexOf({9, 8, 7}), 0);
    EXPECT_EQ(paletteColor(0), (Bgr{9, 8, 7}));
    EXPECT_EQ(paletteColor(1), (Bgr{0, 0, 0}));
}

TEST(ModDither, SumsOfAHugeLeafDoNotOverflow)
{
    // 3000 x 3000 white pixels: one leaf's sums pass the 32-bit range.
    const int h = 3000, stride = 9000;
    std::vector<uint8_t> buf(static_cast<size_t>(stride) * h, 255);
    modDither::BuildPalette(stride, h, 0, buf, 256, 8);
    EXPECT_EQ(modDither::GetColorCount(), 0);
    EXPECT_EQ(paletteColor(0), (Bgr{255, 255, 255}));
}

TEST(ModDither, BufferSmallerThanItsSizesBuildsNothing)
{
    std::vector<uint8_t> buf(11, 7);
    modDither::BuildPalette(12, 1, 0, buf, 256, 8);  // claims 12 bytes
    EXPECT_EQ(modDither::GetColorCount(), -1);
    modDither::BuildPalette(12, 1, 1, std::vector<uint8_t>(12, 7), 256, 8);  // 11 colour bytes
    EXPECT_EQ(modDither::GetColorCount(), -1);
}
