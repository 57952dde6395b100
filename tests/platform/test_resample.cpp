/*
 * Checks DrawInto, which scales a source bitmap into a rectangle of a given, possibly fractional,
 * size inside an output bitmap of a given pixel size, and returns ARGB32. Row builds sources one
 * pixel high, and Pixels flattens a result row by row, so each case compares exact colour values.
 */
#include "platform/Resample.h"

#include <gtest/gtest.h>
#include <vector>

using platform::resample::DrawInto;

namespace {
QImage Row(std::initializer_list<QRgb> pixels)
{
    // Non-premultiplied ARGB32, so setPixel stores each value unchanged, alpha included.
    QImage img(int(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb p : pixels) img.setPixel(x++, 0, p);
    return img;
}
std::vector<QRgb> Pixels(const QImage& img)
{
    std::vector<QRgb> v;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) v.push_back(img.pixel(x, y));
    return v;
}
}  // namespace

// One row in, one row out: what each pixel takes from the source and from the rectangle.
TEST(Resample, RowsDrawnIntoARectangle)
{
    struct Case {
        const char* what;
        QImage source;
        // Output bitmap width in pixels; the height is always 1.
        int out;
        // Width of the rectangle the source is scaled into, which may end partway through a pixel:
        // a width of 2.5 leaves the third output pixel half covered, so its alpha is 128.
        double drawn;
        std::vector<QRgb> expect;
    };
    // Growing 2 pixels to 4 interpolates between pixel centres. Output centres 0.5 to 3.5 map to
    // source x of -0.25, 0.25, 0.75 and 1.25, and clamping at the ends gives 0, 63.75 rounded to
    // 64, 191.25 rounded to 191, and 255. In the transparent-neighbour case, colour is weighed by
    // alpha, so the result stays pure blue.
    const Case cases[] = {
        {"its own size keeps every byte, nearly transparent ones too",
         Row({qRgba(200, 10, 77, 3), qRgba(1, 2, 3, 255), 0u, qRgba(255, 255, 255, 1)}), 4, 4,
         {qRgba(200, 10, 77, 3), qRgba(1, 2, 3, 255), 0u, qRgba(255, 255, 255, 1)}},
        {"a transparent pixel lends no colour to its neighbour", Row({qRgba(0, 0, 255, 255), qRgba(255, 0, 0, 0)}), 1, 1,
         {qRgba(0, 0, 255, 128)}},  // alpha 127.5, to the even neighbour
        {"shrinking averages each pixel's neighbourhood, the source's ends included",
         Row({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0),
              qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)}),
         4, 4, {qRgb(109, 109, 109), qRgb(128, 128, 128), qRgb(128, 128, 128), qRgb(146, 146, 146)}},
        {"a pixel half in the rectangle takes half the colour",
         Row({qRgb(9, 9, 9), qRgb(9, 9, 9), qRgb(9, 9, 9), qRgb(9, 9, 9), qRgb(9, 9, 9)}), 3, 2.5,
         {qRgb(9, 9, 9), qRgb(9, 9, 9), qRgba(9, 9, 9, 128)}},
        {"growing interpolates between pixel centres, edges held", Row({qRgb(0, 0, 0), qRgb(255, 255, 255)}), 4, 4,
         {qRgb(0, 0, 0), qRgb(64, 64, 64), qRgb(191, 191, 191), qRgb(255, 255, 255)}},
        {"pixels beyond the rectangle stay transparent", Row({qRgb(5, 6, 7)}), 3, 1, {qRgb(5, 6, 7), 0u, 0u}},
    };
    for (const Case& c : cases) {
        // An output height and drawn height of 1 keep every case to a single row.
        const QImage r = DrawInto(c.source, QSize(c.out, 1), QSizeF(c.drawn, 1));
        ASSERT_EQ(r.format(), QImage::Format_ARGB32) << c.what;
        const std::vector<QRgb> got = Pixels(r);
        ASSERT_EQ(got.size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expect[i]) << c.what << ", pixel " << i << ": " << std::hex << got[i];
    }
}

// Columns are resampled the same way as rows, and sizes that give nothing give no bitmap.
TEST(Resample, ColumnsAndEmptyInputs)
{
    // Rotating the row gives a 1 by 2 column, so the values from the row case come back: 0 + 255
    // and 64 + 191 both sum to 255.
    const QImage column = Row({qRgb(0, 0, 0), qRgb(255, 255, 255)}).transformed(QTransform().rotate(90));
    const QImage r = DrawInto(column, QSize(1, 4), QSizeF(1, 4));
    ASSERT_EQ(r.size(), QSize(1, 4));
    EXPECT_EQ(qGray(r.pixel(0, 0)) + qGray(r.pixel(0, 3)), 255);  // black and white ends, in either order
    EXPECT_EQ(qGray(r.pixel(0, 1)) + qGray(r.pixel(0, 2)), 255);
    EXPECT_NE(qGray(r.pixel(0, 1)), 0);
    EXPECT_NE(qGray(r.pixel(0, 1)), 255);

    const QImage one = Row({qRgb(1, 2, 3)});
    // A null source, a zero output width, a zero drawn width and a negative drawn height each give
    // a null image.
    EXPECT_TRUE(DrawInto(QImage(), QSize(2, 2), QSizeF(2, 2)).isNull());
    EXPECT_TRUE(DrawInto(one, QSize(0, 2), QSizeF(2, 2)).isNull());
    EXPECT_TRUE(DrawInto(one, QSize(2, 2), QSizeF(0, 2)).isNull());
    EXPECT_TRUE(DrawInto(one, QSize(2, 2), QSizeF(2, -1)).isNull());
}
