#include "editor/document/LayerCut.h"

#include "editor/document/PagePixel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace layercut {

namespace {

// The page pixels (one axis) that stand for one bitmap pixel: lo .. hi, none when lo > hi.
struct Span {
    int lo = INT_MAX, hi = INT_MIN;
    bool Empty() const { return lo > hi; }
    bool operator==(const Span&) const = default;
};

// For each bitmap pixel s0 .. s0 + sw - 1 of one axis, the page pixels d0 .. d0 + dw - 1 that
// stand for it; `source` gives the bitmap pixel a page pixel shows (non-decreasing).
template <class Source>
std::vector<Span> Owners(int d0, int dw, int s0, int sw, Source source)
{
    std::vector<Span> out(size_t(std::max(sw, 0)));
    if (dw <= 0 || sw <= 0) return out;
    const int64_t last = int64_t(d0) + dw - 1;
    const int64_t end = int64_t(s0) + sw;
    int64_t next = source(d0);
    for (int64_t p = d0; p <= last; ++p) {
        const int64_t shown = next;
        next = p < last ? source(int(p + 1)) : end;
        const int64_t from = std::max<int64_t>(p == d0 ? s0 : shown, s0);
        const int64_t to = std::min(std::max(next, shown + 1), end);
        for (int64_t b = from; b < to; ++b) {
            Span& o = out[size_t(b - s0)];
            o.lo = std::min(o.lo, int(p));
            o.hi = std::max(o.hi, int(p));
        }
    }
    return out;
}

// The first and last index of `owners` whose span lies within lo .. hi (first > last when none);
// the spans run in page order, so those indices are one run.
std::pair<int, int> Within(const std::vector<Span>& owners, int lo, int hi)
{
    int first = -1, last = -2;
    for (int i = 0; i < int(owners.size()); ++i) {
        const Span& s = owners[size_t(i)];
        if (s.Empty() || s.lo < lo || s.hi > hi) continue;
        if (first < 0) first = i;
        last = i;
    }
    return {first < 0 ? 0 : first, last};
}

QImage Straight(const QImage& img)
{
    return img.format() == QImage::Format_ARGB32 ? img : img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

std::vector<QRect> Taken(const IconLayer& layer, const QRegion& area)
{
    std::vector<QRect> out;
    const render::Placement at = render::Place(layer);
    const QRect bits = at.src & layer.Image.rect();
    const QRect box = area.boundingRect() & at.dst;
    if (bits.isEmpty() || box.isEmpty()) return out;
    const std::vector<Span> cols =
        Owners(at.dst.x(), at.dst.width(), at.src.x(), at.src.width(), [&](int p) { return at.SourceX(p); });
    const std::vector<Span> rows =
        Owners(at.dst.y(), at.dst.height(), at.src.y(), at.src.height(), [&](int p) { return at.SourceY(p); });
    // Only bitmap pixels whose page pixels all lie in the box can be taken.
    auto [c0, c1] = Within(cols, box.left(), box.right());
    auto [r0, r1] = Within(rows, box.top(), box.bottom());
    c0 = std::max(c0 + at.src.x(), bits.left());
    c1 = std::min(c1 + at.src.x(), bits.right());
    r0 = std::max(r0 + at.src.y(), bits.top());
    r1 = std::min(r1 + at.src.y(), bits.bottom());
    if (c0 > c1 || r0 > r1) return out;

    // The area in the box, banded: top to bottom, the bottoms non-decreasing.
    const QRegion inside = area & box;
    const std::vector<QRect> bands(inside.begin(), inside.end());
    std::vector<int> cover(size_t(box.width()) + 1);
    std::vector<int> full(size_t(box.width()) + 1);  // full[i]: columns before i in the area on every row
    for (int by = r0; by <= r1;) {
        const Span r = rows[size_t(by - at.src.y())];
        int end = by + 1;  // the bitmap rows with the same page rows go together
        while (end <= r1 && rows[size_t(end - at.src.y())] == r) ++end;
        // Columns of the box inside the area on each of the page rows r.lo .. r.hi.
        std::fill(cover.begin(), cover.end(), 0);
        auto it = std::lower_bound(bands.begin(), bands.end(), r.lo,
                                   [](const QRect& q, int y) { return q.bottom() < y; });
        for (; it != bands.end() && it->top() <= r.hi; ++it) {
            const int h = std::min(it->bottom(), r.hi) - std::max(it->top(), r.lo) + 1;
            cover[size_t(it->left() - box.left())] += h;
            cover[size_t(it->right() + 1 - box.left())] -= h;
        }
        const int need = r.hi - r.lo + 1;
        for (int i = 0, run = 0; i < box.width(); ++i) {
            run += cover[size_t(i)];
            full[size_t(i) + 1] = full[size_t(i)] + (run == need);
        }
        int start = -1;
        for (int bx = c0; bx <= c1 + 1; ++bx) {
            bool take = false;
            if (bx <= c1) {
                const Span c = cols[size_t(bx - at.src.x())];
                take = full[size_t(c.hi - box.left()) + 1] - full[size_t(c.lo - box.left())] == c.hi - c.lo + 1;
            }
            if (take && start < 0) start = bx;
            if (!take && start >= 0) {
                out.emplace_back(start, by, bx - start, end - by);
                start = -1;
            }
        }
        by = end;
    }
    return out;
}

bool Clear(IconLayer& layer, const QRegion& area)
{
    const std::vector<QRect> taken = Taken(layer, area);
    if (taken.empty()) return false;
    QImage img = Straight(layer.Image);
    if (img.cacheKey() == layer.Image.cacheKey()) img = img.copy();
    if (img.isNull()) return false;
    for (const QRect& r : taken)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(img.scanLine(y)) + r.left(), r.width(), 0u);
    layer.Image = img;
    return true;
}

QImage Shown(const IconLayer& layer, const QRegion& area)
{
    const QRect bounds = area.boundingRect();
    if (bounds.isEmpty()) return {};
    QImage out(bounds.size(), QImage::Format_ARGB32);
    if (out.isNull()) return {};
    out.fill(0);
    const render::Placement at = render::Place(layer);
    const QImage src = Straight(layer.Image);
    const QRect bits = at.src & src.rect();
    if (bits.isEmpty()) return out;
    for (const QRect& r : area & at.dst) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = at.SourceY(y);
            if (sy < bits.top() || sy > bits.bottom()) continue;
            const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
            auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y - bounds.top()));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = at.SourceX(x);
                if (sx >= bits.left() && sx <= bits.right()) d[x - bounds.left()] = s[sx];
            }
        }
    }
    return out;
}

}  // namespace layercut
