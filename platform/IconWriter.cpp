/*
 * Builds a Windows icon file in memory and hands it to SafeWrite. Each usable image (not null, no
 * side above 256) is converted to 32-bit ARGB, then encoded as PNG when a side is exactly 256, or
 * else as a BITMAPINFOHEADER bitmap with bottom-up BGRA pixels and an AND mask. Images that fail
 * any step are dropped without a message. iconFile then lays out a 6-byte header and one 16-byte
 * directory entry per kept image, followed by the payloads in the same order. The path overload
 * reads each file's reported size before decoding and passes the images it kept to the in-memory
 * overload.
 */
#include "platform/IconWriter.h"

#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <cstring>

namespace platform {
namespace {

constexpr int kMaxSide = 256;
constexpr int kDirHeader = 6;
constexpr int kDirEntry = 16;
constexpr int kBitmapHeader = 40;

void putU16(QByteArray& b, qsizetype at, uint16_t v) { qToLittleEndian(v, b.data() + at); }
void putU32(QByteArray& b, qsizetype at, uint32_t v) { qToLittleEndian(v, b.data() + at); }

bool usable(const QImage& img)
{
    return !img.isNull() && img.width() <= kMaxSide && img.height() <= kMaxSide;
}

// BITMAPINFOHEADER, XOR pixels bottom-up, AND mask bottom-up.
QByteArray bitmapEntry(const QImage& argb)
{
    const int w = argb.width();
    const int h = argb.height();
    const qsizetype xorRow = qsizetype(w) * 4;
    // Mask rows hold 1 bit per pixel, padded to a 4-byte boundary: w = 17 gives (17 + 31) / 32 * 4
    // = 4 bytes, and w = 33 gives 8.
    const qsizetype andRow = ((qsizetype(w) + 31) / 32) * 4;
    const qsizetype xorSize = xorRow * h;
    const qsizetype andSize = andRow * h;

    // The buffer starts zeroed, so the header fields left unset stay 0 and every mask bit starts
    // clear.
    QByteArray out(kBitmapHeader + xorSize + andSize, '\0');
    putU32(out, 0, kBitmapHeader);
    putU32(out, 4, static_cast<uint32_t>(w));
    // The recorded height counts the pixel rows and the mask rows together, so a 32x32 image
    // records 64.
    putU32(out, 8, static_cast<uint32_t>(2 * h));
    putU16(out, 12, 1);   // planes
    putU16(out, 14, 32);  // bits per pixel
    putU32(out, 16, 0);   // BI_RGB
    putU32(out, 20, static_cast<uint32_t>(xorSize + andSize));

    auto* xorBits = reinterpret_cast<uchar*>(out.data()) + kBitmapHeader;
    uchar* andBits = xorBits + xorSize;
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Rows are stored bottom-up: source row 0 lands in file row h - 1.
        const int fileRow = h - 1 - y;
        uchar* px = xorBits + fileRow * xorRow;
        uchar* mask = andBits + fileRow * andRow;
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x];
            px[4 * x + 0] = static_cast<uchar>(qBlue(c));
            px[4 * x + 1] = static_cast<uchar>(qGreen(c));
            px[4 * x + 2] = static_cast<uchar>(qRed(c));
            px[4 * x + 3] = static_cast<uchar>(qAlpha(c));
            // Mask bits run from the high bit down, so x = 10 sets 0x20 in byte 1; only fully
            // transparent pixels are marked.
            if (qAlpha(c) == 0) mask[x >> 3] |= static_cast<uchar>(0x80u >> (x & 7));
        }
    }
    return out;
}

QByteArray pngEntry(const QImage& argb)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "png");
    // An empty result makes iconFile drop this image.
    if (!writer.write(argb)) return {};
    return data;
}

QByteArray iconFile(const QList<QImage>& images)
{
    QList<QImage> argbImages;
    QList<QByteArray> payloads;
    for (const QImage& img : images) {
        if (!usable(img)) continue;
        QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull()) continue;
        // A larger side was already rejected by usable, so a side of exactly 256 picks PNG, even
        // for a 256x16 image.
        const bool asPng = argb.width() == kMaxSide || argb.height() == kMaxSide;
        QByteArray data = asPng ? pngEntry(argb) : bitmapEntry(argb);
        // argbImages and payloads grow together, so index i names the same image in both lists.
        if (data.isEmpty()) continue;
        argbImages.append(argb);
        payloads.append(data);
    }
    if (payloads.isEmpty()) return {};

    const qsizetype count = payloads.size();
    QByteArray out(kDirHeader + kDirEntry * count, '\0');
    putU16(out, 0, 0);
    putU16(out, 2, 1);  // icon
    putU16(out, 4, static_cast<uint16_t>(count));
    // The first payload starts right after the directory: with 2 images, 6 + 2 * 16 = 38.
    qsizetype offset = out.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = kDirHeader + kDirEntry * i;
        const QImage& img = argbImages[i];
        // The byte field holds 0 to 255, so 256 is written as 0. Bytes 2 and 3 of the entry stay
        // 0.
        out[at + 0] = static_cast<char>(img.width() >= kMaxSide ? 0 : img.width());
        out[at + 1] = static_cast<char>(img.height() >= kMaxSide ? 0 : img.height());
        putU16(out, at + 4, 1);   // planes
        putU16(out, at + 6, 32);  // bits per pixel
        putU32(out, at + 8, static_cast<uint32_t>(payloads[i].size()));
        putU32(out, at + 12, static_cast<uint32_t>(offset));
        offset += payloads[i].size();
    }
    // Payloads are appended in directory order, so the offsets recorded above match.
    for (const QByteArray& p : payloads) out.append(p);
    return out;
}

}  // namespace

bool png2ico(const QList<QImage>& images, const QString& target, QString* error)
{
    const QByteArray bytes = iconFile(images);
    if (bytes.isEmpty()) {
        // This message covers every way iconFile comes back empty, including conversion and
        // encoding failures.
        if (error) *error = QStringLiteral("There is no image of 256 pixels or less to write.");
        return false;
    }
    return SafeWrite(target, bytes, error);
}

bool png2ico(const std::array<QString, 7>& pngPaths, const QString& target, QString* error)
{
    QList<QImage> images;
    for (const QString& path : pngPaths) {
        if (path.isEmpty()) continue;
        QImageReader reader(path);
        // Refuse oversized images before decoding them.
        const QSize size = reader.size();
        // The size comes from the file's header only; a size the reader cannot tell is treated as
        // unusable.
        if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) continue;
        QImage img;
        if (!reader.read(&img)) continue;
        images.append(img);
    }
    return png2ico(images, target, error);
}

}  // namespace platform
