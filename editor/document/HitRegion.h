#pragma once
// A layer's hit region: the region of its pixels whose alpha reaches the hit level, the
// bitmap's region moved to the layer's position (page coordinates for a layer drawn at its own
// size). Every place that gives a layer its region from its pixels builds it here, and the
// pointer's hit test reads it through the layer's placement.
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

// The layer's page position, whole pixels (halves to even).
QPoint Origin(const IconLayer& layer);

// Region of the layer's pixels with alpha >= level, at the layer's page position.
QRegion Build(const IconLayer& layer, int32_t level = kLevel);

// Sets the layer's hit region to Build(layer).
void Rebuild(IconLayer& layer);

// Top-most visible layer shown at page pixel `p` with a pixel its hit region holds, or -1: the
// layer pixel is the one the page shows there (the drawn rectangle, through the layer's
// scale), and the rounded squares in force for the layer must let it through.
int TopLayerAt(const IconDocument& doc, QPoint p);

// The hit region a refresh last left on a layer, and what it was built from.
struct Memo {
    uint64_t layerKey = 0;
    ChangeCursor seen;    // the layer stack's notices up to the refresh
    qint64 imageKey = 0;  // cacheKey of the bitmap then (equal keys: the same pixels)
    QPoint at;            // the layer's page position
    QRegion region;       // shared with the layer's hit region while nothing replaced it
    std::optional<QRegion> restored;  // the region Undo or Redo put on the layer since
};

// Brings the hit region of `layer`, a record of `stack`, up to date with its bitmap. When `memo`
// shows the region is the one built at this position from a bitmap that the stack's notices
// since say was written only in some rectangles, only those are read again; otherwise the
// whole bitmap is. Either way the region ends as Rebuild's, rectangle for rectangle, and
// `memo` holds it. The layer's region must be the memo's or the one Restored noted.
void Refresh(IconLayer& layer, const LayerStack& stack, Memo& memo);

// Undo or Redo put back the layers of `doc` with their regions: the region of the memo's layer is
// noted, so the next refresh still starts from the memo's region and the stack's notices (the
// history writes its pixels through the stack) instead of reading the whole bitmap.
void Restored(const IconDocument& doc, Memo& memo);

}  // namespace hitregion
