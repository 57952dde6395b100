/*
 * Saves DIBSave buffers as GIF, BMP, PNG and JPEG in a temporary folder, then reads them back with
 * QImageReader to check the pixels, header bytes and file sizes. Each test fills a buffer, either
 * blank with CreateBlankMemory or from a QImage with CreateBlankMemoryFromImg. It then calls Save
 * with a format code, the transparency flag, the quality and the alpha threshold. The GIF tests
 * check that pixels below the threshold become a transparent key only when transparency is asked
 * for, and that opaque colours never land on that key. The last tests cover rejected format codes,
 * empty buffers and the DemoGIFimage preview drawn through a QPainter.
 */
#include "imaging/DIBSave.h"

#include "TestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each test gets a fresh fixture, so its temporary folder and every file written into it are
// removed when the test ends.
class SaveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Full path of a file inside this test's temporary folder; a test may reuse one name, each
    // Save overwriting the previous file.
    QString path(const QString& name) const { return dir.filePath(name); }

    // A buffer holding `img` (32-bit ARGB).
    static void fill(DIBSave& buffer, const QImage& img) { buffer.CreateBlankMemoryFromImg(img); }

    // Fixes every Save argument except the transparency flag and the alpha threshold, so the GIF
    // tests differ only in those two; returns Save's result.
    bool saveGif(DIBSave& buffer, const QString& file, bool transBG, uint8_t threshold)
    {
        return buffer.Save(file, DIBSave::FileGIF, transBG, 90, 256, true, 24, 6, threshold);
    }

    static QImage readBack(const QString& file)
    {
        QImageReader reader(file);
        QImage img = reader.read();
        // EXPECT rather than ASSERT, so a failed read is reported with the reader's message and
        // the function still returns (a null image), which the callers' comparisons then reject.
        EXPECT_FALSE(img.isNull()) << reader.errorString().toStdString();
        // The GIF is read back indexed; converting to straight ARGB32 lets pixel() be compared
        // with qRgb and qRgba values directly.
        return img.convertToFormat(QImage::Format_ARGB32);
    }
};

}  // namespace

TEST_F(SaveTest, FullyTransparentPageGivesOneTransparentBlackEntry)
{
    DIBSave b;
    // A fresh 32-bit ARGB buffer is fully transparent, so every pixel lies below threshold 130 and
    // the saved GIF must be transparent everywhere.
    b.CreateBlankMemory(7, 9, DIBSave::PixelFormat32bppARGB);
    ASSERT_TRUE(saveGif(b, path("t.gif"), true, 130));

    QImageReader reader(path("t.gif"));
    const QImage raw = reader.read();
    ASSERT_FALSE(raw.isNull());
    const QImage img = raw.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << x << "," << y;

    // The palette is padded to 256 entries, and entry 0 is the transparent black key that every
    // pixel of this page maps to, for example pixel (4, 3).
    QImage indexed = b.MakeKeyColorImage(130);
    ASSERT_TRUE(b.PaletteImageGIF(indexed, true));
    EXPECT_EQ(indexed.colorCount(), 256);
    EXPECT_EQ(indexed.color(0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(indexed.pixelIndex(4, 3), 0);
}

TEST_F(SaveTest, AlphaThresholdAndNearBlackPixels)
{
    // Columns: alpha at the threshold, one below, opaque (3,3,3), opaque (9,9,9), opaque colour,
    // opaque (12,3,3), fully transparent, opaque black. The transparent pixels have their own
    // palette entry, so near-black and black pixels keep their colours.
    const uint8_t threshold = 130;
    // Two identical rows of these eight pixels; the first two sit exactly at the threshold and one
    // below it, so alpha 130 stays opaque and 129 is keyed.
    const QRgb src[] = {qRgba(200, 40, 10, threshold), qRgba(200, 40, 10, threshold - 1), qRgba(3, 3, 3, 255),
                        qRgba(9, 9, 9, 255),           qRgba(10, 200, 30, 255),            qRgba(12, 3, 3, 255),
                        qRgba(50, 60, 70, 0),          qRgba(0, 0, 0, 255)};
    const int n = int(std::size(src));
    QImage page(n, 2, QImage::Format_ARGB32);
    for (int x = 0; x < n; ++x) page.setPixel(x, 0, src[x]), page.setPixel(x, 1, src[x]);
    DIBSave b;
    fill(b, page);

    struct Case { bool transBG; QRgb expect[8]; };
    const QRgb clear = qRgba(0, 0, 0, 0);
    const Case cases[] = {
        {true,
         {qRgb(200, 40, 10), clear, qRgb(3, 3, 3), qRgb(9, 9, 9), qRgb(10, 200, 30), qRgb(12, 3, 3), clear,
          qRgb(0, 0, 0)}},
        {false,
         {qRgb(200, 40, 10), qRgb(200, 40, 10), qRgb(3, 3, 3), qRgb(9, 9, 9), qRgb(10, 200, 30), qRgb(12, 3, 3),
          qRgb(50, 60, 70), qRgb(0, 0, 0)}},
    };
    // With transBG true, columns 1 and 6 become transparent; with false, alpha is dropped, so even
    // the fully transparent column 6 keeps its stored colour (50, 60, 70).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transBG);
        ASSERT_TRUE(saveGif(b, path("a.gif"), c.transBG, threshold));
        const QImage img = readBack(path("a.gif"));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < n; ++x) {
                const QRgb got = img.pixel(x, y);
                // For keyed columns only alpha 0 is checked, because the colour held by the
                // transparent entry is not part of the expectation.
                if (qAlpha(c.expect[x]) == 0)
                    EXPECT_EQ(qAlpha(got), 0) << "column " << x;
                else
                    EXPECT_EQ(got, c.expect[x]) << "column " << x;
            }
    }
}

TEST_F(SaveTest, ThresholdZeroKeysNothingAnd255KeysAllButOpaque)
{
    QImage page(3, 1, QImage::Format_ARGB32);
    page.setPixel(0, 0, qRgba(100, 100, 100, 0));
    page.setPixel(1, 0, qRgba(100, 100, 100, 254));
    page.setPixel(2, 0, qRgba(100, 100, 100, 255));
    DIBSave b;
    fill(b, page);
    // Threshold 0: no alpha is below it, so even the alpha 0 pixel comes back as opaque grey.
    ASSERT_TRUE(saveGif(b, path("z.gif"), true, 0));
    QImage img = readBack(path("z.gif"));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(img.pixel(x, 0), qRgb(100, 100, 100));
    // Threshold 255 keys alpha 0 and alpha 254, keeping only the fully opaque pixel.
    ASSERT_TRUE(saveGif(b, path("f.gif"), true, 255));
    img = readBack(path("f.gif"));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(1, 0)), 0);
    EXPECT_EQ(img.pixel(2, 0), qRgb(100, 100, 100));
}

TEST_F(SaveTest, OddSizesRoundTripExactly)
{
    // Sizes of width or height 1 and other odd sizes, so row padding and single-pixel edges are
    // both covered by the round trip.
    for (const QSize size : {QSize(1, 1), QSize(1, 5), QSize(5, 1), QSize(3, 2), QSize(7, 3), QSize(13, 4)}) {
        // The trace value is width * 100 + height, for example 1304 for 13 x 4.
        SCOPED_TRACE(size.width() * 100 + size.height());
        QImage page(size, QImage::Format_ARGB32);
        // Pixels where x + y is divisible by 3 are transparent, the rest take one opaque colour
        // per position. The largest red is 20 * 12 + 15 = 255 at width 13, so every channel stays
        // in range. At most 52 colours keep the round trip exact.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                page.setPixel(x, y, (x + y) % 3 == 0 ? qRgba(0, 0, 0, 0) : qRgba(20 * x + 15, 30 * y + 15, 99, 255));
        DIBSave b;
        fill(b, page);
        ASSERT_TRUE(saveGif(b, path("o.gif"), true, 130));
        const QImage img = readBack(path("o.gif"));
        ASSERT_EQ(img.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = page.pixel(x, y);
                if (qAlpha(want) == 0)
                    EXPECT_EQ(qAlpha(img.pixel(x, y)), 0);
                else
                    EXPECT_EQ(img.pixel(x, y), want);
            }
    }
}

TEST_F(SaveTest, KeyNeverSharesAnEntryWithOpaqueColours)
{
    // Colours all over the cube, a third of them dark, next to transparent pixels: the tree
    // is reduced far enough that the key black shares a leaf with dark colours. Still no
    // opaque pixel may turn transparent and no transparent one opaque.
    QImage page(96, 96, QImage::Format_ARGB32);
    // A fixed seed and a linear congruential step make the page the same on every run; the shift
    // drops the low 16 bits of the state.
    uint32_t seed = 7;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Kinds 0 and 1 (a third) give dark colours with channels below 32, kind 5 (a sixth)
            // gives alpha below the threshold 130, and the rest are opaque.
            const uint32_t kind = next() % 6;
            const int limit = kind < 2 ? 32 : 256;
            const int r = int(next() % limit), g = int(next() % limit), b = int(next() % limit);
            const int alpha = kind == 5 ? int(next() % 130) : 255;
            page.setPixel(x, y, qRgba(r, g, b, alpha));
        }
    DIBSave b;
    fill(b, page);
    ASSERT_TRUE(saveGif(b, path("d.gif"), true, 130));
    const QImage img = readBack(path("d.gif"));
    int errors = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Expected: alpha 0 exactly where the source alpha is below 130 and 255 everywhere
            // else; counting errors keeps a failure to one report instead of one per pixel.
            const bool wantClear = qAlpha(page.pixel(x, y)) < 130;
            const int got = qAlpha(img.pixel(x, y));
            if ((wantClear && got != 0) || (!wantClear && got != 255)) ++errors;
        }
    EXPECT_EQ(errors, 0);
}

TEST_F(SaveTest, BmpIsTwentyFourBitAndPngKeepsAlpha)
{
    DIBSave b;
    QImage page(5, 3, QImage::Format_ARGB32);
    page.fill(qRgba(10, 20, 30, 255));
    page.setPixel(1, 1, qRgba(200, 100, 50, 0));
    fill(b, page);

    // Transparency is off, and the quality and remaining arguments are the same ones the other BMP
    // and PNG saves use.
    ASSERT_TRUE(b.Save(path("a.bmp"), DIBSave::FileBMP, false, 99, 0, true, 24, 6, 130));
    QFile f(path("a.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(30);
    ASSERT_EQ(head.left(2), QByteArray("BM"));
    // Bytes 28 and 29 hold the little-endian bit count of the BMP info header, which follows the
    // 14-byte file header.
    EXPECT_EQ(uint8_t(head[28]) | (uint8_t(head[29]) << 8), 24);
    EXPECT_EQ(readBack(path("a.bmp")).pixel(0, 0), qRgb(10, 20, 30));

    // Buffers of other formats come out 24-bit too.
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(200, 0, 0)});
    indexed.fill(0);
    for (const QImage& other : {indexed, page.convertToFormat(QImage::Format_RGB32)}) {
        DIBSave o;
        fill(o, other);
        ASSERT_TRUE(o.Save(path("o.bmp"), DIBSave::FileBMP, false, 99, 0, true, 24, 6, 130));
        QFile ob(path("o.bmp"));
        ASSERT_TRUE(ob.open(QIODevice::ReadOnly));
        const QByteArray oh = ob.read(30);
        EXPECT_EQ(uint8_t(oh[28]) | (uint8_t(oh[29]) << 8), 24) << other.format();
        // BMP has no alpha, so the expected value is the source pixel with alpha forced to 255;
        // for the indexed image that is its single table colour (200, 0, 0).
        EXPECT_EQ(readBack(path("o.bmp")).pixel(0, 0), other.pixel(0, 0) | 0xFF000000u);
    }

    // PNG keeps straight alpha, including the colour stored under the alpha 0 pixel at (1, 1).
    ASSERT_TRUE(b.Save(path("a.png"), DIBSave::FilePNG, false, 99, 0, true, 24, 6, 130));
    const QImage png = readBack(path("a.png"));
    EXPECT_EQ(png.pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(png.pixel(1, 1), qRgba(200, 100, 50, 0));
}

TEST_F(SaveTest, JpegUsesTheQuality)
{
    DIBSave b;
    // Gradients with varied detail, so the quality setting visibly changes the compressed size.
    QImage page(64, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) page.setPixel(x, y, qRgb(x * 4, (x * y) % 256, y * 4));
    fill(b, page);
    ASSERT_TRUE(b.Save(path("hi.jpg"), DIBSave::FileJPEG, false, 99, 0, true, 24, 6, 130));
    ASSERT_TRUE(b.Save(path("lo.jpg"), DIBSave::FileJPEG, false, 10, 0, true, 24, 6, 130));
    // Quality 99 must give more than twice the bytes of quality 10.
    EXPECT_GT(QFile(path("hi.jpg")).size(), 2 * QFile(path("lo.jpg")).size());
    EXPECT_EQ(QImageReader(path("hi.jpg")).format(), QByteArray("jpeg"));
}

TEST_F(SaveTest, FailuresWriteNothingAndReportFalse)
{
    DIBSave b;
    b.CreateBlankMemory(4, 4, DIBSave::PixelFormat32bppARGB);
    // Each of these codes returns false and must leave no file behind.
    for (int code : {3, 4, 5, 7, -1}) {
        EXPECT_FALSE(b.Save(path("x.out"), code, false, 99, 0, true, 24, 6, 130)) << code;
        EXPECT_FALSE(QFile::exists(path("x.out"))) << code;
    }
    // A folder that does not exist.
    EXPECT_FALSE(b.Save(path("missing/x.png"), DIBSave::FilePNG, false, 99, 0, true, 24, 6, 130));
    // A folder that does not exist fails on both the PNG and the GIF path.
    EXPECT_FALSE(b.Save(path("missing/x.gif"), DIBSave::FileGIF, true, 99, 0, true, 24, 6, 130));

    // An empty buffer writes nothing and leaves an existing file alone.
    QFile keep(path("keep.png"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    DIBSave empty;
    // With an empty buffer, codes 0, 1, 2 and 6 (none of them among the rejected codes above) each
    // return false without opening the existing file, which keeps its bytes "old".
    for (int code : {0, 1, 2, 6}) EXPECT_FALSE(empty.Save(path("keep.png"), code, false, 99, 0, true, 24, 6, 130));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("old"));
}

TEST_F(SaveTest, DemoGifImageShowsTheKeyedPreviewCentred)
{
    // 4 x 2 page: left half opaque blue, right half below the threshold.
    QImage page(4, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) page.setPixel(x, y, x < 2 ? qRgba(0, 0, 255, 255) : qRgba(0, 255, 0, 100));
    DIBSave b;
    fill(b, page);

    QImage area(8, 7, QImage::Format_ARGB32);
    area.fill(qRgb(255, 0, 0));
    {
        QPainter g(&area);
        // Drawn into an 8 x 7 area filled red, so the keyed half must let the red show through.
        b.DemoGIFimage(g, 8, 7, 130);
    }
    // Placed at ((8 - 4) / 2, (7 - 2) / 2) = (2, 2).
    EXPECT_EQ(area.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(area.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(area.pixel(4, 2), qRgb(255, 0, 0));  // transparent entry shows what lies below
    EXPECT_EQ(area.pixel(1, 2), qRgb(255, 0, 0));
    EXPECT_EQ(area.pixel(2, 4), qRgb(255, 0, 0));

    // A smaller area squeezes each axis on its own: 2 x 2 shows the whole page.
    QImage small(2, 2, QImage::Format_ARGB32);
    small.fill(qRgb(255, 0, 0));
    {
        QPainter g(&small);
        // The 4 x 2 page squeezed into 2 x 2: column 0 shows the blue half and column 1 the keyed
        // half, so red remains there.
        b.DemoGIFimage(g, 2, 2, 130);
    }
    EXPECT_EQ(small.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(small.pixel(1, 0), qRgb(255, 0, 0));
}
