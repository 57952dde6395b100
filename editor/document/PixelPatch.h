#pragma once
// Parts of a 32-bit layer bitmap kept to be put back later: a stroke keeps the pixels it is
// about to change, a square tile at a time, and its undo step keeps them (and, once undone,
// the pixels the stroke left) instead of a copy of the whole bitmap. Widget-free.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class PixelPatch {
public:
    static constexpr int kTile = 64;

    bool Empty() const { return m_parts.empty(); }
    // Keeps the pixels of `area` of `image` (Format_ARGB32) that are not kept yet, whole tiles
    // of the bitmap at a time. Every call must be given a bitmap of the same size.
    void Keep(const QImage& image, const QRect& area);
    // Writes the kept pixels that lie in `area` back into `image`.
    void Restore(QImage& image, const QRect& area) const;
    // Writes every kept pixel back into `image`.
    void RestoreAll(QImage& image) const { Restore(image, Bounds()); }
    // The kept pixels that lie in `r`, in parts as small as that allows.
    PixelPatch Cropped(const QRect& r) const;
    // The same parts, holding the pixels `image` has there now.
    PixelPatch ReadFrom(const QImage& image) const;
    // The rectangle around every part.
    QRect Bounds() const { return m_bounds; }
    // Bytes of pixels held.
    int64_t Bytes() const { return m_bytes; }

private:
    struct Part {
        QPoint at;
        QImage pixels;
    };
    void Add(const QPoint& at, QImage pixels);
    std::vector<Part> m_parts;
    std::vector<int32_t> m_tiles;  // tile index -> part + 1 (0: not kept); while keeping
    int m_tilesAcross = 0;
    QRect m_bounds;
    int64_t m_bytes = 0;
};
