#include "tools/iconcombine/FrameExtents.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace iconcombine {
namespace {

uint32_t u32le(const QByteArray& d, int64_t pos)
{
    const auto* p = reinterpret_cast<const uint8_t*>(d.constData()) + pos;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t u32be(const QByteArray& d, int64_t pos)
{
    const auto* p = reinterpret_cast<const uint8_t*>(d.constData()) + pos;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void put32le(QByteArray& d, int64_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i) d[qsizetype(pos + i)] = char((v >> (8 * i)) & 0xFF);
}

// The bytes and the size of the frame that starts at `offset`, from its own header: a PNG
// runs to its IEND chunk; a bitmap is its header, palette, colour rows and mask rows (cut at
// the end of the file). False when no frame header is there.
bool frameExtent(const QByteArray& d, int64_t offset, int64_t& bytes, int64_t& width, int64_t& height)
{
    const int64_t size = d.size();
    static const char kPng[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (offset < 0 || offset > size) return false;
    if (size - offset >= 24 && std::memcmp(d.constData() + offset, kPng, 8) == 0) {
        width = u32be(d, offset + 16);
        height = u32be(d, offset + 20);
        int64_t pos = offset + 8;
        while (size - pos >= 12) {
            const int64_t len = u32be(d, pos);
            const bool end = std::memcmp(d.constData() + pos + 4, "IEND", 4) == 0;
            if (len > size - pos - 12) return false;
            pos += 12 + len;
            if (end) {
                bytes = pos - offset;
                return true;
            }
        }
        return false;
    }
    if (size - offset < 40) return false;
    const int64_t headerSize = u32le(d, offset);
    width = int32_t(u32le(d, offset + 4));
    height = int32_t(u32le(d, offset + 8)) / 2;  // colour and mask rows together
    const int64_t bits = u32le(d, offset + 12) >> 16;
    const int64_t used = u32le(d, offset + 32);
    if (width < 1 || height < 1 || width > 256 || height > 256 || bits < 1 || bits > 32) return false;
    const int64_t palette = bits <= 8 ? (used ? std::min<int64_t>(used, 256) : int64_t(1) << bits) * 4 : 0;
    const int64_t rows = ((width * bits + 31) / 32 * 4 + (width + 31) / 32 * 4) * height;
    bytes = std::min(std::min<int64_t>(headerSize, 1 << 16) + palette + rows, size - offset);
    return true;
}

}  // namespace

QByteArray SizesFromFrames(QByteArray d)
{
    if (d.size() < 6) return d;
    const int64_t count = int16_t(uint16_t(uint8_t(d[4]) | uint8_t(d[5]) << 8));
    for (int64_t i = 0; i < count && 6 + (i + 1) * 16 <= d.size(); ++i) {
        const int64_t entry = 6 + i * 16;
        int64_t bytes = 0, width = 0, height = 0;
        if (!frameExtent(d, u32le(d, entry + 12), bytes, width, height)) continue;
        if (width < 1 || width > 256 || height < 1 || height > 256) continue;
        d[qsizetype(entry)] = char(width & 0xFF);  // 256 is stored as 0
        d[qsizetype(entry + 1)] = char(height & 0xFF);
        put32le(d, entry + 8, uint32_t(bytes));
    }
    return d;
}


}  // namespace iconcombine
