#include "platform/ImageLimit.h"

#include <QImageReader>
#include <QSize>
#include <algorithm>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
int g_held = 0;     // limits held now
int g_outside = 0;  // the limit before the first of them

}  // namespace

int ImageLimit::Megabytes(int64_t bytes)
{
    // Qt compares the image's bytes with the megabytes times 2^20 in an int: below 2048.
    constexpr int64_t kMost = 2047;
    const int64_t mb = bytes <= 0 ? 1 : (bytes + (int64_t(1) << 20) - 1) >> 20;
    return int(std::clamp<int64_t>(mb, 1, kMost));
}

ImageLimit::ImageLimit(const QSize& size, int bytesPerPixel)
{
    const int64_t bytes = int64_t(std::max(0, size.width())) * std::max(0, size.height()) * std::max(1, bytesPerPixel);
    const int need = Megabytes(bytes);
    const std::lock_guard lock(g_mutex);
    const int now = QImageReader::allocationLimit();
    if (g_held++ == 0) {
        g_outside = now;
        QImageReader::setAllocationLimit(need);
    } else if (now < need) {
        QImageReader::setAllocationLimit(need);
    }
}

ImageLimit::~ImageLimit()
{
    const std::lock_guard lock(g_mutex);
    if (--g_held == 0) QImageReader::setAllocationLimit(g_outside);
}

}  // namespace platform
