#pragma once
// The context tips: their texts, the tool texts of tip 4, and what showing a tip does to the
// two balloons, computed from the places of the controls a tip points at. Widget-free; the
// window applies the plan to its balloons.
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <random>

namespace tips {

// Text of a tip (0 to 3 and 6 to 15; tip 3 has the choices 1 and 2); "" for any other.
QString Text(int tip, int choice = 1);

// Tip 4 by the current tool: the texts of balloon 1 and balloon 2; none leaves a text as it is.
struct ToolTexts {
    std::optional<QString> balloon1, balloon2;
};
ToolTexts ForTool(int tool);

// Main-window places of the controls the tips point at.
struct Places {
    int ToolBar1Top = 0, ToolBar1Height = 0;
    QPoint RightPic;                 // right-hand panel column
    QPoint ToolBar4;                 // layer toolbar, inside RightPic
    int LayerPanelTop = 0;           // layer list, inside RightPic
    QRect Opacity;                   // layer opacity slider, inside RightPic
    QPoint ToolBar2;                 // tool toolbar
    QPoint BottomTips;               // properties box
    int ForeColor0Left = 0;          // first colour swatch, inside BottomTips
    int Title4Height = 0;            // properties title bar
    int Tips2Height = 0;             // balloon 2
    QRect Scene;                     // canvas
    int HsValue = 5, HsMax = 10, VsValue = 5, VsMax = 10;
};

struct Inputs {
    int tip = 0;
    bool showLayerTips = false;
    int16_t tipsOn = 0;
    int tool = 0;
    int layerCount = 0;
    bool layerListVisible = false;
    std::optional<QRectF> selectedLayer;  // Left, Top, Width, Height of the selected layer
    double zoom = 1.0;
    int pageWidth = 0, pageHeight = 0;
    QString text1, text2;                 // the balloons' texts before the tip
    Places at;
};

// What to do to the balloons; an empty member leaves that property as it is.
struct Plan {
    bool tipsOff = false;  // nothing but the tick count reset
    std::optional<QString> text1, text2;
    std::optional<QPoint> move1, move2;
    std::optional<bool> visible1, visible2;
    bool startTimer = false;
};

// The balloon-1 anchor over the centre of the selected layer; none without one.
std::optional<QPoint> LayerAnchor(const Inputs& in);

// Plans tip `in.tip`. Tip 3 draws its choice from rng. A balloon is shown only with a text.
Plan Show(const Inputs& in, std::mt19937& rng);

// The draw of tip 3: Int(r * 2) + 1 with r in [0, 1).
int DrawChoice(std::mt19937& rng);

}  // namespace tips
