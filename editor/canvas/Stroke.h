#pragma once
// A drawing tool's stroke on a layer bitmap, touching only the rectangles it changes. Every
// step shows the shape over the bitmap as it was when the stroke began: the stroke-start pixels
// go back where the last step drew and the new shape is drawn. The stroke keeps the
// stroke-start pixels of the tiles it is about to change, not the bitmap, so it draws into the
// layer's bitmap in place; those pixels are what its undo step keeps.
#include "editor/canvas/ShapeDraw.h"
#include "editor/document/PixelPatch.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

namespace canvas {

// Layer pixels a shapes::DrawShape call with these arguments may change: the pencil's newest
// segment (from the last point to `to`), or the shape with its pen, antialiasing and squaring.
QRect ShapeArea(const shapes::ShapeParams& p, const std::vector<QPointF>& points);

class Stroke {
public:
    void Begin(const QImage& layer)
    {
        m_active = true;
        m_size = layer.size();
        m_before = PixelPatch();
        // A bitmap in another format is drawn whole, from a kept copy of its start.
        m_base = layer.format() == QImage::Format_ARGB32 ? QImage() : layer;
        m_drawn = QRect();
        m_covered.clear();
    }
    void End()
    {
        m_active = false;
        m_before = PixelPatch();
        m_base = QImage();
        m_drawn = QRect();
        m_covered.clear();
    }
    bool Active() const { return m_active; }
    // The stroke drew its bitmap whole (one not in straight ARGB): Before() holds nothing.
    bool Whole() const { return !m_base.isNull(); }
    // The stroke-start pixels of every tile the stroke changed (none when it drew whole).
    const PixelPatch& Before() const { return m_before; }
    // The layer's bitmap as the stroke found it, given the bitmap now.
    QImage Base(const QImage& layer) const;
    // Pixels of `layer` the next Draw with these arguments changes.
    QRect Area(const QImage& layer, const shapes::ShapeParams& p, const std::vector<QPointF>& points) const;
    // One step on `layer`, the bitmap the stroke began on, changed since only by Draw. Its
    // pixels end as the stroke-start bitmap with the shape drawn once (the pencil: its whole
    // polyline), as if drawn on a fresh copy of that bitmap.
    void Draw(QImage& layer, const shapes::ShapeParams& p, std::vector<QPointF>& points);

private:
    bool InPlace(const QImage& layer) const;
    // Marks the pencil pixels of point i (its segment from point i - 1) on m_covered, and lists
    // in `fresh` those not marked before.
    void Cover(const QImage& layer, const std::vector<QPointF>& points, size_t i, std::vector<QRect>* fresh);
    bool m_active = false;
    QSize m_size;
    PixelPatch m_before;
    QImage m_base;  // drawn whole: the stroke-start bitmap
    QRect m_drawn;  // where the last shape step drew (the pencil only adds to the layer)
    std::vector<uint64_t> m_covered;  // the pencil's pixels so far, a bit each, row by row
};

}  // namespace canvas
