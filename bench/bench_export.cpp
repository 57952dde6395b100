// ICO export of a composed 512 x 512 page with several layers (all seven sizes), beside
// ImageMagick's convert making the same sizes from the same flattened page in the same run
// (convert's time includes starting the process and reading the PNG: what a user calling it
// pays). Also the GIF route of that page. With VC_EXPORT_BENCH_OUT set to a folder, the page
// and our icon are left there.
#include "BenchWindow.h"
#include "editor/commands/Exporter.h"
#include "editor/document/IconLayer.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>

namespace {

IconLayer MakeLayer(const QImage& img, int x, int y, float opacity, bool visible = true)
{
    IconLayer l;
    l.Image = img.convertToFormat(QImage::Format_ARGB32);
    l.Left = float(x);
    l.Top = float(y);
    l.Width = float(img.width());
    l.Height = float(img.height());
    l.BaseWidth = img.width();
    l.BaseHeight = img.height();
    l.Opacity = opacity;
    l.Visible = visible ? -1 : 0;
    return l;
}

QImage Painted(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

// A rounded square with a gradient, a soft glow, a glyph-like ring, a half-transparent overlay
// and a hidden layer: smooth edges and many colours, like a real icon.
IconDocument Document()
{
    IconDocument doc;
    doc.PageWidth = 512;
    doc.PageHeight = 512;
    doc.DocumentOpen = -1;
    doc.Layers.push_back(MakeLayer(Painted(480, 480, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 480);
        g.setColorAt(0, QColor(40, 120, 220));
        g.setColorAt(1, QColor(10, 30, 90));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 480, 480), 80, 80);
    }), 16, 16, 1.0f));
    doc.Layers.push_back(MakeLayer(Painted(400, 400, [](QPainter& p) {
        QRadialGradient g(200, 200, 200);
        g.setColorAt(0, QColor(255, 240, 180, 220));
        g.setColorAt(1, QColor(255, 200, 80, 0));
        p.fillRect(0, 0, 400, 400, g);
    }), 56, 40, 0.8f));
    doc.Layers.push_back(MakeLayer(Painted(300, 300, [](QPainter& p) {
        p.setPen(QPen(QColor(250, 250, 250), 28));
        p.drawEllipse(QRectF(30, 30, 240, 240));
        p.setPen(QPen(QColor(200, 30, 60), 10));
        p.drawLine(QPointF(60, 240), QPointF(240, 60));
    }), 106, 106, 1.0f));
    doc.Layers.push_back(MakeLayer(Painted(480, 240, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 240);
        g.setColorAt(0, QColor(255, 255, 255, 200));
        g.setColorAt(1, QColor(255, 255, 255, 20));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(-60, -120, 600, 360));
    }), 16, 16, 0.6f));
    doc.Layers.push_back(MakeLayer(Painted(512, 512, [](QPainter& p) { p.fillRect(0, 0, 512, 512, Qt::red); }), 0, 0,
                                   1.0f, false));
    return doc;
}

QImage ComposedPage()
{
    IconDocument doc = Document();
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(doc, view, filters);
    return view.Bitmap;
}

const QImage& Page()
{
    static const QImage page = ComposedPage();
    return page;
}

void BM_IcoExport512(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.ico");
    for (auto _ : state)
        if (!Exporter::WriteIcon(Page(), path)) state.SkipWithError("icon export failed");
    state.counters["bytes"] = double(QFileInfo(path).size());
    const QByteArray out = qgetenv("VC_EXPORT_BENCH_OUT");
    if (!out.isEmpty()) {
        const QDir target(QString::fromLocal8Bit(out));
        Page().save(target.filePath("page.png"));
        QFile::remove(target.filePath("page.ico"));
        QFile::copy(path, target.filePath("page.ico"));
    }
}

void BM_IcoConvert512(benchmark::State& state)
{
    const QString convert = QStandardPaths::findExecutable("convert");
    if (convert.isEmpty()) {
        state.SkipWithError("convert (ImageMagick) not found");
        return;
    }
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    const QString ico = dir.filePath("out.ico");
    Page().save(png);
    const QStringList args{png, "-define", "icon:auto-resize=256,128,64,48,32,24,16", ico};
    for (auto _ : state) {
        QProcess p;
        p.start(convert, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) state.SkipWithError("convert failed");
    }
    state.counters["bytes"] = double(QFileInfo(ico).size());
}

// The GIF writer alone, on the flattened page.
void BM_GifWriteOnly512(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.gif");
    const QImage buffer = Exporter::ComposeFlat(Page(), 512, 512, 0, Exporter::FormatGIF);
    for (auto _ : state)
        if (!Exporter::WriteGif(buffer, true, 130, path)) state.SkipWithError("GIF export failed");
}

}  // namespace

BENCHMARK(BM_IcoExport512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IcoConvert512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GifWriteOnly512)->Unit(benchmark::kMillisecond)->UseRealTime();

// File, Export, GIF as the menu runs it after the file dialog: the window's page flattened onto
// the page colour and written (an opaque page asks no optimizer question).
void BM_GifExportFromWindow512(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.gif");
    auto f = benchwindow::Open();
    f->Doc = Document();
    f->Doc.PageColor = int32_t(0xFFFFFFFFu);
    benchwindow::ShowDocument(*f);
    for (auto _ : state) {
        QFile::remove(path);
        f->ExportImage(path, Exporter::FormatGIF);
    }
    if (!QFileInfo::exists(path)) state.SkipWithError("GIF export failed");
    f->Doc.Modified = 0;
    f->close();
}
BENCHMARK(BM_GifExportFromWindow512)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
