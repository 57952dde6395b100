#include "editor/document/HitRegion.h"

#include "editor/document/DocLimits.h"
#include "editor/document/PagePixel.h"
#include "imaging/ClsFilters.h"

#include <QPainterPath>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hitregion {

namespace {

// The run of page pixels first.. (len long) whose source pixel, `source(x)`, lies in a..b: lo..hi,
// false when there is none. The source pixel never decreases along the run.
template <class Source>
bool Span(Source source, int first, int len, int a, int b, int& lo, int& hi)
{
    const auto firstFrom = [&](int64_t v) {
        int l = first, h = first + len;
        while (l < h) {
            const int m = l + (h - l) / 2;
            if (source(m) >= v) h = m;
            else l = m + 1;
        }
        return l;
    };
    lo = firstFrom(a);
    hi = firstFrom(int64_t(b) + 1) - 1;
    return lo <= hi;
}

}  // namespace

QRegion Build(const IconLayer& layer, int32_t level)
{
    ClsFilters f;
    QRegion r;
    f.CreateRegion(nullptr, layer.Image, r, level);
    return r;
}

void Rebuild(IconLayer& layer) { layer.HitRegion = Build(layer); }

void Whole(IconLayer& layer) { layer.HitRegion = QRegion(layer.Image.rect()); }

void Share(IconLayer& to, const IconLayer& from) { to.HitRegion = from.HitRegion; }

QRegion Shown(const IconLayer& layer)
{
    const render::Placement at = render::Place(layer);
    if (at.dst.isEmpty() || at.src.isEmpty() || layer.HitRegion.isEmpty()) return {};
    if (!at.Scaled()) return layer.HitRegion.translated(at.dst.topLeft() - at.src.topLeft()) & at.dst;
    // Each band of rows and each run in it is shown as one rectangle of page pixels, in the
    // region's own order, so each is appended.
    QRegion out;
    int top = 0, bottom = -1, rowLo = 0, rowHi = -1;
    bool rows = false;
    for (const QRect& r : layer.HitRegion) {
        if (r.top() != top || r.bottom() != bottom) {
            top = r.top();
            bottom = r.bottom();
            rows = Span([&](int y) { return at.SourceY(y); }, at.dst.top(), at.dst.height(), top, bottom, rowLo, rowHi);
        }
        int colLo = 0, colHi = -1;
        if (rows && Span([&](int x) { return at.SourceX(x); }, at.dst.left(), at.dst.width(), r.left(), r.right(),
                         colLo, colHi))
            out += QRect(QPoint(colLo, rowLo), QPoint(colHi, rowHi));
    }
    return out;
}

void Assign(IconLayer& layer, const QRegion& page)
{
    const render::Placement at = render::Place(layer);
    const QRegion in = page & at.dst;
    if (!at.Scaled()) {
        layer.HitRegion = in.translated(at.src.topLeft() - at.dst.topLeft());
        return;
    }
    QRegion out;
    for (const QRect& r : in) out += QRect(at.Source(r.topLeft()), at.Source(r.bottomRight()));
    layer.HitRegion = out;
}

int TopLayerAt(const IconDocument& doc, QPoint p)
{
    const QRect page(0, 0, std::clamp(doc.PageWidth, 1, doclimits::kMaxSide),
                     std::clamp(doc.PageHeight, 1, doclimits::kMaxSide));
    if (!page.contains(p)) return -1;
    // The rounded squares and the layer from which each is in force, bottom up.
    ClsFilters filters;
    std::vector<std::pair<int, QPainterPath>> squares;
    const int n = doc.LayerCount();
    for (int i = 1; i < n; ++i) {
        QPainterPath square;
        if (render::ClipComesIn(doc, i, filters, square)) squares.emplace_back(i, std::move(square));
    }
    for (int i = n - 1; i >= 0; --i) {
        const IconLayer& l = doc.Layers[size_t(i)];
        if (!l.Visible) continue;
        const render::Placement at = render::Place(l);
        if (at.src.isEmpty() || !at.dst.contains(p) || !l.HitRegion.contains(at.Source(p))) continue;
        std::vector<QPainterPath> clips;
        for (const auto& [from, square] : squares)
            if (from <= i) clips.push_back(square);
        if (render::ClipCovers(clips, p)) return i;
    }
    return -1;
}

void Refresh(IconLayer& layer, const LayerStack& stack, Memo& memo)
{
    std::unordered_map<uint64_t, BitmapWrites> writes;
    const bool known = stack.WritesSince(memo.seen, writes);
    const auto w = writes.find(layer.Key);
    const qint64 now = layer.Image.cacheKey();
    const bool same = w == writes.end() ? memo.imageKey == now : w->second.Explain(memo.imageKey, now);
    const QRect area = w == writes.end() ? QRect() : w->second.rect & layer.Image.rect();
    // The layer's region is the memo's, or the one the history put back with the pixels: then
    // the memo's, which the notices lead to these pixels, is brought up to date.
    const bool trusted = memo.region == layer.HitRegion || (memo.restored && *memo.restored == layer.HitRegion);
    const bool kept = known && same && memo.layerKey != 0 && memo.layerKey == layer.Key &&
                      layer.Image.format() == QImage::Format_ARGB32 && trusted;
    if (!kept) {
        Rebuild(layer);
    } else if (area.isEmpty()) {
        layer.HitRegion = memo.region;
    } else {
        // The runs of the changed rectangle, read through a view of it (no copy); subtracting
        // and uniting give back QRegion's banded form, the rectangles of a whole rebuild.
        const QImage part(layer.Image.constBits() + qsizetype(area.top()) * layer.Image.bytesPerLine() +
                              qsizetype(area.left()) * 4,
                          area.width(), area.height(), layer.Image.bytesPerLine(), QImage::Format_ARGB32);
        ClsFilters f;
        QRegion runs;
        f.CreateRegion(nullptr, part, runs, kLevel);
        layer.HitRegion = memo.region.subtracted(area).united(runs.translated(area.topLeft()));
    }
    memo = {layer.Key, stack.Now(), layer.Image.cacheKey(), layer.HitRegion, std::nullopt};
}

void Restored(const IconDocument& doc, Memo& memo)
{
    for (const IconLayer& l : doc.Layers)
        if (memo.layerKey != 0 && l.Key == memo.layerKey) memo.restored = l.HitRegion;
}

}  // namespace hitregion
