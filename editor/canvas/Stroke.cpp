#include "editor/canvas/Stroke.h"

#include "editor/canvas/CanvasInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace canvas {

namespace {
// Far pointer positions are kept where rectangle arithmetic cannot overflow.
int Bounded(int v) { return std::clamp(v, -(1 << 24), 1 << 24); }

QRect Spanned(int x1, int y1, int x2, int y2)
{
    x1 = Bounded(x1), y1 = Bounded(y1), x2 = Bounded(x2), y2 = Bounded(y2);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Puts the pixels of `r` back from `from` (same size and 32-bit format as `to`).
void Restore(QImage& to, const QImage& from, const QRect& r)
{
    if (r.isEmpty()) return;
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + size_t(r.left()) * 4, from.constScanLine(y) + size_t(r.left()) * 4, bytes);
}
}  // namespace

QRect ShapeArea(const shapes::ShapeParams& p, const std::vector<QPointF>& points)
{
    if (p.tool < Pencil || p.tool > FilledEllipse) return {};
    if (p.tool == Pencil) {
        // A segment's pixels lie between its two ends.
        const QPoint last = points.empty() ? p.to : QPoint(int(std::floor(points.back().x())), int(std::floor(points.back().y())));
        return Spanned(last.x(), last.y(), p.to.x(), p.to.y());
    }
    const int x1 = p.from.x(), y1 = p.from.y();
    int x2 = p.to.x(), y2 = p.to.y();
    if (p.shift == 1) {
        const int side = std::max(std::abs(Bounded(x2) - Bounded(x1)), std::abs(Bounded(y2) - Bounded(y1)));
        x2 = Bounded(x1) + (x2 < x1 ? -side : side);
        y2 = Bounded(y1) + (y2 < y1 ? -side : side);
    }
    // The pen reaches half its width out (a mitred corner as far on each axis), antialiasing a
    // pixel more, and filled shapes one pixel past the pointer's.
    const int m = std::clamp(p.penWidth, 1, 1 << 16) + 2;
    return (Spanned(x1, y1, x2, y2) | Spanned(x1, y1, p.to.x(), p.to.y())).adjusted(-m, -m, m, m);
}

bool Stroke::InPlace(const QImage& layer) const
{
    return m_base.format() == QImage::Format_ARGB32 && layer.format() == QImage::Format_ARGB32 &&
           layer.size() == m_base.size();
}

QRect Stroke::Area(const QImage& layer, const shapes::ShapeParams& p, const std::vector<QPointF>& points) const
{
    if (!InPlace(layer)) return layer.rect() | m_base.rect();
    const QRect shape = ShapeArea(p, points) & layer.rect();
    return p.tool == Pencil ? shape : shape | m_drawn;
}

void Stroke::Draw(QImage& layer, const shapes::ShapeParams& p, std::vector<QPointF>& points)
{
    if (!InPlace(layer)) {
        layer = m_base;
        shapes::DrawShape(layer, p, points);
        m_drawn = layer.rect();
        return;
    }
    const QRect area = ShapeArea(p, points) & layer.rect();
    if (p.tool != Pencil) {
        Restore(layer, m_base, m_drawn);
        m_drawn = area;
        shapes::DrawShape(layer, p, points);
        return;
    }
    // The pencil draws its whole polyline once over the stroke-start pixels; outside the new
    // segment that is already on the layer, so only the segment's rectangle is drawn again,
    // through a view of it.
    if (!area.isEmpty()) {
        Restore(layer, m_base, area);
        const QPoint off = area.topLeft();
        QImage view(layer.bits() + qsizetype(area.top()) * layer.bytesPerLine() + qsizetype(area.left()) * 4,
                    area.width(), area.height(), layer.bytesPerLine(), QImage::Format_ARGB32);
        std::vector<QPointF> local;
        local.reserve(points.size() + 1);
        for (const QPointF& q : points) local.push_back(q - QPointF(off));
        shapes::ShapeParams lp = p;
        lp.from -= off;
        lp.to -= off;
        shapes::DrawShape(view, lp, local);
    }
    points.emplace_back(p.to);
}

}  // namespace canvas
