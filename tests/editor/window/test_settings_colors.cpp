// Colour slots and the main window's settings.
#include "editor/document/ColorSlots.h"
#include "editor/window/MainSettings.h"
#include "imaging/ModvxReg.h"
#include "TestSupport.h"

#include <QList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

TEST(ColorSlots, PercentAndAlphaBothWays)
{
    const int pct[][2] = {{100, 255}, {90, 229}, {70, 178}, {50, 127}, {30, 76}, {10, 26}, {1, 3}, {0, 0}};
    for (auto& p : pct) EXPECT_EQ(colorslots::AlphaFromPercent(p[0]), p[1]) << p[0];
    const int back[][2] = {{255, 100}, {128, 50}, {127, 50}, {1, 0}, {0, 0}};
    for (auto& b : back) EXPECT_EQ(colorslots::PercentFromAlpha(uint8_t(b[0])), b[1]) << b[0];
}

TEST(ColorSlots, TextFormBothWays)
{
    struct Case {
        const char* text;
        ColorSlot before, after;
    } cases[] = {
        {"128,255,0", 0, colorslots::Make(128, 255, 0, 0)},
        {"300,1,2,3", 0, colorslots::Make(0, 1, 2, 3)},
        {"", 0, 0},
        {"255,128,0,128", 0, colorslots::Make(255, 128, 0, 128)},
        {"0,0,0,0", 0xFFFFFFFF, 0},
        {"x,-1,2.5,3.5,9", 0x11223344, colorslots::Make(0x11, 0x22, 2, 4)},  // bad parts keep their byte
    };
    for (const Case& c : cases) {
        ColorSlot s = c.before;
        colorslots::FromText(QString::fromLatin1(c.text), s);
        EXPECT_EQ(s, c.after) << c.text;
    }
    EXPECT_EQ(colorslots::ToText(colorslots::Make(255, 255, 255, 255)), QStringLiteral("255,255,255,255"));
    EXPECT_EQ(colorslots::ToText(colorslots::Make(255, 255, 0, 0)), QStringLiteral("255,255,0,0"));
}

TEST(MainSettingsTest, FirstStartReadsZerosAndCentres)
{
    testsupport::clearSettings();
    MainSettings s = MainSettings::Load();
    EXPECT_EQ(s.MainWidth, 0);
    EXPECT_EQ(s.isQuick, 0);
    EXPECT_EQ(*s.MainState, 0);
    EXPECT_EQ(*s.TipsControl, 0);
    // Never-stored drawing values start usable: opaque black and white, the brush at full
    // strength and a size that erases something.
    EXPECT_EQ(*s.CtlScroll22, 100);
    EXPECT_EQ(*s.CtlScroll23, 10);
    EXPECT_EQ(s.ForeColor0, QStringLiteral("255,0,0,0"));
    EXPECT_EQ(s.ForeColor1, QStringLiteral("255,255,255,255"));
    {
        // Stored values are kept as they are, 0 and transparent included.
        ModvxReg::SaveDWord(QStringLiteral("CtlScroll22"), 0);
        ModvxReg::SaveDWord(QStringLiteral("CtlScroll23"), 0);
        ModvxReg::SaveString(QStringLiteral("ForeColor0"), QStringLiteral("0,0,0,0"));
        ModvxReg::SaveString(QStringLiteral("ForeColor1"), QString());
        const MainSettings kept = MainSettings::Load();
        EXPECT_EQ(*kept.CtlScroll22, 0);
        EXPECT_EQ(*kept.CtlScroll23, 0);
        EXPECT_EQ(kept.ForeColor0, QStringLiteral("0,0,0,0"));
        EXPECT_TRUE(kept.ForeColor1.isEmpty());
        testsupport::clearSettings();
    }
    const QRect screen(0, 0, 1920, 1080);
    // Centred from the current (designed) size 833 x 619, then raised to the 833 x 667 minimum
    // (12500 x 10000 twips to the nearest pixel, never below 10000 twips high).
    QRect r = mainsettings::RestoreRect(s, QSize(833, 619), screen, {screen});
    EXPECT_EQ(r, QRect(543, 230, 833, 667));
    // Left 0 with a top keeps the left edge at 0.
    s.MainTop = 1500;
    EXPECT_EQ(mainsettings::RestoreRect(s, QSize(833, 619), screen, {screen}).topLeft(), QPoint(0, 100));
    // A rectangle on a screen that is gone comes back onto the main one.
    s.MainLeft = 60000;
    s.MainTop = 60000;
    s.MainWidth = 15000;
    s.MainHeight = 12000;
    r = mainsettings::RestoreRect(s, QSize(833, 619), screen, {screen});
    EXPECT_EQ(r.size(), QSize(1000, 800));
    EXPECT_TRUE(screen.contains(r));
    // A damaged size larger than the screen shrinks to it and moves onto it; the minimum still holds.
    s.MainLeft = s.MainTop = 150;
    s.MainWidth = s.MainHeight = 2000000000;
    EXPECT_EQ(mainsettings::RestoreRect(s, QSize(833, 619), screen, {screen}), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(mainsettings::RestoreRect(s, QSize(833, 619), QRect(0, 0, 640, 480), {QRect(0, 0, 640, 480)}).size(),
              QSize(833, 667));
}

TEST(MainSettingsTest, WindowStartsWholeOnTheScreenThatShowsMostOfIt)
{
    const QRect big(0, 0, 1600, 1200), panelTop(0, 40, 1600, 1160), right(1920, 0, 1280, 1024), main(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect stored;  // left, top, width, height in pixels
        QRect screen;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        // Left and top 0 centre with the designed size; the stored size would run off the screen.
        {"centred, stored size larger", {0, 0, 1500, 1150}, big, {big}, {100, 50, 1500, 1150}},
        {"centred under a top panel", {0, 0, 1500, 1150}, panelTop, {panelTop}, {100, 50, 1500, 1150}},
        {"centred, stored size fits", {0, 0, 900, 700}, big, {big}, {383, 290, 900, 700}},
        {"past the bottom right", {1000, 900, 900, 700}, big, {big}, {700, 500, 900, 700}},
        {"above a top panel", {10, 0, 900, 700}, panelTop, {panelTop}, {10, 40, 900, 700}},
        {"mostly on the second screen", {2900, 100, 1000, 800}, main, {main, right}, {2200, 100, 1000, 800}},
        {"mostly on the main screen", {1400, 100, 1000, 800}, main, {main, right}, {920, 100, 1000, 800}},
        {"inside, untouched", {150, 150, 900, 700}, big, {big}, {150, 150, 900, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainSettings s;
        s.MainLeft = c.stored.x() * mainsettings::TwipsPerPixel;
        s.MainTop = c.stored.y() * mainsettings::TwipsPerPixel;
        s.MainWidth = c.stored.width() * mainsettings::TwipsPerPixel;
        s.MainHeight = c.stored.height() * mainsettings::TwipsPerPixel;
        EXPECT_EQ(mainsettings::RestoreRect(s, QSize(833, 619), c.screen, c.screens), c.placed);
    }
}

TEST(MainSettingsTest, RoundTripAndOutOfRangeValues)
{
    testsupport::clearSettings();
    MainSettingsOut out;
    out.normalRectTwips = QRect(1500, 3000, 15000, 12000);
    out.MainState = 2;
    out.isQuick = true;
    out.title2 = true;
    out.brushOpacity = 35;
    out.brushSize = 12;
    out.TipsOn = 1;
    out.color0 = colorslots::Make(128, 255, 0, 0);
    out.Save();
    MainSettings s = MainSettings::Load();
    EXPECT_EQ(s.MainLeft, 1500);
    EXPECT_EQ(s.MainTop, 3000);
    EXPECT_EQ(s.MainWidth, 15000);
    EXPECT_EQ(s.MainHeight, 12000);
    EXPECT_EQ(*s.MainState, 2);
    EXPECT_EQ(s.isQuick, -1);
    EXPECT_EQ(s.CtlTitle1, 0);
    EXPECT_EQ(s.CtlTitle2, -1);
    EXPECT_EQ(*s.CtlScroll22, 35);
    EXPECT_EQ(*s.CtlScroll23, 12);
    EXPECT_EQ(*s.TipsControl, 1);
    EXPECT_EQ(s.ForeColor0, QStringLiteral("128,255,0,0"));
    EXPECT_EQ(s.ForeColor1, QStringLiteral("0,0,0,0"));

    // Each panel state comes back under its own name: one set at a time, in both directions.
    for (int on = 0; on < 6; ++on) {
        for (const bool invert : {false, true}) {
            MainSettingsOut panels = out;
            bool* const flags[] = {&panels.isQuick, &panels.title1, &panels.title2,
                                   &panels.title3,  &panels.title5, &panels.title6};
            for (int i = 0; i < 6; ++i) *flags[i] = (i == on) != invert;
            panels.color1 = colorslots::Make(200, 1, 2, 3);
            panels.Save();
            const MainSettings p = MainSettings::Load();
            const int32_t read[] = {p.isQuick, p.CtlTitle1, p.CtlTitle2, p.CtlTitle3, p.CtlTitle5, p.CtlTitle6};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i], ((i == on) != invert) ? -1 : 0) << on << " " << i;
            EXPECT_EQ(p.ForeColor1, QStringLiteral("200,1,2,3"));
        }
    }

    // A maximised close leaves the stored rectangle alone.
    MainSettingsOut maxed = out;
    maxed.normalRectTwips.reset();
    maxed.MainState = 2;
    ModvxReg::SaveDWord(QStringLiteral("MainWidth"), 14000);
    maxed.Save();
    EXPECT_EQ(MainSettings::Load().MainWidth, 14000);

    // Values that do not fit their 16-bit fields, and unknown states, are skipped.
    ModvxReg::SaveDWord(QStringLiteral("CtlScroll22"), 40000);
    ModvxReg::SaveDWord(QStringLiteral("TipsControl"), -40000);
    ModvxReg::SaveDWord(QStringLiteral("MainState"), 3);
    s = MainSettings::Load();
    EXPECT_FALSE(s.CtlScroll22.has_value());
    EXPECT_FALSE(s.TipsControl.has_value());
    EXPECT_FALSE(s.MainState.has_value());
}
