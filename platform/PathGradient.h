#pragma once
// Path gradient fill: colour runs from a centre colour at a centre point to a surround colour
// on the path's outline, along each ray from the centre (focus scales 0). Nothing is painted
// outside the path. Qt has no such brush; this fills it pixel by pixel.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

class QPainter;

namespace platform {

struct PathGradient {
    QPainterPath path;     // outline (its fill rule decides what is inside)
    QPointF centre;        // where the centre colour sits
    QColor centreColor;
    QColor surroundColor;
    bool antialias = false;  // soften the path's edge by coverage
    // Outside the path the surround colour instead of nothing, over all of `clip` (a brush
    // for a pen that reaches past the path).
    bool surroundOutside = false;
};

// The fill as a straight ARGB32 image covering `where` (device pixels, the path's bounds
// clipped to `clip` when it is not empty, or all of `clip` with surroundOutside);
// transparent outside the path unless surroundOutside.
QImage RenderPathGradient(const PathGradient& grad, QRect& where, const QRect& clip = QRect());

// Fills the gradient on a painter: the path goes through the painter's world transform and
// the fill is drawn with the painter's composition mode and opacity.
void FillPathGradient(QPainter& g, const PathGradient& grad);

}  // namespace platform
