#pragma once
// Rectangles of pixels moved between 32-bit images. Widget-free.
#include <QImage>
#include <QRect>
#include <cstring>

namespace pixelrect {

// Copies rectangle r of one 32-bit image into the same place of another of the same size.
inline void CopyRect(const QImage& from, QImage& to, const QRect& r)
{
    if (r.isEmpty()) return;
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + size_t(r.left()) * 4, from.constScanLine(y) + size_t(r.left()) * 4, bytes);
}

}  // namespace pixelrect
