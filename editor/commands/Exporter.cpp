/*
 * Turns a page bitmap into files for export. PageImage brings the view to the page size as ARGB32.
 * ComposeFlat lays it over the page colour for BMP, JPEG, PNG or GIF. IconLayout and IconImage
 * place it into square icon images. GifIndexed reduces it to a palette of at most 256 entries. The
 * Write functions pass the results to the DIB saver, the icon writer or the GIF writer.
 */
#include "editor/commands/Exporter.h"

#include "imaging/DIBSave.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/Modmain.h"
#include "imaging/modDither.h"
#include "platform/GifWriter.h"
#include "platform/IconWriter.h"

#include <algorithm>
#include <limits>

namespace Exporter {
namespace {

constexpr int kGifMaxSide = 65535;
constexpr int kPaletteEntries = 256;
constexpr QRgb kUnusedEntry = 0xFF000000u;  // opaque black: never read as transparent
constexpr int kSmallestIcon = 16;

// Divides by 255 with rounding for products of two bytes: 255 * 255 = 65025 gives (65153 + 254) >>
// 8 = 255.
inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Straight-alpha source-over of one pixel.
inline QRgb over(QRgb src, QRgb dst)
{
    const uint32_t sa = qAlpha(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = qAlpha(dst);
    if (da == 255) {
        const uint32_t ia = 255 - sa;
        return qRgba(int(div255(qRed(src) * sa + qRed(dst) * ia)), int(div255(qGreen(src) * sa + qGreen(dst) * ia)),
                     int(div255(qBlue(src) * sa + qBlue(dst) * ia)), 255);
    }
    // Both partly transparent: premultiplied sum, then back to straight.
    const uint32_t dw = da * (255 - sa);  // destination weight, scaled by 255
    const uint32_t outA255 = sa * 255 + dw;
    if (outA255 == 0) return 0;
    auto ch = [&](uint32_t s, uint32_t d) {
        // Each channel is a weighted average of source and destination, rounded to nearest by
        // adding half the divisor. With a clear destination, dw is 0 and the source channel comes
        // back unchanged.
        return int((s * sa * 255 + d * dw + outA255 / 2) / outA255);
    };
    return qRgba(ch(qRed(src), qRed(dst)), ch(qGreen(src), qGreen(dst)), ch(qBlue(src), qBlue(dst)),
                 int(div255(outA255)));
}

// `page` (ARGB32) becomes `page` over the ground colour, pixel by pixel.
QImage overGround(const QImage& page, QRgb ground)
{
    QImage out = page;
    // A zero ground returns the page's bytes untouched. The loop would set every fully clear pixel
    // to 0 and drop its colour bytes, while partly clear ones come through over 0 unchanged.
    if (ground == 0) return out;
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) p[x] = over(p[x], ground);
    }
    return out;
}

}  // namespace

const std::array<ExportFormat, 5>& Formats()
{
    // Each entry pairs a menu name with a file-dialog filter written as "description|patterns".
    static const std::array<ExportFormat, 5> formats{{
        {"ICO Windows Icon File", "Windows ICO Files (*.ICO)|*.ico", FormatICO},
        {"PNG with Transparency", "PNG Portable Network Graphics (*.PNG)|*.png", FormatPNG},
        {"GIF Image", "GIF Files (*.GIF)|*.gif", FormatGIF},
        {"JPEG Image", "JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg", FormatJPEG},
        {"BMP Image", "BMP Windows Bitmap (*.BMP)|*.bmp", FormatBMP},
    }};
    return formats;
}

QImage PageImage(const QImage& view, int32_t pageW, int32_t pageH)
{
    const int w = std::max(1, pageW);
    const int h = std::max(1, pageH);
    // An image already at the page size and in ARGB32 is returned as it is, with no conversion.
    if (view.width() == w && view.height() == h && view.format() == QImage::Format_ARGB32) return view;
    QImage page;
    ModGdiPlus::CopyToARGB(view, w, h, page);
    return page;
}

QImage ComposeFlat(const QImage& view, int32_t pageW, int32_t pageH, int32_t pageColor, int32_t format)
{
    const QImage page = PageImage(view, pageW, pageH);
    if (page.isNull()) return {};
    const QRgb colour = ModGdiPlus::ToQRgb(pageColor);
    switch (format) {
    case FormatBMP:
    case FormatJPEG:
        // Opaque throughout, so the 24-bit conversion only drops the alpha byte.
        return overGround(page, over(colour, 0xFFFFFFFFu)).convertToFormat(QImage::Format_RGB888);
    case FormatGIF:
        return overGround(page, GifHasTransparency(pageColor) ? 0 : colour);
    case FormatPNG:
        return overGround(page, colour);
    default:
        // Formats without a flat composite, including ICO, get a null image.
        return {};
    }
}

std::vector<IconPlacement> IconLayout(int32_t pageW, int32_t pageH)
{
    std::vector<IconPlacement> out;
    const int w = std::max(1, pageW);
    const int h = std::max(1, pageH);
    const int larger = std::max(w, h);
    for (int size : IconSizes) {
        // A page below the smallest size still gets that one size, unscaled.
        if (size > larger && !(size == kSmallestIcon && larger < kSmallestIcon)) continue;
        float x = 0, y = 0;
        int32_t fw = 0, fh = 0;
        Modmain::GetBestFitInfo(float(w), float(h), float(size), float(size), x, y, fw, fh);
        out.push_back({size, QRect(int(x), int(y), fw, fh)});
    }
    return out;
}

QImage IconImage(const QImage& page, const IconPlacement& placement)
{
    QImage out(placement.size, placement.size, QImage::Format_ARGB32);
    if (out.isNull()) return {};
    // Pixels outside the placement rectangle stay fully transparent.
    out.fill(0);
    if (page.isNull() || placement.rect.isEmpty()) return out;
    // The rectangle already carries the fitted aspect, so scaling into it ignores the page's own
    // aspect.
    QImage fitted = page.size() == placement.rect.size()
                        ? page
                        : page.scaled(placement.rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted = fitted.convertToFormat(QImage::Format_ARGB32);
    // Clipping to the square keeps the row copy inside the output. Source rows and columns are
    // offset by the rectangle's top-left.
    const QRect r = placement.rect.intersected(out.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(fitted.constScanLine(y - placement.rect.top()));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::copy(s + (r.left() - placement.rect.left()), s + (r.right() + 1 - placement.rect.left()), d + r.left());
    }
    return out;
}

QList<QImage> IconImages(const QImage& page)
{
    QList<QImage> images;
    if (page.isNull()) return images;
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
    for (const IconPlacement& p : IconLayout(argb.width(), argb.height())) images.append(IconImage(argb, p));
    return images;
}

QImage GifIndexed(const QImage& argbIn, bool transparent, uint8_t threshold)
{
    // Sides above 65535 are refused, since GIF stores dimensions in 16 bits.
    if (argbIn.isNull() || argbIn.width() > kGifMaxSide || argbIn.height() > kGifMaxSide) return {};
    const QImage argb = argbIn.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    auto isClear = [&](QRgb c) { return transparent && qAlpha(c) < threshold; };

    // The kept pixels, packed into one row of blue, green, red in image order.
    std::vector<uint8_t> packed;
    packed.reserve(size_t(w) * size_t(h) * 3 + 3);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (isClear(s[x])) continue;
            packed.push_back(uint8_t(qBlue(s[x])));
            packed.push_back(uint8_t(qGreen(s[x])));
            packed.push_back(uint8_t(qRed(s[x])));
        }
    }
    int32_t highest = -1;
    const size_t colourBytes = packed.size();
    if (colourBytes > 0) {
        // Pads the byte count to a multiple of 4: 5 kept pixels are 15 bytes and get 1 padding
        // byte, making 16.
        const size_t rowEnd = (4 - colourBytes % 4) % 4;
        if (colourBytes + rowEnd > size_t(std::numeric_limits<int32_t>::max())) return {};
        packed.resize(colourBytes + rowEnd, 0);
        modDither::BuildPalette(int32_t(packed.size()), 1, int32_t(rowEnd), packed,
                                transparent ? kPaletteEntries - 1 : kPaletteEntries, 8);
        // highest is the last colour index filled. It is capped at 254 with transparency and 255
        // without, so the clear entry at highest + 1 stays within 256.
        highest = std::min(modDither::GetColorCount(), kPaletteEntries - (transparent ? 2 : 1));
    }
    const int clearIndex = transparent ? highest + 1 : -1;

    // Entries no colour fills are opaque black.
    QList<QRgb> table(kPaletteEntries, kUnusedEntry);
    for (int32_t i = 0; i <= highest; ++i) {
        uint8_t b = 0, g = 0, r = 0;
        modDither::GetPaletteColor(i, b, g, r);
        table[i] = qRgba(r, g, b, 255);
    }
    if (clearIndex >= 0) table[clearIndex] = qRgba(0, 0, 0, 0);

    QImage indexed(w, h, QImage::Format_Indexed8);
    if (indexed.isNull()) return {};
    indexed.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* d = indexed.scanLine(y);
        // The lookup result is reused while a row repeats the same colour. The cache starts over
        // on each row.
        QRgb last = 0;
        bool haveLast = false;
        uchar lastIndex = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb c = s[x];
            if (!haveLast || c != last) {
                last = c;
                haveLast = true;
                if (isClear(c)) {
                    lastIndex = uchar(clearIndex);
                } else {
                    const int32_t i = modDither::GetPaletteIndex(uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)));
                    // Clamping keeps a kept pixel's index within the filled colours, never on the
                    // clear entry.
                    lastIndex = uchar(std::clamp(i, 0, std::max(0, highest)));
                }
            }
            d[x] = lastIndex;
        }
    }
    return indexed;
}

bool WriteIcon(const QImage& page, const QString& target, QString* error)
{
    return platform::png2ico(IconImages(page), target, error);
}

bool WriteGif(const QImage& buffer, bool transparent, uint8_t threshold, const QString& target, QString* error)
{
    const QImage indexed = GifIndexed(buffer, transparent, threshold);
    if (indexed.isNull()) {
        if (error) *error = QStringLiteral("The image could not be encoded as GIF.");
        return false;
    }
    return platform::writeGif(indexed, target, error);
}

bool WriteFlat(DIBSave& buffer, int32_t format, const QString& target, QString* error)
{
    if (format != FormatBMP && format != FormatJPEG && format != FormatPNG) return false;
    // Only BMP, JPEG and PNG reach the saver. Other formats return false without setting `error`.
    return buffer.Save(target, format, false, JpegQuality, 0, true, 24, 6, 130, error);
}

}  // namespace Exporter
