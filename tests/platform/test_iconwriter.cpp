/*
 * Tests png2ico, which packs up to seven images, given as PNG paths or as QImages, into one
 * Windows ICO file. parseIcon checks the written bytes without relying on the writer. iconImage
 * draws test images with transparent, partly transparent and opaque pixels. expectSameImage
 * compares pixels exactly after converting both sides to straight ARGB32. The tests cover seven
 * standard sizes (also read back by Qt and, when it is installed, by icotool), inputs that must be
 * skipped, calls that must fail without touching the target, and odd sizes whose mask rows need
 * padding.
 */
#include "platform/IconWriter.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An independent reader of what the writer must produce: ICONDIR, 16-byte entries, then each
// image as PNG or as a 32-bit BITMAPINFOHEADER bitmap with XOR rows and AND mask, bottom-up.
struct ParsedIcon {
    // Holds the message of the first failed check; images parsed before that failure are still in
    // the result.
    std::string error;  // empty when the file is well formed
    std::vector<QImage> images;
    // Runs parallel to images: true where the entry's data began with the PNG signature.
    std::vector<bool> storedAsPng;
};

uint16_t u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }
uint32_t u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }

// Walks the directory entries in order. Each image must start exactly where the previous one
// ended, and the file must end with the last image.
ParsedIcon parseIcon(const QByteArray& f)
{
    ParsedIcon p;
    // Returns a copy of p with the error set, so any check can end the parse in one statement.
    auto fail = [&p](const std::string& e) { p.error = e; return p; };
    if (f.size() < 6 || u16(f, 0) != 0 || u16(f, 2) != 1) return fail("bad ICONDIR");
    const int count = u16(f, 4);
    // Image data must follow the 6-byte header and the 16-byte entries with no gap; with 7
    // entries, the first image starts at 6 + 112 = 118.
    qsizetype expectOffset = 6 + 16 * qsizetype(count);
    if (f.size() < expectOffset) return fail("directory cut short");
    for (int i = 0; i < count; ++i) {
        const qsizetype e = 6 + 16 * i;
        // A size byte of 0 stands for 256, the one size that does not fit in a byte.
        const int dirW = uint8_t(f[e]) == 0 ? 256 : uint8_t(f[e]);
        const int dirH = uint8_t(f[e + 1]) == 0 ? 256 : uint8_t(f[e + 1]);
        if (f[e + 2] != 0 || f[e + 3] != 0) return fail("colour count / reserved not 0");
        if (u16(f, e + 4) != 1 || u16(f, e + 6) != 32) return fail("planes / bit count");
        const uint32_t size = u32(f, e + 8), offset = u32(f, e + 12);
        if (offset != expectOffset) return fail("entry " + std::to_string(i) + " not where the previous ended");
        if (qsizetype(offset) + size > f.size()) return fail("entry past the end");
        expectOffset += size;
        const QByteArray data = f.mid(offset, size);
        // PNG data is recognised by its signature and must decode at the size its entry gives.
        if (data.startsWith("\x89PNG\r\n\x1a\n")) {
            QImage img = QImage::fromData(data, "png");
            if (img.size() != QSize(dirW, dirH)) return fail("PNG size differs from its entry");
            p.images.push_back(img.convertToFormat(QImage::Format_ARGB32));
            p.storedAsPng.push_back(true);
            continue;
        }
        const int w = dirW, h = dirH;
        // Mask rows are padded to 32 bits: widths 1 to 32 take 4 bytes, and 33 takes (33 + 31) /
        // 32 × 4 = 8.
        const qsizetype andRow = (w + 31) / 32 * 4;
        // The header must have size 40, a height doubled to cover the XOR rows and the AND mask
        // together, 1 plane, 32 bits per pixel and no compression.
        if (u32(data, 0) != 40 || int(u32(data, 4)) != w || int(u32(data, 8)) != 2 * h || u16(data, 12) != 1 ||
            u16(data, 14) != 32 || u32(data, 16) != 0)
            return fail("BITMAPINFOHEADER");
        // The data must be exactly header, pixels and mask: a 16×16 image is 40 + 1024 + 64 = 1128
        // bytes.
        if (data.size() != 40 + qsizetype(w) * h * 4 + andRow * h) return fail("bitmap size");
        QImage img(w, h, QImage::Format_ARGB32);
        const uchar* xorBits = reinterpret_cast<const uchar*>(data.constData()) + 40;
        const uchar* andBits = xorBits + qsizetype(w) * h * 4;
        for (int y = 0; y < h; ++y) {
            // Rows are stored bottom-up, so image row y comes from stored row h − 1 − y. Each
            // stored pixel is blue, green, red, alpha.
            const uchar* px = xorBits + qsizetype(h - 1 - y) * w * 4;
            const uchar* mask = andBits + qsizetype(h - 1 - y) * andRow;
            for (int x = 0; x < w; ++x) {
                img.setPixel(x, y, qRgba(px[4 * x + 2], px[4 * x + 1], px[4 * x], px[4 * x + 3]));
                const bool bit = mask[x / 8] & (0x80 >> (x % 8));
                // The mask bit must be set exactly where alpha is 0.
                if (bit != (px[4 * x + 3] == 0)) return fail("AND mask bit differs from alpha 0");
            }
            // Bits past the image width in each mask row must be clear.
            for (int x = w; x < andRow * 8; ++x)
                if (mask[x / 8] & (0x80 >> (x % 8))) return fail("mask padding not zero");
        }
        p.images.push_back(img);
        p.storedAsPng.push_back(false);
    }
    // Any bytes after the last image fail the parse.
    if (expectOffset != f.size()) return fail("trailing bytes");
    return p;
}

// A disc with a soft edge and a half-transparent band; corners fully transparent.
QImage iconImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(30, 120, 200));
    g.setPen(Qt::NoPen);
    // The ellipse is inset by half a pixel so its antialiased edge leaves partial alpha. The band
    // is at least one row high, so at h 1 it still covers row 0, since h/3 is 0 there.
    g.drawEllipse(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    g.fillRect(QRect(0, h / 3, w, std::max(1, h / 4)), QColor(250, 200, 0, 90));
    return img;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file yields empty bytes, which parseIcon reports as a bad ICONDIR.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void expectSameImage(const QImage& a, const QImage& b)
{
    // An ASSERT here leaves only this helper, at the first mismatch; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    // Both sides go to straight ARGB32, so a premultiplied source is compared by colour, and the
    // comparison is exact.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) ASSERT_EQ(x.pixel(i, j), y.pixel(i, j)) << i << "," << j;
}

class IconWriterTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, which is removed with the fixture.
    QTemporaryDir dir;
    QString png(int size)
    {
        // Saves iconImage at size × size as temp<size>.png in that folder and returns its path.
        const QString p = dir.filePath(QString("temp%1.png").arg(size));
        EXPECT_TRUE(iconImage(size, size).save(p, "png"));
        return p;
    }
};

}  // namespace

TEST_F(IconWriterTest, SevenSizesAreReadBackByEveryReader)
{
    const int sizes[] = {256, 128, 64, 48, 32, 24, 16};
    std::array<QString, 7> paths;
    for (int i = 0; i < 7; ++i) paths[i] = png(sizes[i]);
    const QString target = dir.filePath("out.ico");
    // The paths go largest first, and the parsed images must keep that order.
    ASSERT_TRUE(platform::png2ico(paths, target));

    const ParsedIcon p = parseIcon(readAll(target));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.images.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(sizes[i]);
        // Only the 256 image is expected to be stored as PNG; the smaller ones must be bitmaps.
        EXPECT_EQ(p.storedAsPng[i], sizes[i] == 256);
        expectSameImage(p.images[i], iconImage(sizes[i], sizes[i]));
    }

    // Qt's own ICO reader finds every image at its size with its pixels.
    QImageReader reader(target, "ico");
    ASSERT_EQ(reader.imageCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage img = reader.read();
        expectSameImage(img, iconImage(sizes[i], sizes[i]));
    }

    const QString icotool = QStandardPaths::findExecutable("icotool");
    // Without icotool the checks above have still run; the test is then reported as skipped.
    if (icotool.isEmpty()) GTEST_SKIP() << "icotool not installed";
    QProcess proc;
    // The test expects icotool -l to print one line per image, with width, height and bit depth,
    // and nothing on standard error.
    proc.start(icotool, {"-l", target});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(proc.readAllStandardError()).toStdString(), "");
    const QStringList lines = QString::fromLocal8Bit(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(lines[i].contains(QString("--width=%1 --height=%1").arg(sizes[i]))) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains("--bit-depth=32")) << lines[i].toStdString();
    }
}

TEST_F(IconWriterTest, EmptyMissingBrokenAndOversizedInputsAreSkipped)
{
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\nnot really");
    broken.close();
    const QString big = dir.filePath("big.png");
    ASSERT_TRUE(iconImage(300, 300).save(big));

    // The inputs to skip are an empty path, a missing file, a file holding only a PNG signature, a
    // 300-pixel image (over 256) and a trailing empty path. The two good files must come out in
    // their input order.
    const std::array<QString, 7> paths = {png(48), "", dir.filePath("missing.png"), broken.fileName(), big, png(16), ""};
    const QString target = dir.filePath("skip.ico");
    ASSERT_TRUE(platform::png2ico(paths, target));
    const ParsedIcon p = parseIcon(readAll(target));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.images.size(), 2u);
    EXPECT_EQ(p.images[0].size(), QSize(48, 48));
    EXPECT_EQ(p.images[1].size(), QSize(16, 16));
}

TEST_F(IconWriterTest, NothingToWriteFailsAndLeavesTheTargetAlone)
{
    const QString target = dir.filePath("none.ico");
    // With all seven paths empty there is nothing to write, so no file may be created.
    EXPECT_FALSE(platform::png2ico(std::array<QString, 7>{}, target));
    EXPECT_FALSE(QFile::exists(target));

    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old icon");
    old.close();
    // A null image and a 257-pixel one leave nothing to write, so the existing file must keep its
    // bytes.
    EXPECT_FALSE(platform::png2ico(QList<QImage>{QImage(), iconImage(257, 257)}, target));
    EXPECT_EQ(readAll(target), QByteArray("old icon"));

    // A folder that does not exist makes the write fail, even with a valid image.
    EXPECT_FALSE(platform::png2ico(QList<QImage>{iconImage(16, 16)}, dir.filePath("no/folder/x.ico")));
}

TEST_F(IconWriterTest, OddSizesPadTheirMaskRows)
{
    // Mask rows of 1, 7, 20 and 33 pixels take 4, 4, 4 and 8 bytes; formats other than ARGB32
    // are converted to straight alpha.
    const QList<QImage> images = {iconImage(33, 33), iconImage(20, 7),
                                  iconImage(7, 7).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                  iconImage(1, 1)};
    const QString target = dir.filePath("odd.ico");
    ASSERT_TRUE(platform::png2ico(images, target));
    const ParsedIcon p = parseIcon(readAll(target));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.images.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each result is compared with its input converted to straight ARGB32, so the
        // premultiplied image must come back with straight alpha.
        expectSameImage(p.images[i], images[i].convertToFormat(QImage::Format_ARGB32));
    }
}
