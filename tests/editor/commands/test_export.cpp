// Image export: icon sizes and placement, the page background per format, the GIF palette
// and transparency, written files read back, and the window's export command with its
// questions and dialogs.
#include "controls/IconFileReader.h"
#include "controls/dialogs/FrmGIF.h"
#include "editor/commands/Exporter.h"
#include "platform/SafeWrite.h"
#include "editor/document/Render.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace {

// Builds a layer whose shown size equals its base size, so it draws unscaled with its top-left
// corner at (x, y).
IconLayer SolidLayer(int x, int y, int w, int h, QRgb argb)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, argb);
    l.Left = float(x);
    l.Top = float(y);
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    return l;
}

// A 6 x 4 page: opaque blue over the left half, a hidden green layer over the right half.
IconDocument TwoLayerPage(int32_t pageColor)
{
    IconDocument d;
    d.PageWidth = 6;
    d.PageHeight = 4;
    d.DocumentOpen = -1;
    d.PageColor = pageColor;
    d.Layers.push_back(SolidLayer(0, 0, 3, 4, 0xFF1040C0));
    d.Layers.push_back(SolidLayer(3, 0, 3, 4, 0xFF00FF00));
    // Only the second layer is hidden, so the right half (x from 3 to 5) shows whatever the export
    // puts where no visible layer covers the page; the tests read pixel (5, 3) for that.
    d.Layers.back().Visible = 0;
    return d;
}

// Renders the document through the editor's own render path into a fresh DIBSave with a default
// ClsFilters and returns the composed bitmap.
QImage Composed(IconDocument& d)
{
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(d, view, filters);
    return view.Bitmap;
}

// An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
// expected contents.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte went out.
bool WriteBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// The largest step of a JPEG's first quantization table: 2 at quality 99 (1 at 100, 5 at 98).
int JpegFirstTableMax(const QByteArray& b)
{
    // Finds the first DQT marker (FF DB). The byte at +4 holds precision in its high nibble, and 0
    // means 8-bit steps. The 64 steps follow from +5. A marker at offset 20 thus needs a file of
    // at least 89 bytes. It returns -1 when there is no marker, the table is cut short, or its
    // steps are 16-bit.
    const qsizetype at = b.indexOf(QByteArray("\xFF\xDB", 2));
    if (at < 0 || at + 5 + 64 > b.size() || (uint8_t(b[at + 4]) >> 4) != 0) return -1;  // 8-bit steps only
    int most = 0;
    for (int i = 0; i < 64; ++i) most = std::max(most, int(uint8_t(b[at + 5 + i])));
    return most;
}

// The format comes from the content, so files named without a fitting extension, such as
// "noextension" or "target", still read. The conversion to ARGB32 lets pixel() be compared with
// QRgb constants whatever the file's own pixel format.
QImage ReadBack(const QString& path)
{
    QImageReader r(path);
    r.setDecideFormatFromContent(true);
    return r.read().convertToFormat(QImage::Format_ARGB32);
}

// icotool's listing of a file; fails the test when the tool is missing or complains.
QString IcotoolList(const QString& path)
{
    // Waits at most 10 seconds. A run that cannot start, times out or crashes adds a failure and
    // yields an empty listing, so later contains() checks fail as well. A nonzero exit or any text
    // on stderr is a failure, but the listing is still returned.
    QProcess p;
    p.start(QStringLiteral("icotool"), {QStringLiteral("-l"), path});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "icotool missing or hung";
        return {};
    }
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << "icotool: " << err.toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

TEST(IconLayout, SizesAndPlacement)
{
    struct Case {
        int w, h;
        std::vector<std::pair<int, QRect>> expected;  // size, where the page lands (only those listed)
        size_t count;
    };
    // The 48 x 20 page at size 32 is scaled by 2/3, giving a height of 13.33, which becomes 13,
    // and a top of (32 - 13) / 2 = 9.5, which becomes 9. Likewise 300 x 100 at 128 gives a height
    // of 42.67, which becomes 43, and a top of 42.5, which becomes 42. The two 64-wide rows pin
    // how a height of exactly one half rounds.
    const std::vector<Case> cases = {
        {48, 20, {{48, {0, 14, 48, 20}}, {32, {0, 9, 32, 13}}, {24, {0, 7, 24, 10}}, {16, {0, 4, 16, 7}}}, 4},
        {20, 48, {{48, {14, 0, 20, 48}}, {32, {9, 0, 13, 32}}, {24, {7, 0, 10, 24}}, {16, {4, 0, 7, 16}}}, 4},
        {64, 42, {{16, {0, 3, 16, 10}}}, 5},   // 10.5 rounds to 10
        {64, 46, {{16, {0, 2, 16, 12}}}, 5},   // 11.5 rounds to 12, not truncated to 11
        {300, 100, {{256, {0, 85, 256, 85}}, {128, {0, 42, 128, 43}}}, 7},
        {16, 5, {{16, {0, 5, 16, 5}}}, 1},
        {10, 10, {{16, {3, 3, 10, 10}}}, 1},  // below 16: one image, unscaled and centred
        {1, 1, {{16, {7, 7, 1, 1}}}, 1},
        {512, 512, {{256, {0, 0, 256, 256}}, {16, {0, 0, 16, 16}}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const auto layout = Exporter::IconLayout(c.w, c.h);
        // The count is asserted before any indexing. Pages smaller than 16 on both sides get a
        // single image.
        ASSERT_EQ(layout.size(), c.count);
        // Sizes must strictly decrease, so the largest image comes first and no size repeats.
        for (size_t i = 1; i < layout.size(); ++i) EXPECT_LT(layout[i].size, layout[i - 1].size);
        for (const auto& [size, rect] : c.expected) {
            // Each case lists only some sizes, so every listed one is looked up by size rather
            // than by position.
            auto it = std::find_if(layout.begin(), layout.end(), [&](const auto& p) { return p.size == size; });
            ASSERT_NE(it, layout.end()) << size;
            EXPECT_EQ(it->rect, rect) << size;
        }
    }
}

TEST(IconImages, UnscaledCopyTransparentMarginAndSmoothDownscale)
{
    // 48 x 20 page with straight partly transparent pixels: the 48 image holds them unchanged.
    QImage page(48, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 48; ++x) page.setPixel(x, y, qRgba(x * 5, y * 12, 7, (x * 7 + y) % 256));
    const QList<QImage> images = Exporter::IconImages(page);
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(images[0].size(), QSize(48, 48));
    // The 48 image holds the page exactly in rows 14 to 33, centred vertically with (48 - 20) / 2
    // = 14.
    EXPECT_EQ(images[0].copy(0, 14, 48, 20), page);
    // Rows 13 and 34, just outside the page, must be fully transparent zero pixels.
    EXPECT_EQ(images[0].pixel(10, 13), 0u);
    EXPECT_EQ(images[0].pixel(10, 34), 0u);

    // A one-pixel black and white checkerboard scaled 512 -> 16 averages to grey; a bilinear draw
    // would pick single pixels and show black or white.
    QImage checker(512, 512, QImage::Format_ARGB32);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) checker.setPixel(x, y, ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000);
    // back() is the smallest image, the 16-pixel one, where the 32-to-1 reduction shows whether
    // pixels are averaged.
    const QImage small = Exporter::IconImages(checker).back();
    ASSERT_EQ(small.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Equal black and white halves average to about 128 grey; 12 allows for rounding in
            // the reduction.
            EXPECT_NEAR(qGray(small.pixel(x, y)), 128, 12) << x << "," << y;
            EXPECT_EQ(qAlpha(small.pixel(x, y)), 255);
        }
}

TEST(ExportFlat, PageBackgroundHiddenLayersPerFormat)
{
    QTemporaryDir dir;
    const QRgb blue = 0xFF1040C0;
    struct Case {
        int32_t format;
        int32_t pageColor;
        QRgb uncovered;  // expected where no visible layer covers the page
        int tolerance;
    };
    // With no page colour, PNG and GIF keep the uncovered page transparent, while BMP and JPEG,
    // which hold no alpha here, fill it with white. The tolerance is nonzero only for JPEG, which
    // is lossy.
    const std::vector<Case> cases = {
        {Exporter::FormatPNG, 0, 0x00000000, 0},
        {Exporter::FormatPNG, int32_t(0xFFC03020), 0xFFC03020, 0},
        {Exporter::FormatBMP, 0, 0xFFFFFFFF, 0},
        {Exporter::FormatBMP, int32_t(0xFFC03020), 0xFFC03020, 0},
        {Exporter::FormatBMP, int32_t(0x00C03020), 0xFFFFFFFF, 0},  // an invisible colour is no colour
        {Exporter::FormatJPEG, 0, 0xFFFFFFFF, 3},
        {Exporter::FormatJPEG, int32_t(0xFFC03020), 0xFFC03020, 6},
        {Exporter::FormatGIF, 0, 0x00000000, 0},
        {Exporter::FormatGIF, int32_t(0x00C03020), 0x00000000, 0},  // alpha 0: transparent as well
        {Exporter::FormatGIF, int32_t(0xFFC03020), 0xFFC03020, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " colour " << std::hex << c.pageColor);
        IconDocument d = TwoLayerPage(c.pageColor);
        const QImage view = Composed(d);
        DIBSave buffer;
        // ComposeFlat receives both the page colour and the format, so the background it lays
        // under the view is chosen per format.
        buffer.CreateBlankMemoryFromImg(Exporter::ComposeFlat(view, 6, 4, c.pageColor, c.format));
        ASSERT_TRUE(buffer.holdsImage());
        const QString path = dir.filePath(QStringLiteral("page%1").arg(n++));
        // GIF goes through WriteGif, whose transparency flag is derived from the page colour, with
        // an alpha threshold of 130. Every other format goes through WriteFlat on the buffer.
        const bool ok = c.format == Exporter::FormatGIF
                            ? Exporter::WriteGif(buffer.Bitmap, Exporter::GifHasTransparency(c.pageColor), 130, path)
                            : Exporter::WriteFlat(buffer, c.format, path);
        ASSERT_TRUE(ok);
        const QImage back = ReadBack(path);
        ASSERT_EQ(back.size(), QSize(6, 4));
        if (c.format == Exporter::FormatBMP) {
            const QByteArray bytes = FileBytes(path);
            ASSERT_GT(bytes.size(), 30);
            // Offset 28 is the bit count in the BMP info header, after the 14-byte file header. 24
            // means three colour bytes per pixel and no alpha.
            EXPECT_EQ(uint8_t(bytes[28]), 24);  // bits per pixel
        }
        if (c.format == Exporter::FormatJPEG) {
            // A largest first-table step of 2 is what quality 99 yields; see the helper's comment.
            EXPECT_EQ(JpegFirstTableMax(FileBytes(path)), 2);  // quality 99
        }
        auto near = [&](QRgb got, QRgb want) {
            // Where transparency is expected, only alpha is checked, since the colour of a clear
            // pixel is not pinned down.
            if (qAlpha(want) == 0) return qAlpha(got) == 0;
            return qAlpha(got) == 255 && std::abs(qRed(got) - qRed(want)) <= c.tolerance &&
                   std::abs(qGreen(got) - qGreen(want)) <= c.tolerance &&
                   std::abs(qBlue(got) - qBlue(want)) <= c.tolerance;
        };
        EXPECT_TRUE(near(back.pixel(0, 0), blue)) << std::hex << back.pixel(0, 0);
        EXPECT_TRUE(near(back.pixel(5, 3), c.uncovered)) << std::hex << back.pixel(5, 3);  // hidden layer
    }
}

TEST(ExportGif, ThresholdReservedEntryAndDarkColours)
{
    QTemporaryDir dir;
    // alpha 0 and 129 below the threshold 130; 130, 200 and 255 above it, black among them.
    const std::vector<QRgb> row = {qRgba(50, 60, 70, 0), qRgba(50, 60, 70, 129), qRgba(0, 0, 0, 130),
                                   qRgba(3, 3, 3, 200),  qRgba(0, 0, 0, 255),    qRgba(250, 1, 2, 255)};
    QImage img(int(row.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, 0, row[size_t(x)]);

    const QString path = dir.filePath(QStringLiteral("t.gif"));
    // With the threshold 130, alpha 0 and 129 turn clear, and alpha 130, 200 and 255 turn opaque.
    ASSERT_TRUE(Exporter::WriteGif(img, true, 130, path));
    const QImage back = ReadBack(path);
    ASSERT_EQ(back.size(), img.size());
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(back.pixel(1, 0)), 0);
    // Opaque black must not be confused with the reserved transparent entry, and near-black must
    // keep its own value.
    EXPECT_EQ(back.pixel(2, 0), 0xFF000000u);  // opaque black stays opaque black
    EXPECT_EQ(back.pixel(3, 0), 0xFF030303u);  // near-black is not repainted
    EXPECT_EQ(back.pixel(4, 0), 0xFF000000u);
    EXPECT_EQ(back.pixel(5, 0), 0xFFFA0102u);

    // Without transparency every pixel is opaque, alpha dropped.
    ASSERT_TRUE(Exporter::WriteGif(img, false, 130, path));
    const QImage opaque = ReadBack(path);
    for (int x = 0; x < opaque.width(); ++x) EXPECT_EQ(qAlpha(opaque.pixel(x, 0)), 255);
    EXPECT_EQ(opaque.pixel(0, 0), 0xFF323C46u);

    // Far more colours than the palette holds: at most 255 opaque entries plus the reserved
    // one, so no opaque pixel reads back transparent and every transparent one does.
    QImage many(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) many.setPixel(x, y, qRgba(x * 2, y * 2, (x * y) & 255, x < 20 ? 0 : 255));
    // GifIndexed is called directly so that the palette itself can be inspected before any file is
    // written.
    const QImage indexed = Exporter::GifIndexed(many, true, 130);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    int clearEntries = 0;
    for (QRgb c : indexed.colorTable()) clearEntries += qAlpha(c) == 0;
    // Exactly one palette entry may be clear, otherwise opaque pixels could be mapped to a clear
    // entry.
    EXPECT_EQ(clearEntries, 1);
    ASSERT_TRUE(Exporter::WriteGif(many, true, 130, path));
    const QImage manyBack = ReadBack(path);
    ASSERT_EQ(manyBack.size(), many.size());
    std::set<QRgb> colours;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // ASSERT stops at the first wrong alpha, so one bad column gives one failure rather
            // than thousands.
            ASSERT_EQ(qAlpha(manyBack.pixel(x, y)), x < 20 ? 0 : 255) << x << "," << y;
            if (x >= 20) colours.insert(manyBack.pixel(x, y));
        }
    // Quantising keeps at most 255 opaque colours, yet still more than 100, so the palette is not
    // collapsed.
    EXPECT_LE(colours.size(), 255u);
    EXPECT_GT(colours.size(), 100u);
}

// Every export format on a full disk, for a file under 16 KiB and a large one: false, the
// system's reason, the old file byte for byte.
TEST(ExportWriters, FullDiskKeepsTheOldFile)
{
    // Resets the failure seam when the test leaves, even when an ASSERT returns early, so later
    // tests write normally.
    struct SeamOff {
        ~SeamOff() { platform::SetSafeWriteFailAfter(-1); }
    } off;
    QTemporaryDir dir;
    const QByteArray old("the old file");
    // Side 16 gives a small file and side 200 a large one, so both size paths of the writer are
    // exercised.
    for (const int side : {16, 200}) {
        QImage page(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) page.setPixel(x, y, qRgba(x * 37 % 256, y * 91 % 256, (x ^ y) % 256, 255));
        DIBSave buffer;
        buffer.CreateBlankMemoryFromImg(page);
        const int32_t formats[] = {Exporter::FormatBMP, Exporter::FormatJPEG, Exporter::FormatPNG,
                                   Exporter::FormatGIF, Exporter::FormatICO};
        for (const int32_t format : formats) {
            // The write is made to fail either at the first byte or after 64 bytes.
            for (const qint64 failAfter : {qint64(0), qint64(64)}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " format " << format << " at " << failAfter);
                const QString path = dir.filePath(QStringLiteral("out%1").arg(format));
                ASSERT_TRUE(WriteBytes(path, old));
                // The seam is set only around the export call, so the preparing write and the
                // read-back that follow run without it.
                platform::SetSafeWriteFailAfter(failAfter);
                QString error;
                const bool written = format == Exporter::FormatICO ? Exporter::WriteIcon(page, path, &error)
                                     : format == Exporter::FormatGIF
                                         ? Exporter::WriteGif(page, true, 128, path, &error)
                                         : Exporter::WriteFlat(buffer, format, path, &error);
                platform::SetSafeWriteFailAfter(-1);
                EXPECT_FALSE(written);
                // The reported reason must be the system's own text for ENOSPC.
                EXPECT_EQ(error.toStdString(), qt_error_string(ENOSPC).toStdString());
                // The previous contents must survive unchanged, so the writer may not truncate the
                // target before it succeeds.
                EXPECT_EQ(FileBytes(path), old);
            }
        }
    }
    // Five files remain, one per format, named out<format>. Including hidden files in the count
    // shows no temporary file was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);  // no temporary left
}

TEST(ExportIcon, WrittenIconsReadBackEverywhere)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        {300, 100, {256, 128, 64, 48, 32, 24, 16}},
        {48, 20, {48, 32, 24, 16}},
        {16, 5, {16}},
        {10, 10, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        QImage page(c.w, c.h, QImage::Format_ARGB32);
        // The fill's alpha is 0xC0, partial, so the readers must keep alpha unchanged.
        page.fill(0xC0208040);
        const QString path = dir.filePath(QStringLiteral("p%1x%2.ico").arg(c.w).arg(c.h));
        ASSERT_TRUE(Exporter::WriteIcon(page, path));

        const IconFileReader::IconFile file = IconFileReader::ReadFile(path);
        ASSERT_TRUE(file.headerOk);
        // No skipped frames means every directory entry decoded.
        EXPECT_EQ(file.skipped, 0);
        ASSERT_EQ(file.frames.size(), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // Frames come back largest first, in the layout's order.
            EXPECT_EQ(file.frames[i].width, c.sizes[i]);
            EXPECT_EQ(file.frames[i].height, c.sizes[i]);
        }
        // An outside tool cross-checks the file: each size must appear and there must be one
        // listing line per image.
        const QString listing = IcotoolList(path);
        for (int s : c.sizes)
            EXPECT_TRUE(listing.contains(QStringLiteral("--width=%1 --height=%1").arg(s))) << listing.toStdString();
        EXPECT_EQ(listing.count(QLatin1Char('\n')), qsizetype(c.sizes.size()));
    }
    // The 10 x 10 page sits unscaled at (3, 3) of its one 16-pixel image.
    const auto small = IconFileReader::ReadFile(dir.filePath(QStringLiteral("p10x10.ico")));
    ASSERT_EQ(small.frames.size(), 1u);
    const QImage& f = small.frames[0].image;
    EXPECT_EQ(f.pixel(3, 3), 0xC0208040u);
    EXPECT_EQ(f.pixel(12, 12), 0xC0208040u);
    EXPECT_EQ(qAlpha(f.pixel(2, 3)), 0);
    EXPECT_EQ(qAlpha(f.pixel(13, 12)), 0);
}

TEST(ExportIcon, LaterSmallerPageHasOnlyItsOwnSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.ico"));
    // A 300 x 300 icon is written first and then overwritten at the same path by a 48 x 48 one.
    ASSERT_TRUE(Exporter::WriteIcon(testsupport::solidImage(300, 300, 0xFF000080), path));
    ASSERT_TRUE(Exporter::WriteIcon(testsupport::solidImage(48, 48, 0xFF008000), path));
    const auto file = IconFileReader::ReadFile(path);
    // Four frames, 48 down to 16, all green: the file is replaced and nothing of the larger icon
    // is kept.
    ASSERT_EQ(file.frames.size(), 4u);
    EXPECT_EQ(file.frames[0].width, 48);
    // A square page fills every frame, so each frame's centre must be the new colour.
    for (const auto& fr : file.frames) EXPECT_EQ(fr.image.pixel(fr.width / 2, fr.width / 2), 0xFF008000u);
}

// ---- the window's command ----------------------------------------------------------------

namespace {

class ExportWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from cleared settings, no recorded messages and an answer of OK to any
        // message.
        testsupport::clearSettings();
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->resize(1000, 760);
        f->show();
        QApplication::processEvents();
        // The document is set after the window is shown. Modified, path and title are then fixed
        // so the tests can check that exporting changes none of them.
        f->Doc = TwoLayerPage(0);
        f->RenderDocument(5, true);
        f->Doc.Modified = -1;
        f->Doc.DocumentPath = QStringLiteral("/some/doc.mpvf");
        f->setWindowTitle(QStringLiteral("Marwenly Vellumcraft - doc.mpvf"));
        // The hook stands in for the file dialog: it records each filter, requires a save dialog,
        // and returns dialogAnswer, where an empty answer acts as a cancel.
        ModGdiPlus::setFileDialogHook([this](const QString& filter, bool open) {
            dialogFilters.append(filter);
            EXPECT_FALSE(open);
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        testsupport::setMessageAnswer(platform::MsgResOk);
        f.reset();
    }
    // Answers the GIF optimizer when it shows; counts how often it did.
    void AnswerOptimizer(bool ok)
    {
        // The zero timer fires once at the next event processing. If no visible FrmGIF exists
        // then, it does nothing and optimizerShown stays unchanged.
        QTimer::singleShot(0, [this, ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<FrmGIF*>(w); g && g->isVisible()) {
                    ++optimizerShown;
                    (ok ? g->okButton() : g->cancelButton())->click();
                    // Pending work of the window runs once the dialog has closed.
                    QTimer::singleShot(0, [this] { targetAtNextEvent = QFile::exists(dialogAnswer); });
                    return;
                }
        });
    }
    void Export(const QString& caption)
    {
        // Finds the action by its caption in the export menu. Triggering it is followed by
        // processing events so that queued work runs.
        QAction* a = f->FindAction(f->ui.m_ExportMenu, caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString dialogAnswer;
    QStringList dialogFilters;
    int optimizerShown = 0;
    // Stays empty unless the optimizer was answered.
    std::optional<bool> targetAtNextEvent;  // whether the target existed when that work ran
};

}  // namespace

TEST_F(ExportWindow, MenuItemsWriteEachFormatAndLeaveTheDocumentAlone)
{
    // The undo count and title are captured so the test can check afterwards that exporting
    // touched neither.
    const size_t undoBefore = size_t(f->History.SlotCount());
    const QString title = f->windowTitle();
    struct Item {
        const char* caption;
        const char* filter;
        const char* name;
        const char* readerFormat;
    };
    // Each filter is given in pipe form; the dialog must receive it as converted by ConvertFilter.
    // The BMP answer has no extension, and the file must be written at exactly that path.
    const Item items[] = {
        {"ICO Windows Icon File", "Windows ICO Files (*.ICO)|*.ico", "a.ico", "ico"},
        {"PNG with Transparency", "PNG Portable Network Graphics (*.PNG)|*.png", "a.png", "png"},
        {"GIF Image", "GIF Files (*.GIF)|*.gif", "a.gif", "gif"},
        {"JPEG Image", "JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg", "a.jpg", "jpeg"},
        {"BMP Image", "BMP Windows Bitmap (*.BMP)|*.bmp", "noextension", "bmp"},  // written as typed
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.caption);
        dialogFilters.clear();
        dialogAnswer = dir.filePath(QString::fromLatin1(it.name));
        // Only GIF shows the optimizer here, since the page colour is 0.
        if (QString::fromLatin1(it.caption) == QLatin1String("GIF Image")) AnswerOptimizer(true);
        Export(QString::fromLatin1(it.caption));
        ASSERT_EQ(dialogFilters.size(), 1);
        EXPECT_EQ(dialogFilters[0], ModGdiPlus::ConvertFilter(QString::fromLatin1(it.filter)));
        QImageReader r(dialogAnswer);
        // The reader must detect each file's real format, whatever its name.
        EXPECT_EQ(r.format(), QByteArray(it.readerFormat));
        EXPECT_FALSE(r.read().isNull());
    }
    EXPECT_EQ(optimizerShown, 1);
    EXPECT_TRUE(testsupport::shownMessages().empty());
    // Confirms no ".bmp" was appended to the typed name.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("noextension.bmp"))));
    EXPECT_EQ(f->Doc.Modified, -1);
    EXPECT_EQ(f->Doc.DocumentPath, QStringLiteral("/some/doc.mpvf"));
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_EQ(size_t(f->History.SlotCount()), undoBefore);

    // A cancelled save dialog writes nothing and asks nothing.
    dialogAnswer.clear();
    Export(QStringLiteral("PNG with Transparency"));
    EXPECT_TRUE(testsupport::shownMessages().empty());
}

TEST_F(ExportWindow, OverwriteQuestionAndOptimizerCancelLeaveTheTargetAlone)
{
    const QByteArray old("old contents that are not an image");
    struct Case {
        const char* caption;
        int answer;         // to the overwrite question
        bool optimizerOk;   // GIF only
        bool replaced;
        int optimizerShows;
    };
    const Case cases[] = {
        {"ICO Windows Icon File", platform::MsgResCancel, true, false, 0},
        {"ICO Windows Icon File", platform::MsgResOk, true, true, 0},
        {"PNG with Transparency", platform::MsgResCancel, true, false, 0},
        {"JPEG Image", platform::MsgResOk, true, true, 0},
        {"GIF Image", platform::MsgResCancel, true, false, 0},  // the optimizer never opens
        {"GIF Image", platform::MsgResOk, false, false, 1},     // Cancel in the optimizer
        {"GIF Image", platform::MsgResOk, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " answer " << c.answer << " optimizer " << c.optimizerOk);
        dialogAnswer = dir.filePath(QStringLiteral("target"));
        // The target already exists with non-image contents, so the overwrite question must appear
        // once per export.
        ASSERT_TRUE(WriteBytes(dialogAnswer, old));
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(c.answer);
        optimizerShown = 0;
        // The optimizer answer is queued for GIF only. When the overwrite question is cancelled
        // the dialog never opens, and optimizerShown stays 0.
        if (QString::fromLatin1(c.caption) == QLatin1String("GIF Image")) AnswerOptimizer(c.optimizerOk);
        Export(QString::fromLatin1(c.caption));
        QApplication::processEvents();
        ASSERT_EQ(testsupport::shownMessages().size(), 1u);
        const auto& m = testsupport::shownMessages()[0];
        EXPECT_EQ(m.text, QStringLiteral("Image already exists, overwrite it?"));
        EXPECT_EQ(m.title, QStringLiteral("Warning"));
        EXPECT_EQ(m.style, platform::MsgOkCancel | platform::MsgInformation | platform::MsgDefaultButton2);
        EXPECT_EQ(optimizerShown, c.optimizerShows);
        // The target counts as replaced exactly when its bytes changed. A replacement must also
        // read back as an image.
        EXPECT_EQ(FileBytes(dialogAnswer) != old, c.replaced);
        if (c.replaced) {
            EXPECT_FALSE(QImageReader(dialogAnswer).read().isNull());
        }
        // Only the target may remain in the folder, so a cancel or replacement leaves no extra
        // file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("target")});
    }
}

TEST_F(ExportWindow, PageColourSkipsTheOptimizerAndFailuresAreReported)
{
    // A colour of alpha 0 is no colour: the optimizer opens and the page comes out transparent.
    f->Doc.PageColor = int32_t(0x00C03020);
    dialogAnswer = dir.filePath(QStringLiteral("invisible.gif"));
    AnswerOptimizer(true);
    Export(QStringLiteral("GIF Image"));
    EXPECT_EQ(optimizerShown, 1);
    // The first event after the optimizer closed found no target, so the GIF is written only after
    // that event.
    EXPECT_EQ(targetAtNextEvent, std::optional<bool>(false));  // ran before the GIF was written
    const QImage clear = ReadBack(dialogAnswer);
    ASSERT_EQ(clear.size(), QSize(6, 4));
    EXPECT_EQ(qAlpha(clear.pixel(5, 3)), 0);
    EXPECT_EQ(clear.pixel(0, 0), 0xFF1040C0u);

    optimizerShown = 0;
    // An opaque page colour means the GIF needs no transparency, and the optimizer is skipped.
    f->Doc.PageColor = int32_t(0xFFC03020);
    dialogAnswer = dir.filePath(QStringLiteral("coloured.gif"));
    Export(QStringLiteral("GIF Image"));
    EXPECT_EQ(optimizerShown, 0);
    const QImage back = ReadBack(dialogAnswer);
    ASSERT_EQ(back.size(), QSize(6, 4));
    EXPECT_EQ(back.pixel(5, 3), 0xFFC03020u);

    // The icon never carries the page colour: the 6 x 4 page centred in its 16-pixel image.
    dialogAnswer = dir.filePath(QStringLiteral("coloured.ico"));
    Export(QStringLiteral("ICO Windows Icon File"));
    const auto icon = IconFileReader::ReadFile(dialogAnswer);
    ASSERT_EQ(icon.frames.size(), 1u);
    // The 6 x 4 page sits at ((16 - 6) / 2, (16 - 4) / 2) = (5, 6), so (5, 6) is page pixel (0,
    // 0). (10, 9) is page pixel (5, 3), under the hidden layer, and (0, 0) lies in the margin.
    EXPECT_EQ(icon.frames[0].image.pixel(5, 6), 0xFF1040C0u);  // the blue layer at (0, 0) of the page
    EXPECT_EQ(qAlpha(icon.frames[0].image.pixel(10, 9)), 0);   // under the hidden layer
    EXPECT_EQ(qAlpha(icon.frames[0].image.pixel(0, 0)), 0);
    EXPECT_TRUE(testsupport::shownMessages().empty());

    // A folder that does not exist: the failure is reported and nothing appears.
    dialogAnswer = dir.filePath(QStringLiteral("missing/out.png"));
    Export(QStringLiteral("PNG with Transparency"));
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_TRUE(testsupport::shownMessages()[0].text.contains(QStringLiteral("could not be written")));
    EXPECT_FALSE(QFile::exists(dialogAnswer));
}
