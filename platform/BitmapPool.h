#pragma once
// Memory for large bitmaps that the process keeps once it is written to. Fresh memory of a few
// hundred MiB costs far more in page faults than one pass of work over it; a bitmap taken here
// reuses the buffer of one of the same size that was let go, or one prepared in the background.
#include <QImage>
#include <QSize>
#include <cstddef>

namespace platform::bitmappool {

// Bitmaps smaller than this come from Qt as usual (a 2048 x 2048 layer is pooled).
inline constexpr std::size_t kMinBytes = std::size_t(16) << 20;
// Buffers kept once their last image is gone, with those in preparation, the oldest given
// back first.
inline constexpr int kKeep = 2;

// An image of `size` and `format` with undefined pixels (a null image when the memory is not
// there). Its buffer comes back to the pool when the image and every copy sharing it are gone.
QImage Take(QSize size, QImage::Format format);
// Makes sure `buffers` buffers (at most kKeep) for Take(size, format) are ready: kept, or
// allocated and written once on a background thread, one at a time; the buffers kept or in
// preparation for that size count, and only those missing are made. A Take of that size before
// one is ready waits for it (the first asked for).
void Prepare(QSize size, QImage::Format format, int buffers = 1);
// Gives `image` memory of its own, as QImage::detach does, but into a buffer from Take when the
// image shares its memory and is large enough to be pooled.
void Detach(QImage& image);
// Gives every kept buffer back to the system (waiting for one in preparation).
void Release();

// What the pool holds now, how many buffers it has allocated in all, and how many Takes found
// no buffer ready (they waited for one in preparation or allocated one).
std::size_t KeptBytes();
int Allocations();
int Misses();
// Waits until a buffer in preparation is ready (tests and benchmarks).
void Settle();
// Tests: the size from which bitmaps are pooled (0: kMinBytes).
void SetMinBytesForTest(std::size_t bytes);
// Tests: a preparation runs only when Settle or a Take waits for it, as on a machine too busy
// to run it before.
void HoldPreparationsForTest(bool hold);

}  // namespace platform::bitmappool
