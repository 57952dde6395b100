/*
 * Renders a path gradient in two passes. First the path's coverage is painted into an ARGB32 image
 * over the target rect. Then each covered pixel gets a blend of the centre and surround colours,
 * with the blend fraction t taken as the pixel's distance from the centre over the outline's
 * distance at that angle. The outline distances come from a table built once per call by casting
 * rays against the path's polygon edges. FillPathGradient maps the path and centre through the
 * painter's world transform, renders in device pixels clipped to the device, and draws the image
 * with the transform reset.
 */
#include "platform/PathGradient.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr int kAngles = 4096;
constexpr double kTwoPi = 6.283185307179586;

// Distance from the centre to the outline along kAngles evenly spaced rays (the nearest
// crossing; 0 where a ray meets no edge).
std::vector<double> boundaryTable(const QPainterPath& path, QPointF c)
{
    std::vector<QLineF> edges;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        for (int i = 0; i + 1 < poly.size(); ++i) edges.emplace_back(poly[i], poly[i + 1]);
        // Open subpaths get a closing edge so rays can cross it; two-point polygons and closed
        // ones get none.
        if (poly.size() > 2 && poly.first() != poly.last()) edges.emplace_back(poly.last(), poly.first());
    }
    std::vector<double> table(kAngles, 0.0);
    for (int a = 0; a < kAngles; ++a) {
        const double ang = kTwoPi * a / kAngles;
        const double dx = std::cos(ang), dy = std::sin(ang);
        double best = -1;
        for (const QLineF& e : edges) {
            // Solve c + u * (dx, dy) = p1 + s * (p2 - p1) with u > 0 and 0 <= s <= 1.
            const double ex = e.x2() - e.x1(), ey = e.y2() - e.y1();
            const double den = dx * ey - dy * ex;
            // A ray parallel to the edge has no single crossing.
            if (std::fabs(den) < 1e-12) continue;
            const double qx = e.x1() - c.x(), qy = e.y1() - c.y();
            const double u = (qx * ey - qy * ex) / den;
            const double s = (qx * dy - qy * dx) / den;
            // u > 0 keeps only crossings ahead of the centre; the small tolerance on s counts hits
            // that fall exactly on an edge's end points.
            if (u <= 1e-9 || s < -1e-9 || s > 1 + 1e-9) continue;
            if (best < 0 || u < best) best = u;
        }
        // When no edge is hit, best stays -1 and is stored as 0.
        table[size_t(a)] = std::max(0.0, best);
    }
    return table;
}

inline uint8_t mix(int a, int b, double t)
{
    // Halves go to even: mix(0, 255, 0.5) gives 127.5, which rounds to 128.
    const double v = std::nearbyint(a + (b - a) * t);
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

QImage RenderPathGradient(const PathGradient& grad, QRect& where, const QRect& clip)
{
    const bool everywhere = grad.surroundOutside && !clip.isEmpty();
    where = everywhere ? clip : grad.path.boundingRect().toAlignedRect();
    if (!clip.isEmpty()) where &= clip;
    if (where.isEmpty()) {
        where = QRect();
        return {};
    }
    // Coverage of the path in the output's pixels.
    QImage out(where.size(), QImage::Format_ARGB32);
    if (out.isNull()) return {};
    // An opaque base makes every pixel count as fully covered; a transparent base leaves only the
    // pixels the path paints.
    out.fill(everywhere ? Qt::black : Qt::transparent);
    if (!everywhere) {
        QPainter m(&out);
        m.setRenderHint(QPainter::Antialiasing, grad.antialias);
        // The path is in device pixels; the shift puts where's top-left at image pixel (0, 0).
        m.translate(-where.topLeft());
        m.fillPath(grad.path, Qt::black);
    }

    const std::vector<double> table = boundaryTable(grad.path, grad.centre);
    const QRgb c0 = grad.centreColor.rgba(), c1 = grad.surroundColor.rgba();
    const double cx = grad.centre.x(), cy = grad.centre.y();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Distances are measured from pixel centres, hence the + 0.5.
        const double py = where.y() + y + 0.5 - cy;
        for (int x = 0; x < out.width(); ++x) {
            const int coverage = qAlpha(row[x]);
            // Uncovered pixels stay fully transparent.
            if (coverage == 0) continue;
            const double px = where.x() + x + 0.5 - cx;
            const double dist = std::sqrt(px * px + py * py);
            double t = 1.0;
            if (dist < 1e-12) {
                t = 0.0;
            } else {
                double ang = std::atan2(py, px);
                if (ang < 0) ang += kTwoPi;
                const double pos = ang / kTwoPi * kAngles;
                const int i0 = int(pos) % kAngles;
                // The last slot interpolates toward slot 0, so the angle wraps around; pos 4095.5
                // blends slots 4095 and 0.
                const int i1 = (i0 + 1) % kAngles;
                const double f = pos - std::floor(pos);
                const double edge = table[size_t(i0)] * (1 - f) + table[size_t(i1)] * f;
                // Past the outline, t is capped at 1. A zero table entry (no crossing at that
                // angle) leaves t at 1, the surround colour.
                if (edge > 1e-12) t = std::min(1.0, dist / edge);
            }
            const int alpha = mix(qAlpha(c0), qAlpha(c1), t);
            // Alpha is scaled by coverage with rounding: alpha 200 at coverage 128 gives (25600 +
            // 127) / 255 = 100.
            row[x] = qRgba(mix(qRed(c0), qRed(c1), t), mix(qGreen(c0), qGreen(c1), t), mix(qBlue(c0), qBlue(c1), t),
                           (alpha * coverage + 127) / 255);
        }
    }
    return out;
}

void FillPathGradient(QPainter& g, const PathGradient& grad)
{
    const QTransform tf = g.worldTransform();
    PathGradient mapped = grad;
    mapped.path = tf.map(grad.path);
    mapped.centre = tf.map(grad.centre);
    QRect clip;
    // Without a device the clip stays empty, so only the path's bounds are rendered and
    // surroundOutside has no effect.
    if (g.device()) clip = QRect(0, 0, g.device()->width(), g.device()->height());
    QRect where;
    const QImage fill = RenderPathGradient(mapped, where, clip);
    if (fill.isNull()) return;
    g.save();
    // The image is already in device pixels, so the transform is reset to avoid applying it twice;
    // restore puts it back.
    g.resetTransform();
    g.drawImage(where.topLeft(), fill);
    g.restore();
}

}  // namespace platform
