// Draws the artwork of the sliders, title bar, tip balloons, caption strips and image
// holders into resources/controls/. Run: make_control_art <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QString g_out;

// Joins `name` onto the output folder and writes it in `format`. On failure it prints the writer's
// own error text and returns false, so main can go on with the other images and still report the
// failure.
bool save(const QImage& img, const char* name, const char* format = "png")
{
    QImageWriter w(QDir(g_out).filePath(QString::fromLatin1(name)), format);
    if (!w.write(img)) {
        std::fprintf(stderr, "cannot write %s: %s\n", name, qPrintable(w.errorString()));
        return false;
    }
    return true;
}

// A QImage is created with its pixels uninitialised, so the transparent fill is what gives every
// painter below a clear background to draw on.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Tip balloon, 184 x 92, 8 bits a pixel: magenta outside, pale yellow body with a
// two-pixel orange border and curved corners, pointer on the top edge.
QImage tipBalloon()
{
    constexpr int W = 184, H = 92;
    // The body spans x 2..182 and y 12..87, both inclusive. Rows 0..11 above it hold only the
    // pointer and are otherwise magenta.
    constexpr int left = 2, right = 182, top = 12, bottom = 87, radius = 8;
    std::vector<unsigned char> shape(W * H, 0);
    // Clamps the point into the rectangle shrunk by `radius`, then tests its distance to the
    // clamped point. Along straight edges that distance is 0, so only corners get rounded.
    // Example: (4,14) clamps to (10,20), and 36+36 = 72 > 8.3² ≈ 68.9, so it is outside; (5,15)
    // gives 50 and is inside.
    auto inBody = [&](int x, int y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        const double cx = x < left + radius ? left + radius : (x > right - radius ? right - radius : x);
        const double cy = y < top + radius ? top + radius : (y > bottom - radius ? bottom - radius : y);
        const double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= (radius + 0.3) * (radius + 0.3);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool in = inBody(x, y);
            // Pointer rows run from y = 3 up to y = 13. Each row is 2 + 2·grow pixels wide,
            // centred on x 34..35, and grow is capped at 8. Example: y = 3 gives x 34..35; y = 12
            // gives grow = round(9·8/9) = 8, so x 26..43.
            if (!in && y >= 3 && y < top + 2) {
                const int grow = int(std::lround((y - 3) * 8.0 / 9.0));
                in = x >= 34 - std::min(grow, 8) && x <= 35 + std::min(grow, 8);
            }
            shape[y * W + x] = in ? 1 : 0;
        }
    // Reads outside the image as 0 (outside), so body pixels on the image edge also count as
    // border.
    auto at = [&](const std::vector<unsigned char>& m, int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H ? m[y * W + x] : 0;
    };
    // Rings: 2 = outer border, 3 = inner border, 1 = body.
    std::vector<unsigned char> kind = shape;
    // Pass 0 turns body pixels with any outside neighbour (8 directions) into 2. Pass 1 turns body
    // pixels touching a 2 into 3. Each pass reads `kind` and writes `next`, so marks made in a
    // pass never feed that same pass and the border stays exactly two pixels thick.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<unsigned char> next = kind;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (kind[y * W + x] != 1) continue;
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) {
                        const int k = at(kind, x + dx, y + dy);
                        edge = pass == 0 ? k == 0 : k == 2;
                    }
                if (edge) next[y * W + x] = pass == 0 ? 2 : 3;
            }
        kind = next;
    }
    QImage img(W, H, QImage::Format_Indexed8);
    // Palette index equals the value in `kind`: 0 magenta outside, 1 pale yellow body, 2 orange
    // outer ring, 3 light orange inner ring.
    QList<QRgb> table{qRgb(255, 0, 255), qRgb(255, 255, 204), qRgb(255, 153, 51), qRgb(255, 204, 102)};
    while (table.size() < 256) table.append(qRgb(0, 0, 0));  // a full table keeps the file at 8 bits a pixel
    img.setColorTable(table);
    // Rows are written through scanLine, which follows the image's row stride instead of assuming
    // rows are packed.
    for (int y = 0; y < H; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < W; ++x) row[x] = kind[y * W + x];
    }
    return img;
}

// Slider thumb, 13 x 9: a grey upward triangle with a soft shadow under it.
QImage thumb()
{
    QImage img = blank(13, 9);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QPolygonF tri({QPointF(6.5, 0.5), QPointF(12, 7), QPointF(1, 7)});
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 0, 0, 40));
    // Two dark copies of the triangle, moved 1.8 and 1.0 pixels down, are drawn first. The
    // triangle then covers their upper part and leaves a graded shadow below it.
    g.drawPolygon(tri.translated(0, 1.8));
    g.setBrush(QColor(0, 0, 0, 50));
    g.drawPolygon(tri.translated(0, 1.0));
    QLinearGradient grad(0, 0, 0, 7);
    grad.setColorAt(0, QColor(150, 150, 150));
    grad.setColorAt(1, QColor(95, 95, 95));
    g.setBrush(grad);
    g.setPen(QPen(QColor(80, 80, 80), 0.8));
    g.drawPolygon(tri);
    return img;
}

// Caption tip, 20 x 20: a grey round button with a white question mark.
QImage captionTip()
{
    QImage img = blank(20, 20);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    // The gradient centre (8,7) sits up and left of the disc centre (10,10), so the light part
    // falls on the upper left.
    QRadialGradient grad(QPointF(8, 7), 11);
    grad.setColorAt(0, QColor(200, 200, 200));
    grad.setColorAt(1, QColor(120, 120, 120));
    g.setBrush(grad);
    g.setPen(QPen(QColor(105, 105, 105), 1));
    g.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    QPainterPath q;
    // Two cubic curves form the hook of the question mark. The dot at 175 sits below its lower
    // end.
    q.moveTo(7.2, 7.8);
    q.cubicTo(7.2, 4.6, 12.8, 4.6, 12.8, 7.8);
    q.cubicTo(12.8, 10.0, 10.0, 10.0, 10.0, 12.4);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPath(q);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(10.0, 15.2), 1.25, 1.25);
    return img;
}

// Warning image, 38 x 38: an orange triangle with a white exclamation mark.
QImage warning38()
{
    QImage img = blank(38, 38);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(19, 3);
    tri.lineTo(36, 34);
    tri.lineTo(2, 34);
    tri.closeSubpath();
    QLinearGradient grad(0, 3, 0, 34);
    grad.setColorAt(0, QColor(255, 190, 70));
    grad.setColorAt(1, QColor(240, 120, 10));
    g.setPen(QPen(QColor(200, 95, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(grad);
    g.drawPath(tri);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    QPainterPath bar;
    // The bar narrows from 4 pixels wide at the top to 2.4 at the bottom. The dot below it
    // completes the exclamation mark.
    bar.moveTo(17, 13);
    bar.lineTo(21, 13);
    bar.lineTo(20.2, 25);
    bar.lineTo(17.8, 25);
    bar.closeSubpath();
    g.drawPath(bar);
    g.drawEllipse(QPointF(19, 29.2), 2.0, 2.0);
    return img;
}

// Information sign, 48 x 48: a grey disc with a white "i".
QImage info48()
{
    QImage img = blank(48, 48);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QRadialGradient grad(QPointF(18, 16), 30);
    grad.setColorAt(0, QColor(185, 185, 185));
    grad.setColorAt(1, QColor(105, 105, 105));
    g.setBrush(grad);
    g.setPen(QPen(QColor(90, 90, 90), 1.5));
    g.drawEllipse(QRectF(3, 3, 42, 42));
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(24, 14.5), 3.2, 3.2);
    // The stem is followed by a small foot to its upper left and a wider base under it, which make
    // the "i" shape.
    g.drawRoundedRect(QRectF(21, 20.5, 6, 17), 1.5, 1.5);
    g.drawRoundedRect(QRectF(18.5, 20.5, 6, 3), 1, 1);
    g.drawRoundedRect(QRectF(18.5, 34.5, 11, 3), 1, 1);
    return img;
}

// Title bar close image, 16 x 16: a grey 8 x 8 diagonal cross with two-pixel strokes.
QImage titleClose()
{
    QImage img = blank(16, 16);
    const QRgb grey = qRgb(128, 128, 128);
    // x==y or x==y+1 gives a two-pixel main diagonal, and x+y==7 or 8 gives the other diagonal.
    // The offset 4 centres the 8 x 8 cross. Example row 0: x = 0, 1 and 7 are set.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x == y || x == y + 1 || x + y == 7 || x + y == 8) img.setPixel(4 + x, 4 + y, grey);
    return img;
}

// Tip balloon close image, 11 x 11: a red square with curved corners and a white cross.
QImage tipsClose()
{
    QImage img = blank(11, 11);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, 11);
    grad.setColorAt(0, QColor(240, 90, 70));
    grad.setColorAt(1, QColor(196, 30, 20));
    g.setPen(QPen(QColor(160, 20, 10), 1));
    g.setBrush(grad);
    g.drawRoundedRect(QRectF(0.5, 0.5, 10, 10), 2.5, 2.5);
    g.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(3.3, 3.3), QPointF(7.7, 7.7));
    g.drawLine(QPointF(7.7, 3.3), QPointF(3.3, 7.7));
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    // Created before any image work so that Qt's painting and image writers have an application
    // object.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_control_art <output folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // The folder's parents are created too. The result is not checked, and a folder that cannot be
    // made shows up as save failures.
    QDir().mkpath(g_out);
    const QImage tips = tipBalloon();
    bool ok = save(tips, "TIPS.bmp", "bmp");
    // Flipping vertically puts the pointer on the bottom edge for the second balloon.
    ok = save(tips.mirrored(false, true), "TIPS2.bmp", "bmp") && ok;
    // Each save comes before `&& ok`, so every image is still tried after a failure. The exit code
    // is 1 if any write failed, 2 on a missing argument, else 0.
    ok = save(thumb(), "scroll2_thumb.png") && ok;
    ok = save(captionTip(), "caption_tip.png") && ok;
    ok = save(warning38(), "info_warning38.png") && ok;
    ok = save(info48(), "info_sign48.png") && ok;
    ok = save(titleClose(), "title_close.png") && ok;
    ok = save(tipsClose(), "tips_close.png") && ok;
    return ok ? 0 : 1;
}
