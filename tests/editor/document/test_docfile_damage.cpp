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

ClsStore::ReadResult ReadBytes(const QByteArray& bytes, ClsStore::Document& doc,
                               const ClsStore::Limits& limits = ClsStore::Limits())
{
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ClsStore::ReadDocument(buffer, doc, limits);
}

// The last IDAT chunk's CRC broken.
QByteArray BrokenCrc(QByteArray png)
{
    png[png.size() - 12 - 1] = char(png[png.size() - 12 - 1] ^ 0x55);
    return png;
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
    const QByteArray badCrc = BrokenCrc(Png(side, side, 8, side));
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
                EXPECT_EQ(r.lost + r.overPixels, damaged);  // a side-limit layer has no room beside them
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

// Whole records past the layer limit are counted and the message says they were left out;
// only layers kept count against the limit, so a damaged record lets the next one in.
TEST(DocFileDamage, LayersPastTheLimitAreCountedAndNamed)
{
    const QByteArray tiny = Png(1, 1, 8, 1);
    const struct Case {
        int32_t records, count;
        int broken;  // the record whose IDAT CRC is broken; -1: none
        int32_t pastLimit, extra, lost;
        const char* message;
    } cases[] = {
        {32767, 32767, -1, 27766, 0, 0,
         "The file is damaged: it declares 32767 layers. The first 5001 whole layers it holds were read; 27766 "
         "more whole layers were left out, as a document holds at most 5001 layers."},
        {6000, 1, -1, 999, 5000, 0,
         "The file is damaged: 5000 more layers follow the 1 it declares. They were read as well. 999 more whole "
         "layers were left out, as a document holds at most 5001 layers."},
        {5002, 5001, -1, 1, 0, 0,
         "The file is damaged: 1 more whole layer follows the 5001 it declares. It was left out, as a document holds "
         "at most 5001 layers."},
        {5003, 5003, 10, 1, 0, 1,
         "The file is damaged: it declares 5003 layers. The first 5001 whole layers it holds were read; 1 more whole "
         "layer was left out, as a document holds at most 5001 layers.\n1 layer in it could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        std::vector<Rec> recs(size_t(c.records), {tiny, 1});
        if (c.broken >= 0) recs[size_t(c.broken)].png = BrokenCrc(tiny);
        ClsStore::Document d;
        const ClsStore::ReadResult r = ReadBytes(Document(recs, c.count), d);
        EXPECT_EQ(d.Layers.size(), 5001u);
        EXPECT_EQ(r.pastLimit, c.pastLimit);
        EXPECT_EQ(r.extra, c.extra);
        EXPECT_EQ(r.lost, c.lost);
        EXPECT_EQ(ClsStore::DamageMessage(r), QString::fromUtf8(c.message));
    }
}

namespace {

// A PNG of w x h that passes every check short of inflating it whole: its chunks and their
// CRCs are sound, and only its end is damaged (the stream's Adler-32, a filter byte 5 in the
// last row, or the last row a byte short).
enum class End { Sound, Adler, Filter, Short };
QByteArray EndDamaged(int w, int h, End end)
{
    const qsizetype rowBytes = 1 + qsizetype(w) * 4;
    QByteArray raw(rowBytes * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar* p = reinterpret_cast<uchar*>(raw.data()) + y * rowBytes + 1 + x * 4;
            p[0] = uchar(x), p[1] = uchar(y), p[3] = 255;
        }
    if (end == End::Filter) raw[rowBytes * (h - 1)] = 5;
    if (end == End::Short) raw.chop(1);
    std::vector<Bytef> out(compressBound(uLong(raw.size())));
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 1);
    QByteArray idat(reinterpret_cast<const char*>(out.data()), qsizetype(n));
    if (end == End::Adler) idat[idat.size() - 1] = char(idat[idat.size() - 1] ^ 0x01);
    QByteArray ihdr(13, '\0');
    qToBigEndian<uint32_t>(uint32_t(w), ihdr.data());
    qToBigEndian<uint32_t>(uint32_t(h), ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", {});
}

}  // namespace

// Records that fail only at their end, before sound layers, at a scale of 1/32 (a side of 256,
// a budget of one such layer): their failed decodes are charged to a bound of their own, so the
// sound layers are all kept; past that bound the rest are left out, and the message says which
// were damaged and which were left out for a limit.
TEST(DocFileDamage, DecodesThatFailAtTheirEndCostTheSoundLayersNothing)
{
    ClsStore::Limits limits;
    limits.maxSide = 256;
    limits.maxPixelBytes = 256 * 256 * 4;
    const struct Case {
        int bad, sound, w, h;
        int32_t kept, overFailed;
        const char* message;
    } cases[] = {
        {2, 1, 256, 256, 1, 0, "2 of 3 layers could not be read."},
        {6, 4, 128, 128, 4, 0, "6 of 10 layers could not be read."},
        {6, 3, 128, 170, 3, 0, "6 of 9 layers could not be read."},  // the sound three fill the budget
        {5, 1, 256, 256, 0, 2,
         "4 of 6 layers could not be read.\n2 layers were left out, as the layers that could not be read took all "
         "the time one open spends on such layers."},
    };
    for (const End end : {End::Adler, End::Filter, End::Short}) {
        const QByteArray sound = EndDamaged(256, 256, End::Sound);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bad << " bad, end " << int(end) << ", " << c.w << " x " << c.h);
            std::vector<Rec> recs(size_t(c.bad), {EndDamaged(c.w, c.h, end), 0});
            recs.insert(recs.end(), size_t(c.sound), {EndDamaged(c.w, c.h, End::Sound), 0});
            for (Rec& r : recs) r.side = c.w;
            QByteArray b = Document(recs, int32_t(recs.size()));
            // Records of w x h: the height fields of each record.
            for (qsizetype at = 34; at < b.size();) {
                qToLittleEndian<int32_t>(c.h, b.data() + at + 16);
                const float h = float(c.h);
                std::memcpy(b.data() + at + 36, &h, 4);  // OldHeight
                std::memcpy(b.data() + at + 56, &h, 4);  // Height
                at += 76 + qFromLittleEndian<int32_t>(b.constData() + at + 72) + 1;
            }
            ClsStore::Document d;
            const ClsStore::ReadResult r = ReadBytes(b, d, limits);
            ASSERT_EQ(int(d.Layers.size()), c.kept) << ClsStore::DamageMessage(r).toStdString();
            for (const IconLayer& l : d.Layers) EXPECT_EQ(l.Image.pixel(c.w - 1, c.h - 1), qRgba(c.w - 1, c.h - 1, 0, 255));
            EXPECT_EQ(r.overFailed, c.overFailed);
            EXPECT_EQ(ClsStore::DamageMessage(r), QString::fromUtf8(c.message));
        }
    }
}

// A sound layer the document's pixel budget has no room for is said to be left out for it.
TEST(DocFileDamage, ALayerLeftOutForThePixelBudgetIsNamedSo)
{
    ClsStore::Document d;
    const ClsStore::ReadResult r =
        ReadBytes(Document({{Sound32(), 32}, {pngbuild::Png(8192, 8192, {}, 8, -1, 9), 8192}, {Sound32(), 32}}, 3), d);
    EXPECT_EQ(d.Layers.size(), 2u);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(ClsStore::DamageMessage(r),
              QStringLiteral("1 layer was left out, as the layers of a document hold at most 256 MiB of pixels."));
}
