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

}  // namespace pngbuild
