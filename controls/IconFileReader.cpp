/*
 * Parses an ICO byte buffer into decoded ARGB frames without trusting any count, offset or size in
 * it. Read validates the six-byte header and the directory, then walks the entries in order. Each
 * entry's byte range must be non-empty, inside the data and disjoint from every frame already
 * accepted. Its bytes go to the PNG decoder when they start with the PNG signature and to the
 * bitmap decoder otherwise. One decode budget is shared by all frames of a file, and a frame that
 * fails any check only raises the skipped count.
 */
#include "controls/IconFileReader.h"

#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <utility>

namespace IconFileReader {
namespace {

constexpr int64_t kDirHeaderSize = 6;
constexpr int64_t kDirEntrySize = 16;
constexpr int64_t kInfoHeaderSize = 40;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Little-endian reads over a span of bytes; the caller has checked that the bytes are there.
class Bytes {
public:
    explicit Bytes(const QByteArray& d) : m_p(reinterpret_cast<const uint8_t*>(d.constData())), m_size(d.size()) {}
    Bytes(const uint8_t* p, int64_t size) : m_p(p), m_size(size) {}
    int64_t size() const { return m_size; }
    // Compares len with m_size - pos rather than pos + len with m_size, so the possibly huge sum
    // is never formed.
    bool has(int64_t pos, int64_t len) const { return pos >= 0 && len >= 0 && pos <= m_size && len <= m_size - pos; }
    const uint8_t* at(int64_t pos) const { return m_p + pos; }
    // The bytes [pos, pos + len), which the caller has checked.
    Bytes sub(int64_t pos, int64_t len) const { return Bytes(m_p + pos, len); }
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    uint16_t u16(int64_t pos) const { return uint16_t(m_p[pos] | (m_p[pos + 1] << 8)); }
    uint32_t u32(int64_t pos) const
    {
        return uint32_t(m_p[pos]) | (uint32_t(m_p[pos + 1]) << 8) | (uint32_t(m_p[pos + 2]) << 16) |
               (uint32_t(m_p[pos + 3]) << 24);
    }
    // Reinterprets the bits, so a stored 0xFFFFFFFF reads as -1 and a negative width then fails
    // sideOk.
    int32_t i32(int64_t pos) const { return static_cast<int32_t>(u32(pos)); }

private:
    const uint8_t* m_p;
    int64_t m_size;
};

bool sideOk(int64_t v) { return v >= 1 && v <= kMaxFrameSide; }

// A PNG-compressed frame: the entry's own bytes.
bool readPngFrame(const Bytes& b, int64_t& budget, IconFrame& frame)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(b.at(0)), qsizetype(b.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);  // PNG only, no other decoder sees these bytes
    // size() reads only the PNG header, so the side and budget checks happen before any pixels are
    // allocated.
    const QSize size = reader.size();
    if (!sideOk(size.width()) || !sideOk(size.height())) return false;
    const int64_t need = int64_t(size.width()) * size.height() * 4;
    if (need > budget) return false;
    QImage img;
    // A decoded image of a different size than the header announced is rejected, which keeps the
    // budget accounting exact.
    if (!reader.read(&img) || img.size() != size) return false;
    frame.image = img.convertToFormat(QImage::Format_ARGB32);
    if (frame.image.isNull()) return false;
    budget -= need;
    frame.width = size.width();
    frame.height = size.height();
    frame.bitCount = 32;
    frame.png = true;
    return true;
}

// An uncompressed frame: BITMAPINFOHEADER, palette (8 bits or fewer), colour rows bottom-up,
// then the AND mask rows; all inside the entry's own bytes.
bool readBitmapFrame(const Bytes& b, int64_t& budget, IconFrame& frame)
{
    if (!b.has(0, kInfoHeaderSize)) return false;
    const uint32_t headerSize = b.u32(0);
    if (headerSize < kInfoHeaderSize || !b.has(0, headerSize)) return false;
    const int64_t width = b.i32(4);
    // The header height counts colour and mask rows together: a 32 x 32 icon stores 64 here,
    // giving 32 rows.
    const int64_t height = b.i32(8) / 2;  // colour and mask rows together
    const int bits = b.u16(14);
    const uint32_t compression = b.u32(16);
    const uint32_t coloursUsed = b.u32(32);
    if (!sideOk(width) || !sideOk(height)) return false;
    if (compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;

    int64_t pos = headerSize;
    QRgb palette[256] = {};
    int64_t paletteSize = 0;
    if (bits <= 8) {
        // A coloursUsed of 0 means the full palette: 16 entries at 4 bits, 256 at 8.
        paletteSize = coloursUsed ? coloursUsed : (int64_t(1) << bits);
        if (paletteSize > 256 || !b.has(pos, paletteSize * 4)) return false;
        for (int64_t i = 0; i < paletteSize; ++i) {
            const uint8_t* q = b.at(pos + i * 4);
            // Palette entries are stored blue, green, red, then a reserved byte.
            palette[i] = qRgb(q[2], q[1], q[0]);
        }
        pos += paletteSize * 4;
    }

    // Rows are padded to 4 bytes: width 5 at 4 bits needs 20 bits, a stride of 4 bytes; width 5 at
    // 24 bits needs 120 bits, a stride of 16.
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t maskStride = (width + 31) / 32 * 4;
    if (!b.has(pos, stride * height)) return false;  // truncated colour rows
    const int64_t maskPos = pos + stride * height;
    // A missing or truncated mask is not an error; the frame then ends up opaque.
    const bool hasMask = b.has(maskPos, maskStride * height);
    const int64_t need = width * height * 4;
    if (need > budget) return false;

    QImage img(int(width), int(height), QImage::Format_ARGB32);
    if (img.isNull()) return false;
    bool anyAlpha = false;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* src = b.at(pos + (height - 1 - y) * stride);  // bottom row first in the file
        QRgb* dst = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
        switch (bits) {
        case 32:
            for (int64_t x = 0; x < width; ++x, src += 4) {
                dst[x] = qRgba(src[2], src[1], src[0], src[3]);
                anyAlpha |= src[3] != 0;
            }
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
            break;
        case 16:
            for (int64_t x = 0; x < width; ++x, src += 2) {
                const unsigned v = src[0] | (src[1] << 8);  // x1r5g5b5
                const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
                // Five bits widen to eight by repeating the top bits: 31 becomes 255 and 16
                // becomes 132.
                dst[x] = qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (bl << 3) | (bl >> 2));
            }
            break;
        default: {
            const int perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1;
            for (int64_t x = 0; x < width; ++x) {
                // Pixels are packed from the high bits: at 4 bits, x = 0 takes the high nibble
                // (shift 4) and x = 1 the low one (shift 0).
                const unsigned shift = unsigned(8 - bits - (x % perByte) * bits);
                const unsigned idx = (src[x / perByte] >> shift) & mask;
                // An index past the palette draws black instead of reading outside the palette.
                dst[x] = idx < paletteSize ? palette[idx] : qRgb(0, 0, 0);
            }
            break;
        }
        }
    }

    // Transparency: a 32-bit frame with alpha keeps it; otherwise the AND mask decides
    // (a set bit is transparent), and without a mask the frame is opaque.
    if (!(bits == 32 && anyAlpha)) {
        for (int64_t y = 0; y < height; ++y) {
            QRgb* dst = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
            const uint8_t* m = hasMask ? b.at(maskPos + (height - 1 - y) * maskStride) : nullptr;
            for (int64_t x = 0; x < width; ++x) {
                const bool clear = m && ((m[x >> 3] >> (7 - (x & 7))) & 1);
                // Only the alpha byte is set to zero or full; the colour channels stay as decoded.
                dst[x] = clear ? (dst[x] & 0x00FFFFFFu) : (dst[x] | 0xFF000000u);
            }
        }
    }

    budget -= need;
    frame.width = int32_t(width);
    frame.height = int32_t(height);
    frame.bitCount = int16_t(bits);
    frame.image = img;
    return true;
}

}  // namespace

IconFile Read(const QByteArray& data)
{
    IconFile out;
    const Bytes b(data);
    if (!b.has(0, kDirHeaderSize)) return out;
    const uint16_t reserved = b.u16(0);
    const uint16_t type = b.u16(2);
    const int16_t count = static_cast<int16_t>(b.u16(4));
    // count is read as signed, so 32768 or more turns negative and is refused along with 0.
    if (reserved != 0 || type > 1 || count <= 0) return out;
    if (!b.has(kDirHeaderSize, int64_t(count) * kDirEntrySize)) return out;
    // headerOk is set once the directory fits, even if every frame is later skipped.
    out.headerOk = true;
    out.count = count;

    int64_t budget = kMaxDecodedBytes;
    // Byte ranges [first, second) of the frames read so far.
    std::vector<std::pair<int64_t, int64_t>> used;
    for (int i = 0; i < count; ++i) {
        const int64_t entry = kDirHeaderSize + int64_t(i) * kDirEntrySize;
        // The entry is trusted for its offset and byte size only; its sizes (0 meaning 256)
        // are what the decoded frame must be.
        const int declaredWidth = b.at(entry)[0] ? b.at(entry)[0] : 256;
        const int declaredHeight = b.at(entry)[1] ? b.at(entry)[1] : 256;
        const int64_t resourceSize = b.u32(entry + 8);
        const int64_t offset = b.u32(entry + 12);
        IconFrame frame;
        bool ok = resourceSize > 0 && b.has(offset, resourceSize) &&
                  std::none_of(used.begin(), used.end(), [&](const auto& r) {
                      // Half-open ranges overlap when each starts before the other ends: [100,
                      // 200) and [150, 250) overlap, [100, 200) and [200, 300) do not.
                      return offset < r.second && r.first < offset + resourceSize;
                  });
        if (ok) {
            const Bytes own = b.sub(offset, resourceSize);
            // The decoders charge a copy of the budget, which is kept only when the frame also
            // matches the declared size, so a rejected frame costs nothing.
            int64_t frameBudget = budget;
            if (own.has(0, sizeof(kPngSignature)) && std::memcmp(own.at(0), kPngSignature, 8) == 0)
                ok = readPngFrame(own, frameBudget, frame);
            else
                ok = readBitmapFrame(own, frameBudget, frame);
            ok = ok && frame.width == declaredWidth && frame.height == declaredHeight;
            if (ok) budget = frameBudget;
        }
        if (ok) {
            // Only accepted frames claim their bytes; a skipped entry's range stays free for later
            // entries.
            used.emplace_back(offset, offset + resourceSize);
            out.frames.push_back(std::move(frame));
        } else {
            ++out.skipped;
        }
    }
    return out;
}

IconFile ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened or is too large gives a default IconFile, with headerOk false.
    if (!platform::OpenRegularFile(f) || f.size() > kMaxFileBytes) return {};
    return Read(f.readAll());
}

}  // namespace IconFileReader
