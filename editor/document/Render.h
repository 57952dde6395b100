#pragma once
// Composition of the layers into the view buffer and painting of the canvas picture.
// Widget-free: works on QImages and the document model.
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>

class ClsFilters;
class DIBSave;
class QPainter;

namespace render {

// Interpolation codes callers pass (5 is nearest neighbour, what every command uses).
constexpr int InterpolationNearest = 5;

// Scroll ratio Value / Max rounded to one decimal place ("0.0", halves up). A Max of 0
// (the page fits that axis to within a pixel) gives 0 instead of dividing by zero.
double ScrollRatio(int value, int max);

// Where the page lands on the canvas.
struct SceneGeometry {
    double rx = 0, ry = 0;  // scroll ratios
    int zw = 0, zh = 0;     // zoomed size of the view buffer
    int x0 = 0, y0 = 0;     // page origin on the canvas
    int z2 = 0;             // zoom rounded, halved
    double zoom = 1.0;      // the zoom factor the geometry was computed for
};
SceneGeometry ComputeScene(int bufferW, int bufferH, double zoom, int sceneW, int sceneH, int hsValue, int hsMax,
                           int vsValue, int vsMax);

// Draws the source rectangle of the image into the destination rectangle with an opacity,
// every value rounded to whole pixels. A null image draws nothing.
void DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float dstX, float dstY, float dstW, float dstH,
                      float srcX, float srcY, float srcW, float srcH);

// Page background at (x, y, w, h): the page colour, or white with a light checkerboard for a
// transparent page; then the two grey bands along the right and bottom edges.
void DrawPageBackground(QPainter& g, int32_t pageColor, int x, int y, int w, int h, int z2);

// Composes the visible layers, bottom to top, into a fresh page-sized ARGB32 bitmap held by
// `view`. A page size below 1 is raised to 1 in the document first. The layers above a
// clip-path layer are clipped to its rounded square, rebuilt through `filters`.
void RenderDocument(IconDocument& doc, DIBSave& view, ClsFilters& filters, int interpolation = InterpolationNearest);

// Paints the canvas picture: grey ground, page background, border, the page bitmap and,
// when the filters hold a crop selection, the dimmed outside of it.
void PaintScene(QImage& canvas, const IconDocument& doc, const QImage& page, const SceneGeometry& geo, float opacity,
                ClsFilters* filters = nullptr);

// The selection frame of the selected layer on the canvas, none when no layer is selected.
std::optional<QRect> SelectionFrame(const IconDocument& doc, double zoom, int sceneW, int sceneH, double rx, double ry);

// Canvas ground colour.
constexpr QRgb SceneGrey = 0xFF808080;

}  // namespace render
