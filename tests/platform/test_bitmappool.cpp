#include "platform/BitmapPool.h"

#include <QPainter>
#include <QThread>
#include <vector>
#include <gtest/gtest.h>

namespace pool = platform::bitmappool;

namespace {
class BitmapPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool::SetMinBytesForTest(std::size_t(1) << 20);
        pool::Release();
    }
    void TearDown() override
    {
        pool::Release();
        pool::SetMinBytesForTest(0);
    }
    // 1000 x 600 ARGB32: 2.4 MB, kept as 4 MiB.
    const QSize side{1000, 600};
    static constexpr std::size_t kBlock = std::size_t(4) << 20;
};
}  // namespace

// A bitmap's memory comes back for the next of its size once every copy sharing it is gone;
// the image behaves as one of Qt's own meanwhile.
TEST_F(BitmapPool, MemoryLetGoServesTheNextBitmapOfItsSize)
{
    const int before = pool::Allocations();
    QImage a = pool::Take(side, QImage::Format_ARGB32);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.bytesPerLine(), 4000);
    const uchar* memory = a.constBits();
    a.fill(qRgba(10, 20, 30, 40));
    {
        QPainter g(&a);
        g.fillRect(QRect(5, 5, 10, 10), Qt::red);
    }
    EXPECT_EQ(a.constBits(), memory) << "an image alone writes its own memory";
    EXPECT_EQ(a.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(a.pixel(999, 599), qRgba(10, 20, 30, 40));

    QImage shared = a;
    QImage written = a;
    written.setPixel(0, 0, 0);  // a write to a shared image copies it first
    EXPECT_NE(written.constBits(), memory);
    EXPECT_EQ(a.pixel(0, 0), qRgba(10, 20, 30, 40));
    a = QImage();
    EXPECT_EQ(pool::KeptBytes(), 0u) << "a copy still uses the memory";
    shared = QImage();
    EXPECT_EQ(pool::KeptBytes(), kBlock);

    const QImage again = pool::Take(side, QImage::Format_ARGB32);
    EXPECT_EQ(again.constBits(), memory);
    EXPECT_EQ(pool::KeptBytes(), 0u);
    const QImage other = pool::Take(QSize(2000, 600), QImage::Format_ARGB32);
    EXPECT_NE(other.constBits(), memory);
    EXPECT_EQ(pool::Allocations(), before + 2);

    // Small bitmaps and formats under a byte a pixel are Qt's own.
    const QImage small = pool::Take(QSize(100, 100), QImage::Format_ARGB32);
    const QImage mono = pool::Take(QSize(8000, 4000), QImage::Format_Mono);
    EXPECT_FALSE(small.isNull());
    EXPECT_FALSE(mono.isNull());
    EXPECT_EQ(pool::Allocations(), before + 2);
}

TEST_F(BitmapPool, KeepsABoundedNumberAndGivesItAllBack)
{
    {
        std::vector<QImage> images;
        for (int i = 0; i < pool::kKeep + 2; ++i) images.push_back(pool::Take(side, QImage::Format_ARGB32));
    }
    EXPECT_EQ(pool::KeptBytes(), pool::kKeep * kBlock);
    pool::Release();
    EXPECT_EQ(pool::KeptBytes(), 0u);
}

// A prepared buffer serves the next Take of its size, whether or not it is ready yet; a
// second Prepare of that size allocates nothing more.
TEST_F(BitmapPool, PreparedMemoryServesTheNextTake)
{
    for (const bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "ready" : "still in preparation");
        pool::Release();
        const int before = pool::Allocations();
        pool::Prepare(side, QImage::Format_ARGB32);
        if (waitFirst) {
            while (pool::KeptBytes() == 0) QThread::msleep(1);
        }
        pool::Prepare(side, QImage::Format_ARGB32);
        QImage a = pool::Take(side, QImage::Format_ARGB32);
        ASSERT_FALSE(a.isNull());
        a.fill(Qt::blue);
        EXPECT_EQ(a.pixel(999, 599), qRgb(0, 0, 255));
        EXPECT_EQ(pool::Allocations(), before + 1);
        EXPECT_EQ(pool::KeptBytes(), 0u);
    }
}

// Prepare(n) makes n buffers ready however many were kept: none, one, or already n (at most
// kKeep); the Takes that follow find them all ready.
TEST_F(BitmapPool, PrepareMakesAsManyBuffersReadyAsAskedFor)
{
    struct Case {
        int kept, asked, made;
    };
    for (const bool held : {false, true}) {
        for (const Case c : {Case{0, 2, 2}, Case{1, 2, 1}, Case{2, 2, 0}, Case{0, pool::kKeep + 1, pool::kKeep}}) {
            SCOPED_TRACE(testing::Message() << (held ? "held back, " : "") << c.kept << " kept, " << c.asked << " asked for");
            pool::Release();
            {
                std::vector<QImage> images;
                for (int i = 0; i < c.kept; ++i) images.push_back(pool::Take(side, QImage::Format_ARGB32));
            }
            pool::HoldPreparationsForTest(held);
            const int before = pool::Allocations();
            pool::Prepare(side, QImage::Format_ARGB32, c.asked);
            pool::Settle();
            pool::HoldPreparationsForTest(false);
            const int ready = std::min(c.asked, pool::kKeep);
            EXPECT_EQ(pool::Allocations(), before + c.made);
            EXPECT_EQ(pool::KeptBytes(), std::size_t(ready) * kBlock);
            const int missed = pool::Misses();
            std::vector<QImage> images;
            for (int i = 0; i < ready; ++i) images.push_back(pool::Take(side, QImage::Format_ARGB32));
            EXPECT_EQ(pool::Misses(), missed);
            for (const QImage& image : images) EXPECT_FALSE(image.isNull());
        }
    }
}

// A buffer comes back each time its image is gone, however often it has been reused, and the
// buffers kept count the one in preparation: a preparation of another size takes the place
// of the oldest.
TEST_F(BitmapPool, EveryBufferComesBackAndTheBoundCountsPreparations)
{
    const int before = pool::Allocations();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QImage a = pool::Take(side, QImage::Format_ARGB32);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(pool::KeptBytes(), 0u);
        a = QImage();
        EXPECT_EQ(pool::KeptBytes(), kBlock);
    }
    EXPECT_EQ(pool::Allocations(), before + 1);

    {
        const QImage a = pool::Take(side, QImage::Format_ARGB32), b = pool::Take(side, QImage::Format_ARGB32);
    }
    ASSERT_EQ(pool::KeptBytes(), 2 * kBlock);
    const QSize wider(2000, 600);  // kept as 6 MiB
    pool::Prepare(wider, QImage::Format_ARGB32);
    pool::Settle();
    EXPECT_EQ(pool::KeptBytes(), kBlock + (std::size_t(6) << 20));
}

// Detach copies a shared image into pooled memory (the prepared buffer where there is one),
// keeping pixels and metadata; an image alone, or a small one, is left to Qt.
TEST_F(BitmapPool, DetachCopiesASharedImageIntoPooledMemory)
{
    QImage layer(side, QImage::Format_ARGB32);
    layer.fill(qRgba(1, 2, 3, 4));
    layer.setPixel(999, 599, qRgba(9, 8, 7, 6));
    layer.setDotsPerMeterX(5000);
    layer.setText(QStringLiteral("k"), QStringLiteral("v"));
    const QImage undo = layer;
    pool::Prepare(side, QImage::Format_ARGB32);
    pool::Settle();
    const int before = pool::Allocations();
    pool::Detach(layer);
    EXPECT_NE(layer.constBits(), undo.constBits());
    EXPECT_EQ(layer, undo);
    EXPECT_EQ(layer.dotsPerMeterX(), 5000);
    EXPECT_EQ(layer.text(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(pool::Allocations(), before) << "the prepared buffer serves it";
    EXPECT_EQ(pool::KeptBytes(), 0u);

    const uchar* own = layer.constBits();
    pool::Detach(layer);
    EXPECT_EQ(layer.constBits(), own) << "an image alone keeps its memory";
    layer.setPixel(0, 0, 0);
    EXPECT_EQ(undo.pixel(0, 0), qRgba(1, 2, 3, 4));
    layer = QImage();
    EXPECT_EQ(pool::KeptBytes(), kBlock);

    QImage small(100, 100, QImage::Format_ARGB32);
    small.fill(Qt::red);
    const QImage smallCopy = small;
    pool::Detach(small);
    EXPECT_NE(small.constBits(), smallCopy.constBits());
    EXPECT_EQ(small, smallCopy);
    EXPECT_EQ(pool::Allocations(), before);
}
