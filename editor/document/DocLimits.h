#pragma once
// The sizes a document may have. Every way in (Open, Import, Paste, the resize slider, the
// page-size boxes, a hand-off) and the document reader use these, so that whatever the
// program lets a user make it can open again. Widget-free.
#include <cstdint>

namespace doclimits {

constexpr int32_t kMaxSide = 8192;                        // page and layer sides, in pixels
constexpr int64_t kMaxPixelBytes = int64_t(256) << 20;    // all layer images of one document
constexpr int32_t kMaxLayers = 5001;                      // the layer table and the undo steps
constexpr int32_t kMinScaleOffset = -50;                  // the resize slider's range
constexpr int32_t kMaxScaleOffset = 50;

// Bytes of a w x h image at 4 bytes a pixel (0 for an empty size), saturating at INT64_MAX
// for sizes no image can have.
constexpr int64_t ImageBytes(int64_t w, int64_t h)
{
    if (w <= 0 || h <= 0) return 0;
    return w > INT64_MAX / 4 / h ? INT64_MAX : w * h * 4;
}

// Whether a w x h image fits beside layers holding `usedBytes` already.
constexpr bool Fits(int64_t w, int64_t h, int64_t usedBytes = 0, int32_t maxSide = kMaxSide,
                    int64_t maxPixelBytes = kMaxPixelBytes)
{
    return w >= 1 && h >= 1 && w <= maxSide && h <= maxSide && usedBytes >= 0 &&
           ImageBytes(w, h) <= maxPixelBytes - usedBytes;
}

// Whether a layer may be drawn w x h: the sizes as its record stores them (floats), exactly,
// from one pixel to the side limit. NaN fails.
constexpr bool DrawnFits(double w, double h, int32_t maxSide = kMaxSide)
{
    const float fw = float(w), fh = float(h);
    return fw >= 1.0f && fh >= 1.0f && fw <= float(maxSide) && fh <= float(maxSide);
}

}  // namespace doclimits
