#pragma once
// The drawing tools' shapes on a layer bitmap: pencil polyline, line, rectangle and ellipse
// outlines, filled rectangle and ellipse, with solid, linear or radial gradient colour.
// Widget-free; the canvas input calls it once per pointer move on a fresh copy of the layer.
#include <QImage>
#include <QPoint>
#include <QPointF>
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
// and draws all of them; a final call with a single point draws that point as a dot.
void DrawShape(QImage& img, const ShapeParams& p, std::vector<QPointF>& points);

}  // namespace shapes
