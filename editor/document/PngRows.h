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

// Undoes one row's filter (0-4; false for any other), a byte at a time: `in` holds the row's
// w pixels of Channels bytes (RGB or RGBA) as stored, after its filter byte, `up` the row above
// as decoded (ARGB32, zeros above the first), `out` receives w ARGB32 pixels (opaque for RGB).
// The filters work on each channel alone, so they are undone on the pixels as Qt lays them
// out. `out` may lie on `in` or before it in the same memory: each pixel is read before its
// own bytes are written, and no later pixel's bytes are touched.
template <int Channels> bool UnfilterRow(int filter, const uchar* in, const uchar* up, uchar* out, int w)
{
    const auto each = [&](auto predict) {
        for (int x = 0; x < w; ++x) {
            uchar s[Channels];
            for (int c = 0; c < Channels; ++c) s[c] = in[x * Channels + c];
            uchar* d = out + x * 4;
            const uchar* u = up + x * 4;
            for (int c = 0; c < Channels; ++c) {
                const int at = kArgbAt[c];
                d[at] = uchar(s[c] + (x == 0 ? predict(0, u[at], 0) : predict(d[at - 4], u[at], u[at - 4])));
            }
            if constexpr (Channels == 3) d[kArgbAt[3]] = 0xFF;
        }
    };
    switch (filter) {
    case 0: each([](int, int, int) { return 0; }); break;
    case 1: each([](int a, int, int) { return a; }); break;
    case 2: each([](int, int b, int) { return b; }); break;
    case 3: each([](int a, int b, int) { return (a + b) >> 1; }); break;
    case 4: each([](int a, int b, int c) { return Paeth(a, b, c); }); break;
    default: return false;
    }
    return true;
}

// UnfilterRow<4>, four channels at once where the processor has SSE2.
bool UnfilterRgba(int filter, const uchar* in, const uchar* up, uchar* out, int w);

// The w x h image whose pixel data is the zlib stream `in` (`n` bytes; bytes after the stream's
// end are not read), or a null image when the stream is damaged, inflates to more or fewer
// bytes than h rows of a filter byte and 4w pixel bytes, or a row's filter is unknown. The
// memory it takes is the image's own, and the stream is inflated no further than that.
// `rows`, when given, receives on failure the rows it went through (all of them when only the
// stream's checksum fails or it holds too much), or -1 when the stream breaks off somewhere
// in it that the inflater does not tell.
QImage InflateRgba(const uchar* in, size_t n, int w, int h, int* rows = nullptr);

}  // namespace pngrows
