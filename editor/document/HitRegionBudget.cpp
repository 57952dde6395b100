#include "editor/document/HitRegionBudget.h"

#include "editor/document/HitRegion.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <vector>

namespace hitregion {
namespace {

// Runs of pixels with alpha >= level; a large image in bands of rows across the cores.
int64_t CountRuns(const QImage& img, int level)
{
    const int w = img.width(), h = img.height();
    const int bands = int(std::clamp<int64_t>(int64_t(w) * h >> 20, 1, std::min(h, 16)));
    std::vector<int64_t> counts(size_t(bands), 0);
    platform::ParallelFor(bands, [&](int b) {
        int64_t count = 0;
        for (int y = int(int64_t(h) * b / bands), end = int(int64_t(h) * (b + 1) / bands); y < end; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            bool in = false;
            for (int x = 0; x < w; ++x) {
                const bool on = int(qAlpha(row[x])) >= level;
                count += on && !in;
                in = on;
            }
        }
        counts[size_t(b)] = count;
    });
    int64_t all = 0;
    for (int64_t c : counts) all += c;
    return all;
}

// The box around the pixels with alpha >= level.
QRect OpaqueBox(const QImage& img, int level)
{
    const int w = img.width(), h = img.height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (int(qAlpha(row[x])) < level) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The most runs an image of w x h can have.
int64_t WorstRuns(int64_t w, int64_t h) { return h * ((w + 1) / 2); }

}  // namespace

void BuildWithinBudget(const std::vector<IconLayer*>& layers, int32_t level, int64_t& rects, int64_t maxRects)
{
    enum Kind { Exact, Count, Box };
    const int32_t n = int32_t(layers.size());
    std::vector<Kind> kind(layers.size(), Exact);
    std::vector<int64_t> runs(layers.size(), 0);
    // Exact while the worst case fits: such a layer is not counted first.
    for (int32_t i = 0; i < n; ++i) {
        const QImage& img = layers[size_t(i)]->Image;
        const int64_t worst = WorstRuns(img.width(), img.height());
        if (rects + worst <= maxRects) rects += worst;
        else kind[size_t(i)] = Count;
    }
    platform::ParallelFor(n, [&](int32_t i) {
        if (kind[size_t(i)] == Count) runs[size_t(i)] = CountRuns(layers[size_t(i)]->Image, level);
        return true;
    });
    for (int32_t i = 0; i < n; ++i) {
        if (kind[size_t(i)] != Count) continue;
        if (rects + runs[size_t(i)] <= maxRects) rects += runs[size_t(i)];
        else kind[size_t(i)] = Box;
    }
    platform::ParallelFor(n, [&](int32_t i) {
        IconLayer& l = *layers[size_t(i)];
        if (kind[size_t(i)] == Box) l.HitRegion = QRegion(OpaqueBox(l.Image, level));
        else l.HitRegion = Build(l, level);
        return true;
    });
    // The worst case was held back for the exact ones: keep what they took.
    for (int32_t i = 0; i < n; ++i) {
        const IconLayer& l = *layers[size_t(i)];
        if (kind[size_t(i)] == Exact) rects += l.HitRegion.rectCount() - WorstRuns(l.Image.width(), l.Image.height());
    }
}

}  // namespace hitregion
