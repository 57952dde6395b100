// Glass highlight, fold overlay and the Fresh engine.
#include "imaging/ClsFilters.h"

#include "imaging/PixelView.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kShapeAlpha = 150;

QImage asArgb(const QImage& img)
{
    return img.format() == QImage::Format_ARGB32 ? img : img.convertToFormat(QImage::Format_ARGB32);
}

// A style that cannot get its images says so, as every style reports a failure, and
// hands back no result.
bool outOfMemory()
{
    platform::MsgBox(QStringLiteral("Out of memory"), platform::MsgOkOnly);
    return false;
}

void clearResult(QImage& rImg, float& rX, float& rY, int32_t& rW, int32_t& rH)
{
    rImg = QImage();
    rX = rY = 0;
    rW = rH = 0;
}

// Bounds of the pixels whose alpha reaches kShapeAlpha (same pixels as CreateRegion at 150).
QRect shapeBounds(const ConstPixelView& v)
{
    int left = v.width(), top = -1, right = -1, bottom = -1;
    for (int y = 0; y < v.height(); ++y) {
        const BGRA* row = v.row(y);
        int first = -1, last = -1;
        for (int x = 0; x < v.width(); ++x) {
            if (row[x].a >= kShapeAlpha) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels of the shape that survive a cut; the predicate says whether (x, y) is cut away.
// Returns the bounds of what remains and marks those pixels in `keep` (one byte a pixel).
template <typename Cut>
QRect remainingPixels(const ConstPixelView& v, std::vector<uint8_t>& keep, Cut cut)
{
    const int w = v.width();
    keep.assign(size_t(w) * size_t(v.height()), 0);
    int left = w, top = -1, right = -1, bottom = -1;
    for (int y = 0; y < v.height(); ++y) {
        const BGRA* row = v.row(y);
        uint8_t* k = keep.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (row[x].a < kShapeAlpha || cut(x, y)) continue;
            k[x] = 1;
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

bool ClsFilters::CrystalStyle(const QImage& mImg, QImage& rImg, float& rX, float& rY, int32_t& rW, int32_t& rH)
{
    clearResult(rImg, rX, rY, rW, rH);
    if (mImg.isNull()) return false;
    const QImage src = asArgb(mImg);
    const ConstPixelView view(src);
    const int W = src.width(), H = src.height();

    const QRect b = shapeBounds(view);
    if (b.isEmpty()) return false;

    // The cut ellipse: three times the shape's width, its height, starting a third down and
    // half a width to the left, so its upper arc falls from right to left.
    const double cutX = b.x() - num::IDiv(b.width(), 2);
    const double cutY = b.y() + num::IDiv(b.height(), 3);
    const double cutW = double(b.width()) * 3;
    const double cutH = b.height();
    const double cx = cutX + cutW / 2, cy = cutY + cutH / 2;
    const double rx = cutW / 2, ry = cutH / 2;
    std::vector<uint8_t> keep;
    const QRect rb = remainingPixels(view, keep, [&](int x, int y) {
        const double dx = (x + 0.5 - cx) / rx;
        const double dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy < 1.0;
    });
    if (rb.isEmpty()) return false;

    // White from alpha 200 at rb's top edge to 20 at its bottom edge, sampled at pixel centres.
    QImage work(W, H, QImage::Format_ARGB32);
    if (work.isNull()) return outOfMemory();
    work.fill(Qt::transparent);
    PixelView out(work);
    for (int y = rb.top(); y <= rb.bottom(); ++y) {
        const double t = (y + 0.5 - rb.top()) / rb.height();
        const uint8_t a = num::CByte(200.0 + (20.0 - 200.0) * t);
        const uint8_t* k = keep.data() + size_t(y) * size_t(W);
        BGRA* row = out.row(y);
        for (int x = rb.left(); x <= rb.right(); ++x)
            if (k[x]) row[x] = BGRA{255, 255, 255, a};
    }

    // Shrink the highlight by 2 pixels over the image's size so a pixel of margin remains.
    QImage result(rb.width(), rb.height(), QImage::Format_ARGB32);
    if (result.isNull()) return outOfMemory();
    result.fill(Qt::transparent);
    if (W > 2 && H > 2) {
        QPainter g(&result);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QRectF(1.0 - rb.x(), 1.0 - rb.y(), W - 2, H - 2), work);
    }
    rImg = result;
    rW = rb.width();
    rH = rb.height();
    rX = float(rb.x());
    rY = float(rb.y());
    return true;
}

bool ClsFilters::OrigamiStyle(const QImage& mImg, int16_t isHorizontal, int32_t mColor1, int32_t mColor2, QImage& rImg,
                              float& rX, float& rY, int32_t& rW, int32_t& rH)
{
    clearResult(rImg, rX, rY, rW, rH);
    if (mImg.isNull()) return false;
    const QImage src = asArgb(mImg);
    const ConstPixelView view(src);

    const QRect b = shapeBounds(view);
    if (b.isEmpty()) return false;
    const bool horizontal = isHorizontal == 1;
    // Everything from the middle on is cut away; an odd size leaves the smaller half.
    const int edge = horizontal ? b.x() + num::IDiv(b.width(), 2) : b.y() + num::IDiv(b.height(), 2);
    std::vector<uint8_t> keep;
    const QRect rb = remainingPixels(view, keep, [&](int x, int y) { return (horizontal ? x : y) >= edge; });
    if (rb.isEmpty()) return false;

    // Gradient from mColor2 at rb's left (top) edge to mColor1 at its right (bottom) edge,
    // channel by channel on straight ARGB, sampled at pixel centres.
    const uint32_t c1 = uint32_t(mColor1), c2 = uint32_t(mColor2);
    auto channel = [](uint32_t c, int shift) { return double((c >> shift) & 0xFF); };
    const int span = horizontal ? rb.width() : rb.height();
    std::vector<BGRA> ramp(static_cast<size_t>(span));
    for (int i = 0; i < span; ++i) {
        const double t = (i + 0.5) / span;
        auto mix = [&](int shift) { return num::CByte(channel(c2, shift) + (channel(c1, shift) - channel(c2, shift)) * t); };
        ramp[size_t(i)] = BGRA{mix(0), mix(8), mix(16), mix(24)};
    }

    QImage result(rb.width(), rb.height(), QImage::Format_ARGB32);
    if (result.isNull()) return outOfMemory();
    result.fill(Qt::transparent);
    PixelView out(result);
    const int W = src.width();
    for (int y = rb.top(); y <= rb.bottom(); ++y) {
        const uint8_t* k = keep.data() + size_t(y) * size_t(W);
        BGRA* row = out.row(y - rb.top());
        for (int x = rb.left(); x <= rb.right(); ++x)
            if (k[x]) row[x - rb.left()] = ramp[size_t(horizontal ? x - rb.left() : y - rb.top())];
    }
    rImg = result;
    rW = rb.width();
    rH = rb.height();
    rX = float(rb.x());
    rY = float(rb.y());
    return true;
}

bool ClsFilters::FreshStyle(const QImage& mImg, float oX, float oY, int32_t /*oW*/, int32_t /*oH*/, QImage& rImg,
                            float& rX, float& rY, int32_t& rW, int32_t& rH)
{
    // The caller may pass its layer's image as both mImg and rImg: read it before any output
    // is written.
    QImage img = mImg.isNull() ? QImage() : asArgb(mImg);
    clearResult(rImg, rX, rY, rW, rH);
    if (img.isNull()) return false;
    rW = img.width();
    rH = img.height();
    // The canvas is the layer's own size: a layer larger than the page is not cut and a
    // smaller one does not grow.
    CreatePath(nullptr, img, rW, rH, -50);
    if (img.isNull()) {
        rW = rH = 0;
        return false;
    }
    rImg = img;
    rX = oX;
    rY = oY;
    return true;
}

void ClsFilters::CreatePath(QPainter* /*Grap*/, QImage& img, int32_t oW, int32_t oH, int32_t Level)
{
    if (img.isNull() || oW < 1 || oH < 1) return;
    const QImage src = asArgb(img);
    const int W = src.width(), H = src.height();
    const double k = -double(Level) / 50.0;

    QImage canvas(oW, oH, QImage::Format_ARGB32);
    if (canvas.isNull()) return;
    canvas.fill(Qt::transparent);
    if (W > 2 && H > 2) {
        QPainter g(&canvas);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QRectF(1, 1, W - 2, H - 2), src);
    }

    if (oW >= W && oH >= H) {
        PixelView v(canvas);
        // Both passes work in place, row by row: the pixels already visited hold new values.
        auto blockMinAlpha = [&](int x, int y) {
            int m = 255;
            for (int yy = std::max(0, y - 1); yy <= std::min(H - 1, y + 1); ++yy) {
                const BGRA* r = v.row(yy);
                for (int xx = std::max(0, x - 1); xx <= std::min(W - 1, x + 1); ++xx) m = std::min<int>(m, r[xx].a);
            }
            return m;
        };

        // Pass 1: smooth and darken the colours near the edge (interior pixels only).
        for (int y = 1; y < H - 1; ++y) {
            BGRA* up = v.row(y - 1);
            BGRA* row = v.row(y);
            BGRA* down = v.row(y + 1);
            for (int x = 1; x < W - 1; ++x) {
                if (blockMinAlpha(x, y) >= 100) continue;
                BGRA& p = row[x];
                p.b = uint8_t((p.b + row[x + 1].b + row[x - 1].b + down[x].b + up[x].b) / 6);
                p.g = uint8_t((p.g + row[x + 1].g + row[x - 1].g + down[x].g + up[x].g) / 6);
                p.r = uint8_t((p.r + row[x + 1].r + row[x - 1].r + down[x].r + up[x].r) / 6);
            }
        }

        // Pass 2: raise the local contrast where the block reaches below alpha 150.
        auto contrast = [k](int c, int m) {
            const double val = std::nearbyint(c - k * (m - c) + 5.0);
            return uint8_t(val < 0 ? 0 : (val > 255 ? 255 : val));
        };
        for (int y = 0; y < H; ++y) {
            const int y0 = std::max(0, y - 1), y1 = std::min(H - 1, y + 1);
            BGRA* row = v.row(y);
            for (int x = 0; x < W; ++x) {
                if (blockMinAlpha(x, y) >= 150) continue;
                const int x0 = std::max(0, x - 1), x1 = std::min(W - 1, x + 1);
                int mb = 0, mg = 0, mr = 0;
                for (int yy = y0; yy <= y1; ++yy) {
                    const BGRA* r = v.row(yy);
                    for (int xx = x0; xx <= x1; ++xx) {
                        mb = std::max<int>(mb, r[xx].b);
                        mg = std::max<int>(mg, r[xx].g);
                        mr = std::max<int>(mr, r[xx].r);
                    }
                }
                BGRA& p = row[x];
                p.b = contrast(p.b, mb);
                p.g = contrast(p.g, mg);
                p.r = contrast(p.r, mr);
            }
        }
    }
    img = canvas;
}
