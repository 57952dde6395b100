/*
 * Draws the editor's toolbar icons and mouse cursors in code instead of loading them from files.
 * Icon paints the shape chosen by name into a square transparent image, using a few shared shape
 * helpers and three shared colours; Cursor paints a 32 x 32 pixmap and picks its hot spot. Both
 * compare the name against fixed strings, and a name matching none gives a blank icon or the
 * crosshair cursor.
 */
#include "editor/EditorArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace art {

namespace {
// kInk is the starting pen and brush in Icon, kBlue the accent, kPaper the white fill of pages and
// panels.
const QColor kInk(45, 60, 85);
const QColor kBlue(70, 120, 200);
const QColor kPaper(250, 250, 250);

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

// The lens circle spans 0.12s to 0.67s, so its centre is 0.395s, the value c below uses for the
// sign. The handle gets a pen 0.12s wide and the sign 0.06s, and the painter is left holding that
// last pen. A positive sign adds the vertical bar, turning the minus into a plus.
void Magnifier(QPainter& g, double s, int sign)
{
    g.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.55, s * 0.55));
    QPen p = g.pen();
    p.setWidthF(s * 0.12);
    g.setPen(p);
    g.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.88, s * 0.88));
    p.setWidthF(s * 0.06);
    g.setPen(p);
    const double c = s * 0.395, a = s * 0.15;
    g.drawLine(QPointF(c - a, c), QPointF(c + a, c));
    if (sign > 0) g.drawLine(QPointF(c, c - a), QPointF(c, c + a));
}

// Sheet with its top right corner cut: the outline runs from 0.6s diagonally to 0.8s, and the two
// lines at 0.6s and 0.28s draw the fold. It leaves the brush set to kPaper, so a caller wanting
// another fill sets it afterwards.
void Page(QPainter& g, double s)
{
    QPainterPath p;
    p.moveTo(s * 0.2, s * 0.08);
    p.lineTo(s * 0.6, s * 0.08);
    p.lineTo(s * 0.8, s * 0.28);
    p.lineTo(s * 0.8, s * 0.92);
    p.lineTo(s * 0.2, s * 0.92);
    p.closeSubpath();
    g.setBrush(kPaper);
    g.drawPath(p);
    g.drawLine(QPointF(s * 0.6, s * 0.08), QPointF(s * 0.6, s * 0.28));
    g.drawLine(QPointF(s * 0.6, s * 0.28), QPointF(s * 0.8, s * 0.28));
}

// Arrow curving back to the left; for the right-hand version the painter is mirrored so that x
// becomes s - x, letting one set of coordinates serve both. save and restore keep the mirroring
// and brush changes from reaching the caller's later drawing.
void CurvedArrow(QPainter& g, double s, bool left)
{
    g.save();
    if (!left) {
        g.translate(s, 0);
        g.scale(-1, 1);
    }
    // The open cubic must stay unfilled or it would be closed and filled; the head is then filled
    // with the pen colour so it matches the stroke.
    g.setBrush(Qt::NoBrush);
    QPainterPath p;
    p.moveTo(s * 0.8, s * 0.78);
    p.cubicTo(s * 0.85, s * 0.35, s * 0.45, s * 0.25, s * 0.25, s * 0.45);
    g.drawPath(p);
    g.setBrush(g.pen().color());
    g.drawPolygon(QPolygonF({QPointF(s * 0.1, s * 0.5), QPointF(s * 0.38, s * 0.58), QPointF(s * 0.3, s * 0.3)}));
    g.restore();
}
}  // namespace

QImage Icon(const QString& name, int size)
{
    // The transparent fill means an unknown name returns an empty image; the premultiplied drawing
    // format is converted to plain ARGB32 at the end.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The default pen grows with size but never drops below one pixel: 16 gives 1, 32 gives 2, 48
    // gives 3. Branches needing another pen or fill replace these.
    QPen pen(kInk, std::max(1.0, s / 16.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(pen);
    g.setBrush(kInk);
    if (name == QLatin1String("New")) {
        Page(g, s);
        // The yellow dot over the page corner is drawn without outline.
        g.setBrush(QColor(250, 200, 60));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QPointF(s * 0.72, s * 0.72), s * 0.16, s * 0.16);
    } else if (name == QLatin1String("Open")) {
        g.setBrush(QColor(240, 200, 100));
        g.drawRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.55));
        g.setBrush(QColor(250, 220, 130));
        g.drawPolygon(QPolygonF({QPointF(s * 0.1, s * 0.85), QPointF(s * 0.25, s * 0.45), QPointF(s * 0.95, s * 0.45),
                                 QPointF(s * 0.9, s * 0.85)}));
    } else if (name == QLatin1String("Import")) {
        Page(g, s);
        // Downward arrow on the page: a shaft from 0.35s to 0.75s and two strokes meeting at its
        // foot; the brush stays kPaper from Page.
        g.setPen(QPen(kBlue, s / 10));
        g.drawLine(QPointF(s * 0.5, s * 0.35), QPointF(s * 0.5, s * 0.75));
        g.drawLine(QPointF(s * 0.35, s * 0.6), QPointF(s * 0.5, s * 0.75));
        g.drawLine(QPointF(s * 0.65, s * 0.6), QPointF(s * 0.5, s * 0.75));
    } else if (name == QLatin1String("Save")) {
        g.setBrush(kBlue);
        g.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), s * 0.06, s * 0.06);
        g.setBrush(kPaper);
        g.drawRect(QRectF(s * 0.25, s * 0.12, s * 0.5, s * 0.3));
        g.drawRect(QRectF(s * 0.3, s * 0.58, s * 0.4, s * 0.3));
    } else if (name == QLatin1String("Undo") || name == QLatin1String("Redo")) {
        // Undo draws the arrow as given; Redo gets the mirrored one.
        g.setPen(QPen(kInk, s / 10, Qt::SolidLine, Qt::RoundCap));
        CurvedArrow(g, s, name == QLatin1String("Undo"));
    } else if (name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut")) {
        g.setBrush(QColor(220, 235, 250));
        Magnifier(g, s, name == QLatin1String("ZoomIn") ? 1 : -1);
    } else if (name == QLatin1String("Original")) {
        g.setBrush(kPaper);
        g.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        QFont f;
        // Label size follows the icon: 0.32s, so int(10.24) = 10 pixels at size 32.
        f.setPixelSize(int(s * 0.32));
        f.setBold(true);
        g.setFont(f);
        g.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("1:1"));
    } else if (name == QLatin1String("Library")) {
        // Three spines 0.22s wide at 0.26s steps: left edges at 0.12s, 0.38s and 0.64s, the last
        // ending at 0.86s. The corner rounding is a fixed 2 pixels at any size.
        const QColor cols[3] = {QColor(220, 90, 80), QColor(80, 160, 90), QColor(80, 120, 210)};
        for (int i = 0; i < 3; ++i) {
            g.setBrush(cols[i]);
            g.drawRoundedRect(QRectF(s * (0.12 + i * 0.26), s * 0.15, s * 0.22, s * 0.7), 2, 2);
        }
    } else if (name == QLatin1String("Move")) {
        Arrow4(g, s);
    } else if (name == QLatin1String("Selection") || name == QLatin1String("RectSel")) {
        // Both names share one dashed marquee; its 1 pixel dash pen does not scale with size.
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(kInk, 1, Qt::DashLine));
        g.drawRect(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.6));
    } else if (name == QLatin1String("EllipseSel")) {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(kInk, 1, Qt::DashLine));
        g.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
    } else if (name == QLatin1String("PolygonSel")) {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(kInk, 1, Qt::DashLine));
        g.drawPolygon(QPolygonF({QPointF(s * 0.15, s * 0.3), QPointF(s * 0.6, s * 0.1), QPointF(s * 0.9, s * 0.6),
                                 QPointF(s * 0.4, s * 0.9)}));
    } else if (name == QLatin1String("Pencil")) {
        g.setBrush(QColor(250, 200, 60));
        g.drawPolygon(QPolygonF({QPointF(s * 0.15, s * 0.85), QPointF(s * 0.2, s * 0.65), QPointF(s * 0.7, s * 0.15),
                                 QPointF(s * 0.85, s * 0.3), QPointF(s * 0.35, s * 0.8)}));
    } else if (name == QLatin1String("Line")) {
        g.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
    } else if (name == QLatin1String("Ellipse") || name == QLatin1String("FilledEllipse")) {
        // The explicit QBrush on both sides gives the conditional one type; the outline variant
        // stays unfilled, the filled one uses the accent colour.
        g.setBrush(name == QLatin1String("Ellipse") ? QBrush(Qt::NoBrush) : QBrush(kBlue));
        g.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
    } else if (name == QLatin1String("Rectangle") || name == QLatin1String("FilledRectangle")) {
        g.setBrush(name == QLatin1String("Rectangle") ? QBrush(Qt::NoBrush) : QBrush(kBlue));
        g.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (name == QLatin1String("Pick")) {
        g.setPen(QPen(kInk, s / 8, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.65, s * 0.35));
        g.setBrush(kInk);
        g.drawEllipse(QPointF(s * 0.72, s * 0.28), s * 0.14, s * 0.14);
    } else if (name == QLatin1String("Eraser") || name == QLatin1String("BrushEraser") ||
               name == QLatin1String("PencilEraser")) {
        g.setBrush(QColor(240, 140, 150));
        // The eraser body is shared; the brush variant adds a soft dot fading to transparent and
        // the pencil variant a small solid square, both at the lower right.
        g.drawPolygon(QPolygonF({QPointF(s * 0.1, s * 0.65), QPointF(s * 0.5, s * 0.2), QPointF(s * 0.9, s * 0.5),
                                 QPointF(s * 0.55, s * 0.9), QPointF(s * 0.3, s * 0.9)}));
        if (name == QLatin1String("BrushEraser")) {
            QRadialGradient rg(QPointF(s * 0.75, s * 0.75), s * 0.25);
            rg.setColorAt(0, QColor(80, 80, 80));
            rg.setColorAt(1, Qt::transparent);
            g.setPen(Qt::NoPen);
            g.setBrush(rg);
            g.drawEllipse(QPointF(s * 0.75, s * 0.75), s * 0.25, s * 0.25);
        } else if (name == QLatin1String("PencilEraser")) {
            g.setBrush(kInk);
            g.drawRect(QRectF(s * 0.7, s * 0.7, s * 0.2, s * 0.2));
        }
    } else if (name == QLatin1String("Solid")) {
        g.setBrush(QColor(150, 150, 150));
        g.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (name == QLatin1String("HGradient") || name == QLatin1String("VGradient")) {
        // The end point picks the direction: (s, 0) runs light to dark from left to right, (0, s)
        // from top to bottom.
        QLinearGradient lg(0, 0, name == QLatin1String("HGradient") ? s : 0, name == QLatin1String("HGradient") ? 0 : s);
        lg.setColorAt(0, QColor(235, 235, 235));
        lg.setColorAt(1, QColor(60, 60, 60));
        g.setBrush(lg);
        g.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (name == QLatin1String("RGradient")) {
        // Radius 0.4s is shorter than the centre-to-corner distance of the square, about 0.49s, so
        // Qt's default padding paints the corners in the outer colour.
        QRadialGradient rg(QPointF(s / 2, s / 2), s * 0.4);
        rg.setColorAt(0, QColor(245, 245, 245));
        rg.setColorAt(1, QColor(60, 60, 60));
        g.setBrush(rg);
        g.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (name == QLatin1String("LayerAdd")) {
        // Green plus on a page for adding; the next branch puts a red cross on a page for
        // deleting, both with pens s/8 wide.
        Page(g, s);
        g.setPen(QPen(QColor(40, 150, 60), s / 8));
        g.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.8));
        g.drawLine(QPointF(s * 0.3, s * 0.6), QPointF(s * 0.7, s * 0.6));
    } else if (name == QLatin1String("LayerDel")) {
        Page(g, s);
        g.setPen(QPen(QColor(200, 50, 50), s / 8));
        g.drawLine(QPointF(s * 0.3, s * 0.45), QPointF(s * 0.7, s * 0.8));
        g.drawLine(QPointF(s * 0.7, s * 0.45), QPointF(s * 0.3, s * 0.8));
    } else if (name == QLatin1String("Eye")) {
        g.setBrush(kPaper);
        QPainterPath p;
        // Two quadratic curves through the side points bulge up and down into an almond outline,
        // filled white before the pupil goes on.
        p.moveTo(s * 0.05, s * 0.5);
        p.quadTo(s * 0.5, s * 0.05, s * 0.95, s * 0.5);
        p.quadTo(s * 0.5, s * 0.95, s * 0.05, s * 0.5);
        g.drawPath(p);
        g.setBrush(kInk);
        g.drawEllipse(QPointF(s / 2, s / 2), s * 0.15, s * 0.15);
    } else if (name == QLatin1String("LayerOrder")) {
        // The lighter square is drawn first, so it lies behind the blue one.
        g.setBrush(QColor(200, 215, 240));
        g.drawRect(QRectF(s * 0.1, s * 0.1, s * 0.5, s * 0.5));
        g.setBrush(kBlue);
        g.drawRect(QRectF(s * 0.4, s * 0.4, s * 0.5, s * 0.5));
    } else if (name == QLatin1String("LayerUnion")) {
        g.setBrush(QColor(200, 215, 240));
        g.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.3));
        g.drawRect(QRectF(s * 0.1, s * 0.55, s * 0.8, s * 0.3));
    } else if (name == QLatin1String("Exchange")) {
        g.setBrush(Qt::NoBrush);
        // Two open curves, each its own subpath begun by moveTo and left unfilled; the triangles
        // then put a head at the far end of each.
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
        // The half-pixel offset and one-pixel shrink put the 1 pixel border on pixel centres,
        // keeping it wholly inside the image.
        g.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
        // Red slash from top right to bottom left, 2 pixels in from the edges and at least 1 pixel
        // wide.
        g.setPen(QPen(QColor(220, 40, 40), std::max(1.0, s / 8)));
        g.drawLine(QPointF(s - 2, 2), QPointF(2, s - 2));
    } else if (name == QLatin1String("Close")) {
        // At least 1.5 pixels wide so the cross stays visible at small sizes.
        g.setPen(QPen(QColor(90, 90, 90), std::max(1.5, s / 8)));
        g.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        g.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    } else if (name == QLatin1String("AppIcon")) {
        // Blue vertical gradient in a rounded square with no outline, topped by a partly
        // transparent white pencil shape.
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
    // Painting must end before the image is converted, since the painter still holds it.
    g.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QCursor Cursor(const QString& name)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    // The hot spot stays at the centre unless a branch moves it.
    int hx = 16, hy = 16;
    if (name == QLatin1String("MOVE")) {
        // The arrow is drawn twice at s = 24, a 3 pixel white pass under a 1 pixel black one, so
        // it shows on both dark and light pictures; its centre, and so the hot spot, is 12, 12.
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
        // The picker's hot spot is the lower left end of its stroke, at 2, 29.
        hx = 2;
        hy = 29;
    } else {
        // Any other name gets a crosshair, white under black like the move arrow, crossing at the
        // default hot spot 16, 16.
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
