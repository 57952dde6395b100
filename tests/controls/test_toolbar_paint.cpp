#include "TestSupport.h"
#include "controls/ModEnumIcons.h"
#include "controls/ToolBarvs.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A strip of solid cells: cell k in colours[k].
QByteArray solidStrip(int cell, const std::vector<QColor>& colours)
{
    QImage img(500, cell, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    for (size_t k = 0; k < colours.size(); ++k) g.fillRect(int(k) * cell, 0, cell, cell, colours[k]);
    g.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

std::unique_ptr<ToolBarvs> bar(const QStringList& buttons, int direction, int icon, QSize size, int styles = 2)
{
    auto b = std::make_unique<ToolBarvs>();
    b->resize(size);
    b->setDirection(direction);
    b->setButtonCounts(int32_t(buttons.size()));
    b->setIcoSizeW(icon);
    b->setIcoSizeH(icon);
    b->setButtonArray(buttons);
    b->setStyles(styles);
    return b;
}

QColor at(const ToolBarvs& b, int x, int y) { return b.Surface().pixelColor(x, y); }

// Where a widget painted since the last clear.
class PaintedArea : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

}  // namespace

TEST(ToolBarvsPaint, MainBarLayout)
{
    ToolBarvs b;
    ASSERT_TRUE(b.LoadDesign("ToolBarvs1"));
    b.resize(800, 43);
    b.setnImage(solidStrip(32, {Qt::red, Qt::green}));
    b.SetButtonEnable(2, true);
    b.RefreshGO();

    QFont f("Verdana");
    f.setPointSize(9);
    const double newWidth = QFontMetricsF(f, &const_cast<QImage&>(b.Surface())).horizontalAdvance("New");
    const QRectF first = b.ButtonRect(0);
    EXPECT_EQ(first.left(), 8);
    EXPECT_EQ(first.top(), 2);
    EXPECT_EQ(first.height(), 36);
    EXPECT_DOUBLE_EQ(first.width(), newWidth + 50);
    EXPECT_DOUBLE_EQ(b.ButtonRect(1).left(), first.left() + first.width() + 2);
    EXPECT_DOUBLE_EQ(b.ButtonRect(1).width(), 41);  // caption-less 32-pixel button
    EXPECT_TRUE(b.ButtonRect(4).isNull());          // split line

    // the icon of "New" at (13, 5), 32 x 32
    EXPECT_EQ(at(b, 13, 5), QColor(Qt::red));
    EXPECT_EQ(at(b, 44, 36), QColor(Qt::red));
    EXPECT_NE(at(b, 12, 5), QColor(Qt::red));
    EXPECT_NE(at(b, 45, 37), QColor(Qt::red));
    // grip dots every 4 pixels from y 2, bottom line in (220, 220, 220)
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::white));
    EXPECT_EQ(at(b, 2, 6), QColor(Qt::white));
    EXPECT_NE(at(b, 2, 4), QColor(Qt::white));
    EXPECT_EQ(at(b, 100, 42), QColor(220, 220, 220));
}

TEST(ToolBarvsPaint, SmallButtonsWidenForMenuEntries)
{
    auto b = bar({"1,Y,,,a,0,-1,0", "2,Y,,,b,0,-1,2", "3,Y,,,c,0,-1,0"}, 0, 16, {300, 26});
    b->RefreshGO();
    EXPECT_EQ(b->ButtonRect(0).width(), 25);
    EXPECT_EQ(b->ButtonRect(1).width(), 43);
    // after a button with entries the next record starts 8 pixels further right
    const double gapAfterPlain = b->ButtonRect(1).left() - b->ButtonRect(0).left();
    const double gapAfterMenu = b->ButtonRect(2).left() - b->ButtonRect(1).left();
    EXPECT_EQ(gapAfterPlain, 16 + 3 + 8);
    EXPECT_EQ(gapAfterMenu, 16 + 3 + 16);
}

TEST(ToolBarvsPaint, ToolColumnLayout)
{
    ToolBarvs b;
    ASSERT_TRUE(b.LoadDesign("ToolBarvs2"));
    b.resize(41, 400);
    b.setnImage(solidStrip(16, {Qt::red, Qt::green}));
    for (int16_t i = 1; i <= b.ButtonCounts(); ++i) b.SetButtonPressState(i, false);
    b.RefreshGO();
    EXPECT_EQ(b.ButtonRect(0), QRectF(8, 31, 24, 24));
    EXPECT_EQ(b.ButtonRect(1).top(), 57);
    EXPECT_TRUE(b.ButtonRect(2).isNull());
    EXPECT_EQ(b.ButtonRect(3).top(), 99);
    EXPECT_EQ(at(b, 12, 36), QColor(Qt::red));
    EXPECT_EQ(at(b, 27, 51), QColor(Qt::red));
    EXPECT_NE(at(b, 11, 36), QColor(Qt::red));
    EXPECT_EQ(at(b, 10, 88), QColor(220, 220, 220));  // split line and its highlight
    EXPECT_NE(at(b, 10, 89), at(b, 10, 87));
}

TEST(ToolBarvsPaint, StatesLooksAndEmptyBars)
{
    // pressed and disabled: down frame (win10 down border) and a faded icon
    ToolBarvs main;
    ASSERT_TRUE(main.LoadDesign("ToolBarvs1"));
    main.resize(800, 43);
    main.setnImage(solidStrip(32, std::vector<QColor>(13, QColor(0, 0, 255))));
    main.RefreshGO();
    const QRectF orig = main.ButtonRect(10);
    ASSERT_FALSE(orig.isNull());
    EXPECT_EQ(at(main, int(orig.left()) + 10, 2), QColor(68, 160, 255));
    const QColor faded = at(main, int(orig.left()) + 5 + 1 + 4, 5 + 1 + 4);  // shifted one pixel
    const QColor back = ToolBarvs::OleToColor(main.BackColor());
    EXPECT_NEAR(faded.red(), 0.7 * 215, 3);  // 30 % blue over the down fill (215, 235, 255)
    EXPECT_NE(faded, back);
    // enabled push button, not hovered: no frame, full-strength icon
    EXPECT_EQ(at(main, int(main.ButtonRect(1).left()) + 10, 2), back);
    EXPECT_EQ(at(main, int(main.ButtonRect(1).left()) + 6, 6), QColor(0, 0, 255));

    // an unknown look keeps the previous one
    main.SetButtonPressState(11, true);
    main.setStyles(0);
    const QImage normal = main.Surface();
    main.setStyles(5);
    EXPECT_EQ(main.Styles(), 5);
    EXPECT_EQ(main.Surface(), normal);
    main.setStyles(1);
    EXPECT_NE(main.Surface(), normal);

    // no buttons: a cleared surface, no grip, no line
    ToolBarvs empty;
    empty.resize(100, 30);
    empty.RefreshGO();
    QImage clear(empty.Surface().size(), empty.Surface().format());
    clear.fill(ToolBarvs::OleToColor(empty.BackColor()));
    EXPECT_EQ(empty.Surface(), clear);
}

TEST(ToolBarvsPaint, SkinFrameCoversOneMorePixelEachWay)
{
    QImage skin(26, 40, QImage::Format_ARGB32);
    skin.fill(QColor(10, 20, 30));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 26; ++x)
            if (x < 4 || x >= 22 || y < 4 || y >= 36) skin.setPixelColor(x, y, QColor(200, 0, 0));
    QImage out(60, 60, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter g(&out);
    ModEnumIcons::DrawSkinFrame(g, skin, QRectF(10.7, 5, 24, 24));
    g.end();
    // from (Int(10.7), 5) = (10, 5), 25 x 25 pixels
    EXPECT_EQ(out.pixelColor(10, 5), QColor(200, 0, 0));
    EXPECT_EQ(out.pixelColor(34, 29), QColor(200, 0, 0));
    EXPECT_EQ(out.pixelColor(9, 5).alpha(), 0);
    EXPECT_EQ(out.pixelColor(35, 29).alpha(), 0);
    EXPECT_EQ(out.pixelColor(34, 30).alpha(), 0);
    EXPECT_EQ(out.pixelColor(20, 15), QColor(10, 20, 30));  // stretched centre
    EXPECT_EQ(out.pixelColor(30, 15), QColor(10, 20, 30));
    EXPECT_EQ(out.pixelColor(31, 15), QColor(200, 0, 0));  // right edge
    EXPECT_EQ(out.pixelColor(14, 9), QColor(10, 20, 30));
    EXPECT_EQ(out.pixelColor(13, 15), QColor(200, 0, 0));   // left edge 4 wide
}

// A change of state repaints only the buttons that look different, on a row and on a column;
// setting a state a button already has, or refreshing an unchanged bar, paints nothing.
TEST(ToolBarvsPaint, RepaintsOnlyButtonsThatLookDifferent)
{
    for (const char* design : {"ToolBarvs1", "ToolBarvs2"}) {
        ToolBarvs b;
        ASSERT_TRUE(b.LoadDesign(design));
        b.resize(design == QLatin1String("ToolBarvs1") ? QSize(800, 43) : QSize(41, 400));
        b.setnImage(solidStrip(32, std::vector<QColor>(13, QColor(0, 0, 255))));
        b.show();
        QApplication::processEvents();
        std::vector<int16_t> buttons;  // 1-based, split lines left out
        for (int i = 0; i < b.ButtonCounts() && buttons.size() < 3; ++i)
            if (!b.ButtonRect(i).isNull()) buttons.push_back(int16_t(i + 1));
        ASSERT_EQ(buttons.size(), 3u) << design;
        const auto rect = [&](int16_t button) { return b.ButtonRect(button - 1).toAlignedRect(); };
        PaintedArea painted;
        b.installEventFilter(&painted);

        for (int16_t i = 1; i <= b.ButtonCounts(); ++i) b.SetButtonEnable(i, b.GetButtonEnable(i));
        b.RefreshGO();
        QApplication::processEvents();
        EXPECT_TRUE(painted.region.isEmpty()) << design;

        // The first and the third button change; the one between them stays as it was.
        for (int16_t k : {buttons[0], buttons[2]}) b.SetButtonEnable(k, !b.GetButtonEnable(k));
        QApplication::processEvents();
        EXPECT_FALSE(painted.region.isEmpty()) << design;
        EXPECT_TRUE((painted.region - rect(buttons[0]) - rect(buttons[2])).isEmpty()) << design;
        EXPECT_FALSE(painted.region.intersects(rect(buttons[1]))) << design;
    }
}
