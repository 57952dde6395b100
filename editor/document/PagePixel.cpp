#include "editor/document/PagePixel.h"

#include "editor/document/DocLimits.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace render {

namespace {

// The rectangles a layer is drawn with, rounded as the composition rounds them.
struct Placement {
    QRect dst, src;
};
Placement Place(const IconLayer& l)
{
    return {QRect(num::CLng(l.Left), num::CLng(l.Top), num::CLng(l.Width), num::CLng(l.Height)),
            QRect(0, 0, num::CLng(float(l.BaseWidth)), num::CLng(float(l.BaseHeight)))};
}

// The source column (or row) that the painter draws at page pixel p, none where the layer
// leaves p untouched. An index image (each pixel its own column or row, opaque) is drawn the
// way the page draws the layer, onto the page cells from the layer's first drawn column (row)
// up to p, so the scaling steps from the same start as on the page. Along the probed axis the
// index is as long as the layer's bitmap, so the painter maps it exactly as it maps the layer;
// across it the index is two pixels deep (a single pixel is drawn as a solid fill), as the
// mapping of one axis does not depend on the other.
std::optional<int> ProbeAxis(const IconLayer& l, const std::vector<QPainterPath>& clips, QPoint p, bool rows)
{
    const Placement at = Place(l);
    constexpr int kDepth = 2;
    // The layer's own format where its values mean the same, so the painter takes the same path.
    const QImage::Format f = l.Image.format();
    const bool same =
        f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
    QImage index(rows ? kDepth : l.Image.width(), rows ? l.Image.height() : kDepth,
                 same ? f : QImage::Format_ARGB32_Premultiplied);
    if (index.isNull()) return std::nullopt;
    for (int y = 0; y < index.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(index.scanLine(y));
        for (int x = 0; x < index.width(); ++x) line[x] = 0xFF000000u | uint32_t(rows ? y : x);
    }
    const int ox = rows ? p.x() : std::clamp(at.dst.left(), 0, p.x());
    const int oy = rows ? std::clamp(at.dst.top(), 0, p.y()) : p.y();
    QImage probe(p.x() - ox + 1, p.y() - oy + 1, QImage::Format_ARGB32_Premultiplied);
    if (probe.isNull()) return std::nullopt;
    probe.fill(0);
    QPainter g(&probe);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.translate(-ox, -oy);
    for (size_t k = 0; k < clips.size(); ++k) g.setClipPath(clips[k], k ? Qt::IntersectClip : Qt::ReplaceClip);
    DrawImageOpacity(g, index, 1.0f, l.Left, l.Top, l.Width, l.Height, 0, 0, rows ? float(kDepth) : float(l.BaseWidth),
                     rows ? float(l.BaseHeight) : float(kDepth));
    g.end();
    const QRgb v = probe.pixel(probe.width() - 1, probe.height() - 1);
    if (qAlpha(v) != 255) return std::nullopt;
    return int(v & 0xFFFFFFu);
}

// The layer pixel drawn at page pixel p, none when the layer does not reach it.
std::optional<QPoint> SourcePixel(const IconLayer& l, const std::vector<QPainterPath>& clips, QPoint p)
{
    const Placement at = Place(l);
    if (at.dst.isEmpty() || at.src.isEmpty() || !at.dst.contains(p)) return std::nullopt;
    if (clips.empty() && at.dst.size() == at.src.size()) {
        // Drawn pixel for pixel: the part of the source the image holds.
        const QPoint s = p - at.dst.topLeft();
        if (!(at.src & l.Image.rect()).contains(s)) return std::nullopt;
        return s;
    }
    const std::optional<int> x = ProbeAxis(l, clips, p, false);
    if (!x) return std::nullopt;
    const std::optional<int> y = ProbeAxis(l, clips, p, true);
    if (!y || !l.Image.rect().contains(*x, *y)) return std::nullopt;
    return QPoint(*x, *y);
}

// The source index whose span of the drawn length holds the centre of drawn pixel `d`
// (counted from the drawn start): floor((d + 0.5) * src / dst), exact.
int ScaledIndex(int64_t d, int64_t src, int64_t dst)
{
    const int64_t a = (2 * d + 1) * src, b = 2 * dst;
    const int64_t q = a / b - ((a % b != 0 && a < 0) ? 1 : 0);
    return int(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

}  // namespace

QPoint LayerPixel(const IconLayer& l, QPoint p)
{
    const Placement at = Place(l);
    const int64_t dx = int64_t(p.x()) - at.dst.left(), dy = int64_t(p.y()) - at.dst.top();
    // Drawn at its own size, or not drawn at all: pixel for pixel.
    const int x = at.dst.width() > 0 && at.src.width() > 0 ? ScaledIndex(dx, at.src.width(), at.dst.width())
                                                             : int(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX));
    const int y = at.dst.height() > 0 && at.src.height() > 0 ? ScaledIndex(dy, at.src.height(), at.dst.height())
                                                               : int(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX));
    return {x, y};
}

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
        if (i > 0) {
            const IconLayer& below = doc.Layers[size_t(i - 1)];
            if (below.HasClipPath) {
                QPainterPath path = below.ClipPath;
                filters.UpdateiOSstylePath(nullptr, num::CLng(below.Width), num::CLng(below.Height), below.Left,
                                           below.Top, path);
                clips.push_back(path);
            }
        }
        if (l.Image.isNull() || !(l.Opacity > 0.0f)) continue;
        const std::optional<QPoint> s = SourcePixel(l, clips, p);
        if (!s) continue;
        const QRgb c = l.Image.pixel(*s);
        const double sa = qAlpha(c) / 255.0 * std::min(1.0, double(l.Opacity));
        const double na = sa + a * (1.0 - sa);
        if (na <= 0) continue;
        const double keep = a * (1.0 - sa);
        r = (qRed(c) * sa + r * keep) / na;
        g = (qGreen(c) * sa + g * keep) / na;
        b = (qBlue(c) * sa + b * keep) / na;
        a = na;
    }
    const int alpha = int(std::nearbyint(a * 255.0));
    if (alpha == 0) return 0;
    return qRgba(int(std::nearbyint(r)), int(std::nearbyint(g)), int(std::nearbyint(b)), alpha);
}

}  // namespace render
