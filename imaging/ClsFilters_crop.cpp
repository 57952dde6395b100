// The crop selection: a region of page pixels built from rectangles, ellipses and
// polygons, drawn on the canvas, and copied or cut out of a layer image.
//
// Shapes become pixel regions by sampling pixel centres: pixel (x, y) belongs to a shape
// when the point (x + 0.5, y + 0.5) lies inside it (odd-even rule for polygons).
#include "imaging/ClsFilters.h"

#include "imaging/ModMisc.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Extent of the region a fresh selection starts with (the whole plane, as far as it is
// ever drawn or copied), and the coordinate range every shape is kept inside.
constexpr int kPlane = 4194304;
const QRect kWholePlane(-kPlane, -kPlane, 2 * kPlane, 2 * kPlane);
// Rows scanned when a shape is turned into pixels: far beyond any page.
constexpr int kScanLimit = 32768;

int clampCoord(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -static_cast<double>(kPlane), static_cast<double>(kPlane)));
}

// First pixel whose centre is at or right of the float position v.
int firstPixelFrom(double v) { return clampCoord(std::ceil(v - 0.5)); }

QRegion regionFromRuns(const std::vector<QRect>& runs)
{
    QRegion r;
    if (!runs.empty()) r.setRects(runs.data(), static_cast<int>(runs.size()));
    return r;
}

// Ellipse inscribed in (left, top, width, height).
QRegion ellipseRegion(double left, double top, double width, double height)
{
    std::vector<QRect> runs;
    if (!(width > 0) || !(height > 0)) return {};
    const double rx = width / 2, ry = height / 2;
    const double cx = left + rx, cy = top + ry;
    const int y0 = std::max(firstPixelFrom(top), -kScanLimit);
    const int y1 = std::min(firstPixelFrom(top + height), kScanLimit);
    for (int y = y0; y < y1; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1.0 - dy * dy;
        if (q <= 0) continue;
        const double half = rx * std::sqrt(q);
        const int x0 = firstPixelFrom(cx - half);
        const int x1 = firstPixelFrom(cx + half);
        if (x1 > x0) runs.emplace_back(x0, y, x1 - x0, 1);
    }
    return regionFromRuns(runs);
}

// Closed polygon through the points, odd-even fill.
QRegion polygonRegion(const QPolygonF& points)
{
    if (points.size() < 3) return {};
    double top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return {};
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    std::vector<QRect> runs;
    std::vector<double> cross;
    const int y0 = std::max(firstPixelFrom(top), -kScanLimit);
    const int y1 = std::min(firstPixelFrom(bottom), kScanLimit);
    const qsizetype n = points.size();
    for (int y = y0; y < y1; ++y) {
        const double sy = y + 0.5;
        cross.clear();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[(i + 1) % n];
            // Half-open in y so a vertex on the scan line is counted once.
            if ((a.y() <= sy) != (b.y() <= sy))
                cross.push_back(a.x() + (sy - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        std::sort(cross.begin(), cross.end());
        for (size_t i = 0; i + 1 < cross.size(); i += 2) {
            const int x0 = firstPixelFrom(cross[i]);
            const int x1 = firstPixelFrom(cross[i + 1]);
            if (x1 > x0) runs.emplace_back(x0, y, x1 - x0, 1);
        }
    }
    return regionFromRuns(runs);
}

// The region mapped by p * zoom + offset, each rectangle's corners rounded.
QRegion mapRegion(const QRegion& region, double zoom, double dx, double dy)
{
    std::vector<QRect> rects;
    rects.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        const int x0 = clampCoord(std::nearbyint(r.x() * zoom + dx));
        const int x1 = clampCoord(std::nearbyint((r.x() + r.width()) * zoom + dx));
        const int y0 = clampCoord(std::nearbyint(r.y() * zoom + dy));
        const int y1 = clampCoord(std::nearbyint((r.y() + r.height()) * zoom + dy));
        if (x1 > x0 && y1 > y0) rects.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    return regionFromRuns(rects);
}

}  // namespace

void ClsFilters::CreateCrop()
{
    m_shapeCount = 0;
    m_selection = QRegion(kWholePlane);  // the first shape replaces it
}

void ClsFilters::ClearCrop()
{
    if (m_shapeCount <= 0) return;
    m_shapeCount = 0;
    m_selection.reset();
}

bool ClsFilters::SelectionOK() const { return m_shapeCount >= 1; }

void ClsFilters::SetCropDatas(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t nType, float mZoom)
{
    (void)mZoom;
    float left = 0, top = 0, width = 0, height = 0;
    ModMisc::GetDragRect(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                         static_cast<float>(y2), left, top, width, height);
    QRegion shape;
    if (nType == 0) {
        const int l = clampCoord(left), t = clampCoord(top);
        const int r = clampCoord(double(left) + width), b = clampCoord(double(top) + height);
        if (r > l && b > t) shape = QRegion(l, t, r - l, b - t);
    } else if (nType == 1) {
        shape = ellipseRegion(left, top, width, height);
    }
    if (m_shapeCount > 0 && m_selection)
        *m_selection += shape;
    else
        m_selection = shape;
    ++m_shapeCount;
}

void ClsFilters::AddCropPolygon(const QPolygonF& mPoints, int32_t nCount)
{
    const qsizetype count = std::clamp<qsizetype>(nCount, 0, mPoints.size());
    const QRegion shape = polygonRegion(count == mPoints.size() ? mPoints : QPolygonF(mPoints.first(count)));
    if (m_shapeCount > 0 && m_selection)
        *m_selection += shape;
    else
        m_selection = shape;
    ++m_shapeCount;
}

void ClsFilters::GetRegionRect(int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height) const
{
    if (!m_selection) return;
    const QRect b = m_selection->boundingRect();
    Left = b.x();
    Top = b.y();
    Width = b.width();
    Height = b.height();
}

bool ClsFilters::isInCropRregion(float x, float y) const
{
    if (m_shapeCount <= 0 || !m_displayedSelection || !std::isfinite(x) || !std::isfinite(y)) return false;
    // The pixel square that holds the point.
    return m_displayedSelection->contains(QPoint(clampCoord(std::floor(x)), clampCoord(std::floor(y))));
}

void ClsFilters::DrawCropRegion(QPainter& Grap, float Left, float Top, int32_t Width, int32_t Height, float xOff,
                                float yOff, float mZoom)
{
    if (m_shapeCount <= 0 || !m_selection) return;
    m_displayedSelection = mapRegion(*m_selection, mZoom, double(Left) + xOff, double(Top) + yOff);

    const QRegion page(QRect(clampCoord(std::nearbyint(Left)), clampCoord(std::nearbyint(Top)),
                             std::clamp(Width, 0, 2 * kPlane), std::clamp(Height, 0, 2 * kPlane)));
    const QRegion dark = page.xored(*m_displayedSelection);
    Grap.save();
    Grap.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor shade(0, 0, 0, 100);
    for (const QRect& r : dark) Grap.fillRect(r, shade);
    Grap.restore();
}

void ClsFilters::CropImage(QImage& oImg, QImage& nImg, int32_t oWidth, int32_t oHeight, int32_t bWidth,
                           int32_t bHeight, float oLeft, float oTop, float& nLeft, float& nTop, int32_t& nWidth,
                           int32_t& nHeight, bool isCut, bool isCrop)
{
    if (!m_selection) return;
    const QRect pageRect(0, 0, std::max(bWidth, 0), std::max(bHeight, 0));
    // Only the part of the selection on the page is copied. A cut that copies (into a new
    // layer) takes only that part too; a cut alone (Delete) erases the whole selection, so
    // nothing hidden off the page comes back when the layer moves.
    const QRegion onPage = m_selection->intersected(pageRect);
    const QRegion& cutRegion = isCrop ? onPage : *m_selection;
    const int ox = clampCoord(std::nearbyint(oLeft));  // nearest, halves to even
    const int oy = clampCoord(std::nearbyint(oTop));

    QImage source = oImg.format() == QImage::Format_ARGB32 ? oImg : oImg.convertToFormat(QImage::Format_ARGB32);

    if (isCrop) {
        const QRect bounds = m_selection->boundingRect().intersected(pageRect);
        if (!bounds.isEmpty()) {
            // The layer as it is drawn on the page: oWidth x oHeight at (ox, oy).
            const QImage layer = (oWidth < 1 || oHeight < 1) ? QImage()
                                 : source.size() == QSize(oWidth, oHeight)
                                     ? source
                                     : source.scaled(oWidth, oHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QImage copy(bounds.size(), QImage::Format_ARGB32);
            if (!copy.isNull()) {
                copy.fill(Qt::transparent);
                const QRect layerOnPage = QRect(ox, oy, layer.width(), layer.height());
                for (const QRect& r : onPage) {
                    const QRect part = r.intersected(layerOnPage);
                    if (part.isEmpty()) continue;
                    for (int y = part.top(); y <= part.bottom(); ++y)
                        std::copy_n(reinterpret_cast<const uint32_t*>(layer.constScanLine(y - oy)) + (part.left() - ox),
                                    part.width(),
                                    reinterpret_cast<uint32_t*>(copy.scanLine(y - bounds.top())) +
                                        (part.left() - bounds.left()));
                }
                nImg = copy;
                nLeft = static_cast<float>(bounds.left());
                nTop = static_cast<float>(bounds.top());
                nWidth = bounds.width();
                nHeight = bounds.height();
            }
        }
    }

    if (isCut && oWidth >= 1 && oHeight >= 1) {
        // The layer at its own size on an oWidth x oHeight canvas, minus the selected pixels.
        QImage cut(oWidth, oHeight, QImage::Format_ARGB32);
        if (!cut.isNull()) {
            cut.fill(Qt::transparent);
            const int w = std::min(oWidth, source.width());
            const int h = std::min(oHeight, source.height());
            for (int y = 0; y < h; ++y)
                std::copy_n(reinterpret_cast<const uint32_t*>(source.constScanLine(y)), w,
                            reinterpret_cast<uint32_t*>(cut.scanLine(y)));
            const QRect own(0, 0, oWidth, oHeight);
            for (const QRect& r : cutRegion.translated(-ox, -oy)) {
                const QRect part = r.intersected(own);
                for (int y = part.top(); y <= part.bottom(); ++y)
                    std::fill_n(reinterpret_cast<uint32_t*>(cut.scanLine(y)) + part.left(), part.width(), 0u);
            }
            oImg = cut;
        }
    }
}
