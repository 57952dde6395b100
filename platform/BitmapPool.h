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
// Buffers kept once their last image is gone, with the one in preparation, the oldest given
// back first.
inline constexpr int kKeep = 2;

// An image of `size` and `format` with undefined pixels (a null image when the memory is not
// there). Its buffer comes back to the pool when the image and every copy sharing it are gone.
QImage Take(QSize size, QImage::Format format);
// Makes sure a buffer for Take(size, format) is ready: one kept, or one allocated and written
// once on a background thread. A Take of that size before it is ready waits for it.
void Prepare(QSize size, QImage::Format format);
// Gives `image` memory of its own, as QImage::detach does, but into a buffer from Take when the
// image shares its memory and is large enough to be pooled.
void Detach(QImage& image);
// Gives every kept buffer back to the system (waiting for one in preparation).
void Release();

// What the pool holds now, and how many buffers it has allocated in all.
std::size_t KeptBytes();
int Allocations();
// Waits until a buffer in preparation is ready (tests and benchmarks).
void Settle();
// Tests: the size from which bitmaps are pooled (0: kMinBytes).
void SetMinBytesForTest(std::size_t bytes);

}  // namespace platform::bitmappool
