#pragma once
// Canvas input without widgets: where the page is painted on the canvas and the conversions
// from canvas points to page and layer pixels, the drag of the pointer, the layer hit test,
// the tool toolbar's table and the brush panel slide. The main window feeds it the values of
// its widgets; the tests drive it directly.
#include "editor/canvas/Stroke.h"
#include "editor/document/IconLayer.h"
#include "editor/document/PageMapping.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

namespace canvas {

// ToolCode values.
enum Tool : int32_t {
    Move = 0,
    Pencil = 1,
    Line = 2,
    Rectangle = 3,
    Ellipse = 4,
    FilledRectangle = 5,
    FilledEllipse = 6,
    Pick = 7,
    PencilEraser = 8,
    RectSelection = 9,
    EllipseSelection = 10,
    PolygonSelection = 11,
    BrushEraser = 12,
};

inline bool IsStroke(int32_t tool) { return tool >= Pencil && tool <= FilledEllipse; }
inline bool IsSelection(int32_t tool) { return tool >= RectSelection && tool <= PolygonSelection; }

// The page as the canvas paints it: its origin and size are the ones of the painting and
// every conversion goes through the painting's mapping, so each lands on the pixel that is
// shown under the pointer.
struct PageView {
    double zoom = 1.0;
    int x0 = 0, y0 = 0;          // canvas point of page pixel (0, 0)
    int zw = 0, zh = 0;          // painted size of the page
    int pageW = 0, pageH = 0;
    int sceneW = 0, sceneH = 0;

    PageMap Map() const { return {x0, y0, zw, zh, pageW, pageH}; }
    // Input is ignored while the zoom is 0 or below (the zoom animation starts at 0).
    bool Usable() const { return zoom > 0.0 && Map().Usable(); }
    // Page pixel shown on the canvas pixel that holds the point.
    QPoint ToDocument(double x, double y) const;
    // Pixel of a layer's bitmap shown under a canvas point (through the layer's drawn size).
    QPoint ToLayer(const IconLayer& layer, double x, double y) const;
    // Canvas point kept inside the painted page (its right and bottom edges included).
    QPointF ClampToPage(double x, double y) const;
    // Canvas pixels that show a page rectangle.
    QRect ToCanvas(const QRect& pageRect) const;
    // Canvas point of a page pixel's top-left corner (polygon vertices, rubber line).
    QPointF ToCanvas(const QPointF& pagePoint) const;
};

// The view for a canvas of sceneW x sceneH with the scroll bars' values and maxima.
PageView MakePageView(int sceneW, int sceneH, int pageW, int pageH, double zoom, int hsValue, int hsMax, int vsValue,
                      int vsMax);

// Left (or top) of a layer dragged by the move tool: the start position plus the pointer's
// travel in page pixels, rounded to a whole pixel (halves to even).
float DraggedPosition(float start, float downCanvas, float nowCanvas, double zoom);

// Index of the layer with the key, or -1 when it is gone.
int FindLayer(const IconDocument& doc, uint64_t key);

// One button of the tool toolbar (1-based index); code -1 for split lines and buttons that
// take their code from a flyout (2 selection shape, 12 eraser).
struct ToolButton {
    int32_t code = -1;
    bool penWidth = false;    // LineWidth enabled
    bool opacity = false;     // ColorOpacity enabled
    int tip = 0;              // context tip shown, 0 none
    bool clearsCrop = false;  // the crop selection is dropped
    const char* cursor = nullptr;
    bool fillFlyout = false;  // buttons 5 to 9 open the fill-type flyout
    bool real = false;        // not a split line
};
ToolButton ToolButtonInfo(int index);

// One step of the brush panel slide: the new top and whether the slide goes on.
// `open` is the wanted state; `closedTop` the resting top of a closed panel. A slide that
// starts at or past its resting place does not move.
struct SlideStep {
    int top = 0;
    bool running = false;
};
constexpr int BrushPanelOpenTop = 40;
SlideStep BrushSlide(int top, bool open, int closedTop);

// The page pixel (of a page of `pageSize`) the canvas shows at a canvas point; none outside it.
std::optional<QPoint> ShownPagePixel(const QSize& pageSize, const PageView& view, double x, double y);

// The state of one drag with the left button. A drag starts at a press, ends at the release
// or when the release is lost, and cannot be broken into by other presses.
struct Drag {
    bool active = false;
    int32_t tool = 0;
    int layer = -1;        // selected layer at the press
    uint64_t layerKey = 0; // that layer's key: the drag acts on it only, wherever it moves
    float downX = 0, downY = 0;        // press point (clamped to the page for selections)
    float rawDownX = 0, rawDownY = 0;  // press point as the pointer gave it
    float lastX = 0, lastY = 0;        // last pointer point of the drag
    bool moved = false;                // the pointer left the press point
    float startLeft = 0, startTop = 0;
    Stroke stroke;  // the layer's bitmap at the press of a stroke, and where it was drawn on
    QRect strokeChanged;  // layer pixels the stroke's steps changed
    std::vector<QPointF> strokePoints;  // pencil points of the stroke, layer pixels

    void Start(int32_t t, int selected, float x, float y)
    {
        active = true;
        tool = t;
        layer = selected;
        layerKey = 0;
        downX = rawDownX = lastX = x;
        downY = rawDownY = lastY = y;
        moved = false;
        stroke.End();
        strokeChanged = QRect();
        strokePoints.clear();
    }
    void Finish()
    {
        active = false;
        layer = -1;
        layerKey = 0;
        stroke.End();
        strokeChanged = QRect();
        strokePoints.clear();
    }
};

}  // namespace canvas
