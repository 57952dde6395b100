// Reflection, shade and drop shadow layers, and the two erasers.
#include "imaging/ClsFilters.h"

#include "imaging/PixelView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Brush sizes beyond any image's side erase nothing.
constexpr int32_t kMaxEraser = 1 << 21;

QImage argbCopy(const QImage& img)
{
    if (img.isNull()) return {};
    QImage copy = img.format() == QImage::Format_ARGB32 ? img.copy() : img.convertToFormat(QImage::Format_ARGB32);
    return copy;
}

// Alpha of row y scaled by y / H (integer division): row 0 transparent, the last row keeps
// (H - 1) / H.
void fadeToTop(QImage& img, bool black)
{
    PixelView v(img);
    const int64_t H = v.height();
    for (int y = 0; y < v.height(); ++y) {
        BGRA* row = v.row(y);
        for (int x = 0; x < v.width(); ++x) {
            BGRA& p = row[x];
            if (black) p.b = p.g = p.r = 0;
            p.a = uint8_t((int64_t(p.a) * y) / H);
        }
    }
}

// Largest canvas Shadow builds (pixels); beyond it the result is a null image.
constexpr int64_t kMaxShadowPixels = int64_t(1) << 26;

}  // namespace

void ClsFilters::Reflection(const QImage& oImg, QImage& nImg, int32_t& topOff)
{
    nImg = argbCopy(oImg);
    topOff = 0;
    if (nImg.isNull()) return;
    const ConstPixelView v(nImg);
    int maxY = 0;
    for (int y = v.height() - 1; y >= 0 && maxY == 0; --y) {
        const BGRA* row = v.row(y);
        for (int x = 0; x < v.width(); ++x)
            if (row[x].a >= 150) {
                maxY = y;
                break;
            }
    }
    fadeToTop(nImg, false);
    topOff = nImg.height() - maxY - 1;
}

void ClsFilters::GradientBlack(const QImage& oImg, QImage& nImg)
{
    nImg = argbCopy(oImg);
    if (nImg.isNull()) return;
    fadeToTop(nImg, true);
}

void ClsFilters::Shadow(const QImage& oImg, QImage& nImg, int16_t Level)
{
    // oImg and nImg may be the same variable (the layer's image replaced by its shadow).
    const QImage src = oImg.format() == QImage::Format_ARGB32 ? oImg : oImg.convertToFormat(QImage::Format_ARGB32);
    nImg = QImage();
    if (src.isNull()) return;
    const int L = std::max<int>(0, Level);
    const int W = src.width(), H = src.height();
    const int64_t W2 = int64_t(W) + 2 * L, H2 = int64_t(H) + 2 * L;
    if (W2 * H2 > kMaxShadowPixels) return;
    QImage out(int(W2), int(H2), QImage::Format_ARGB32);
    if (out.isNull()) return;
    out.fill(Qt::transparent);

    // Summed-area table of the working alpha (the source at the canvas's top-left corner,
    // 0 elsewhere), so each block sum costs four reads whatever the radius.
    const int cw = int(W2), ch = int(H2);
    std::vector<int64_t> sat(size_t(cw + 1) * size_t(ch + 1), 0);
    const ConstPixelView sv(src);
    for (int y = 0; y < ch; ++y) {
        const BGRA* row = y < H ? sv.row(y) : nullptr;
        int64_t rowSum = 0;
        int64_t* cur = sat.data() + size_t(y + 1) * size_t(cw + 1);
        const int64_t* prev = sat.data() + size_t(y) * size_t(cw + 1);
        for (int x = 0; x < cw; ++x) {
            if (row && x < W) rowSum += row[x].a;
            cur[x + 1] = prev[x + 1] + rowSum;
        }
    }
    auto at = [&](int x, int y) { return sat[size_t(y) * size_t(cw + 1) + size_t(x)]; };

    PixelView ov(out);
    for (int y = 0; y < ch; ++y) {
        const int y0 = std::max(0, y - L), y1 = std::min(ch - 1, y + L);
        const BGRA* srow = y < H ? sv.row(y) : nullptr;
        BGRA* orow = ov.row(y);
        for (int x = 0; x < cw; ++x) {
            const int x0 = std::max(0, x - L), x1 = std::min(cw - 1, x + L);
            // The centre counts once on its own and once more inside its block.
            const int64_t own = (srow && x < W) ? srow[x].a : 0;
            const int64_t sum = own + at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
            const int64_t count = 1 + int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
            orow[x].a = uint8_t(sum / count);
        }
    }
    nImg = out;
}

void ClsFilters::EraseColor(QImage& img, int32_t x, int32_t y, int32_t Opacity)
{
    if (img.isNull()) return;
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    PixelView v(img);
    BGRA& p = v(x, y);
    const double val = std::nearbyint(double(p.a) * (double(Opacity) / 100.0));
    if (val < 0 || val > 255) return;  // an alpha outside 0..255 leaves the pixel as it was
    p.a = uint8_t(val);
}

QRect ClsFilters::EraseToolBox(int32_t x, int32_t y, int32_t d)
{
    if (d < 1 || d > kMaxEraser) return {};
    // Held far off any image where a side would not fit an int.
    const auto at = [](int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
    const int64_t left = int64_t(x) - d / 2, top = int64_t(y) - d / 2;
    return QRect(QPoint(at(left), at(top)), QPoint(at(left + d - 1), at(top + d - 1)));
}

void ClsFilters::EraseTool(QPainter* /*hdc*/, QImage& img, int32_t x, int32_t y, int32_t d, int32_t Pressure,
                           bool /*isLoad*/)
{
    if (img.isNull()) return;
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
    const QRect box = EraseToolBox(x, y, d);
    const QRect area = box & img.rect();
    if (area.isEmpty()) return;
    // The disc fills the box: its middle is pixel (x, y)'s centre for an odd size, the corner
    // above and left of it for an even one, where the four pixels around it take the full
    // strength.
    const double r = d / 2.0;
    const double cx = double(x) - d / 2 + (d - 1) / 2.0, cy = double(y) - d / 2 + (d - 1) / 2.0;
    const double full = d % 2 ? 0.0 : std::sqrt(0.5);
    const double P = Pressure >= 50 ? 255.0 : double(Pressure) * 5;

    PixelView v(img);
    for (int py = area.top(); py <= area.bottom(); ++py) {
        BGRA* row = v.row(py);
        const double dy = py - cy;
        for (int px = area.left(); px <= area.right(); ++px) {
            const double dx = px - cx;
            const double dist = std::sqrt(dx * dx + dy * dy);
            if (dist >= r) continue;
            double val = std::nearbyint(row[px].a - std::min(1.0, (r - dist) / (r - full)) * P);
            if (val < 0) val = 0;
            // A negative pressure would raise alpha; the eraser never does.
            if (val < row[px].a) row[px].a = uint8_t(val);
        }
    }
}
