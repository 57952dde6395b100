#include "editor/document/Render.h"
#include "editor/document/RenderParts.h"

#include "editor/document/DocLimits.h"
#include "editor/document/PageMapping.h"
#include "editor/document/PagePixel.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace render {

double ScrollRatio(int value, int max)
{
    if (max == 0) return 0.0;
    return num::FormatFixed1(double(value) / double(max)).toDouble();
}

SceneGeometry ComputeScene(int bufferW, int bufferH, double zoom, int sceneW, int sceneH, int hsValue, int hsMax,
                           int vsValue, int vsMax)
{
    SceneGeometry g;
    g.rx = ScrollRatio(hsValue, hsMax);
    g.ry = ScrollRatio(vsValue, vsMax);
    const int tenths = canvas::ZoomTenths(zoom);
    g.zw = canvas::ZoomedLength(bufferW, tenths);
    g.zh = canvas::ZoomedLength(bufferH, tenths);
    g.x0 = num::CLng(g.rx * (sceneW - g.zw));
    g.y0 = num::CLng(g.ry * (sceneH - g.zh));
    g.z2 = num::IDiv(num::CLng(zoom), 2);
    g.zoom = zoom;
    return g;
}

namespace {
// The part of the device a painter can reach, in its own coordinates. Without a plain
// translation-free transform the whole page is treated as visible.
QRect VisibleArea(const QPainter& g)
{
    constexpr int kHuge = 1 << 29;
    const QRect everything(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
    if (!g.device() || !g.worldTransform().isIdentity()) return everything;
    QRect r(0, 0, g.device()->width(), g.device()->height());
    if (g.hasClipping()) r &= g.clipBoundingRect().toAlignedRect();
    return r;
}

// The drawn columns (rows) of [first, last] whose source lies in [0, size): a span, as the
// source index grows with the column.
template <class SourceOf>
bool SourceSpan(int& first, int& last, int size, SourceOf source)
{
    while (first <= last && source(first) < 0) ++first;
    while (last >= first && source(last) >= size) --last;
    return first <= last;
}
}  // namespace

namespace compose {
// Draws `src` of `image` into `dst` at the painter's opacity. Qt fills a one-pixel source as a
// solid colour, with the opacity rounded a level below what an image of any other size gets:
// such a source is drawn as a 2 x 2 image of that pixel, so a layer's pixels do not depend on
// its size or on whether it is drawn from a premultiplied copy.
void DrawPart(QPainter& g, const QRect& dst, const QImage& image, const QRect& src)
{
    if (src.width() == 1 && src.height() == 1) {
        g.drawImage(dst, image.copy(src).scaled(2, 2), QRect(0, 0, 2, 2));
        return;
    }
    g.drawImage(dst, image, src);
}

void DrawLayer(QPainter& g, const QImage& image, const Placement& at, const QRect& area)
{
    if (image.isNull() || at.dst.isEmpty() || at.src.isEmpty()) return;
    if (!at.Scaled() || g.testRenderHint(QPainter::SmoothPixmapTransform)) {
        DrawPart(g, at.dst, image, at.src);
        return;
    }
    // Scaled: the pixels of the drawn rectangle within `area` are picked from the source here,
    // a strip of rows at a time, and drawn at their own size. Whatever part is drawn, each page
    // pixel gets the source pixel Placement gives it.
    QRect v = at.dst & (area.isNull() ? VisibleArea(g) : area);
    if (v.isEmpty()) return;
    const QImage source = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    int left = v.left(), right = v.right(), top = v.top(), bottom = v.bottom();
    if (!SourceSpan(left, right, source.width(), [&](int x) { return at.SourceX(x); }) ||
        !SourceSpan(top, bottom, source.height(), [&](int y) { return at.SourceY(y); }))
        return;
    v = QRect(QPoint(left, top), QPoint(right, bottom));
    std::vector<int> cols(size_t(v.width()));
    for (int i = 0; i < v.width(); ++i) cols[size_t(i)] = at.SourceX(v.left() + i);
    constexpr qint64 kStripPixels = 64 * 1024;
    const int stripRows = int(std::clamp<qint64>(kStripPixels / v.width(), 1, v.height()));
    QImage strip(v.width(), stripRows, source.format());
    if (strip.isNull()) return;
    for (int y0 = v.top(); y0 <= v.bottom(); y0 += stripRows) {
        const int rows = std::min(stripRows, v.bottom() + 1 - y0);
        int last = -1;
        for (int j = 0; j < rows; ++j) {
            auto* dst = reinterpret_cast<uint32_t*>(strip.scanLine(j));
            const int sy = at.SourceY(y0 + j);
            if (sy == last) {
                std::memcpy(dst, strip.constScanLine(j - 1), size_t(v.width()) * 4);
                continue;
            }
            const auto* s = reinterpret_cast<const uint32_t*>(source.constScanLine(sy));
            for (int i = 0; i < v.width(); ++i) dst[i] = s[cols[size_t(i)]];
            last = sy;
        }
        DrawPart(g, QRect(v.left(), y0, v.width(), rows), strip, QRect(0, 0, v.width(), rows));
    }
}
}  // namespace compose

void DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float dstX, float dstY, float dstW, float dstH,
                      float srcX, float srcY, float srcW, float srcH)
{
    if (image.isNull() || opacity <= 0.0f) return;
    const Placement at = Place(dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH);
    if (at.dst.isEmpty() || at.src.isEmpty()) return;
    const qreal old = g.opacity();
    g.setOpacity(std::min(1.0f, opacity));
    compose::DrawLayer(g, image, at, QRect());
    g.setOpacity(old);
}

namespace {
// Rounds a quotient up (toward positive infinity); b > 0.
int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

void DrawPageBackground(QPainter& g, int32_t pageColor, int x, int y, int w, int h, int z2)
{
    if (pageColor == 0) {
        g.fillRect(QRect(x, y, w, h), QColor(255, 255, 255));
        // 5 x 5 squares on every other cell, starting one cell in on the first row. Only the
        // squares that meet the visible part of the device are drawn: at a high zoom the page
        // is many times the canvas.
        const QColor light(240, 240, 240);
        const QRect vis = VisibleArea(g);
        const int rowFirst = std::max(0, CeilDiv(vis.top() - y - 4, 5));
        const int jLast = std::min(h, vis.bottom() - y);
        for (int row = rowFirst, j = row * 5; j <= jLast; j += 5, ++row) {
            const int start = (row % 2 == 0) ? 5 : 0;
            const int kFirst = std::max(0, CeilDiv(vis.left() - x - 4 - start, 10));
            const int iLast = std::min(w, vis.right() - x);
            for (int i = start + kFirst * 10; i <= iLast; i += 10) g.fillRect(QRect(x + i, y + j, 5, 5), light);
        }
    } else {
        g.fillRect(QRect(x, y, w, h), QColor::fromRgba(static_cast<QRgb>(static_cast<uint32_t>(pageColor))));
    }
    const QColor band(128, 128, 128);
    g.fillRect(QRect(x + w - z2, y, 20, h), band);
    g.fillRect(QRect(x, y + h - z2, w + 20 - z2, 20), band);
}

namespace compose {
// The page size composition uses; a size below 1 is raised to 1 in the document first.
QSize PageSize(IconDocument& doc)
{
    if (doc.PageWidth < 1) doc.PageWidth = 1;
    if (doc.PageHeight < 1) doc.PageHeight = 1;
    // Every way in keeps the page within the document limits; a corrupt value must not allocate wildly.
    return {std::min(doc.PageWidth, doclimits::kMaxSide), std::min(doc.PageHeight, doclimits::kMaxSide)};
}

// Every layer drawn in turn onto a fresh transparent page, premultiplied.
QImage ComposeWhole(IconDocument& doc, ClsFilters& filters, int interpolation)
{
    const QSize size = PageSize(doc);
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(0);
    QPainter g(&page);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::SmoothPixmapTransform, interpolation != InterpolationNearest);
    const int n = doc.LayerCount();
    for (int i = 0; i < n; ++i) {
        IconLayer& l = doc.Layers[size_t(i)];
        if (!l.Visible) continue;
        QPainterPath square;
        if (ClipComesIn(doc, i, filters, square)) {
            doc.Layers[size_t(i - 1)].ClipPath = square;
            g.setClipPath(square, g.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        DrawImageOpacity(g, l.Image, l.Opacity, l.Left, l.Top, l.Width, l.Height, 0, 0, float(l.BaseWidth),
                         float(l.BaseHeight));
    }
    return page;
}

}  // namespace compose

void RenderDocument(IconDocument& doc, DIBSave& view, ClsFilters& filters, int interpolation)
{
    const QImage page = compose::ComposeWhole(doc, filters, interpolation);
    view.Destroy();
    view.CreateBlankMemoryFromImg(page.convertToFormat(QImage::Format_ARGB32));
}

QRect PageRectOnCanvas(const QRect& r, int pageW, int pageH, const SceneGeometry& geo)
{
    if (r.isEmpty() || pageW < 1 || pageH < 1) return {};
    const double sx = double(geo.zw) / pageW, sy = double(geo.zh) / pageH;
    return QRect(QPoint(geo.x0 + int(std::floor(r.left() * sx)) - 1, geo.y0 + int(std::floor(r.top() * sy)) - 1),
                 QPoint(geo.x0 + int(std::ceil((r.right() + 1) * sx)) + 1,
                        geo.y0 + int(std::ceil((r.bottom() + 1) * sy)) + 1));
}

void PaintScene(QImage& canvas, const IconDocument& doc, const QImage& page, const SceneGeometry& geo, float opacity,
                ClsFilters* filters, const QRect& clip)
{
    if (clip.isNull()) canvas.fill(SceneGrey);
    QPainter g(&canvas);
    if (!clip.isNull()) {
        g.setClipRect(clip);
        g.fillRect(clip, QColor::fromRgba(SceneGrey));
    }
    DrawPageBackground(g, doc.PageColor, geo.x0, geo.y0, geo.zw + geo.z2, geo.zh + geo.z2, geo.z2);
    g.setPen(QPen(QColor(0, 0, 0, 200), 1));
    g.setBrush(Qt::NoBrush);
    // The outline runs one pixel outside the page on every side.
    g.drawRect(QRect(geo.x0 - 1, geo.y0 - 1, geo.zw + 1, geo.zh + 1));
    if (opacity > 0.0f) {
        // Each canvas pixel shows the page pixel under its centre, as the tools read it.
        const canvas::PageMap map{geo.x0, geo.y0, geo.zw, geo.zh, page.width(), page.height()};
        QPoint at;
        const QImage shown = map.Paint(page, clip.isNull() ? canvas.rect() : clip & canvas.rect(), at);
        g.setOpacity(std::min(1.0f, opacity));
        if (!shown.isNull()) g.drawImage(at, shown);
        g.setOpacity(1.0);
    }
    if (filters && filters->SelectionOK()) {
        // At the page's painted origin, so the selection lines up with the pixels shown.
        const double z = geo.zoom;
        filters->DrawCropRegion(g, float(geo.x0), float(geo.y0), num::CLng(doc.PageWidth * z),
                                num::CLng(doc.PageHeight * z), 0, 0, float(z));
    }
}

std::optional<QRect> SelectionFrame(const IconDocument& doc, double zoom, int sceneW, int sceneH, double rx, double ry)
{
    const IconLayer* l = doc.Selected();
    if (!l) return std::nullopt;
    const int tenths = canvas::ZoomTenths(zoom);
    canvas::PageMap map;
    map.pw = doc.PageWidth;
    map.ph = doc.PageHeight;
    map.zw = canvas::ZoomedLength(map.pw, tenths);
    map.zh = canvas::ZoomedLength(map.ph, tenths);
    map.x0 = num::CLng(rx * (sceneW - map.zw));
    map.y0 = num::CLng(ry * (sceneH - map.zh));
    if (!map.Usable()) return std::nullopt;
    // The canvas pixels that show the layer's page pixels.
    return map.ToCanvas(QRect(num::CLng(l->Left), num::CLng(l->Top), num::CLng(l->Width), num::CLng(l->Height)));
}

}  // namespace render
