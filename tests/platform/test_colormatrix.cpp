/*
 * Checks the colour filters on one pixel at a time. ApplyColorMatrix treats each straight-alpha
 * pixel as the row R G B A 1 and multiplies it by a 5×5 matrix, clamping each result to 0..255;
 * row 4 of the matrix holds offsets in units of 255. ApplyGamma maps each colour channel v to
 * 255·(v/255)^gamma and leaves alpha alone.
 */
#include "platform/ColorMatrix.h"

#include <gtest/gtest.h>

using platform::ColorMatrix;

namespace {
// The pixel is set in ARGB32 before the conversion, so a premultiplied request stores the
// premultiplied form of the straight colour given.
QImage onePixel(QRgb argb, QImage::Format format = QImage::Format_ARGB32)
{
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, argb);
    return img.convertToFormat(format);
}
}  // namespace

TEST(ColorMatrix, MatrixRowsAndClamping)
{
    struct Case {
        const char* what;
        ColorMatrix m;
        QRgb in, out;
    };
    ColorMatrix swapRedBlue = ColorMatrix::identity();
    swapRedBlue.m[0] = {0, 0, 1, 0, 0};
    swapRedBlue.m[2] = {1, 0, 0, 0, 0};
    ColorMatrix offsets = ColorMatrix::identity();
    // Offsets scale by 255. Red 200 + 127.5 clamps to 255 and green 100 − 127.5 clamps to 0, which
    // shows the clamping at both ends.
    offsets.m[4] = {0.5f, -0.5f, 0, -0.25f, 1};
    ColorMatrix halfAlpha = ColorMatrix::identity();
    // Alpha 5 × 0.5 = 2.5 rounds to the even 2.
    halfAlpha.m[3][3] = 0.5f;
    ColorMatrix grey = ColorMatrix::identity();
    for (int row = 0; row < 3; ++row) grey.m[row] = {0.3f, 0.3f, 0.3f, 0, 0};
    // Row 4 adds 0.2 × 255 = 51 to each colour. Rows 0 to 2 are all 0.3, so each output is 0.3 ×
    // (10 + 20 + 30) = 18, plus 51. Their alpha column is 0, so alpha stays 77.
    grey.m[4] = {0.2f, 0.2f, 0.2f, 0, 1};
    const Case cases[] = {
        {"identity", ColorMatrix::identity(), qRgba(1, 2, 3, 4), qRgba(1, 2, 3, 4)},
        {"swap red and blue", swapRedBlue, qRgba(10, 20, 30, 40), qRgba(30, 20, 10, 40)},
        {"offsets clamp", offsets, qRgba(200, 100, 7, 255), qRgba(255, 0, 7, 191)},  // 255 - 63.75
        {"alpha scaled, half to even", halfAlpha, qRgba(9, 9, 9, 5), qRgba(9, 9, 9, 2)},
        {"grey with offset", grey, qRgba(10, 20, 30, 77), qRgba(69, 69, 69, 77)},  // 18 + 51
    };
    for (const Case& c : cases) {
        QImage img = onePixel(c.in);
        platform::ApplyColorMatrix(img, c.m);
        EXPECT_EQ(img.pixel(0, 0), c.out) << c.what;
    }
}

TEST(ColorMatrix, PremultipliedInputComesBackStraight)
{
    QImage img = onePixel(qRgba(200, 100, 50, 128), QImage::Format_ARGB32_Premultiplied);
    platform::ApplyColorMatrix(img, ColorMatrix::identity());
    // Premultiplied input comes back as straight ARGB32. The premultiply round trip at alpha 128
    // can lose one step per channel, hence the tolerance of 1.
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    const QRgb p = img.pixel(0, 0);
    EXPECT_EQ(qAlpha(p), 128);
    EXPECT_NEAR(qRed(p), 200, 1);
    EXPECT_NEAR(qGreen(p), 100, 1);
    EXPECT_NEAR(qBlue(p), 50, 1);
}

TEST(ColorMatrix, Gamma)
{
    // The exponent is gamma itself: with 0.5, 64 becomes 255·√(64/255) ≈ 127.75, which rounds to
    // 128. Gamma 1, 0, negative and NaN leave the pixel as it was, and alpha stays 77 in every
    // case.
    struct Case {
        float gamma;
        QRgb in, out;
    } cases[] = {
        {0.5f, qRgba(0, 64, 255, 77), qRgba(0, 128, 255, 77)},
        {2.0f, qRgba(128, 64, 255, 77), qRgba(64, 16, 255, 77)},  // 64.25, 16.06
        {1.0f, qRgba(1, 2, 3, 4), qRgba(1, 2, 3, 4)},
        {0.0f, qRgba(1, 2, 3, 4), qRgba(1, 2, 3, 4)},
        {-1.0f, qRgba(1, 2, 3, 4), qRgba(1, 2, 3, 4)},
        {std::numeric_limits<float>::quiet_NaN(), qRgba(1, 2, 3, 4), qRgba(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        QImage img = onePixel(c.in);
        platform::ApplyGamma(img, c.gamma);
        EXPECT_EQ(img.pixel(0, 0), c.out) << "gamma " << c.gamma;
    }
}
