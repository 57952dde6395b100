// libFuzzer target for the native document reader: any byte string is read whole or refused
// whole, without a crash, a leak or an allocation beyond the reader's limits.
#include "editor/ClsStore.h"

#include <QByteArray>
#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Smaller limits than the program's so that one input stays far below the fuzzer's
    // allocation cap; the checks are the same.
    StoreLimits limits;
    limits.maxSide = 2048;
    limits.maxPixelBytes = int64_t(32) << 20;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ClsStore::Document doc;
    doc.PageWidth = -7;
    if (!ClsStore::DecodeDocument(bytes, doc, limits)) {
        if (doc.PageWidth != -7 || !doc.Layers.empty()) std::abort();  // refused means untouched
        return 0;
    }
    if (doc.PageWidth < 1 || doc.PageWidth > limits.maxSide || doc.PageHeight < 1 || doc.PageHeight > limits.maxSide)
        std::abort();
    int64_t pixels = 0;
    for (const IconLayer& l : doc.Layers) {
        if (l.Image.format() != QImage::Format_ARGB32 || l.Image.width() != l.BaseWidth ||
            l.Image.height() != l.BaseHeight || !std::isfinite(l.Opacity) || !std::isfinite(l.Left) ||
            l.Hue != 0 || l.Contrast != 50 || l.Brightness != 50 || l.Saturation != 40 || !l.ClipPath.isEmpty())
            std::abort();
        pixels += int64_t(l.BaseWidth) * l.BaseHeight;
    }
    if (pixels * 4 > limits.maxPixelBytes) std::abort();
    // What was read writes back and reads again to the same layers.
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
