#pragma once
// One pixel of the composed page, read without the view buffer's premultiplied rounding.
// Widget-free.
#include "editor/document/IconLayer.h"

#include <QPoint>
#include <cstdint>

class ClsFilters;

namespace render {

// Page pixel `p` as the composition makes it (the visible layers bottom to top, each at its
// place, size, opacity and under the clip paths of the rounded-square layers below it), blended
// from the layers' own straight pixels at full precision: straight ARGB, each value rounded
// once at the end. No page background; 0 outside the page or where nothing is drawn.
uint32_t ComposedPixel(const IconDocument& doc, ClsFilters& filters, QPoint p);

// The pixel of the layer's bitmap that the page shows at page pixel `p`: the layer's drawn
// rectangle (its place and size, rounded as the composition rounds them) holds its base size
// scaled, each page pixel taking the bitmap pixel under its centre. Outside the rectangle the
// same scale runs on, so the result may lie outside the bitmap.
QPoint LayerPixel(const IconLayer& layer, QPoint p);

}  // namespace render
