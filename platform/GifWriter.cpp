/*
 * Encodes a Format_Indexed8 QImage as a single-image GIF89 through giflib, whose output callback
 * writes to a QIODevice. The path overload encodes into memory first and then hands the bytes to
 * SafeWrite. The global colour map always has 256 entries, black past the image's colour table.
 * When the table has a fully transparent entry, a graphics control extension marks it as the
 * transparent index.
 */
#include "platform/GifWriter.h"

#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QIODevice>
#include <gif_lib.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

int writeToDevice(GifFileType* gif, const GifByteType* data, int len)
{
    auto* dev = static_cast<QIODevice*>(gif->UserData);
    if (len <= 0) return 0;
    const qint64 n = dev->write(reinterpret_cast<const char*>(data), len);
    // A short write returns 0, which makes giflib's write fail.
    return n == len ? len : 0;
}

struct MapDeleter {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

}  // namespace

bool writeGif(const QImage& indexed, QIODevice& out)
{
    if (indexed.isNull() || indexed.format() != QImage::Format_Indexed8) return false;
    const int w = indexed.width();
    const int h = indexed.height();
    // GIF stores width and height in 16 bits.
    if (w < 1 || h < 1 || w > 65535 || h > 65535) return false;
    if (!out.isWritable()) return false;

    constexpr int kEntries = 256;
    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(kEntries, nullptr));
    if (!map) return false;
    const QList<QRgb> table = indexed.colorTable();
    int transparent = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < kEntries; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgba(0, 0, 0, 255);
        map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                      static_cast<GifByteType>(qBlue(c))};
        // The first fully transparent table entry becomes the transparent index; padding entries
        // never do.
        if (transparent == NO_TRANSPARENT_COLOR && i < table.size() && qAlpha(c) == 0) transparent = i;
    }

    int err = 0;
    GifFileType* gif = EGifOpen(&out, writeToDevice, &err);
    if (!gif) return false;
    // true selects GIF89, which the graphics control extension needs.
    EGifSetGifVersion(gif, true);

    // 8 bits of colour resolution, background index 0, and the global map.
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) == GIF_OK;
    if (ok && transparent != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
    }
    // Not interlaced and no local map, so the whole image uses the global one.
    if (ok) ok = EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // giflib masks the line in place: hand it a copy of each row.
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = 0; ok && y < h; ++y) {
        std::memcpy(line.data(), indexed.constScanLine(y), line.size());
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    // The file is closed even after a failure, so giflib's handle is released. A failed close,
    // which writes the trailer, also fails the whole write.
    const bool closed = EGifCloseFile(gif, &err) == GIF_OK;
    return ok && closed;
}

bool writeGif(const QImage& indexed, const QString& path, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !writeGif(indexed, static_cast<QIODevice&>(buffer))) {
        if (error) *error = QStringLiteral("The image could not be encoded as GIF.");
        return false;
    }
    buffer.close();
    // The file is written only once the whole GIF has been encoded in memory.
    return SafeWrite(path, bytes, error);
}

}  // namespace platform
