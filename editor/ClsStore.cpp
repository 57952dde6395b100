#include "editor/ClsStore.h"

#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"
#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <cstring>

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

// Reads fields from a record whose length was checked beforehand.
class Reader {
public:
    explicit Reader(const char* p) : m_p(p) {}
    int16_t i16() { return int16_t(qFromLittleEndian<uint16_t>(take(2))); }
    int32_t i32() { return int32_t(qFromLittleEndian<uint32_t>(take(4))); }
    float f32()
    {
        const uint32_t u = qFromLittleEndian<uint32_t>(take(4));
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }

private:
    const char* take(int n)
    {
        const char* p = m_p;
        m_p += n;
        return p;
    }
    const char* m_p;
};

// Runs job(i) for i in [0, count) on a few threads; true when every job returned true.
template <class Job> bool ForEachParallel(int32_t count, Job job)
{
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(1, int(count)));
    std::atomic<int32_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (int32_t i = next++; i < count && ok; i = next++)
            if (!job(i)) ok = false;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return ok;
}

bool PlacementOk(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxPlacement; }

// The pixel size a PNG's header declares; invalid when it is no readable PNG header.
QSize PngSize(const QByteArray& png)
{
    QByteArray data = png;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return QSize();
    return QImageReader(&buffer, "png").size();
}

}  // namespace

bool ClsStore::FitsLimits(int64_t w, int64_t h, int64_t usedBytes, const Limits& limits)
{
    if (w < 1 || h < 1 || w > limits.maxSide || h > limits.maxSide) return false;
    return usedBytes + w * h * 4 <= limits.maxPixelBytes;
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
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !copy.save(&buffer, "PNG")) return false;
    bytes = out;
    return true;
}

bool ClsStore::PngBytesToImage(const QByteArray& bytes, int32_t width, int32_t height, QImage& image,
                               const Limits& limits)
{
    if (!FitsLimits(width, height, 0, limits)) return false;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || !FitsLimits(size.width(), size.height(), 0, limits)) return false;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) return false;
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
    ForEachParallel(count, [&](int32_t i) {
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
    for (int32_t i = 0; i < count; ++i) {
        layers[size_t(i)].PngData = pngs[size_t(i)];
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

bool ClsStore::DecodeDocument(const QByteArray& bytes, Document& doc, const Limits& limits)
{
    const qsizetype size = bytes.size();
    if (size < kHeaderSize || !bytes.startsWith(QByteArrayLiteral("mpvf "))) return false;
    Reader h(bytes.constData() + 5);
    h.i16();  // version: any
    Reader page(bytes.constData() + 18);
    Document d;
    d.PageWidth = page.i32();
    d.PageHeight = page.i32();
    d.PageColor = page.i32();
    const int32_t count = page.i32();
    if (d.PageWidth < 1 || d.PageHeight < 1 || d.PageWidth > limits.maxSide || d.PageHeight > limits.maxSide)
        return false;
    // Every record needs at least its fields and the zero byte: a count the remaining bytes
    // cannot hold is refused before anything is allocated.
    if (count < 0 || count > limits.maxLayers || int64_t(count) * (kRecordSize + 1) > size - kHeaderSize)
        return false;
    d.Layers.resize(size_t(count));
    std::vector<QByteArray> pngs(static_cast<size_t>(count));
    qsizetype pos = kHeaderSize;
    int64_t usedBytes = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (size - pos < kRecordSize) return false;
        Reader r(bytes.constData() + pos);
        IconLayer& l = d.Layers[size_t(i)];
        r.i32();  // the stored adjustment values are not used: the image already holds them
        r.i32();
        r.i32();
        r.i32();
        l.Hue = 0;
        l.Contrast = 50;
        l.Brightness = 50;
        l.Saturation = 40;
        l.BaseHeight = r.i32();
        l.Opacity = r.f32();
        l.OldLeft = r.f32();
        l.OldTop = r.f32();
        l.OldWidth = r.f32();
        l.OldHeight = r.f32();
        l.BaseWidth = r.i32();
        l.Left = r.f32();
        l.Top = r.f32();
        l.Width = r.f32();
        l.Height = r.f32();
        l.ScaleOffset = r.i32();
        l.Visible = r.i16();
        l.HasClipPath = r.i16();
        r.i32();  // clip path: dropped
        const int32_t n = r.i32();
        pos += kRecordSize;
        if (!std::isfinite(l.Opacity)) return false;
        for (float v : {l.OldLeft, l.OldTop, l.OldWidth, l.OldHeight, l.Left, l.Top, l.Width, l.Height})
            if (!PlacementOk(v)) return false;
        if (!FitsLimits(l.BaseWidth, l.BaseHeight, usedBytes, limits)) return false;
        if (n < 0 || int64_t(n) + 1 > size - pos) return false;
        pngs[size_t(i)] = QByteArray::fromRawData(bytes.constData() + pos, n);
        // The images are decoded side by side at the size their PNG header gives: that size
        // counts against the budget as well, when it exceeds the stored part.
        const QSize png = PngSize(pngs[size_t(i)]);
        if (!png.isValid()) return false;
        const int64_t pixels = std::max(int64_t(l.BaseWidth) * l.BaseHeight, int64_t(png.width()) * png.height());
        if (usedBytes + pixels * 4 > limits.maxPixelBytes) return false;
        usedBytes += pixels * 4;
        l.PngUpper = n;
        pos += qsizetype(n) + 1;  // the PNG and its zero byte
    }
    // Every record is whole and within the limits: only now are the images decoded. Qt's
    // own allocation cap (256 MiB by default) would refuse large layers the program makes;
    // the limits above bound every image already.
    const int needMb = int((int64_t(limits.maxSide) * limits.maxSide * 8 >> 20) + 1);
    if (QImageReader::allocationLimit() < needMb) QImageReader::setAllocationLimit(needMb);
    const bool decoded = ForEachParallel(count, [&](int32_t i) {
        IconLayer& l = d.Layers[size_t(i)];
        if (!PngBytesToImage(pngs[size_t(i)], l.BaseWidth, l.BaseHeight, l.Image, limits)) return false;
        ClsFilters filters;
        filters.CreateRegion(nullptr, l.Image, l.HitRegion, 10);
        l.HitRegion.translate(num::CLng(l.Left), num::CLng(l.Top));
        return true;
    });
    if (!decoded) return false;
    doc = std::move(d);
    return true;
}

bool ClsStore::OpenDocument(const QString& path, Document& doc, const Limits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The largest document the limits admit is bounded by its images; a file far beyond any
    // compressed size of that is not read into memory.
    const int64_t maxFile = limits.maxPixelBytes * 2 + int64_t(limits.maxLayers) * (kRecordSize + 1) + kHeaderSize;
    if (f.size() > maxFile) return false;
    const QByteArray bytes = f.readAll();
    if (bytes.size() != f.size()) return false;
    return DecodeDocument(bytes, doc, limits);
}

bool ClsStore::IsDocumentFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(5) == QByteArrayLiteral("mpvf ");
}
