/*
 * Maps page pixels back to layer pixels and rebuilds one pixel of the composed page.
 * Placement::Index picks the source pixel under a page pixel's centre, and Shows inverts that
 * non-decreasing mapping with a binary search. ComposedPixel walks the visible layers bottom to
 * top, gathering rounded-square clips as they come into force; SourcePixel finds each layer's
 * pixel and tests it against those clips, and the straight colours are blended source-over.
 */
#include "editor/document/PagePixel.h"

#include "editor/document/DocLimits.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace render {

int Placement::Index(int64_t d, int64_t from, int64_t to)
{
    // A length of zero or less on either side has no scale, so d maps to itself.
    if (from <= 0 || to <= 0) return int(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
    // The last source pixel that starts before the centre of d: ceil((d + 0.5) * from / to) - 1.
    const int64_t a = (2 * d + 1) * from, b = 2 * to;
    // Worked: 4 source pixels drawn 2 long, d = 0 gives a = 4, b = 4, up = 1, index 0. The centre
    // lies on the border of source pixels 0 and 1, and the left one wins. For a <= 0 the
    // truncating division already rounds up.
    const int64_t up = a / b + ((a % b != 0 && a > 0) ? 1 : 0);
    return int(std::clamp<int64_t>(up - 1, INT32_MIN, INT32_MAX));
}

namespace {
// The first page pixel whose source pixel (through `source`, non-decreasing) is at least `s`.
template <class Source>
int64_t FirstShowing(int64_t s, Source source)
{
    // The search spans every int page coordinate and returns 2^31 when no page pixel reaches `s`.
    int64_t lo = -(int64_t(1) << 31), hi = int64_t(1) << 31;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (source(mid) >= s) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}
}  // namespace

QRect Placement::Shows(const QRect& source) const
{
    if (source.isEmpty()) return {};
    const auto sx = [this](int64_t x) { return src.left() + int64_t(Index(x - dst.left(), src.width(), dst.width())); };
    const auto sy = [this](int64_t y) { return src.top() + int64_t(Index(y - dst.top(), src.height(), dst.height())); };
    // Page columns in [x0, x1) show the source columns; x1 is the first column past them.
    const int64_t x0 = FirstShowing(source.left(), sx), x1 = FirstShowing(int64_t(source.right()) + 1, sx);
    const int64_t y0 = FirstShowing(source.top(), sy), y1 = FirstShowing(int64_t(source.bottom()) + 1, sy);
    if (x1 <= x0 || y1 <= y0) return {};
    // Half the int range keeps the width and height that QRect derives from the corners within
    // int.
    const auto at = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return QRect(QPoint(at(x0), at(y0)), QPoint(at(x1 - 1), at(y1 - 1)));
}

Placement Place(float dstX, float dstY, float dstW, float dstH, float srcX, float srcY, float srcW, float srcH)
{
    return {QRect(num::CLng(dstX), num::CLng(dstY), num::CLng(dstW), num::CLng(dstH)),
            QRect(num::CLng(srcX), num::CLng(srcY), num::CLng(srcW), num::CLng(srcH))};
}

Placement Place(const IconLayer& l)
{
    return Place(l.Left, l.Top, l.Width, l.Height, 0, 0, float(l.BaseWidth), float(l.BaseHeight));
}

QPoint LayerPixel(const IconLayer& l, QPoint p) { return Place(l).Source(p); }

bool ClipComesIn(const IconDocument& doc, int i, ClsFilters& filters, QPainterPath& path)
{
    // Layer 0 has nothing below it to clip with, and a hidden layer brings in no clip.
    if (i < 1 || i >= doc.LayerCount() || !doc.Layers[size_t(i)].Visible) return false;
    const IconLayer& below = doc.Layers[size_t(i - 1)];
    if (!below.HasClipPath) return false;
    filters.UpdateiOSstylePath(nullptr, num::CLng(below.Width), num::CLng(below.Height), below.Left, below.Top, path);
    return true;
}

bool ClipCovers(const std::vector<QPainterPath>& clips, QPoint p)
{
    if (clips.empty()) return true;
    // One pixel filled under the same clips, by the same rasterizer.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    // A probe that cannot be allocated counts as not covered.
    if (probe.isNull()) return false;
    probe.fill(0);
    QPainter g(&probe);
    // This puts page pixel p on the probe's only pixel. The first clip replaces and each later one
    // intersects, in the order the composition sets them.
    g.translate(-p.x(), -p.y());
    for (size_t k = 0; k < clips.size(); ++k) g.setClipPath(clips[k], k ? Qt::IntersectClip : Qt::ReplaceClip);
    g.fillRect(QRect(p, QSize(1, 1)), Qt::white);
    g.end();
    return qAlpha(probe.pixel(0, 0)) != 0;
}

namespace {
// The layer pixel drawn at page pixel p, none when the layer does not reach it.
std::optional<QPoint> SourcePixel(const IconLayer& l, const std::vector<QPainterPath>& clips, QPoint p)
{
    const Placement at = Place(l);
    // The cheap rectangle tests run before the clip probe, which paints an image on each call.
    if (at.dst.isEmpty() || at.src.isEmpty() || !at.dst.contains(p)) return std::nullopt;
    const QPoint s = at.Source(p);
    if (!l.Image.rect().contains(s) || !ClipCovers(clips, p)) return std::nullopt;
    return s;
}
}  // namespace

uint32_t ComposedPixel(const IconDocument& doc, ClsFilters& filters, QPoint p)
{
    const QRect page(0, 0, std::clamp(doc.PageWidth, 1, doclimits::kMaxSide),
                     std::clamp(doc.PageHeight, 1, doclimits::kMaxSide));
    if (!page.contains(p)) return 0;
    // Straight colour (0 to 255) and alpha (0 to 1) of what is composed so far.
    double a = 0, r = 0, g = 0, b = 0;
    std::vector<QPainterPath> clips;  // in force from the first rounded-square layer on
    const int n = doc.LayerCount();
    for (int i = 0; i < n; ++i) {
        const IconLayer& l = doc.Layers[size_t(i)];
        if (!l.Visible) continue;
        QPainterPath square;
        // The clip is taken before the empty-image and opacity test. A layer that draws nothing
        // still brings its clip into force for the layers above, as in the whole-page composition.
        if (ClipComesIn(doc, i, filters, square)) clips.push_back(square);
        if (l.Image.isNull() || !(l.Opacity > 0.0f)) continue;
        const std::optional<QPoint> s = SourcePixel(l, clips, p);
        if (!s) continue;
        const QRgb c = l.Image.pixel(*s);
        const double sa = qAlpha(c) / 255.0 * std::min(1.0, double(l.Opacity));
        // Worked: opaque red over nothing gives na = 1 and r = 255. Half-opaque blue over that
        // gives keep = 0.5, so r = 127.5 and b = 127.5.
        const double na = sa + a * (1.0 - sa);
        // This is reached only when both alphas are 0, which would otherwise divide by zero.
        if (na <= 0) continue;
        const double keep = a * (1.0 - sa);
        r = (qRed(c) * sa + r * keep) / na;
        g = (qGreen(c) * sa + g * keep) / na;
        b = (qBlue(c) * sa + b * keep) / na;
        a = na;
    }
    const int alpha = int(std::nearbyint(a * 255.0));
    // A fully transparent result carries no colour.
    if (alpha == 0) return 0;
    return qRgba(int(std::nearbyint(r)), int(std::nearbyint(g)), int(std::nearbyint(b)), alpha);
}

}  // namespace render
