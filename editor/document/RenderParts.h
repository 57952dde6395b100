#pragma once
// Drawing steps shared by the whole composition (Render.cpp) and the kept one (Compositor.cpp).
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QRect>

class ClsFilters;
class QPainter;

namespace render::compose {

// Draws `src` of `image` into `dst` at the painter's opacity (a one-pixel source as 2 x 2).
void DrawPart(QPainter& g, const QRect& dst, const QImage& image, const QRect& src);
// The page size composition uses; a size below 1 is raised to 1 in the document first.
QSize PageSize(IconDocument& doc);
// Every visible layer drawn in turn onto a fresh transparent page, premultiplied.
QImage ComposeWhole(IconDocument& doc, ClsFilters& filters, int interpolation);

}  // namespace render::compose
