#include "editor/document/PngRows.h"

#include <QtEndian>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pngrows {
namespace {

#if defined(__SSE2__)

// RGBA as stored to ARGB32's bytes (B, G, R, A in memory): R and B change places. The filters
// work on each channel alone, so they are undone on the pixels as the image lays them out.
inline uint32_t Swap(uint32_t v) { return (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16; }

inline __m128i Swap4(__m128i v)
{
    const __m128i ag = _mm_set1_epi32(int(0xFF00FF00u)), r = _mm_set1_epi32(0x00FF0000), b = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(v, ag),
                        _mm_or_si128(_mm_and_si128(_mm_slli_epi32(v, 16), r), _mm_and_si128(_mm_srli_epi32(v, 16), b)));
}

inline __m128i Load1(const uchar* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(int(v));
}

// One stored pixel, its channels swapped, as four 16-bit lanes.
inline __m128i Pixel16(const uchar* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Swap(v))), _mm_setzero_si128());
}

inline void Store1(uchar* p, __m128i v)
{
    const uint32_t u = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &u, 4);
}

inline void Store16(uchar* p, __m128i v) { Store1(p, _mm_packus_epi16(v, v)); }

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Pick(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

#endif

}  // namespace

bool UnfilterRgba(int filter, const uchar* in, const uchar* up, uchar* out, int w)
{
#if defined(__SSE2__)
    int x = 0;
    switch (filter) {
    case 0:
    case 2:
        // No pixel depends on its neighbour: four at a time, each block read before it is written.
        for (; x + 4 <= w; x += 4) {
            __m128i v = Swap4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x)));
            if (filter == 2) v = _mm_add_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + 4 * x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), v);
        }
        for (; x < w; ++x) {
            __m128i v = Pixel16(in + 4 * x);
            if (filter == 2) v = _mm_add_epi16(v, _mm_unpacklo_epi8(Load1(up + 4 * x), _mm_setzero_si128()));
            Store16(out + 4 * x, _mm_and_si128(v, _mm_set1_epi16(0xFF)));
        }
        return true;
    case 1: {
        __m128i a = _mm_setzero_si128();
        for (; x < w; ++x) {
            a = _mm_add_epi8(a, _mm_packus_epi16(Pixel16(in + 4 * x), _mm_setzero_si128()));
            Store1(out + 4 * x, a);
        }
        return true;
    }
    case 3: {
        const __m128i low = _mm_set1_epi16(0xFF), z = _mm_setzero_si128();
        __m128i a = z;
        for (; x < w; ++x) {
            const __m128i b = _mm_unpacklo_epi8(Load1(up + 4 * x), z);
            a = _mm_and_si128(_mm_add_epi16(Pixel16(in + 4 * x), _mm_srli_epi16(_mm_add_epi16(a, b), 1)), low);
            Store16(out + 4 * x, a);
        }
        return true;
    }
    case 4: {
        const __m128i low = _mm_set1_epi16(0xFF), z = _mm_setzero_si128();
        __m128i a = z, c = z;
        for (; x < w; ++x) {
            const __m128i b = _mm_unpacklo_epi8(Load1(up + 4 * x), z);
            const __m128i db = _mm_sub_epi16(b, c), da = _mm_sub_epi16(a, c);
            const __m128i pa = Abs16(db), pb = Abs16(da), pc = Abs16(_mm_add_epi16(da, db));
            const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // Ties go to a, then b, then c.
            __m128i near = Pick(_mm_cmpeq_epi16(pc, least), c, b);
            near = Pick(_mm_cmpeq_epi16(pb, least), b, near);
            near = Pick(_mm_cmpeq_epi16(pa, least), a, near);
            a = _mm_and_si128(_mm_add_epi16(Pixel16(in + 4 * x), near), low);
            c = b;
            Store16(out + 4 * x, a);
        }
        return true;
    }
    default: return false;
    }
#else
    return UnfilterRow<4>(filter, in, up, out, w);
#endif
}

QImage InflateRgba(const uchar* in, size_t n, int w, int h, int* rows)
{
    int got = -1;
    struct Report {
        int* to;
        const int& got;
        ~Report()
        {
            if (to) *to = got;
        }
    } report{rows, got};
    if (w < 1 || h < 1) return QImage();
    const size_t stride = size_t(w) * 4, rowBytes = stride + 1, total = rowBytes * size_t(h);
    // A zlib header: deflate with a window of at most 32 KiB, no preset dictionary.
    if (n < 2 || (in[0] & 0x0F) != 8 || (in[0] >> 4) > 7 || ((in[0] << 8) | in[1]) % 31 != 0 || (in[1] & 0x20) != 0) {
        got = 0;
        return QImage();
    }
    // The rows are inflated into the image's own memory, which holds h bytes more than its
    // pixels (the filter bytes); row y is unfiltered from y * (4w + 1) + 1 to y * 4w, so what
    // it writes lies before what is still to be read.
    std::unique_ptr<uchar, void (*)(void*)> mem(static_cast<uchar*>(std::malloc(total)), std::free);
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!mem || !inflater) return QImage();
    // At most `total` bytes: the inflater stops where the memory ends. The stream's Adler-32
    // follows its deflate data.
    size_t used = 0, out = 0;
    switch (libdeflate_deflate_decompress_ex(inflater.get(), in + 2, n - 2, mem.get(), total, &used, &out)) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_INSUFFICIENT_SPACE: got = h; return QImage();  // a byte past the image
    default: return QImage();
    }
    if (out < total) {
        got = int(out / rowBytes);
        return QImage();
    }
    const uchar* sum = in + 2 + used;
    if (n - 2 - used < 4 || libdeflate_adler32(1, mem.get(), total) != qFromBigEndian<uint32_t>(sum)) {
        got = h;
        return QImage();
    }
    uchar* base = mem.get();
    const std::vector<uchar> zeros(stride, 0);  // the row above the first
    for (int y = 0; y < h; ++y) {
        const uchar* row = base + size_t(y) * rowBytes;
        const uchar* up = y == 0 ? zeros.data() : base + size_t(y - 1) * stride;
        if (!UnfilterRgba(row[0], row + 1, up, base + size_t(y) * stride, w)) {
            got = y;
            return QImage();
        }
    }
    QImage image(base, w, h, qsizetype(stride), QImage::Format_ARGB32, [](void* p) { std::free(p); }, base);
    if (image.isNull()) return QImage();
    mem.release();  // the image's now
    got = h;
    return image;
}

}  // namespace pngrows
