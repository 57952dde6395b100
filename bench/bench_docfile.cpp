// Saving and opening a document of 20 layers of 512 x 512, against encoding and decoding the
// same 20 images as PNG with Qt alone (the file adds its records, the write and hit regions).
#include "editor/ClsStore.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLayers = 20;
constexpr int kSide = 512;

std::vector<IconLayer>& Layers()
{
    static std::vector<IconLayer> layers = [] {
        std::vector<IconLayer> v;
        QRandomGenerator rng(11);
        for (int n = 0; n < kLayers; ++n) {
            IconLayer l;
            l.Image = QImage(kSide, kSide, QImage::Format_ARGB32);
            for (int y = 0; y < kSide; ++y) {
                auto* row = reinterpret_cast<QRgb*>(l.Image.scanLine(y));
                for (int x = 0; x < kSide; ++x) {
                    // Colour ramps with a little noise and a soft transparent edge, like an icon.
                    const int d = std::min(std::min(x, kSide - 1 - x), std::min(y, kSide - 1 - y));
                    row[x] = qRgba((x / 2 + n * 9 + rng.bounded(8)) & 255, (y / 2 + rng.bounded(8)) & 255,
                                   (x + y + n * 20) / 4 & 255, std::min(255, d * 8));
                }
            }
            l.BaseWidth = l.BaseHeight = kSide;
            l.Width = l.Height = kSide;
            v.push_back(l);
        }
        return v;
    }();
    return layers;
}

QString Path()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.mpvf"));
}

void BM_SaveDocument(benchmark::State& state)
{
    auto& layers = Layers();
    for (auto _ : state) {
        QString error;
        if (!ClsStore().SaveDocument(Path(), kSide, kSide, 0, layers, kLayers, error)) state.SkipWithError("save");
    }
}

void BM_EncodePngQtOnly(benchmark::State& state)
{
    auto& layers = Layers();
    for (auto _ : state) {
        for (const IconLayer& l : layers) {
            QByteArray out;
            QBuffer b(&out);
            b.open(QIODevice::WriteOnly);
            l.Image.save(&b, "PNG");
            benchmark::DoNotOptimize(out.data());
        }
    }
}

void BM_OpenDocument(benchmark::State& state)
{
    QString error;
    ClsStore().SaveDocument(Path(), kSide, kSide, 0, Layers(), kLayers, error);
    for (auto _ : state) {
        ClsStore::Document d;
        if (!ClsStore::OpenDocument(Path(), d)) state.SkipWithError("open");
        benchmark::DoNotOptimize(d.Layers.data());
    }
}

void BM_DecodePngQtOnly(benchmark::State& state)
{
    std::vector<QByteArray> pngs;
    for (const IconLayer& l : Layers()) {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        l.Image.save(&b, "PNG");
        pngs.push_back(out);
    }
    for (auto _ : state) {
        for (const QByteArray& p : pngs) {
            QImage img = QImage::fromData(p, "PNG").convertToFormat(QImage::Format_ARGB32);
            benchmark::DoNotOptimize(img.constBits());
        }
    }
}

}  // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngQtOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngQtOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
