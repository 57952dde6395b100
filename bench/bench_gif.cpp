// DIBSave::Save of a 512 x 512 photo-like page as GIF (the image buffer's own writer, not the
// export path of the menu: see BM_GifExportFromWindow512 in bench_export); reports the PSNR over
// opaque pixels.
// With VC_GIF_BENCH_OUT set to a folder, the source PNG and the GIF are left there for
// comparison with other encoders.
#include "imaging/DIBSave.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Smooth colour fields, a few soft shapes and fine noise: many thousands of colours.
QImage photoLike(int size, bool transparentCorners)
{
    // Each pixel sums three smooth colour terms and one shared noise offset, so every call with
    // the same arguments draws the same picture.
    QImage img(size, size, QImage::Format_ARGB32);
    // The fixed seed makes the generator below repeat the same noise sequence on each call, so the
    // opaque and transparent runs start from identical colours.
    uint32_t seed = 12345;
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top 8 bits mod 9 give 0..8, and minus 4 gives noise in -4..4, added equally to
            // all three channels.
            const int noise = static_cast<int>((seed >> 24) % 9) - 4;
            const double fx = x / double(size), fy = y / double(size);
            // d is the distance from the point (0.8c, 1.1c) in page sides; it drives the red glow,
            // the green ripple and the blue disc of radius 0.15.
            const double d = std::hypot(x - c * 0.8, y - c * 1.1) / size;
            double r = 120 + 90 * std::sin(6.0 * fx + 2.0 * fy) + 40 * std::exp(-30 * d * d);
            double g = 100 + 80 * std::cos(4.0 * fy - 3.0 * fx * fy) + 30 * std::sin(20 * d);
            double b = 90 + 70 * std::sin(3.0 * (fx + fy)) + 60 * (d < 0.15 ? 1.0 - d / 0.15 : 0.0);
            auto clamp = [&](double v) { return std::clamp(static_cast<int>(v) + noise, 0, 255); };
            int alpha = 255;
            if (transparentCorners) {
                const double e = std::hypot(x - c, y - c) / c;
                // e is the distance from the centre in radii: below 0.9 opaque, above 1.0 clear, a
                // linear ramp between; e.g. e = 0.95 gives 255*0.05/0.1 = 127, and the corners (e
                // up to 1.41) come out clear.
                alpha = e < 0.9 ? 255 : (e > 1.0 ? 0 : static_cast<int>(255 * (1.0 - e) / 0.1));
            }
            row[x] = qRgba(clamp(r), clamp(g), clamp(b), alpha);
        }
    }
    return img;
}

double psnrOverOpaque(const QImage& source, const QImage& written)
{
    const QImage a = source.convertToFormat(QImage::Format_ARGB32);
    const QImage b = written.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int64_t n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Source pixels that are not fully opaque are skipped, so the ramp and the corners
            // never count, whatever the GIF holds there.
            if (qAlpha(ra[x]) != 255) continue;
            const int dr = qRed(ra[x]) - qRed(rb[x]), dg = qGreen(ra[x]) - qGreen(rb[x]),
                      db = qBlue(ra[x]) - qBlue(rb[x]);
            sum += dr * dr + dg * dg + db * db;
            // Channels are counted, not pixels, so sum / n is the mean squared error per channel.
            n += 3;
        }
    }
    // With no opaque pixels or an exact match, a fixed 99 dB is returned instead of dividing by
    // zero.
    if (n == 0 || sum == 0) return 99.0;
    // E.g. a mean squared error of 6.5 gives 10*log10(65025/6.5), about 40 dB.
    return 10.0 * std::log10(255.0 * 255.0 / (sum / n));
}

void runGif(benchmark::State& state, bool transparent)
{
    DIBSave buffer;
    // The image is built before the loop, so only Save is timed.
    buffer.CreateBlankMemoryFromImg(photoLike(512, transparent));
    QTemporaryDir dir;
    const QString path = dir.filePath("out.gif");
    for (auto _ : state) {
        const bool ok = buffer.Save(path, DIBSave::FileGIF, transparent, 90, 256, true, 24, 6, 130);
        if (!ok) state.SkipWithError("GIF save failed");
    }
    // The PSNR is taken once, from the file the last iteration wrote, read back with QImage.
    state.counters["psnr_dB"] = psnrOverOpaque(buffer.Bitmap, QImage(path));
    const QByteArray out = qgetenv("VC_GIF_BENCH_OUT");
    if (!out.isEmpty()) {
        const QDir target(QString::fromLocal8Bit(out));
        const QString stem = transparent ? "transparent" : "opaque";
        buffer.Bitmap.save(target.filePath(stem + ".png"));
        // QFile::copy does not overwrite an existing file, so the old copy goes first.
        QFile::remove(target.filePath(stem + ".gif"));
        QFile::copy(path, target.filePath(stem + ".gif"));
    }
}

void BM_DIBSaveGifOpaque512(benchmark::State& state) { runGif(state, false); }
void BM_DIBSaveGifTransparent512(benchmark::State& state) { runGif(state, true); }

}  // namespace

BENCHMARK(BM_DIBSaveGifOpaque512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DIBSaveGifTransparent512)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application object exists, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
