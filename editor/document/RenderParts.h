#pragma once
// Drawing steps shared by the whole composition (Render.cpp), the kept one (Compositor.cpp)
// and Merge Down (LayerOps.cpp).
#include "editor/document/IconLayer.h"
#include "editor/document/PagePixel.h"

#include <QImage>
#include <QRect>

class ClsFilters;
class QPainter;

namespace render::compose {

// Draws `src` of `image` into `dst` at the painter's opacity (a one-pixel source as 2 x 2).
void DrawPart(QPainter& g, const QRect& dst, const QImage& image, const QRect& src);
// Draws a layer's `image` at its placement at the painter's opacity, only its pixels within
// `area` (the painter's coordinates; a null one for all it can reach). A scaled draw picks each
// page pixel's source pixel through the placement, so any part drawn equals the same part of the
// whole draw, pixel for pixel, and a page pixel shows the layer pixel the tools take there.
void DrawLayer(QPainter& g, const QImage& image, const Placement& at, const QRect& area);
// The page size composition uses; a size below 1 is raised to 1 in the document first.
QSize PageSize(IconDocument& doc);
// Every visible layer drawn in turn onto a fresh transparent page, premultiplied.
QImage ComposeWhole(IconDocument& doc, ClsFilters& filters, int interpolation);

}  // namespace render::compose
