#pragma once
// PNG bytes made by hand for the document reader's tests: any chunk, and RGBA images of any
// size whose rows are compressed as they go (no w x h buffer).
#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <functional>
#include <vector>
#include <zlib.h>

namespace pngbuild {

inline QByteArray Chunk(const char* tag, const QByteArray& data)
{
    const QByteArray body = QByteArray(tag, 4) + data;
    QByteArray c(4, '\0'), crc(4, '\0');
    qToBigEndian<uint32_t>(uint32_t(data.size()), c.data());
    qToBigEndian<uint32_t>(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                           crc.data());
    return c + body + crc;
}

// Fills one row's channels (4 a pixel, `depth` bits each, big-endian); rows come zeroed.
using RowFill = std::function<void(int y, uchar* row)>;

// An RGBA PNG whose header declares w x h at `depth` bits a channel and whose pixel data holds
// its first `rows` rows (all of them when -1), each with filter 0.
inline QByteArray Png(int w, int h, const RowFill& fill, int depth = 8, int rows = -1, int level = 1)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<uint32_t>(uint32_t(w), ihdr.data());
    qToBigEndian<uint32_t>(uint32_t(h), ihdr.data() + 4);
    ihdr[8] = char(depth);
    ihdr[9] = 6;
    if (rows < 0) rows = h;
    z_stream z{};
    deflateInit(&z, level);
    QByteArray idat, row(1 + qsizetype(w) * 4 * depth / 8, '\0');
    std::vector<Bytef> out(1 << 20);
    for (int y = 0; y < rows; ++y) {
        row[0] = 0;
        if (fill) fill(y, reinterpret_cast<uchar*>(row.data() + 1));
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = uInt(row.size());
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, y == rows - 1 ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", {});
}

// An Adam7-interlaced 16-bit RGBA PNG of w x h (a kind only Qt's decoder takes) whose pixel at
// (x, y) is `rgba16(x, y, channel)`.
inline QByteArray Interlaced16(int w, int h, const std::function<uint16_t(int x, int y, int c)>& rgba16)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<uint32_t>(uint32_t(w), ihdr.data());
    qToBigEndian<uint32_t>(uint32_t(h), ihdr.data() + 4);
    ihdr[8] = 16;
    ihdr[9] = 6;
    ihdr[12] = 1;
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // first x, y; steps
    QByteArray raw;
    for (const auto& p : pass) {
        for (int y = p[1]; y < h; y += p[3]) {
            if (p[0] >= w) break;
            raw.append('\0');
            for (int x = p[0]; x < w; x += p[2])
                for (int c = 0; c < 4; ++c) {
                    const uint16_t v = rgba16(x, y, c);
                    raw.append(char(v >> 8)).append(char(v & 0xFF));
                }
        }
    }
    std::vector<Bytef> out(compressBound(uLong(raw.size())));
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 1);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(n))) + Chunk("IEND", {});
}

}  // namespace pngbuild
