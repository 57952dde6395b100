#pragma once
// The pixel data of an 8-bit RGBA PNG made into a Format_ARGB32 image: the whole stream
// inflated at once, then each row's filter undone in the same memory.
#include <QImage>
#include <cstddef>
#include <cstdlib>

namespace pngrows {

// Where each PNG channel (R, G, B, A) goes in a Format_ARGB32 pixel's bytes.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
inline constexpr int kArgbAt[4] = {2, 1, 0, 3};
#else
inline constexpr int kArgbAt[4] = {1, 2, 3, 0};
#endif

// The Paeth predictor of a byte from its left (a), upper (b) and upper left (c) neighbours.
inline int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter (0-4; false for any other): `in` holds the row's w RGBA pixels as
// stored, after its filter byte, `up` the row above as decoded (ARGB32, zeros above the first),
// `out` receives w ARGB32 pixels. `out` may lie on `in` or before it in the same memory: each
// pixel is read before its own bytes are written, and no later pixel's bytes are touched.
bool UnfilterRgba(int filter, const uchar* in, const uchar* up, uchar* out, int w);

// The w x h image whose pixel data is the zlib stream `in` (`n` bytes; bytes after the stream's
// end are not read), or a null image when the stream is damaged, inflates to more or fewer
// bytes than h rows of a filter byte and 4w pixel bytes, or a row's filter is unknown. The
// memory it takes is the image's own, and the stream is inflated no further than that.
QImage InflateRgba(const uchar* in, size_t n, int w, int h);

}  // namespace pngrows
