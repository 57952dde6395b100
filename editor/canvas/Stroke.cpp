#include "editor/canvas/Stroke.h"

#include "editor/canvas/CanvasInput.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {
// Far pointer positions are kept where rectangle arithmetic cannot overflow.
int Bounded(int v) { return std::clamp(v, -(1 << 24), 1 << 24); }

QRect Spanned(int x1, int y1, int x2, int y2)
{
    x1 = Bounded(x1), y1 = Bounded(y1), x2 = Bounded(x2), y2 = Bounded(y2);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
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
    const int x1 = Bounded(p.from.x()), y1 = Bounded(p.from.y());
    const int x2 = Bounded(p.to.x()), y2 = Bounded(p.to.y());
    // The pen reaches half its width out (a mitred corner as far on each axis), antialiasing a
    // pixel more, and filled shapes one pixel past the pointer's; Shift squares the shape from
    // the smaller corner. Where a wide pen's outline reaches further, its own bounds count.
    const int side = p.shift == 1 ? std::max(std::abs(x2 - x1), std::abs(y2 - y1)) : 0;
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int m = std::clamp(p.penWidth, 1, 1 << 16) + 2;
    const QRect near = (Spanned(x1, y1, x2, y2) | Spanned(left, top, left + side, top + side)).adjusted(-m, -m, m, m);
    const bool moderate = std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) < 1 << 20;
    return moderate ? near | shapes::ShapeBounds(p) : near;
}

bool Stroke::InPlace(const QImage& layer) const
{
    return m_base.isNull() && layer.format() == QImage::Format_ARGB32 && layer.size() == m_size;
}

QImage Stroke::Base(const QImage& layer) const
{
    if (!m_base.isNull() || layer.size() != m_size || layer.format() != QImage::Format_ARGB32) return m_base;
    QImage base = layer.copy();
    m_before.RestoreAll(base);
    return base;
}

QRect Stroke::Area(const QImage& layer, const shapes::ShapeParams& p, const std::vector<QPointF>& points) const
{
    if (!InPlace(layer)) return layer.rect() | QRect(QPoint(0, 0), m_size);
    const QRect shape = ShapeArea(p, points) & layer.rect();
    return p.tool == Pencil ? shape : shape | m_drawn;
}

void Stroke::Draw(QImage& layer, const shapes::ShapeParams& p, std::vector<QPointF>& points)
{
    if (!InPlace(layer)) {
        if (m_base.isNull()) m_base = Base(layer);
        m_before = PixelPatch();
        layer = m_base;
        shapes::DrawShape(layer, p, points);
        m_drawn = layer.rect();
        m_covered.clear();
        return;
    }
    if (p.tool != Pencil) {
        m_before.Restore(layer, m_drawn);
        m_drawn = ShapeArea(p, points) & layer.rect();
        m_before.Keep(layer, m_drawn);
        shapes::DrawShape(layer, p, points);
        return;
    }
    // The pencil lays its colour once on every pixel of its polyline over the stroke-start
    // pixels. The pixels it has laid are kept, so a step lays only the new segment's others
    // and costs the segment's length, however long the stroke.
    const int w = layer.width();
    if (m_covered.empty()) {
        m_covered.assign((size_t(w) * size_t(layer.height()) + 63) / 64, 0);
        // Bitmaps the stroke did not draw in place start from the polyline drawn so far.
        for (size_t i = 0; i < points.size(); ++i) Cover(layer, points, i, nullptr);
    }
    std::vector<QRect> fresh;
    points.emplace_back(p.to);
    Cover(layer, points, points.size() - 1, &fresh);
    QRect around;
    for (const QRect& r : fresh) around |= r;
    m_before.Keep(layer, around);
    shapes::PaintPencilPixels(layer, p, fresh);
}

void Stroke::Cover(const QImage& layer, const std::vector<QPointF>& points, size_t i, std::vector<QRect>* fresh)
{
    const QRect bounds = layer.rect();
    const size_t w = size_t(layer.width());
    auto plot = [&](int x, int y) {
        if (!bounds.contains(x, y)) return;
        const size_t bit = size_t(y) * w + size_t(x);
        uint64_t& word = m_covered[bit / 64];
        const uint64_t mask = uint64_t(1) << (bit % 64);
        if (word & mask) return;
        word |= mask;
        if (fresh) fresh->emplace_back(x, y, 1, 1);
    };
    const QPoint at = shapes::PencilPixel(points[i]);
    if (i == 0) plot(at.x(), at.y());
    else shapes::WalkSegment(shapes::PencilPixel(points[i - 1]), at, plot);
}

}  // namespace canvas
