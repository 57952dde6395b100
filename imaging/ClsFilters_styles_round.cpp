// Rounded-square and circle backgrounds, their outline path, and the radial light.
#include "imaging/ClsFilters.h"

#include "imaging/ModGdiPlus.h"
#include "imaging/PixelView.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A transparent oW x oH background and a painter set for it: source-over, smooth image
// scaling, shapes filled without antialiasing.
bool newBackground(int32_t oW, int32_t oH, QImage& img)
{
    // Cleared first, so every early return leaves a null image; a non-positive size fails without
    // a message.
    img = QImage();
    if (oW < 1 || oH < 1) return false;
    // Far beyond any page: refused before asking the allocator, which may overcommit.
    constexpr int64_t kMaxPixels = int64_t(1) << 26;
    QImage bg;
    // The product is formed in 64 bits, so 40000 x 40000 cannot overflow and is refused. An
    // oversized canvas and a failed allocation both reach the message box.
    if (int64_t(oW) * oH <= kMaxPixels) bg = QImage(oW, oH, QImage::Format_ARGB32);
    if (bg.isNull()) {
        platform::MsgBox(QStringLiteral("Out of memory"), platform::MsgOkOnly);
        return false;
    }
    bg.fill(Qt::transparent);
    img = bg;
    return true;
}

void setupBackgroundPainter(QPainter& g)
{
    // Shapes are drawn as plain fills, with no outline and hard edges, over the transparent
    // canvas.
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
}

}  // namespace

void ClsFilters::RoundShape(QPainter* Graph, const QBrush& mFillColor, float x, float y, float Width, float Height,
                            int32_t RoundValue, bool isFill, QPainterPath& mPath)
{
    // The corner size is RoundValue itself. The cubic's control points sit at its half, so each
    // corner bows toward the box corner without reaching it.
    const double r = RoundValue;
    const double half = r / 2;                      // three corners use the exact half
    // With RoundValue 5, three corners use 2.5 and the top-right uses 2, so that corner is
    // slightly flatter.
    const double halfInt = num::IDiv(RoundValue, 2);  // the top-right corner the integer half
    // Each straight span is kept at least r long, so the shape is never narrower than 2r. With
    // Width 20 and r 16, w1 becomes 16 and the right edge lands at x + 32, past Width.
    double w1 = Width - r;
    if (w1 < r) w1 = r;
    double h1 = Height - r;
    if (h1 < r) h1 = r;

    QPainterPath p;
    p.setFillRule(Qt::OddEvenFill);
    p.moveTo(x, y + r);
    p.cubicTo(x, y + half, x + half, y, x + r, y);                                   // top-left corner
    p.cubicTo(x + r, y, x + w1, y, x + w1, y);                                       // top edge
    p.cubicTo(x + w1 + halfInt, y, x + w1 + r, y + halfInt, x + w1 + r, y + r);      // top-right corner
    // Each edge is a cubic whose control points lie on the edge's own line, so it draws straight.
    p.cubicTo(x + w1 + r, y + h1, x + w1 + r, y + r, x + w1 + r, y + h1);            // right edge
    p.cubicTo(x + w1 + r, y + h1 + half, x + w1 + half, y + h1 + r, x + w1, y + h1 + r);  // bottom-right
    p.cubicTo(x + w1, y + h1 + r, x + r, y + h1 + r, x + r, y + h1 + r);             // bottom edge
    p.cubicTo(x + half, y + h1 + r, x, y + h1 + half, x, y + h1);                    // bottom-left corner
    p.cubicTo(x, y + h1, x, y + r, x, y + r);                                        // left edge
    p.closeSubpath();
    mPath = p;
    // mPath is always set; it is painted only when a fill is asked for and a painter exists.
    if (isFill && Graph) Graph->fillPath(mPath, mFillColor);
}

bool ClsFilters::iOSStyle(int32_t mBgColor1, int32_t /*mBgColor2*/, int32_t oW, int32_t oH, float rX, float rY,
                          float& rW, float& rH, QImage& rImg, QPainterPath& rPath)
{
    if (!newBackground(oW, oH, rImg)) return false;
    // Corner size is a sixth of the shorter side in integers: 120 x 90 gives 15.
    const int32_t r = num::IDiv(std::min(oW, oH), 6);
    {
        // The painter lives in its own block, so it has finished with rImg before the sizes are
        // returned.
        QPainter g(&rImg);
        setupBackgroundPainter(g);
        RoundShape(&g, QBrush(ModGdiPlus::ToQColor(mBgColor1)), rX, rY, float(oW), float(oH), r, true, rPath);
    }
    rW = float(oW);
    rH = float(oH);
    return true;
}

bool ClsFilters::iCircleStyle(int32_t mBgColor1, int32_t /*mBgColor2*/, int32_t oW, int32_t oH, float /*rX*/,
                              float /*rY*/, float& rW, float& rH, QImage& rImg, QPainterPath& /*rPath*/)
{
    if (!newBackground(oW, oH, rImg)) return false;
    const int32_t D = std::min(oW, oH);
    {
        QPainter g(&rImg);
        setupBackgroundPainter(g);
        g.setBrush(ModGdiPlus::ToQColor(mBgColor1));
        // The circle's diameter is the shorter side, centred on the other axis: 120 x 90 draws at
        // (15, 0), size 90.
        g.drawEllipse(QRectF(num::IDiv(oW - D, 2), num::IDiv(oH - D, 2), D, D));
    }
    rW = float(oW);
    rH = float(oH);
    return true;
}

void ClsFilters::UpdateiOSstylePath(QPainter* mG, int32_t oW, int32_t oH, float oX, float oY, QPainterPath& rPath)
{
    // Uses the same corner formula as iOSStyle, so the path matches the painted shape at the new
    // position without painting.
    RoundShape(mG, QBrush(), oX, oY, float(oW), float(oH), num::IDiv(std::min(oW, oH), 6), false, rPath);
}

void ClsFilters::i3Dstyle(QPainter* /*mG*/, QImage& img, int32_t& x, int32_t& y, int32_t& d, int32_t Pressure)
{
    // x, y and d are outputs, zeroed so a null image reports no light.
    x = y = d = 0;
    if (img.isNull()) return;
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);

    QRegion shape;
    CreateRegion(nullptr, img, shape, 150);
    const QRect b = shape.boundingRect();
    const int W = img.width(), H = img.height();

    // d is the longer side of the shape's bounds, and x, y its top-left corner. Bounds at (10, 20)
    // sized 60 x 30 give d 60.
    d = std::max(b.width(), b.height());
    const double P = double(Pressure) * 5;
    x = b.x();
    y = b.y();
    if (d == 0) return;  // no shape: no distance lies below 0
    // The light's centre lies a third of d inside the corner: (30, 40) for the example above.
    const float cx = float(x + d / 3);
    const float cy = float(y + d / 3);

    const int left = std::max(0, x - d);
    const int top = std::max(0, y - d);
    const int right = std::min(W - 1, x + d);
    const int bottom = std::min(H - 1, y + d);
    // A window clipped to a single row or column, or to nothing, leaves the image unchanged.
    if (right <= left || bottom <= top) return;

    PixelView v(img);
    auto light = [](uint8_t c, double gain) {
        double val = c + gain;
        if (val < 0) val = 0;
        if (val > 255) val = 255;
        return uint8_t(std::nearbyint(val));
    };
    for (int py = top; py <= bottom; ++py) {
        BGRA* row = v.row(py);
        const float dy = float(py) - cy;
        for (int px = left; px <= right; ++px) {
            const float dx = float(px) - cx;
            const double dist = std::sqrt(double(dx) * dx + double(dy) * dy);
            if (dist >= d) continue;
            // The gain falls linearly from Pressure x 5 at the centre to 0 at distance d. A
            // negative pressure darkens, and alpha is left alone.
            const double gain = (1.0 - dist / d) * P;
            BGRA& p = row[px];
            p.r = light(p.r, gain);
            p.g = light(p.g, gain);
            p.b = light(p.b, gain);
        }
    }
}
