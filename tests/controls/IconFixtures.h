/*
 * Builds icon files in memory for the reader and format tests. Little-endian writers feed
 * bitmapFrame, which encodes an image as a 40-byte bitmap header, colour rows and an AND mask,
 * while pngFrame encodes it as PNG bytes. iconFile then lays out a 6-byte header, one 16-byte
 * directory record per Entry and the frame data in entry order. An Entry's override fields and
 * iconFile's header arguments let a test write offsets, sizes, reserved, type or count values that
 * disagree with the data.
 */
#pragma once
// Builds icon files in memory for the reader and format chooser tests.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <vector>

namespace iconfix {

// Writes the low byte first, so 0x0102 is appended as 02 01; put32 and set32 follow the same order
// over four bytes.
inline void put16(QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
inline void put32(QByteArray& b, int64_t v)
{
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes in place rather than appending; pos through pos + 3 must already lie
// inside b.
inline void set32(QByteArray& b, qsizetype pos, int64_t v)
{
    for (int i = 0; i < 4; ++i) b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// Pixel at (x, y) of a test frame: distinct and never fully transparent.
inline QRgb pattern(int x, int y) { return qRgba((x * 13) & 255, (y * 29) & 255, (x + y) & 255, 200); }

// BITMAPINFOHEADER frame of the image (top row first), rows written bottom-up.
// bits 32 keeps the image's alpha unless zeroAlpha; 24 and 8 drop it; every pixel whose
// alpha is 0 gets its AND mask bit set.
inline QByteArray bitmapFrame(const QImage& img, int bits = 32, bool zeroAlpha = false)
{
    const int w = img.width(), h = img.height();
    QByteArray b;
    put32(b, 40);
    put32(b, w);
    // The height is doubled because the frame holds the colour rows followed by the mask rows; a
    // 16 x 16 image writes 32.
    put32(b, h * 2);
    put16(b, 1);
    put16(b, bits);
    // Zeroes the six remaining header fields, which brings the header to 4 + 4 + 4 + 2 + 2 + 24 =
    // 40 bytes, the size written first.
    for (int i = 0; i < 6; ++i) put32(b, 0);
    std::vector<QRgb> palette;
    // An 8-bit frame carries 256 palette entries stored as blue, green, red, 0, so entry i decodes
    // to red i / 2, green 255 - i and blue i.
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            b.append(char(i)).append(char(255 - i)).append(char(i / 2)).append('\0');
            palette.push_back(qRgb(i / 2, 255 - i, i));
        }
    }
    // Each row is padded to a multiple of 4 bytes: at width 5 and 24 bits this gives (120 + 31) /
    // 32 * 4 = 16, that is 15 pixel bytes plus 1 padding byte.
    const int stride = (w * bits + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            if (bits == 32) row.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(zeroAlpha ? 0 : qAlpha(p)));
            else if (bits == 24) row.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
            else row.append(char(qRed(p)));  // 8-bit: the red byte as the index
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        b.append(row);
    }
    // The mask holds one bit per pixel with the same 4-byte padding, so widths 1 to 32 each take 4
    // bytes per row.
    const int maskStride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        // Bits are filled from the high bit of each byte down; x = 9 sets 0x40 in byte 1.
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) == 0) row[x >> 3] = char(row[x >> 3] | (0x80 >> (x & 7)));
        b.append(row);
    }
    return b;
}

inline QByteArray pngFrame(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "png");
    w.write(img);
    return bytes;
}

// The default sits above the 16-bit range of the count field, so any real count, including 0 or
// one that does not match the entries, can still be passed explicitly.
constexpr int kCountFromEntries = 0x10000;

struct Entry {
    QByteArray data;
    int dirWidth = 0, dirHeight = 0, bits = 32;
    int64_t offsetOverride = -1;   // replaces the computed offset
    int64_t sizeOverride = -1;     // replaces the resource size
};

inline QByteArray iconFile(const std::vector<Entry>& entries, int reserved = 0, int type = 1, int count = kCountFromEntries)
{
    QByteArray b;
    put16(b, reserved);
    put16(b, type);
    put16(b, count == kCountFromEntries ? int(entries.size()) : count);
    // The first frame starts after the 6-byte header and all directory records; with two entries
    // that is offset 38.
    int64_t offset = 6 + 16 * int64_t(entries.size());
    for (const auto& e : entries) {
        b.append(char(e.dirWidth)).append(char(e.dirHeight)).append('\0').append('\0');
        put16(b, 1);
        put16(b, e.bits);
        put32(b, e.sizeOverride >= 0 ? e.sizeOverride : e.data.size());
        put32(b, e.offsetOverride >= 0 ? e.offsetOverride : offset);
        // The offset always advances by the real data size, even when sizeOverride is set, so only
        // the overridden record disagrees with the data.
        offset += e.data.size();
    }
    for (const auto& e : entries) b.append(e.data);
    return b;
}

inline QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, pattern(x, y));
    return img;
}

// The directory stores the size as one byte, so a 256-pixel frame is written as 0.
inline Entry frame32(int size) { return {bitmapFrame(patternImage(size, size)), size & 255, size & 255, 32}; }

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Returns true only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace iconfix
