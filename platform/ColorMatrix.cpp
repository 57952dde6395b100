#include "platform/ColorMatrix.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

void toStraightArgb(QImage& img)
{
    if (img.format() != QImage::Format_ARGB32) img.convertTo(QImage::Format_ARGB32);
}

// Nearest byte of a value already clamped to 0 .. 255, halves to even: adding 1.5 * 2^23
// leaves no fraction bits, so the default rounding mode (nearest, ties to even) rounds it.
inline uint8_t roundByte(float v)
{
    constexpr float magic = 12582912.0f;
    return static_cast<uint8_t>(static_cast<int>((v + magic) - magic));
}

using ContribTable = std::array<std::array<std::array<float, 256>, 4>, 4>;  // [in][out][value]

// Output channel j of a pixel is offset[j] + the sum of contrib[i][j][input i], inputs in the
// order red, green, blue, alpha; memory order is blue, green, red, alpha. AlphaApart: alpha
// is kept and takes no part in the colours. OneColour: red, green and blue come out equal
// (a grey matrix), so the sum is made once.
template <bool AlphaApart, bool OneColour>
void transformPixels(QImage& img, const ContribTable& contrib, const float (&offset)[4])
{
    static constexpr int memIndex[4] = {2, 1, 0, 3};
    constexpr int outputs = OneColour ? 1 : (AlphaApart ? 3 : 4);
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const uint8_t in[4] = {p[2], p[1], p[0], p[3]};
            for (int j = 0; j < outputs; ++j) {
                float v = offset[j] + contrib[0][j][in[0]] + contrib[1][j][in[1]] + contrib[2][j][in[2]];
                if constexpr (!AlphaApart) v += contrib[3][j][in[3]];
                v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;  // NaN gives 0
                if constexpr (OneColour)
                    p[0] = p[1] = p[2] = roundByte(v);
                else
                    p[memIndex[j]] = roundByte(v);
            }
        }
    }
}

}  // namespace

ColorMatrix ColorMatrix::identity()
{
    ColorMatrix c;
    for (int i = 0; i < 5; ++i) c.m[i][i] = 1.0f;
    return c;
}

void ApplyColorMatrix(QImage& img, const ColorMatrix& matrix)
{
    if (img.isNull()) return;
    toStraightArgb(img);
    if (img.isNull()) return;

    // Per input channel and value, its contribution to each output channel (0 .. 255 scale).
    ContribTable contrib;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int v = 0; v < 256; ++v) contrib[i][j][v] = matrix.m[i][j] * static_cast<float>(v);
    float offset[4];
    for (int j = 0; j < 4; ++j) offset[j] = matrix.m[4][j] * 255.0f;

    // The common case keeps alpha and ignores it for the colours: three outputs of three inputs.
    const auto& m = matrix.m;
    const bool alphaApart = m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1 && m[4][3] == 0 &&
                            m[3][0] == 0 && m[3][1] == 0 && m[3][2] == 0;
    bool oneColour = alphaApart;
    for (int i = 0; i < 5 && oneColour; ++i) oneColour = m[i][0] == m[i][1] && m[i][1] == m[i][2];
    if (oneColour)
        transformPixels<true, true>(img, contrib, offset);
    else if (alphaApart)
        transformPixels<true, false>(img, contrib, offset);
    else
        transformPixels<false, false>(img, contrib, offset);
}

void ApplyGamma(QImage& img, float gamma)
{
    if (img.isNull()) return;
    toStraightArgb(img);
    if (img.isNull() || !std::isfinite(gamma) || gamma <= 0.0f) return;

    uint8_t lut[256];
    for (int v = 0; v < 256; ++v) {
        const double c = 255.0 * std::pow(v / 255.0, static_cast<double>(gamma));
        lut[v] = static_cast<uint8_t>(std::nearbyint(c < 0.0 ? 0.0 : (c > 255.0 ? 255.0 : c)));
    }
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = lut[p[0]];
            p[1] = lut[p[1]];
            p[2] = lut[p[2]];
        }
    }
}

}  // namespace platform
