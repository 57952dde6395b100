#pragma once
// What a selection of page pixels takes from a layer, read through the layer's placement, so a
// scaled layer or one at a fractional position gives up exactly the pixels shown inside the
// selection. Widget-free.
//
// A page pixel stands for the bitmap pixel it shows and, where the layer is drawn smaller than
// its bitmap, for the bitmap pixels between that one and the one its right (lower) neighbour
// shows; the first page pixel of the drawn rectangle also stands for those before the one it
// shows. A bitmap pixel is taken when every page pixel that stands for it lies inside the
// selection, so removing the taken pixels changes no page pixel outside it. Where a layer is
// drawn larger, a bitmap pixel only partly inside the selection stays.
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

namespace layercut {

// The bitmap pixels of `layer` taken by the page pixels `area`, as rectangles of bitmap
// pixels (non-overlapping, top to bottom).
std::vector<QRect> Taken(const IconLayer& layer, const QRegion& area);

// Makes the taken pixels transparent (the layer gets a bitmap of its own when any is taken);
// the drawn size and place stay. Whether any pixel was taken.
bool Clear(IconLayer& layer, const QRegion& area);

// The layer's pixels as the page shows them inside `area`, one bitmap pixel per page pixel,
// in an image covering the bounds of `area` (straight ARGB, transparent where the layer is not
// drawn or outside `area`). Drawn unscaled at those bounds with the layer's opacity it shows
// the selected pixels as the layer did. Null when `area` is empty.
QImage Shown(const IconLayer& layer, const QRegion& area);

}  // namespace layercut
