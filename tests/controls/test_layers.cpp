#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlLayers.h"

#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

using testsupport::solidImage;

namespace {

// Bounding box of the pixels of one exact colour inside row r of the buffer.
QRect colourBox(const QImage& buf, int row, QRgb colour)
{
    QRect box;
    for (int y = row * 40; y < row * 40 + 40 && y < buf.height(); ++y)
        for (int x = 0; x < buf.width(); ++x)
            if (buf.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

struct List {
    CtlLayers c;
    std::vector<int> pressedSelections;
    explicit List(int h = 300)
    {
        c.resize(200, h);
        QObject::connect(&c, &CtlLayers::MouseDown,
                         [this](int16_t&, int16_t&, float&, float&) { pressedSelections.push_back(c.SelectedIndex()); });
    }
    void click(double x, double y)
    {
        ctltest::press(&c, {x, y});
        ctltest::release(&c, {x, y});
    }
};

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

}  // namespace

TEST(CtlLayers, RowOrderAndPresses)
{
    List l;
    l.c.LoadImage(solidImage(16, 16, kRed), 16, 16, 1, true);    // entry 0, bottom layer
    l.c.LoadImage(solidImage(16, 16, kGreen), 16, 16, 1, true);  // entry 1
    l.c.LoadImage(solidImage(16, 16, kBlue), 16, 16, 1, true);   // entry 2, top layer
    l.c.setSelectedIndex(0);
    l.c.DrawLayers();
    const QImage& buf = l.c.buffer().Bitmap;
    ASSERT_EQ(buf.size(), QSize(200 - 17 - 1, 122));
    EXPECT_FALSE(colourBox(buf, 0, kBlue).isEmpty());
    EXPECT_FALSE(colourBox(buf, 1, kGreen).isEmpty());
    EXPECT_FALSE(colourBox(buf, 2, kRed).isEmpty());
    EXPECT_EQ(buf.pixel(150, 2 * 40 + 5), qRgb(205, 236, 254));  // the selected bottom layer
    EXPECT_EQ(buf.pixel(150, 5), qRgb(255, 255, 255));
    EXPECT_EQ(buf.pixel(150, 39), qRgb(150, 150, 150));  // separator

    l.click(100, 10);  // top row: entry 2
    l.click(100, 45);  // second row: entry 1
    l.click(100, 200);  // below the last row: nothing selected, still raised
    EXPECT_EQ(l.pressedSelections, (std::vector<int>{2, 1, 1}));

    // UpdateImage checks its index.
    EXPECT_FALSE(l.c.UpdateImage(solidImage(4, 4, kRed), 4, 4, 3, 1, true));
    EXPECT_FALSE(l.c.UpdateImage(solidImage(4, 4, kRed), 4, 4, -1, 1, true));
    EXPECT_TRUE(l.c.UpdateImage(solidImage(16, 16, kRed), 16, 16, 2, 1, true));
    l.c.DrawLayers();
    EXPECT_FALSE(colourBox(l.c.buffer().Bitmap, 0, kRed).isEmpty());
    EXPECT_TRUE(colourBox(l.c.buffer().Bitmap, 0, kBlue).isEmpty());

    // An empty list: a white buffer 2 pixels high, and a press raises nothing.
    l.c.Clean();
    l.c.DrawLayers();
    EXPECT_EQ(l.c.buffer().PixelHeight, 2);
    l.click(100, 10);
    EXPECT_EQ(l.pressedSelections.size(), 3u);
}

TEST(CtlLayers, ThirtyRowsScrollAndPressWhenScrolled)
{
    List l(300);
    for (int i = 0; i < 30; ++i) l.c.LoadImage(solidImage(8, 8, kRed), 8, 8, 1, true);
    l.c.DrawLayers();
    EXPECT_EQ(l.c.buffer().PixelHeight, 1202);
    EXPECT_EQ(l.c.scrollBar()->maximum(), 902);
    EXPECT_EQ(l.c.scrollBar()->pageStep(), 902);
    EXPECT_TRUE(l.c.scrollBar()->isEnabled());

    l.c.scrollBar()->setValue(902);
    l.click(100, 290);  // buffer y 1192: the last row, entry 0
    l.click(100, 10);   // buffer y 912: row 22, entry 7
    EXPECT_EQ(l.pressedSelections, (std::vector<int>{0, 7}));

    // A taller control needs no scrolling: the bar goes back to 0 and off.
    l.c.resize(200, 1300);
    l.c.show();
    EXPECT_EQ(l.c.scrollBar()->value(), 0);
    EXPECT_FALSE(l.c.scrollBar()->isEnabled());
}

TEST(CtlLayers, ThumbnailFitOpacityAndRowColours)
{
    List l;
    struct Row {
        QSize size;
        QRect thumb;  // in row coordinates
    };
    // Added bottom first; row r of the list shows entry 3 - r.
    const Row rows[] = {
        {{256, 256}, {4, 4, 32, 32}},  // square, shrunk
        {{64, 16}, {0, 15, 40, 10}},   // wide
        {{16, 16}, {12, 12, 16, 16}},  // small: never enlarged
        {{1, 1}, {19, 19, 1, 1}},      // tiny
    };
    for (const Row& r : rows) l.c.LoadImage(solidImage(r.size.width(), r.size.height(), kBlue), r.size.width(), r.size.height(), 1, true);
    l.c.LoadImage(solidImage(16, 16, kBlue), 16, 16, 0, false);  // entry 4: hidden, opacity 0
    l.c.setSelectedIndex(3);
    l.c.UpdateImage(solidImage(1, 1, kBlue), 1, 1, 3, 1, false);  // selected and hidden
    l.c.DrawLayers();
    const QImage& buf = l.c.buffer().Bitmap;
    for (int e = 0; e < 4; ++e) {
        const int row = 4 - e;
        EXPECT_EQ(colourBox(buf, row, kBlue), rows[e].thumb.translated(0, row * 40)) << "entry " << e;
    }
    // Opacity 0 and hidden: checkerboard and grey background, no thumbnail.
    EXPECT_TRUE(colourBox(buf, 0, kBlue).isEmpty());
    EXPECT_EQ(buf.pixel(150, 5), qRgb(230, 230, 230));
    EXPECT_EQ(buf.pixel(5, 0), qRgb(203, 203, 203));  // first checker square starts at x 5
    EXPECT_EQ(buf.pixel(0, 5), qRgb(203, 203, 203));  // second band starts at x 0
    // Hidden and selected shows the selection colour.
    EXPECT_EQ(buf.pixel(150, 40 + 5), qRgb(205, 236, 254));

    // Half opacity blends with the checkerboard's white squares.
    l.c.UpdateImage(solidImage(16, 16, kBlue), 16, 16, 0, 0.5, true);
    l.c.DrawLayers();
    const QRgb half = l.c.buffer().Bitmap.pixel(12, 4 * 40 + 12);  // a white spot under the thumbnail
    EXPECT_NEAR(qBlue(half), 255, 1);
    EXPECT_NEAR(qRed(half), 127, 2);
}
