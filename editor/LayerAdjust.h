#pragma once
// Layer adjustments and the resize slider, widget-free: the slider arithmetic, the
// recomputation of a layer from a source bitmap, and the resize drag with its commit.
#include "editor/IconLayer.h"

#include <QImage>
#include <cstdint>

class ClsFilters;

namespace layeradjust {

// Kinds of AdjustLayerPixels.
enum Kind : int16_t { Hue = 0, BrightnessContrast = 1, Saturation = 2, ErasePixel = 3, Smooth = 4, Sharpen = 5,
                      SoftEraser = 6 };

// Positions of the four adjustment sliders (0..100).
struct Sliders {
    int hue = 0, saturation = 40, brightness = 50, contrast = 50;
};

// What the sliders stand for, as the filters take it.
int HueArgument(int value);              // nearest(3.5 v): 0 .. 350
int SaturationArgument(int value);       // -100 at 0, 0 at 40, 150 at 100
double ContrastFactor(int value);        // 0.2 at 0, 1.0 at 50, 5.0 at 100
int BrightnessArgument(int value);       // 5 v - 250

// Filter arguments of one recomputation. A drag recomputes from the bitmap of its start,
// which already holds the effect of the start positions, so only the change from `start`
// to `now` is applied; from the neutral positions that is the plain value.
struct Change {
    float hue = 0;             // 0 .. 350, a turn of the colour circle
    int32_t saturation = 0;    // percent
    double contrast = 1.0;     // factor around 128
    double brightness = 0.0;   // added after the contrast
};
Change ChangeBetween(const Sliders& start, const Sliders& now);

// Arguments of the erasers (kinds 3 and 6): position relative to the layer, brush diameter
// and pressure.
struct EraseArgs {
    float x = 0, y = 0;
    int32_t diameter = 1, pressure = 0;
    bool isLoad = false;
};

// Copies the top-left BaseWidth x BaseHeight pixels of `source` into a new bitmap, runs the
// filter of `kind` on it and makes it the layer's bitmap. Unknown kinds only copy.
void Recompute(IconLayer& layer, const QImage& source, ClsFilters& filters, int kind, const Change& change,
               const EraseArgs& erase = {});

// ---- resize slider ----
struct ResizeStart {
    float left = 0, top = 0, width = 0, height = 0;
};
// Drawn size during a drag: the longer side of the start size (the height when both are
// equal) changes by `offset`, the other by offset times the start ratio; no side falls
// below 1 pixel. A start size with a side of 0 or less is left as it is.
void ResizeDrawnSize(IconLayer& layer, const ResizeStart& start, int offset);
// Release: resamples the bitmap once to the drawn size rounded (halves to even), with high
// quality, and rebuilds the hit region. Returns false and keeps the old bitmap, base size and
// region (the drawn size back at the base size) when no bitmap of that size can be made.
bool ResizeCommit(IconLayer& layer, ClsFilters& filters);

// Region of the layer's pixels with alpha >= 1, moved to the layer's page position.
void BuildHitRegion(IconLayer& layer, ClsFilters& filters);

}  // namespace layeradjust
