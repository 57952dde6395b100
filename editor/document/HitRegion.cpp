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

using Runs = std::vector<std::pair<int, int>>;  // first and last column, in order, apart

// Joins the runs of `runs` (sorted by their first column) that overlap or touch.
void Join(Runs& runs)
{
    size_t n = 0;
    for (const auto& r : runs) {
        if (n > 0 && r.first <= runs[n - 1].second + 1) runs[n - 1].second = std::max(runs[n - 1].second, r.second);
        else runs[n++] = r;
    }
    runs.resize(n);
}

struct Band {
    int top, bottom;
    Runs runs;
};

// Appends band `b` to `bands`; the row it shares with the band before, if any, holds the runs
// of both.
void Add(std::vector<Band>& bands, Band b)
{
    if (!bands.empty() && bands.back().bottom >= b.top) {
        Band& last = bands.back();
        Runs both = last.runs;
        both.insert(both.end(), b.runs.begin(), b.runs.end());
        std::sort(both.begin(), both.end());
        Join(both);
        if (last.top == last.bottom) bands.pop_back();
        else --last.bottom;
        bands.push_back({b.top, b.top, std::move(both)});
        if (b.bottom == b.top) return;
        ++b.top;
    }
    bands.push_back(std::move(b));
}

// The region `from` taken band by band through maps of its rows and columns to other ones:
// `rows(top, bottom, out)` and `cols(left, right, out)` append the runs of rows (columns) a
// band (a run) goes to, in order. Neither map goes back: a band goes to rows at or below those
// of the band before, sharing at most its last one. The result is built in QRegion's banded
// form and set at once.
template <class Rows, class Cols>
QRegion Mapped(const QRegion& from, Rows rows, Cols cols)
{
    std::vector<Band> bands;
    Runs to, runs;
    for (auto r = from.begin(); r != from.end();) {
        const int top = r->top();
        to.clear();
        runs.clear();
        rows(top, r->bottom(), to);
        for (; r != from.end() && r->top() == top; ++r) cols(r->left(), r->right(), runs);
        Join(to);
        Join(runs);
        if (runs.empty()) continue;
        for (const auto& [lo, hi] : to) Add(bands, {lo, hi, runs});
    }
    // Bands that continue one another with the same runs become one, as a region keeps them.
    std::vector<QRect> rects;
    size_t first = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& b = bands[i];
        if (i > 0 && bands[i - 1].bottom + 1 == b.top && bands[i - 1].runs == b.runs) {
            for (size_t k = first; k < rects.size(); ++k) rects[k].setBottom(b.bottom);
            continue;
        }
        first = rects.size();
        for (const auto& [lo, hi] : b.runs) rects.emplace_back(QPoint(lo, b.top), QPoint(hi, b.bottom));
    }
    QRegion out;
    if (!rects.empty()) out.setRects(rects.data(), int(rects.size()));
    return out;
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
    // A run of source pixels is shown at one run of page pixels, or at none.
    return Mapped(
        layer.HitRegion,
        [&](int top, int bottom, Runs& out) {
            int lo = 0, hi = -1;
            if (Span([&](int y) { return at.SourceY(y); }, at.dst.top(), at.dst.height(), top, bottom, lo, hi))
                out.emplace_back(lo, hi);
        },
        [&](int left, int right, Runs& out) {
            int lo = 0, hi = -1;
            if (Span([&](int x) { return at.SourceX(x); }, at.dst.left(), at.dst.width(), left, right, lo, hi))
                out.emplace_back(lo, hi);
        });
}

void Assign(IconLayer& layer, const QRegion& page)
{
    const render::Placement at = render::Place(layer);
    const QRegion in = page & at.dst;
    if (!at.Scaled()) {
        layer.HitRegion = in.translated(at.src.topLeft() - at.dst.topLeft());
        return;
    }
    // The source pixels drawn at a run of page pixels: all from the first to the last where the
    // axis is not drawn smaller, else some are skipped and each is taken on its own.
    const auto axis = [](auto source, bool smaller) {
        return [source, smaller](int a, int b, Runs& out) {
            if (!smaller) {
                out.emplace_back(source(a), source(b));
                return;
            }
            for (int v = a; v <= b; ++v) out.emplace_back(source(v), source(v));
        };
    };
    layer.HitRegion = Mapped(in, axis([&](int y) { return at.SourceY(y); }, at.src.height() > at.dst.height()),
                             axis([&](int x) { return at.SourceX(x); }, at.src.width() > at.dst.width()));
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
