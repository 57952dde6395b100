/*
 * Keeps copies of parts of a 32-bit bitmap, each with the point it came from, and writes them
 * back. Keep lays a 64-pixel tile grid over the first bitmap it is given and copies each tile the
 * first time an area reaches it. Add keeps the bounds and the byte count. Cropped and ReadFrom
 * build new patches from the same part rectangles.
 */
#include "editor/document/PixelPatch.h"

#include <algorithm>
#include <cstring>

namespace {
// Copies `r` (inside both) of one 32-bit bitmap into another, at `to`'s place `at`.
void CopyRows(const QImage& from, const QRect& r, QImage& to, const QPoint& at)
{
    if (r.isEmpty()) return;
    uchar* const bits = to.bits();  // one detach for the whole copy
    const qsizetype bpl = to.bytesPerLine();
    // Four bytes a pixel: Restore calls this only on a 32-bit target.
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(bits + (at.y() + y) * bpl + qsizetype(at.x()) * 4, from.constScanLine(r.top() + y) + qsizetype(r.left()) * 4,
                    bytes);
}
}  // namespace

void PixelPatch::Add(const QPoint& at, QImage pixels)
{
    if (pixels.isNull()) return;
    // The bounds start as a null rectangle, which the union ignores.
    m_bounds |= QRect(at, pixels.size());
    m_bytes += int64_t(pixels.sizeInBytes());
    m_parts.push_back({at, std::move(pixels)});
}

void PixelPatch::Keep(const QImage& image, const QRect& area)
{
    const QRect r = area & image.rect();
    if (r.isEmpty() || image.depth() != 32) return;
    // Example: a 200-pixel-wide bitmap is (200 + 63) / 64 = 4 tiles across. Edge tiles are clipped
    // to the bitmap before they are copied.
    const int across = (image.width() + kTile - 1) / kTile;
    if (m_tiles.empty()) {
        m_tilesAcross = across;
        m_tiles.assign(size_t(across) * size_t((image.height() + kTile - 1) / kTile), 0);
    }
    if (across != m_tilesAcross) return;  // not the bitmap the patch was started on
    for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty)
        for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx) {
            const size_t i = size_t(ty) * size_t(across) + size_t(tx);
            // A tile already kept is skipped, so the pixels it held before the first touch are
            // never overwritten. An index past the grid is skipped too.
            if (i >= m_tiles.size() || m_tiles[i]) continue;
            const QRect tile = QRect(tx * kTile, ty * kTile, kTile, kTile) & image.rect();
            Add(tile.topLeft(), image.copy(tile));
            // Holds the new part's index plus one, so 0 still means not kept.
            m_tiles[i] = int32_t(m_parts.size());
        }
}

void PixelPatch::Restore(QImage& image, const QRect& area) const
{
    const QRect r = area & image.rect();
    if (r.isEmpty() || image.depth() != 32) return;
    for (const Part& p : m_parts) {
        const QRect part = QRect(p.at, p.pixels.size()) & r;
        if (!part.isEmpty()) CopyRows(p.pixels, part.translated(-p.at), image, part.topLeft());
    }
}

PixelPatch PixelPatch::Cropped(const QRect& r) const
{
    PixelPatch c;
    for (const Part& p : m_parts) {
        const QRect part = QRect(p.at, p.pixels.size()) & r;
        if (part.isEmpty()) continue;
        const QRect inside = part.translated(-p.at);
        // A part wholly inside `r` is shared rather than copied.
        c.Add(part.topLeft(), inside == p.pixels.rect() ? p.pixels : p.pixels.copy(inside));
    }
    return c;
}

PixelPatch PixelPatch::ReadFrom(const QImage& image) const
{
    PixelPatch c;
    for (const Part& p : m_parts) {
        const QRect part = QRect(p.at, p.pixels.size()) & image.rect();
        if (!part.isEmpty()) c.Add(part.topLeft(), image.copy(part));
    }
    return c;
}
