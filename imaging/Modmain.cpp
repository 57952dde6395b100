#include "imaging/Modmain.h"

#include "platform/Numeric.h"

#include <algorithm>

namespace Modmain {

void GetBestFitInfo(float srcWidth, float srcHeight, float boxWidth, float boxHeight, float& xOffset, float& yOffset,
                    int32_t& fitWidth, int32_t& fitHeight)
{
    float fw = srcWidth;
    float fh = srcHeight;
    if (!(srcWidth <= boxWidth && srcHeight <= boxHeight)) {
        // A zero side can only be here when the other side is over the box: fit by that side.
        const float rx = srcWidth > 0 ? boxWidth / srcWidth : boxHeight / std::max(srcHeight, 1.0f) + 1.0f;
        const float ry = srcHeight > 0 ? boxHeight / srcHeight : rx + 1.0f;
        if (rx < ry) {
            fw = boxWidth;
            fh = rx * srcHeight;
        } else {
            fh = boxHeight;
            fw = ry * srcWidth;
        }
    }
    fitWidth = std::max<int32_t>(1, num::CLng(fw));
    fitHeight = std::max<int32_t>(1, num::CLng(fh));
    xOffset = static_cast<float>(num::CLng(boxWidth - fitWidth) / 2);
    yOffset = static_cast<float>(num::CLng(boxHeight - fitHeight) / 2);
}

}  // namespace Modmain
