// libFuzzer target for the native document reader, through the program's own entry: the
// bytes are written to a file and read by path with the program's limits. A file is refused
// whole or gives the layers it holds within the limits; what is accepted then goes through
// what the window does first with a document: its composition (the compositor it keeps),
// the canvas painted through the page mapping at a few zooms, the hit test and the colour
// pick at points across the canvas, the selection frame and the layer list's rows (headless).
// Small documents then go through the commands that make layers from others (styles, new
// layer, merge), each of which must leave every layer an identity of its own.
#include "MpvfChecks.h"
#include "OneCpu.h"
#include "controls/CtlLayers.h"
#include "editor/canvas/CanvasInput.h"
#include "editor/commands/StyleCommands.h"
#include "editor/document/ClsStore.h"
#include "editor/document/HitRegion.h"
#include "editor/document/LayerOps.h"
#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
QApplication* g_app = nullptr;
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<CtlLayers> g_list;

// The layer-making commands on the top layer of a copy of the document, as the window runs
// them (the undo steps aside): after each, no two layers share an identity.
void CheckLayerCommands(IconDocument d, ClsFilters& filters)
{
    const stylecmd::Host host{[] {}, [&d](int32_t w, int32_t h) { layerops::InsertBlank(d, w, h); },
                              [&d] { layerops::InsertBlank(d, d.PageWidth, d.PageHeight); }};
    for (stylecmd::Style s : {stylecmd::Style::Shadow, stylecmd::Style::IOS, stylecmd::Style::Shade}) {
        d.SelectedLayer = int16_t(d.LayerCount() - 1);
        stylecmd::Apply(s, d, filters, 0xFFC04020u, 0xFFFFFFFFu, host);
        if (!d.IdentitiesUnique()) std::abort();
    }
    d.SelectedLayer = int16_t(d.LayerCount() - 1);
    layerops::InsertBlank(d, d.PageWidth, d.PageHeight);
    layerops::MergeDown(d);
    if (!d.IdentitiesUnique()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzcheck::KeepToOneCpu();  // before Qt counts the CPUs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_app = new QApplication(*argc, *argv);
    g_dir = std::make_unique<QTemporaryDir>();
    g_list = std::make_unique<CtlLayers>();
    g_list->resize(160, 300);
    // Fonts and caches that live for the whole run are set up here, not counted as leaks.
    QImage warm(4, 4, QImage::Format_ARGB32);
    warm.fill(0xFF336699u);
    g_list->LoadImage(warm, 4, 4, 1.0, true);
    g_list->DrawLayers();
    g_list->RefreshDraw();
    (void)g_list->grab();
    g_list->Clean();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("input.mpvf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const ClsStore::Limits limits;  // the program's own
    ClsStore::Document doc;
    doc.PageWidth = fuzzcheck::kUntouched;
    const ClsStore::ReadResult r = ClsStore::ReadDocumentFile(path, doc, limits);
    int64_t pixels = 0;
    if (!fuzzcheck::CheckRead(r, doc, limits, pixels)) return 0;
    fuzzcheck::CheckWholeIsStorable(
        r, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), limits);

    // What the window does first with it.
    IconDocument d;
    d.Layers = doc.Layers;
    d.PageWidth = doc.PageWidth;
    d.PageHeight = doc.PageHeight;
    d.PageColor = doc.PageColor;
    d.DocumentOpen = -1;
    d.SelectedLayer = int16_t(d.LayerCount() - 1);
    if (!d.IdentitiesUnique()) std::abort();
    render::Compositor compositor;
    ClsFilters filters;
    compositor.Compose(d, filters);
    compositor.Settle();
    if (compositor.Page().size() != QSize(d.PageWidth, d.PageHeight)) std::abort();
    constexpr int kSceneW = 300, kSceneH = 200;
    QImage scene(kSceneW, kSceneH, QImage::Format_ARGB32_Premultiplied);
    for (double zoom : {1.0, 0.6, 0.3, 2.5, 5.0}) {
        // Scroll bars both at rest and at their ends.
        for (const QPoint& bars : {QPoint(5, 10), QPoint(0, 0)}) {
            const int value = bars.x(), max = bars.y();
            const render::SceneGeometry geo =
                render::ComputeScene(d.PageWidth, d.PageHeight, zoom, kSceneW, kSceneH, value, max, value, max);
            render::PaintScene(scene, d, compositor.Page(), geo, 1.0f, &filters);
            const canvas::PageView v =
                canvas::MakePageView(kSceneW, kSceneH, d.PageWidth, d.PageHeight, zoom, value, max, value, max);
            if (!v.Usable()) continue;
            for (int y = -3; y < kSceneH + 3; y += 23) {
                for (int x = -3; x < kSceneW + 3; x += 29) {
                    const int hit = hitregion::TopLayerAt(d, v.ToDocument(x, y));
                    if (hit < -1 || hit >= d.LayerCount()) std::abort();
                    const std::optional<QPoint> p =
                        canvas::ShownPagePixel(QSize(d.PageWidth, d.PageHeight), v, x + 0.5, y + 0.5);
                    if (p && (p->x() < 0 || p->y() < 0 || p->x() >= d.PageWidth || p->y() >= d.PageHeight))
                        std::abort();
                    if (p) (void)render::ComposedPixel(d, filters, *p);  // what the colour pick reads
                }
            }
            (void)render::SelectionFrame(d, zoom, kSceneW, kSceneH, 0.5, 0.5);
        }
    }
    g_list->Clean();
    for (const IconLayer& l : d.Layers)
        g_list->LoadImage(l.Image, num::CLng(l.Width), num::CLng(l.Height), num::FormatHash00(l.Opacity).toDouble(),
                          l.Visible != 0);
    g_list->setSelectedIndex(d.SelectedLayer);
    g_list->DrawLayers();
    g_list->RefreshDraw();

    // Small documents write back and read again to the same layers.
    if (pixels <= (int64_t(1) << 20)) fuzzcheck::CheckRoundTrip(doc, limits);
    if (d.LayerCount() > 0 && pixels <= (int64_t(1) << 16) && int64_t(d.PageWidth) * d.PageHeight <= (int64_t(1) << 16))
        CheckLayerCommands(d, filters);
    return 0;
}
