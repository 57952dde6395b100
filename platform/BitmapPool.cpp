/*
 * Keeps page-aligned buffers for large QImages in one global Pool, each rounded up to whole 2 MiB
 * pages. Take reuses a kept buffer of exactly that size, else waits for a matching preparation,
 * else allocates. m_live tracks the buffer until the image's cleanup, GiveBack, moves it to
 * m_kept. Prepare chains std::async allocations so they run one after another; Harvest moves
 * finished ones to m_kept in order, and Trim frees the oldest kept buffers beyond kKeep. Blocking
 * waits and frees happen with the mutex released.
 */
#include "platform/BitmapPool.h"

#include <QColorSpace>
#include <QGlobalStatic>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform::bitmappool {
namespace {

// This is 2 MiB. Every pooled size is rounded up to a multiple of it, which aligned_alloc also
// requires of the size.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct Block {
    uchar* data = nullptr;
    std::size_t bytes = 0;  // a multiple of kHugePage
};

Block Allocate(std::size_t bytes)
{
#ifdef __linux__
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not null, so it becomes an empty Block, whose null data
    // marks the failure.
    if (p == MAP_FAILED) return {};
    // Whole 2 MiB pages where the system grants them: a few hundred faults instead of tens of
    // thousands on the first write.
    madvise(p, bytes, MADV_HUGEPAGE);
    return {static_cast<uchar*>(p), bytes};
#else
    return {static_cast<uchar*>(std::aligned_alloc(kHugePage, bytes)), bytes};
#endif
}

void Free(const Block& b)
{
    if (!b.data) return;
#ifdef __linux__
    munmap(b.data, b.bytes);
#else
    std::free(b.data);
#endif
}

// Writes every page once, so that the pages are in place when the bitmap is first drawn.
Block AllocateWritten(std::size_t bytes)
{
    Block b = Allocate(bytes);
    if (b.data)
        for (std::size_t i = 0; i < b.bytes; i += 4096) b.data[i] = 0;
    return b;
}

class Pool {
public:
    ~Pool() { Release(); }

    Block Take(std::size_t bytes)
    {
        std::unique_lock lock(m_mutex);
        Harvest();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->bytes != bytes) continue;
            const Block b = *it;
            m_kept.erase(it);
            m_live[b.data] = b.bytes;
            return b;
        }
        ++m_misses;
        Block b;
        // The oldest matching preparation is taken. Because preparations run one after another,
        // waiting for it can also mean waiting for those started before it.
        const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                          [bytes](const Pending& p) { return p.bytes == bytes; });
        if (pending != m_pending.end()) {
            // The future is copied before erase destroys the element. The lock is dropped while
            // waiting, so other threads can give back and take buffers.
            const std::shared_future<Block> ready = pending->block;
            m_pending.erase(pending);
            lock.unlock();
            b = ready.get();
            lock.lock();
        } else {
            lock.unlock();
            b = Allocate(bytes);
            lock.lock();
            if (b.data) ++m_allocations;
        }
        if (b.data) m_live[b.data] = b.bytes;
        return b;
    }

    void Prepare(std::size_t bytes, int buffers)
    {
        std::deque<Block> dropped;
        {
            std::lock_guard lock(m_mutex);
            Harvest();
            int ready = 0;
            // Buffers of this size that are kept or pending count as ready: with buffers 2 and one
            // already kept, one preparation starts.
            for (const Block& b : m_kept) ready += b.bytes == bytes;
            for (const Pending& p : m_pending) ready += p.bytes == bytes;
            // One at a time: each preparation starts once the one before it is done.
            for (; ready < std::min(buffers, kKeep) && int(m_pending.size()) < kKeep; ++ready) {
                // Each job waits for the last pending one. The default future is not valid, so an
                // empty queue means no wait.
                const std::shared_future<Block> before = m_pending.empty() ? std::shared_future<Block>() : m_pending.back().block;
                const auto prepare = [before, bytes] {
                    if (before.valid()) before.wait();
                    return AllocateWritten(bytes);
                };
                try {
                    // With hold set, the job is deferred. It runs only when its future is waited
                    // for, and Harvest never sees it as ready.
                    m_pending.push_back({std::async(hold ? std::launch::deferred : std::launch::async, prepare).share(), bytes});
                } catch (const std::system_error&) {
                    break;  // no thread to spare: Take allocates when it is called
                }
                ++m_allocations;
            }
            Trim(dropped);  // the buffers asked for count before the older ones
        }
        for (const Block& b : dropped) Free(b);
    }

    void Back(void* data)
    {
        std::deque<Block> dropped;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_live.find(data);
            // A pointer that the pool never handed out, or one already given back, is ignored.
            if (it == m_live.end()) return;
            m_kept.push_back(Block{static_cast<uchar*>(it->first), it->second});
            m_live.erase(it);
            Trim(dropped);
        }
        for (const Block& b : dropped) Free(b);
    }

    void Release()
    {
        std::deque<Block> dropped;
        std::deque<Pending> pending;
        {
            std::lock_guard lock(m_mutex);
            dropped.swap(m_kept);
            pending.swap(m_pending);
        }
        // get() waits for each preparation and runs a deferred one here. Failed ones carry null
        // data, which Free skips.
        for (const Pending& p : pending) dropped.push_back(p.block.get());
        for (const Block& b : dropped) Free(b);
    }

    void Settle()
    {
        std::deque<Pending> pending;
        {
            std::lock_guard lock(m_mutex);
            pending.swap(m_pending);
        }
        for (const Pending& p : pending) p.block.wait();
        std::lock_guard lock(m_mutex);
        for (const Pending& p : pending)
            if (p.block.get().data) m_kept.push_back(p.block.get());
    }

    std::size_t KeptBytes()
    {
        std::lock_guard lock(m_mutex);
        Harvest();
        std::size_t n = 0;
        for (const Block& b : m_kept) n += b.bytes;
        return n;
    }

    int Allocations()
    {
        std::lock_guard lock(m_mutex);
        return m_allocations;
    }

    int Misses()
    {
        std::lock_guard lock(m_mutex);
        return m_misses;
    }

    // These are atomic because PooledBytes and Prepare read them without the mutex.
    std::atomic<std::size_t> minBytes{kMinBytes};
    std::atomic<bool> hold{false};

private:
    struct Pending {
        std::shared_future<Block> block;
        std::size_t bytes = 0;
    };

    // Moves the oldest kept buffers to `dropped` while more than kKeep are kept or in
    // preparation (the lock held).
    void Trim(std::deque<Block>& dropped)
    {
        // Only kept buffers can be dropped, so with kKeep or more in preparation the total stays
        // above kKeep.
        while (!m_kept.empty() && m_kept.size() + m_pending.size() > std::size_t(kKeep)) {
            dropped.push_back(m_kept.front());
            m_kept.pop_front();
        }
    }

    // Preparations that have finished join the kept buffers, in the order they were asked
    // for (the lock held).
    void Harvest()
    {
        while (!m_pending.empty() &&
               m_pending.front().block.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            const Block b = m_pending.front().block.get();
            m_pending.pop_front();
            if (b.data) m_kept.push_back(b);
        }
    }

    std::mutex m_mutex;
    std::deque<Block> m_kept;  // oldest first
    // Buffers handed out by Take and not yet given back, mapped from data pointer to rounded size.
    std::unordered_map<void*, std::size_t> m_live;
    std::deque<Pending> m_pending;  // in the order they run
    int m_allocations = 0;
    int m_misses = 0;
};

// g_pool() yields null once the pool is destroyed at exit. The functions below check for that,
// directly or through PooledBytes.
Q_GLOBAL_STATIC(Pool, g_pool)

// An image's cleanup: its buffer goes back to the pool (after the pool is gone, at exit, it is
// left to the system).
void GiveBack(void* data)
{
    if (Pool* p = g_pool()) p->Back(data);
}

// Bytes per line as Qt lays out an image of its own; -1 where the pool does not take it.
qsizetype PooledBytes(QSize size, QImage::Format format, qsizetype& bytesPerLine)
{
    if (size.isEmpty() || format == QImage::Format_Invalid) return -1;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (depth < 8) return -1;
    // Rows are rounded up to 4 bytes. A 2048 x 2048 image at 32 bits gives 8192 bytes per line and
    // 16 MiB in all, which is just pooled at kMinBytes.
    const qint64 bpl = ((qint64(size.width()) * depth + 31) >> 5) << 2;
    const qint64 bytes = bpl * size.height();
    const Pool* p = g_pool();
    if (!p || bytes < qint64(p->minBytes) || bpl > INT_MAX || bytes > (qint64(1) << 40)) return -1;
    bytesPerLine = qsizetype(bpl);
    // Rounded up to whole 2 MiB pages: 16 MiB + 1 byte takes 18 MiB.
    return qsizetype((std::size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage);
}

}  // namespace

QImage Take(QSize size, QImage::Format format)
{
    qsizetype bpl = 0;
    const qsizetype bytes = PooledBytes(size, format, bpl);
    if (bytes < 0) return QImage(size, format);
    const Block b = g_pool()->Take(std::size_t(bytes));
    if (!b.data) return QImage();
    // Qt calls GiveBack with b.data when the last image sharing this buffer is gone.
    QImage image(b.data, size.width(), size.height(), bpl, format, GiveBack, b.data);
    // If the image could not be made, the buffer is given back at once.
    if (image.isNull()) GiveBack(b.data);
    return image;
}

void Prepare(QSize size, QImage::Format format, int buffers)
{
    qsizetype bpl = 0;
    const qsizetype bytes = PooledBytes(size, format, bpl);
    if (bytes >= 0) g_pool()->Prepare(std::size_t(bytes), buffers);
}

void Detach(QImage& image)
{
    qsizetype bpl = 0;
    // Images that are null, hold their memory alone, or are too small to pool take the plain
    // QImage path.
    if (image.isNull() || image.isDetached() || PooledBytes(image.size(), image.format(), bpl) < 0) {
        image.detach();
        return;
    }
    QImage copy = Take(image.size(), image.format());
    // memcpy needs the same row layout on both sides.
    if (copy.isNull() || copy.bytesPerLine() != image.bytesPerLine()) {
        image.detach();
        return;
    }
    std::memcpy(copy.bits(), image.constBits(), std::size_t(image.sizeInBytes()));
    // memcpy copies only the pixels, so the colour table, resolution, offset, pixel ratio, colour
    // space and texts are copied by hand.
    copy.setColorTable(image.colorTable());
    copy.setDotsPerMeterX(image.dotsPerMeterX());
    copy.setDotsPerMeterY(image.dotsPerMeterY());
    copy.setOffset(image.offset());
    copy.setDevicePixelRatio(image.devicePixelRatio());
    copy.setColorSpace(image.colorSpace());
    for (const QString& key : image.textKeys()) copy.setText(key, image.text(key));
    image = std::move(copy);
}

void Settle()
{
    if (Pool* p = g_pool()) p->Settle();
}

void Release()
{
    if (Pool* p = g_pool()) p->Release();
}

std::size_t KeptBytes()
{
    Pool* p = g_pool();
    return p ? p->KeptBytes() : 0;
}

int Allocations()
{
    Pool* p = g_pool();
    return p ? p->Allocations() : 0;
}

int Misses()
{
    Pool* p = g_pool();
    return p ? p->Misses() : 0;
}

void HoldPreparationsForTest(bool hold)
{
    if (Pool* p = g_pool()) p->hold = hold;
}

void SetMinBytesForTest(std::size_t bytes)
{
    if (Pool* p = g_pool()) p->minBytes = bytes ? bytes : kMinBytes;
}

}  // namespace platform::bitmappool
