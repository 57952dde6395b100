// Colour adjustments: saturation, contrast and brightness, negative, hue, and the grey and
// gamma looks. The in-place members make one pass over the rows with tables built per call
// (the large saturation table once per thread and setting).
#include "imaging/ClsFilters.h"

#include "imaging/ModGdiPlus.h"
#include "platform/ColorMatrix.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// One sector of the hue turn for one pixel: B, G, R and A of a 32-bit pixel, the new channels
// from the old ones (mix(d, s) blends d towards s).
template <int Sector, class Mix>
inline uint32_t huePixel(uint32_t v, Mix mix)
{
    const uint32_t b = v & 0xff, g = (v >> 8) & 0xff, r = (v >> 16) & 0xff;
    uint32_t nb = b, ng = g, nr = r;
    if constexpr (Sector == 0) {
        ng = mix(g, b);
    } else if constexpr (Sector == 1) {  // G := B; B := mix(B, R)
        ng = b;
        nb = mix(b, r);
    } else if constexpr (Sector == 2) {  // G := B, B := R; R := mix(R, R)
        ng = b;
        nb = r;
        nr = mix(r, r);
    } else if constexpr (Sector == 3) {  // R := B, B := R; G := mix(R, B)
        nr = b;
        nb = r;
        ng = mix(r, b);
    } else if constexpr (Sector == 4) {  // R := B, G := B; B := mix(R, B)
        nr = b;
        ng = b;
        nb = mix(r, b);
    } else if constexpr (Sector == 5) {  // G := R; R := mix(B, R)
        ng = r;
        nr = mix(b, r);
    } else {  // G := mix(R, G)
        ng = mix(r, g);
    }
    return (v & 0xff000000u) | (nr << 16) | (ng << 8) | nb;
}

// The rows one pixel after another; the compiler runs the loop on vector registers.
template <int Sector, class Mix>
inline __attribute__((always_inline)) void hueRows(QImage& img, Mix mix)
{
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = huePixel<Sector>(row[x], mix);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same loop built for processors with AVX2, eight pixels a step instead of four: the blend
// is most of a colour drag's work on a large layer.
template <int Sector, class Mix>
__attribute__((target("avx2"))) void hueRowsAvx2(QImage& img, Mix mix)
{
    hueRows<Sector>(img, mix);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <int Sector, class Mix>
void hueSectorRows(QImage& img, Mix mix)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (hasAvx2()) return hueRowsAvx2<Sector>(img, mix);
#endif
    hueRows<Sector>(img, mix);
}

template <class Mix>
void hueSector(QImage& img, int sector, Mix mix)
{
    switch (sector) {
    case 0: hueSectorRows<0>(img, mix); break;
    case 1: hueSectorRows<1>(img, mix); break;
    case 2: hueSectorRows<2>(img, mix); break;
    case 3: hueSectorRows<3>(img, mix); break;
    case 4: hueSectorRows<4>(img, mix); break;
    case 5: hueSectorRows<5>(img, mix); break;
    default: hueSectorRows<6>(img, mix); break;
    }
}

}  // namespace

void ClsFilters::SaturationColor(QImage& img, int32_t m_fSaturation)
{
    if (!isFourBytePixels(img)) return;

    static const std::array<uint8_t, 766> grey = [] {  // sum of three channels -> sum \ 3
        std::array<uint8_t, 766> g{};
        for (int s = 0; s < 766; ++s) g[s] = static_cast<uint8_t>(s / 3);
        return g;
    }();

    // Each channel c of a pixel with grey g becomes round(c + f * (c - g)), clamped. The
    // result depends only on (g, c), so a 256 x 256 table covers every pixel; it is built
    // again only for another factor.
    static thread_local std::array<uint8_t, 256 * 256> table;
    static thread_local int64_t tableFor = INT64_MIN;
    if (tableFor != m_fSaturation) {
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
        for (int g = 0; g < 256; ++g) {
            uint8_t* row = table.data() + g * 256;
            for (int c = 0; c < 256; ++c) {
                const int v = c + delta[c & 1][c - g + 255];
                row[c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
        tableFor = m_fSaturation;
    }
    forEachPixel(img, [](uint8_t* p) {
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

    // Each sector moves channels about and blends one of them from two old values, as
    // ShadeColors does; whole pixels at a time, so that the loop runs on vector registers.
    if (shade == 0) hueSector(img, sector, [](uint32_t d, uint32_t) { return d; });
    else if (shade == 255) hueSector(img, sector, [](uint32_t, uint32_t s) { return s; });
    else {
        const uint32_t ws = uint32_t(shade), wd = 255 - uint32_t(shade);
        hueSector(img, sector, [ws, wd](uint32_t d, uint32_t s) { return (d * wd + s * ws) >> 8; });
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
