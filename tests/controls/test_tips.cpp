/*
 * Checks that the two balloon bitmaps hold their designed colours at chosen pixels, and that a
 * CtlTips widget takes its clickable shape from those bitmaps. It also checks where the close
 * image sits for each direction, that clicks raise CloseClick, and that tip text wraps onto more
 * rows inside the balloon. Magenta pixels count as outside the balloon, as the shape and childAt
 * checks show.
 */
#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlTips.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(CtlTips, BitmapsAreTheDesignedBalloons)
{
    const QImage up(":/controls/TIPS"), down(":/controls/TIPS2");
    ASSERT_EQ(up.size(), QSize(184, 92));
    ASSERT_EQ(down.size(), QSize(184, 92));
    // A depth of 8 means the up bitmap is stored as an 8-bit indexed image.
    EXPECT_EQ(up.depth(), 8);
    struct Probe {
        const QImage* img;
        QPoint at;
        QRgb colour;
    };
    const QRgb magenta = qRgb(255, 0, 255), body = qRgb(255, 255, 204), outer = qRgb(255, 153, 51),
               inner = qRgb(255, 204, 102);
    const Probe probes[] = {
        {&up, {0, 0}, magenta},    {&up, {90, 50}, body},    {&up, {90, 12}, outer},   {&up, {90, 13}, inner},
        {&up, {2, 50}, outer},     {&up, {182, 50}, outer},  {&up, {90, 87}, outer},   {&up, {90, 88}, magenta},
        {&up, {34, 3}, outer},     {&up, {35, 3}, outer},    {&up, {34, 2}, magenta},  {&up, {34, 12}, body},
        {&down, {90, 4}, outer},   {&down, {90, 79}, outer}, {&down, {34, 88}, outer}, {&down, {90, 3}, magenta},
        {&up, {2, 12}, magenta},   // curved corner
    };
    // Masking with 0xFFFFFF drops the alpha byte, so only the red, green and blue values are
    // compared.
    for (const Probe& p : probes)
        EXPECT_EQ(p.img->pixel(p.at) & 0xFFFFFF, p.colour & 0xFFFFFF) << p.at.x() << "," << p.at.y();
}

TEST(CtlTips, ShapeLayoutAndClicks)
{
    QWidget host;
    host.resize(300, 200);
    auto* tips = new CtlTips(&host);
    tips->move(10, 10);
    tips->ReadProperties({{"TipString", "Pick a colour from the canvas."}, {"Direction", 0}});
    int closes = 0;
    QObject::connect(tips, &CtlTips::CloseClick, [&] { ++closes; });

    // With Direction 0 the close image's top left is at (168, 73); the downward balloon moves it
    // up to (168, 64).
    EXPECT_EQ(tips->closeRect().topLeft(), QPoint(168, 73));
    // A magenta corner belongs to the window below; the body and the pointer tip to the balloon.
    EXPECT_EQ(host.childAt(QPoint(10, 10)), nullptr);
    EXPECT_EQ(host.childAt(QPoint(10 + 90, 10 + 50)), tips);
    EXPECT_EQ(host.childAt(QPoint(10 + 34, 10 + 3)), tips);
    // (194, 105) lies past the 184 x 92 bitmap, so no child is found there.
    EXPECT_EQ(host.childAt(QPoint(10 + 184, 10 + 95)), nullptr);

    // A click on the body raises CloseClick just as a click on the close image does, which is why
    // closes reaches 2.
    ctltest::press(tips, {90, 50});
    ctltest::release(tips, {90, 50});
    ctltest::press(tips, {172, 77});  // the close image
    ctltest::release(tips, {172, 77});
    EXPECT_EQ(closes, 2);

    // Any non-zero direction is the downward balloon; setting it again reloads the same shape.
    tips->setDirection(2);
    EXPECT_EQ(tips->closeRect().topLeft(), QPoint(168, 64));
    const QRegion two = tips->shape();
    tips->setDirection(1);
    EXPECT_EQ(tips->shape(), two);
    // The downward shape includes the lower pointer at (34, 88) and drops the upper pointer at
    // (34, 3) that the upward balloon has.
    EXPECT_TRUE(two.contains(QPoint(34, 88)));
    EXPECT_FALSE(two.contains(QPoint(34, 3)));
    EXPECT_EQ(tips->WriteProperties().value("Direction").toInt(), 1);
}

TEST(CtlTips, TextWrapsInsideTheBalloon)
{
    CtlTips tips;
    tips.resize(185, 97);
    // Scans columns 10 to 149 of each row for a pixel whose red and green are both below 120,
    // keeps the first and last rows that have one, and returns -1 for both when none do.
    auto inkRows = [&] {
        QImage img = tips.grab().toImage();
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 10; x < 150; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qRed(c) < 120 && qGreen(c) < 120) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        return std::pair(first, last);
    };
    EXPECT_EQ(inkRows().first, -1);  // empty text: only the balloon and the close image
    tips.setTipString("Short");
    const auto one = inkRows();
    // The first line of text starts at row 18 or lower, below the balloon's top border.
    EXPECT_GE(one.first, 18);
    tips.setTipString("A long tip text that needs several lines to fit inside the one hundred and eighty pixels.");
    const auto many = inkRows();
    // Several wrapped lines must span more than twice the rows of one line.
    EXPECT_GT(many.second - many.first, 2 * (one.second - one.first));
}
