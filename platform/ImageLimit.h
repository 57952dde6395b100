#pragma once
// Qt's image readers refuse an image past one process-wide allocation limit. A decode holds an
// ImageLimit for the image it reads, so what it decodes depends on that image alone: while any
// is held the limit covers the largest image of those held, and once the last one ends the
// limit is back to what it was. Whatever the callers check about sizes is theirs to check.
// Qt reads the limit without a lock: decodes that run side by side are covered by one
// ImageLimit for the largest of them, taken before they start, so none of theirs changes it.
#include <cstdint>

class QSize;

namespace platform {

class ImageLimit {
public:
    // Room for an image of `size` at `bytesPerPixel` (8 covers every format Qt's readers make).
    explicit ImageLimit(const QSize& size, int bytesPerPixel = 8);
    ~ImageLimit();
    ImageLimit(const ImageLimit&) = delete;
    ImageLimit& operator=(const ImageLimit&) = delete;

    // Megabytes of Qt's limit that let an image of `bytes` be read (at least 1: 0 means no limit).
    static int Megabytes(int64_t bytes);
};

}  // namespace platform
