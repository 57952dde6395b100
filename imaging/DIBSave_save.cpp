// Saving the image buffer and its GIF conversion.
#include "imaging/DIBSave.h"

#include "imaging/modDither.h"
#include "platform/GifWriter.h"
#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int kGifMaxSide = 65535;
constexpr int kPaletteEntries = 256;
constexpr QRgb kUnusedEntry = 0xFF000000u;  // opaque black: never read as transparent

// Encodes into memory first, so the file is only handed to SafeWrite after the encoder succeeded;
// a quality of -1 leaves the writer's default.
bool writeWithQt(const QImage& img, const QString& path, const char* format, int quality, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(img)) {
        if (error) *error = writer.errorString();
        return false;
    }
    buffer.close();
    return platform::SafeWrite(path, bytes, error);
}

// Places a w x h picture limited to the area nW x nH, each axis on its own, centred.
QRect previewRect(int32_t nW, int32_t nH, int32_t pw, int32_t ph)
{
    // Example: area 200 x 100, picture 300 x 50 gives w 200, h 50 and the rectangle (0, 25, 200,
    // 50); drawImage then squeezes only the wider axis, so the aspect ratio is not kept.
    const int32_t w = std::min(nW, pw);
    const int32_t h = std::min(nH, ph);
    return QRect((nW - w) / 2, (nH - h) / 2, w, h);
}

}  // namespace

QImage DIBSave::MakeKeyColorImage(uint8_t threshold) const
{
    if (Bitmap.isNull()) return {};
    const QImage src = Bitmap.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        // A threshold of 0 matches no pixel, so everything turns opaque; OR-ing 0xFF000000 sets
        // alpha to 255 and keeps the straight colour bytes.
        for (int x = 0; x < w; ++x) d[x] = qAlpha(s[x]) < threshold ? 0u : (s[x] | 0xFF000000u);
    }
    return out;
}

bool DIBSave::PaletteImageGIF(QImage& oImg, bool UseTransparencyColor, int32_t /*TransparencyColor*/)
{
    // Sides above 65535 are refused before any conversion.
    if (oImg.isNull() || oImg.width() > kGifMaxSide || oImg.height() > kGifMaxSide) return false;
    // Which pixels are transparent: alpha 0 in an image with an alpha channel, otherwise the
    // black key.
    const bool byAlpha = UseTransparencyColor && oImg.hasAlphaChannel();
    // The ARGB copy is only built in alpha mode; otherwise it stays null and isKey never reads it.
    const QImage argb = byAlpha ? oImg.convertToFormat(QImage::Format_ARGB32) : QImage();
    // BGR888 stores blue, green, red per pixel, the byte order GetPaletteIndex and GetPaletteColor
    // use here.
    const QImage rgb = (byAlpha ? argb : oImg).convertToFormat(QImage::Format_BGR888);
    if (rgb.isNull() || (byAlpha && argb.isNull())) return false;
    const int w = rgb.width();
    const int h = rgb.height();
    // bytesPerLine includes row padding; stride - 3 * w is that padding, passed as the third
    // argument.
    const int32_t stride = static_cast<int32_t>(rgb.bytesPerLine());
    // In alpha mode rgb was converted from argb, so both share the same size and (x, y) names the
    // same pixel.
    auto isKey = [&](int x, int y, const uchar* s) {
        return byAlpha ? qAlpha(reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x]) == 0
                       : (s[0] == 0 && s[1] == 0 && s[2] == 0);
    };

    int32_t highest = -1;      // highest palette index of the quantized colours
    int transparentIndex = -1; // the key's own entry
    if (!UseTransparencyColor) {
        modDither::BuildPalette(stride, h, stride - 3 * w,
                                std::span<const uint8_t>(rgb.constBits(), static_cast<size_t>(rgb.sizeInBytes())),
                                kPaletteEntries, 8);
        highest = modDither::GetColorCount();
    } else {
        // The key pixels stay out of the tree: the others, packed in their own order into one
        // row, are visited in the same order as in the image.
        std::vector<uint8_t> packed;
        // The extra 3 bytes leave room for the padding added below without a reallocation.
        packed.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3 + 3);
        for (int y = 0; y < h; ++y) {
            const uchar* s = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x, s += 3) {
                if (isKey(x, y, s)) continue;
                packed.insert(packed.end(), s, s + 3);
            }
        }
        const size_t colourBytes = packed.size();
        if (colourBytes > 0) {
            // Pads the single row to a multiple of 4 bytes: 5 pixels make 15 bytes, rowEnd 1, 16
            // bytes in all; 8 pixels make 24 and need none.
            const size_t rowEnd = (4 - colourBytes % 4) % 4;
            // The packed row is passed as an int32 width, so a longer one is refused.
            if (colourBytes + rowEnd > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
            packed.resize(colourBytes + rowEnd, 0);
            modDither::BuildPalette(static_cast<int32_t>(packed.size()), 1, static_cast<int32_t>(rowEnd), packed,
                                    kPaletteEntries - 1, 8);
            highest = modDither::GetColorCount();
        }
        // When every pixel is a key pixel, highest stays -1 and the transparent entry becomes
        // index 0.
        transparentIndex = highest + 1;
    }

    // Every entry starts as opaque black, so indices the quantizer did not fill are never
    // transparent.
    QList<QRgb> table(kPaletteEntries, kUnusedEntry);
    for (int32_t i = 0; i <= highest && i < kPaletteEntries; ++i) {
        uint8_t b = 0, g = 0, r = 0;
        modDither::GetPaletteColor(i, b, g, r);
        table[i] = qRgba(r, g, b, 255);
    }
    if (transparentIndex >= 0) table[transparentIndex] = qRgba(0, 0, 0, 0);

    QImage indexed(w, h, QImage::Format_Indexed8);
    if (indexed.isNull()) return false;
    indexed.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const uchar* s = rgb.constScanLine(y);
        uchar* d = indexed.scanLine(y);
        // Neighbouring pixels often share a colour: remember the last lookup.
        int lastKey = -1;
        uchar lastIndex = 0;
        for (int x = 0; x < w; ++x, s += 3) {
            // transparentIndex is only set with UseTransparencyColor, so without it black pixels
            // are looked up like any other colour.
            const bool clear = transparentIndex >= 0 && isKey(x, y, s);
            // -2 cannot match a packed 24-bit colour (0 to 0xFFFFFF) or the starting -1, so a key
            // pixel never reuses a colour lookup.
            const int key = clear ? -2 : (s[0] | (s[1] << 8) | (s[2] << 16));
            if (key != lastKey) {
                lastKey = key;
                lastIndex = clear ? static_cast<uchar>(transparentIndex)
                                  : static_cast<uchar>(modDither::GetPaletteIndex(s[0], s[1], s[2]));
            }
            d[x] = lastIndex;
        }
    }
    // oImg is only replaced here, after every step succeeded.
    oImg = indexed;
    return true;
}

bool DIBSave::Save(const QString& sFilename, int32_t FileTypes, bool TransBG, int32_t JPEG_Quality,
                   int32_t /*GIF_Color*/, bool /*GIF_Dither*/, int32_t /*TIFF_ColorDepth*/,
                   int32_t /*TIFF_Compression*/, uint8_t GIF_TransValue, QString* error)
{
    // An empty file name returns false without touching error.
    if (Bitmap.isNull() || sFilename.isEmpty()) return false;
    switch (FileTypes) {
    case FileBMP:
        // Always 24-bit: Qt would keep 32 bits for alpha formats and 8 or 1 for indexed ones.
        return writeWithQt(Bitmap.format() == QImage::Format_RGB888 ? Bitmap
                                                                    : Bitmap.convertToFormat(QImage::Format_RGB888),
                           sFilename, "bmp", -1, error);
    case FileJPEG:
        // Out-of-range quality is clamped, e.g. 150 becomes 100.
        return writeWithQt(Bitmap, sFilename, "jpeg", std::clamp(JPEG_Quality, 0, 100), error);
    case FilePNG:
        return writeWithQt(Bitmap, sFilename, "png", -1, error);
    case FileGIF: {
        // With TransBG the keyed copy has an alpha channel, so PaletteImageGIF finds transparency
        // by alpha; without it the BGR888 copy gets the full 256-colour palette and no transparent
        // entry.
        QImage copy = TransBG ? MakeKeyColorImage(GIF_TransValue) : Bitmap.convertToFormat(QImage::Format_BGR888);
        if (!PaletteImageGIF(copy, TransBG)) return false;
        return platform::writeGif(copy, sFilename, error);
    }
    default:
        return false;
    }
}

void DIBSave::DemoGIFimage(QPainter& graphics, int32_t nW, int32_t nH, uint8_t Optimized)
{
    if (Bitmap.isNull()) return;
    // Runs the same keying and palette steps as a GIF save, so the preview shows the colours the
    // file would get.
    QImage preview = MakeKeyColorImage(Optimized);
    if (!PaletteImageGIF(preview, true)) return;
    const QRect target = previewRect(nW, nH, preview.width(), preview.height());
    // A zero or negative area draws nothing.
    if (target.width() < 1 || target.height() < 1) return;
    graphics.drawImage(target, preview, preview.rect());
}

void DIBSave::EdgeSmoothimg(QPainter& graphics, int32_t nW, int32_t nH, uint8_t /*Optimized*/)
{
    if (Bitmap.isNull()) return;
    const QRect target = previewRect(nW, nH, Bitmap.width(), Bitmap.height());
    if (target.width() < 1 || target.height() < 1) return;
    graphics.drawImage(target, Bitmap, Bitmap.rect());
}

bool DIBSave::CreateRgn(uint8_t OptValue, int32_t Bx, int32_t By) const
{
    if (Bitmap.isNull() || !Bitmap.valid(Bx, By)) return false;
    // pixel() returns ARGB for any format; a format without alpha reads 255, so any OptValue below
    // 255 gives true.
    return qAlpha(Bitmap.pixel(Bx, By)) > OptValue;
}
