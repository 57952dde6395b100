#pragma once
// Best-fit sizing shared by thumbnails and the icon export.
#include <cstdint>

namespace Modmain {

// Fits a source size into a box without enlarging it, keeping the aspect ratio, and returns
// the centring offsets. Fitted sides are at least 1 and no source size divides by zero.
void GetBestFitInfo(float srcWidth, float srcHeight, float boxWidth, float boxHeight, float& xOffset, float& yOffset,
                    int32_t& fitWidth, int32_t& fitHeight);

}  // namespace Modmain
