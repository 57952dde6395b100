#include "editor/canvas/CanvasInput.h"

#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace canvas {

PageView MakePageView(int sceneW, int sceneH, int pageW, int pageH, double zoom, int hsValue, int hsMax, int vsValue,
                      int vsMax)
{
    const render::SceneGeometry g =
        render::ComputeScene(pageW, pageH, zoom, sceneW, sceneH, hsValue, hsMax, vsValue, vsMax);
    PageView v;
    v.zoom = zoom;
    v.x0 = g.x0;
    v.y0 = g.y0;
    v.zw = g.zw;
    v.zh = g.zh;
    v.pageW = pageW;
    v.pageH = pageH;
    v.sceneW = sceneW;
    v.sceneH = sceneH;
    return v;
}

QPoint PageView::ToDocument(double x, double y) const
{
    // An unusable view gives (0, 0), which callers cannot tell apart from the page's first pixel.
    if (!Usable()) return {};
    return Map().ToPage(x, y);
}

QPoint PageView::ToLayer(const IconLayer& layer, double x, double y) const
{
    if (!Usable()) return {};
    return render::LayerPixel(layer, ToDocument(x, y));
}

QPointF PageView::ClampToPage(double x, double y) const
{
    // Both edges are included: with x0 = 10 and zw = 64, x = 80 becomes 74.
    return {std::clamp(x, double(x0), double(x0 + zw)), std::clamp(y, double(y0), double(y0 + zh))};
}

QRect PageView::ToCanvas(const QRect& r) const { return Map().ToCanvas(r); }

QPointF PageView::ToCanvas(const QPointF& p) const
{
    const PageMap m = Map();
    // Flooring first sends a fraction such as -0.3 to pixel -1 rather than 0.
    return {double(m.CanvasX(num::CLng(std::floor(p.x())))), double(m.CanvasY(num::CLng(std::floor(p.y()))))};
}

float DraggedPosition(float start, float downCanvas, float nowCanvas, double zoom)
{
    // The negated test also catches a NaN zoom, and the start is returned unmoved.
    if (!(zoom > 0)) return start;
    // For example, start 10, a press at 100 and the pointer at 130 with zoom 2 give 10 + 15 = 25.
    return float(num::CLng(double(start) + (double(nowCanvas) - double(downCanvas)) / zoom));
}

int FindLayer(const IconDocument& doc, uint64_t key)
{
    if (key == 0) return -1;
    for (int i = 0; i < doc.LayerCount(); ++i)
        if (doc.Layers[size_t(i)].Key == key) return i;
    return -1;
}

ToolButton ToolButtonInfo(int index)
{
    ToolButton b;
    // Only the listed indices become real buttons; indices 3, 10 and any unlisted one keep code -1
    // and real false.
    auto set = [&](int32_t code, bool pen, bool op, int tip, bool clear, const char* cur) {
        b.code = code;
        b.penWidth = pen;
        b.opacity = op;
        b.tip = tip;
        b.clearsCrop = clear;
        b.cursor = cur;
        b.real = true;
    };
    switch (index) {
    case 1: set(Move, false, false, 3, false, "MOVE"); break;
    case 2: set(-1, false, false, 4, false, "LINE"); break;
    case 4: set(Pencil, false, true, 4, true, "LINE"); break;
    case 5: set(Line, true, true, 4, true, "LINE"); break;
    case 6: set(Ellipse, true, true, 4, true, "LINE"); break;
    case 7: set(FilledEllipse, false, true, 4, true, "LINE"); break;
    case 8: set(Rectangle, true, true, 4, true, "LINE"); break;
    case 9: set(FilledRectangle, false, true, 4, true, "LINE"); break;
    case 11: set(Pick, false, true, 0, true, "PICK"); break;
    case 12: set(-1, false, false, 4, true, "ERASE"); break;
    default: break;
    }
    // This is set outside the switch, so it depends only on the index.
    b.fillFlyout = index >= 5 && index <= 9;
    return b;
}

SlideStep BrushSlide(int top, bool open, int closedTop)
{
    if (open) {
        if (top <= BrushPanelOpenTop) return {top, false};
        // The panel moves 10 pixels per step and may overshoot: from 55 it goes to 45 (running),
        // then 35 (stopped).
        top -= 10;
        return {top, top > BrushPanelOpenTop};
    }
    if (top >= closedTop) return {top, false};
    // A closing slide can likewise pass closedTop by up to 9 pixels on its last step.
    top += 10;
    return {top, top < closedTop};
}

std::optional<QPoint> ShownPagePixel(const QSize& pageSize, const PageView& view, double x, double y)
{
    if (!view.Usable() || pageSize.isEmpty()) return std::nullopt;
    // The painted page covers x0 .. x0 + zw; outside it the canvas shows no page.
    if (x < view.x0 || y < view.y0 || x >= view.x0 + view.zw || y >= view.y0 + view.zh) return std::nullopt;
    // The pixel the canvas shows there.
    const QPoint p = view.ToDocument(x, y);
    // A point inside the painted area can still map just past the page at its right or bottom
    // edge, so the pixel is checked again.
    if (!QRect(QPoint(0, 0), pageSize).contains(p)) return std::nullopt;
    return p;
}

}  // namespace canvas
