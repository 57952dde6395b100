// The main window's layout computation.
#include "editor/window/MainLayout.h"

#include <gtest/gtest.h>

namespace {
struct Col {
    int title1, title2, title3, title5, toolbar4, layerPanel;
};
Col Column(const MainGeometry& g)
{
    return {g.CtlTitle1.y(), g.CtlTitle2.y(), g.CtlTitle3.y(), g.CtlTitle5.y(), g.ToolBarvs4.y(), g.LayerPanel.y()};
}
}  // namespace

TEST(Layout, ColumnWithAllPanelsOpen)
{
    MainGeometry g;
    LayoutInputs in;
    in.ScaleWidth = 1000;
    in.ScaleHeight = 700;
    in.OpacityPanelOpen = in.HuePanelOpen = in.ResizePanelOpen = true;
    ScrollState hs, vs;
    LayoutMain(g, in, hs, vs);
    // The first run places the opacity rows from the title's designed top (8).
    EXPECT_EQ(g.Label3_0.y(), 8 + 22 + 15);
    LayoutMain(g, in, hs, vs);
    EXPECT_EQ(g.CtlTitle1.y(), 0);
    EXPECT_EQ(g.Label3_0.y(), 37);
    EXPECT_EQ(g.CtlScroll21.y(), 42);
    EXPECT_EQ(g.Label1_1.y(), 65);
    EXPECT_EQ(g.CtlTitle2.y(), 129);
    EXPECT_EQ(g.HUEscroll.y(), 171);
    EXPECT_EQ(g.SaturationScroll.y(), 203);
    EXPECT_EQ(g.BrightnessScroll.y(), 235);
    EXPECT_EQ(g.ContrastScroll.y(), 267);
    EXPECT_EQ(g.HueValue.y(), 165);
    EXPECT_EQ(g.Label3[0].y(), 166);
    EXPECT_EQ(g.CtlTitle3.y(), 294);
    EXPECT_EQ(g.ScaleScroll.y(), 336);
    EXPECT_EQ(g.ScaleTitle.y(), 332);
    EXPECT_EQ(g.ScaleValue.y(), 328);
    EXPECT_EQ(g.Label1_3.y(), 365);
    EXPECT_EQ(g.CtlTitle5.y(), 416);
    EXPECT_EQ(g.ToolBarvs4.y(), 438);
    EXPECT_EQ(g.LayerPanel.y(), 463);
    EXPECT_EQ(g.LayerPanel.height(), g.RightPic.height() - 463);
    EXPECT_EQ(g.HUEscroll.x(), 24 + 59 + 10);  // beside the widest label
    EXPECT_EQ(g.ScaleScroll.x(), 24 + 65 + 5);
    EXPECT_EQ(g.ScaleValue.x(), g.ScaleScroll.x() + 110 + 10);
}

TEST(Layout, ColumnWithAllPanelsClosedAndToggledBack)
{
    MainGeometry g;
    LayoutInputs in;
    ScrollState hs, vs;
    LayoutMain(g, in, hs, vs);
    Col c = Column(g);
    EXPECT_EQ(c.title1, 0);
    EXPECT_EQ(c.title2, 21);
    EXPECT_EQ(c.title3, 42);
    EXPECT_EQ(c.title5, 63);
    EXPECT_EQ(c.toolbar4, 85);
    EXPECT_EQ(c.layerPanel, 110);
    // Opening and closing HUE/Saturation returns the column to where it was.
    in.HuePanelOpen = true;
    LayoutMain(g, in, hs, vs);
    EXPECT_EQ(g.CtlTitle3.y(), g.ContrastScroll.y() + 17 + 10);
    in.HuePanelOpen = false;
    LayoutMain(g, in, hs, vs);
    c = Column(g);
    EXPECT_EQ(c.title3, 42);
    EXPECT_EQ(c.layerPanel, 110);
}

TEST(Layout, RegionsCanvasAndScrollBars)
{
    MainGeometry g;
    g.BottomTips.setHeight(170);
    LayoutInputs in;
    in.ScaleWidth = 1000;
    in.ScaleHeight = 700;
    in.ToolCode = 12;
    ScrollState hs, vs;
    LayoutMain(g, in, hs, vs);
    EXPECT_EQ(g.ToolBarvs1, QRect(0, 0, 1000, 43));
    EXPECT_EQ(g.ToolBarvs2, QRect(0, 43, 41, 657));
    EXPECT_EQ(g.RightPic, QRect(735, 43, 265, 657));
    EXPECT_EQ(g.BottomTips, QRect(42, 530, 735 - 42 - 2, 170));
    EXPECT_EQ(g.CtlTitle4.width(), g.BottomTips.width());
    EXPECT_EQ(g.Scene, QRect(43, 44, 735 - 42 - 16 - 4, 530 - 16 - 43 - 2));
    EXPECT_EQ(g.Hs1, QRect(42, 530 - 16 - 1, 735 - 16 - 42 - 2, 16));
    EXPECT_EQ(g.Vs1, QRect(735 - 16 - 2, 43, 16, g.Hs1.y() - 43));
    // The canvas ends one pixel left of Vs1 and at the top of Hs1.
    EXPECT_EQ(g.Scene.x() + g.Scene.width(), g.Vs1.x() - 1);
    EXPECT_EQ(g.Scene.y() + g.Scene.height(), g.Hs1.y());
    EXPECT_EQ(g.BrushPanel.y(), 40);
    EXPECT_EQ(g.BottomCloseTips.topLeft(), g.BottomTips.topLeft());
    EXPECT_EQ(g.Nocolor.bottomRight(), g.WhiteColor.bottomRight());
    in.ToolCode = 8;
    LayoutMain(g, in, hs, vs);
    EXPECT_EQ(g.BrushPanel.y(), 170);

    // The tips strip's close button: 4 pixels from the strip's right end, centred in its 25.
    EXPECT_EQ(g.BottomCloseTips, QRect(42, 530, 691, 25));
    EXPECT_EQ(g.CloseTips, QRect(691 - 16 - 4, 4, 16, 16));

    SeparatorLine lines[3];
    SeparatorLines(g, 700, lines);
    const struct {
        QPoint p1, p2;
        uint32_t argb;
    } want[3] = {
        {{733, -5}, {733, 705}, 0x32000000u},  // dark line two pixels left of the right column
        {{734, -5}, {734, 705}, 0xFFFFFFFFu},  // white line beside it
        {{0, 529}, {690, 529}, 0x32000000u},   // above the properties box, to its width - 1
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].p1, want[i].p1) << i;
        EXPECT_EQ(lines[i].p2, want[i].p2) << i;
        EXPECT_EQ(lines[i].argb, want[i].argb) << i;
    }
}

TEST(Layout, ScrollRangeCases)
{
    struct Case {
        double page;
        int scene;
        bool enabled;
        int max, value, large;
    } cases[] = {
        {300, 400, false, 10, 5, 1},     // smaller: disabled, range untouched
        {400, 400, true, 0, 0, 1},       // as wide as the canvas: Max 0, LargeChange refused
        {500, 400, true, 100, 50, 100},  // 100 wider
        {407, 400, true, 7, 3, 7},
        {400.4, 400, true, 0, 0, 1},
        {40000, 400, true, 10, 5, 10},  // range above 32767 refused, Value from the old Max
    };
    for (const Case& c : cases) {
        ScrollState s;  // design state: Max 10, Value 5
        LayoutScrollRange(c.page, c.scene, s);
        EXPECT_EQ(s.Enabled, c.enabled) << c.page;
        EXPECT_EQ(s.Max, c.max) << c.page;
        EXPECT_EQ(s.Value, c.value) << c.page;
        EXPECT_EQ(s.LargeChange, c.large) << c.page;
    }
}
