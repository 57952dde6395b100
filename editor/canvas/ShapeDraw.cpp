#include "editor/canvas/ShapeDraw.h"

#include "editor/canvas/CanvasInput.h"
#include "platform/PathGradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace shapes {

namespace {

// Pixel centres: outlines are laid out with pixel centres on whole coordinates, Qt's sit
// half a pixel further. Qt's one-pixel aliased pens already land on the right pixels; other
// line and ellipse pens are moved by half a pixel, so an odd pen's edges fall on pixel edges.
// An even pen is centred on the pixel edge before the outline's pixel instead: it covers
// exactly its width, the extra half-pixel always towards the top or left. Fills and
// rectangle outlines cover whole pixels, edge to edge.
constexpr double kHalf = 0.5;

// The radial gradient's brush is a picture of the fill; `clip` gets its place, outside which
// nothing may be painted (a texture brush would repeat it). `bounds` is where the image may
// be painted at all.
std::optional<QBrush> MakeBrush(const ShapeParams& p, int ax, int ay, int left, int top, int w, int h,
                                QPointF offset, const QRect& bounds, QRectF& clip)
{
    const QColor c0 = QColor::fromRgba(p.c0), c1 = QColor::fromRgba(p.c1);
    if (p.tool == canvas::Pencil || p.fillType <= 0 || p.fillType > 3)
        return QBrush(p.currentSlot == 0 ? c0 : c1);
    if (p.fillType == 1 || p.fillType == 2) {
        // The axis starts at the press point and is as long as the drag; mirrored beyond.
        const int len = p.fillType == 1 ? w - 2 : h - 2;
        if (len == 0) return std::nullopt;  // a zero-length axis paints nothing
        // Qt samples a gradient at pixel centres: the axis starts at the centre of pixel
        // (ax, ay), which the antialiasing translation already moves by half a pixel.
        const QPointF a = QPointF(ax + kHalf, ay + kHalf) - offset;
        const QPointF b = p.fillType == 1 ? a + QPointF(len, 0) : a + QPointF(0, len);
        QLinearGradient g(a, b);
        g.setColorAt(0, c0);
        g.setColorAt(1, c1);
        g.setSpread(QGradient::ReflectSpread);
        return QBrush(g);
    }
    // Radial: from c0 at the middle of the drag rectangle to c1 on the path's outline. The
    // path covers the drag's pixels edge to edge; a fill stops at it, a pen reaching past it
    // is painted c1 there.
    const int wr = w - 2, hr = h - 2;
    const bool filled = p.tool == canvas::FilledRectangle || p.tool == canvas::FilledEllipse;
    // Outlines reach past the path, and an aliased filled ellipse picks its own pixels
    // (EllipsePixels): their picture covers more than the path.
    const bool stopsAtPath = filled && !(p.tool == canvas::FilledEllipse && !p.antialias);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (p.tool == canvas::Line) {
        const int s = std::max(wr, hr) + 1;
        path.addRect(left, top, s, s);
    } else if (p.tool == canvas::Ellipse || p.tool == canvas::FilledEllipse) {
        path.addEllipse(left, top, wr + 1, hr + 1);
    } else {
        path.addRect(left, top, wr + 1, hr + 1);
    }
    platform::PathGradient grad;
    // The colour is taken at pixel centres: pixel (left + wr / 2, top + hr / 2) is the centre.
    grad.path = path;
    grad.centre = QPointF(left + wr / 2 + kHalf, top + hr / 2 + kHalf);
    grad.centreColor = c0;
    grad.surroundColor = c1;
    grad.antialias = p.antialias && p.tool == canvas::FilledEllipse;
    grad.surroundOutside = !stopsAtPath;
    QRect area = bounds;
    if (!stopsAtPath) {
        const int reach = std::max(1, p.penWidth) / 2 + 2;
        area &= path.boundingRect().toAlignedRect().adjusted(-reach, -reach, reach, reach);
        if (area.isEmpty()) return std::nullopt;
    }
    QRect where;
    const QImage fill = platform::RenderPathGradient(grad, where, area);
    if (fill.isNull()) return std::nullopt;
    QBrush brush(fill);
    brush.setTransform(QTransform::fromTranslate(where.x() - offset.x(), where.y() - offset.y()));
    clip = QRectF(where).translated(-offset);
    return brush;
}

// Row spans (first, last column) of the ellipse filling `box`, top row first: the pixels whose
// centre lies inside it, and at least the middle column(s) on every row and the whole width
// on the middle row(s), so even a thin ellipse reaches each side of its box.
std::vector<std::pair<int, int>> EllipseSpans(const QRect& box)
{
    std::vector<std::pair<int, int>> spans(size_t(std::max(0, box.height())));
    const double a = box.width() / 2.0, b = box.height() / 2.0;
    const double cx = box.left() + a, cy = box.top() + b;
    const int midLo = box.left() + (box.width() - 1) / 2, midHi = box.left() + box.width() / 2;
    for (int j = 0; j < box.height(); ++j) {
        const double dy = box.top() + j + kHalf - cy;
        int lo = midLo, hi = midHi;
        if (std::abs(dy) <= kHalf) {
            lo = box.left();
            hi = box.right();
        } else if (const double t = 1 - (dy / b) * (dy / b); t > 0) {
            const double half = a * std::sqrt(t);
            lo = std::min(lo, int(std::ceil(cx - half - kHalf)));
            hi = std::max(hi, int(std::floor(cx + half - kHalf)));
        }
        spans[size_t(j)] = {std::max(lo, box.left()), std::min(hi, box.right())};
    }
    return spans;
}

// The filled ellipse's pixels, or with `outline` those of them beside a pixel outside it.
QRegion EllipsePixels(const QRect& box, bool outline)
{
    const std::vector<std::pair<int, int>> spans = EllipseSpans(box);
    std::vector<QRect> runs;
    const int n = int(spans.size());
    for (int j = 0; j < n; ++j) {
        const auto [lo, hi] = spans[size_t(j)];
        const int y = box.top() + j;
        int inLo = hi + 1, inHi = hi;  // the inside part of the row, left out of an outline
        if (outline && j > 0 && j + 1 < n) {
            inLo = std::max({lo + 1, spans[size_t(j - 1)].first, spans[size_t(j + 1)].first});
            inHi = std::min({hi - 1, spans[size_t(j - 1)].second, spans[size_t(j + 1)].second});
        }
        if (!outline || inLo > inHi) {
            runs.emplace_back(QPoint(lo, y), QPoint(hi, y));
            continue;
        }
        if (inLo > lo) runs.emplace_back(QPoint(lo, y), QPoint(inLo - 1, y));
        if (inHi < hi) runs.emplace_back(QPoint(inHi + 1, y), QPoint(hi, y));
    }
    QRegion r;
    if (!runs.empty()) r.setRects(runs.data(), int(runs.size()));
    return r;
}

// Single-pixel rectangles as the region of their row runs, set in one go.
QRegion PixelRuns(std::vector<QRect>& rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    std::vector<QRect> runs;
    for (const QRect& q : rects) {
        if (!runs.empty() && runs.back().y() == q.y() && q.x() <= runs.back().right() + 1) {
            if (q.x() > runs.back().right()) runs.back().setRight(q.x());
            continue;
        }
        runs.push_back(q);
    }
    QRegion r;
    if (!runs.empty()) r.setRects(runs.data(), int(runs.size()));
    return r;
}

// Pixels of the polyline through the points (each taken at its pixel), Bresenham per segment.
QRegion PolylinePixels(const std::vector<QPointF>& points, const QRect& bounds)
{
    std::vector<QRect> rects;
    auto plot = [&](int x, int y) {
        if (bounds.contains(x, y)) rects.emplace_back(x, y, 1, 1);
    };
    if (!points.empty()) {
        const QPoint first = PencilPixel(points[0]);
        plot(first.x(), first.y());
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) WalkSegment(PencilPixel(points[i]), PencilPixel(points[i + 1]), plot);
    return PixelRuns(rects);
}

// The band a pen of half width `hw` paints around the outline of the ellipse in `r`: the
// ellipse grown by hw less the ellipse shrunk by hw. (Qt's stroker turns the inner edge inside
// out where the pen is wider than the outline's curve, which leaves a hole in a pen wider than
// the shape.) The grown edge is traced through the outward directions of the outline's points
// and of a fixed fan, so a flat or thin ellipse gets round ends; the shrunk edge keeps the
// part of the inner parallel curve that lies hw from the outline, meeting on an axis where
// that curve folds back.
QPainterPath EllipseBand(const QRectF& r, double hw)
{
    constexpr double kTau = 6.283185307179586, kQuarter = kTau / 4;
    const double a = r.width() / 2, b = r.height() / 2;
    const QPointF c = r.center();
    // Parameters of the outline's points over a quarter, the rest mirrored: as far apart as
    // keeps both edges within a fiftieth of a pixel of their curves, and never more than 4096.
    std::vector<double> ts;
    for (double t = 0; t < kQuarter;) {
        ts.push_back(t);
        const double st = std::sin(t), ct = std::cos(t);
        const double speed = std::sqrt(a * a * st * st + b * b * ct * ct);
        const double rho = speed * speed * speed / std::max(a * b, 1e-12);  // radius of curvature
        const double ds = rho * std::sqrt(8 * 0.02 / (rho + hw));
        t += std::clamp(speed > 0 ? ds / speed : kQuarter, kQuarter / 4096, kQuarter / 16);
    }
    const size_t quarter = ts.size();
    for (size_t k = 0; k < quarter; ++k) ts.push_back(kQuarter * 2 - (k ? ts[k] : kQuarter));
    for (size_t k = 0; k < 2 * quarter; ++k) ts.push_back(ts[k] + kQuarter * 2);
    std::sort(ts.begin(), ts.end());

    constexpr int kFan = 512;
    std::vector<double> dirs;
    dirs.reserve(ts.size() + kFan);
    for (int k = 0; k < kFan; ++k) dirs.push_back(kTau * k / kFan);
    for (const double t : ts) {
        double phi = std::atan2(a * std::sin(t), b * std::cos(t));
        if (phi < 0) phi += kTau;
        dirs.push_back(phi);
    }
    std::sort(dirs.begin(), dirs.end());
    QPolygonF outer;
    outer.reserve(qsizetype(dirs.size()));
    for (const double phi : dirs) {
        const double ux = std::cos(phi), uy = std::sin(phi);
        const double h = std::sqrt(a * a * ux * ux + b * b * uy * uy);  // how far the ellipse reaches along u
        const QPointF s = h > 0 ? QPointF(a * a * ux / h, b * b * uy / h) : QPointF();
        outer << c + s + hw * QPointF(ux, uy);
    }
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addPolygon(outer);
    band.closeSubpath();
    if (hw >= std::min(a, b)) return band;  // no point of the ellipse lies further than hw inside

    std::vector<std::pair<double, QPointF>> inner;  // by angle around the centre
    inner.reserve(ts.size() + 4);
    auto add = [&](double x, double y) { inner.emplace_back(std::atan2(y, x), QPointF(x, y)); };
    for (const double t : ts) {
        const double ct = std::cos(t), st = std::sin(t);
        const double n = std::sqrt(b * b * ct * ct + a * a * st * st);
        const double fx = a - hw * b / n, fy = b - hw * a / n;
        if (fx >= 0 && fy >= 0) add(ct * fx, st * fy);
    }
    // Where the curve folds back it meets its mirror image on the long axis.
    const double lo = std::min(a, b), hi = std::max(a, b);
    const double s2 = hi > lo ? ((hw * hi / lo) * (hw * hi / lo) - lo * lo) / (hi * hi - lo * lo) : 0;
    if (s2 > 0 && s2 < 1) {
        const double m = std::sqrt(1 - s2) * (hi - lo * lo / hi);
        if (a >= b) add(m, 0), add(-m, 0);
        else add(0, m), add(0, -m);
    }
    if (inner.size() < 3) return band;
    std::sort(inner.begin(), inner.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    QPolygonF hole;
    hole.reserve(qsizetype(inner.size()));
    for (const auto& q : inner) hole << c + q.second;
    band.addPolygon(hole);
    band.closeSubpath();
    return band;
}

// Where a shape lies, in layer pixels.
struct Layout {
    int x1, y1;          // the press pixel
    int lineX, lineY;    // the pointer's pixel, where the line and the pencil go
    int left, top;       // the smaller corner
    int w, h;            // one more than the covered pixels: the outline's and fills' sizes
    bool aa;
    int penWidth;
    QPointF offset;      // where Qt's coordinates put the pen's centre line (kHalf, or 0 across an even pen)
};

Layout LayOut(const ShapeParams& p)
{
    Layout l;
    l.x1 = p.from.x(), l.y1 = p.from.y();
    l.lineX = p.to.x(), l.lineY = p.to.y();
    // The shape covers the pixels from the press pixel to the pointer's, both included; Shift
    // squares it, growing right and down from the smaller corner whichever way the drag goes.
    l.left = std::min(l.x1, l.lineX), l.top = std::min(l.y1, l.lineY);
    l.w = std::abs(l.lineX - l.x1) + 2, l.h = std::abs(l.lineY - l.y1) + 2;
    if (p.shift == 1 && p.tool != canvas::Pencil) l.w = l.h = std::max(l.w, l.h);
    const bool rect = p.tool == canvas::Rectangle || p.tool == canvas::FilledRectangle;
    l.aa = p.antialias && !rect && p.tool != canvas::Pencil;
    l.penWidth = p.tool == canvas::Pencil ? 1 : std::max(1, p.penWidth);
    l.offset = QPointF(0, 0);
    const bool stroked = (p.tool == canvas::Line || p.tool == canvas::Ellipse) && l.penWidth > 1;
    if (p.tool == canvas::Line && l.penWidth == 1 && l.aa) {
        l.offset = QPointF(kHalf, kHalf);
    } else if (stroked && l.penWidth % 2 == 1) {
        l.offset = QPointF(kHalf, kHalf);
    } else if (stroked && p.tool == canvas::Line && (l.x1 != l.lineX || l.y1 != l.lineY)) {
        // An even pen's line moves across itself only, its ends stay on their pixels: up on a
        // flat line (its width counted down each column), left on a steep one.
        if (std::abs(l.lineX - l.x1) >= std::abs(l.lineY - l.y1)) l.offset.setX(kHalf);
        else l.offset.setY(kHalf);
    }
    return l;
}

// How the outline's pen is drawn.
struct PenStyle {
    double width = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    bool dot = false;  // the path is the pen's dot, filled rather than stroked
};

// The path the pen strokes (before the half-pixel move) and its pen, or false where the shape
// is filled instead.
bool PenPath(const ShapeParams& p, const Layout& l, QPainterPath& path, PenStyle& pen)
{
    pen = PenStyle{};
    pen.width = l.penWidth;
    if ((p.tool == canvas::Line || p.tool == canvas::Ellipse) && l.penWidth > 1 && l.w == 2 && l.h == 2) {
        // A click: the round dot the pen leaves, filled.
        pen.dot = true;
        path.addEllipse(QPointF(l.x1, l.y1), pen.width / 2, pen.width / 2);
        return true;
    }
    switch (p.tool) {
    case canvas::Line: {
        if (l.x1 == l.lineX && l.y1 == l.lineY) return false;
        const QPointF a(l.x1, l.y1), b(l.lineX, l.lineY);
        if (!l.aa && l.penWidth == 1) {
            // Qt leaves out the last pixel of a one-pixel aliased line unless it is capped.
            pen.cap = Qt::SquareCap;
            path.moveTo(a);
            path.lineTo(b);
            return true;
        }
        // The flat ends reach half a pixel past the end pixels' centres along the longer axis,
        // so the press and pointer pixels are covered whole, smoothed or not.
        const QPointF e = (b - a) * (kHalf / std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        path.moveTo(a - e);
        path.lineTo(b + e);
        return true;
    }
    case canvas::Ellipse:
        if (l.penWidth == 1) return false;
        // Round joins: a flat or thin ellipse turns back on itself at its ends, where a mitre
        // would throw a spike far past the pen's half width.
        pen.join = Qt::RoundJoin;
        path.addEllipse(QRectF(l.left, l.top, l.w - 2, l.h - 2));
        return true;
    default: return false;
    }
}

// The rectangle outline's pixels: the pen's band around the pixels of the box's edges, as a
// mitred pen strokes them; one row or column, or a click, is a solid band.
QPainterPath RectangleBand(const Layout& l)
{
    const QRect box(l.left, l.top, l.w - 1, l.h - 1);
    const int before = l.penWidth / 2, after = (l.penWidth - 1) / 2;
    const QRect outer = box.adjusted(-before, -before, after, after);
    const QRect inner = box.adjusted(after + 1, after + 1, -before - 1, -before - 1);
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(QRectF(outer));
    if (!inner.isEmpty()) band.addRect(QRectF(inner));
    return band;
}

}  // namespace

void DrawShape(QImage& img, const ShapeParams& p, std::vector<QPointF>& points)
{
    if (img.isNull() || p.tool < canvas::Pencil || p.tool > canvas::FilledEllipse) return;
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);

    const Layout l = LayOut(p);
    const int x1 = l.x1, y1 = l.y1, left = l.left, top = l.top, w = l.w, h = l.h;
    const QPointF offset = l.offset;

    QRectF clip;
    const std::optional<QBrush> brush = MakeBrush(p, x1, y1, left, top, w, h, offset, img.rect(), clip);

    if (p.tool == canvas::Pencil) points.emplace_back(l.lineX, l.lineY);
    if (!brush) return;
    if (p.tool == canvas::Pencil) {
        // One pixel wide, every pixel of the polyline set once (joins and ends included), so
        // a translucent colour is even along the stroke and a click leaves a dot.
        const QRegion pixels = PolylinePixels(points, img.rect());
        QPainter g(&img);
        g.setClipRegion(pixels);
        g.fillRect(pixels.boundingRect(), *brush);
        return;
    }

    // The pixels from the press pixel to the pointer pixel.
    const QRect box(left, top, w - 1, h - 1);
    auto paint = [&](QPaintDevice* device, QPoint origin) {
        QPainter g(device);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        g.setRenderHint(QPainter::Antialiasing, l.aa);
        g.translate(offset - QPointF(origin));
        if (!clip.isEmpty()) g.setClipRect(clip);
        QPainterPath path;
        PenStyle pen;
        if (PenPath(p, l, path, pen)) {
            g.setPen(QPen(*brush, pen.width, Qt::SolidLine, pen.cap, pen.join));
            g.setBrush(Qt::NoBrush);
            if (pen.dot) g.fillPath(path, *brush);
            else if (p.tool == canvas::Line) {
                // A smoothed one-pixel line keeps to the pixels from the press pixel to the pointer's.
                if (l.penWidth == 1) g.setClipRect(QRectF(box).translated(-offset), Qt::IntersectClip);
                g.drawLine(path.elementAt(0), path.elementAt(1));
            }
            else g.fillPath(EllipseBand(QRectF(left, top, w - 2, h - 2), pen.width / 2), *brush);
            return;
        }
        switch (p.tool) {
        case canvas::Line:
            // A line of no length is its press pixel.
            g.fillRect(QRectF(QPointF(x1, y1) - offset, QSizeF(1, 1)), *brush);
            break;
        case canvas::Ellipse:
            if (!l.aa) {
                // Qt's one-pixel ellipses stray from the box at small sizes.
                g.setClipRegion(EllipsePixels(box, true), Qt::IntersectClip);
                g.fillRect(box, *brush);
            } else {
                // A ring one pixel wide just inside the box.
                QPainterPath ring;
                ring.setFillRule(Qt::OddEvenFill);
                ring.addEllipse(QRectF(box));
                if (box.width() > 2 && box.height() > 2) ring.addEllipse(QRectF(box.adjusted(1, 1, -1, -1)));
                g.fillPath(ring, *brush);
            }
            break;
        case canvas::Rectangle: g.fillPath(RectangleBand(l), *brush); break;
        case canvas::FilledRectangle:
            g.fillRect(QRectF(left, top, w - 1, h - 1), *brush);
            break;
        case canvas::FilledEllipse:
            if (!l.aa) {
                // Qt's aliased ellipses leave out rows and columns of the box.
                g.setClipRegion(EllipsePixels(box, false), Qt::IntersectClip);
                g.fillRect(box, *brush);
            } else if (!clip.isEmpty()) {
                g.fillRect(clip, *brush);  // the radial fill's picture holds its own soft edge
            } else {
                QPainterPath ellipse;
                ellipse.addEllipse(QRectF(box));
                g.fillPath(ellipse, *brush);
            }
            break;
        default: break;
        }
    };
    if (!l.aa) {
        paint(&img, QPoint());
        return;
    }
    // Smoothing blends every pixel of a span, those of no coverage too, and the round trip
    // through premultiplied colour moves translucent ones by a level. The same shape on a
    // transparent bitmap tells which pixels it reaches; the others get their bytes back.
    const QRect reach = ShapeBounds(p) & img.rect();
    if (reach.isEmpty()) return;
    const QImage before = img.copy(reach);
    QImage mask(reach.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    paint(&mask, reach.topLeft());
    paint(&img, QPoint());
    for (int y = 0; y < reach.height(); ++y) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(reach.top() + y)) + reach.left();
        for (int x = 0; x < reach.width(); ++x)
            if (qAlpha(m[x]) == 0) d[x] = b[x];
    }
}

QRect ShapeBounds(const ShapeParams& p)
{
    if (p.tool <= canvas::Pencil || p.tool > canvas::FilledEllipse) return {};
    const Layout l = LayOut(p);
    QRect r = QRect(l.left, l.top, l.w, l.h) |
              QRect(QPoint(std::min(l.x1, l.lineX), std::min(l.y1, l.lineY)),
                    QPoint(std::max(l.x1, l.lineX), std::max(l.y1, l.lineY)));
    QPainterPath path;
    PenStyle pen;
    if (PenPath(p, l, path, pen)) {
        // The stroke's own outline, joins and caps included.
        QPainterPathStroker stroker;
        stroker.setWidth(pen.width);
        stroker.setCapStyle(pen.cap);
        stroker.setJoinStyle(pen.join);
        stroker.setMiterLimit(QPen().miterLimit());
        const QRectF outline =
            (pen.dot ? path : stroker.createStroke(path)).controlPointRect().translated(l.offset);
        constexpr double kFar = 1 << 24;
        if (!(std::abs(outline.left()) < kFar && std::abs(outline.top()) < kFar && std::abs(outline.right()) < kFar &&
              std::abs(outline.bottom()) < kFar))
            return QRect(QPoint(-int(kFar), -int(kFar)), QPoint(int(kFar), int(kFar)));
        r |= outline.toAlignedRect();
    }
    if (p.tool == canvas::Rectangle) r |= RectangleBand(l).boundingRect().toAlignedRect();
    // Antialiasing reaches a pixel further.
    return r.adjusted(-1, -1, 1, 1);
}

void PaintPencilPixels(QImage& img, const ShapeParams& p, std::vector<QRect>& pixels)
{
    if (pixels.empty()) return;
    const QRegion region = PixelRuns(pixels);
    QPainter g(&img);
    g.setClipRegion(region);
    g.fillRect(region.boundingRect(), QColor::fromRgba(p.currentSlot == 0 ? p.c0 : p.c1));
}

}  // namespace shapes
