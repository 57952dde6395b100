// Draws the toolbar artwork: the button icons (32 px for the main bar, 16 px for the rest),
// the "IMG" strip of each of the six toolbars, built through the image strip exactly as the
// toolbar builds it from files, and the six button skins.
#include "controls/ClsToolbar.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Parses a "#rrggbb" name. The alpha is set afterwards because the name carries none.
QColor hex(const char* h, int alpha = 255)
{
    QColor c(QString::fromLatin1(h));
    c.setAlpha(alpha);
    return c;
}

using Draw = std::function<void(QPainter&)>;

// Paints into a premultiplied image and converts to straight ARGB32 for saving. The painter is
// ended before the conversion so that all drawing is in the pixels.
QImage render(int size, const Draw& draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    draw(g);
    g.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Only the y range matters, so the same gradient fills any shape lying between y0 and y1. hgrad
// below is the same along x.
QLinearGradient vgrad(double y0, double y1, const QColor& a, const QColor& b)
{
    QLinearGradient gr(0, y0, 0, y1);
    gr.setColorAt(0, a);
    gr.setColorAt(1, b);
    return gr;
}

QLinearGradient hgrad(double x0, double x1, const QColor& a, const QColor& b)
{
    QLinearGradient gr(x0, 0, x1, 0);
    gr.setColorAt(0, a);
    gr.setColorAt(1, b);
    return gr;
}

// Pen and brush stay set on the painter afterwards. That is why callers that then draw plain lines
// set their own pen first.
void fillStroke(QPainter& g, const QPainterPath& p, const QBrush& fill, const QColor& line, double width = 1.0)
{
    g.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(fill);
    g.drawPath(p);
}

// The first point starts the path, every later point adds a straight edge, and the path is closed
// back to the first point. An empty list gives an empty path.
QPainterPath poly(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    bool first = true;
    for (const QPointF& q : pts) {
        if (first) p.moveTo(q);
        else p.lineTo(q);
        first = false;
    }
    p.closeSubpath();
    return p;
}

QPainterPath rrect(double x, double y, double w, double h, double r)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

// Marching-ants outline, pixel-crisp: white under black 2-on 2-off dashes.
void ants(QPainter& g, const QPainterPath& path)
{
    // The white line fills the gaps of the dash pattern. Antialiasing is off so that one-pixel
    // lines land on whole pixels, and save/restore keeps these settings from reaching the caller's
    // later drawing.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(255, 255, 255), 1));
    g.drawPath(path);
    QPen dash(hex("#1b2733"), 1);
    dash.setDashPattern({2, 2});
    g.setPen(dash);
    g.drawPath(path);
    g.restore();
}

// ---- 32-pixel icons of the main bar ---------------------------------------------------

void sparkle(QPainter& g, double cx, double cy, double r)
{
    // Four quadratic curves join the four tips. Their control points lie only 0.18·r out along the
    // diagonals, which pinches the sides inward. Example r = 7.5: control points sit 1.35 from the
    // centre.
    QPainterPath s;
    s.moveTo(cx, cy - r);
    s.quadTo(cx + r * 0.18, cy - r * 0.18, cx + r, cy);
    s.quadTo(cx + r * 0.18, cy + r * 0.18, cx, cy + r);
    s.quadTo(cx - r * 0.18, cy + r * 0.18, cx - r, cy);
    s.quadTo(cx - r * 0.18, cy - r * 0.18, cx, cy - r);
    QRadialGradient gr(cx, cy, r);
    gr.setColorAt(0, hex("#fffbe0"));
    gr.setColorAt(0.5, hex("#ffd84a"));
    gr.setColorAt(1, hex("#f0a800"));
    fillStroke(g, s, gr, hex("#b07800"), 0.9);
}

void page32(QPainter& g, double x, double y, double w, double h, double fold)
{
    // The top-right corner is cut off by `fold`. The ear triangle is drawn after the page so it
    // lies on top. Example from iconNew: the cut runs from (19.5,2.5) to (26.5,9.5).
    const QPainterPath page = poly({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}});
    fillStroke(g, page, vgrad(y, y + h, hex("#ffffff"), hex("#dfe6ee")), hex("#5f6f80"));
    const QPainterPath ear = poly({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}});
    fillStroke(g, ear, vgrad(y, y + fold, hex("#f4f7fa"), hex("#c4cfdb")), hex("#5f6f80"));
}

void iconNew(QPainter& g)
{
    page32(g, 8.5, 2.5, 18, 26, 7);
    g.setPen(QPen(hex("#c9d3de"), 1));
    // Draws lines at y 13, 16, 19 and 22. The +0.5 centres each one-pixel line on a pixel row so
    // it stays sharp.
    for (int y = 13; y <= 23; y += 3) g.drawLine(QPointF(12, y + 0.5), QPointF(23, y + 0.5));
    // The sparkle is drawn last so it overlaps the page's lower-left corner.
    sparkle(g, 9, 24, 7.5);
}

void iconOpen(QPainter& g)
{
    const QPainterPath back = poly({{2.5, 6.5}, {10.5, 6.5}, {13.5, 9.5}, {26.5, 9.5}, {26.5, 27.5}, {2.5, 27.5}});
    fillStroke(g, back, vgrad(6, 28, hex("#f1bd4a"), hex("#d4951c")), hex("#9a6408"));
    g.setPen(QPen(hex("#8a98a8"), 1));
    g.setBrush(vgrad(11, 22, hex("#ffffff"), hex("#e9eef3")));
    g.drawRect(QRectF(6.5, 11.5, 17, 12));
    g.setPen(QPen(hex("#c4ced9"), 1));
    for (int y = 14; y <= 20; y += 3) g.drawLine(QPointF(9, y + 0.5), QPointF(21, y + 0.5));
    // The front flap is drawn after the paper, so it hides the paper's lower part as if the paper
    // sat inside the folder.
    const QPainterPath front = poly({{2.5, 27.5}, {7.5, 15.5}, {30.5, 15.5}, {25.5, 27.5}});
    fillStroke(g, front, vgrad(15, 28, hex("#ffe393"), hex("#f3b531")), hex("#9a6408"));
    g.setPen(QPen(hex("#fff3c8", 200), 1));
    g.drawLine(QPointF(8.5, 16.8), QPointF(29, 16.8));
}

void picture(QPainter& g, double x, double y, double w, double h)
{
    fillStroke(g, rrect(x, y, w, h, 1.5), QColor(255, 255, 255), hex("#4f5f70"));
    // The sky is inset 2 pixels inside the white frame. The sun and hills are clipped to it, and
    // restore() removes the clip.
    const QRectF in(x + 2, y + 2, w - 4, h - 4);
    g.setPen(Qt::NoPen);
    g.setBrush(vgrad(in.top(), in.bottom(), hex("#6fb3f2"), hex("#d6ecff")));
    g.drawRect(in);
    g.save();
    g.setClipRect(in);
    g.setBrush(QColor(hex("#ffd23f")));
    g.drawEllipse(QPointF(in.right() - 4, in.top() + 3.5), 2.3, 2.3);
    QPainterPath hills;
    hills.moveTo(in.left(), in.bottom());
    hills.lineTo(in.left(), in.bottom() - 3);
    hills.quadTo(in.left() + in.width() * 0.3, in.bottom() - 9, in.left() + in.width() * 0.55, in.bottom() - 4);
    hills.quadTo(in.left() + in.width() * 0.8, in.bottom() - 8, in.right(), in.bottom() - 5);
    hills.lineTo(in.right(), in.bottom());
    hills.closeSubpath();
    g.setBrush(vgrad(in.bottom() - 9, in.bottom(), hex("#6cc04a"), hex("#2f8a2a")));
    g.drawPath(hills);
    g.restore();
}

// A thick arrow pointing right along +x from (0,0) to (len,0), in the painter's frame.
QPainterPath arrowShape(double len, double shaft, double head, double headLen)
{
    // Seven corners: the shaft runs to len − headLen, then the head widens to `head` and ends at a
    // point at len. Example (19, 5, 12, 7): the shaft spans x 0..12 and the head spans 12..19.
    return poly({{0, -shaft / 2}, {len - headLen, -shaft / 2}, {len - headLen, -head / 2}, {len, 0},
                 {len - headLen, head / 2}, {len - headLen, shaft / 2}, {0, shaft / 2}});
}

void iconImport(QPainter& g)
{
    picture(g, 9.5, 3.5, 20, 17);
    g.save();
    // After moving to (3,29), the −45° turn makes +x point up and to the right, so the arrow runs
    // from the lower-left corner toward the picture.
    g.translate(3, 29);
    g.rotate(-45);
    fillStroke(g, arrowShape(19, 5, 12, 7), vgrad(-6, 6, hex("#7ddc6c"), hex("#2f9a2a")), hex("#1c6a18"));
    g.restore();
}

void iconSave(QPainter& g)
{
    fillStroke(g, rrect(3.5, 3.5, 25, 25, 2.5), vgrad(3, 29, hex("#5b93dd"), hex("#2a5aa3")), hex("#1a3a6e"));
    // metal shutter with its slot
    fillStroke(g, rrect(9.5, 3.5, 14, 9, 1), vgrad(3, 13, hex("#f2f4f6"), hex("#aeb8c3")), hex("#5d6b7a"));
    g.setPen(Qt::NoPen);
    g.setBrush(hex("#2f3a45"));
    g.drawRect(QRectF(18, 5, 3, 6));
    // label
    fillStroke(g, rrect(7.5, 16.5, 17, 12, 1), vgrad(16, 29, hex("#ffffff"), hex("#e3e9f0")), hex("#8796a8"));
    g.setPen(QPen(hex("#9fb4cc"), 1));
    g.drawLine(QPointF(10, 20.5), QPointF(22, 20.5));
    g.drawLine(QPointF(10, 23.5), QPointF(22, 23.5));
    g.setPen(QPen(hex("#ffffff", 90), 1));
    // A faint white line along the top-left edge gives the case a highlight.
    g.drawLine(QPointF(5, 5), QPointF(8.5, 5));
}

void iconUndo(QPainter& g, bool mirror)
{
    g.save();
    // translate(32,0) followed by scale(−1,1) maps x to 32 − x, so Redo is an exact mirror of Undo
    // in the same 32-pixel square.
    if (mirror) {
        g.translate(32, 0);
        g.scale(-1, 1);
    }
    // hook: from the head on the left, right along the top, round and back along the bottom
    QPainterPath hook;
    hook.moveTo(11, 11.5);
    hook.lineTo(18, 11.5);
    // Starting at the top of a 15-pixel circle, a −180° sweep runs clockwise down to its bottom at
    // (18,26.5). The hook then returns left to x = 11.
    hook.arcTo(QRectF(10.5, 11.5, 15, 15), 90, -180);
    hook.lineTo(11, 26.5);
    QPainterPathStroker st;
    st.setWidth(5);
    st.setCapStyle(Qt::FlatCap);
    st.setJoinStyle(Qt::RoundJoin);
    QPainterPath body = st.createStroke(hook);
    // The stroked hook and the arrowhead (tip at 2.5,11.5) are joined into one area and
    // simplified, so the fill and outline give a single shape with no seam where they meet.
    body = body.united(poly({{2.5, 11.5}, {12, 3.5}, {12, 19.5}})).simplified();
    fillStroke(g, body, vgrad(3, 29, hex("#86c0f7"), hex("#2360b6")), hex("#173f7c"));
    g.restore();
}

void magnifier(QPainter& g)
{
    // The dark wide line and the lighter narrow line on top of it make the handle. The lens is
    // drawn afterwards and covers the handle's inner end.
    g.setPen(QPen(hex("#2b2f35"), 6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(20.5, 20.5), QPointF(27.5, 27.5));
    g.setPen(QPen(hex("#6b7480"), 2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(21.5, 20.5), QPointF(27, 26));
    QRadialGradient lens(11, 10, 11);
    lens.setColorAt(0, hex("#ffffff"));
    lens.setColorAt(1, hex("#bcdcf7"));
    g.setBrush(lens);
    g.setPen(QPen(hex("#46525f"), 2.2));
    g.drawEllipse(QPointF(13, 13), 9.2, 9.2);
    g.setPen(QPen(hex("#ffffff", 180), 1.2));
    g.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so this draws a highlight from 100° to 170° on
    // the upper left of the lens.
    g.drawArc(QRectF(7, 7, 12, 12), 100 * 16, 70 * 16);
}

void iconZoom(QPainter& g, int kind)
{
    magnifier(g);
    // Glyphs are whole-pixel rectangles drawn without antialiasing. Kind 0 gives a plus, 1 a
    // minus, and 2 the two digits with two dots. Any other kind draws only the magnifier.
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    g.setBrush(hex("#1d5fb4"));
    if (kind == 0 || kind == 1) g.drawRect(8, 12, 10, 2);
    if (kind == 0) g.drawRect(12, 8, 2, 10);
    if (kind == 2) {  // 1:1
        g.drawRect(8, 9, 2, 8);
        g.drawRect(7, 10, 1, 1);
        g.drawRect(12, 10, 2, 2);
        g.drawRect(12, 14, 2, 2);
        g.drawRect(16, 9, 2, 8);
        g.drawRect(15, 10, 1, 1);
    }
    g.setRenderHint(QPainter::Antialiasing, true);
}

void iconLibrary(QPainter& g)
{
    struct Tile {
        double x, y;
        const char* top;
        const char* bottom;
        const char* line;
    };
    const Tile tiles[] = {{2.5, 2.5, "#6aaef5", "#2563c4", "#1a4590"},
                          {17.5, 2.5, "#ffb25c", "#e26a12", "#a64a06"},
                          {2.5, 17.5, "#7fd66b", "#2f9a36", "#1f6b24"},
                          {17.5, 17.5, "#c08af0", "#7a3cc4", "#54268c"}};
    for (const Tile& t : tiles) {
        // Each tile is 12 x 12 with corner radius 3 and has a faint white highlight near its top.
        fillStroke(g, rrect(t.x, t.y, 12, 12, 3), vgrad(t.y, t.y + 12, hex(t.top), hex(t.bottom)), hex(t.line));
        g.setPen(QPen(hex("#ffffff", 110), 1));
        g.setBrush(Qt::NoBrush);
        g.drawLine(QPointF(t.x + 2.5, t.y + 1.7), QPointF(t.x + 9.5, t.y + 1.7));
    }
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 255, 255));
    g.drawEllipse(QPointF(8.5, 8.5), 3, 3);                                          // circle
    g.drawPath(poly({{23.5, 5}, {27, 12}, {20, 12}}));                               // triangle
    g.drawRect(QRectF(5.5, 20.5, 6, 6));                                             // square
    QPainterPath star;
    // Ten points alternate between radius 4.0 and 1.7, starting straight up (−90°) and stepping
    // 36°. Example k = 0: (23.5, 20).
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double r = (k % 2) ? 1.7 : 4.0;
        const QPointF q(23.5 + r * std::cos(a), 24 + r * std::sin(a));
        if (k == 0) star.moveTo(q);
        else star.lineTo(q);
    }
    star.closeSubpath();
    g.drawPath(star);
}

// ---- 16-pixel icons -----------------------------------------------------------------------

void iconMove(QPainter& g)
{
    // Twenty-four corners trace a four-way arrow cross around the centre (8,8), drawn as fill
    // only.
    const QPainterPath cross = poly({{8, 0.5},  {11.5, 4}, {9, 4},    {9, 7},    {12, 7},  {12, 4.5}, {15.5, 8},
                                     {12, 11.5}, {12, 9},  {9, 9},    {9, 12},   {11.5, 12}, {8, 15.5}, {4.5, 12},
                                     {7, 12},   {7, 9},    {4, 9},    {4, 11.5}, {0.5, 8}, {4, 4.5},  {4, 7},
                                     {7, 7},    {7, 4},    {4.5, 4}});
    g.setPen(Qt::NoPen);
    g.setBrush(vgrad(0, 16, hex("#4a5d72"), hex("#1e2b38")));
    g.drawPath(cross);
}

void iconMarqueeRect(QPainter& g)
{
    QPainterPath p;
    p.addRect(QRectF(1, 3, 13, 10));
    ants(g, p);
}

void iconMarqueeEllipse(QPainter& g)
{
    QPainterPath p;
    p.addEllipse(QRectF(1, 3, 13, 10));
    ants(g, p);
}

void iconLasso(QPainter& g)
{
    // Small 2 x 2 squares mark four of the lasso's six corners.
    ants(g, poly({{1, 12}, {3, 2}, {8, 6}, {14, 2}, {13, 13}, {7, 10}}));
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    g.setBrush(hex("#2e74d0"));
    for (QPoint q : {QPoint(1, 12), QPoint(3, 2), QPoint(14, 2), QPoint(13, 13)}) g.drawRect(q.x() - 1, q.y() - 1, 2, 2);
}

// Pencil lying along +x in a frame whose origin is the pencil's middle.
void pencilBody(QPainter& g, double len, const char* endColor)
{
    // The tip is at −h. The wood cone is 4.5 long and the body spans len − 8. Then come the
    // ferrule (1.6) and the end (2.2). Example len 19, h = 9.5: tip −9.5, body −5..6, ferrule
    // 6..7.6, end 7.6..9.8.
    const double h = len / 2;
    // wood cone and graphite tip
    fillStroke(g, poly({{-h, 0}, {-h + 4.5, -2.2}, {-h + 4.5, 2.2}}), hex("#f2d29c"), hex("#8a6a30"), 0.8);
    g.setPen(Qt::NoPen);
    g.setBrush(hex("#2b2b2b"));
    g.drawPath(poly({{-h, 0}, {-h + 1.8, -0.9}, {-h + 1.8, 0.9}}));
    // body
    fillStroke(g, QPainterPath([&] {
                   QPainterPath p;
                   p.addRect(QRectF(-h + 4.5, -2.2, len - 8, 4.4));
                   return p;
               }()),
               vgrad(-2.2, 2.2, hex("#ffd966"), hex("#e0a010")), hex("#8a6400"), 0.8);
    // ferrule and end
    fillStroke(g, rrect(h - 3.5, -2.2, 1.6, 4.4, 0.3), vgrad(-2.2, 2.2, hex("#e6e9ec"), hex("#8a949e")), hex("#5b636b"), 0.6);
    fillStroke(g, rrect(h - 1.9, -2.2, 2.2, 4.4, 0.9), vgrad(-2.2, 2.2, hex(endColor), hex(endColor).darker(130)),
               hex(endColor).darker(170), 0.7);
}

void iconPencil(QPainter& g)
{
    g.translate(8, 8);
    // Rotating −45° about the icon centre points the tip (on −x) down and to the left.
    g.rotate(-45);
    pencilBody(g, 19, "#f58d9c");
}

void iconLine(QPainter& g)
{
    g.setPen(QPen(hex("#24313e"), 1.6, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(QPointF(3, 13), QPointF(13, 3));
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(hex("#1c4f94"), 1));
    g.setBrush(QColor(255, 255, 255));
    g.drawRect(1, 12, 3, 3);
    g.drawRect(12, 1, 3, 3);
}

void shapeFill(QPainter& g, const QPainterPath& p, bool filled)
{
    if (filled) fillStroke(g, p, vgrad(2, 14, hex("#8cc2f7"), hex("#2a66bf")), hex("#18407c"));
    else {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(hex("#1f4f94"), 1.25));
        g.drawPath(p);
    }
}

void iconEllipse(QPainter& g, bool filled)
{
    QPainterPath p;
    p.addEllipse(QRectF(1.5, 3, 13, 10));
    shapeFill(g, p, filled);
}

void iconRect(QPainter& g, bool filled)
{
    QPainterPath p;
    p.addRect(QRectF(1.5, 3.5, 13, 9));
    // Two nested aliased one-pixel rectangles make a sharp two-pixel outline. `p` is used only by
    // the filled branch.
    if (!filled) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(hex("#1f4f94"), 1));
        g.drawRect(1, 3, 13, 9);
        g.drawRect(2, 4, 11, 7);
        return;
    }
    shapeFill(g, p, true);
}

void iconPicker(QPainter& g)
{
    g.translate(8, 8);
    g.rotate(-45);
    // glass tube with paint, collar, rubber bulb
    fillStroke(g, poly({{-8.5, 0}, {-6, -1}, {-6, 1}}), hex("#3b82d6"), hex("#1c4f94"), 0.6);
    fillStroke(g, rrect(-6.2, -1.5, 8.2, 3, 0.8), hgrad(-6, 2, hex("#3b82d6"), hex("#d9ecff")), hex("#4c5a68"), 0.7);
    fillStroke(g, rrect(1.8, -2.6, 2, 5.2, 0.5), vgrad(-2.6, 2.6, hex("#dfe4e9"), hex("#7a8591")), hex("#4c5a68"), 0.7);
    fillStroke(g, rrect(3.6, -2.9, 5, 5.8, 2.4), vgrad(-2.9, 2.9, hex("#5d6670"), hex("#1f2429")), hex("#111417"), 0.7);
}

void eraserBlock(QPainter& g, double len, double h)
{
    // rubber in two parts: bright working end, blue sleeve
    fillStroke(g, rrect(-len / 2, -h / 2, len, h, 1.2), vgrad(-h / 2, h / 2, hex("#ffc3cc"), hex("#e77b8d")),
               hex("#9b3c4d"), 0.8);
    g.save();
    g.setClipRect(QRectF(-len / 2 + len * 0.45, -h / 2 - 1, len, h + 2));
    fillStroke(g, rrect(-len / 2, -h / 2, len, h, 1.2), vgrad(-h / 2, h / 2, hex("#7fb0f0"), hex("#2a62b8")),
               hex("#1c4480"), 0.8);
    g.restore();
}

void iconEraser(QPainter& g)
{
    g.translate(8, 8.5);
    g.rotate(-40);
    eraserBlock(g, 14, 7);
}

void iconFill(QPainter& g, int kind)
{
    const QRectF r(1.5, 1.5, 13, 13);
    // Kind 0 is a blue vertical gradient, 1 dark blue to white across, 2 dark blue to white
    // downward, and any other value a radial gradient with white at the centre.
    QBrush b;
    switch (kind) {
    case 0: b = vgrad(1, 15, hex("#4a8ae0"), hex("#2a66bf")); break;
    case 1: b = hgrad(1.5, 14.5, hex("#1d4f9c"), hex("#ffffff")); break;
    case 2: b = vgrad(1.5, 14.5, hex("#1d4f9c"), hex("#ffffff")); break;
    default: {
        QRadialGradient rg(8, 8, 8.5);
        rg.setColorAt(0, hex("#ffffff"));
        rg.setColorAt(1, hex("#1d4f9c"));
        b = rg;
    }
    }
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(hex("#24364d"), 1));
    g.setBrush(b);
    // With a one-pixel pen and no antialiasing, the 13 x 13 rectangle's outline covers pixels
    // 1..14 on each axis.
    g.drawRect(1, 1, 13, 13);
}

QPainterPath sheet(double cx, double cy, double hw, double hh)
{
    // A diamond with half-width hw and half-height hh, drawn as a sheet seen at a slant.
    return poly({{cx - hw, cy}, {cx, cy - hh}, {cx + hw, cy}, {cx, cy + hh}});
}

void layers(QPainter& g, double cx, double hw, double lowY, double highY)
{
    // The lower sheet is drawn first, so the upper, lighter sheet overlaps it.
    fillStroke(g, sheet(cx, lowY, hw, hw * 0.5), vgrad(lowY - 3, lowY + 3, hex("#b9cce4"), hex("#7e9cc4")), hex("#41618d"), 0.9);
    fillStroke(g, sheet(cx, highY, hw, hw * 0.5), vgrad(highY - 3, highY + 3, hex("#e3efff"), hex("#8fb6ea")), hex("#2f5a96"), 0.9);
}

void badgePlus(QPainter& g, int x, int y)
{
    // White 4 x 8 and 8 x 4 bars, one pixel larger on each side, sit under the green 2 x 6 and 6 x
    // 2 bars and outline the plus. Example (9,9): the green vertical bar covers x 11..12, y 9..14.
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 255, 255));
    g.drawRect(x + 2 - 1, y - 1, 4, 8);
    g.drawRect(x - 1, y + 2 - 1, 8, 4);
    g.setBrush(hex("#22973a"));
    g.drawRect(x + 2, y, 2, 6);
    g.drawRect(x, y + 2, 6, 2);
}

void iconLayerAdd(QPainter& g)
{
    layers(g, 7, 6.5, 9.5, 6);
    badgePlus(g, 9, 9);
}

void iconLayerDel(QPainter& g)
{
    layers(g, 7, 6.5, 9.5, 6);
    // A wide white cross under the thin red one separates the mark from the sheets beneath it.
    g.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));
    g.drawLine(QPointF(14, 10.5), QPointF(10.5, 14));
    g.setPen(QPen(hex("#d9342b"), 1.8, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));
    g.drawLine(QPointF(14, 10.5), QPointF(10.5, 14));
}

void iconEye(QPainter& g)
{
    QPainterPath eye;
    eye.moveTo(0.8, 8);
    // Two quadratic curves through the same end points form the eye's outline. The iris is clipped
    // to it so it cannot spill outside.
    eye.quadTo(8, 0.5, 15.2, 8);
    eye.quadTo(8, 15.5, 0.8, 8);
    fillStroke(g, eye, QColor(255, 255, 255), hex("#2b3a4a"), 1.1);
    g.save();
    g.setClipPath(eye);
    QRadialGradient iris(8, 7.5, 3.6);
    iris.setColorAt(0, hex("#7cc0ff"));
    iris.setColorAt(1, hex("#1f5fae"));
    g.setPen(Qt::NoPen);
    g.setBrush(iris);
    g.drawEllipse(QPointF(8, 8), 3.4, 3.4);
    g.setBrush(hex("#10161c"));
    g.drawEllipse(QPointF(8, 8), 1.5, 1.5);
    g.setBrush(QColor(255, 255, 255, 230));
    g.drawEllipse(QPointF(6.8, 6.8), 0.9, 0.9);
    g.restore();
}

void smallArrow(QPainter& g, double x, double y0, double y1, const QColor& c)
{
    // vertical arrow from y0 to y1 (head at y1)
    const double dir = y1 > y0 ? 1 : -1;
    g.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(QPointF(x, y0), QPointF(x, y1 - dir * 2.5));
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    g.drawPath(poly({{x - 2.6, y1 - dir * 3}, {x + 2.6, y1 - dir * 3}, {x, y1}}));
}

void iconLayerOrder(QPainter& g)
{
    layers(g, 5.8, 5.3, 10, 6.5);
    smallArrow(g, 13, 7, 0.8, hex("#1f6fd0"));
    smallArrow(g, 13, 9, 15.2, hex("#1f6fd0"));
}

void iconLayerMerge(QPainter& g)
{
    fillStroke(g, sheet(6.5, 11, 6, 3), vgrad(8, 14, hex("#b9cce4"), hex("#7e9cc4")), hex("#41618d"), 0.9);
    g.save();
    // The upper sheet is slightly transparent, so the lower one shows through where the two
    // overlap.
    g.setOpacity(0.85);
    fillStroke(g, sheet(6.5, 4.5, 6, 3), vgrad(1.5, 7.5, hex("#e3efff"), hex("#8fb6ea")), hex("#2f5a96"), 0.9);
    g.restore();
    smallArrow(g, 13.5, 1.5, 11, hex("#e07010"));
}

void iconBrushEraser(QPainter& g)
{
    // round tip: a soft dot under the eraser
    QRadialGradient dot(4.5, 11.5, 4.5);
    // The gradient fades to zero alpha at its edge, which gives the round tip a soft rim.
    dot.setColorAt(0, hex("#1f3550", 190));
    dot.setColorAt(0.7, hex("#1f3550", 120));
    dot.setColorAt(1, hex("#1f3550", 0));
    g.setPen(Qt::NoPen);
    g.setBrush(dot);
    g.drawEllipse(QPointF(4.5, 11.5), 4.5, 4.5);
    g.translate(9.5, 6.5);
    g.rotate(-40);
    eraserBlock(g, 10, 5.5);
}

void iconPencilEraser(QPainter& g)
{
    // square tip: a hard one-pixel square under the eraser
    g.setRenderHint(QPainter::Antialiasing, false);
    // An aliased one-pixel outline with a light fill gives a square with a hard edge.
    g.setPen(QPen(hex("#1f3550"), 1));
    g.setBrush(hex("#1f3550", 70));
    g.drawRect(1, 9, 5, 5);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.translate(9.5, 6.5);
    g.rotate(-40);
    eraserBlock(g, 10, 5.5);
}

// ---- skins ----------------------------------------------------------------------------------

QImage skin(const Draw& draw)
{
    // Every skin is 26 x 40, and frameRect below assumes that size.
    QImage img(26, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing, true);
    draw(g);
    g.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QPainterPath frameRect(double inset = 0.5, double r = 2.5)
{
    // The 0.5 inset puts a one-pixel stroke on pixel centres along the skin's edge.
    return rrect(inset, inset, 26 - 2 * inset, 40 - 2 * inset, r);
}

std::map<QString, QImage> skins()
{
    std::map<QString, QImage> s;
    // Each key is also the output file name, saved with ".png" added at the end of main.
    s["STYLENORMAL"] = skin([](QPainter& g) {
        QLinearGradient f(0, 0, 0, 40);
        f.setColorAt(0, QColor(255, 255, 255, 245));
        f.setColorAt(0.55, QColor(255, 255, 255, 150));
        f.setColorAt(1, QColor(255, 255, 255, 25));
        fillStroke(g, frameRect(), f, QColor(153, 153, 153));
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(255, 255, 255, 200), 1));
        g.drawPath(rrect(1.5, 1.5, 23, 37, 1.5));
    });
    s["STYLENORMALDOWN"] = skin([](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 0, 0, 14));
        g.drawPath(frameRect());
        QLinearGradient top(0, 1, 0, 6);
        top.setColorAt(0, QColor(0, 0, 0, 45));
        top.setColorAt(1, QColor(0, 0, 0, 0));
        g.setBrush(top);
        g.drawPath(rrect(1, 1, 24, 8, 2));
        QLinearGradient left(1, 0, 4, 0);
        left.setColorAt(0, QColor(0, 0, 0, 30));
        left.setColorAt(1, QColor(0, 0, 0, 0));
        g.setBrush(left);
        g.drawRect(QRectF(1, 2, 3, 36));
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(0, 0, 0, 150), 1));
        g.drawPath(frameRect());
    });
    s["STYLEVISTA"] = skin([](QPainter& g) {
        QLinearGradient f(0, 0, 0, 40);
        f.setColorAt(0, QColor(255, 255, 255, 235));
        f.setColorAt(0.48, QColor(255, 255, 255, 150));
        f.setColorAt(0.5, QColor(0, 0, 0, 10));
        f.setColorAt(1, QColor(0, 0, 0, 30));
        fillStroke(g, frameRect(), f, QColor(110, 110, 110, 150));
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(255, 255, 255, 190), 1));
        g.drawPath(rrect(1.5, 1.5, 23, 37, 1.5));
    });
    s["STYLEVISTADOWN"] = skin([](QPainter& g) {
        QLinearGradient f(0, 0, 0, 40);
        f.setColorAt(0, QColor(150, 150, 150, 150));
        f.setColorAt(0.25, QColor(190, 190, 190, 70));
        f.setColorAt(0.5, QColor(0, 0, 0, 12));
        f.setColorAt(1, QColor(0, 0, 0, 25));
        fillStroke(g, frameRect(), f, QColor(45, 45, 45, 200));
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(0, 0, 0, 40), 1));
        g.drawPath(rrect(1.5, 1.5, 23, 37, 1.5));
    });
    s["STYLEWIN10"] = skin([](QPainter& g) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QColor(173, 213, 255));
        g.setBrush(QColor(232, 243, 255));
        // An aliased drawRect of 25 x 39 with a pen covers exactly 26 x 40 pixels, so the border
        // runs along the image's edge.
        g.drawRect(0, 0, 25, 39);
    });
    s["STYLEWIN10DOWN"] = skin([](QPainter& g) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QColor(68, 160, 255));
        g.setBrush(QColor(215, 235, 255));
        g.drawRect(0, 0, 25, 39);
    });
    return s;
}

// ---- toolbars ----------------------------------------------------------------------------------

struct Bar {
    // `number` picks the output name ToolBarvsN.png. `size` is the icon size given to the strip,
    // and `files` is the button list in order.
    int number;
    int size;
    QStringList files;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Fails when the file cannot be opened or when fewer bytes than given were written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vc_artwork <resources/toolbar folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.filePath(QStringLiteral("icons")));

    // Each entry holds the file name, the square size in pixels and the drawing. The map visits
    // names in sorted order, which does not matter because every icon is saved on its own.
    const std::map<QString, std::pair<int, Draw>> icons = {
        {"New.png", {32, iconNew}},
        {"Open.png", {32, iconOpen}},
        {"Import2.png", {32, iconImport}},
        {"Save2.png", {32, iconSave}},
        {"Undo.png", {32, [](QPainter& g) { iconUndo(g, false); }}},
        {"Redo.png", {32, [](QPainter& g) { iconUndo(g, true); }}},
        {"Zoom In.png", {32, [](QPainter& g) { iconZoom(g, 0); }}},
        {"Zoom Out.png", {32, [](QPainter& g) { iconZoom(g, 1); }}},
        {"Zoom.png", {32, [](QPainter& g) { iconZoom(g, 2); }}},
        {"stock.png", {32, iconLibrary}},
        {"t1.png", {16, iconMove}},
        {"t13.png", {16, iconMarqueeRect}},
        {"t9.png", {16, iconPencil}},
        {"t2.png", {16, iconLine}},
        {"t3.png", {16, [](QPainter& g) { iconEllipse(g, false); }}},
        {"t4.png", {16, [](QPainter& g) { iconEllipse(g, true); }}},
        {"t6.png", {16, [](QPainter& g) { iconRect(g, false); }}},
        {"t5.png", {16, [](QPainter& g) { iconRect(g, true); }}},
        {"t7.png", {16, iconPicker}},
        {"t8.png", {16, iconEraser}},
        {"t10.png", {16, [](QPainter& g) { iconFill(g, 0); }}},
        {"t12.png", {16, [](QPainter& g) { iconFill(g, 1); }}},
        {"t11.png", {16, [](QPainter& g) { iconFill(g, 2); }}},
        {"tSpot.png", {16, [](QPainter& g) { iconFill(g, 3); }}},
        {"LayerAdd.png", {16, iconLayerAdd}},
        {"LayerDel.png", {16, iconLayerDel}},
        {"Eye.png", {16, iconEye}},
        {"Layerorder.png", {16, iconLayerOrder}},
        {"Layerunion.png", {16, iconLayerMerge}},
        {"t15.png", {16, iconMarqueeEllipse}},
        {"t16.png", {16, iconLasso}},
        {"t18.png", {16, iconBrushEraser}},
        {"T17.png", {16, iconPencilEraser}},
    };
    // All icons are written before any strip is built, because the strips below read these files
    // back. The first failed write ends the run with code 1.
    for (const auto& [name, drawing] : icons) {
        const QImage img = render(drawing.first, drawing.second);
        if (!img.save(out.filePath(QStringLiteral("icons/") + name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }

    // Comma-separated lists in button order. An entry "1" is not an icon file.
    const Bar bars[] = {
        {1, 32, QString("New.png,Open.png,Import2.png,Save2.png,1,Undo.png,Redo.png,1,Zoom In.png,Zoom Out.png,Zoom.png,1,stock.png").split(',')},
        {2, 16, QString("t1.png,t13.png,1,t9.png,t2.png,t3.png,t4.png,t6.png,t5.png,1,t7.png,t8.png").split(',')},
        {3, 16, QString("t10.png,t12.png,t11.png,tSpot.png").split(',')},
        {4, 16, QString("LayerAdd.png,LayerDel.png,Eye.png,1,Layerorder.png,Layerunion.png").split(',')},
        {5, 16, QString("t13.png,t15.png,t16.png").split(',')},
        {6, 16, QString("t18.png,T17.png").split(',')},
    };
    for (const Bar& bar : bars) {
        // built the way the toolbar builds its strip from files
        ClsToolbar strip;
        strip.GetImageSize(bar.size, bar.size);
        strip.ResetFill();
        for (const QString& f : bar.files) {
            // An entry "1" is handed over as it is, and any other entry becomes the path of its
            // icon file. Only when QuitSaveStream returns 1 are its bytes passed to LoadStream.
            strip.SaveToStream(f == QLatin1String("1") ? f : out.filePath(QStringLiteral("icons/") + f));
            QByteArray bytes;
            if (strip.QuitSaveStream(bytes) == 1) strip.LoadStream(bytes);
        }
        QByteArray bytes;
        // A final result other than 1, or a failed write, ends the run with code 1 and names the
        // strip's number.
        if (strip.QuitSaveStream(bytes) != 1 ||
            !writeFile(out.filePath(QStringLiteral("ToolBarvs%1.png").arg(bar.number)), bytes)) {
            std::fprintf(stderr, "cannot write strip %d\n", bar.number);
            return 1;
        }
    }

    for (const auto& [name, img] : skins()) {
        if (!img.save(out.filePath(name + QStringLiteral(".png")), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
