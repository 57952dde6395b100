// Colour adjustments: saturation, contrast and brightness, negative, hue, and the grey and
// gamma looks. The in-place members make one pass over the rows with tables built per call.
#include "imaging/ClsFilters.h"

#include "imaging/ModGdiPlus.h"
#include "platform/ColorMatrix.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The in-place filters serve images whose pixels are 4 bytes blue, green, red, alpha.
bool isFourBytePixels(const QImage& img)
{
    return !img.isNull() &&
           (img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_ARGB32_Premultiplied);
}

// Runs fn(uint8_t* pixel) over every pixel of the image, rows top-down.
template <class Fn>
void forEachPixel(QImage& img, Fn fn)
{
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) fn(p);
    }
}

// Apply a per-channel table to blue, green and red.
void applyChannelTable(QImage& img, const uint8_t (&lut)[256])
{
    forEachPixel(img, [&lut](uint8_t* p) {
        p[0] = lut[p[0]];
        p[1] = lut[p[1]];
        p[2] = lut[p[2]];
    });
}

// Replaces the image by its top-left width x height pixels as straight Format_ARGB32,
// transformed by fn. When the size is the image's own, the pixels are converted and
// transformed in the image's own buffer (copied first only if it is shared).
template <class Fn>
void replaceWithTransformedCopy(QImage& iImg, int32_t iWidth, int32_t iHeight, Fn fn)
{
    if (iImg.isNull() || iWidth < 1 || iHeight < 1) return;
    if (iImg.size() == QSize(iWidth, iHeight) && isFourBytePixels(iImg)) {
        // Same depth: the conversion to straight alpha happens in place.
        iImg.convertTo(QImage::Format_ARGB32);
        fn(iImg);
        return;
    }
    QImage result;
    ModGdiPlus::CopyToARGB(iImg, iWidth, iHeight, result);
    if (result.isNull()) return;  // could not be made: keep the image
    fn(result);
    iImg = result;
}

}  // namespace

void ClsFilters::SaturationColor(QImage& img, int32_t m_fSaturation)
{
    if (!isFourBytePixels(img)) return;

    std::array<uint8_t, 766> grey;  // sum of three channels -> sum \ 3
    for (int s = 0; s < 766; ++s) grey[s] = static_cast<uint8_t>(s / 3);

    // Each channel c of a pixel with grey g becomes round(c + f * (c - g)), clamped. The
    // result depends only on (g, c), so a 256 x 256 table covers every pixel.
    const float f = static_cast<float>(m_fSaturation) / 100.0f;
    std::array<int32_t, 511> delta[2];  // [parity of c][c - g + 255]: round(c + f*d) - c
    for (int parity = 0; parity < 2; ++parity)
        for (int d = -255; d <= 255; ++d)
            // Any value past +-1024 clamps to the same byte; bounding it keeps the sums
            // below from overflowing for large factors.
            delta[parity][d + 255] =
                num::CLng(std::clamp(parity + static_cast<double>(f) * d, -1024.0, 1024.0)) - parity;
    // Shifting c by an even amount keeps the tie-breaking of halves-to-even, so the delta
    // only depends on c's parity.
    static thread_local std::array<uint8_t, 256 * 256> table;
    for (int g = 0; g < 256; ++g) {
        uint8_t* row = table.data() + g * 256;
        for (int c = 0; c < 256; ++c) {
            const int v = c + delta[c & 1][c - g + 255];
            row[c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
    forEachPixel(img, [&grey](uint8_t* p) {
        const uint8_t* row = table.data() + grey[p[0] + p[1] + p[2]] * 256;
        p[0] = row[p[0]];
        p[1] = row[p[1]];
        p[2] = row[p[2]];
    });
}

void ClsFilters::BrightnessColor(QImage& img, double m_fContrast, double m_lBrightness)
{
    if (!isFourBytePixels(img)) return;
    uint8_t lut[256];
    for (int c = 0; c < 256; ++c) {
        double v = (c - 128) * m_fContrast + 128.0 + m_lBrightness;
        if (std::isnan(v)) v = c;  // a meaningless factor leaves the channel
        lut[c] = num::CByte(v);
    }
    applyChannelTable(img, lut);
}

void ClsFilters::Negative(QImage& img)
{
    if (!isFourBytePixels(img)) return;
    forEachPixel(img, [](uint8_t* p) {
        p[0] = static_cast<uint8_t>(255 - p[0]);
        p[1] = static_cast<uint8_t>(255 - p[1]);
        p[2] = static_cast<uint8_t>(255 - p[2]);
    });
}

int32_t ClsFilters::ShadeColors(int32_t DestColor, int32_t SrcColor, int32_t Shade)
{
    if (Shade == 0) return DestColor;
    if (Shade == 255) return SrcColor;
    const int64_t blend = static_cast<int64_t>(DestColor) * (255 - static_cast<int64_t>(Shade)) +
                          static_cast<int64_t>(SrcColor) * Shade;
    return num::IDiv(blend, 256);
}

void ClsFilters::HUEColor(QImage& img, float Hue)
{
    if (!isFourBytePixels(img)) return;
    double hue = std::isnan(Hue) ? 0.0 : Hue;
    if (hue > 350) hue = 350;
    if (hue < 0) hue = 0;
    int sector = static_cast<int>(num::Fix(hue / 50.0));
    if (sector > 6) sector = 6;
    const double k = sector <= 4 ? 5.12 : 5.11;
    const int shade = static_cast<int>(num::Fix((hue - 50.0 * sector) * k));

    // Blend table for this shade: blend[d * 256 + s] = ShadeColors(d, s, shade).
    static thread_local std::array<uint8_t, 256 * 256> blend;
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s)
            blend[d * 256 + s] = static_cast<uint8_t>(
                shade == 0 ? d : (shade == 255 ? s : (d * (255 - shade) + s * shade) >> 8));
    const uint8_t* t = blend.data();
    auto mix = [t](int d, int s) { return t[d * 256 + s]; };

    // p[0] blue, p[1] green, p[2] red. Each sector first copies channels, then blends the
    // target channel from the two values named per sector.
    switch (sector) {
    case 0:
        forEachPixel(img, [&](uint8_t* p) { p[1] = mix(p[1], p[0]); });
        break;
    case 1:  // G := B; B := mix(B, R)
        forEachPixel(img, [&](uint8_t* p) {
            p[1] = p[0];
            p[0] = mix(p[0], p[2]);
        });
        break;
    case 2:  // G := B, B := R; R := mix(R, R)
        forEachPixel(img, [&](uint8_t* p) {
            p[1] = p[0];
            p[0] = p[2];
            p[2] = mix(p[2], p[2]);
        });
        break;
    case 3:  // G := R, R := B, B := old R; G := mix(old R, old B)
        forEachPixel(img, [&](uint8_t* p) {
            const uint8_t r = p[2], b = p[0];
            p[2] = b;
            p[0] = r;
            p[1] = mix(r, b);
        });
        break;
    case 4:  // R := B, G := B, B := old R; B := mix(old R, old B)
        forEachPixel(img, [&](uint8_t* p) {
            const uint8_t r = p[2], b = p[0];
            p[2] = b;
            p[1] = b;
            p[0] = mix(r, b);
        });
        break;
    case 5:  // G := R, R := B; R := mix(old B, old R)
        forEachPixel(img, [&](uint8_t* p) {
            const uint8_t r = p[2], b = p[0];
            p[1] = r;
            p[2] = mix(b, r);
        });
        break;
    default:  // 6: G := mix(old R, old G)
        forEachPixel(img, [&](uint8_t* p) { p[1] = mix(p[2], p[1]); });
        break;
    }
}

void ClsFilters::DisabledStyle(QImage& iImg, int32_t iWidth, int32_t iHeight)
{
    platform::ColorMatrix grey;
    for (int row = 0; row < 3; ++row) grey.m[row] = {0.3f, 0.3f, 0.3f, 0.0f, 0.0f};
    grey.m[3] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    grey.m[4] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    replaceWithTransformedCopy(iImg, iWidth, iHeight,
                               [&grey](QImage& img) { platform::ApplyColorMatrix(img, grey); });
}

void ClsFilters::HotStyle(QImage& iImg, int32_t iWidth, int32_t iHeight, float newValue)
{
    replaceWithTransformedCopy(iImg, iWidth, iHeight,
                               [newValue](QImage& img) { platform::ApplyGamma(img, newValue); });
}
