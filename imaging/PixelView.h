#pragma once
// Two-dimensional (x, y) view over a 32-bit image's pixels: each element is one 4-byte pixel
// (blue, green, red, alpha in memory), rows at the image's row pitch. The view aliases the
// image's memory; it copies nothing.
#include <QImage>
#include <cstdint>

struct BGRA {
    uint8_t b, g, r, a;
};
static_assert(sizeof(BGRA) == 4);

class PixelView {
public:
    // Detaches the image (it must be a 32-bit format) so writes stay private to it.
    explicit PixelView(QImage& img)
        : m_bits(img.bits()), m_pitch(img.bytesPerLine()), m_w(img.width()), m_h(img.height()) {}

    int width() const { return m_w; }
    int height() const { return m_h; }
    BGRA* row(int y) const { return reinterpret_cast<BGRA*>(m_bits + qsizetype(y) * m_pitch); }
    BGRA& operator()(int x, int y) const { return row(y)[x]; }

private:
    uchar* m_bits;
    qsizetype m_pitch;
    int m_w, m_h;
};

// Read-only variant.
class ConstPixelView {
public:
    explicit ConstPixelView(const QImage& img)
        : m_bits(img.constBits()), m_pitch(img.bytesPerLine()), m_w(img.width()), m_h(img.height()) {}
    int width() const { return m_w; }
    int height() const { return m_h; }
    const BGRA* row(int y) const { return reinterpret_cast<const BGRA*>(m_bits + qsizetype(y) * m_pitch); }
    const BGRA& operator()(int x, int y) const { return row(y)[x]; }

private:
    const uchar* m_bits;
    qsizetype m_pitch;
    int m_w, m_h;
};
