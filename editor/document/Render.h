#pragma once
// Composes the layer stack into the page image and paints the canvas from it at the view's
// zoom and scroll. QImage and document types only, no widgets.
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// The composition the window keeps between changes. Each Compose brings a reused premultiplied
// page up to date with the document and recomposes only the page rectangle that changed. Each
// layer keeps a premultiplied copy, remade where its image changes (drawn straight while most
// of it changes at each step). While the same single layer
// changes again and again, the layers below it and above it are held as two composites, so a
// change composes three images whatever the layer count; the composites are dropped when any
// other layer or the stack changes. Blending the upper layers as one image rounds differently
// from blending them one by one (a level or two per channel): such a result is marked
// approximate until Settle recomposes it layer by layer. A layer above a clip-path layer is
// drawn under the rounded squares in force for it, as RenderDocument draws it; a moved or
// resized clip layer, or a hidden layer that ends a clip, changes the layers it clips. A smooth
// interpolation is composed whole by RenderDocument.
//
// The compositor's own images (page, held composites, layer copies) stay within a budget: the
// composites are held only while three pages fit in it, and layers get copies, bottom to top,
// from what the pages leave. A layer without a copy is drawn straight, to the same pixels.
class Compositor {
public:
    static constexpr qint64 kDefaultBudget = qint64(256) << 20;
    explicit Compositor(qint64 budget = kDefaultBudget) : m_budget(budget) {}
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    // Returns the page rectangle that changed (the whole page after a full composition); an
    // empty one when nothing did.
    QRect Compose(IconDocument& doc, ClsFilters& filters, int interpolation = InterpolationNearest);
    // The bitmap of the layer with Key `layer` is about to be written: until the next Compose
    // the compositor holds no reference to it, so the write does not copy it. A listener of the
    // document's layer stack (LayerStack::Listen). The next Compose takes what the stack's
    // notices tell of the writes as what changed, where they account for the bitmap it finds;
    // otherwise the whole layer.
    void LetGo(uint64_t layer);
    // Recomposes the approximate part layer by layer; returns it (empty when there was none).
    QRect Settle();
    bool Approximate() const { return !m_approx.isEmpty(); }
    // Forgets everything: the next Compose is a full one.
    void Reset();
    const QImage& Page() const { return m_page; }  // Format_ARGB32_Premultiplied
    // Writes `rect` of the page, as straight ARGB, into `out`; an `out` of another size or
    // format is replaced by the whole page.
    void CopyStraight(const QRect& rect, QImage& out) const;

private:
    // A rounded square a clip-path layer puts in force: its layer's size and place.
    struct ClipSource {
        int w = 0, h = 0;
        float left = 0, top = 0;
        bool operator==(const ClipSource&) const = default;
    };
    struct Layer {
        QImage image;  // the document's image (shared), to find what changed; null once told
        QImage premultiplied;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        uint64_t layer = 0;    // the layer's Key
        qint64 imageKey = 0;   // the image's cacheKey when composed
        bool told = false;     // LetGo was called: the stack's notices say what changed since
        QRect dst, src;  // rounded as they are drawn
        float opacity = 1;
        bool drawn = false;  // visible, with something to draw
        bool copy = false;   // has a premultiplied copy within the budget
        bool straight = false;  // the copy is out of date: the image is drawn as it is
        std::vector<ClipSource> clipKey;  // the rounded squares in force, bottom up
        std::vector<QPainterPath> clips;  // ... as paths
        bool SamePlace(const Layer& o) const;  // drawn the same way
    };
    static Layer Describe(const IconLayer& l);
    // Draws the layer's pixels within `area` (page pixels).
    void Draw(QPainter& g, const Layer& l, const QRect& area) const;
    // Sets `r` of `into` to the same part of `start` (transparent without one), then draws
    // layers [from, to) over it.
    void ComposeRange(QImage& into, const QRect& r, int from, int to, const QImage* start = nullptr) const;
    void ComposeRect(const QRect& r, bool useAbove);
    // Tiles of the composites below and above the active layer, composed when first needed.
    static constexpr int kCompositeTile = 128;
    // Composes the tiles of `composite` (layers [from, to)) that `r` reaches and `done` lacks.
    void Fill(QImage& composite, std::vector<uint8_t>& done, const QRect& r, int from, int to) const;
    // Gives `composite` the page's size, no tile composed.
    static void Hold(QImage& composite, std::vector<uint8_t>& done, const QSize& size);

    bool HoldsComposites(const QSize& page) const;

    qint64 m_budget;
    std::vector<Layer> m_layers;
    QImage m_page, m_below, m_above;
    std::vector<uint8_t> m_belowDone, m_aboveDone;  // per tile, row by row: composed
    int m_active = -1;  // the layer the composites were made around
    bool m_aboveValid = false;
    QRect m_approx;
    ChangeCursor m_seen;  // the stack's notices read so far
};

// The page rectangle `r` as it lands on the canvas, with a pixel to spare on every side.
QRect PageRectOnCanvas(const QRect& r, int pageW, int pageH, const SceneGeometry& geo);

// Paints the canvas picture: grey ground, page background, border, the page bitmap and,
// when the filters hold a crop selection, the dimmed outside of it. With a `clip`, only that
// part of the canvas is painted.
void PaintScene(QImage& canvas, const IconDocument& doc, const QImage& page, const SceneGeometry& geo, float opacity,
                ClsFilters* filters = nullptr, const QRect& clip = QRect());

// The selection frame of the selected layer on the canvas, none when no layer is selected.
std::optional<QRect> SelectionFrame(const IconDocument& doc, double zoom, int sceneW, int sceneH, double rx, double ry);

// Canvas ground colour.
constexpr QRgb SceneGrey = 0xFF808080;

}  // namespace render
