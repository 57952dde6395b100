#pragma once
// The main window's layout as a pure computation: the places of its controls from the client
// size, the places the controls had before (the layout builds on the sizes they keep) and
// the panel states. mForm::Form_Resize reads the widgets into a MainGeometry, runs
// LayoutMain and applies the result.
#include "editor/canvas/ScrollState.h"

#include <QRect>
#include <cstdint>

// Every control the layout moves, in its container's pixel coordinates.
struct MainGeometry {
    // window level
    QRect ToolBarvs1{0, 0, 833, 43};
    QRect ToolBarvs2{0, 43, 41, 500};
    QRect RightPic{568, 43, 265, 500};
    QRect BottomTips{42, 400, 524, 22};
    QRect Scene{43, 44, 500, 300};
    QRect Hs1{42, 380, 500, 16};
    QRect Vs1{548, 43, 16, 300};
    QRect BottomCloseTips{42, 400, 524, 25};
    // inside BottomTips
    QRect CtlTitle4{0, 0, 524, 22};
    QRect WhiteColor{170, 120, 20, 20};
    QRect Nocolor{170, 120, 12, 12};
    QRect BrushPanel{430, 170, 250, 120};
    // inside BottomCloseTips
    QRect Shape1{0, 0, 524, 25};
    QRect CloseTips{500, 4, 16, 16};
    // inside RightPic
    QRect CtlTitle1{0, 8, 265, 22};
    QRect CtlTitle6{0, 60, 265, 22};
    QRect CtlTitle2{0, 100, 265, 22};
    QRect CtlTitle3{0, 200, 265, 22};
    QRect CtlTitle5{0, 300, 265, 22};
    QRect Label3_0{24, 40, 65, 13};
    QRect CtlScroll21{96, 40, 110, 17};
    QRect Label1_1{24, 60, 217, 49};
    QRect Label3[4] = {{24, 0, 57, 17}, {24, 0, 59, 13}, {24, 0, 60, 13}, {24, 0, 49, 13}};  // HUE .. Contrast
    QRect HUEscroll{96, 0, 110, 17};
    QRect SaturationScroll{96, 0, 110, 17};
    QRect BrightnessScroll{96, 0, 110, 17};
    QRect ContrastScroll{96, 0, 110, 17};
    QRect HueValue{216, 0, 33, 19};
    QRect SaturationValue{216, 0, 33, 19};
    QRect BrightnessValue{216, 0, 33, 19};
    QRect ContrastValue{216, 0, 33, 19};
    QRect ScaleTitle{24, 0, 65, 13};
    QRect ScaleScroll{96, 0, 110, 17};
    QRect ScaleValue{216, 0, 33, 19};
    QRect Label1_3{24, 0, 229, 41};
    QRect ToolBarvs4{0, 0, 265, 25};
    QRect LayerPanel{0, 0, 265, 100};
};

// What the layout reads besides geometry.
struct LayoutInputs {
    int ScaleWidth = 833;
    int ScaleHeight = 600;
    bool OpacityPanelOpen = false;  // Label1(1) visible
    bool HuePanelOpen = false;      // ContrastScroll visible
    bool ResizePanelOpen = false;   // CtlTitle3.isClosed
    int PageWidth = 0, PageHeight = 0;
    double ZoomFactor = 1.0;
    int ToolCode = 0;
};

// Runs the placement steps in order on `g` and the scroll-bar range steps on hs / vs.
void LayoutMain(MainGeometry& g, const LayoutInputs& in, ScrollState& hs, ScrollState& vs);

// One scroll bar's range from the zoomed page extent against the canvas extent: disabled
// (range untouched) while the page is smaller; otherwise enabled, Max = the overflow,
// Value = Max \ 2, LargeChange = Max. A Max beyond 32767 keeps the previous Max; a
// LargeChange of 0 keeps the previous one.
void LayoutScrollRange(double pageExtent, int sceneExtent, ScrollState& s);

// Separator lines the layout draws on the window surface (each from p1 to p2, colour ARGB).
struct SeparatorLine {
    QPoint p1, p2;
    uint32_t argb;
};
void SeparatorLines(const MainGeometry& g, int scaleHeight, SeparatorLine out[3]);
