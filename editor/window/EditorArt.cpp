/*
 * Draws the editor's icons and cursors in code. Icon paints a named glyph into a transparent
 * square, with every coordinate and pen width a fraction of the requested size so shapes keep
 * their proportions at any size. Cursor paints a 32x32 pixmap and gives it a hotspot. An unknown
 * icon name returns a blank image, and an unknown cursor name gives a crosshair. Arrow4 draws the
 * four-way arrow for the move cursor.
 */
#include "editor/window/EditorArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace art {

namespace {
const QColor kInk(45, 60, 85);

// A cross with a triangular head on each arm, every measure a fraction of s. For s=24: c=12, arms
// a=10.08, heads h=3.36. Each tip reaches 1 pixel past its shaft.
void Arrow4(QPainter& g, double s)
{
    const double c = s / 2, a = s * 0.42, h = s * 0.14;
    g.drawLine(QPointF(c, c - a), QPointF(c, c + a));
    g.drawLine(QPointF(c - a, c), QPointF(c + a, c));
    QPolygonF heads[4] = {{{c, c - a - 1}, {c - h, c - a + h}, {c + h, c - a + h}},
                          {{c, c + a + 1}, {c - h, c + a - h}, {c + h, c + a - h}},
                          {{c - a - 1, c}, {c - a + h, c - h}, {c - a + h, c + h}},
                          {{c + a + 1, c}, {c + a - h, c - h}, {c + a - h, c + h}}};
    for (auto& p : heads) g.drawPolygon(p);
}

}  // namespace

QImage Icon(const QString& name, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Pen width is s/16 but never below 1: 32 gives 2, and 8 gives 1.
    QPen pen(kInk, std::max(1.0, s / 16.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(pen);
    g.setBrush(kInk);
    if (name == QLatin1String("Exchange")) {
        // The curved strokes are drawn unfilled. The brush is restored for the solid arrowheads.
        g.setBrush(Qt::NoBrush);
        QPainterPath p;
        p.moveTo(s * 0.2, s * 0.35);
        p.quadTo(s * 0.2, s * 0.2, s * 0.6, s * 0.2);
        p.moveTo(s * 0.8, s * 0.65);
        p.quadTo(s * 0.8, s * 0.8, s * 0.4, s * 0.8);
        g.drawPath(p);
        g.setBrush(kInk);
        g.drawPolygon(QPolygonF({QPointF(s * 0.75, s * 0.2), QPointF(s * 0.55, s * 0.08), QPointF(s * 0.55, s * 0.32)}));
        g.drawPolygon(QPolygonF({QPointF(s * 0.25, s * 0.8), QPointF(s * 0.45, s * 0.68), QPointF(s * 0.45, s * 0.92)}));
    } else if (name == QLatin1String("NoColor")) {
        g.setPen(QColor(120, 120, 120));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
        g.setPen(QPen(QColor(220, 40, 40), std::max(1.0, s / 8)));
        g.drawLine(QPointF(s - 2, 2), QPointF(2, s - 2));
    } else if (name == QLatin1String("Close")) {
        g.setPen(QPen(QColor(90, 90, 90), std::max(1.5, s / 8)));
        g.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        g.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    } else if (name == QLatin1String("AppIcon")) {
        QLinearGradient lg(0, 0, 0, s);
        lg.setColorAt(0, QColor(90, 150, 230));
        lg.setColorAt(1, QColor(40, 80, 160));
        g.setPen(Qt::NoPen);
        g.setBrush(lg);
        g.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.2, s * 0.2);
        g.setBrush(QColor(255, 255, 255, 220));
        g.drawPolygon(QPolygonF({QPointF(s * 0.25, s * 0.75), QPointF(s * 0.3, s * 0.58), QPointF(s * 0.68, s * 0.2),
                                 QPointF(s * 0.8, s * 0.32), QPointF(s * 0.42, s * 0.7)}));
    }
    // Painting ends before the premultiplied buffer is converted to plain ARGB32 for callers.
    g.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QCursor Cursor(const QString& name)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    int hx = 16, hy = 16;
    // Drawn white and wide, then black and thin on top, so the outline shows on light and dark
    // pixels. The hotspot 12,12 is the centre of the 24-pixel glyph.
    if (name == QLatin1String("MOVE")) {
        g.setPen(QPen(Qt::white, 3));
        g.setBrush(Qt::white);
        Arrow4(g, 24);
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::black);
        Arrow4(g, 24);
        hx = hy = 12;
    } else if (name == QLatin1String("PICK")) {
        g.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(2, 29, 14, 17);
        g.setBrush(Qt::black);
        g.drawEllipse(QPointF(19, 12), 5, 5);
        // The hotspot is the lower end of the handle line, at 2,29.
        hx = 2;
        hy = 29;
    } else {
        // The same white-under-black outline, with the hotspot left at the centre, 16,16.
        g.setPen(QPen(Qt::white, 3));
        g.drawLine(16, 4, 16, 28);
        g.drawLine(4, 16, 28, 16);
        g.setPen(QPen(Qt::black, 1));
        g.drawLine(16, 4, 16, 28);
        g.drawLine(4, 16, 28, 16);
    }
    g.end();
    return QCursor(pm, hx, hy);
}

}  // namespace art
