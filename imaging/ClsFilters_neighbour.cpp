// Neighbourhood filters: blur, smoothing, sharpening and outline. Every pass rewrites the
// image in place in scan order, so a pixel sees the new values of the pixels above it and
// to its left; that order is part of each filter's result.
#include "imaging/ClsFilters.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isFourBytePixels(const QImage& img)
{
    return !img.isNull() &&
           (img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_ARGB32_Premultiplied);
}

// Strength kept inside 0 .. 100: above 100 a divisor reaches zero.
int32_t clampLevel(int32_t level) { return std::clamp<int32_t>(level, 0, 100); }

// Exact unsigned division by a small divisor through a multiply: correct for
// x * (magic * d - 2^32) < 2^32, which holds for every x and d these filters use
// (x below 2^15, d below 2^7).
struct Divider {
    uint32_t d = 1;
    uint64_t magic = uint64_t(1) << 32;
    explicit Divider(uint32_t divisor) : d(divisor), magic(((uint64_t(1) << 32) + divisor - 1) / divisor) {}
    uint32_t operator()(uint32_t x) const { return static_cast<uint32_t>((x * magic) >> 32); }
};

// sum / n rounded to the nearest integer, halves to even.
inline int roundedQuotient(uint32_t sum, const Divider& n)
{
    const uint32_t q = n(sum);
    const uint32_t twiceRest = 2 * (sum - q * n.d);
    return static_cast<int>(q + (twiceRest > n.d || (twiceRest == n.d && (q & 1))));
}

inline uint8_t clampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

void ClsFilters::Soften(QImage& img, int32_t Level)
{
    if (!isFourBytePixels(img)) return;
    const uint32_t w = static_cast<uint32_t>(101 - clampLevel(Level));
    const int width = img.width();
    const int height = img.height();

    // Divisors w .. w + 8: the own weight plus one per counted neighbour.
    Divider div[9] = {Divider(w), Divider(w + 1), Divider(w + 2), Divider(w + 3), Divider(w + 4),
                      Divider(w + 5), Divider(w + 6), Divider(w + 7), Divider(w + 8)};

    for (int y = 0; y < height; ++y) {
        uint8_t* cur = img.scanLine(y);
        const uint8_t* up = y > 0 ? img.constScanLine(y - 1) : nullptr;
        const uint8_t* down = y + 1 < height ? img.constScanLine(y + 1) : nullptr;
        const bool interiorRow = up && down;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = cur + 4 * x;
            uint32_t sb = w * p[0], sg = w * p[1], sr = w * p[2];
            unsigned n = 0;
            auto add = [&](const uint8_t* q) {
                if (q[3] != 0) {
                    sb += q[0];
                    sg += q[1];
                    sr += q[2];
                    ++n;
                }
            };
            if (interiorRow && x > 0 && x + 1 < width) {
                const int o = 4 * x;
                add(up + o - 4);
                add(up + o);
                add(up + o + 4);
                add(cur + o - 4);
                add(cur + o + 4);
                add(down + o - 4);
                add(down + o);
                add(down + o + 4);
            } else {
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint8_t* row = dy < 0 ? up : (dy > 0 ? down : cur);
                    if (!row) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || x + dx < 0 || x + dx >= width) continue;
                        add(row + 4 * (x + dx));
                    }
                }
            }
            const Divider& d = div[n];
            p[0] = static_cast<uint8_t>(roundedQuotient(sb, d));
            p[1] = static_cast<uint8_t>(roundedQuotient(sg, d));
            p[2] = static_cast<uint8_t>(roundedQuotient(sr, d));
        }
    }
}

void ClsFilters::Smooth(QImage& img, int32_t Level)
{
    if (!isFourBytePixels(img)) return;
    const uint32_t w = static_cast<uint32_t>(101 - clampLevel(Level));
    if (w >= 26) return;  // too weak to do anything
    const Divider div(w + 4);
    const int width = img.width();
    const int height = img.height();
    for (int y = 1; y + 1 < height; ++y) {
        uint8_t* cur = img.scanLine(y);
        const uint8_t* up = img.constScanLine(y - 1);
        const uint8_t* down = img.constScanLine(y + 1);
        for (int o = 4; o + 4 < 4 * width; ++o)
            cur[o] = static_cast<uint8_t>(div(w * cur[o] + cur[o + 4] + cur[o - 4] + down[o] + up[o]));
    }
}

void ClsFilters::Sharpen(QImage& img, int32_t Level)
{
    if (!isFourBytePixels(img)) return;
    const int32_t w = 109 - clampLevel(Level);
    const Divider div(static_cast<uint32_t>(w - 8));
    const int width = img.width();
    const int height = img.height();
    for (int y = 1; y + 1 < height; ++y) {
        uint8_t* cur = img.scanLine(y);
        const uint8_t* up = img.constScanLine(y - 1);
        const uint8_t* down = img.constScanLine(y + 1);
        for (int x = 1; x + 1 < width; ++x) {
            const int o = 4 * x;
            for (int c = 0; c < 3; ++c) {
                const int i = o + c;
                const int around = up[i - 4] + up[i] + up[i + 4] + cur[i - 4] + cur[i + 4] + down[i - 4] +
                                   down[i] + down[i + 4];
                const int numerator = w * cur[i] - around;
                // A negative numerator gives a quotient of at most 0, which clamps to 0.
                const uint32_t v = numerator <= 0 ? 0 : div(static_cast<uint32_t>(numerator));
                cur[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
    }
}

void ClsFilters::OutLine(QImage& img, int32_t Level, int32_t Shift)
{
    if (!isFourBytePixels(img)) return;
    const int64_t k = num::CLng(-static_cast<double>(Level) / 50.0);
    const int width = img.width();
    const int height = img.height();

    // Pass 1: five-point average of blue, green and red.
    for (int y = 1; y + 1 < height; ++y) {
        uint8_t* cur = img.scanLine(y);
        const uint8_t* up = img.constScanLine(y - 1);
        const uint8_t* down = img.constScanLine(y + 1);
        for (int x = 1; x + 1 < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = 4 * x + c;
                cur[i] = static_cast<uint8_t>((cur[i] + cur[i + 4] + cur[i - 4] + down[i] + up[i]) / 5);
            }
    }
    // Pass 2: move each channel by k times its distance to the largest value of its 3 x 3 block.
    for (int y = 1; y + 1 < height; ++y) {
        uint8_t* cur = img.scanLine(y);
        const uint8_t* up = img.constScanLine(y - 1);
        const uint8_t* down = img.constScanLine(y + 1);
        for (int x = 1; x + 1 < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = 4 * x + c;
                const int m = std::max({up[i - 4], up[i], up[i + 4], cur[i - 4], cur[i], cur[i + 4], down[i - 4],
                                        down[i], down[i + 4]});
                cur[i] = clampByte(cur[i] - k * (m - cur[i]) + Shift);
            }
    }
}
