#include "editor/document/StoreReader.h"

#include "editor/document/HitRegionBudget.h"
#include "platform/ParallelFor.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>

namespace {

// PNG bytes read ahead of the decoders, and pixels they decode at once (the PNG's image and
// its copy at the base size), at most; one larger layer is still read and decoded alone.
constexpr int64_t kReadAheadBytes = int64_t(64) << 20;
constexpr int64_t kDecodeAheadBytes = int64_t(256) << 20;
// One open decodes at most this many times the document's pixel budget, counted at the sizes
// the PNGs declare: the layers it keeps fit the budget, and as much again is left for PNGs
// that fail or hold pixels their layer does not keep. What would pass it is not decoded.
constexpr int64_t kDecodeFactor = 2;
constexpr int kHitLevel = 10;

}  // namespace

StoreReader::StoreReader(QIODevice& in, const StoreLimits& limits) : m_in(in), m_limits(limits), m_cursor(in, limits)
{
    m_budget.maxUsed = limits.maxPixelBytes;
    m_budget.maxDecoded =
        limits.maxPixelBytes > INT64_MAX / kDecodeFactor ? INT64_MAX : limits.maxPixelBytes * kDecodeFactor;
}

void StoreReader::Lose(bool extra) { ++(extra ? m_damagedExtra : m_res.lost); }

void StoreReader::Flush()
{
    platform::ParallelFor(int32_t(m_batch.size()), [&](int32_t i) {
        Pending& p = m_batch[size_t(i)];
        p.ok = ClsStore::PngBytesToImage(p.png, p.layer.BaseWidth, p.layer.BaseHeight, p.layer.Image, m_limits);
        p.png = QByteArray();
        return true;
    });
    std::vector<IconLayer*> decoded;
    for (Pending& p : m_batch)
        if (p.ok) decoded.push_back(&p.layer);
    hitregion::BuildWithinBudget(decoded, kHitLevel, m_regionRects);
    for (Pending& p : m_batch) {
        if (!p.ok) {
            m_budget.used -= p.kept;
            Lose(p.extra);
            continue;
        }
        m_res.resized += p.resized;
        m_res.extra += p.extra;
        m_layers.emplace_back(p.order, std::move(p.layer));
    }
    m_batch.clear();
    m_batchBytes = m_batchPixelBytes = 0;
}

// Whether a record may be decoded beside the layers kept and within what one open decodes.
// The decodes under way are settled first when it does not fit, so what a record could not
// keep is given back before the next one is judged.
bool StoreReader::Admit(const StoreCursor::Record& r)
{
    if (!m_budget.Fits(r) && !m_batch.empty()) Flush();
    return m_budget.Fits(r);
}

// Room in the batch for a PNG of this record: a full batch is decoded first.
void StoreReader::MakeRoom(const StoreCursor::Record& r)
{
    if ((m_batchBytes + r.n > kReadAheadBytes || m_batchPixelBytes + r.decode > kDecodeAheadBytes) && !m_batch.empty())
        Flush();
}

void StoreReader::Queue(StoreCursor::Record& r, QByteArray&& png, int32_t order, bool extra)
{
    Pending p;
    p.png = std::move(png);
    p.order = order;
    p.extra = extra;
    p.resized = r.png != QSize(r.layer.BaseWidth, r.layer.BaseHeight);
    p.kept = r.kept;
    p.layer = std::move(r.layer);
    m_batchPixelBytes += r.decode;
    m_batchBytes += r.n;
    m_budget.used += r.kept;
    m_budget.decoded += r.decode;
    m_batch.push_back(std::move(p));
}

StoreReader::Rec StoreReader::ReadRecord(bool extra, int32_t order)
{
    StoreCursor::Record r;
    const StoreCursor::Rec got = m_cursor.Next(r);
    if (got == StoreCursor::Rec::End) return Rec::End;
    // A PNG of another size than its record holds pixels the layer does not keep, or lacks
    // some it does: such records are judged after all the others, so that where one sits
    // never costs another its place.
    const bool resized = got == StoreCursor::Rec::Admitted && r.png != QSize(r.layer.BaseWidth, r.layer.BaseHeight);
    if (got == StoreCursor::Rec::Refused || resized) {
        if (!m_cursor.SkipPng(r)) return Rec::End;
        const bool closed = m_cursor.ClosingByte() >= 0;
        if (!resized) return closed ? Rec::Skipped : Rec::End;
        if (!closed) m_res.damagedEnd = true;
        m_deferred.push_back({std::move(r), order, extra});
        return Rec::Taken;
    }
    if (!Admit(r)) return m_cursor.SkipPng(r) && m_cursor.ClosingByte() >= 0 ? Rec::Skipped : Rec::End;
    MakeRoom(r);
    QByteArray png;
    if (!m_cursor.ReadPng(r, png)) return Rec::End;
    // The closing byte is not needed to keep a whole PNG.
    if (m_cursor.ClosingByte() < 0) m_res.damagedEnd = true;
    Queue(r, std::move(png), order, extra);
    return Rec::Taken;
}

ClsStore::ReadResult StoreReader::Read(ClsStore::Document& doc)
{
    m_res = ClsStore::ReadResult();
    if (m_in.isSequential()) return m_res;  // a record may be read again (below)
    StoreCursor::Header h;
    const StoreCursor::Head head = m_cursor.ReadHeader(h);
    if (head == StoreCursor::Head::TooLarge) m_res.status = ClsStore::ReadStatus::TooLarge;
    if (head != StoreCursor::Head::Ok) return m_res;
    ClsStore::Document d;
    d.PageWidth = h.width;
    d.PageHeight = h.height;
    d.PageColor = h.color;
    const int32_t count = h.count;
    m_res.count = count;
    // A count no document can have is as wrong as any other: the whole records are read.
    m_res.countOutOfRange = count < 0 || count > m_limits.maxLayers;

    // Qt's own allocation cap would refuse the largest layer the limits admit; the limits
    // bound every image already.
    const int needMb = int((int64_t(m_limits.maxSide) * m_limits.maxSide * 4 >> 20) + 1);
    if (QImageReader::allocationLimit() < needMb) QImageReader::setAllocationLimit(needMb);

    // Without a usable count every record up to the layer limit is read; the file's end is
    // then the only end that is not damage.
    const int32_t wanted = m_res.countOutOfRange ? m_limits.maxLayers : count;
    int32_t read = 0;
    for (; read < wanted; ++read) {
        const bool atEnd = m_cursor.AtEnd();
        const Rec r = ReadRecord(false, read);
        if (r == Rec::End) {
            if (m_res.countOutOfRange && !atEnd) m_res.damagedEnd = true;
            break;
        }
        if (r == Rec::Skipped) ++m_res.lost;
    }
    if (!m_res.countOutOfRange) m_res.lost += count - read;
    if (read == wanted) {
        // Nothing follows the last record of a sound file. Whole records after the declared
        // ones are kept as layers (the count is what is damaged); other bytes are not.
        int32_t extra = 0;
        while (!m_cursor.AtEnd()) {
            if (read + extra >= m_limits.maxLayers || ReadRecord(true, read + extra) != Rec::Taken) {
                m_res.damagedEnd = true;
                break;
            }
            ++extra;
        }
    }
    // The second pass: the records whose PNG is another size, in file order, read again.
    for (Deferred& later : m_deferred) {
        QByteArray png;
        if (!Admit(later.rec)) {
            Lose(later.extra);
            continue;
        }
        MakeRoom(later.rec);
        if (!m_cursor.ReadPngAgain(later.rec, png)) {
            Lose(later.extra);
            continue;
        }
        Queue(later.rec, std::move(png), later.order, later.extra);
    }
    Flush();
    if (m_damagedExtra > 0) m_res.damagedEnd = true;
    std::sort(m_layers.begin(), m_layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    d.Layers.reserve(m_layers.size());
    for (auto& [order, layer] : m_layers) d.Layers.push_back(std::move(layer));
    m_res.status = m_res.lost > 0 || m_res.extra > 0 || m_res.damagedEnd || m_res.resized > 0 || m_res.countOutOfRange
                       ? ClsStore::ReadStatus::Damaged
                       : ClsStore::ReadStatus::Whole;
    doc = std::move(d);
    return m_res;
}
