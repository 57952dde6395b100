#pragma once
// Which layer pixel lies under a page pixel, and one pixel of the composed page. The drawing of
// every layer (the kept composition, a composition from scratch, Merge Down), the tools, the
// colour pick and the move tool's hit test all take a layer's pixels through Placement, so each
// acts on the pixel that is shown. Widget-free.
#include "editor/document/IconLayer.h"

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class ClsFilters;

namespace render {

// Where a layer is drawn: the part `src` of its bitmap scaled into the page rectangle `dst`, both
// rounded to whole pixels (halves to even). Each page pixel takes the source pixel under its
// centre; where the centre falls on the border of two source pixels, the left (upper) one.
struct Placement {
    QRect dst, src;

    // Source column (row) drawn at page column x (row y). Past the drawn rectangle the same
    // scale runs on; a rectangle drawn at its own size, or not at all, maps pixel for pixel.
    int SourceX(int x) const { return src.left() + Index(int64_t(x) - dst.left(), src.width(), dst.width()); }
    int SourceY(int y) const { return src.top() + Index(int64_t(y) - dst.top(), src.height(), dst.height()); }
    QPoint Source(QPoint p) const { return {SourceX(p.x()), SourceY(p.y())}; }
    bool Scaled() const { return dst.size() != src.size(); }
    // The page pixels that show a source pixel of `source` (the same scale running on past the
    // drawn rectangle); empty when none does.
    QRect Shows(const QRect& source) const;

    // Index of the source pixel drawn at pixel d of a length `from` drawn `to` long.
    static int Index(int64_t d, int64_t from, int64_t to);
};

// The placement of the rectangle srcX.. of an image drawn into dstX.. (each value rounded).
Placement Place(float dstX, float dstY, float dstW, float dstH, float srcX, float srcY, float srcW, float srcH);
// The placement of a layer: its base size drawn into its rectangle.
Placement Place(const IconLayer& layer);

// The pixel of the layer's bitmap that the page shows at page pixel `p` (Place(layer).Source);
// it may lie outside the bitmap.
QPoint LayerPixel(const IconLayer& layer, QPoint p);

// The rounded square that comes in force at layer i: the square of the clip-path layer right
// below it, rebuilt from that layer's size and place into `path`, when layer i is visible. It
// stays in force for every layer above. False when none comes in at i.
bool ClipComesIn(const IconDocument& doc, int i, ClsFilters& filters, QPainterPath& path);

// Whether page pixel `p` is drawn under all the rounded squares `clips` (as the composition's
// painter clips with them).
bool ClipCovers(const std::vector<QPainterPath>& clips, QPoint p);

// Page pixel `p` as the composition makes it (the visible layers bottom to top, each at its
// place, size, opacity and under the rounded squares in force for it), blended from the layers'
// own straight pixels at full precision: straight ARGB, each value rounded once at the end. No
// page background; 0 outside the page or where nothing is drawn.
uint32_t ComposedPixel(const IconDocument& doc, ClsFilters& filters, QPoint p);

}  // namespace render
