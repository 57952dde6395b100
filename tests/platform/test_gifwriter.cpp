/*
 * Checks writeGif, which encodes an 8-bit indexed image as GIF89a with a 256-entry global colour
 * table and marks the first fully transparent table entry, if there is one, with a graphics
 * control extension. Each test builds an image with a known index pattern and encodes it into
 * memory. It then checks a few fixed byte offsets, decodes the bytes with Qt's GIF reader and
 * compares pixel by pixel. Null images, other formats and unwritable paths must make the write
 * fail.
 */
#include "platform/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each pixel gets index (x·3 + y) mod table size, so a 5-entry table at 5×3 uses every entry,
// while a 1×1 image uses only entry 0.
QImage indexedImage(int w, int h, const QList<QRgb>& table)
{
    QImage img(w, h, QImage::Format_Indexed8);
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, static_cast<uint>((x * 3 + y) % table.size()));
    return img;
}

QImage decode(const QByteArray& bytes)
{
    // QBuffer needs a non-const pointer; the buffer is opened read-only, so the bytes are not
    // changed.
    QBuffer buf(const_cast<QByteArray*>(&bytes));
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

QByteArray encode(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // A failed write is recorded here, but whatever bytes there are still go back to the caller,
    // whose own checks then show what went wrong.
    EXPECT_TRUE(platform::writeGif(img, buf));
    return bytes;
}

}  // namespace

TEST(GifWriter, RoundTripsPixelsAndTheTransparentEntry)
{
    const QList<QRgb> table = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgba(0, 0, 0, 0), qRgb(1, 2, 3), qRgba(9, 9, 9, 0)};
    // The sizes cover single pixels, single rows and columns, and a row over 300 wide. Even the
    // 1×1 image, whose one pixel uses entry 0, must name entry 2 as transparent, so the choice
    // comes from the table and not from the pixels used.
    for (const QSize size : {QSize(1, 1), QSize(3, 1), QSize(1, 7), QSize(5, 3), QSize(301, 2)}) {
        SCOPED_TRACE(size.width() * 1000 + size.height());
        const QImage src = indexedImage(size.width(), size.height(), table);
        const QByteArray bytes = encode(src);
        ASSERT_TRUE(bytes.startsWith("GIF89a"));
        // Global colour table of 256 entries (packed field: table flag, 8-bit resolution, size 7).
        EXPECT_EQ(uint8_t(bytes[10]), 0xF7);
        // Graphics control extension naming entry 2, the first with alpha 0.
        const qsizetype gce = bytes.indexOf(QByteArray("\x21\xF9\x04", 3));
        ASSERT_GT(gce, 0);
        // Offset 3 in the extension is its packed field, whose lowest bit is the transparency
        // flag; offset 6 is the transparent colour index.
        EXPECT_EQ(uint8_t(bytes[gce + 3]) & 1, 1);
        EXPECT_EQ(uint8_t(bytes[gce + 6]), 2);

        const QImage back = decode(bytes);
        ASSERT_EQ(back.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int idx = src.pixelIndex(x, y);
                const QRgb got = back.pixel(x, y);
                if (idx == 2)
                    EXPECT_EQ(qAlpha(got), 0);
                else  // entry 4 is not the transparent one: it shows its colour
                    EXPECT_EQ(got, qRgb(qRed(table[idx]), qGreen(table[idx]), qBlue(table[idx])));
            }
    }
}

TEST(GifWriter, OpaqueTableWritesNoTransparency)
{
    const QByteArray bytes = encode(indexedImage(4, 4, {qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // When no entry has alpha 0, the graphics control extension introducer must not appear
    // anywhere in the file.
    EXPECT_EQ(bytes.indexOf(QByteArray("\x21\xF9", 2)), -1);
    const QImage back = decode(bytes);
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 0));
    // Pixel (1,0) has index 3 mod 2 = 1, the white entry.
    EXPECT_EQ(back.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(GifWriter, RefusesWrongImagesAndUnwritableTargets)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_FALSE(platform::writeGif(QImage(), buf));
    // Both a null image and a non-indexed one are refused before anything reaches the buffer.
    EXPECT_FALSE(platform::writeGif(QImage(4, 4, QImage::Format_ARGB32), buf));
    EXPECT_TRUE(bytes.isEmpty());

    QTemporaryDir dir;
    const QImage ok = indexedImage(2, 2, {qRgb(1, 1, 1)});
    // The path overload fails when the folder does not exist; otherwise it writes a file that Qt
    // reads back at its size.
    EXPECT_FALSE(platform::writeGif(ok, dir.filePath("no/such/folder.gif")));
    EXPECT_TRUE(platform::writeGif(ok, dir.filePath("a.gif")));
    EXPECT_EQ(QImageReader(dir.filePath("a.gif")).size(), QSize(2, 2));
}
