#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlLayers.h"

#include <QApplication>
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
    const QImage buf = l.c.renderRows();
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
    EXPECT_FALSE(colourBox(l.c.renderRows(), 0, kRed).isEmpty());
    EXPECT_TRUE(colourBox(l.c.renderRows(), 0, kBlue).isEmpty());

    // An empty list: white rows 2 pixels high, and a press raises nothing.
    l.c.Clean();
    l.c.DrawLayers();
    EXPECT_EQ(l.c.contentHeight(), 2);
    l.click(100, 10);
    EXPECT_EQ(l.pressedSelections.size(), 3u);
}

TEST(CtlLayers, ThirtyRowsScrollAndPressWhenScrolled)
{
    List l(300);
    for (int i = 0; i < 30; ++i) l.c.LoadImage(solidImage(8, 8, kRed), 8, 8, 1, true);
    l.c.DrawLayers();
    EXPECT_EQ(l.c.contentHeight(), 1202);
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
    const QImage buf = l.c.renderRows();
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
    const QRgb half = l.c.renderRows().pixel(12, 4 * 40 + 12);  // a white spot under the thumbnail
    EXPECT_NEAR(qBlue(half), 255, 1);
    EXPECT_NEAR(qRed(half), 127, 2);
}

// A long list paints only the rows in view, and a change repaints only its own row.
TEST(CtlLayers, PaintsOnlyRowsInViewAndRowsThatChanged)
{
    List l(300);
    const QImage red = solidImage(8, 8, kRed);
    for (int i = 0; i < 5000; ++i) l.c.LoadImage(red, 8, 8, 1, true);
    l.c.setSelectedIndex(4999);
    l.c.show();
    l.c.DrawLayers();
    l.c.RefreshDraw();
    QApplication::processEvents();
    EXPECT_LE(l.c.lastPaintedRows(), 300 / 40 + 1);
    EXPECT_GE(l.c.lastPaintedRows(), 300 / 40);

    // The same entries again: nothing to repaint.
    for (int e = 0; e < 5000; ++e) l.c.UpdateImage(red, 8, 8, e, 1, true);
    l.c.DrawLayers();
    l.c.RefreshDraw();
    QApplication::processEvents();
    EXPECT_EQ(l.c.lastPaintedRows(), 300 / 40 + 1);  // unchanged: the last paint's count

    // One entry changed: its row only.
    l.c.UpdateImage(solidImage(8, 8, kBlue), 8, 8, 4998, 1, true);  // the second row
    l.c.DrawLayers();
    l.c.RefreshDraw();
    QApplication::processEvents();
    EXPECT_EQ(l.c.lastPaintedRows(), 1);
    const QImage shown = l.c.grab().toImage();
    EXPECT_FALSE(colourBox(shown.convertToFormat(QImage::Format_ARGB32), 1, kBlue).isEmpty());

    // A new selection: the rows that lose and gain it.
    l.c.setSelectedIndex(4997);
    l.c.DrawLayers();
    l.c.RefreshDraw();
    QApplication::processEvents();
    EXPECT_EQ(l.c.lastPaintedRows(), 2);
}
