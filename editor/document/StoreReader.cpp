#include "editor/document/StoreReader.h"

#include "editor/document/HitRegionBudget.h"
#include "platform/ImageLimit.h"
#include "platform/ParallelFor.h"

#include <QIODevice>
#include <algorithm>

namespace {

// PNG bytes read ahead of the decoders, and pixels they decode at once (the PNG's image and
// its copy at the base size), at most; one larger layer is still read and decoded alone.
constexpr int64_t kReadAheadBytes = int64_t(64) << 20;
constexpr int64_t kDecodeAheadBytes = int64_t(256) << 20;
// One open decodes at most this many times the document's pixel budget for the layers it
// keeps: they fit the budget, and as much again is left for PNGs that hold pixels their layer
// does not keep. A decode is charged at the size its PNG declares. What would pass the bound
// is not decoded.
constexpr int64_t kDecodeFactor = 2;
// Decodes that fail are charged what they went through to a bound of their own, this many
// times the budget: damaged records take none of what the sound layers need, and the time an
// open spends on them stays bounded. A decode starts only when it could fail within the bound.
constexpr int64_t kFailFactor = 4;
// A failed decode is charged at least this much, for what it costs before its first pixel:
// however small, failing records cannot make an open take long.
constexpr int64_t kFailFloor = int64_t(4) << 10;
constexpr int kHitLevel = 10;

int64_t Times(int64_t v, int64_t k) { return v > INT64_MAX / k ? INT64_MAX : v * k; }

// The most a decode of the record's PNG is charged when it fails: its own image.
int64_t FailCost(const StoreCursor::Record& r)
{
    return std::max(kFailFloor, doclimits::ImageBytes(r.png.width(), r.png.height()));
}

}  // namespace

StoreReader::StoreReader(QIODevice& in, const StoreLimits& limits) : m_in(in), m_limits(limits), m_cursor(in, limits)
{
    m_budget.maxUsed = limits.maxPixelBytes;
    m_budget.maxDecoded = Times(limits.maxPixelBytes, kDecodeFactor);
    m_budget.maxFailed = Times(limits.maxPixelBytes, kFailFactor);
}

StoreReader::Over StoreReader::Budget::Check(const StoreCursor::Record& r) const
{
    if (r.kept > maxUsed - used) return Over::Pixels;
    if (r.decode > maxDecoded - decoded) return Over::Decode;
    if (FailCost(r) > maxFailed - failed - failing) return Over::Failed;
    return Over::None;
}

void StoreReader::Lose(const Candidate& c) { ++(c.extra ? m_res.lostExtra : m_res.lost); }

void StoreReader::LeaveOut(const Candidate& c, Over why)
{
    ++(why == Over::Pixels ? m_res.overPixels : why == Over::Decode ? m_res.overDecode : m_res.overFailed);
    m_res.overExtra += c.extra;
}

StoreReader::Walk StoreReader::WalkRecord(StoreCursor::Record& r)
{
    const StoreCursor::Rec got = m_cursor.Next(r);
    if (got == StoreCursor::Rec::End || !m_cursor.SkipPng(r)) return Walk::End;
    const bool closed = m_cursor.ClosingByte() >= 0;
    if (got == StoreCursor::Rec::Refused) return closed ? Walk::Refused : Walk::End;
    // The closing byte is not needed to keep a whole PNG.
    if (!closed) m_res.damagedEnd = true;
    return Walk::Candidate;
}

// Walks on from where the last walk stopped until `want` more records may become layers, or to
// the end; with `want` below 0 the layer limit is reached, and the whole records left are
// counted, not kept.
void StoreReader::WalkRecords(int32_t want)
{
    if (m_walkEnded) return;
    if (!m_in.seek(m_walkAt)) {
        m_walkEnded = true;
        return;
    }
    // Without a usable count every record is read; the file's end is then the only end that
    // is not damage.
    const bool anyCount = m_res.countOutOfRange;
    for (int32_t found = 0; want < 0 || found < want;) {
        const bool extra = !anyCount && m_walked >= m_count;
        const bool atEnd = m_cursor.AtEnd();
        if (extra && atEnd) {  // nothing follows the last record of a sound file
            m_walkEnded = true;
            break;
        }
        StoreCursor::Record r;
        const Walk w = WalkRecord(r);
        if (w == Walk::End) {
            if (!anyCount && m_walked < m_count) m_res.lost += m_count - m_walked;  // records the file lacks
            else if (!atEnd) m_res.damagedEnd = true;                               // bytes that are no record
            m_walkEnded = true;
            break;
        }
        const int32_t order = m_walked++;
        // A record that is refused is passed over: the reader goes on with the next one.
        if (w == Walk::Refused) {
            ++(extra ? m_res.lostExtra : m_res.lost);
            continue;
        }
        if (want < 0) {
            ++m_res.pastLimit;
            continue;
        }
        Candidate c;
        c.rec = std::move(r);
        c.order = order;
        c.extra = extra;
        c.resized = c.rec.png != QSize(c.rec.layer.BaseWidth, c.rec.layer.BaseHeight);
        m_candidates.push_back(std::move(c));
        ++found;
    }
    m_walkAt = m_in.pos();
}

void StoreReader::Flush()
{
    if (m_batch.empty()) return;
    // Qt's allocation limit for the largest image of the batch, set before its decodes start
    // side by side: each decode's own (ClsStore::PngBytesToImage) then finds it in place.
    QSize largest(0, 0);
    for (const Pending& p : m_batch)
        if (int64_t(p.c.rec.png.width()) * p.c.rec.png.height() > int64_t(largest.width()) * largest.height())
            largest = p.c.rec.png;
    const platform::ImageLimit room(largest);
    platform::ParallelFor(int32_t(m_batch.size()), [&](int32_t i) {
        Pending& p = m_batch[size_t(i)];
        IconLayer& l = p.c.rec.layer;
        p.ok = ClsStore::PngBytesToImage(p.png, l.BaseWidth, l.BaseHeight, l.Image, m_limits, &p.work, p.c.rec.decode);
        p.png = QByteArray();
        return true;
    });
    std::vector<IconLayer*> decoded;
    for (Pending& p : m_batch)
        if (p.ok) decoded.push_back(&p.c.rec.layer);
    hitregion::BuildWithinBudget(decoded, kHitLevel, m_regionRects);
    for (Pending& p : m_batch) {
        m_budget.failing -= FailCost(p.c.rec);
        if (!p.ok) {
            // What the layer would have kept and decoded is given back; what its decode went
            // through is charged to the failed ones.
            m_budget.used -= p.c.rec.kept;
            m_budget.decoded -= p.c.rec.decode;
            if (p.work < 0 && !m_retrying) {
                // Its decode would hold more than its header showed: judged again at that.
                const int64_t need = -p.work, cut = p.c.resized ? p.c.rec.kept : 0;
                p.c.rec.decode = need > INT64_MAX - cut ? INT64_MAX : need + cut;
                m_retry.push_back(std::move(p.c));
                continue;
            }
            m_budget.failed += std::clamp(p.work, kFailFloor, FailCost(p.c.rec));
            Lose(p.c);
            continue;
        }
        m_res.resized += p.c.resized;
        m_res.extra += p.c.extra;
        m_layers.emplace_back(p.c.order, std::move(p.c.rec.layer));
    }
    m_batch.clear();
    m_batchBytes = m_batchPixelBytes = 0;
}

// Whether a record may be decoded beside the layers kept and within what one open decodes,
// and if not, which bound it would pass. The decodes under way are settled first when it does
// not fit, so what a record could not keep is given back before the next one is judged.
StoreReader::Over StoreReader::Admit(const StoreCursor::Record& r)
{
    if (m_budget.Check(r) != Over::None && !m_batch.empty()) Flush();
    return m_budget.Check(r);
}

void StoreReader::Decode(Candidate& c)
{
    const StoreCursor::Record& r = c.rec;
    if (const Over why = Admit(r); why != Over::None) return LeaveOut(c, why);
    // Room in the batch for its PNG: a full batch is decoded first.
    if ((m_batchBytes + r.n > kReadAheadBytes || m_batchPixelBytes + r.decode > kDecodeAheadBytes) && !m_batch.empty())
        Flush();
    QByteArray png;
    // Broken chunks are found in the bytes alone: such a PNG costs no decode.
    if (!m_cursor.ReadPngAgain(r, png) || !ClsStore::PngChunksIntact(png)) return Lose(c);
    m_batchPixelBytes += r.decode;
    m_batchBytes += r.n;
    m_budget.used += r.kept;
    m_budget.decoded += r.decode;
    m_budget.failing += FailCost(r);
    Pending p;
    p.c = std::move(c);
    p.png = std::move(png);
    m_batch.push_back(std::move(p));
}

// Decodes the records the last walk found. The smallest first, in file order among equals;
// records whose PNG is another size than they are after all the others, as such a PNG holds
// pixels its layer does not keep.
void StoreReader::DecodeCandidates()
{
    std::stable_sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::pair(a.resized, a.rec.decode) < std::pair(b.resized, b.rec.decode);
    });
    for (Candidate& c : m_candidates) Decode(c);
    Flush();
    m_candidates.clear();
    m_retrying = true;
    std::stable_sort(m_retry.begin(), m_retry.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rec.decode < b.rec.decode; });
    for (Candidate& c : m_retry) Decode(c);
    Flush();
    m_retry.clear();
    m_retrying = false;
}

ClsStore::ReadResult StoreReader::Read(ClsStore::Document& doc)
{
    m_res = ClsStore::ReadResult();
    if (m_in.isSequential()) return m_res;  // records are read again (below)
    StoreCursor::Header h;
    const StoreCursor::Head head = m_cursor.ReadHeader(h);
    if (head == StoreCursor::Head::TooLarge) m_res.status = ClsStore::ReadStatus::TooLarge;
    if (head != StoreCursor::Head::Ok) return m_res;
    ClsStore::Document d;
    d.PageWidth = h.width;
    d.PageHeight = h.height;
    d.PageColor = h.color;
    m_res.count = m_count = h.count;
    // A count no document can have is as wrong as any other: the whole records are read.
    m_res.countOutOfRange = h.count < 0 || h.count > m_limits.maxLayers;
    m_walkAt = m_in.pos();

    // As many records as the layer limit has room for, then again for those not kept, until
    // the limit is reached or the records end; the whole records left are counted.
    for (int32_t room; (room = m_limits.maxLayers - int32_t(m_layers.size())) > 0 && !m_walkEnded;) {
        WalkRecords(room);
        DecodeCandidates();
    }
    WalkRecords(-1);
    std::sort(m_layers.begin(), m_layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    d.Layers.reserve(m_layers.size());
    for (auto& [order, layer] : m_layers) d.Layers.push_back(std::move(layer));
    m_res.kept = int32_t(d.Layers.size());
    const ClsStore::ReadResult& r = m_res;
    m_res.status = r.lost > 0 || r.extra > 0 || r.lostExtra > 0 || r.pastLimit > 0 || r.damagedEnd || r.resized > 0 ||
                           r.countOutOfRange || r.overPixels > 0 || r.overDecode > 0 || r.overFailed > 0
                       ? ClsStore::ReadStatus::Damaged
                       : ClsStore::ReadStatus::Whole;
    doc = std::move(d);
    return m_res;
}
