#include "platform/Resample.h"

#include "platform/ParallelFor.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::resample {

namespace {

// The source pixels one output pixel takes along a side, with their weights.
struct Taps {
    std::vector<int> first;    // per output pixel: its first source pixel
    std::vector<int> count;    // per output pixel: how many
    std::vector<size_t> at;    // per output pixel: where its weights start in `weights`
    std::vector<float> weights;
};

// The filter: a triangle one source pixel wide each side, widened along a side that shrinks to
// one output pixel each side (a prefilter that removes the detail the output cannot hold).
double Triangle(double x)
{
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

// Output pixel i covers [i, i + 1) of the drawn span [0, drawn), which holds the `src` pixels.
Taps SideTaps(int src, int out, double drawn)
{
    Taps t;
    t.first.resize(size_t(out));
    t.count.resize(size_t(out));
    t.at.resize(size_t(out));
    const double perOut = double(src) / drawn;  // source pixels per output pixel
    const double scale = std::max(perOut, 1.0);  // the filter's width, in source pixels
    std::vector<double> w;
    for (int i = 0; i < out; ++i) {
        t.at[size_t(i)] = t.weights.size();
        t.first[size_t(i)] = 0;
        t.count[size_t(i)] = 0;
        const double cover = std::min(double(i + 1), drawn) - i;  // the part inside the rectangle
        if (cover <= 0) continue;
        const double centre = (i + 0.5 * cover) * perOut;  // in source pixels
        // Taps outside the source are left out and the others weigh the more.
        const int k0 = std::max(0, int(std::floor(centre - scale))), k1 = std::min(src, int(std::ceil(centre + scale)));
        w.clear();
        double sum = 0;
        for (int k = k0; k < k1; ++k) {
            w.push_back(Triangle((k + 0.5 - centre) / scale));
            sum += w.back();
        }
        if (sum <= 0) continue;
        // Zero weights at the ends are dropped.
        size_t a = 0, b = w.size();
        while (a < b && w[a] == 0) ++a;
        while (b > a && w[b - 1] == 0) --b;
        t.first[size_t(i)] = k0 + int(a);
        t.count[size_t(i)] = int(b - a);
        for (size_t j = a; j < b; ++j) t.weights.push_back(float(w[j] / sum * cover));
    }
    return t;
}

}  // namespace

QImage DrawInto(const QImage& source, QSize out, QSizeF drawn)
{
    if (source.isNull() || out.isEmpty() || !(drawn.width() > 0) || !(drawn.height() > 0)) return {};
    // Straight colours, weighted by alpha here in full precision: a pixel drawn at its own size
    // keeps its bytes, also where it is nearly transparent.
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    QImage dst(out, QImage::Format_ARGB32);
    if (src.isNull() || dst.isNull()) return {};
    const int sw = src.width(), sh = src.height(), ow = out.width(), oh = out.height();
    const Taps tx = SideTaps(sw, ow, drawn.width());
    const Taps ty = SideTaps(sh, oh, drawn.height());

    const int bands = std::clamp(int(int64_t(sw) * oh / (256 * 1024)), 1, std::max(1, QThread::idealThreadCount()));
    platform::ParallelFor(bands, [&](int band) {
        const int y0 = int(int64_t(oh) * band / bands), y1 = int(int64_t(oh) * (band + 1) / bands);
        std::vector<float> column(size_t(sw) * 4);  // one output row, resampled down the side only
        for (int y = y0; y < y1; ++y) {
            std::fill(column.begin(), column.end(), 0.0f);
            const float* wy = ty.weights.data() + ty.at[size_t(y)];
            for (int j = 0; j < ty.count[size_t(y)]; ++j) {
                const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(ty.first[size_t(y)] + j));
                const float w = wy[j];
                for (int x = 0; x < sw; ++x) {
                    const QRgb p = row[x];
                    const float wa = w * float(qAlpha(p));
                    float* c = &column[size_t(x) * 4];
                    c[0] += wa;
                    c[1] += wa * float(qRed(p));
                    c[2] += wa * float(qGreen(p));
                    c[3] += wa * float(qBlue(p));
                }
            }
            auto* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
            for (int x = 0; x < ow; ++x) {
                float a = 0, r = 0, g = 0, b = 0;
                const float* wx = tx.weights.data() + tx.at[size_t(x)];
                for (int j = 0; j < tx.count[size_t(x)]; ++j) {
                    const float* c = &column[size_t(tx.first[size_t(x)] + j) * 4];
                    a += wx[j] * c[0];
                    r += wx[j] * c[1];
                    g += wx[j] * c[2];
                    b += wx[j] * c[3];
                }
                const long alpha = std::clamp(std::lrint(a), 0L, 255L);
                if (alpha == 0) {
                    line[x] = 0;
                    continue;
                }
                const auto byte = [a](float v) { return int(std::clamp(std::lrint(v / a), 0L, 255L)); };  // straight
                line[x] = qRgba(byte(r), byte(g), byte(b), int(alpha));
            }
        }
    });
    return dst;
}

}  // namespace platform::resample
