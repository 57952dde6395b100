#pragma once
// The drawing tools' shapes on a layer bitmap: pencil polyline, line, rectangle and ellipse
// outlines, filled rectangle and ellipse, with solid, linear or radial gradient colour.
// Widget-free; the canvas input calls it once per pointer move on a fresh copy of the layer.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <cmath>
#include <cstdint>
#include <vector>

namespace shapes {

struct ShapeParams {
    int32_t tool = 0;         // ToolCode 1 to 6; anything else draws nothing
    QPoint from;              // press point in layer pixels
    QPoint to;                // pointer in layer pixels
    int16_t shift = 0;        // modifier mask: 1 Shift, 2 Ctrl, 4 Alt; exactly 1 squares the shape
    bool isFinal = false;     // the release's call
    bool antialias = false;   // smoothing of the final ellipses and lines; rectangles never
    int32_t fillType = 0;     // 0 solid, 1 horizontal, 2 vertical, 3 radial gradient
    uint32_t c0 = 0, c1 = 0;  // colour slots 0 and 1 (ARGB)
    int currentSlot = 0;      // the solid colour's slot
    int penWidth = 1;         // line width of tools 2 to 4 (the pencil always uses 1)
};

// Draws the shape blended over `img` (straight ARGB32). The pencil appends `to` to `points`
// and draws all of them; a final call with a single point draws that point as a dot. Pixels
// the shape does not cover keep their bytes.
void DrawShape(QImage& img, const ShapeParams& p, std::vector<QPointF>& points);

// Pixels the shape of tools 2 to 6 may change, wide pens' joins and antialiasing included.
QRect ShapeBounds(const ShapeParams& p);

// The pencil's pixels from `a` to `b`, `a`'s own left out: plot(x, y) for each, in order.
template <class Plot>
void WalkSegment(QPoint a, QPoint b, Plot&& plot)
{
    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Far ends are clamped to keep the walk bounded.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
        plot(x0, y0);
    }
}

// The pixel a pencil point is taken at.
inline QPoint PencilPixel(const QPointF& q) { return {int(std::floor(q.x())), int(std::floor(q.y()))}; }

// Lays the pencil's colour once on each of `pixels` (single-pixel rectangles, any order).
void PaintPencilPixels(QImage& img, const ShapeParams& p, std::vector<QRect>& pixels);

}  // namespace shapes
