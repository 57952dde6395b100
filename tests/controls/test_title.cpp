/*
 * Checks that CtlTitle flips its closed state on every release, whatever the button or position,
 * and reports the new state through MouseUp's isClose reference. Whatever the handler writes back
 * into isClose becomes the state. It also checks the close image's place, the drawn line and
 * cross, and which design keys are read and written, along with the defaults kept when keys are
 * missing.
 */
#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlCommon.h"
#include "controls/CtlTitle.h"

#include <gtest/gtest.h>

TEST(CtlTitle, FlipsOnEveryReleaseAndHonoursTheHostsWriteBack)
{
    CtlTitle t;
    t.resize(209, 22);
    std::vector<bool> reported;
    bool overwriteWith = false, overwrite = false;
    // The handler records isClose before it may overwrite it, so reported holds the bar's own
    // flipped value.
    QObject::connect(&t, &CtlTitle::MouseUp, [&](int16_t&, int16_t&, float&, float&, bool& isClose) {
        reported.push_back(isClose);
        if (overwrite) isClose = overwriteWith;
    });

    struct Row {
        Qt::MouseButton button;
        QPointF at;
        bool closeVisible;
        bool expect;
    };
    // The state starts false and flips on each release, so the expected values alternate true,
    // false, true, false.
    const Row rows[] = {
        {Qt::LeftButton, {50, 10}, true, true},    // anywhere on the bar
        {Qt::LeftButton, {195, 10}, true, false},  // on the close image
        {Qt::RightButton, {20, 5}, true, true},    // any button
        {Qt::LeftButton, {100, 12}, false, false}, // without a close image too
    };
    for (const Row& r : rows) {
        t.setCloseVisible(r.closeVisible);
        ctltest::press(&t, r.at, r.button);
        ctltest::release(&t, r.at, r.button);
        EXPECT_EQ(t.isClosed(), r.expect);
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), r.expect);
    }
    EXPECT_EQ(reported.size(), 4u);

    // The host writes into isClose: that value becomes the state.
    overwrite = true;
    overwriteWith = false;
    ctltest::press(&t, {50, 10});
    ctltest::release(&t, {50, 10});
    // The bar flipped false to true and reported true, and the host's write of false is what
    // isClosed then holds.
    EXPECT_EQ(reported.back(), true);
    EXPECT_FALSE(t.isClosed());

    // isClosed written by the host raises nothing.
    overwrite = false;
    t.setIsClosed(true);
    EXPECT_TRUE(t.isClosed());
    // Five reports come from the four rows plus the overwritten release; setIsClosed adds none.
    EXPECT_EQ(reported.size(), 5u);
}

TEST(CtlTitle, LayoutLineAndDesignData)
{
    CtlTitle t;
    t.ReadProperties({{"title", "Icon Opacity"},
                      {"Color", ctl::SysColorButtonFace},
                      {"FontColor", ctl::RGB(64, 64, 64)},
                      {"FontSize", 8.25},
                      {"CloseVisible", true}});
    t.resize(209, 22);
    t.show();
    EXPECT_EQ(t.closeRect().topLeft(), QPoint(209 - 18, 3));
    // FontSize returns 8 for the 8.25 read, while the written data keeps 8.25.
    EXPECT_EQ(t.FontSize(), 8);
    const QImage img = t.grab().toImage();
    EXPECT_EQ(img.pixel(100, 20), qRgb(217, 217, 217));  // the line at H - 2
    EXPECT_EQ(img.pixel(100, 21), ctl::OleToQColor(ctl::SysColorButtonFace).rgb());
    EXPECT_EQ(img.pixel(209 - 18 + 4, 3 + 4), qRgb(128, 128, 128));  // the close cross

    const QVariantMap out = t.WriteProperties();
    EXPECT_EQ(out.size(), 5);
    // The title is read under "title" but written under "Title".
    EXPECT_EQ(out.value("Title").toString(), QString("Icon Opacity"));
    EXPECT_EQ(out.value("FontColor").toInt(), ctl::RGB(64, 64, 64));
    EXPECT_FLOAT_EQ(out.value("FontSize").toFloat(), 8.25f);

    // Missing keys keep what the bar has: RGB(245, 246, 247), the button-text colour, 8.25.
    CtlTitle fresh;
    fresh.ReadProperties({});
    EXPECT_EQ(fresh.Color(), ctl::RGB(245, 246, 247));
    EXPECT_EQ(fresh.FontColor(), ctl::SysColorButtonText);
    EXPECT_TRUE(fresh.CloseVisible());
    EXPECT_EQ(fresh.Title(), QString());
}
