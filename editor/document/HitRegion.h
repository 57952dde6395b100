#pragma once
// A layer's hit region: the pixels of its bitmap whose alpha reaches the hit level, in the
// bitmap's own coordinates (0, 0 at its top-left pixel). A region never follows the layer's
// place or size: it is read through the layer's placement, so moving or resizing a layer leaves
// it as it is. Every place that gives a layer a region does it through these functions.
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>

namespace hitregion {

// Alpha a pixel needs to count (the document reader asks for more).
constexpr int32_t kLevel = 1;

// Region of the layer's bitmap pixels with alpha >= level.
QRegion Build(const IconLayer& layer, int32_t level = kLevel);

// Sets the layer's hit region to Build(layer).
void Rebuild(IconLayer& layer);

// Every pixel of the layer's bitmap counts.
void Whole(IconLayer& layer);

// `to` holds a bitmap made from `from`'s, pixel for pixel at the same places: it takes
// `from`'s region as it is.
void Share(IconLayer& to, const IconLayer& from);

// The page pixels at which the layer shows a pixel its region holds (its drawn rectangle,
// through its scale; the page's bounds are not applied).
QRegion Shown(const IconLayer& layer);

// Gives `layer` the region that makes it hit at the page pixels `page` within its drawn
// rectangle: each bitmap pixel shown at one of them.
void Assign(IconLayer& layer, const QRegion& page);

// Top-most visible layer shown at page pixel `p` with a pixel its hit region holds, or -1.
// Only pixels of the page count; the layer pixel is the one the page shows there (through
// the layer's placement), and the rounded squares in force for the layer must let it through.
int TopLayerAt(const IconDocument& doc, QPoint p);

// The hit region a refresh last left on a layer, and what it was built from.
struct Memo {
    uint64_t layerKey = 0;
    ChangeCursor seen;    // the layer stack's notices up to the refresh
    qint64 imageKey = 0;  // cacheKey of the bitmap then (equal keys: the same pixels)
    QRegion region;       // shared with the layer's hit region while nothing replaced it
    std::optional<QRegion> restored;  // the region Undo or Redo put on the layer since
};

// Brings the hit region of `layer`, a record of `stack`, up to date with its bitmap. When `memo`
// shows the region is the one built from a bitmap that the stack's notices since say was
// written only in some rectangles, only those are read again; otherwise the whole bitmap is.
// Either way the region ends as Rebuild's, rectangle for rectangle, and `memo` holds it. The
// layer's region must be the memo's or the one Restored noted.
void Refresh(IconLayer& layer, const LayerStack& stack, Memo& memo);

// Undo or Redo put back the layers of `doc` with their regions: the region of the memo's layer is
// noted, so the next refresh still starts from the memo's region and the stack's notices (the
// history writes its pixels through the stack) instead of reading the whole bitmap.
void Restored(const IconDocument& doc, Memo& memo);

}  // namespace hitregion
