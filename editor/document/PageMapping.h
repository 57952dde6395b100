#pragma once
// The one conversion between canvas pixels and page pixels. The canvas shows page pixel
// (px, py) on every canvas pixel whose centre lies over it; the painting, the tools, the
// colour pick, the selection frame and the tool outline all go through this type, so each
// acts on the pixel that is shown. Integer arithmetic only: the zoom is a whole number of
// tenths and the painted page size is derived from it, so nothing drifts.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace canvas {

// A zoom factor as whole tenths (0.6000000000000001 is 6).
inline int ZoomTenths(double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0) return 0;
    return int(std::min(std::nearbyint(zoom * 10.0), 1.0e6));
}

// Painted length of `side` page pixels at a zoom of `tenths`: side * tenths / 10 to the
// nearest whole pixel, halves to even.
inline int ZoomedLength(int side, int tenths)
{
    const int64_t n = int64_t(side) * tenths;
    int64_t q = n / 10;
    const int64_t r = n % 10;
    if (r > 5 || (r == 5 && (q & 1))) ++q;
    return int(std::clamp<int64_t>(q, 0, INT32_MAX));
}

struct PageMap {
    int x0 = 0, y0 = 0;  // canvas pixel where page pixel (0, 0) starts
    int zw = 0, zh = 0;  // painted size of the page
    int pw = 0, ph = 0;  // page size

    bool Usable() const { return zw > 0 && zh > 0 && pw > 0 && ph > 0; }

    // Page column (row) shown on canvas column c (row r); outside the page it runs on past
    // the edges (-1 left of the page, pw right of it, and so on).
    int PageX(int c) const { return Down(int64_t(2 * (int64_t(c) - x0) + 1) * pw, 2 * int64_t(zw)); }
    int PageY(int r) const { return Down(int64_t(2 * (int64_t(r) - y0) + 1) * ph, 2 * int64_t(zh)); }
    // First canvas column (row) that shows page column p (row p); p = pw gives the column
    // just right of the page.
    int CanvasX(int p) const { return x0 + Up(int64_t(2 * int64_t(p) * zw - pw), 2 * int64_t(pw)); }
    int CanvasY(int p) const { return y0 + Up(int64_t(2 * int64_t(p) * zh - ph), 2 * int64_t(ph)); }
    // Canvas pixels that show the page rectangle r.
    QRect ToCanvas(const QRect& r) const
    {
        const int l = CanvasX(r.x()), t = CanvasY(r.y());
        return {l, t, CanvasX(r.x() + r.width()) - l, CanvasY(r.y() + r.height()) - t};
    }
    // Page pixel shown on a canvas point (the canvas pixel that holds it).
    QPoint ToPage(double x, double y) const { return {PageX(Pixel(x)), PageY(Pixel(y))}; }

    // The canvas pixels of `area` that show the page, each taken from the page pixel it shows.
    // `area` in canvas pixels; the result's top-left is at `placed`. Null when none shows.
    QImage Paint(const QImage& page, const QRect& area, QPoint& placed) const
    {
        if (!Usable() || page.isNull()) return {};
        const QRect r = area & QRect(x0, y0, zw, zh);
        if (r.isEmpty()) return {};
        const QImage src = page.format() == QImage::Format_ARGB32_Premultiplied
                               ? page
                               : page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage out(r.size(), QImage::Format_ARGB32_Premultiplied);
        if (out.isNull()) return {};
        std::vector<int> cols(size_t(r.width()));
        for (int i = 0; i < r.width(); ++i) cols[size_t(i)] = std::clamp(PageX(r.x() + i), 0, src.width() - 1);
        int lastRow = -1;
        for (int j = 0; j < r.height(); ++j) {
            const int py = std::clamp(PageY(r.y() + j), 0, src.height() - 1);
            auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(j));
            if (py == lastRow) {
                std::copy_n(reinterpret_cast<const uint32_t*>(out.constScanLine(j - 1)), r.width(), dst);
                continue;
            }
            const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(py));
            for (int i = 0; i < r.width(); ++i) dst[i] = s[cols[size_t(i)]];
            lastRow = py;
        }
        placed = r.topLeft();
        return out;
    }

private:
    static int Pixel(double v)
    {
        if (!std::isfinite(v)) return 0;
        return int(std::clamp(std::floor(v), -1.0e9, 1.0e9));
    }
    static int Down(int64_t a, int64_t b)
    {
        if (b <= 0) return 0;
        const int64_t q = a / b;
        return int(std::clamp<int64_t>((a % b != 0 && a < 0) ? q - 1 : q, INT32_MIN, INT32_MAX));
    }
    static int Up(int64_t a, int64_t b)
    {
        if (b <= 0) return 0;
        const int64_t q = a / b;
        return int(std::clamp<int64_t>((a % b != 0 && a > 0) ? q + 1 : q, INT32_MIN, INT32_MAX));
    }
};

}  // namespace canvas
