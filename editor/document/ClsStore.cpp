#include "editor/document/ClsStore.h"

#include "editor/document/HitRegion.h"
#include "editor/document/StoreCursor.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"
#include "platform/ParallelFor.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// Placement beyond this is nothing the program can make and would overflow region offsets.
constexpr float kMaxPlacement = 16777216.0f;

class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void bytes(const QByteArray& b) { m_out.append(b); }
    void i16(int16_t v) { put(qToLittleEndian(v)); }
    void i32(int32_t v) { put(qToLittleEndian(v)); }
    void f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put(qToLittleEndian(u));
    }

private:
    template <class T> void put(T v) { m_out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    QByteArray& m_out;
};

bool PlacementOk(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxPlacement; }

// Hit regions of one document hold at most this many rectangles (16 bytes each); a layer
// whose runs do not fit gets the bounding box of its opaque pixels instead.
constexpr int64_t kMaxRegionRects = int64_t(4) << 20;
// PNG bytes read ahead of the decoders, and pixels they decode at once (the PNG's image and
// its copy at the base size), at most; one larger layer is still read and decoded alone.
constexpr int64_t kReadAheadBytes = int64_t(64) << 20;
constexpr int64_t kDecodeAheadBytes = int64_t(256) << 20;
// One open decodes at most this many times the document's pixel budget, counted at the sizes
// the PNGs declare: the layers it keeps fit the budget, and as much again is left for PNGs
// that fail or hold pixels their layer does not keep. What would pass it is not decoded.
constexpr int64_t kDecodeFactor = 2;
constexpr int kHitLevel = 10;

// Runs of pixels with alpha >= level, and the box around them.
int64_t CountRuns(const QImage& img, int level)
{
    const int w = img.width(), h = img.height();
    int64_t count = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        bool in = false;
        for (int x = 0; x < w; ++x) {
            const bool on = int(qAlpha(row[x])) >= level;
            count += on && !in;
            in = on;
        }
    }
    return count;
}
QRect OpaqueBox(const QImage& img, int level)
{
    const int w = img.width(), h = img.height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (int(qAlpha(row[x])) < level) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
// The most runs an image of w x h can have.
int64_t WorstRuns(int64_t w, int64_t h) { return h * ((w + 1) / 2); }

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
bool PngDataFits(const QByteArray& png)
{
    if (png.size() < 33) return false;  // signature and IHDR chunk
    const int64_t want = PngDataBytes(png.constData() + 16);
    if (want < 0) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    std::vector<Bytef> out(64 * 1024);
    int64_t got = 0;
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

// Where each PNG channel (R, G, B, A) goes in a Format_ARGB32 pixel's bytes.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kArgbAt[4] = {2, 1, 0, 3};
#else
constexpr int kArgbAt[4] = {1, 2, 3, 0};
#endif

inline uchar Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter: `in` holds the row's Channels-byte pixels as stored, `up` the row
// above as decoded (zeros above the first), `out` receives ARGB32 pixels. The filters work on
// each channel alone, so they are undone on the pixels as Qt lays them out.
template <int Channels> bool UnfilterRow(int filter, const uchar* in, const uchar* up, uchar* out, int w)
{
    const auto each = [&](auto predict) {
        for (int c = 0; c < Channels; ++c) out[kArgbAt[c]] = uchar(in[c] + predict(0, up[kArgbAt[c]], 0));
        for (int x = 1; x < w; ++x) {
            const uchar* s = in + x * Channels;
            uchar* d = out + x * 4;
            const uchar* u = up + x * 4;
            for (int c = 0; c < Channels; ++c) {
                const int at = kArgbAt[c];
                d[at] = uchar(s[c] + predict(d[at - 4], u[at], u[at - 4]));
            }
        }
    };
    switch (filter) {
    case 0: each([](int, int, int) { return 0; }); break;
    case 1: each([](int a, int, int) { return a; }); break;
    case 2: each([](int, int b, int) { return b; }); break;
    case 3: each([](int a, int b, int) { return (a + b) >> 1; }); break;
    case 4: each([](int a, int b, int c) { return Paeth(a, b, c); }); break;
    default: return false;
    }
    if constexpr (Channels == 3)
        for (int x = 0; x < w; ++x) out[x * 4 + kArgbAt[3]] = 0xFF;
    return true;
}

bool CrcOk(const char* chunk, uint32_t len)
{
    const uint32_t stored = qFromBigEndian<uint32_t>(chunk + 8 + len);
    return crc32_z(0, reinterpret_cast<const Bytef*>(chunk + 4), size_t(len) + 4) == stored;
}

bool IsChunk(const char* chunk, const char* name) { return std::memcmp(chunk + 4, name, 4) == 0; }

}  // namespace

ClsStore::PlainPng ClsStore::DecodePlainPng(const QByteArray& png, QImage& image)
{
    const QSize size = PngHeaderSize(png.constData(), png.size());
    if (!size.isValid() || png.size() < 33) return PlainPng::Other;
    const char* data = png.constData();
    const uchar* ihdr = reinterpret_cast<const uchar*>(data + 16);
    // 8-bit RGBA or RGB, deflate, the standard filters, no interlace; within what the decoder
    // takes at all.
    if (ihdr[8] != 8 || (ihdr[9] != 6 && ihdr[9] != 2) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0 ||
        size.width() > 1000000 || size.height() > 1000000 || !CrcOk(data + 8, 13))
        return PlainPng::Other;
    const int channels = ihdr[9] == 6 ? 4 : 3;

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
    QImage img(w, h, QImage::Format_ARGB32);
    if (img.isNull()) return PlainPng::Refused;
    const size_t rowBytes = 1 + size_t(w) * size_t(channels);
    std::vector<uchar> row(rowBytes);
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
                const uchar* up = y == 0 ? zeros.data() : img.constScanLine(y - 1);
                const bool ok = channels == 4 ? UnfilterRow<4>(row[0], row.data() + 1, up, out, w)
                                              : UnfilterRow<3>(row[0], row.data() + 1, up, out, w);
                if (!ok) return PlainPng::Refused;
                ++y;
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

bool ClsStore::RecordOk(const IconLayer& l, const Limits& limits)
{
    if (!FitsLimits(l.BaseWidth, l.BaseHeight, 0, limits)) return false;
    if (!(l.Opacity >= 0.0f && l.Opacity <= 1.0f)) return false;  // also NaN
    for (float v : {l.OldLeft, l.OldTop, l.OldWidth, l.OldHeight, l.Left, l.Top, l.Width, l.Height})
        if (!PlacementOk(v)) return false;
    if (!doclimits::DrawnFits(l.Width, l.Height, limits.maxSide)) return false;
    return l.ScaleOffset >= doclimits::kMinScaleOffset && l.ScaleOffset <= doclimits::kMaxScaleOffset;
}

bool ClsStore::FitsLimits(int64_t w, int64_t h, int64_t usedBytes, const Limits& limits)
{
    return doclimits::Fits(w, h, usedBytes, limits.maxSide, limits.maxPixelBytes);
}

int64_t ClsStore::LayerBytes(const std::vector<IconLayer>& layers)
{
    int64_t sum = 0;
    for (const IconLayer& l : layers) sum += int64_t(std::max(0, l.BaseWidth)) * std::max(0, l.BaseHeight) * 4;
    return sum;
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

bool ClsStore::PngBytesToImage(const QByteArray& bytes, int32_t width, int32_t height, QImage& image,
                               const Limits& limits)
{
    if (!FitsLimits(width, height, 0, limits)) return false;
    const QSize size = PngHeaderSize(bytes.constData(), bytes.size());
    if (!size.isValid() || !FitsLimits(size.width(), size.height(), 0, limits)) return false;
    QImage decoded;
    switch (DecodePlainPng(bytes, decoded)) {
    case PlainPng::Refused:
        return false;
    case PlainPng::Decoded:
        break;
    case PlainPng::Other: {
        if (!PngDataFits(bytes)) return false;
        QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoTransform(false);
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

bool ClsStore::EncodeDocument(int32_t pageWidth, int32_t pageHeight, int32_t pageColor, std::vector<IconLayer>& layers,
                              int32_t count, QByteArray& out, QString& error) const
{
    count = std::clamp<int32_t>(count, 0, int32_t(layers.size()));
    std::vector<QByteArray> pngs(static_cast<size_t>(count));
    std::vector<char> encoded(static_cast<size_t>(count), 0);
    platform::ParallelFor(count, [&](int32_t i) {
        encoded[size_t(i)] = ImageToPngBytes(layers[size_t(i)], pngs[size_t(i)]);
        return bool(encoded[size_t(i)]);
    });
    for (int32_t i = 0; i < count; ++i) {
        if (!encoded[size_t(i)]) {
            error = QStringLiteral("The image of layer %1 could not be encoded as PNG.").arg(i + 1);
            return false;
        }
    }
    QByteArray file;
    qsizetype total = kHeaderSize;
    for (const QByteArray& p : pngs) total += kRecordSize + p.size() + 1;
    file.reserve(total);
    Writer w(file);
    w.bytes(Signature);
    w.i16(Version);
    w.bytes(ProductText.left(11).leftJustified(11, ' '));
    w.i32(pageWidth);
    w.i32(pageHeight);
    w.i32(pageColor);
    w.i32(count);
    for (int32_t i = 0; i < count; ++i) {
        const IconLayer& l = layers[size_t(i)];
        const QByteArray& png = pngs[size_t(i)];
        w.i32(l.Hue);
        w.i32(l.Contrast);
        w.i32(l.Brightness);
        w.i32(l.Saturation);
        w.i32(l.BaseHeight);
        w.f32(l.Opacity);
        w.f32(l.OldLeft);
        w.f32(l.OldTop);
        w.f32(l.OldWidth);
        w.f32(l.OldHeight);
        w.i32(l.BaseWidth);
        w.f32(l.Left);
        w.f32(l.Top);
        w.f32(l.Width);
        w.f32(l.Height);
        w.i32(l.ScaleOffset);
        w.i16(l.Visible);
        w.i16(l.HasClipPath);
        w.i32(0);  // the clip path identifies nothing outside this run
        w.i32(int32_t(png.size()));
        file.append(png);
        file.append('\0');
    }
    const QString refused = CheckEncoded(file);
    if (!refused.isEmpty()) {
        error = refused;
        return false;
    }
    // The PNG bytes live only while the file is made: a record keeps their length, never them
    // (an undo step copying the record would hold them for as long as it lives).
    for (int32_t i = 0; i < count; ++i) {
        layers[size_t(i)].PngData = QByteArray();
        layers[size_t(i)].PngUpper = int32_t(pngs[size_t(i)].size());
    }
    out = file;
    return true;
}

bool ClsStore::SaveDocument(const QString& path, int32_t pageWidth, int32_t pageHeight, int32_t pageColor,
                            std::vector<IconLayer>& layers, int32_t count, QString& error) const
{
    QByteArray bytes;
    if (!EncodeDocument(pageWidth, pageHeight, pageColor, layers, count, bytes, error)) return false;
    return platform::SafeWrite(path, bytes, &error);
}

QString ClsStore::CheckEncoded(const QByteArray& bytes, const Limits& limits)
{
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return QStringLiteral("The document cannot be checked.");
    StoreCursor cursor(buffer, limits);
    StoreCursor::Header h;
    switch (cursor.ReadHeader(h)) {
    case StoreCursor::Head::NoDocument:
        return QStringLiteral("The document header is incomplete.");
    case StoreCursor::Head::BadPage:
    case StoreCursor::Head::TooLarge:
        return QStringLiteral("A page of %1 x %2 pixels cannot be stored.").arg(h.width).arg(h.height);
    case StoreCursor::Head::Ok:
        break;
    }
    if (h.count < 0 || h.count > limits.maxLayers)
        return QStringLiteral("%1 %2 more than a document file holds.")
            .arg(h.count)
            .arg(h.count == 1 ? QStringLiteral("layer is") : QStringLiteral("layers are"));
    int64_t usedBytes = 0;
    for (int32_t i = 0; i < h.count; ++i) {
        StoreCursor::Record r;
        const StoreCursor::Rec got = cursor.Next(r);
        if (got == StoreCursor::Rec::End) return QStringLiteral("The record of layer %1 is incomplete.").arg(i + 1);
        const IconLayer& l = r.layer;
        if (!r.fieldsOk)
            return QStringLiteral("Layer %1 cannot be stored: its size (%2 x %3 pixels, drawn %4 x %5), placement or "
                                  "opacity is outside what a document file holds.")
                .arg(i + 1)
                .arg(l.BaseWidth)
                .arg(l.BaseHeight)
                .arg(double(l.Width))
                .arg(double(l.Height));
        if (got != StoreCursor::Rec::Admitted || r.png != QSize(l.BaseWidth, l.BaseHeight) ||
            r.kept > limits.maxPixelBytes - usedBytes || !cursor.SkipPng(r) || cursor.ClosingByte() != 0)
            return QStringLiteral("The image of layer %1 cannot be stored.").arg(i + 1);
        usedBytes += r.kept;
    }
    if (!cursor.AtEnd()) return QStringLiteral("The document has bytes after its last layer.");
    return QString();
}

ClsStore::ReadResult ClsStore::ReadDocument(QIODevice& in, Document& doc, const Limits& limits)
{
    ReadResult res;
    if (in.isSequential()) return res;  // a record may be read again (below)
    StoreCursor cursor(in, limits);
    StoreCursor::Header h;
    const StoreCursor::Head head = cursor.ReadHeader(h);
    if (head == StoreCursor::Head::TooLarge) res.status = ReadStatus::TooLarge;
    if (head != StoreCursor::Head::Ok) return res;
    Document d;
    d.PageWidth = h.width;
    d.PageHeight = h.height;
    d.PageColor = h.color;
    const int32_t count = h.count;
    res.count = count;
    // A count no document can have is as wrong as any other: the whole records are read.
    res.countOutOfRange = count < 0 || count > limits.maxLayers;

    // Qt's own allocation cap would refuse the largest layer the limits admit; the limits
    // below bound every image already.
    const int needMb = int((int64_t(limits.maxSide) * limits.maxSide * 4 >> 20) + 1);
    if (QImageReader::allocationLimit() < needMb) QImageReader::setAllocationLimit(needMb);

    struct Pending {
        IconLayer layer;
        QByteArray png;
        int32_t order = 0;  // the record's place in the file
        enum { Exact, Count, Box } region = Exact;
        int64_t runs = 0;
        bool ok = false;
        bool extra = false;    // found after the records the header declares
        bool resized = false;  // its PNG is another size than the record: cut or filled to it
        int64_t kept = 0;      // charged to the document until its decode fails
    };
    // A record whose PNG is another size than the record itself, met in the first pass.
    struct Deferred {
        StoreCursor::Record rec;
        int32_t order = 0;
        bool extra = false;
    };
    std::vector<Pending> batch;
    std::vector<Deferred> deferred;
    std::vector<std::pair<int32_t, IconLayer>> layers;  // the layers read whole, with their places
    int64_t batchBytes = 0, batchPixelBytes = 0;
    int64_t usedBytes = 0;     // pixels of the layers kept so far and of those being decoded
    int64_t decodedBytes = 0;  // pixels this open has decoded or is decoding
    const int64_t maxDecodeBytes =
        limits.maxPixelBytes > INT64_MAX / kDecodeFactor ? INT64_MAX : limits.maxPixelBytes * kDecodeFactor;
    int64_t regionRects = 0;
    int32_t damagedExtra = 0;  // records after the declared ones that did not decode
    const auto lose = [&](bool extra) { ++(extra ? damagedExtra : res.lost); };
    auto flush = [&] {
        platform::ParallelFor(int32_t(batch.size()), [&](int32_t i) {
            Pending& p = batch[size_t(i)];
            p.ok = PngBytesToImage(p.png, p.layer.BaseWidth, p.layer.BaseHeight, p.layer.Image, limits);
            p.png = QByteArray();
            return true;
        });
        // Exact hit regions while the document's rectangle budget lasts, in layer order: a
        // layer whose worst case fits is not counted first.
        for (Pending& p : batch) {
            const int64_t worst = WorstRuns(p.layer.BaseWidth, p.layer.BaseHeight);
            if (regionRects + worst <= kMaxRegionRects) regionRects += worst;
            else p.region = Pending::Count;
        }
        platform::ParallelFor(int32_t(batch.size()), [&](int32_t i) {
            Pending& p = batch[size_t(i)];
            if (p.ok && p.region == Pending::Count) p.runs = CountRuns(p.layer.Image, kHitLevel);
            return true;
        });
        for (Pending& p : batch) {
            if (p.region != Pending::Count) continue;
            if (regionRects + p.runs <= kMaxRegionRects) regionRects += p.runs;
            else p.region = Pending::Box;
        }
        platform::ParallelFor(int32_t(batch.size()), [&](int32_t i) {
            Pending& p = batch[size_t(i)];
            if (!p.ok) return true;
            IconLayer& l = p.layer;
            if (p.region == Pending::Box)
                l.HitRegion = QRegion(OpaqueBox(l.Image, kHitLevel)).translated(hitregion::Origin(l));
            else
                l.HitRegion = hitregion::Build(l, kHitLevel);
            return true;
        });
        for (Pending& p : batch) {
            if (p.region == Pending::Exact)  // the worst case was held back: keep what it took
                regionRects += p.layer.HitRegion.rectCount() - WorstRuns(p.layer.BaseWidth, p.layer.BaseHeight);
            if (!p.ok) {
                usedBytes -= p.kept;
                lose(p.extra);
                continue;
            }
            res.resized += p.resized;
            res.extra += p.extra;
            layers.emplace_back(p.order, std::move(p.layer));
        }
        batch.clear();
        batchBytes = batchPixelBytes = 0;
    };
    // Whether a record may be decoded beside the layers kept and within what one open
    // decodes. The decodes under way are settled first when it does not fit, so what a
    // record could not keep is given back before the next one is judged.
    const auto admit = [&](const StoreCursor::Record& r) {
        const auto fits = [&] {
            return r.kept <= limits.maxPixelBytes - usedBytes && r.decode <= maxDecodeBytes - decodedBytes;
        };
        if (!fits() && !batch.empty()) flush();
        return fits();
    };
    // Room in the batch for a PNG of this record: a full batch is decoded first.
    const auto makeRoom = [&](const StoreCursor::Record& r) {
        if ((batchBytes + r.n > kReadAheadBytes || batchPixelBytes + r.decode > kDecodeAheadBytes) && !batch.empty())
            flush();
    };
    const auto queue = [&](StoreCursor::Record& r, QByteArray&& png, int32_t order, bool extra) {
        Pending p;
        p.png = std::move(png);
        p.order = order;
        p.extra = extra;
        p.resized = r.png != QSize(r.layer.BaseWidth, r.layer.BaseHeight);
        p.kept = r.kept;
        p.layer = std::move(r.layer);
        batchPixelBytes += r.decode;
        batchBytes += r.n;
        usedBytes += r.kept;
        decodedBytes += r.decode;
        batch.push_back(std::move(p));
    };

    // One record: Taken (its pixels wait in the batch, or it waits for the second pass),
    // Skipped (whole but refused) or End (the file holds no further whole record).
    enum class Rec { Taken, Skipped, End };
    auto readRecord = [&](bool extra, int32_t order) -> Rec {
        StoreCursor::Record r;
        const StoreCursor::Rec got = cursor.Next(r);
        if (got == StoreCursor::Rec::End) return Rec::End;
        // A PNG of another size than its record holds pixels the layer does not keep, or
        // lacks some it does: such records are judged after all the others, so that where
        // one sits never costs another its place.
        const bool resized =
            got == StoreCursor::Rec::Admitted && r.png != QSize(r.layer.BaseWidth, r.layer.BaseHeight);
        if (got == StoreCursor::Rec::Refused || resized) {
            if (!cursor.SkipPng(r)) return Rec::End;
            const bool closed = cursor.ClosingByte() >= 0;
            if (!resized) return closed ? Rec::Skipped : Rec::End;
            if (!closed) res.damagedEnd = true;
            deferred.push_back({std::move(r), order, extra});
            return Rec::Taken;
        }
        if (!admit(r)) return cursor.SkipPng(r) && cursor.ClosingByte() >= 0 ? Rec::Skipped : Rec::End;
        makeRoom(r);
        QByteArray png;
        if (!cursor.ReadPng(r, png)) return Rec::End;
        // The closing byte is not needed to keep a whole PNG.
        if (cursor.ClosingByte() < 0) res.damagedEnd = true;
        queue(r, std::move(png), order, extra);
        return Rec::Taken;
    };

    // Without a usable count every record up to the layer limit is read; the file's end is
    // then the only end that is not damage.
    const int32_t wanted = res.countOutOfRange ? limits.maxLayers : count;
    int32_t read = 0;
    for (; read < wanted; ++read) {
        const bool atEnd = cursor.AtEnd();
        const Rec r = readRecord(false, read);
        if (r == Rec::End) {
            if (res.countOutOfRange && !atEnd) res.damagedEnd = true;
            break;
        }
        if (r == Rec::Skipped) ++res.lost;
    }
    if (!res.countOutOfRange) res.lost += count - read;
    if (read == wanted) {
        // Nothing follows the last record of a sound file. Whole records after the declared
        // ones are kept as layers (the count is what is damaged); other bytes are not.
        int32_t extra = 0;
        while (!cursor.AtEnd()) {
            if (read + extra >= limits.maxLayers || readRecord(true, read + extra) != Rec::Taken) {
                res.damagedEnd = true;
                break;
            }
            ++extra;
        }
    }
    // The second pass: the records whose PNG is another size, in file order, read again.
    for (Deferred& later : deferred) {
        QByteArray png;
        if (!admit(later.rec)) {
            lose(later.extra);
            continue;
        }
        makeRoom(later.rec);
        if (!cursor.ReadPngAgain(later.rec, png)) {
            lose(later.extra);
            continue;
        }
        queue(later.rec, std::move(png), later.order, later.extra);
    }
    flush();
    if (damagedExtra > 0) res.damagedEnd = true;
    std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    d.Layers.reserve(layers.size());
    for (auto& [order, layer] : layers) d.Layers.push_back(std::move(layer));
    res.status = res.lost > 0 || res.extra > 0 || res.damagedEnd || res.resized > 0 || res.countOutOfRange
                     ? ReadStatus::Damaged
                     : ReadStatus::Whole;
    doc = std::move(d);
    return res;
}

QString ClsStore::DamageMessage(const ReadResult& r)
{
    const auto layers = [](int64_t n) { return n == 1 ? QStringLiteral("layer") : QStringLiteral("layers"); };
    QStringList lines;
    if (r.countOutOfRange) {
        lines << QStringLiteral("The file is damaged: it declares %1 %2. The whole layers it holds were read.")
                     .arg(r.count)
                     .arg(layers(r.count));
        if (r.lost > 0) lines << QStringLiteral("%1 %2 in it could not be read.").arg(r.lost).arg(layers(r.lost));
    } else if (r.lost > 0) {
        lines << QStringLiteral("%1 of %2 %3 could not be read.").arg(r.lost).arg(r.count).arg(layers(r.count));
    }
    if (r.extra == 1)
        lines << QStringLiteral("The file is damaged: 1 more layer follows the %1 it declares. It was read as well.")
                     .arg(r.count);
    else if (r.extra > 1)
        lines << QStringLiteral("The file is damaged: %1 more layers follow the %2 it declares. They were read as well.")
                     .arg(r.extra)
                     .arg(r.count);
    if (r.resized == 1)
        lines << QStringLiteral("The file is damaged: the image of one layer is not the size its record declares. "
                                "It was cut or filled to that size.");
    else if (r.resized > 1)
        lines << QStringLiteral("The file is damaged: the images of %1 layers are not the size their records "
                                "declare. They were cut or filled to that size.")
                     .arg(r.resized);
    if (r.damagedEnd && lines.isEmpty())
        lines << QStringLiteral("The file is damaged at its end. The layers before it were read.");
    return lines.join(QLatin1Char('\n'));
}

ClsStore::ReadResult ClsStore::ReadDocumentFile(const QString& path, Document& doc, const Limits& limits)
{
    QFile f(path);
    if (!platform::OpenRegularFile(f)) return ReadResult();
    return ReadDocument(f, doc, limits);
}

bool ClsStore::DecodeDocument(const QByteArray& bytes, Document& doc, const Limits& limits)
{
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    Document d;
    if (ReadDocument(buffer, d, limits).status != ReadStatus::Whole) return false;
    doc = std::move(d);
    return true;
}

bool ClsStore::OpenDocument(const QString& path, Document& doc, const Limits& limits)
{
    Document d;
    if (ReadDocumentFile(path, d, limits).status != ReadStatus::Whole) return false;
    doc = std::move(d);
    return true;
}

bool ClsStore::IsDocumentFile(const QString& path)
{
    QFile f(path);
    if (!platform::OpenRegularFile(f)) return false;
    return f.read(5) == QByteArrayLiteral("mpvf ");
}
