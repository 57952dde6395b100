// libFuzzer target for the native document reader, through the program's own entry: the
// bytes are written to a file and read by path with the program's limits. A file is refused
// whole or gives the layers it holds within the limits; what is accepted then goes through
// what the window does first with a document: its composition (the compositor it keeps),
// the canvas painted through the page mapping at a few zooms, the hit test and the colour
// pick at points across the canvas, the selection frame and the layer list's rows (headless).
#include "controls/CtlLayers.h"
#include "editor/canvas/CanvasInput.h"
#include "editor/document/ClsStore.h"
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
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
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
    doc.PageWidth = -7;
    const ClsStore::ReadResult r = ClsStore::ReadDocumentFile(path, doc, limits);
    if (r.status == ClsStore::ReadStatus::Invalid || r.status == ClsStore::ReadStatus::TooLarge) {
        if (doc.PageWidth != -7 || !doc.Layers.empty()) std::abort();  // refused means untouched
        return 0;
    }
    if (doc.PageWidth < 1 || doc.PageWidth > limits.maxSide || doc.PageHeight < 1 || doc.PageHeight > limits.maxSide)
        std::abort();
    // A count out of range says nothing: the records read are all there is.
    const int64_t declared = r.countOutOfRange ? int64_t(doc.Layers.size()) + r.lost : int64_t(r.count);
    if (r.lost < 0 || r.extra < 0 || r.resized < 0 || r.resized > int64_t(doc.Layers.size()) ||
        r.countOutOfRange != (r.count < 0 || r.count > limits.maxLayers) ||
        int64_t(doc.Layers.size()) + r.lost != declared + r.extra || declared + r.extra > limits.maxLayers)
        std::abort();
    if ((r.status == ClsStore::ReadStatus::Whole) !=
        (r.lost == 0 && r.extra == 0 && r.resized == 0 && !r.countOutOfRange && !r.damagedEnd))
        std::abort();
    int64_t pixels = 0;
    for (const IconLayer& l : doc.Layers) {
        if (l.Image.format() != QImage::Format_ARGB32 || l.Image.width() != l.BaseWidth ||
            l.Image.height() != l.BaseHeight || !ClsStore::RecordOk(l, limits) || l.Hue != 0 || l.Contrast != 50 ||
            l.Brightness != 50 || l.Saturation != 40 || !l.ClipPath.isEmpty() || (l.Visible != 0 && l.Visible != -1))
            std::abort();
        pixels += int64_t(l.BaseWidth) * l.BaseHeight;
    }
    if (pixels * 4 > limits.maxPixelBytes) std::abort();

    // What the window does first with it.
    IconDocument d;
    d.Layers = doc.Layers;
    d.PageWidth = doc.PageWidth;
    d.PageHeight = doc.PageHeight;
    d.PageColor = doc.PageColor;
    d.DocumentOpen = -1;
    d.SelectedLayer = int16_t(d.LayerCount() - 1);
    render::Compositor compositor;
    ClsFilters filters;
    compositor.Compose(d, filters);
    compositor.Settle();
    if (compositor.Page().size() != QSize(d.PageWidth, d.PageHeight)) std::abort();
    QImage straight;  // what the colour pick reads
    compositor.CopyStraight(compositor.Page().rect(), straight);
    constexpr int kSceneW = 300, kSceneH = 200;
    QImage scene(kSceneW, kSceneH, QImage::Format_ARGB32_Premultiplied);
    for (double zoom : {1.0, 0.6, 0.3, 2.5, 5.0}) {
        // Scroll bars both at rest and at their ends.
        for (const QPoint& bars : {QPoint(5, 10), QPoint(0, 0)}) {
            const int value = bars.x(), max = bars.y();
            const render::SceneGeometry geo =
                render::ComputeScene(straight.width(), straight.height(), zoom, kSceneW, kSceneH, value, max, value, max);
            render::PaintScene(scene, d, compositor.Page(), geo, 1.0f, &filters);
            const canvas::PageView v =
                canvas::MakePageView(kSceneW, kSceneH, d.PageWidth, d.PageHeight, zoom, value, max, value, max);
            if (!v.Usable()) continue;
            for (int y = -3; y < kSceneH + 3; y += 23) {
                for (int x = -3; x < kSceneW + 3; x += 29) {
                    const int hit = canvas::HitTest(d, v.ToDocument(x, y));
                    if (hit < -1 || hit >= d.LayerCount()) std::abort();
                    (void)canvas::PickPagePixel(straight, v, x + 0.5, y + 0.5);
                }
            }
            (void)render::SelectionFrame(d, zoom, kSceneW, kSceneH, 0.5, 0.5);
        }
    }
    for (const IconLayer& l : d.Layers)
        if (l.ScaleOffset + 50 < 0 || l.ScaleOffset + 50 > 100) std::abort();  // the resize slider's range
    g_list->Clean();
    for (const IconLayer& l : d.Layers)
        g_list->LoadImage(l.Image, num::CLng(l.Width), num::CLng(l.Height), num::FormatHash00(l.Opacity).toDouble(),
                          l.Visible != 0);
    g_list->setSelectedIndex(d.SelectedLayer);
    g_list->DrawLayers();
    g_list->RefreshDraw();

    // Small documents write back and read again to the same layers.
    if (pixels > (int64_t(1) << 20)) return 0;
    QByteArray again;
    QString error;
    if (!ClsStore().EncodeDocument(doc.PageWidth, doc.PageHeight, doc.PageColor, doc.Layers,
                                   int32_t(doc.Layers.size()), again, error))
        std::abort();
    ClsStore::Document back;
    if (!ClsStore::DecodeDocument(again, back, limits) || back.Layers.size() != doc.Layers.size()) std::abort();
    for (size_t i = 0; i < back.Layers.size(); ++i)
        if (back.Layers[i].Image != doc.Layers[i].Image) std::abort();
    return 0;
}
