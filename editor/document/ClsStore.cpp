/*
 * Writes, checks and reads the native layered document file. EncodeDocument turns the first
 * layers' images into PNG bytes in parallel and lays out the header and the fixed-size records
 * little-endian. It then runs the finished bytes through CheckEncoded, so it only succeeds for a
 * file the reader would take whole, and only then strips each layer's PngData. Reading goes
 * through StoreReader, and DecodeDocument and OpenDocument hand a document to the caller only when
 * its status is Whole. DamageMessage turns a ReadResult's counters into user text, one line per
 * kind of damage.
 */
#include "editor/document/ClsStore.h"

#include "editor/document/StoreCursor.h"
#include "editor/document/StoreReader.h"
#include "platform/ParallelFor.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Placement beyond this is nothing the program can make and would overflow region offsets.
constexpr float kMaxPlacement = 16777216.0f;

// Appends to a byte array it does not own, so the array must outlive the Writer.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void bytes(const QByteArray& b) { m_out.append(b); }
    void i16(int16_t v) { put(qToLittleEndian(v)); }
    void i32(int32_t v) { put(qToLittleEndian(v)); }
    // The float's bits are copied into an integer so the byte swap works on its IEEE bits rather
    // than on a converted value.
    void f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put(qToLittleEndian(u));
    }

private:
    // Appends the value's bytes as they lie in memory; the callers pass values already made
    // little-endian.
    template <class T> void put(T v) { m_out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    QByteArray& m_out;
};

bool PlacementOk(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxPlacement; }

}  // namespace

// The checks run in order and the first one that fails returns false; passing usedBytes 0 judges
// the layer's size on its own, with no other layers charged.
bool ClsStore::RecordOk(const IconLayer& l, const Limits& limits)
{
    if (!FitsLimits(l.BaseWidth, l.BaseHeight, 0, limits)) return false;
    // Written as a negated conjunction because every comparison with NaN is false, so a NaN
    // opacity is refused too.
    if (!(l.Opacity >= 0.0f && l.Opacity <= 1.0f)) return false;  // also NaN
    for (float v : {l.OldLeft, l.OldTop, l.OldWidth, l.OldHeight, l.Left, l.Top, l.Width, l.Height})
        if (!PlacementOk(v)) return false;
    // The drawn size (Width, Height) is judged apart from the stored base size.
    if (!doclimits::DrawnFits(l.Width, l.Height, limits.maxSide)) return false;
    return l.ScaleOffset >= doclimits::kMinScaleOffset && l.ScaleOffset <= doclimits::kMaxScaleOffset;
}

bool ClsStore::FitsLimits(int64_t w, int64_t h, int64_t usedBytes, const Limits& limits)
{
    return doclimits::Fits(w, h, usedBytes, limits.maxSide, limits.maxPixelBytes);
}

// Negative sides count as zero. The first factor is widened to 64 bits, so the products cannot
// overflow int: a 100 x 50 layer adds 20000.
int64_t ClsStore::LayerBytes(const std::vector<IconLayer>& layers)
{
    int64_t sum = 0;
    for (const IconLayer& l : layers) sum += int64_t(std::max(0, l.BaseWidth)) * std::max(0, l.BaseHeight) * 4;
    return sum;
}

bool ClsStore::EncodeDocument(int32_t pageWidth, int32_t pageHeight, int32_t pageColor, std::vector<IconLayer>& layers,
                              int32_t count, QByteArray& out, QString& error) const
{
    // A negative count writes no layers, and one above the vector's size writes all of them: count
    // 5 with 3 layers writes 3.
    count = std::clamp<int32_t>(count, 0, int32_t(layers.size()));
    // One slot per layer, so each parallel task writes only its own elements; char rather than
    // bool keeps the flags out of vector<bool>'s shared packed words.
    std::vector<QByteArray> pngs(static_cast<size_t>(count));
    std::vector<char> encoded(static_cast<size_t>(count), 0);
    platform::ParallelFor(count, [&](int32_t i) {
        encoded[size_t(i)] = ImageToPngBytes(layers[size_t(i)], pngs[size_t(i)]);
        return bool(encoded[size_t(i)]);
    });
    // Reports the lowest-numbered layer that failed (counted from 1), whatever order the tasks ran
    // in.
    for (int32_t i = 0; i < count; ++i) {
        if (!encoded[size_t(i)]) {
            error = QStringLiteral("The image of layer %1 could not be encoded as PNG.").arg(i + 1);
            return false;
        }
    }
    QByteArray file;
    // Header, then per layer its record, its PNG and its closing zero byte: PNGs of 1000 and 2000
    // bytes give 34 + 2 * 76 + 3000 + 2 = 3188.
    qsizetype total = kHeaderSize;
    for (const QByteArray& p : pngs) total += kRecordSize + p.size() + 1;
    file.reserve(total);
    Writer w(file);
    w.bytes(Signature);
    w.i16(Version);
    // Cut or padded with spaces to exactly 11 bytes, keeping the header at 5 + 2 + 11 + 4 * 4 = 34
    // bytes.
    w.bytes(ProductText.left(11).leftJustified(11, ' '));
    w.i32(pageWidth);
    w.i32(pageHeight);
    w.i32(pageColor);
    w.i32(count);
    for (int32_t i = 0; i < count; ++i) {
        const IconLayer& l = layers[size_t(i)];
        const QByteArray& png = pngs[size_t(i)];
        // The order must match the record layout the reader expects; BaseHeight comes before the
        // floats and BaseWidth after the old placement.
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
        // Sixteen four-byte fields plus these two int16 values and the two int32 values below make
        // the 76-byte record.
        w.i16(l.Visible);
        w.i16(l.HasClipPath);
        w.i32(0);  // the clip path identifies nothing outside this run
        // The record ends with the PNG's length, then the PNG bytes and one zero byte follow.
        w.i32(int32_t(png.size()));
        file.append(png);
        file.append('\0');
    }
    // Checked with the default limits. On this failure the layers are still untouched and `out` is
    // not set.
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
    // `out` is assigned only on success.
    out = file;
    return true;
}

// Once encoding succeeds the layers' PngData and PngUpper have changed, whether or not the write
// that follows does.
bool ClsStore::SaveDocument(const QString& path, int32_t pageWidth, int32_t pageHeight, int32_t pageColor,
                            std::vector<IconLayer>& layers, int32_t count, QString& error) const
{
    QByteArray bytes;
    if (!EncodeDocument(pageWidth, pageHeight, pageColor, layers, count, bytes, error)) return false;
    return platform::SafeWrite(path, bytes, &error);
}

// Walks the bytes with StoreCursor as the reader would, checking each PNG's header only and
// decoding no pixels; the first problem found is returned.
QString ClsStore::CheckEncoded(const QByteArray& bytes, const Limits& limits)
{
    // fromRawData wraps the caller's bytes without copying them, so `bytes` must outlive the
    // buffer.
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return QStringLiteral("The document cannot be checked.");
    StoreCursor cursor(buffer, limits);
    StoreCursor::Header h;
    switch (cursor.ReadHeader(h)) {
    case StoreCursor::Head::NoDocument:
        return QStringLiteral("The document header is incomplete.");
    case StoreCursor::Head::BadPage:
    // Both cases give one message with the page size the header declares.
    case StoreCursor::Head::TooLarge:
        return QStringLiteral("A page of %1 x %2 pixels cannot be stored.").arg(h.width).arg(h.height);
    case StoreCursor::Head::Ok:
        break;
    }
    // A count below 0 or above maxLayers is refused, with the verb matched to the count: 1 gives
    // "1 layer is", 3 gives "3 layers are".
    if (h.count < 0 || h.count > limits.maxLayers)
        return QStringLiteral("%1 %2 more than a document file holds.")
            .arg(h.count)
            .arg(h.count == 1 ? QStringLiteral("layer is") : QStringLiteral("layers are"));
    int64_t usedBytes = 0;
    for (int32_t i = 0; i < h.count; ++i) {
        StoreCursor::Record r;
        const StoreCursor::Rec got = cursor.Next(r);
        // End means the bytes ran out before a whole record.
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
        // The record must be admitted, its PNG header size must equal its base size, and its bytes
        // must fit what is left of the budget. The budget test subtracts so usedBytes + kept
        // cannot overflow. SkipPng and the closing byte are only tried once the checks before them
        // pass.
        if (got != StoreCursor::Rec::Admitted || r.png != QSize(l.BaseWidth, l.BaseHeight) ||
            r.kept > limits.maxPixelBytes - usedBytes || !cursor.SkipPng(r) || cursor.ClosingByte() != 0)
            return QStringLiteral("The image of layer %1 cannot be stored.").arg(i + 1);
        usedBytes += r.kept;
    }
    // Bytes left over after the last declared record are refused.
    if (!cursor.AtEnd()) return QStringLiteral("The document has bytes after its last layer.");
    return QString();
}

ClsStore::ReadResult ClsStore::ReadDocument(QIODevice& in, Document& doc, const Limits& limits)
{
    return StoreReader(in, limits).Read(doc);
}

QString ClsStore::DamageMessage(const ReadResult& r)
{
    const auto layers = [](int64_t n) { return n == 1 ? QStringLiteral("layer") : QStringLiteral("layers"); };
    const auto were = [](int64_t n) { return n == 1 ? QStringLiteral("was") : QStringLiteral("were"); };
    const int64_t maxLayers = doclimits::kMaxLayers;
    // Shifting by 20 gives whole MiB: 1073741824 bytes give 1024.
    const int64_t budgetMb = doclimits::kMaxPixelBytes >> 20;
    // Summed in 64 bits, so three large int32 counts cannot overflow.
    const int64_t leftOut = int64_t(r.overPixels) + r.overDecode + r.overFailed;
    // Whole records past the layer limit, after the layers read.
    const QString pastLimit = QStringLiteral("%1 more whole %2 %3 left out, as a document holds at most %4 layers.")
                                  .arg(r.pastLimit)
                                  .arg(layers(r.pastLimit))
                                  .arg(were(r.pastLimit))
                                  .arg(maxLayers);
    QStringList lines;
    if (r.countOutOfRange) {
        // The layers read are the first whole ones unless some were left out for a limit.
        const QString read = (leftOut == 0 ? QStringLiteral("The first %1 whole %2 it holds %3 read")
                                           : QStringLiteral("%1 whole %2 it holds %3 read"))
                                 .arg(r.kept)
                                 .arg(layers(r.kept))
                                 .arg(were(r.kept));
        // Three cases for a count out of range: whole records left past the layer limit, nothing
        // left out, or some left out for a limit.
        if (r.pastLimit > 0)
            lines << QStringLiteral("The file is damaged: it declares %1 %2. %3; %4")
                         .arg(r.count)
                         .arg(layers(r.count))
                         .arg(read)
                         .arg(pastLimit);
        else if (leftOut == 0)
            lines << QStringLiteral("The file is damaged: it declares %1 %2. The whole layers it holds were read.")
                         .arg(r.count)
                         .arg(layers(r.count));
        else
            lines << QStringLiteral("The file is damaged: it declares %1 %2. %3.")
                         .arg(r.count)
                         .arg(layers(r.count))
                         .arg(read);
        if (r.lost > 0) lines << QStringLiteral("%1 %2 in it could not be read.").arg(r.lost).arg(layers(r.lost));
    } else if (r.lost > 0) {
        // When the count is in range, only the lost layers need a line, given as a share of the
        // declared count.
        lines << QStringLiteral("%1 of %2 %3 could not be read.").arg(r.lost).arg(r.count).arg(layers(r.count));
    }
    // Layers left out for the limits of one document and of one open.
    const auto over = [&](int32_t n, const QString& why) {
        if (n > 0) lines << QStringLiteral("%1 %2 %3 left out, as %4.").arg(n).arg(layers(n)).arg(were(n)).arg(why);
    };
    over(r.overPixels, QStringLiteral("the layers of a document hold at most %1 MiB of pixels").arg(budgetMb));
    // The decode allowance of one open is twice the pixel budget, so its figure is budgetMb * 2.
    over(r.overDecode, QStringLiteral("one open decodes at most %1 MiB of pixels for the layers it keeps").arg(budgetMb * 2));
    over(r.overFailed,
         QStringLiteral("the layers that could not be read took all the time one open spends on such layers"));
    // Every record found after the declared count, whether read, unreadable or left out for a
    // limit.
    const int64_t more = int64_t(r.extra) + r.lostExtra + r.overExtra;
    if (more > 0) {
        QString line = more == 1 ? QStringLiteral("The file is damaged: 1 more layer follows the %1 it declares.").arg(r.count)
                                 : QStringLiteral("The file is damaged: %1 more layers follow the %2 it declares.")
                                       .arg(more)
                                       .arg(r.count);
        // When some extra records were left out for a limit, only the number actually read is
        // stated.
        if (r.overExtra > 0)
            line += QStringLiteral(" %1 of them %2 read as well.").arg(r.extra).arg(were(r.extra));
        else if (r.lostExtra == 0)
            line += more == 1 ? QStringLiteral(" It was read as well.") : QStringLiteral(" They were read as well.");
        else if (r.extra == 0)
            line += more == 1 ? QStringLiteral(" It could not be read.") : QStringLiteral(" They could not be read.");
        else
            line += QStringLiteral(" %1 of them could not be read; the others were read as well.").arg(r.lostExtra);
        // The sentence about the layer limit is appended to the extra-records line instead of
        // standing alone.
        if (r.pastLimit > 0) line += QLatin1Char(' ') + pastLimit;
        lines << line;
    } else if (r.pastLimit > 0 && !r.countOutOfRange) {
        lines << QStringLiteral("The file is damaged: %1 more whole %2 %3 the %4 it declares. %5 left out, as a "
                                "document holds at most %6 layers.")
                     .arg(r.pastLimit)
                     .arg(layers(r.pastLimit))
                     .arg(r.pastLimit == 1 ? QStringLiteral("follows") : QStringLiteral("follow"))
                     .arg(r.count)
                     .arg(r.pastLimit == 1 ? QStringLiteral("It was") : QStringLiteral("They were"))
                     .arg(maxLayers);
    }
    if (r.resized == 1)
        lines << QStringLiteral("The file is damaged: the image of one layer is not the size its record declares. "
                                "It was cut or filled to that size.");
    else if (r.resized > 1)
        lines << QStringLiteral("The file is damaged: the images of %1 layers are not the size their records "
                                "declare. They were cut or filled to that size.")
                     .arg(r.resized);
    // A damaged end is only mentioned when nothing else was.
    if (r.damagedEnd && lines.isEmpty())
        lines << QStringLiteral("The file is damaged at its end. The layers before it were read.");
    // One line per kind of damage; an empty string when no counter or flag applies.
    return lines.join(QLatin1Char('\n'));
}

// A path that is not a regular file, or cannot be opened, gives the default result: status
// Invalid, with `doc` untouched.
ClsStore::ReadResult ClsStore::ReadDocumentFile(const QString& path, Document& doc, const Limits& limits)
{
    QFile f(path);
    if (!platform::OpenRegularFile(f)) return ReadResult();
    return ReadDocument(f, doc, limits);
}

bool ClsStore::DecodeDocument(const QByteArray& bytes, Document& doc, const Limits& limits)
{
    // Read into a local Document so that `doc` stays as it was unless every layer was read.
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

// Only the first five bytes are compared with the signature; a shorter file reads fewer bytes and
// fails the comparison.
bool ClsStore::IsDocumentFile(const QString& path)
{
    QFile f(path);
    if (!platform::OpenRegularFile(f)) return false;
    return f.read(5) == QByteArrayLiteral("mpvf ");
}
