// File, Open and File, Save of a document through the real window (offscreen): Open reads the
// file, builds the hit regions, composes the page, fills the layer list and paints the canvas;
// Save encodes and writes the file. Each has its references measured in the same run: Qt
// decoding the same PNGs (from memory) and Qt encoding the same images, one after the other
// and, as the document file does, on as many threads as there are layers, up to the number of
// cores (the ..._SameThreads rows).
// Arguments: layers, side of the page and of every layer. 100 layers of 2048 are beyond the
// document limits (256 MiB of layer pixels), so the 2048 page runs 1 and 10 layers, and the
// 4096 and 8192 pages one.
#include "BenchWindow.h"
#include "editor/document/ClsStore.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <map>
#include <thread>

namespace {

struct Fixture {
    std::vector<IconLayer> layers;
    std::vector<QByteArray> pngs;  // what Qt encodes for each layer
    QString path;                  // the saved document
};

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<mForm> g_window;  // closed before the application ends
mForm& Window()
{
    if (!g_window) g_window = benchwindow::Open();
    return *g_window;
}

// Colour ramps with a little noise and a soft transparent edge, like an icon.
IconLayer MakeLayer(int side, int n)
{
    IconLayer l;
    l.Image = QImage(side, side, QImage::Format_ARGB32);
    QRandomGenerator rng(11 + n);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(l.Image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int d = std::min(std::min(x, side - 1 - x), std::min(y, side - 1 - y));
            row[x] = qRgba((x / 2 + n * 9 + rng.bounded(8)) & 255, (y / 2 + rng.bounded(8)) & 255,
                           (x + y + n * 20) / 4 & 255, std::min(255, d * 8));
        }
    }
    l.BaseWidth = l.BaseHeight = side;
    l.Width = l.Height = float(side);
    l.OldWidth = l.OldHeight = float(side);
    return l;
}

Fixture& Get(int layers, int side)
{
    static std::map<std::pair<int, int>, Fixture> cache;
    Fixture& fx = cache[{layers, side}];
    if (!fx.layers.empty()) return fx;
    // Layers repeat after 10 so that 100 layers do not take 100 generations.
    for (int n = 0; n < layers; ++n) fx.layers.push_back(n < 10 ? MakeLayer(side, n) : fx.layers[size_t(n % 10)]);
    for (const IconLayer& l : fx.layers) {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        l.Image.save(&b, "PNG");
        fx.pngs.push_back(out);
    }
    fx.path = Dir().filePath(QStringLiteral("doc-%1-%2.mpvf").arg(layers).arg(side));
    QString error;
    ClsStore().SaveDocument(fx.path, side, side, 0, fx.layers, layers, error);
    return fx;
}

void BM_Open(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    mForm& f = Window();
    for (auto _ : state) {
        if (!f.LoadDocumentFrom(fx.path)) state.SkipWithError("open");
        f.ui.Scene->repaint();
    }
}

// The document reader alone (the part of Open before the window takes the layers).
void BM_ReadDocumentFile(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        ClsStore::Document d;
        if (ClsStore::ReadDocumentFile(fx.path, d).status != ClsStore::ReadStatus::Whole) state.SkipWithError("read");
        benchmark::DoNotOptimize(d.Layers.data());
    }
}

// job(i) for i in [0, count) on the threads the document file uses: one per layer, at most
// one per core.
template <class Job> void OnSameThreads(int count, Job job)
{
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(1, count));
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}

void BM_OpenReference_QtDecodeSameThreads(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        OnSameThreads(int(fx.pngs.size()), [&](int i) {
            QImage img = QImage::fromData(fx.pngs[size_t(i)], "PNG");
            benchmark::DoNotOptimize(img.constBits());
        });
    }
}

void BM_SaveReference_QtEncodeSameThreads(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        OnSameThreads(int(fx.layers.size()), [&](int i) {
            QByteArray out;
            QBuffer b(&out);
            b.open(QIODevice::WriteOnly);
            fx.layers[size_t(i)].Image.save(&b, "PNG");
            benchmark::DoNotOptimize(out.data());
        });
    }
}

void BM_OpenReference_QtDecode(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        for (const QByteArray& p : fx.pngs) {
            QImage img = QImage::fromData(p, "PNG");
            benchmark::DoNotOptimize(img.constBits());
        }
    }
}

void BM_Save(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    mForm& f = Window();
    f.LoadDocumentFrom(fx.path);
    const QString out = Dir().filePath(QStringLiteral("saved.mpvf"));
    for (auto _ : state)
        if (!f.SaveDocumentTo(out, true)) state.SkipWithError("save");
}

void BM_SaveReference_QtEncode(benchmark::State& state)
{
    Fixture& fx = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        for (const IconLayer& l : fx.layers) {
            QByteArray out;
            QBuffer b(&out);
            b.open(QIODevice::WriteOnly);
            l.Image.save(&b, "PNG");
            benchmark::DoNotOptimize(out.data());
        }
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"layers", "side"});
    for (auto [n, side] : {std::pair{1, 512}, {10, 512}, {20, 512}, {100, 512}, {1, 2048}, {10, 2048}, {1, 4096}, {1, 8192}})
        b->Args({n, side});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

// Each benchmark directly followed by its reference.
BENCHMARK(BM_Open)->Apply(Sizes);
BENCHMARK(BM_ReadDocumentFile)->Apply(Sizes);
BENCHMARK(BM_OpenReference_QtDecode)->Apply(Sizes);
BENCHMARK(BM_OpenReference_QtDecodeSameThreads)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_SaveReference_QtEncode)->Apply(Sizes);
BENCHMARK(BM_SaveReference_QtEncodeSameThreads)->Apply(Sizes);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_window.reset();
    return 0;
}
