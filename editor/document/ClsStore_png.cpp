// The PNG side of the document file: a layer image as PNG bytes and back. The PNGs the
// program writes itself (and any alike) are inflated straight into the layer (DecodePlainPng);
// any other goes to Qt's decoder once its pixel data is known to fit.
#include "editor/document/ClsStore.h"

#include "editor/document/PngRows.h"
#include "imaging/ModGdiPlus.h"
#include "platform/ImageLimit.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// Bytes a PNG's pixel data inflates to, from its IHDR chunk's data (13 bytes): per row a
// filter byte and the row's pixels, for each interlace pass; -1 for a colour type PNG has not.
int64_t PngDataBytes(const char* ihdr)
{
    const int64_t w = qFromBigEndian<uint32_t>(ihdr), h = qFromBigEndian<uint32_t>(ihdr + 4);
    const int depth = uchar(ihdr[8]), colour = uchar(ihdr[9]), interlace = uchar(ihdr[12]);
    static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    if (colour > 6 || channels[colour] == 0) return -1;
    const int64_t bits = int64_t(channels[colour]) * depth;
    const auto rows = [bits](int64_t pw, int64_t ph) { return pw < 1 || ph < 1 ? 0 : ph * (1 + (pw * bits + 7) / 8); };
    if (interlace == 0) return rows(w, h);
    // Adam7: the first column, first row and steps of each pass.
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    int64_t sum = 0;
    for (const auto& p : pass) sum += rows((w - p[0] + p[2] - 1) / p[2], (h - p[1] + p[3] - 1) / p[3]);
    return sum;
}

// Whether a PNG's pixel data (its IDAT chunks) ends, inflated, at exactly the bytes its
// header's image holds. The decoder inflates all of it whatever the size, so a few hundred
// kilobytes could otherwise keep it busy for seconds; this pass stops at the first byte too many.
bool PngDataFits(const QByteArray& png, int64_t* inflated = nullptr)
{
    int64_t got = 0;
    struct Report {
        int64_t* to;
        const int64_t& got;
        ~Report()
        {
            if (to) *to = got;
        }
    } report{inflated, got};
    if (png.size() < 33) return false;  // signature and IHDR chunk
    const int64_t want = PngDataBytes(png.constData() + 16);
    if (want < 0) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    std::vector<Bytef> out(64 * 1024);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const uint32_t len = qFromBigEndian<uint32_t>(png.constData() + at);
        if (len > uint64_t(png.size() - at - 12)) return false;
        if (std::memcmp(png.constData() + at + 4, "IDAT", 4) == 0) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(png.constData() + at + 8));
            z.avail_in = len;
            for (;;) {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                const int ret = inflate(&z, Z_NO_FLUSH);
                got += int64_t(out.size() - z.avail_out);
                if (got > want) return false;
                if (ret == Z_STREAM_END) return got == want;
                if (ret == Z_BUF_ERROR && z.avail_in == 0) break;  // on with the next chunk
                if (ret != Z_OK) return false;
                if (z.avail_in == 0 && z.avail_out != 0) break;
            }
        }
        at += 12 + qsizetype(len);
    }
    return false;  // the data never ends
}

using pngrows::kArgbAt;
using pngrows::Paeth;

// Undoes one row's filter on its stored bytes in place (`bpp` bytes a pixel), `up` the row
// above as unfiltered (zeros above the first).
bool UnfilterBytes(int filter, uchar* row, const uchar* up, size_t n, size_t bpp)
{
    switch (filter) {
    case 0: break;
    case 1:
        for (size_t i = bpp; i < n; ++i) row[i] = uchar(row[i] + row[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) row[i] = uchar(row[i] + up[i]);
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) row[i] = uchar(row[i] + (((i < bpp ? 0 : row[i - bpp]) + up[i]) >> 1));
        break;
    case 4:
        for (size_t i = 0; i < n; ++i)
            row[i] = uchar(row[i] + (i < bpp ? up[i] : Paeth(row[i - bpp], up[i], up[i - bpp])));
        break;
    default: return false;
    }
    return true;
}

// A row of 16-bit channels (big-endian) as ARGB32 pixels, each channel narrowed as Qt narrows
// a 16-bit image's: v * 255 / 65535, rounded.
void NarrowRow(const uchar* in, uchar* out, int w, int channels)
{
    for (int x = 0; x < w; ++x, in += 2 * channels, out += 4) {
        for (int c = 0; c < channels; ++c) {
            const unsigned v = unsigned(in[2 * c]) << 8 | in[2 * c + 1];
            out[kArgbAt[c]] = uchar((v * 255u + 32767u) / 65535u);
        }
        if (channels == 3) out[kArgbAt[3]] = 0xFF;
    }
}

bool CrcOk(const char* chunk, uint32_t len)
{
    // libdeflate's CRC-32 (zlib's, several times faster where the processor multiplies carry-less).
    const uint32_t stored = qFromBigEndian<uint32_t>(chunk + 8 + len);
    return libdeflate_crc32(0, chunk + 4, size_t(len) + 4) == stored;
}

bool IsChunk(const char* chunk, const char* name) { return std::memcmp(chunk + 4, name, 4) == 0; }

// The image of an 8-bit RGBA PNG whose IDAT chunks start at `at`, one after the other; a
// null image when a chunk's CRC fails or the pixel data is not the image's (`rows` as
// pngrows::InflateRgba gives it).
QImage InflateRgba(const QByteArray& png, qsizetype at, int w, int h, int& rows)
{
    rows = 0;
    const char* data = png.constData();
    size_t bytes = 0;
    for (qsizetype c = at; IsChunk(data + c, "IDAT"); c += 12 + qsizetype(qFromBigEndian<uint32_t>(data + c)))
        bytes += qFromBigEndian<uint32_t>(data + c);
    const auto stream = std::make_unique_for_overwrite<uchar[]>(bytes);  // the IDAT chunks' data, joined
    for (size_t to = 0; IsChunk(data + at, "IDAT"); at += 12 + qsizetype(qFromBigEndian<uint32_t>(data + at))) {
        const uint32_t len = qFromBigEndian<uint32_t>(data + at);
        if (!CrcOk(data + at, len)) return QImage();
        std::memcpy(stream.get() + to, data + at + 8, len);
        to += len;
    }
    return pngrows::InflateRgba(stream.get(), bytes, w, h, &rows);
}

}  // namespace

ClsStore::PlainPng ClsStore::DecodePlainPng(const QByteArray& png, QImage& image, int* rows)
{
    if (rows) *rows = 0;
    const QSize size = PngHeaderSize(png.constData(), png.size());
    if (!size.isValid() || png.size() < 33) return PlainPng::Other;
    const char* data = png.constData();
    const uchar* ihdr = reinterpret_cast<const uchar*>(data + 16);
    // 8- or 16-bit RGBA or RGB, deflate, the standard filters, no interlace; within what the
    // decoder takes at all.
    if ((ihdr[8] != 8 && ihdr[8] != 16) || (ihdr[9] != 6 && ihdr[9] != 2) || ihdr[10] != 0 || ihdr[11] != 0 ||
        ihdr[12] != 0 || size.width() > 1000000 || size.height() > 1000000 || !CrcOk(data + 8, 13))
        return PlainPng::Other;
    const int channels = ihdr[9] == 6 ? 4 : 3;
    // 16-bit rows are unfiltered as stored and narrowed to 8 bits one at a time: no 16-bit
    // image is ever held.
    const bool wide = ihdr[8] == 16;

    // The chunks: after the header any of pHYs (once, before the pixel data), text and tIME,
    // then the IDAT chunks one after the other, then again text and tIME, and IEND. Anything
    // else, or an ancillary chunk Qt's decoder would pass over as damaged, is left to it.
    qsizetype firstData = -1;
    bool dataDone = false, phys = false;
    int dpmX = 0, dpmY = 0;
    for (qsizetype at = 8 + 25;;) {
        if (png.size() - at < 12) return PlainPng::Other;
        const char* chunk = data + at;
        const uint32_t len = qFromBigEndian<uint32_t>(chunk);
        if (len > uint64_t(png.size() - at - 12)) return PlainPng::Other;
        if (IsChunk(chunk, "IDAT")) {
            if (dataDone) return PlainPng::Other;
            if (firstData < 0) firstData = at;
        } else {
            dataDone = firstData >= 0;
            if (!CrcOk(chunk, len)) return PlainPng::Other;
            if (IsChunk(chunk, "IEND")) {
                if (len != 0 || firstData < 0) return PlainPng::Other;
                break;
            }
            if (IsChunk(chunk, "pHYs")) {
                if (phys || dataDone || len != 9) return PlainPng::Other;
                phys = true;
                if (chunk[16] == 1) {  // metres; Qt takes the values as they come
                    dpmX = int(qFromBigEndian<uint32_t>(chunk + 8));
                    dpmY = int(qFromBigEndian<uint32_t>(chunk + 12));
                }
            } else if (!IsChunk(chunk, "tEXt") && !IsChunk(chunk, "zTXt") && !IsChunk(chunk, "iTXt") &&
                       !IsChunk(chunk, "tIME")) {
                return PlainPng::Other;
            }
        }
        at += 12 + qsizetype(len);
    }

    const int w = size.width(), h = size.height();
    if (!wide && channels == 4) {
        // The usual layer: its whole stream inflated at once (a faster inflater than the row by
        // row one below). A stream that breaks off where the inflater does not tell is taken
        // row by row after all, to tell how far it goes.
        int got = 0;
        QImage img = InflateRgba(png, firstData, w, h, got);
        if (img.isNull() && got >= 0) {
            if (rows) *rows = got;
            return PlainPng::Refused;
        }
        if (!img.isNull()) {
            if (rows) *rows = h;
            if (dpmX != 0) img.setDotsPerMeterX(dpmX);
            if (dpmY != 0) img.setDotsPerMeterY(dpmY);
            image = std::move(img);
            return PlainPng::Decoded;
        }
    }
    QImage img(w, h, QImage::Format_ARGB32);
    if (img.isNull()) return PlainPng::Refused;
    const size_t rowBytes = 1 + size_t(w) * size_t(channels) * (wide ? 2 : 1);
    std::vector<uchar> row(rowBytes);
    std::vector<uchar> above(wide ? rowBytes : 0, 0);  // a 16-bit row above, as unfiltered
    const std::vector<uchar> zeros(size_t(img.bytesPerLine()), 0);  // the row above the first
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return PlainPng::Refused;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    int y = 0;
    bool ended = false;
    uchar past = 0;  // where a byte past the image would land
    z.next_out = row.data();
    z.avail_out = uInt(rowBytes);
    for (qsizetype at = firstData; IsChunk(data + at, "IDAT");) {
        const uint32_t len = qFromBigEndian<uint32_t>(data + at);
        if (!CrcOk(data + at, len)) return PlainPng::Refused;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + at + 8));
        z.avail_in = len;
        while (!ended) {
            const int ret = inflate(&z, Z_NO_FLUSH);
            const bool full = z.avail_out == 0;
            if (full) {
                if (y == h) return PlainPng::Refused;  // a byte past the image
                uchar* out = img.scanLine(y);
                bool ok;
                if (wide) {
                    ok = UnfilterBytes(row[0], row.data() + 1, above.data() + 1, rowBytes - 1, size_t(channels) * 2);
                    if (ok) NarrowRow(row.data() + 1, out, w, channels);
                    row.swap(above);
                } else {
                    const uchar* up = y == 0 ? zeros.data() : img.constScanLine(y - 1);
                    ok = channels == 4 ? pngrows::UnfilterRgba(row[0], row.data() + 1, up, out, w)
                                       : pngrows::UnfilterRow<3>(row[0], row.data() + 1, up, out, w);
                }
                if (!ok) return PlainPng::Refused;
                ++y;
                if (rows) *rows = y;
                z.next_out = y < h ? row.data() : &past;
                z.avail_out = y < h ? uInt(rowBytes) : 1;
            }
            if (ret == Z_STREAM_END) {
                if (y < h) return PlainPng::Refused;  // the data ends short of the image
                ended = true;
            } else if (ret == Z_BUF_ERROR && z.avail_in == 0) {
                break;  // on with the next chunk
            } else if (ret != Z_OK) {
                return PlainPng::Refused;
            } else if (z.avail_in == 0 && !full) {
                break;
            }
        }
        at += 12 + qsizetype(len);
    }
    if (!ended) return PlainPng::Refused;  // the data never ends
    if (dpmX != 0) img.setDotsPerMeterX(dpmX);
    if (dpmY != 0) img.setDotsPerMeterY(dpmY);
    image = std::move(img);
    return PlainPng::Decoded;
}

QSize ClsStore::PngHeaderSize(const char* data, qsizetype size)
{
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
    static const char sig[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    if (size < 24 || std::memcmp(data, sig, 16) != 0) return QSize();
    const uint32_t w = qFromBigEndian<uint32_t>(data + 16), h = qFromBigEndian<uint32_t>(data + 20);
    if (w < 1 || h < 1 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return QSize();
    return QSize(int(w), int(h));
}

bool ClsStore::ImageToPngBytes(const IconLayer& layer, QByteArray& bytes)
{
    if (layer.BaseWidth < 1 || layer.BaseHeight < 1) return false;
    QImage copy;
    if (layer.Image.format() == QImage::Format_ARGB32 && layer.Image.width() == layer.BaseWidth &&
        layer.Image.height() == layer.BaseHeight)
        copy = layer.Image;  // already the stored part: no copy needed
    else
        ModGdiPlus::CopyToARGB(layer.Image, layer.BaseWidth, layer.BaseHeight, copy);
    if (copy.isNull()) return false;
    // Pixels only, whatever file the layer came from: no colour space (Qt writes one as an ICC
    // profile whose name differs from save to save) and no text entries (which can be larger
    // than any PNG of these pixels). A view of the same bits carries neither.
    QImage pixels(copy.constBits(), copy.width(), copy.height(), copy.bytesPerLine(), copy.format());
    pixels.setDotsPerMeterX(copy.dotsPerMeterX());
    pixels.setDotsPerMeterY(copy.dotsPerMeterY());
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !pixels.save(&buffer, "PNG")) return false;
    bytes = out;
    return true;
}

int64_t ClsStore::PngDecodeBytes(const char* data, qsizetype size)
{
    const QSize s = PngHeaderSize(data, size);
    if (!s.isValid() || size < 29) return -1;
    const int64_t pixels = doclimits::ImageBytes(s.width(), s.height());
    const int depth = uchar(data[24]), colour = uchar(data[25]), interlace = uchar(data[28]);
    const bool plain = (colour == 2 || colour == 6) && interlace == 0;
    if (depth != 16 || plain) return pixels;
    return pixels > INT64_MAX / 3 ? INT64_MAX : pixels * 3;
}

bool ClsStore::PngBytesToImage(const QByteArray& bytes, int32_t width, int32_t height, QImage& image,
                               const Limits& limits, int64_t* work, int64_t allowance)
{
    if (work) *work = 0;
    if (!FitsLimits(width, height, 0, limits)) return false;
    const QSize size = PngHeaderSize(bytes.constData(), bytes.size());
    if (!size.isValid() || !FitsLimits(size.width(), size.height(), 0, limits)) return false;
    // What a failed decode did: the image's pixels up to where it stopped.
    const int64_t all = doclimits::ImageBytes(size.width(), size.height());
    QImage decoded;
    int rows = 0;
    switch (DecodePlainPng(bytes, decoded, &rows)) {
    case PlainPng::Refused:
        if (work) *work = all / size.height() * rows;
        return false;
    case PlainPng::Decoded:
        break;
    case PlainPng::Other: {
        // Qt's decoder holds a 16-bit PNG at 8 bytes a pixel, then the copy.
        const int64_t need = bytes.size() > 24 && uchar(bytes[24]) == 16 ? (all > INT64_MAX / 3 ? INT64_MAX : all * 3) : all;
        if (need > allowance) {
            if (work) *work = -need;
            return false;
        }
        int64_t inflated = 0;
        const bool fits = PngDataFits(bytes, &inflated);
        if (work) {
            const int64_t want = PngDataBytes(bytes.constData() + 16);
            *work = want > 0 ? int64_t(double(all) * double(std::min(inflated, want)) / double(want)) : 0;
        }
        if (!fits) return false;
        if (work) *work = all;
        QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoTransform(false);
        const platform::ImageLimit room(size);  // the limits bound the image already
        if (!reader.read(&decoded) || decoded.isNull()) return false;
        break;
    }
    }
    if (decoded.size() == QSize(width, height)) {
        // The usual case: the decoded image is the layer's, converted in place when needed.
        if (decoded.format() != QImage::Format_ARGB32) decoded.convertTo(QImage::Format_ARGB32);
        if (decoded.isNull() || decoded.format() != QImage::Format_ARGB32) return false;
        image = std::move(decoded);
        return true;
    }
    QImage result;
    ModGdiPlus::CopyToARGB(decoded, width, height, result);
    if (result.isNull()) return false;
    image = result;
    return true;
}

bool ClsStore::PngChunksIntact(const QByteArray& png)
{
    if (!PngHeaderSize(png.constData(), png.size()).isValid()) return false;
    for (qsizetype at = 8; at < png.size();) {
        if (png.size() - at < 12) return false;
        const char* chunk = png.constData() + at;
        const uint32_t len = qFromBigEndian<uint32_t>(chunk);
        if (len > uint64_t(png.size() - at - 12)) return false;
        // A critical chunk's name starts with a capital; the decoders pass over the others.
        if ((uchar(chunk[4]) & 0x20) == 0 && !CrcOk(chunk, len)) return false;
        if (IsChunk(chunk, "IEND")) return true;
        at += 12 + qsizetype(len);
    }
    return false;
}
