/*
 * Tests ClsFilters' colour adjustments: saturation, contrast and brightness, hue, shade blending,
 * negative, and the disabled and hot styles. They also check which pixel formats the filters
 * accept. Most checks run a filter on a one-pixel image built by pixel and read back with rgbOf,
 * and check the alpha separately to show it is never changed. The wider checks compare a filter's
 * whole-image pass with the expected per-pixel formula, or with the same filter on one pixel
 * alone, using reproducible noise.
 */
#include "TestSupport.h"
#include "imaging/ClsFilters.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Defaulted equality plus PrintTo lets gtest compare colours and print failing channels.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// One pixel with the given colour and alpha.
QImage pixel(Rgb c, int alpha = 255) { return testsupport::solidImage(1, 1, qRgba(c.r, c.g, c.b, alpha)); }
// Reads the colour only. Each test checks alpha on its own.
Rgb rgbOf(const QImage& img, int x = 0, int y = 0)
{
    const QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// Random opaque and translucent pixels covering every channel value.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A fixed seed gives the same image every run. Each 32-bit value becomes a whole ARGB pixel,
    // so alpha varies too.
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rng.generate());
    return img;
}

}  // namespace

TEST(ColourAdjust, Saturation)
{
    // Worked case: at 150 on (100, 120, 140), grey is 120 and the factor is 1.5. Red becomes 100 +
    // 1.5 × (100 − 120) = 70 and blue becomes 140 + 1.5 × 20 = 170.
    struct Case {
        int saturation;
        Rgb in, out;
    } const cases[] = {
        {-100, {30, 60, 91}, {60, 60, 60}},    {150, {0, 0, 255}, {0, 0, 255}},
        {150, {100, 120, 140}, {70, 120, 170}}, {0, {13, 200, 77}, {13, 200, 77}},
        // g = 181 \ 3 = 60: 30 -> 37.5 -> 38 (halves to even), 91 -> 83.25 -> 83.
        {-25, {30, 60, 91}, {38, 60, 83}},
        // Extreme factors clamp, as the double arithmetic does.
        {2147483647, {0, 0, 255}, {0, 0, 255}}, {-2147483647 - 1, {0, 0, 255}, {255, 255, 0}},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QImage img = pixel(c.in, 77);
        f.SaturationColor(img, c.saturation);
        EXPECT_EQ(rgbOf(img), c.out) << "saturation " << c.saturation;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 77);
    }
}

// The table-driven pass matches the per-pixel formula for every channel/grey pair.
TEST(ColourAdjust, SaturationMatchesFormula)
{
    ClsFilters f;
    const QImage src = noise(64, 64);
    for (int s : {-100, -37, -25, 25, 33, 150, 250}) {
        QImage img = src.copy();
        f.SaturationColor(img, s);
        // The factor is divided in float and then widened, so values such as -37 compare with the
        // float result.
        const double factor = static_cast<float>(s) / 100.0f;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb p = src.pixel(x, y);
                // Integer division truncates the grey average, as in the -25 case: 181 / 3 = 60.
                const int g = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                auto expect = [&](int c) {
                    // nearbyint rounds halves to even under the default mode. Each channel is then
                    // clamped to 0..255.
                    const double v = std::nearbyint(c + factor * (c - g));
                    return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v));
                };
                const QRgb q = img.pixel(x, y);
                ASSERT_EQ(Rgb(qRed(q), qGreen(q), qBlue(q)), Rgb(expect(qRed(p)), expect(qGreen(p)), expect(qBlue(p))))
                    << "saturation " << s << " at " << x << "," << y;
                ASSERT_EQ(qAlpha(q), qAlpha(p));
            }
    }
}

TEST(ColourAdjust, ContrastAndBrightness)
{
    // Every case fits clamp((in − 128) × contrast + 128 + brightness). For example, contrast 5 on
    // 103 gives −125 + 128 = 3, and contrast 0.2 on 0 gives 102.4, which rounds to 102.
    struct Case {
        double contrast, brightness;
        int in, out;
    } cases[] = {
        {5.0, 0, 102, 0},   {5.0, 0, 103, 3},    {5.0, 0, 153, 253}, {5.0, 0, 154, 255},
        {1.0, 250, 4, 254}, {1.0, 250, 5, 255},  {1.0, 0, 77, 77},   {0.2, 0, 0, 102},  // 102.4
        {0.2, 0, 255, 153},                                                               // 153.4
        {1.0, -250, 250, 0},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QImage img = pixel({c.in, c.in, c.in}, 9);
        f.BrightnessColor(img, c.contrast, c.brightness);
        EXPECT_EQ(rgbOf(img), (Rgb{c.out, c.out, c.out})) << c.contrast << " " << c.brightness << " " << c.in;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 9);
    }
}

TEST(ColourAdjust, Hue)
{
    struct Case {
        float hue;
        Rgb in, out;
    } cases[] = {
        {0, {200, 100, 50}, {200, 100, 50}},    {350, {200, 100, 50}, {200, 100, 50}},
        {400, {200, 100, 50}, {200, 100, 50}},  {-5, {200, 100, 50}, {200, 100, 50}},
        {25, {0, 0, 255}, {0, 127, 255}},       {150, {0, 0, 255}, {255, 0, 0}},
        {150, {200, 100, 50}, {50, 200, 200}},  {175, {200, 100, 50}, {50, 124, 200}},
        // One case per remaining sector: shade 128 (k 5.12) or 127 (k 5.11) mid-sector.
        {75, {200, 100, 50}, {200, 50, 124}},   {125, {200, 100, 50}, {199, 50, 200}},
        {225, {200, 100, 50}, {50, 50, 124}},   {275, {200, 100, 50}, {124, 200, 50}},
        {325, {200, 100, 50}, {200, 149, 50}},
    };
    ClsFilters f;
    for (const Case& c : cases) {
        QImage img = pixel(c.in, 200);
        f.HUEColor(img, c.hue);
        EXPECT_EQ(rgbOf(img), c.out) << "hue " << c.hue;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 200);
    }
    // Every pixel of a wide image (the filter's vector loop) turns as the same pixel alone, at
    // each sector's start, middle and end.
    const QImage src = noise(67, 3);
    for (const float hue : {0.f, 10.f, 49.9f, 50.f, 75.f, 99.f, 100.f, 125.f, 150.f, 175.f, 200.f, 225.f, 250.f,
                            275.f, 300.f, 325.f, 349.f, 350.f}) {
        QImage wide = src.copy();
        f.HUEColor(wide, hue);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                QImage one = src.copy(x, y, 1, 1);
                f.HUEColor(one, hue);
                ASSERT_EQ(wide.pixel(x, y), one.pixel(0, 0)) << "hue " << hue << " at " << x << "," << y;
            }
    }
}

TEST(ColourAdjust, ShadeColors)
{
    ClsFilters f;
    struct Case {
        int dest, src, shade, out;
    } cases[] = {{10, 200, 0, 10}, {10, 200, 255, 200}, {0, 255, 128, 127}, {100, 100, 1, 99}, {255, 255, 254, 254}};
    for (const Case& c : cases) EXPECT_EQ(f.ShadeColors(c.dest, c.src, c.shade), c.out);
}

TEST(ColourAdjust, NegativeKeepsAlphaAndUndoesItself)
{
    ClsFilters f;
    QImage img = pixel({10, 20, 30}, 77);
    f.Negative(img);
    // Each channel becomes 255 minus itself, so applying it twice restores the source exactly.
    EXPECT_EQ(img.pixel(0, 0), qRgba(245, 235, 225, 77));

    const QImage src = noise(16, 16);
    img = src.copy();
    f.Negative(img);
    f.Negative(img);
    EXPECT_EQ(img, src);
}

// 4-byte pixels are served in either ARGB layout; other formats are left alone.
TEST(ColourAdjust, PixelFormats)
{
    ClsFilters f;
    QImage pre(2, 2, QImage::Format_ARGB32_Premultiplied);
    pre.fill(qRgba(10, 20, 30, 255));
    f.Negative(pre);
    // A premultiplied image at alpha 255 is inverted the same way as straight ARGB.
    EXPECT_EQ(pre.pixel(1, 1), qRgba(245, 235, 225, 255));

    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    const QImage before = rgb.copy();
    f.Negative(rgb);
    f.SaturationColor(rgb, -100);
    f.BrightnessColor(rgb, 5.0, 100);
    f.HUEColor(rgb, 175);
    // RGB888 has 3-byte pixels, so all four filters leave it unchanged.
    EXPECT_EQ(rgb, before);
    QImage null;
    f.Negative(null);
    EXPECT_TRUE(null.isNull());
}

TEST(ColourAdjust, DisabledAndHotStyleGiveStraightArgb)
{
    ClsFilters f;
    QImage img = testsupport::solidImage(4, 3, qRgba(255, 255, 255, 255));
    img.setPixel(1, 1, qRgba(255, 255, 255, 128));
    // The input is premultiplied. Both styles must return straight ARGB32, so the half-transparent
    // pixel comes back with full colour 230 rather than a premultiplied value.
    img.convertTo(QImage::Format_ARGB32_Premultiplied);

    f.DisabledStyle(img, 4, 3);
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgba(230, 230, 230, 255));  // 0.3 * 765 = 229.5, halves to even
    EXPECT_EQ(img.pixel(1, 1), qRgba(230, 230, 230, 128));

    f.HotStyle(img, 4, 3, 0.5f);  // the "Disabled State" pair
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgba(242, 242, 242, 255));  // 255 * sqrt(230 / 255) = 242.2
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 128);

    // The result has the requested size: the top-left part, transparent beyond the source.
    img = testsupport::solidImage(4, 3, qRgba(64, 0, 255, 255));
    // Asking for 2×5 from a 4×3 image keeps the top-left 2 columns. Rows 3 and 4 are filled
    // transparent.
    f.HotStyle(img, 2, 5, 0.5f);
    ASSERT_EQ(img.size(), QSize(2, 5));
    EXPECT_EQ(img.pixel(1, 2), qRgba(128, 0, 255, 255));  // 255 * sqrt(64 / 255) = 127.75
    EXPECT_EQ(img.pixel(1, 4), 0u);

    // No size: the image stays.
    f.DisabledStyle(img, 0, 5);
    EXPECT_EQ(img.size(), QSize(2, 5));
}
