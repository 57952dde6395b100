/*
 * Computes the main window's control rectangles from the client size, the panel states and the
 * sizes the rectangles already have, in a fixed order where later steps read places set by earlier
 * ones. Fixed regions come first (toolbars, right column, properties strip), then the canvas
 * between them, then the scroll ranges of the zoomed page against the canvas. The right column's
 * stacked panels follow, and the tips strip and scroll bars come last. SeparatorLines derives
 * three lines from the finished geometry.
 */
#include "editor/window/MainLayout.h"

#include "platform/Numeric.h"

namespace {
// One past the last row, y + height, unlike QRect::bottom(), which is one less; Right is the same
// for columns.
int Bottom(const QRect& r) { return r.y() + r.height(); }
int Right(const QRect& r) { return r.x() + r.width(); }
// Keeps the rectangle's height; only left, top and width change.
void Place(QRect& r, int left, int top, int width) { r = QRect(left, top, width, r.height()); }
void SetTop(QRect& r, int top) { r.moveTop(top); }
void SetLeft(QRect& r, int left) { r.moveLeft(left); }
}  // namespace

void LayoutScrollRange(double pageExtent, int sceneExtent, ScrollState& s)
{
    // Compared as floats. A page of 400 at zoom 1 against a 500-px canvas disables the bar and
    // leaves its range as it was.
    if (float(pageExtent) < float(sceneExtent)) {
        s.Enabled = false;
        return;
    }
    s.Enabled = true;
    // Page 640 at zoom 2 against a 500-px canvas: overflow 780, so Value 390 and LargeChange 780.
    const int32_t max = num::CLng(pageExtent - sceneExtent);
    if (max <= 32767) s.Max = max;  // a larger range is refused; Max keeps its value
    s.Value = num::IDiv(s.Max, 2);
    // A page exactly as large as the canvas gives Max 0 and Value 0 and keeps the previous
    // LargeChange.
    if (s.Max > 0) s.LargeChange = s.Max;
}

void LayoutMain(MainGeometry& g, const LayoutInputs& in, ScrollState& hs, ScrollState& vs)
{
    const int sw = in.ScaleWidth, sh = in.ScaleHeight;
    // 2-4: the fixed regions
    Place(g.ToolBarvs1, 0, 0, sw);
    g.ToolBarvs2.moveLeft(0);
    g.ToolBarvs2.moveTop(Bottom(g.ToolBarvs1));
    // The left toolbar runs from under the top toolbar to the client bottom: 600 - 43 = 557 with
    // the defaults.
    g.ToolBarvs2.setHeight(sh - g.ToolBarvs2.y());
    g.RightPic.moveLeft(sw - g.RightPic.width());
    g.RightPic.moveTop(Bottom(g.ToolBarvs1));
    g.RightPic.setHeight(sh - g.RightPic.y());
    // 5: properties box and its title
    g.BottomTips.moveLeft(Right(g.ToolBarvs2) + 1);
    g.BottomTips.moveTop(sh - g.BottomTips.height());
    g.BottomTips.setWidth(g.RightPic.x() - g.BottomTips.x() - 2);
    Place(g.CtlTitle4, 0, 0, g.BottomTips.width());
    // 6: the transparent swatch's lower right corner meets the page swatch's
    g.Nocolor.moveTo(Right(g.WhiteColor) - g.Nocolor.width(), Bottom(g.WhiteColor) - g.Nocolor.height());
    // 8: canvas
    g.Scene = QRect(g.BottomTips.x() + 1, g.RightPic.y() + 1, g.RightPic.x() - g.BottomTips.x() - g.Vs1.width() - 4,
                    g.BottomTips.y() - g.Hs1.height() - g.RightPic.y() - 2);
    // 9-10: scroll ranges
    LayoutScrollRange(double(in.PageWidth) * in.ZoomFactor, g.Scene.width(), hs);
    LayoutScrollRange(double(in.PageHeight) * in.ZoomFactor, g.Scene.height(), vs);
    // 11: the right-hand column
    SetTop(g.Label3_0, Bottom(g.CtlTitle1) + 15);
    SetTop(g.Label1_1, Bottom(g.Label3_0) + 15);
    SetTop(g.CtlScroll21, g.Label3_0.y() + 5);
    Place(g.CtlTitle1, 0, 0, g.RightPic.width());
    // A closed panel puts the next title one pixel up, over CtlTitle1's last row, so the panel
    // takes no height.
    Place(g.CtlTitle6, 0, in.OpacityPanelOpen ? Bottom(g.Label1_1) + 10 : Bottom(g.CtlTitle1) - 1, g.RightPic.width());
    Place(g.CtlTitle2, 0, in.OpacityPanelOpen ? Bottom(g.Label1_1) + 15 : Bottom(g.CtlTitle1) - 1, g.RightPic.width());
    for (QRect& l : g.Label3) SetLeft(l, g.Label3_0.x());
    SetLeft(g.HUEscroll, Right(g.Label3[1]) + 10);
    SetLeft(g.SaturationScroll, g.HUEscroll.x());
    SetLeft(g.BrightnessScroll, g.HUEscroll.x());
    SetLeft(g.ContrastScroll, g.HUEscroll.x());
    SetTop(g.HUEscroll, Bottom(g.CtlTitle2) + 20);
    SetTop(g.SaturationScroll, Bottom(g.HUEscroll) + 15);
    SetTop(g.BrightnessScroll, Bottom(g.SaturationScroll) + 15);
    SetTop(g.ContrastScroll, Bottom(g.BrightnessScroll) + 15);
    const QRect* sliders[4] = {&g.HUEscroll, &g.SaturationScroll, &g.BrightnessScroll, &g.ContrastScroll};
    QRect* values[4] = {&g.HueValue, &g.SaturationValue, &g.BrightnessValue, &g.ContrastValue};
    // Each value box is centred on its slider's row.
    for (int i = 0; i < 4; ++i) SetTop(*values[i], sliders[i]->y() - num::IDiv(sliders[i]->height(), 2) + 2);
    for (int i = 0; i < 4; ++i) SetTop(g.Label3[i], sliders[i]->y() - num::IDiv(g.Label3[i].height(), 2) + 3);
    g.CtlTitle3.moveLeft(g.CtlTitle2.x());
    g.CtlTitle3.setWidth(g.CtlTitle2.width());
    SetTop(g.CtlTitle3, in.HuePanelOpen ? Bottom(g.ContrastScroll) + 10 : Bottom(g.CtlTitle2) - 1);
    SetLeft(g.ScaleScroll, Right(g.ScaleTitle) + 5);
    SetTop(g.ScaleScroll, Bottom(g.CtlTitle3) + 20);
    SetTop(g.ScaleTitle, g.ScaleScroll.y() - 4);
    SetLeft(g.ScaleValue, Right(g.ScaleScroll) + 10);
    SetTop(g.ScaleValue, g.ScaleScroll.y() - num::IDiv(g.ScaleScroll.height(), 2));
    SetTop(g.Label1_3, Bottom(g.ScaleTitle) + 20);
    g.CtlTitle5.moveLeft(g.CtlTitle3.x());
    SetTop(g.CtlTitle5, in.ResizePanelOpen ? Bottom(g.Label1_3) + 10 : Bottom(g.CtlTitle3) - 1);
    g.CtlTitle5.setWidth(g.CtlTitle3.width());
    Place(g.ToolBarvs4, g.CtlTitle5.x(), Bottom(g.CtlTitle5), g.CtlTitle3.width());
    // Fills the rest of RightPic's height below the layer toolbar, in RightPic's coordinates.
    g.LayerPanel = QRect(g.CtlTitle5.x(), Bottom(g.ToolBarvs4), g.CtlTitle5.width(),
                         g.RightPic.height() - Bottom(g.ToolBarvs4));
    // 12: brush options panel, open only for the brush eraser
    SetTop(g.BrushPanel, in.ToolCode == 12 ? 40 : g.BottomTips.height());
    // 13: bottom tips strip over the top of the properties box
    Place(g.BottomCloseTips, g.BottomTips.x(), g.BottomTips.y(), g.BottomTips.width());
    g.Shape1 = QRect(0, 0, g.BottomCloseTips.width(), g.BottomCloseTips.height());
    // The close button sits 4 px from the strip's right edge, centred vertically.
    g.CloseTips.moveTo(g.BottomCloseTips.width() - g.CloseTips.width() - 4,
                       num::IDiv(g.BottomCloseTips.height() - g.CloseTips.height(), 2));
    // 14: scroll bar places
    Place(g.Hs1, g.BottomTips.x(), g.BottomTips.y() - g.Hs1.height() - 1,
          g.RightPic.x() - g.Vs1.width() - g.BottomTips.x() - 2);
    g.Vs1.moveLeft(g.RightPic.x() - g.Vs1.width() - 2);
    g.Vs1.moveTop(g.RightPic.y());
    g.Vs1.setHeight(g.Hs1.y() - g.Vs1.y());
}

void SeparatorLines(const MainGeometry& g, int scaleHeight, SeparatorLine out[3])
{
    const int x = g.RightPic.x();
    // Two vertical lines just left of RightPic, 5 px past both client edges: a translucent dark
    // one (alpha 0x32), then an opaque white one.
    out[0] = {QPoint(x - 2, -5), QPoint(x - 2, scaleHeight + 5), 0x32000000u};
    out[1] = {QPoint(x - 1, -5), QPoint(x - 1, scaleHeight + 5), 0xFFFFFFFFu};
    // A dark line one row above BottomTips, from x 0 to BottomTips' width - 1.
    out[2] = {QPoint(0, g.BottomTips.y() - 1), QPoint(g.BottomTips.width() - 1, g.BottomTips.y() - 1), 0x32000000u};
}
