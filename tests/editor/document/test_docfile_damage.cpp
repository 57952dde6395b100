// Damaged documents at the program's own limits: however many damaged records a file holds and
// wherever they sit, every sound layer is kept and the open ends soon; records past a declared
// count and past the layer limit are read or counted, and the message says which.
#include "editor/document/ClsStore.h"
#include "PngBuild.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using pngbuild::Chunk;

// An RGBA PNG of w x h at `depth` bits a channel holding its first `rows` rows.
QByteArray Png(int w, int h, int depth, int rows, const pngbuild::RowFill& fill = {})
{
    return pngbuild::Png(w, h, fill, depth, rows, 9);
}

struct Rec {
    QByteArray png;
    int32_t side;
    int32_t scaleOffset = 0;
};

QByteArray Document(const std::vector<Rec>& recs, int32_t count)
{
    QByteArray b("mpvf \x08\x00Vellumcraft", 18);
    const auto i32 = [&b](int32_t v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    const auto f32 = [&i32](float v) {
        int32_t u;
        std::memcpy(&u, &v, 4);
        i32(u);
    };
    for (int32_t v : {64, 64, 0, count}) i32(v);
    for (const Rec& r : recs) {
        for (int32_t v : {0, 50, 50, 40, r.side}) i32(v);
        for (float v : {1.0f, 0.0f, 0.0f, float(r.side), float(r.side)}) f32(v);
        i32(r.side);
        for (float v : {0.0f, 0.0f, float(r.side), float(r.side)}) f32(v);
        i32(r.scaleOffset);
        b.append("\xff\xff\0\0\0\0\0\0", 8);  // shown, no clip path
        i32(int32_t(r.png.size()));
        b += r.png;
        b.append('\0');
    }
    return b;
}

ClsStore::ReadResult ReadBytes(const QByteArray& bytes, ClsStore::Document& doc)
{
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ClsStore::ReadDocument(buffer, doc);
}

const QByteArray& Sound32()
{
    static const QByteArray png = Png(32, 32, 8, 32, [](int y, uchar* p) {
        for (int x = 0; x < 32; ++x) p[x * 4 + 1] = uchar(x * 8), p[x * 4 + 2] = uchar(y * 8), p[x * 4 + 3] = 255;
    });
    return png;
}

}  // namespace

// One, two and six damaged records of the side limit (record and PNG header agree), first,
// between and last among three sound 32 x 32 layers: the three are kept, and the open ends soon.
TEST(DocFileDamage, DamagedRecordsNeverCostTheSoundLayersHoweverManyWhereverTheySit)
{
    constexpr int side = 8192;
    // The PNG header's size with one row of pixel data.
    const auto oneRow = [](int depth) {
        QByteArray png = Png(side, 1, depth, 1);
        QByteArray ihdr = png.mid(16, 13);
        qToBigEndian<uint32_t>(side, ihdr.data() + 4);
        return png.left(8) + Chunk("IHDR", ihdr) + png.mid(33);
    };
    // All the rows, the last IDAT chunk's CRC broken.
    QByteArray badCrc = Png(side, side, 8, side);
    badCrc[badCrc.size() - 12 - 1] = char(badCrc[badCrc.size() - 12 - 1] ^ 0x55);
    const struct Kind {
        const char* name;
        QByteArray png;
    } kinds[] = {{"png of one row", oneRow(8)}, {"16-bit png of one row", oneRow(16)}, {"last IDAT's CRC broken", badCrc}};
    qint64 slowest = 0;
    for (const Kind& k : kinds) {
        for (int damaged : {1, 2, 6}) {
            for (int pos : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message() << damaged << " x " << k.name << " at " << pos);
                std::vector<Rec> recs(3, {Sound32(), 32});
                recs.insert(recs.begin() + pos, size_t(damaged), {k.png, side});
                ClsStore::Document d;
                QElapsedTimer t;
                t.start();
                const ClsStore::ReadResult r = ReadBytes(Document(recs, int32_t(recs.size())), d);
                const qint64 ms = t.elapsed();
                ASSERT_EQ(d.Layers.size(), 3u) << ClsStore::DamageMessage(r).toStdString();
                for (const IconLayer& l : d.Layers) EXPECT_EQ(l.Image.size(), QSize(32, 32));
                EXPECT_EQ(r.lost, damaged);
                EXPECT_LT(ms, 10000);  // a bound no sound machine comes near: an open takes milliseconds here
                slowest = std::max(slowest, ms);
            }
        }
    }
    std::printf("slowest open: %lld ms\n", static_cast<long long>(slowest));
}

// A count too low, then a record the reader refuses among sound ones: the reader passes over it
// and goes on, and says what it could not read.
TEST(DocFileDamage, RecordsPastTheCountAreReadOnAfterABadOne)
{
    const std::vector<Rec> recs = {{Sound32(), 32}, {Sound32(), 32, 1000}, {Sound32(), 32}, {Sound32(), 32}};
    const struct Case {
        int32_t count;
        int32_t lost, extra, lostExtra;
        const char* message;
    } cases[] = {
        {1, 0, 2, 1, "The file is damaged: 3 more layers follow the 1 it declares. 1 of them could not be read; "
                     "the others were read as well."},
        {2, 1, 2, 0, "1 of 2 layers could not be read.\n"
                     "The file is damaged: 2 more layers follow the 2 it declares. They were read as well."},
        {4, 1, 0, 0, "1 of 4 layers could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ClsStore::Document d;
        const ClsStore::ReadResult r = ReadBytes(Document(recs, c.count), d);
        EXPECT_EQ(r.status, ClsStore::ReadStatus::Damaged);
        EXPECT_EQ(d.Layers.size(), 3u);
        EXPECT_EQ(r.lost, c.lost);
        EXPECT_EQ(r.extra, c.extra);
        EXPECT_EQ(r.lostExtra, c.lostExtra);
        EXPECT_FALSE(r.damagedEnd);
        EXPECT_EQ(ClsStore::DamageMessage(r), QString::fromUtf8(c.message));
    }
    // The last record refused: nothing follows it that could be read.
    ClsStore::Document d;
    const ClsStore::ReadResult r = ReadBytes(Document({{Sound32(), 32}, {Sound32(), 32, 1000}}, 1), d);
    EXPECT_EQ(d.Layers.size(), 1u);
    EXPECT_EQ(ClsStore::DamageMessage(r),
              QStringLiteral("The file is damaged: 1 more layer follows the 1 it declares. It could not be read."));
}

// Whole records past the layer limit are counted and the message says they were left out.
TEST(DocFileDamage, LayersPastTheLimitAreCountedAndNamed)
{
    const QByteArray tiny = Png(1, 1, 8, 1);
    const struct Case {
        int32_t records, count;
        int32_t pastLimit, extra;
        const char* message;
    } cases[] = {
        {32767, 32767, 27766, 0,
         "The file is damaged: it declares 32767 layers. The first 5001 whole layers it holds were read; 27766 "
         "more whole layers were left out, as a document holds at most 5001 layers."},
        {6000, 1, 999, 5000,
         "The file is damaged: 5000 more layers follow the 1 it declares. They were read as well. 999 more whole "
         "layers were left out, as a document holds at most 5001 layers."},
        {5002, 5001, 1, 0,
         "The file is damaged: 1 more whole layer follows the 5001 it declares. It was left out, as a document holds "
         "at most 5001 layers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        ClsStore::Document d;
        const ClsStore::ReadResult r = ReadBytes(Document(std::vector<Rec>(size_t(c.records), {tiny, 1}), c.count), d);
        EXPECT_EQ(d.Layers.size(), 5001u);
        EXPECT_EQ(r.pastLimit, c.pastLimit);
        EXPECT_EQ(r.extra, c.extra);
        EXPECT_EQ(r.lost, 0);
        EXPECT_EQ(ClsStore::DamageMessage(r), QString::fromUtf8(c.message));
    }
}
