// The native document file: exact bytes, round trip, malformed files, failed writes.
#include "editor/document/ClsStore.h"
#include "editor/document/LayerOps.h"
#include "PngBuild.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <zlib.h>

namespace {

IconLayer PatternLayer(int w, int h)
{
    IconLayer l;
    l.Image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) l.Image.setPixel(x, y, qRgba(x * 7 & 255, y * 11 & 255, (x + y) & 255, 255));
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    return l;
}

QByteArray Encode(std::vector<IconLayer> layers, int32_t w = 48, int32_t h = 40, int32_t color = 0x11223344)
{
    QByteArray out;
    QString error;
    EXPECT_TRUE(ClsStore().EncodeDocument(w, h, color, layers, int32_t(layers.size()), out, error)) << error.toStdString();
    return out;
}

int32_t I32(const QByteArray& b, int at) { return qFromLittleEndian<int32_t>(b.constData() + at); }
int16_t I16(const QByteArray& b, int at) { return qFromLittleEndian<int16_t>(b.constData() + at); }
float F32(const QByteArray& b, int at)
{
    const uint32_t u = qFromLittleEndian<uint32_t>(b.constData() + at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
void Put32(QByteArray& b, int at, int32_t v) { qToLittleEndian(v, b.data() + at); }
void PutF(QByteArray& b, int at, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    qToLittleEndian(u, b.data() + at);
}

// A document the reader must leave alone on failure.
ClsStore::Document Sentinel()
{
    ClsStore::Document d;
    d.PageWidth = 7;
    d.PageHeight = 9;
    d.PageColor = 5;
    d.Layers.push_back(PatternLayer(3, 3));
    return d;
}

// What Qt's PNG writer makes of `img`.
QByteArray QtPng(const QImage& img)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// PNG bytes of `img` with a gAMA chunk (gamma 1/2.2) after the header, as other tools write.
QByteArray PngWithGamma(const QImage& img)
{
    QByteArray png = QtPng(img);
    QByteArray chunk("gAMA\0\0\0\0", 8);
    qToBigEndian<uint32_t>(45455, chunk.data() + 4);
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : chunk) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray tail(8, '\0');
    qToBigEndian<uint32_t>(4, tail.data());
    qToBigEndian<uint32_t>(~crc, tail.data() + 4);
    png.insert(33, tail.left(4) + chunk + tail.mid(4));  // after the signature and IHDR
    return png;
}

// Chunk types of a PNG, in order.
QStringList PngChunks(const QByteArray& png)
{
    QStringList types;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        types << QString::fromLatin1(png.mid(at + 4, 4));
        at += 12 + qsizetype(qFromBigEndian<uint32_t>(png.constData() + at));
    }
    return types;
}

}  // namespace

TEST(DocFile, GoldenHeaderAndRecordBytes)
{
    const QByteArray empty = Encode({});
    ASSERT_EQ(empty.size(), 34);
    EXPECT_EQ(empty, QByteArray("mpvf \x08\x00Vellumcraft", 18) + QByteArray("\x30\x00\x00\x00\x28\x00\x00\x00"
                                                                           "\x44\x33\x22\x11\x00\x00\x00\x00", 16));

    IconLayer l = PatternLayer(6, 5);
    l.Hue = 30, l.Contrast = 60, l.Brightness = 70, l.Saturation = 20;
    l.Opacity = 0.5f;
    l.OldLeft = 1.5f, l.OldTop = -2, l.OldWidth = 6, l.OldHeight = 5;
    l.Left = 3.25f, l.Top = -4, l.Width = 12, l.Height = 10;
    l.ScaleOffset = -3;
    l.Visible = 0;
    l.HasClipPath = -1;
    std::vector<IconLayer> layers{l};
    QByteArray b;
    QString error;
    ASSERT_TRUE(ClsStore().EncodeDocument(48, 40, 0, layers, 1, b, error));
    const int r = 34;
    EXPECT_EQ(I32(b, 30), 1);
    const int32_t expect32[][2] = {{0, 30}, {4, 60}, {8, 70}, {12, 20}, {16, 5}, {40, 6}, {60, -3}, {68, 0}};
    for (auto [off, v] : expect32) EXPECT_EQ(I32(b, r + off), v) << "offset " << off;
    const std::pair<int, float> expectF[] = {{20, 0.5f}, {24, 1.5f}, {28, -2}, {32, 6},  {36, 5},
                                             {44, 3.25f}, {48, -4},  {52, 12}, {56, 10}};
    for (auto [off, v] : expectF) EXPECT_EQ(F32(b, r + off), v) << "offset " << off;
    EXPECT_EQ(I16(b, r + 64), 0);
    EXPECT_EQ(I16(b, r + 66), -1);
    const int32_t n = I32(b, r + 72);
    ASSERT_EQ(b.size(), 34 + 76 + n + 1);  // the PNG and one zero byte, nothing after
    EXPECT_TRUE(b.mid(r + 76, 8).startsWith("\x89PNG"));
    EXPECT_EQ(b.back(), '\0');
    EXPECT_EQ(layers[0].PngUpper, n);
    EXPECT_TRUE(layers[0].PngData.isEmpty());  // the bytes lived only while the file was made
}

TEST(DocFile, RoundTripRestoresFieldsPixelsAndNeutralAdjustments)
{
    IconLayer a = PatternLayer(20, 10);
    a.Hue = 30, a.Contrast = 60, a.Brightness = 70, a.Saturation = 20;
    a.Left = 2, a.Top = 3, a.Opacity = 0.25f, a.HasClipPath = -1, a.ClipPath.addRect(0, 0, 5, 5);
    a.OldLeft = 9, a.ScaleOffset = 4;
    // Alpha 5 is outside a read layer's hit region, alpha 10 inside.
    a.Image.setPixel(0, 0, qRgba(1, 2, 3, 5));
    a.Image.setPixel(1, 0, qRgba(1, 2, 3, 10));
    IconLayer big = PatternLayer(30, 30);  // a bitmap larger than its base size: stored cropped
    big.BaseWidth = 12, big.BaseHeight = 8;
    const QByteArray bytes = Encode({a, big}, 64, 32, int32_t(0xFF00FF00));

    ClsStore::Document d;
    ASSERT_TRUE(ClsStore::DecodeDocument(bytes, d));
    EXPECT_EQ(d.PageWidth, 64);
    EXPECT_EQ(d.PageHeight, 32);
    EXPECT_EQ(uint32_t(d.PageColor), 0xFF00FF00u);
    ASSERT_EQ(d.Layers.size(), 2u);
    const IconLayer& r = d.Layers[0];
    EXPECT_EQ(std::make_tuple(r.Hue, r.Contrast, r.Brightness, r.Saturation), std::make_tuple(0, 50, 50, 40));
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Top, 3);
    EXPECT_EQ(r.Opacity, 0.25f);
    EXPECT_EQ(r.OldLeft, 9);
    EXPECT_EQ(r.ScaleOffset, 4);
    EXPECT_EQ(r.HasClipPath, -1);
    EXPECT_TRUE(r.ClipPath.isEmpty());
    EXPECT_EQ(r.Image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(r.Image, a.Image);
    EXPECT_FALSE(r.HitRegion.contains(QPoint(0, 0)));
    EXPECT_TRUE(r.HitRegion.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.HitRegion.contains(QPoint(19, 9)));
    EXPECT_EQ(d.Layers[1].Image, big.Image.copy(0, 0, 12, 8));
}

// A layer from a PNG that names its gamma and holds a long text entry is stored with pixels
// only, so it saves whatever the text's size, and opening and saving the document again gives
// the same bytes.
TEST(DocFile, LayerPngsCarryPixelsOnlyAndOpenThenSaveIsByteStable)
{
    const IconLayer pattern = PatternLayer(6, 5);
    IconLayer layer = pattern;
    ASSERT_TRUE(layer.Image.loadFromData(PngWithGamma(pattern.Image), "PNG"));
    ASSERT_TRUE(layer.Image.colorSpace().isValid());  // the fixture does name a gamma
    layer.Image = layer.Image.convertToFormat(QImage::Format_ARGB32);
    layer.Image.setText(QStringLiteral("Comment"), QString(2000000, QLatin1Char('x')));

    QByteArray png;
    ASSERT_TRUE(ClsStore::ImageToPngBytes(layer, png));
    for (const char* type : {"gAMA", "iCCP", "sRGB", "cHRM", "tEXt", "zTXt", "iTXt"})
        EXPECT_FALSE(PngChunks(png).contains(QLatin1String(type))) << type;
    const QByteArray first = Encode({layer});
    ClsStore::Document d;
    ASSERT_TRUE(ClsStore::DecodeDocument(first, d));
    EXPECT_EQ(d.Layers[0].Image, pattern.Image);
    EXPECT_EQ(Encode(d.Layers), first);
}

TEST(DocFile, SmallerPngGivesTransparentPixelsAndNativeFilesAreToldByContent)
{
    IconLayer l = PatternLayer(4, 4);
    QByteArray bytes = Encode({l});
    const QByteArray whole = bytes;
    // Claim a larger base size than the PNG holds: the file disagrees with itself.
    Put32(bytes, 34 + 40, 6);
    Put32(bytes, 34 + 16, 5);
    ClsStore::Document d;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const ClsStore::ReadResult r = ClsStore::ReadDocument(buffer, d);
    EXPECT_EQ(r.status, ClsStore::ReadStatus::Damaged);
    EXPECT_EQ(r.resized, 1);
    ASSERT_EQ(d.Layers.size(), 1u);
    const QImage& img = d.Layers[0].Image;
    ASSERT_EQ(img.size(), QSize(6, 5));
    EXPECT_EQ(img.pixel(3, 3), l.Image.pixel(3, 3));
    EXPECT_EQ(qAlpha(img.pixel(5, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(0, 4)), 0);

    QTemporaryDir dir;
    const QString noExt = dir.filePath(QStringLiteral("Saved Icon"));
    QFile f(noExt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole);
    f.close();
    EXPECT_TRUE(ClsStore::IsDocumentFile(noExt));
    ClsStore::Document e;
    EXPECT_TRUE(ClsStore::OpenDocument(noExt, e));
}

TEST(DocFile, MalformedFilesAreRefusedWhole)
{
    const QByteArray good = Encode({PatternLayer(8, 8), PatternLayer(5, 3)});
    const int rec = 34;
    const int32_t n0 = I32(good, rec + 72);
    const int rec1 = rec + 76 + n0 + 1;
    using Mutate = std::function<void(QByteArray&)>;
    const std::pair<const char*, Mutate> cases[] = {
        {"upper-case signature", [](QByteArray& b) { b.replace(0, 5, "MPVF "); }},
        {"no blank after mpvf", [](QByteArray& b) { b[4] = 'x'; }},
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"truncated header", [](QByteArray& b) { b.truncate(33); }},
        {"truncated record", [&](QByteArray& b) { b.truncate(rec + 40); }},
        {"truncated png", [&](QByteArray& b) { b.truncate(rec + 76 + n0 / 2); }},
        {"missing zero byte at the end", [](QByteArray& b) { b.chop(1); }},
        {"count beyond the bytes", [](QByteArray& b) { Put32(b, 30, 3); }},
        {"huge count", [](QByteArray& b) { Put32(b, 30, 0x7FFFFFFF); }},
        {"negative count", [](QByteArray& b) { Put32(b, 30, -1); }},
        {"huge png length", [&](QByteArray& b) { Put32(b, rec + 72, 0x7FFFFFFF); }},
        {"negative png length", [&](QByteArray& b) { Put32(b, rec + 72, -2); }},
        {"page width 0", [](QByteArray& b) { Put32(b, 18, 0); }},
        {"negative page height", [](QByteArray& b) { Put32(b, 22, -40); }},
        {"huge page", [](QByteArray& b) { Put32(b, 18, 1 << 20); }},
        {"negative base width", [&](QByteArray& b) { Put32(b, rec + 40, -8); }},
        {"huge base height", [&](QByteArray& b) { Put32(b, rec1 + 16, 100000); }},
        {"base size beyond the pixel budget", [&](QByteArray& b) {
             Put32(b, rec + 40, 16384);
             Put32(b, rec + 16, 16384);
             Put32(b, rec1 + 40, 16384);
         }},
        {"NaN opacity", [&](QByteArray& b) { PutF(b, rec + 20, std::nanf("")); }},
        {"infinite left", [&](QByteArray& b) { PutF(b, rec1 + 44, INFINITY); }},
        {"NaN old height", [&](QByteArray& b) { PutF(b, rec + 36, -std::nanf("")); }},
        {"bad png", [&](QByteArray& b) { b[rec + 76 + 20] = char(b[rec + 76 + 20] ^ 0x5A); b[rec + 77] = 'X'; }},
    };
    for (const auto& [name, mutate] : cases) {
        QByteArray b = good;
        mutate(b);
        ClsStore::Document d = Sentinel();
        EXPECT_FALSE(ClsStore::DecodeDocument(b, d)) << name;
        EXPECT_EQ(d.PageWidth, 7) << name;
        EXPECT_EQ(d.PageColor, 5) << name;
        EXPECT_EQ(d.Layers.size(), 1u) << name;
    }
    // The budget counts each image at the size its PNG declares: two 64 x 64 PNGs stored for
    // 4 x 4 records fit one at a time but not side by side.
    QByteArray big = Encode({PatternLayer(64, 64), PatternLayer(64, 64)});
    const int bigRec1 = rec + 76 + I32(big, rec + 72) + 1;
    for (int at : {rec, bigRec1}) {
        Put32(big, at + 16, 4);
        Put32(big, at + 40, 4);
    }
    ClsStore::Limits tight;
    tight.maxPixelBytes = 64 * 64 * 4 + 1000;
    ClsStore::Document s = Sentinel();
    EXPECT_FALSE(ClsStore::DecodeDocument(big, s, tight));
    EXPECT_EQ(s.Layers.size(), 1u);
    tight.maxPixelBytes = 2 * 64 * 64 * 4;
    QBuffer bigBuffer(&big);
    bigBuffer.open(QIODevice::ReadOnly);
    const ClsStore::ReadResult bigRead = ClsStore::ReadDocument(bigBuffer, s, tight);
    EXPECT_EQ(bigRead.lost, 0);
    EXPECT_EQ(bigRead.resized, 2);  // both are read, cut to their records: damaged, not whole
    ASSERT_EQ(s.Layers.size(), 2u);
    EXPECT_EQ(s.Layers[1].Image.size(), QSize(4, 4));

    // Version and product text are not checked.
    QByteArray b = good;
    b[5] = 3;
    b.replace(7, 11, "ABCDEFGHIJK");
    ClsStore::Document d;
    EXPECT_TRUE(ClsStore::DecodeDocument(b, d));
}

TEST(DocFile, FailedSaveLeavesTheOldFileByteIdentical)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.mpvf"));
    std::vector<IconLayer> layers{PatternLayer(8, 8)};
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, 16, 16, 0, layers, 1, error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // One layer whose image cannot be encoded: nothing is written.
    std::vector<IconLayer> bad{PatternLayer(4, 4), PatternLayer(4, 4)};
    bad[1].BaseWidth = 0;
    error.clear();
    EXPECT_FALSE(ClsStore().SaveDocument(path, 16, 16, 0, bad, 2, error));
    EXPECT_FALSE(error.isEmpty());
    // A target that cannot be written.
    error.clear();
    EXPECT_FALSE(ClsStore().SaveDocument(dir.filePath(QStringLiteral("no/such/folder/x.mpvf")), 16, 16, 0, layers, 1,
                                         error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

// Save writes nothing Open would refuse or call damaged: the layer or page is named, the old
// file stays as it was.
TEST(DocFile, SaveRefusesWhatOpenWouldNotReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.mpvf"));
    const std::vector<IconLayer> good{PatternLayer(8, 8), PatternLayer(6, 5)};
    std::vector<IconLayer> layers = good;
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, 16, 16, 0, layers, 2, error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_EQ(ClsStore::CheckEncoded(before), QString());

    struct Case {
        const char* name;
        std::function<void(std::vector<IconLayer>&, int32_t& pageW, int32_t& pageH)> mutate;
        const char* named;  // in the message
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"drawn width 0", [](auto& l, auto&, auto&) { l[1].Width = 0; }, "Layer 2"},
        {"drawn height below a pixel", [](auto& l, auto&, auto&) { l[0].Height = 0.5f; }, "Layer 1"},
        {"drawn width beyond a side", [](auto& l, auto&, auto&) { l[1].Width = 8193; }, "Layer 2"},
        {"opacity above 1", [](auto& l, auto&, auto&) { l[1].Opacity = 1.5f; }, "Layer 2"},
        {"NaN top", [&](auto& l, auto&, auto&) { l[0].Top = nan; }, "Layer 1"},
        {"ScaleOffset 51", [](auto& l, auto&, auto&) { l[1].ScaleOffset = 51; }, "Layer 2"},
        {"base width beyond a side", [](auto& l, auto&, auto&) { l[0].BaseWidth = 8193; }, "Layer 1"},
        {"page width 0", [](auto&, auto& w, auto&) { w = 0; }, "page"},
        {"page 8193 high", [](auto&, auto&, auto& h) { h = 8193; }, "page"},
    };
    for (const Case& c : cases) {
        layers = good;
        int32_t w = 16, h = 16;
        c.mutate(layers, w, h);
        error.clear();
        EXPECT_FALSE(ClsStore().SaveDocument(path, w, h, 0, layers, 2, error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << c.name << ": " << error.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << c.name;
        f.close();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

namespace {

struct Read {
    ClsStore::ReadResult result;
    ClsStore::Document doc;
};
Read ReadBytes(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Read r;
    r.doc = Sentinel();
    r.result = ClsStore::ReadDocument(buffer, r.doc);
    return r;
}

// Offsets of the records of a document written by Encode.
std::vector<int> RecordOffsets(const QByteArray& b)
{
    std::vector<int> at;
    int pos = 34;
    for (int i = 0; i < I32(b, 30) && pos + 76 <= b.size(); ++i) {
        at.push_back(pos);
        pos += 76 + I32(b, pos + 72) + 1;
    }
    return at;
}

}  // namespace

// A sound header with some unreadable layers gives the layers read whole, in order, and how
// many were lost; a header that is no document (or one the program never writes) gives none.
TEST(DocFile, DamagedDocumentsGiveBackTheLayersReadWhole)
{
    using S = ClsStore::ReadStatus;
    const QByteArray good = Encode({PatternLayer(5, 4), PatternLayer(6, 3), PatternLayer(7, 2)});
    const std::vector<int> rec = RecordOffsets(good);
    ASSERT_EQ(rec.size(), 3u);
    auto pngAt = [&](int i) { return rec[size_t(i)] + 76; };
    using Mutate = std::function<void(QByteArray&)>;
    struct Case {
        const char* name;
        Mutate mutate;
        S status;
        std::vector<int> widths;  // of the layers read, in order
        int32_t extra = 0;        // of them, found after the declared records
        int32_t resized = 0;      // of them, holding a PNG of another size than the record
        bool badCount = false;    // a count below 0 or beyond the layer limit: all 3 records are read
        bool pixelsBroken = false;  // sound but for a PNG's pixels, which Save's check does not decode
    };
    const Case cases[] = {
        {"whole", [](QByteArray&) {}, S::Whole, {5, 6, 7}},
        {"cut in the second png", [&](QByteArray& b) { b.truncate(pngAt(1) + 30); }, S::Damaged, {5}},
        {"cut in the second record", [&](QByteArray& b) { b.truncate(rec[1] + 40); }, S::Damaged, {5}},
        {"no zero byte at the end", [](QByteArray& b) { b.chop(1); }, S::Damaged, {5, 6, 7}},
        {"count beyond the records", [](QByteArray& b) { Put32(b, 30, 5); }, S::Damaged, {5, 6, 7}},
        {"count 1, three records", [](QByteArray& b) { Put32(b, 30, 1); }, S::Damaged, {5, 6, 7}, 2},
        {"count 0, three records", [](QByteArray& b) { Put32(b, 30, 0); }, S::Damaged, {5, 6, 7}, 3},
        {"count 2, the third without its zero byte", [](QByteArray& b) { Put32(b, 30, 2), b.chop(1); },
         S::Damaged, {5, 6, 7}, 1},
        {"count 2, the third png broken", [&](QByteArray& b) {
             Put32(b, 30, 2);
             b[pngAt(2) + 40] = char(b[pngAt(2) + 40] ^ 0x55);
         }, S::Damaged, {5, 6}},
        {"bytes after the last record", [](QByteArray& b) { b.append("junk"); }, S::Damaged, {5, 6, 7}},
        {"a zero byte after the last record", [](QByteArray& b) { b.append('\0'); }, S::Damaged, {5, 6, 7}},
        {"png declaring 2147483647 square", [&](QByteArray& b) {
             Put32(b, pngAt(1) + 16, qToBigEndian<int32_t>(0x7FFFFFFF));
             Put32(b, pngAt(1) + 20, qToBigEndian<int32_t>(0x7FFFFFFF));
         }, S::Damaged, {5, 7}},
        // Only what is kept is charged: its decode is bounded on its own and costs the others nothing.
        {"a 1 x 1 record whose png declares 8192 square", [&](QByteArray& b) {
             Put32(b, rec[0] + 16, 1);
             Put32(b, rec[0] + 40, 1);
             Put32(b, pngAt(0) + 16, qToBigEndian<int32_t>(8192));
             Put32(b, pngAt(0) + 20, qToBigEndian<int32_t>(8192));
         }, S::Damaged, {6, 7}},
        {"first png broken", [&](QByteArray& b) { b[pngAt(0) + 40] = char(b[pngAt(0) + 40] ^ 0x55); },
         S::Damaged, {6, 7}, 0, 0, false, true},
        {"second png no png", [&](QByteArray& b) { b[pngAt(1) + 1] = 'X'; }, S::Damaged, {5, 7}},
        {"png declaring 16384 square", [&](QByteArray& b) {
             Put32(b, pngAt(1) + 16, qToBigEndian<int32_t>(16384));
             Put32(b, pngAt(1) + 20, qToBigEndian<int32_t>(16384));
         }, S::Damaged, {5, 7}},
        {"png length beyond the file", [&](QByteArray& b) { Put32(b, rec[1] + 72, 0x7FFFFFF0); }, S::Damaged, {5}},
        {"negative png length", [&](QByteArray& b) { Put32(b, rec[2] + 72, -5); }, S::Damaged, {5, 6}},
        {"ScaleOffset 2147483647", [&](QByteArray& b) { Put32(b, rec[0] + 60, 0x7FFFFFFF); }, S::Damaged, {6, 7}},
        {"ScaleOffset 51", [&](QByteArray& b) { Put32(b, rec[1] + 60, 51); }, S::Damaged, {5, 7}},
        {"ScaleOffset -51", [&](QByteArray& b) { Put32(b, rec[2] + 60, -51); }, S::Damaged, {5, 6}},
        {"ScaleOffset 50 and -50", [&](QByteArray& b) {
             Put32(b, rec[1] + 60, 50);
             Put32(b, rec[2] + 60, -50);
         }, S::Whole, {5, 6, 7}},
        {"opacity above 1", [&](QByteArray& b) { PutF(b, rec[0] + 20, 1.01f); }, S::Damaged, {6, 7}},
        {"negative opacity", [&](QByteArray& b) { PutF(b, rec[1] + 20, -0.5f); }, S::Damaged, {5, 7}},
        {"drawn width 0", [&](QByteArray& b) { PutF(b, rec[2] + 52, 0); }, S::Damaged, {5, 6}},
        {"drawn height beyond a side", [&](QByteArray& b) { PutF(b, rec[2] + 56, 8193); }, S::Damaged, {5, 6}},
        {"base width 8193", [&](QByteArray& b) { Put32(b, rec[0] + 40, 8193); }, S::Damaged, {6, 7}},
        {"base sizes 8192 square twice", [&](QByteArray& b) {
             for (int i : {0, 1}) {
                 Put32(b, rec[size_t(i)] + 16, 8192);
                 Put32(b, rec[size_t(i)] + 40, 8192);
             }
         }, S::Damaged, {7}},  // filled to 8192 square, neither fits beside the sound layer
        {"page width 0", [](QByteArray& b) { Put32(b, 18, 0); }, S::Invalid, {}},
        {"page 8193 wide", [](QByteArray& b) { Put32(b, 18, 8193); }, S::TooLarge, {}},
        {"page 8192 square", [](QByteArray& b) { Put32(b, 18, 8192), Put32(b, 22, 8192); }, S::Whole, {5, 6, 7}},
        {"count beyond the layer limit", [](QByteArray& b) { Put32(b, 30, 5002); }, S::Damaged, {5, 6, 7}, 0, 0, true},
        {"count 2147483647", [](QByteArray& b) { Put32(b, 30, 0x7FFFFFFF); }, S::Damaged, {5, 6, 7}, 0, 0, true},
        {"negative count", [](QByteArray& b) { Put32(b, 30, -1); }, S::Damaged, {5, 6, 7}, 0, 0, true},
        {"count -2147483648, the second png broken", [&](QByteArray& b) {
             Put32(b, 30, INT32_MIN);
             b[pngAt(1) + 40] = char(b[pngAt(1) + 40] ^ 0x55);
         }, S::Damaged, {5, 7}, 0, 0, true},
        {"negative count, bytes after the last record", [](QByteArray& b) { Put32(b, 30, -1), b.append("junk"); },
         S::Damaged, {5, 6, 7}, 0, 0, true},
        {"record half its png's size", [&](QByteArray& b) {
             Put32(b, rec[1] + 40, 3);
             Put32(b, rec[1] + 16, 1);
         }, S::Damaged, {5, 3, 7}, 0, 1},
        {"records larger than their pngs", [&](QByteArray& b) {
             Put32(b, rec[0] + 40, 9);
             Put32(b, rec[2] + 16, 4);
         }, S::Damaged, {9, 6, 7}, 0, 2},
        {"cut in the header", [](QByteArray& b) { b.truncate(30); }, S::Invalid, {}},
        {"no signature", [](QByteArray& b) { b[0] = 'M'; }, S::Invalid, {}},
    };
    for (const Case& c : cases) {
        QByteArray b = good;
        c.mutate(b);
        const Read r = ReadBytes(b);
        EXPECT_EQ(r.result.status, c.status) << c.name;
        // Save's check walks the file as the reader does (it decodes no pixels).
        EXPECT_EQ(ClsStore::CheckEncoded(b).isEmpty(), c.status == S::Whole || c.pixelsBroken) << c.name;
        std::vector<int> widths;
        for (const IconLayer& l : r.doc.Layers) {
            widths.push_back(l.BaseWidth);
            EXPECT_EQ(l.Image.size(), QSize(l.BaseWidth, l.BaseHeight)) << c.name;
        }
        if (c.status == S::Invalid || c.status == S::TooLarge) {
            EXPECT_EQ(r.doc.PageWidth, 7) << c.name;  // untouched
            EXPECT_EQ(r.doc.Layers.size(), 1u) << c.name;
            continue;
        }
        EXPECT_EQ(widths, c.widths) << c.name;
        EXPECT_EQ(r.result.count, I32(b, 30)) << c.name;
        EXPECT_EQ(r.result.extra, c.extra) << c.name;
        EXPECT_EQ(r.result.resized, c.resized) << c.name;
        EXPECT_EQ(r.result.countOutOfRange, c.badCount) << c.name;
        const int32_t records = c.badCount ? 3 : r.result.count;
        // Every record not kept could not be read or was left out for a limit.
        const ClsStore::ReadResult& x = r.result;
        EXPECT_EQ(x.lost + x.overPixels + x.overDecode + x.overFailed, records + c.extra - int32_t(c.widths.size()))
            << c.name;
        EXPECT_EQ(r.doc.PageColor, 0x11223344) << c.name;
    }
    // Damaged files are never whole for the strict entries.
    QByteArray cut = good;
    cut.chop(1);
    ClsStore::Document d = Sentinel();
    EXPECT_FALSE(ClsStore::DecodeDocument(cut, d));
    EXPECT_EQ(d.Layers.size(), 1u);
}

namespace {

// Limits scaled down for speed: a side of 256 pixels and a budget of one such layer.
ClsStore::Limits SmallLimits()
{
    ClsStore::Limits l;
    l.maxSide = 256;
    l.maxPixelBytes = 256 * 256 * 4;
    return l;
}

IconLayer ClearLayer(int w, int h)
{
    IconLayer l = PatternLayer(w, h);
    l.Image.fill(Qt::transparent);
    return l;
}

}  // namespace

// Each kind of damage first, in the middle and last among three sound 32 x 32 layers: the
// sound layers are kept wherever it sits, and so is the damaged one when it can be.
TEST(DocFile, ADamagedRecordCostsTheSoundLayersNothingWhereverItSits)
{
    const ClsStore::Limits limits = SmallLimits();
    const int side = limits.maxSide;
    // The damage is done to record `at` of the encoded bytes, whose PNG starts at at + 76.
    using Damage = std::function<void(QByteArray& b, int at)>;
    const auto cutPng = [](QByteArray& b, int at) {
        const int32_t n = I32(b, at + 72);
        b.remove(at + 76 + n / 2, n - n / 2);
        Put32(b, at + 72, n / 2);
    };
    const auto breakPng = [](QByteArray& b, int at) { b[at + 76 + I32(b, at + 72) / 2] ^= 0x55; };
    const auto baseSize = [](int32_t size) {
        return [size](QByteArray& b, int at) { Put32(b, at + 40, size), Put32(b, at + 16, size); };
    };
    struct Kind {
        const char* name;
        IconLayer layer;
        Damage damage;
        int keptWidth;  // 0: lost
    };
    const Kind kinds[] = {
        {"record at the side limit over its 32 x 32 png", PatternLayer(32, 32), baseSize(side), 0},
        {"side-limit png cut short", PatternLayer(side, side), cutPng, 0},
        {"side-limit png with broken data", PatternLayer(side, side), breakPng, 0},
        {"1 x 1 record whose png is at the side limit", ClearLayer(side, side), baseSize(1), 1},
    };
    for (const Kind& k : kinds) {
        for (int pos : {0, 2, 3}) {
            std::vector<IconLayer> layers(3, PatternLayer(32, 32));
            layers.insert(layers.begin() + pos, k.layer);
            QByteArray b = Encode(layers);
            k.damage(b, RecordOffsets(b)[size_t(pos)]);
            QBuffer buffer(&b);
            buffer.open(QIODevice::ReadOnly);
            ClsStore::Document d;
            const ClsStore::ReadResult r = ClsStore::ReadDocument(buffer, d, limits);
            std::vector<int> widths, expected(3, 32);
            for (const IconLayer& l : d.Layers) widths.push_back(l.Image.width());
            if (k.keptWidth > 0) expected.insert(expected.begin() + pos, k.keptWidth);
            EXPECT_EQ(r.status, ClsStore::ReadStatus::Damaged) << k.name << " at " << pos;
            EXPECT_EQ(widths, expected) << k.name << " at " << pos;
            // A side-limit layer has no room beside the sound ones: left out for the budget.
            EXPECT_EQ(r.lost + r.overPixels, k.keptWidth > 0 ? 0 : 1) << k.name << " at " << pos;
            EXPECT_EQ(r.resized, k.keptWidth > 0 ? 1 : 0) << k.name << " at " << pos;
        }
    }
}

// Fifty 1 x 1 records whose PNGs declare the side limit, then three sound layers: the sound
// layers are kept, and of the others only as many are decoded as fit twice the pixel budget.
TEST(DocFile, OneOpenDecodesAtMostTwiceThePixelBudget)
{
    const ClsStore::Limits limits = SmallLimits();
    std::vector<IconLayer> layers(50, ClearLayer(limits.maxSide, limits.maxSide));
    layers.insert(layers.end(), 3, PatternLayer(32, 32));
    QByteArray b = Encode(layers);
    const std::vector<int> rec = RecordOffsets(b);
    for (int i = 0; i < 50; ++i) Put32(b, rec[size_t(i)] + 40, 1), Put32(b, rec[size_t(i)] + 16, 1);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    ClsStore::Document d;
    const ClsStore::ReadResult r = ClsStore::ReadDocument(buffer, d, limits);
    std::vector<int> widths;
    for (const IconLayer& l : d.Layers) widths.push_back(l.Image.width());
    EXPECT_EQ(widths, (std::vector<int>{1, 32, 32, 32}));  // 3 x 32 x 32 and one 256 x 256 fit
    EXPECT_EQ(r.resized, 1);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.overDecode, 49);
    EXPECT_EQ(d.Layers[1].Image, PatternLayer(32, 32).Image);
}

namespace {

using pngbuild::Chunk;

// The bytes a PNG's pixel data inflates to, counted pixel by pixel: each pixel falls in one
// interlace pass, and each row of a pass has a filter byte.
int64_t CountedDataBytes(int w, int h, int bitsPerPixel, bool interlaced)
{
    const int startX[] = {0, 4, 0, 2, 0, 1, 0}, startY[] = {0, 0, 4, 0, 2, 0, 1};
    const int stepX[] = {8, 8, 4, 4, 2, 2, 1}, stepY[] = {8, 8, 8, 4, 4, 2, 2};
    int64_t total = 0;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        for (int y = 0; y < h; ++y) {
            int64_t pixels = 0;
            for (int x = 0; x < w; ++x)
                pixels += !interlaced || ((x % stepX[p]) == startX[p] && (y % stepY[p]) == startY[p]);
            if (pixels > 0) total += 1 + (pixels * bitsPerPixel + 7) / 8;
        }
    }
    return total;
}

}  // namespace

// A layer PNG decodes only when its pixel data inflates to exactly what its header's image
// holds, in every pixel layout; a byte short or a byte over is refused before the decoder runs.
TEST(DocFile, LayerPngDataMustInflateToItsImageExactly)
{
    struct Layout {
        int w, h, depth, colour, channels;
    };
    const Layout layouts[] = {{5, 3, 8, 6, 4}, {13, 7, 16, 6, 4}, {9, 11, 1, 0, 1}, {3, 3, 4, 3, 1},
                              {1, 1, 8, 2, 3}, {10, 2, 16, 4, 2}, {17, 9, 2, 0, 1}, {8, 8, 8, 4, 2}};
    for (const Layout& l : layouts) {
        for (bool interlaced : {false, true}) {
            const int64_t want = CountedDataBytes(l.w, l.h, l.depth * l.channels, interlaced);
            for (int64_t extra : {0, -1, 1}) {
                QByteArray ihdr(13, '\0');
                qToBigEndian<uint32_t>(uint32_t(l.w), ihdr.data());
                qToBigEndian<uint32_t>(uint32_t(l.h), ihdr.data() + 4);
                ihdr[8] = char(l.depth);
                ihdr[9] = char(l.colour);
                ihdr[12] = char(interlaced);
                const QByteArray raw(want + extra, '\0');  // filter None, pixel 0 everywhere
                QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
                uLongf packedSize = uLongf(packed.size());
                ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                                   reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size())),
                          Z_OK);
                packed.truncate(qsizetype(packedSize));
                const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
                                       (l.colour == 3 ? Chunk("PLTE", QByteArray(3, '\x40')) : QByteArray()) +
                                       Chunk("IDAT", packed) + Chunk("IEND", {});
                QImage img;
                const bool read = ClsStore::PngBytesToImage(png, l.w, l.h, img);
                EXPECT_EQ(read, extra == 0) << l.w << "x" << l.h << " depth " << l.depth << " colour " << l.colour
                                            << (interlaced ? " interlaced" : "") << " extra " << extra;
                if (read) {
                    EXPECT_EQ(img.size(), QSize(l.w, l.h));
                    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
                }
            }
        }
    }
}

namespace {

QByteArray Deflate(const QByteArray& raw)
{
    QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
    uLongf size = uLongf(packed.size());
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
                       uLong(raw.size())),
              Z_OK);
    packed.truncate(qsizetype(size));
    return packed;
}

// The pixel data of `img` as a PNG encoder stores it, 8-bit RGBA or RGB, row y filtered with
// filterOf(y) (any byte; 0 to 4 are the PNG filters).
QByteArray FilteredRows(const QImage& img, bool alpha, const std::function<int(int)>& filterOf)
{
    const int bpp = alpha ? 4 : 3, n = img.width() * bpp;
    QByteArray out, prev(n, '\0');
    for (int y = 0; y < img.height(); ++y) {
        QByteArray cur;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            cur += char(qRed(p)), cur += char(qGreen(p)), cur += char(qBlue(p));
            if (alpha) cur += char(qAlpha(p));
        }
        const int f = filterOf(y);
        out += char(f);
        for (int i = 0; i < n; ++i) {
            const int a = i >= bpp ? uchar(cur[i - bpp]) : 0, b = uchar(prev[i]);
            const int c = i >= bpp ? uchar(prev[i - bpp]) : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predict[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            out += char(uchar(cur[i]) - (f >= 0 && f <= 4 ? predict[f] : 0));
        }
        prev = cur;
    }
    return out;
}

// A PNG of w x h pixels of the colour type, depth 8, from chunks after the header (`before`),
// the compressed pixel data in IDAT chunks of at most `split` bytes, and chunks after (`after`).
QByteArray Png(int w, int h, int colour, const QByteArray& packed, const QByteArray& before = {},
               const QByteArray& after = {}, int split = 1 << 30, int interlace = 0)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<uint32_t>(uint32_t(w), ihdr.data());
    qToBigEndian<uint32_t>(uint32_t(h), ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = char(colour);
    ihdr[12] = char(interlace);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + before;
    for (qsizetype at = 0; at < packed.size() || at == 0; at += split) png += Chunk("IDAT", packed.mid(at, split));
    return png + after + Chunk("IEND", {});
}

QImage Noise(int w, int h, QImage::Format format, uint32_t seed)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, format == QImage::Format_RGB32 ? (seed >> 8) | 0xFF000000u : seed);
        }
    return img;
}

// 16-bit noise in every channel (`format` RGBA64 or RGBX64), values no 8-bit image holds.
QImage Noise16(int w, int h, QImage::Format format, uint32_t seed)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgba64*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            quint16 c[4];
            for (quint16& v : c) v = quint16((seed = seed * 1664525u + 1013904223u) >> 16);
            row[x] = QRgba64::fromRgba64(c[0], c[1], c[2], format == QImage::Format_RGBX64 ? 65535 : c[3]);
        }
    }
    return img;
}

QImage Gradient(int w, int h, QImage::Format format)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 255 / std::max(1, w - 1), y * 3 & 255, (x ^ y) & 255, (x + y) * 5 & 255));
    return img;
}

}  // namespace

// The reader's own decoder for plain 8- and 16-bit RGB(A) PNGs gives exactly Qt's image
// (pixels, format, dots per metre; 16-bit ones converted to ARGB32) for what Qt writes and for
// every filter; it refuses the pixel data
// PngDataFits refuses; any PNG whose decode Qt would change is left to Qt.
TEST(DocFile, PlainPngsDecodeAsQtDecodesThem)
{
    using P = ClsStore::PlainPng;
    const QImage noise = Noise(7, 5, QImage::Format_ARGB32, 3), opaque = Noise(9, 6, QImage::Format_RGB32, 5);
    QImage transparent = Gradient(33, 17, QImage::Format_ARGB32);
    transparent.fill(qRgba(200, 10, 30, 0));  // colour under alpha 0 is kept, not premultiplied
    transparent.setPixel(3, 4, qRgba(1, 2, 3, 4));
    QImage dense = Noise(64, 64, QImage::Format_ARGB32, 9);
    dense.setDotsPerMeterX(5000);
    dense.setDotsPerMeterY(2000);
    QImage texts = Gradient(5, 5, QImage::Format_ARGB32);
    texts.setText("Short", "t");
    texts.setText("Long", QString(300, 'x'));  // zTXt
    texts.setText("Wide", QString::fromUtf8("\xe2\x82\xac long enough to be packed"));  // iTXt
    const auto rows = [](const QImage& img, bool alpha, const std::function<int(int)>& f) {
        return Deflate(FilteredRows(img, alpha, f));
    };
    const auto each = [](int y) { return y % 5; };
    const QByteArray good = rows(noise, true, each);
    QByteArray overByte = FilteredRows(noise, true, each) + '\0', shortByte = FilteredRows(noise, true, each);
    shortByte.chop(1);
    QByteArray badCrc = Png(7, 5, 6, good);
    badCrc[badCrc.size() - 13] = char(badCrc[badCrc.size() - 13] ^ 1);  // the IDAT chunk's CRC
    QByteArray noEnd = good;
    noEnd.chop(4);  // without the stream's checksum: the stream never ends
    QByteArray phys(9, '\0');
    qToBigEndian<uint32_t>(4000, phys.data()), qToBigEndian<uint32_t>(3000, phys.data() + 4), phys[8] = 1;
    QByteArray text = Chunk("tEXt", QByteArray("Comment\0hi", 10));
    text[text.size() - 1] = char(text[text.size() - 1] ^ 1);
    QByteArray hugeTail(1 << 20, '\0');
    // Rows of several blocks of pixels and a tail, and a smooth image, where predictors tie.
    const QImage wideNoise = Noise(37, 9, QImage::Format_ARGB32, 12), smooth = Gradient(41, 13, QImage::Format_ARGB32);
    const auto only = [](int f) { return [f](int) { return f; }; };
    const struct {
        const char* name;
        QByteArray png;
        P want;
    } cases[] = {
        {"Qt's noise 7x5", QtPng(noise), P::Decoded},
        {"Qt's transparent 33x17", QtPng(transparent), P::Decoded},
        {"Qt's gradient 1x1", QtPng(Gradient(1, 1, QImage::Format_ARGB32)), P::Decoded},
        {"Qt's gradient wide 301x2", QtPng(Gradient(301, 2, QImage::Format_ARGB32)), P::Decoded},
        {"Qt's gradient tall 3x257", QtPng(Gradient(3, 257, QImage::Format_ARGB32)), P::Decoded},
        {"Qt's noise 64x64, own dots per metre", QtPng(dense), P::Decoded},
        {"Qt's opaque RGB 9x6", QtPng(opaque), P::Decoded},
        {"Qt's texts", QtPng(texts), P::Decoded},
        {"filter None", Png(7, 5, 6, rows(noise, true, [](int) { return 0; })), P::Decoded},
        {"filter Sub", Png(7, 5, 6, rows(noise, true, [](int) { return 1; })), P::Decoded},
        {"filter Up", Png(7, 5, 6, rows(noise, true, [](int) { return 2; })), P::Decoded},
        {"filter Average", Png(7, 5, 6, rows(noise, true, [](int) { return 3; })), P::Decoded},
        {"filter Paeth", Png(7, 5, 6, rows(noise, true, [](int) { return 4; })), P::Decoded},
        {"every filter, 37 wide", Png(37, 9, 6, rows(wideNoise, true, each)), P::Decoded},
        {"gradient, filter Sub", Png(41, 13, 6, rows(smooth, true, only(1))), P::Decoded},
        {"gradient, filter Up", Png(41, 13, 6, rows(smooth, true, only(2))), P::Decoded},
        {"gradient, filter Average", Png(41, 13, 6, rows(smooth, true, only(3))), P::Decoded},
        {"gradient, filter Paeth", Png(41, 13, 6, rows(smooth, true, only(4))), P::Decoded},
        {"RGB, every filter", Png(9, 6, 2, rows(opaque, false, each)), P::Decoded},
        {"1 wide, every filter", Png(1, 5, 6, rows(noise.copy(0, 0, 1, 5), true, each)), P::Decoded},
        {"1-byte IDATs, pHYs in inches, tIME after", Png(7, 5, 6, good, Chunk("pHYs", QByteArray(9, '\x01')),
                                                         Chunk("tIME", QByteArray(7, '\x01')), 1), P::Decoded},
        {"pHYs in metres", Png(7, 5, 6, good, Chunk("pHYs", phys)), P::Decoded},
        {"bytes after the stream's end", Png(7, 5, 6, good + "junk"), P::Decoded},
        {"one byte short", Png(7, 5, 6, Deflate(shortByte)), P::Refused},
        {"one byte over", Png(7, 5, 6, Deflate(overByte)), P::Refused},
        {"a megabyte over", Png(7, 5, 6, Deflate(FilteredRows(noise, true, each) + hugeTail)), P::Refused},
        {"filter 5", Png(7, 5, 6, rows(noise, true, [](int y) { return y == 3 ? 5 : 0; })), P::Refused},
        {"stream never ends", Png(7, 5, 6, noEnd), P::Refused},
        {"corrupt stream", Png(7, 5, 6, good.left(2) + QByteArray(good.size() - 2, '\xff')), P::Refused},
        {"IDAT CRC wrong", badCrc, P::Refused},
        {"text CRC wrong", Png(7, 5, 6, good, text), P::Other},
        {"tRNS", Png(9, 6, 2, rows(opaque, false, each), Chunk("tRNS", QByteArray(6, '\0'))), P::Other},
        {"gAMA", PngWithGamma(noise), P::Other},
        {"sBIT", Png(7, 5, 6, good, Chunk("sBIT", QByteArray(4, '\x05'))), P::Other},
        {"interlaced", QByteArray(), P::Other},
        {"pHYs after the data", Png(7, 5, 6, good, {}, Chunk("pHYs", phys)), P::Other},
        {"Qt's 16-bit 4x4", QtPng(Noise(4, 4, QImage::Format_ARGB32, 1).convertToFormat(QImage::Format_RGBA64)),
         P::Decoded},
        {"Qt's 16-bit noise 37x23", QtPng(Noise16(37, 23, QImage::Format_RGBA64, 4)), P::Decoded},
        {"Qt's 16-bit opaque noise 19x31", QtPng(Noise16(19, 31, QImage::Format_RGBX64, 6)), P::Decoded},
        {"16-bit interlaced", QByteArray("i16"), P::Other},
        {"grey", QtPng(Gradient(4, 4, QImage::Format_Grayscale8)), P::Other},
    };
    for (const auto& c : cases) {
        QByteArray png = c.png;
        if (png.isEmpty()) {  // interlaced: no pass of a 1 x 1 image but the first has pixels
            QByteArray raw("\0\x10\x20\x30\x40", 5);
            png = Png(1, 1, 6, Deflate(raw), {}, {}, 1 << 30, 1);
        } else if (png == "i16") {
            QByteArray raw("\0\x10\x20\x30\x40\x50\x60\x70\x80", 9);
            png = Png(1, 1, 6, Deflate(raw), {}, {}, 1 << 30, 1);
            png[24] = 16;  // the header's depth, and its CRC again
            png.replace(29, 4, Chunk("IHDR", png.mid(16, 13)).right(4));
        }
        QImage fast, read;
        const QSize size = ClsStore::PngHeaderSize(png.constData(), png.size());
        EXPECT_EQ(ClsStore::DecodePlainPng(png, fast), c.want) << c.name;
        const bool opened = ClsStore::PngBytesToImage(png, size.width(), size.height(), read);
        EXPECT_EQ(opened, c.want != P::Refused) << c.name;
        QImage qt;
        ASSERT_EQ(qt.loadFromData(png, "PNG"), c.want != P::Refused || c.name == std::string("one byte over") ||
                                                   c.name == std::string("a megabyte over"))
            << c.name;
        if (c.want == P::Refused) continue;
        qt.convertTo(QImage::Format_ARGB32);
        EXPECT_EQ(read, qt) << c.name;
        EXPECT_EQ(read.dotsPerMeterX(), qt.dotsPerMeterX()) << c.name;
        EXPECT_EQ(read.dotsPerMeterY(), qt.dotsPerMeterY()) << c.name;
        if (c.want != P::Decoded) continue;
        EXPECT_EQ(fast.format(), QImage::Format_ARGB32) << c.name;
        EXPECT_EQ(fast, qt) << c.name;
        EXPECT_EQ(std::memcmp(fast.constBits(), qt.constBits(), size_t(qt.sizeInBytes())), 0) << c.name;
        EXPECT_EQ(fast.dotsPerMeterX(), qt.dotsPerMeterX()) << c.name;
        EXPECT_EQ(fast.dotsPerMeterY(), qt.dotsPerMeterY()) << c.name;
    }
    // Refused data still tells how far it was decoded: every row but the last, which lacks a byte.
    QImage none;
    int decoded = -1;
    EXPECT_EQ(ClsStore::DecodePlainPng(Png(7, 5, 6, Deflate(shortByte)), none, &decoded), P::Refused);
    EXPECT_EQ(decoded, 4);
}

// A 16-bit PNG only Qt decodes (here for its gAMA chunk) holds its 16-bit image and the copy
// while it is decoded: one such layer is kept, with Qt's pixels; two are more than one open
// decodes, though their layers fit the budget.
TEST(DocFile, A16BitPngOnlyQtDecodesIsChargedWhatItsDecodeHolds)
{
    const ClsStore::Limits limits = SmallLimits();
    const QByteArray png = PngWithGamma(Noise16(150, 150, QImage::Format_RGBA64, 8));
    QImage expected;
    ASSERT_TRUE(expected.loadFromData(png, "PNG"));
    expected.convertTo(QImage::Format_ARGB32);
    for (int wide : {1, 2}) {
        SCOPED_TRACE(wide);
        std::vector<IconLayer> layers(size_t(wide), PatternLayer(150, 150));
        layers.push_back(PatternLayer(32, 32));
        QByteArray b = Encode(layers);
        // Each 150 x 150 record's PNG replaced by the 16-bit one, the last record first.
        const std::vector<int> rec = RecordOffsets(b);
        for (int i = wide - 1; i >= 0; --i) {
            const int at = rec[size_t(i)];
            b.replace(at + 76, I32(b, at + 72), png);
            Put32(b, at + 72, int32_t(png.size()));
        }
        QBuffer buffer(&b);
        buffer.open(QIODevice::ReadOnly);
        ClsStore::Document d;
        const ClsStore::ReadResult r = ClsStore::ReadDocument(buffer, d, limits);
        ASSERT_EQ(d.Layers.size(), 2u);
        EXPECT_EQ(d.Layers[0].Image, expected);
        EXPECT_EQ(d.Layers[1].Image, PatternLayer(32, 32).Image);
        EXPECT_EQ(r.lost, 0);
        EXPECT_EQ(r.overDecode, wide - 1);
    }
}

// A 16-bit interlaced layer (only Qt decodes it, holding it at 8 bytes a pixel) within what the
// reader charges: kept whatever limit Qt's readers were left with by earlier decodes, a low one
// or a high one, and that limit is as it was after the open.
TEST(DocFile, WhatQtDecodesDependsOnTheFileAlone)
{
    ClsStore::Limits limits;
    limits.maxSide = 1024;
    limits.maxPixelBytes = int64_t(16) << 20;
    const int side = 900;  // 6.2 MiB at 8 bytes a pixel
    const QByteArray png = pngbuild::Interlaced16(side, side, [](int x, int y, int c) {
        const int v[] = {x & 255, y & 255, 0x80, 255};
        return uint16_t(v[c] * 257);
    });
    QByteArray b = Encode({PatternLayer(side, side)});
    const int at = RecordOffsets(b)[0];
    b.replace(at + 76, I32(b, at + 72), png);
    Put32(b, at + 72, int32_t(png.size()));
    const int before = QImageReader::allocationLimit();
    for (int left : {1, 64, 1}) {
        SCOPED_TRACE(left);
        QImageReader::setAllocationLimit(left);
        QBuffer buffer(&b);
        buffer.open(QIODevice::ReadOnly);
        ClsStore::Document d;
        const ClsStore::ReadResult r = ClsStore::ReadDocument(buffer, d, limits);
        EXPECT_EQ(QImageReader::allocationLimit(), left);
        EXPECT_EQ(r.status, ClsStore::ReadStatus::Whole) << ClsStore::DamageMessage(r).toStdString();
        ASSERT_EQ(d.Layers.size(), 1u);
        EXPECT_EQ(d.Layers[0].Image.pixel(899, 300), qRgba(899 & 255, 300 & 255, 0x80, 255));
    }
    QImageReader::setAllocationLimit(before);
}

// The reader reads a PNG's size from its header; what the program makes round-trips at
// the limits themselves.
TEST(DocFile, PngHeaderSizeAndTheLimitsThemselves)
{
    IconLayer wide = PatternLayer(8192, 1);
    const QByteArray b = Encode({wide}, 8192, 8192);
    const QByteArray png = b.mid(34 + 76, I32(b, 34 + 72));
    EXPECT_EQ(ClsStore::PngHeaderSize(png.constData(), png.size()), QSize(8192, 1));
    EXPECT_FALSE(ClsStore::PngHeaderSize(png.constData(), 23).isValid());
    EXPECT_FALSE(ClsStore::PngHeaderSize("GIF89a....................", 26).isValid());
    const Read r = ReadBytes(b);
    ASSERT_EQ(r.result.status, ClsStore::ReadStatus::Whole);
    EXPECT_EQ(r.doc.Layers[0].Image, wide.Image);
    // Sizes no image can have saturate instead of overflowing.
    volatile int64_t big = 0x7FFFFFFF;
    EXPECT_EQ(doclimits::ImageBytes(big, big), INT64_MAX);
    EXPECT_EQ(doclimits::ImageBytes(int64_t(1) << 40, int64_t(1) << 40), INT64_MAX);
    EXPECT_EQ(doclimits::ImageBytes(8192, 8192), int64_t(256) << 20);
    EXPECT_FALSE(doclimits::Fits(big, big, 1, INT32_MAX, INT64_MAX));
    EXPECT_EQ(doclimits::kMaxSide, 8192);
    EXPECT_EQ(doclimits::kMaxPixelBytes, int64_t(256) << 20);
    EXPECT_TRUE(ClsStore::FitsLimits(8192, 8192, 0));
    EXPECT_FALSE(ClsStore::FitsLimits(8192, 8192, 4));
    EXPECT_FALSE(ClsStore::FitsLimits(17000, 50, 0));
    EXPECT_EQ(ClsStore::Limits().maxLayers, layerops::MaxLayers);
}

// What the window says about each kind of damage.
TEST(DocFile, DamageMessages)
{
    using R = ClsStore::ReadResult;
    auto r = [](int32_t count, int32_t lost, int32_t extra, bool end) {
        R x;
        x.status = ClsStore::ReadStatus::Damaged;
        x.count = count;
        x.lost = lost;
        x.extra = extra;
        x.damagedEnd = end;
        return x;
    };
    EXPECT_EQ(ClsStore::DamageMessage(r(6, 1, 0, false)), QStringLiteral("1 of 6 layers could not be read."));
    EXPECT_EQ(ClsStore::DamageMessage(r(1, 0, 4, false)),
              QStringLiteral("The file is damaged: 4 more layers follow the 1 it declares. They were read as well."));
    EXPECT_EQ(ClsStore::DamageMessage(r(6, 0, 0, true)),
              QStringLiteral("The file is damaged at its end. The layers before it were read."));
    R bad = r(-1, 0, 0, false);
    bad.countOutOfRange = true;
    EXPECT_EQ(ClsStore::DamageMessage(bad),
              QStringLiteral("The file is damaged: it declares -1 layers. The whole layers it holds were read."));
    bad.lost = 2;
    bad.resized = 1;
    EXPECT_EQ(ClsStore::DamageMessage(bad),
              QStringLiteral("The file is damaged: it declares -1 layers. The whole layers it holds were read.\n"
                             "2 layers in it could not be read.\n"
                             "The file is damaged: the image of one layer is not the size its record declares. "
                             "It was cut or filled to that size."));
    EXPECT_EQ(ClsStore::DamageMessage(r(3, 1, 2, true)),
              QStringLiteral("1 of 3 layers could not be read.\n"
                             "The file is damaged: 2 more layers follow the 3 it declares. They were read as well."));
    // One of anything reads in the singular.
    R oneLost = r(5002, 1, 0, false);
    oneLost.countOutOfRange = true;
    const std::pair<R, QString> singular[] = {
        {r(1, 1, 0, false), QStringLiteral("1 of 1 layer could not be read.")},
        {r(0, 0, 1, false),
         QStringLiteral("The file is damaged: 1 more layer follows the 0 it declares. It was read as well.")},
        {oneLost, QStringLiteral("The file is damaged: it declares 5002 layers. The whole layers it holds were read.\n"
                                 "1 layer in it could not be read.")},
    };
    for (const auto& [read, text] : singular) EXPECT_EQ(ClsStore::DamageMessage(read), text);
    // Layers left out for a limit are told apart from those that could not be read, and the
    // first line no longer says every whole layer was read.
    R leftOut = r(2, 0, 1, false);
    leftOut.overDecode = 1;
    leftOut.overExtra = 1;
    EXPECT_EQ(ClsStore::DamageMessage(leftOut),
              QStringLiteral("1 layer was left out, as one open decodes at most 512 MiB of pixels for the layers it "
                             "keeps.\nThe file is damaged: 2 more layers follow the 2 it declares. 1 of them was read "
                             "as well."));
    R overCount = r(-1, 1, 0, false);
    overCount.countOutOfRange = true;
    overCount.kept = 4;
    overCount.overPixels = 2;
    EXPECT_EQ(ClsStore::DamageMessage(overCount),
              QStringLiteral("The file is damaged: it declares -1 layers. 4 whole layers it holds were read.\n"
                             "1 layer in it could not be read.\n"
                             "2 layers were left out, as the layers of a document hold at most 256 MiB of pixels."));
}
