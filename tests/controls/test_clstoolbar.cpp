/*
 * Checks ClsToolbar as a strip 500 pixels wide made of equal cells. Images from files are appended
 * cell by cell, one cell is drawn back with opacity and stretching, the strip goes to PNG bytes
 * and back, and removing a cell shifts the rest left. StripFiles writes solid-colour PNGs into a
 * temporary folder, so each cell is known by its colour. Pixels are read through pixelAt, and
 * drawing goes onto the transparent canvas, so whatever is not drawn keeps alpha 0.
 */
#include "TestSupport.h"
#include "controls/ClsToolbar.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::solidImage;

namespace {

// Image files of distinct solid colours in a temporary folder.
class StripFiles : public ::testing::Test {
protected:
    QString file(const QString& name, unsigned argb, int w = 32, int h = 32)
    {
        const QString path = dir.filePath(name);
        solidImage(w, h, argb).save(path, "PNG");
        return path;
    }
    QTemporaryDir dir;
};

// Converting to Format_ARGB32 gives straight colour whatever the source format, so a
// half-transparent green reads as green 255 at alpha 128.
QRgb pixelAt(const QImage& img, int x, int y)
{
    return img.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

QImage canvas(int w, int h)
{
    QImage c(w, h, QImage::Format_ARGB32);
    c.fill(Qt::transparent);
    return c;
}

}  // namespace

TEST_F(StripFiles, AppendsFillCellsInOrderAndLeaveNamedGapsEmpty)
{
    struct Case {
        const char* what;
        std::vector<QString> names;        // "1" = empty cell
        std::vector<unsigned> cellColours; // expected centre pixel of cells 0..n-1
    };
    const QString red = file("New.png", 0xFFFF0000), green = file("Open.png", 0xFF00FF00),
                  blue = file("Save.png", 0xFF0000FF);
    // A "1" or a missing file still takes a cell and leaves it transparent, so the next image
    // lands one cell further: in the first case blue is cell 3, at x 96 to 127.
    const std::vector<Case> cases = {
        {"gap in the middle", {red, green, "1", blue}, {0xFFFF0000, 0xFF00FF00, 0, 0xFF0000FF}},
        {"gap first", {"1", red}, {0, 0xFFFF0000}},
        {"missing file stays empty", {dir.filePath("nope.png"), green}, {0, 0xFF00FF00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClsToolbar strip;
        strip.GetImageSize(32, 32);
        for (const QString& n : c.names) strip.SaveToStream(n);
        ASSERT_TRUE(strip.HasBitmap());
        EXPECT_EQ(strip.Bitmap().size(), QSize(500, 32));
        EXPECT_EQ(strip.Bitmap().format(), QImage::Format_ARGB32_Premultiplied);
        for (size_t k = 0; k < c.cellColours.size(); ++k) {
            // Centre and both corners of cell k are checked, so an image shifted or shrunk by one
            // pixel fails; an expected 0 means fully transparent.
            EXPECT_EQ(pixelAt(strip.Bitmap(), int(k) * 32 + 16, 16), c.cellColours[k]) << "cell " << k;
            EXPECT_EQ(pixelAt(strip.Bitmap(), int(k) * 32, 0), c.cellColours[k]) << "cell " << k;
            EXPECT_EQ(pixelAt(strip.Bitmap(), int(k) * 32 + 31, 31), c.cellColours[k]) << "cell " << k;
        }
        // beyond the appended cells the strip is transparent
        EXPECT_EQ(qAlpha(pixelAt(strip.Bitmap(), int(c.cellColours.size()) * 32 + 1, 1)), 0);
    }
}

TEST_F(StripFiles, SixteenthCellIsCutAtTheStripEndAndOtherSizesAreScaled)
{
    ClsToolbar strip;
    strip.GetImageSize(32, 32);
    const QString big = file("big.png", 0xFF102030, 64, 48);
    // Sixteen cells need 16 * 32 = 512 columns, so the sixteenth keeps only columns 480 to 499.
    for (int i = 0; i < 16; ++i) strip.SaveToStream(big);
    EXPECT_EQ(strip.Bitmap().width(), 500);
    // Both corners carry the colour, so the 64 x 48 image fills the whole cell instead of keeping
    // its aspect ratio.
    EXPECT_EQ(pixelAt(strip.Bitmap(), 0, 0), 0xFF102030u);   // 64 x 48 scaled into 32 x 32
    EXPECT_EQ(pixelAt(strip.Bitmap(), 31, 31), 0xFF102030u);
    EXPECT_EQ(pixelAt(strip.Bitmap(), 480, 5), 0xFF102030u);  // the sixteenth starts at 480
    EXPECT_EQ(pixelAt(strip.Bitmap(), 499, 5), 0xFF102030u);  // ... and is cut at 499
    // 500 / 32 rounds down to 15 whole cells, though sixteen images went in.
    EXPECT_EQ(strip.CellCount(), 15);
}

TEST_F(StripFiles, EachStripStartsAtCellZeroWhateverOtherStripsDid)
{
    ClsToolbar a, b;
    a.GetImageSize(16, 16);
    b.GetImageSize(16, 16);
    a.SaveToStream(file("a.png", 0xFFFF0000));
    a.SaveToStream(file("a2.png", 0xFFFF0000));
    b.SaveToStream(file("b.png", 0xFF0000FF));
    EXPECT_EQ(pixelAt(b.Bitmap(), 8, 8), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(pixelAt(b.Bitmap(), 24, 8)), 0);
    // a reset starts a fresh build at cell 0
    a.ResetFill();
    // After ResetFill, green lands in cell 0 and the red that was in cell 1 is gone.
    a.SaveToStream(file("g.png", 0xFF00FF00));
    EXPECT_EQ(pixelAt(a.Bitmap(), 8, 8), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(pixelAt(a.Bitmap(), 24, 8)), 0);
}

TEST_F(StripFiles, PngRoundTripDrawsTheChosenCell)
{
    ClsToolbar strip;
    strip.GetImageSize(16, 16);
    strip.SaveToStream(file("1.png", 0xFFFF0000, 16, 16));
    strip.SaveToStream(file("2.png", 0x8000FF00, 16, 16));
    strip.SaveToStream(file("3.png", 0xFF0000FF, 16, 16));
    QByteArray bytes;
    ASSERT_EQ(strip.QuitSaveStream(bytes), 1);
    ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    ASSERT_TRUE(bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));

    ClsToolbar loaded;
    loaded.LoadStream(bytes);
    loaded.GetImageSize(16, 16);
    ASSERT_TRUE(loaded.HasBitmap());
    EXPECT_EQ(loaded.Bitmap().size(), QSize(500, 16));

    QImage out = canvas(40, 40);
    {
        QPainter g(&out);
        // The arguments after the painter are opacity, destination x, y, width and height, then
        // the source's left and top; source x 16 is cell 1.
        loaded.DrawImage(g, 1.0f, 2, 3, 16, 16, 16, 0);          // cell 1 as it is
        loaded.DrawImage(g, 0.3f, 20, 0, 16, 16, 32, 0);         // cell 2 faded
        // The first draw covers x 2 to 17 and y 3 to 18, so (10, 10) is inside it and (1, 10) is
        // not; this one covers x 0 to 31 and y 20 to 39.
        loaded.DrawImage(g, 1.0f, 0, 20, 32, 20, 0, 0);          // cell 0 stretched
    }
    const QRgb half = pixelAt(out, 10, 10);
    EXPECT_NEAR(qAlpha(half), 128, 1);
    EXPECT_EQ(qGreen(half), 255);
    EXPECT_EQ(qAlpha(pixelAt(out, 1, 10)), 0);      // left of the destination
    // 0.3 * 255 = 76.5, so the check expects 77 with a margin of 2 for rounding.
    EXPECT_NEAR(qAlpha(pixelAt(out, 28, 8)), 77, 2);  // 0.3 of opaque blue
    EXPECT_EQ(qBlue(pixelAt(out, 28, 8)), 255);
    EXPECT_EQ(pixelAt(out, 31, 39), 0xFFFF0000u);   // stretched to 32 x 20
    EXPECT_EQ(qAlpha(pixelAt(out, 32, 39)), 0);
}

TEST(ClsToolbarStrip, BadBytesGiveNoBitmapAndDrawNothing)
{
    const QByteArray truncatedPng = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\xf4", 20);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), truncatedPng}) {
        ClsToolbar strip;
        strip.GetImageSize(16, 16);
        strip.LoadStream(bytes);
        EXPECT_FALSE(strip.HasBitmap());
        QImage out = canvas(16, 16);
        QPainter g(&out);
        strip.DrawImage(g, 1, 0, 0, 16, 16, 0, 0);
        g.end();
        EXPECT_EQ(out, canvas(16, 16));
        QByteArray kept("kept");
        // With no bitmap, nothing is written and 0 is returned.
        EXPECT_EQ(strip.QuitSaveStream(kept), 0);
        EXPECT_EQ(kept, QByteArray("kept"));
    }
}

TEST(ClsToolbarStrip, RemoveImageShiftsCellsLeft)
{
    ClsToolbar strip;
    strip.GetImageSize(16, 16);
    QImage three = canvas(48, 16);
    {
        QPainter g(&three);
        g.fillRect(0, 0, 16, 16, QColor(255, 0, 0));
        g.fillRect(16, 0, 16, 16, QColor(0, 255, 0));
        g.fillRect(32, 0, 16, 16, QColor(0, 0, 255));
    }
    QByteArray bytes;
    ClsToolbar builder;
    // A 48 x 16 cell makes the three blocks one cell of the builder's strip; the copy keeps its 48
    // columns, which strip then reads as three 16-pixel cells.
    builder.GetImageSize(48, 16);
    builder.AppendImage(three);
    // a 48-pixel-wide strip: cut the built one down to the three cells
    QImage narrow = builder.Bitmap().copy(0, 0, 48, 16);
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    narrow.save(&buf, "PNG");
    strip.LoadStream(bytes);

    strip.RemoveImage(5);  // out of range: nothing
    EXPECT_EQ(strip.Bitmap().width(), 48);
    strip.RemoveImage(0);
    ASSERT_EQ(strip.Bitmap().size(), QSize(32, 16));
    EXPECT_EQ(pixelAt(strip.Bitmap(), 0, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(strip.Bitmap(), 31, 15), 0xFF0000FFu);
    strip.RemoveImage(1);
    strip.RemoveImage(0);  // the last cell leaves one blank cell
    ASSERT_EQ(strip.Bitmap().size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(pixelAt(strip.Bitmap(), 5, 5)), 0);
}
