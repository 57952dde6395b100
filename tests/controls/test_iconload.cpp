// Icon file reader and the icon-size picker strip.
#include "IconFixtures.h"
#include "controls/CtlIconLoad.h"
#include "controls/IconFileReader.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace iconfix;
using IconFileReader::Read;

namespace {

// Checks size, format and five pixels against pattern: the four corners catch flipped rows or
// swapped columns, and the inner point catches a shift.
void expectPattern(const QImage& img, int w, int h)
{
    ASSERT_EQ(img.size(), QSize(w, h));
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, h / 3)})
        EXPECT_EQ(img.pixel(p), pattern(p.x(), p.y())) << p.x() << "," << p.y();
}

// Sends a left press, or a double click when dbl is set, to w at pos in w's own coordinates.
void press(QWidget* w, QPoint pos, bool dbl = false)
{
    QMouseEvent e(dbl ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class IconLoadTest : public ::testing::Test {
protected:
    // Every call without a name writes t.ico again, replacing the earlier file.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("t.ico"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(IconFileReader, ReadsFramesBySizeFromTheirOwnHeader)
{
    // 256 frame: directory bytes 0; size comes from the BITMAPINFOHEADER.
    const auto file = Read(iconFile({frame32(16), frame32(32), frame32(48), frame32(256)}));
    ASSERT_TRUE(file.headerOk);
    ASSERT_EQ(file.frames.size(), 4u);
    // skipped counts the directory entries that gave no frame.
    EXPECT_EQ(file.skipped, 0);
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(file.frames[size_t(i)].width, sizes[i]);
        EXPECT_EQ(file.frames[size_t(i)].height, sizes[i]);
        EXPECT_EQ(file.frames[size_t(i)].bitCount, 32);
        expectPattern(file.frames[size_t(i)].image, sizes[i], sizes[i]);
    }
}

TEST(IconFileReader, BottomUpRowsAreFlipped)
{
    // A lone red pixel at the top-left of a 4 x 3 image is the first pixel of the last row
    // in the file.
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QByteArray frame = bitmapFrame(img);
    // After the 40-byte header, each 4-pixel row takes 16 bytes in blue, green, red, alpha order.
    // Rows are stored bottom-up, so the top row is stored last as row 2, and byte 40 + 32 + 2 is
    // its first pixel's red.
    EXPECT_EQ(uint8_t(frame[40 + 2 * 16 + 2]), 255);  // red byte of (0, 0) in the file's last row
    const auto file = Read(iconFile({{frame, 4, 3, 32}}));
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_EQ(file.frames[0].image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(file.frames[0].image.pixel(0, 2), qRgba(0, 0, 255, 255));
}

TEST(IconFileReader, PngFrameAndOtherDepths)
{
    QImage masked = patternImage(8, 8);
    masked.setPixel(3, 2, qRgba(10, 20, 30, 0));
    const auto file = Read(iconFile({
        {pngFrame(patternImage(40, 20)), 40, 20, 32},
        {bitmapFrame(masked, 32, /*zeroAlpha=*/true), 8, 8, 32},
        {bitmapFrame(masked, 24), 8, 8, 24},
        {bitmapFrame(masked, 8), 8, 8, 8},
    }));
    ASSERT_EQ(file.frames.size(), 4u);
    // The PNG frame is marked png and still reports 32 bits.
    EXPECT_TRUE(file.frames[0].png);
    EXPECT_EQ(file.frames[0].bitCount, 32);
    expectPattern(file.frames[0].image, 40, 20);
    // 32-bit with alpha all zero, and 24-bit: the AND mask gives the transparency.
    for (int i : {1, 2}) {
        const QImage& im = file.frames[size_t(i)].image;
        EXPECT_EQ(qAlpha(im.pixel(3, 2)), 0) << i;
        EXPECT_EQ(im.pixel(5, 6), qRgb(qRed(pattern(5, 6)), qGreen(pattern(5, 6)), qBlue(pattern(5, 6)))) << i;
    }
    EXPECT_EQ(file.frames[2].bitCount, 24);
    // 8-bit: palette colours, read but not offered.
    const int idx = qRed(pattern(5, 6));
    // Palette index idx is expected to map to (idx / 2, 255 - idx, idx).
    EXPECT_EQ(file.frames[3].image.pixel(5, 6), qRgb(idx / 2, 255 - idx, idx));
    EXPECT_FALSE(IconFileReader::isOffered(file.frames[3]));
    // isOffered keeps the 24-bit frame and drops the 8-bit one, yet CtlIconLoad still shows
    // palette frames when a file holds no other kind.
    EXPECT_TRUE(IconFileReader::isOffered(file.frames[2]));
}

TEST(IconFileReader, RefusesBadHeaders)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Type 0 is checked separately and accepted. The "directory past the end" file claims five
    // entries but is cut after the 6-byte header and three 16-byte entries, 54 bytes in all.
    const Case cases[] = {
        {"reserved 1", iconFile({frame32(16)}, 1, 1)},
        {"type 2 (cursor)", iconFile({frame32(16)}, 0, 2)},
        {"count 0", iconFile({frame32(16)}, 0, 1, 0)},
        {"count -1", iconFile({frame32(16)}, 0, 1, -1)},
        {"directory past the end", iconFile({frame32(16)}, 0, 1, 5).left(6 + 16 * 3)},
        {"shorter than a header", QByteArray("\0\0\1", 3)},
    };
    for (const auto& c : cases) {
        const auto file = Read(c.bytes);
        EXPECT_FALSE(file.headerOk) << c.what;
        EXPECT_TRUE(file.frames.empty()) << c.what;
    }
    EXPECT_TRUE(Read(iconFile({frame32(16)}, 0, 0)).headerOk) << "type 0 reads like type 1";
}

// Each hostile frame comes after two good ones (last, so a truncation reaches the end of the
// file): it is skipped, the others are read.
TEST(IconFileReader, SkipsHostileFrames)
{
    const QByteArray good = bitmapFrame(patternImage(8, 8));
    // Copies the good frame with one 32-bit header field overwritten at pos.
    auto patched = [&](qsizetype pos, int64_t v) {
        QByteArray b = good;
        set32(b, pos, v);
        return b;
    };
    struct Case {
        const char* what;
        Entry entry;
    };
    // Offsets follow BITMAPINFOHEADER: size at 0, width at 4, height at 8, planes and bit count at
    // 12, compression at 16, so 7 << 16 | 1 means one plane and bit count 7. The height field
    // counts colour and mask rows together, so the good frame's is 16 and a height of 1 leaves no
    // row. Truncations keep the 40-byte header plus five of the eight 32-byte rows, or all but one
    // byte of them. 6 + 16 * 3 = 54 is where the first frame's bytes begin.
    const Case cases[] = {
        {"offset past the end", {good, 8, 8, 32, 0x7FFFFFF0}},
        {"offset 0xFFFFFFFF", {good, 8, 8, 32, 0xFFFFFFFFll}},
        {"offset inside the header, too few bytes", {QByteArray(), 8, 8, 32, 0}},
        {"huge width", {patched(4, 0x7FFFFFFF), 8, 8}},
        {"negative width", {patched(4, -8), 8, 8}},
        {"width above the cap", {patched(4, IconFileReader::kMaxFrameSide + 1), 8, 8}},
        {"negative height", {patched(8, -16), 8, 8}},
        {"height 1 (no row)", {patched(8, 1), 8, 8}},
        {"huge header size", {patched(0, 0xFFFFFFF0ll), 8, 8}},
        {"header size below 40", {patched(0, 12), 8, 8}},
        {"compressed", {patched(16, 1), 8, 8}},
        {"bit count 7", {patched(12, 7 << 16 | 1), 8, 8}},
        {"truncated rows", {good.left(40 + 8 * 4 * 5), 8, 8}},
        {"colour rows one byte short", {good.left(40 + 8 * 4 * 8 - 1), 8, 8}},
        {"entry one byte short of its colour rows", {good, 8, 8, 32, -1, 40 + 8 * 4 * 8 - 1}},
        {"entry past the end of the file", {good, 8, 8, 32, -1, good.size() + 1}},
        {"entry of 0 bytes", {good, 8, 8, 32, -1, 0}},
        {"overlaps the first frame", {frame32(16).data, 16, 16, 32, 6 + 16 * 3}},
        {"width not the declared one", {good, 9, 8, 32}},
        {"0 declares 256", {good, 0, 8, 32}},
        {"PNG signature then garbage", {QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'), 8, 8}},
    };
    for (const auto& c : cases) {
        const auto file = Read(iconFile({frame32(16), frame32(32), c.entry}));
        ASSERT_TRUE(file.headerOk) << c.what;
        // Both good frames survive whatever the third entry holds.
        ASSERT_EQ(file.frames.size(), 2u) << c.what;
        EXPECT_EQ(file.skipped, 1) << c.what;
        EXPECT_EQ(file.frames[0].width, 16) << c.what;
        EXPECT_EQ(file.frames[1].width, 32) << c.what;
    }
    // The same good frame, declared as it is, is read.
    EXPECT_EQ(Read(iconFile({frame32(16), frame32(32), {good, 8, 8, 32}})).frames.size(), 3u);
    // A missing AND mask leaves a 24-bit frame opaque.
    const QByteArray noMask = bitmapFrame(patternImage(8, 8), 24).left(40 + 8 * 24);
    const auto file = Read(iconFile({{noMask, 8, 8, 24}}));
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_EQ(qAlpha(file.frames[0].image.pixel(0, 0)), 255);
}

// A side of 256 (declared as 0) is read; one above it is not, as PNG or as bitmap.
TEST(IconFileReader, SideCap)
{
    const int cap = IconFileReader::kMaxFrameSide;
    ASSERT_EQ(cap, 256);
    // Directory bytes hold 0 for 256, and 257 is declared as 1; both 257 frames are skipped, the
    // PNG and the bitmap alike.
    const auto file = Read(iconFile({
        {pngFrame(patternImage(cap, cap)), 0, 0, 32},
        {pngFrame(patternImage(cap + 1, cap + 1)), 0, 0, 32},
        {bitmapFrame(patternImage(cap + 1, 8)), 1, 8, 32},
        {bitmapFrame(patternImage(cap, 8)), 0, 8, 32},
    }));
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_EQ(file.skipped, 2);
    expectPattern(file.frames[0].image, cap, cap);
    expectPattern(file.frames[1].image, cap, 8);
}

TEST(IconFileReader, DecodedPixelsAreCapped)
{
    // Entries of 256 x 256 frames, each with its own bytes, stop at the total cap.
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(qRgba(1, 2, 3, 255));
    // Each 256 x 256 frame decodes to 256 * 256 * 4 = 262144 bytes, and n is two frames more than
    // the cap holds, so exactly two are skipped.
    const int n = int(IconFileReader::kMaxDecodedBytes / (256 * 256 * 4)) + 2;
    std::vector<Entry> entries(size_t(n), Entry{pngFrame(big), 0, 0, 32});
    const auto file = Read(iconFile(entries));
    EXPECT_EQ(int64_t(file.frames.size()) * 256 * 256 * 4, IconFileReader::kMaxDecodedBytes);
    EXPECT_EQ(file.skipped, 2);
}

TEST_F(IconLoadTest, StripOfThreeFramesSelectsTheFirst)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(289, 113);
    ctl.setColor(0xF5F5F5);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16), frame32(32), frame32(48)}))));
    // Three offered frames at 100 pixels a cell make the strip 300 wide, wider than the 289-pixel
    // control.
    EXPECT_EQ(ctl.strip()->width(), 300);
    ctl.DrawIcon();
    EXPECT_EQ(ctl.selectedIndex(), 0);
    const int h = ctl.strip()->height();
    ASSERT_GT(h, 60);
    const QImage& s = ctl.stripSurface();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctl.cell(i), QRect(100 * i, 0, 100, h)) << i;
    // Selected cell: white at alpha 100 over silver; the others white; column 99 silver.
    const QRgb lightSilver = s.pixel(50, 2);
    // Only the selected cell shows the blend, lighter than silver (192) but not white.
    EXPECT_GT(qRed(lightSilver), 192);
    EXPECT_LT(qRed(lightSilver), 255);
    EXPECT_EQ(s.pixel(150, 2), qRgb(255, 255, 255));
    EXPECT_EQ(s.pixel(99, 2), qRgb(192, 192, 192));
    EXPECT_EQ(s.pixel(199, 2), qRgb(192, 192, 192));
    // The 16 x 16 frame at its own size, centred in the 100 x (h - 40) box, 10 from the top.
    const int fy = 10 + (h - 40 - 16) / 2;
    const QRgb drawn = s.pixel(42 + 5, fy + 7);
    const QRgb src = pattern(5, 7);
    EXPECT_NEAR(qGreen(drawn), qGreen(src), 60);  // blended at alpha 200 over the cell
    // Just left of the frame, the cell keeps its selected background.
    EXPECT_EQ(s.pixel(41, fy + 7), lightSilver);
    // Caption text lands in the bottom band of each cell.
    bool dark = false;
    // Cell 1 spans x 100 to 199, and its middle columns in the bottom 20 rows must hold some dark
    // caption pixel.
    for (int y = h - 20; y < h && !dark; ++y)
        for (int x = 125; x < 175 && !dark; ++x) dark = qRed(s.pixel(x, y)) < 128;
    EXPECT_TRUE(dark);

    QImage got;
    // GetImage hands back the selected frame, the 16 x 16 one.
    ctl.GetImage(got);
    expectPattern(got, 16, 16);
}

TEST_F(IconLoadTest, ClicksSelectCellsAndMissesClearTheSelection)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(400, 113);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16), {bitmapFrame(patternImage(8, 8), 8), 8, 8, 8}, frame32(32)}))));
    ctl.DrawIcon();
    EXPECT_EQ(ctl.strip()->width(), 200) << "the 8-bit frame is not offered";
    int dbl = 0;
    QObject::connect(&ctl, &CtlIconLoad::Dbclick, [&] { ++dbl; });

    press(ctl.strip(), QPoint(150, 20));
    // selectedIndex counts frames in the file, not cells, so the second cell holds frame 2.
    EXPECT_EQ(ctl.selectedIndex(), 2);
    QImage got;
    ctl.GetImage(got);
    EXPECT_EQ(got.size(), QSize(32, 32));

    press(ctl.strip(), QPoint(100, 5));  // left edge belongs to the cell
    EXPECT_EQ(ctl.selectedIndex(), 2);
    press(ctl.strip(), QPoint(250, 20));  // right of the last cell
    EXPECT_EQ(ctl.selectedIndex(), -1);
    QImage unchanged(3, 3, QImage::Format_ARGB32);
    // With nothing selected, GetImage leaves the passed image as it was.
    ctl.GetImage(unchanged);
    EXPECT_EQ(unchanged.size(), QSize(3, 3));

    press(ctl.strip(), QPoint(10, 10), true);
    EXPECT_EQ(ctl.selectedIndex(), 0);
    // The double click selects cell 0 and raises Dbclick once.
    EXPECT_EQ(dbl, 1);
}

TEST_F(IconLoadTest, FailedLoadsLeaveAnEmptyStrip)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(289, 113);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16)}))));
    ctl.DrawIcon();
    EXPECT_EQ(ctl.selectedIndex(), 0);
    // The cursor-type file and the missing path both fail, and the frames of the earlier load are
    // dropped.
    EXPECT_FALSE(ctl.LoadImageFromFile(write(iconFile({frame32(16)}, 0, 2))));
    EXPECT_FALSE(ctl.LoadImageFromFile(dir.filePath(QStringLiteral("missing.ico"))));
    ctl.DrawIcon();
    EXPECT_EQ(ctl.strip()->width(), 0);
    EXPECT_EQ(ctl.selectedIndex(), -1);
    EXPECT_TRUE(ctl.frames().empty());
}

// A file of palette frames only is offered like any other.
TEST_F(IconLoadTest, PaletteOnlyIconsAreOffered)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(289, 113);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({{bitmapFrame(patternImage(8, 8), 8), 8, 8, 8},
                                                      {bitmapFrame(patternImage(16, 16), 8), 16, 16, 8}}))));
    // This file has only 8-bit frames, so both are offered, unlike the mixed file above.
    ctl.DrawIcon();
    EXPECT_EQ(ctl.strip()->width(), 200);
    EXPECT_EQ(ctl.selectedIndex(), 0);
    press(ctl.strip(), QPoint(150, 20));
    QImage got;
    ctl.GetImage(got);
    ASSERT_EQ(got.size(), QSize(16, 16));
    const int idx = qRed(pattern(5, 6));
    // Colours come from the palette, as in the reader test.
    EXPECT_EQ(got.pixel(5, 6), qRgb(idx / 2, 255 - idx, idx));
}

// Loaded before it is first shown or resized, the strip keeps one cell per offered frame.
TEST_F(IconLoadTest, StripWidthDoesNotDependOnLoadAndShowOrder)
{
    CtlIconLoad ctl;
    ctl.setGeometry(0, 0, 289, 113);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16), frame32(32), frame32(48), frame32(256)}))));
    ctl.DrawIcon();
    ctl.show();
    QApplication::processEvents();
    EXPECT_EQ(ctl.strip()->width(), 400);
    // Resizing the control keeps one 100-pixel cell per offered frame.
    ctl.resize(300, 120);
    EXPECT_EQ(ctl.strip()->width(), 400);
    EXPECT_EQ(ctl.stripSurface().width(), 400);
    ctl.DrawIcon();
    // The fourth cell still sits at 300 after a second DrawIcon.
    EXPECT_EQ(ctl.cell(3), QRect(300, 0, 100, ctl.strip()->height()));
    press(ctl.strip(), QPoint(350, 20));
    EXPECT_EQ(ctl.selectedIndex(), 3);
    EXPECT_NE(ctl.stripSurface().pixel(350, 20), qRgb(192, 192, 192)) << "the fourth cell is drawn";
}

TEST_F(IconLoadTest, ScrollEndsWithTheLastFrameInViewAndStepsByFrames)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(289, 113);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16), frame32(32), frame32(48), frame32(256)}))));
    ctl.DrawIcon();
    // The range is strip width minus control width, 400 - 289 = 111, and a page is one 100-pixel
    // cell.
    EXPECT_EQ(ctl.scrollBar()->maximum(), 400 - 289);
    EXPECT_EQ(ctl.scrollBar()->pageStep(), 100);
    // The bar lies along the bottom at full width.
    EXPECT_EQ(ctl.scrollBar()->geometry(), QRect(0, 113 - ctl.scrollBar()->height(), 289, ctl.scrollBar()->height()));
    // An arrow click moves by one frame.
    ctl.scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ctl.strip()->x(), -100);
    // At the end of the range the last frame is in view, up to the control's right edge.
    ctl.scrollBar()->setValue(ctl.scrollBar()->maximum());
    // At value 111 the strip sits at x -111, so its right edge is -111 + 400 - 1 = 288.
    EXPECT_EQ(ctl.strip()->geometry().right(), 288);
    // A wider control shortens the range; one wider than the strip does not scroll.
    ctl.resize(350, 113);
    // 400 - 350 = 50, and the strip again ends at the control's last column, 349.
    EXPECT_EQ(ctl.scrollBar()->maximum(), 50);
    EXPECT_EQ(ctl.strip()->geometry().right(), 349);
    ctl.resize(500, 113);
    // At 500 the whole 400-pixel strip fits, so the range is 0 and the strip stays at x 0.
    EXPECT_EQ(ctl.scrollBar()->maximum(), 0);
    EXPECT_EQ(ctl.strip()->x(), 0);
}

TEST(CtlIconLoadFit, GetBestFitInfo)
{
    struct Case {
        float sw, sh, dw, dh, x, y, w, h;
    };
    // Inputs are source and box sizes, and outputs are x, y, width and height. Smaller sources
    // keep their size and are centred: 16 lands at (100 - 16) / 2 = 42 and (56 - 16) / 2 = 20.
    // Larger ones scale to fit: 256 scales by 56 / 256 to 56 x 56 at x 22. Offsets come out whole:
    // 300 x 100 scales to 100 x 33.33, leaving (56 - 33.33) / 2 = 11.33, which is expected as 11,
    // and the 101-wide case gives 0.
    const Case cases[] = {
        {16, 16, 100, 56, 42, 20, 16, 16},
        {256, 256, 100, 56, 22, 0, 56, 56},
        {300, 100, 100, 56, 0, 11, 100, 100.f / 3},
        {100, 56, 100, 56, 0, 0, 100, 56},
        {101, 56, 100, 56, 0, 0, 100, 56 * (100.f / 101)},
    };
    for (const auto& c : cases) {
        float x, y, w, h;
        CtlIconLoad::GetBestFitInfo(c.sw, c.sh, c.dw, c.dh, x, y, w, h);
        EXPECT_FLOAT_EQ(x, c.x) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(y, c.y) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(w, c.w) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(h, c.h) << c.sw << "x" << c.sh;
    }
}

// Icon files written by other tools, where they are installed.
TEST_F(IconLoadTest, ReadsFilesWrittenByOtherTools)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
    if (convert.isEmpty() && icotool.isEmpty()) GTEST_SKIP() << "neither convert nor icotool installed";
    QStringList pngs;
    for (int s : {16, 32, 48, 256}) {
        pngs << dir.filePath(QStringLiteral("p%1.png").arg(s));
        // The same pattern is used at each size, so every frame read back can be checked pixel by
        // pixel.
        ASSERT_TRUE(patternImage(s, s).save(pngs.back()));
    }
    auto run = [](const QString& exe, const QStringList& args) {
        QProcess p;
        p.start(exe, args);
        // A tool counts as successful only if it finishes within 30 seconds, exits normally and
        // returns 0.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    std::vector<QString> made;
    if (!icotool.isEmpty()) {
        // 256 as PNG, the others as 32-bit bitmaps.
        const QString out = dir.filePath(QStringLiteral("icotool.ico"));
        // -c creates an icon, -b 32 asks for 32-bit bitmaps, and -r adds the next file unchanged,
        // which keeps the 256 size as PNG.
        ASSERT_TRUE(run(icotool, {QStringLiteral("-c"), QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-o"),
                                  out, pngs[0], pngs[1], pngs[2], QStringLiteral("-r"), pngs[3]}));
        made.push_back(out);
    }
    if (!convert.isEmpty()) {
        const QString out = dir.filePath(QStringLiteral("convert.ico"));
        // convert takes the inputs first and the output last.
        ASSERT_TRUE(run(convert, pngs + QStringList{out}));
        made.push_back(out);
    }
    for (const QString& path : made) {
        CtlIconLoad ctl;
        ctl.show();
        ctl.resize(289, 113);
        ASSERT_TRUE(ctl.LoadImageFromFile(path)) << path.toStdString();
        ASSERT_EQ(ctl.frames().size(), 4u) << path.toStdString();
        int i = 0;
        for (int s : {16, 32, 48, 256}) {
            SCOPED_TRACE(path.toStdString() + " frame " + std::to_string(s));
            const auto& f = ctl.frames()[size_t(i++)];
            // Whatever depth each tool picks, no frame is a palette one.
            EXPECT_GT(f.bitCount, 8);
            expectPattern(f.image, s, s);
        }
        ctl.DrawIcon();
        EXPECT_EQ(ctl.strip()->width(), 400);
    }
}

TEST_F(IconLoadTest, ColorIsTheBackgroundBesideTheStrip)
{
    CtlIconLoad ctl;
    ctl.show();
    ctl.resize(289, 113);
    // Color is read from the properties map and written back by WriteProperties.
    ctl.ReadProperties({{QStringLiteral("Color"), 0xF5F5F5}});
    EXPECT_EQ(ctl.Color(), 0xF5F5F5);
    ctl.ReadProperties({});
    EXPECT_EQ(ctl.Color(), 0xF5F5F5) << "a missing key keeps the current colour";
    EXPECT_EQ(ctl.WriteProperties().value(QStringLiteral("Color")).toInt(), 0xF5F5F5);
    ASSERT_TRUE(ctl.LoadImageFromFile(write(iconFile({frame32(16)}))));
    ctl.DrawIcon();
    const QImage shot = ctl.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 20), QColor(245, 245, 245)) << "right of the one 100-pixel cell";
    // Column 99 is the cell's silver separator, not the background colour.
    EXPECT_EQ(shot.pixelColor(99, 20), QColor(192, 192, 192));
}
