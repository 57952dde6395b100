// Hit regions and edge antialiasing: the two pixel members most others rest on.
#include "imaging/ClsFilters.h"

#include "imaging/PixelView.h"
#include "platform/ParallelFor.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

QImage asArgb(const QImage& img)
{
    return img.format() == QImage::Format_ARGB32 ? img : img.convertToFormat(QImage::Format_ARGB32);
}

// Fills a run of row y from P = x towards `dir`, n pixels long, with C's colour at alpha
// A \ 2 at P, A \ 3 next, ... A \ (n + 1) at the far end.
inline void fillStep(BGRA* target, int x, int dir, int n, const BGRA& c)
{
    for (int j = 0; j < n; ++j) {
        BGRA& p = target[x + dir * j];
        p.b = c.b;
        p.g = c.g;
        p.r = c.r;
        p.a = static_cast<uint8_t>(c.a / (j + 2));
    }
}

// Scans row y from x in direction dir (-1 or +1) against the tested row. Returns the run
// length n >= 1 when the tested row turns transparent before row y meets an opaque pixel,
// 0 when the case is abandoned or the scan leaves the image.
inline int scanStep(const BGRA* row, const BGRA* tested, int x, int dir, int w)
{
    for (int i = x; i >= 0 && i < w; i += dir) {
        if (row[i].a != 0) return 0;
        if (tested[i].a == 0) return i > x ? i - x : x - i;
    }
    return 0;
}

// Runs of rows [y0, y1) of the columns [x0, x1) whose alpha is >= level, appended to `runs`:
// one rectangle a run, rows with the same runs as the band above merged into it (taller
// rectangles), which is the banded form QRegion keeps itself, so equal pixel sets compare equal.
void BandRuns(const ConstPixelView& view, int x0, int x1, int y0, int y1, int32_t level, std::vector<QRect>& runs)
{
    runs.reserve(size_t(y1 - y0) * 2);
    size_t bandStart = 0;  // first rectangle of the current band
    for (int y = y0; y < y1; ++y) {
        const BGRA* row = view.row(y);
        const size_t rowStart = runs.size();
        int x = x0;
        while (x < x1) {
            while (x < x1 && int32_t(row[x].a) < level) ++x;
            if (x >= x1) break;
            const int start = x;
            while (x < x1 && int32_t(row[x].a) >= level) ++x;
            runs.emplace_back(start, y, x - start, 1);
        }
        const size_t n = runs.size() - rowStart;
        if (n == 0) continue;
        bool same = rowStart - bandStart == n && runs[bandStart].bottom() == y - 1;
        for (size_t i = 0; same && i < n; ++i)
            same = runs[bandStart + i].left() == runs[rowStart + i].left() &&
                   runs[bandStart + i].width() == runs[rowStart + i].width();
        if (same) {
            for (size_t i = 0; i < n; ++i) runs[bandStart + i].setBottom(y);
            runs.resize(rowStart);
        } else {
            bandStart = rowStart;
        }
    }
}

// Appends the runs of the rows below those of `runs`, their first band merged into the last
// band of `runs` when it continues it: what BandRuns makes of both row ranges at once.
void JoinRuns(std::vector<QRect>& runs, const std::vector<QRect>& below)
{
    size_t skip = 0;
    if (!runs.empty() && !below.empty()) {
        size_t last = runs.size(), first = 0;
        while (last > 0 && runs[last - 1].top() == runs.back().top()) --last;
        while (first < below.size() && below[first].top() == below.front().top()) ++first;
        const size_t n = runs.size() - last;
        bool same = n == first && runs.back().bottom() == below.front().top() - 1;
        for (size_t i = 0; same && i < n; ++i)
            same = runs[last + i].left() == below[i].left() && runs[last + i].width() == below[i].width();
        if (same) {
            for (size_t i = 0; i < n; ++i) runs[last + i].setBottom(below.front().bottom());
            skip = n;
        }
    }
    runs.insert(runs.end(), below.begin() + qsizetype(skip), below.end());
}

// Region of the pixels of `area` (inside the image) whose alpha is >= level. Each pixel is read
// once and each run costs one rectangle: the time follows the pixels and runs, never their
// product. A large area is read in bands of rows across the cores (a layer just opened).
QRegion RunsRegion(const ConstPixelView& view, const QRect& area, int32_t level)
{
    const int x0 = area.left(), x1 = area.left() + area.width();
    constexpr int64_t kPixelsPerBand = 1 << 20;
    const int bands = int(std::clamp<int64_t>(int64_t(area.width()) * area.height() / kPixelsPerBand, 1,
                                              std::min(area.height(), 16)));
    std::vector<QRect> runs;
    if (bands == 1) {
        BandRuns(view, x0, x1, area.top(), area.bottom() + 1, level, runs);
    } else {
        std::vector<std::vector<QRect>> parts(static_cast<size_t>(bands));
        platform::ParallelFor(bands, [&](int b) {
            const int y0 = area.top() + int(int64_t(area.height()) * b / bands);
            const int y1 = area.top() + int(int64_t(area.height()) * (b + 1) / bands);
            BandRuns(view, x0, x1, y0, y1, level, parts[size_t(b)]);
        });
        for (const std::vector<QRect>& part : parts) JoinRuns(runs, part);
    }
    QRegion r;
    if (!runs.empty()) r.setRects(runs.data(), int(runs.size()));
    return r;
}

}  // namespace

void ClsFilters::CreateRegion(QPainter* /*Grap*/, const QImage& img, QRegion& rRegion, int32_t Level)
{
    rRegion = QRegion();
    if (img.isNull()) return;
    const QImage src = asArgb(img);
    rRegion = RunsRegion(ConstPixelView(src), src.rect(), Level);
}

void ClsFilters::AntialiasEdge(QImage& img, int32_t /*Level*/)
{
    if (img.isNull()) return;
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
    PixelView dst(img);
    const int w = dst.width();
    const int h = dst.height();

    // Every test reads the unchanged source. Fills only touch row y, so the source is the
    // saved copies of rows y - 1 and y plus row y + 1 of the image itself, which is not
    // written yet: two row buffers instead of a copy of the whole image.
    std::vector<BGRA> savedAbove(static_cast<size_t>(w)), savedRow(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        BGRA* out = dst.row(y);
        std::swap(savedAbove, savedRow);
        std::copy(out, out + w, savedRow.begin());
        const BGRA* row = savedRow.data();
        const BGRA* above = y > 0 ? savedAbove.data() : nullptr;
        const BGRA* below = y + 1 < h ? dst.row(y + 1) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (row[x].a != 0) continue;
            const bool right = x + 1 < w && row[x + 1].a != 0;
            const bool left = x > 0 && row[x - 1].a != 0;
            if (!right && !left) continue;
            // Cases in their fixed order: below+right, below+left, above+right, above+left.
            if (below && below[x].a != 0) {
                if (right) {
                    if (int n = scanStep(row, below, x, -1, w)) fillStep(out, x, -1, n, row[x + 1]);
                }
                if (left) {
                    if (int n = scanStep(row, below, x, +1, w)) fillStep(out, x, +1, n, row[x - 1]);
                }
            }
            if (above && above[x].a != 0) {
                if (right) {
                    if (int n = scanStep(row, above, x, -1, w)) fillStep(out, x, -1, n, row[x + 1]);
                }
                if (left) {
                    if (int n = scanStep(row, above, x, +1, w)) fillStep(out, x, +1, n, row[x - 1]);
                }
            }
        }
    }
}
