#pragma once
// Image export of the composed page: the flat formats (BMP, JPEG, GIF, PNG) and the icon with
// its fitted sizes. Widget-free; the main window asks the questions and shows the dialogs.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class DIBSave;

namespace Exporter {

// Format codes (the first four are DIBSave's file types).
constexpr int32_t FormatBMP = 0;
constexpr int32_t FormatJPEG = 1;
constexpr int32_t FormatGIF = 2;
constexpr int32_t FormatPNG = 6;
constexpr int32_t FormatICO = 7;

constexpr int32_t JpegQuality = 99;

// One item of the Export submenu: its caption, the save dialog's filter and the format code.
struct ExportFormat {
    const char* caption;
    const char* filter;
    int32_t code;
};
const std::array<ExportFormat, 5>& Formats();

// The view buffer as a page-sized 32-bit ARGB image: its top-left pixels, transparent where
// it does not reach. A page side below 1 counts as 1.
QImage PageImage(const QImage& view, int32_t pageW, int32_t pageH);

// The page as the flat formats write it: the page colour laid under the view buffer, blended.
// BMP and JPEG: opaque 24-bit RGB over white (the page colour over that). PNG: 32-bit ARGB over
// the page colour, alpha kept. GIF: like PNG, but a page colour whose alpha is 0 leaves the
// page transparent.
QImage ComposeFlat(const QImage& view, int32_t pageW, int32_t pageH, int32_t pageColor, int32_t format);

// Whether the GIF of a page with this colour gets a transparent colour (and the optimizer).
inline bool GifHasTransparency(int32_t pageColor) { return (static_cast<uint32_t>(pageColor) >> 24) == 0; }

// Icon sizes, largest first.
constexpr std::array<int, 7> IconSizes{256, 128, 64, 48, 32, 24, 16};

// One image of the icon: its square size and where the page lands in it.
struct IconPlacement {
    int size = 0;
    QRect rect;
};
// The sizes not above the larger page side, largest first, each with the page fitted into it.
// A page whose larger side is below 16 gives the one size 16 with the page unscaled, centred.
std::vector<IconPlacement> IconLayout(int32_t pageW, int32_t pageH);
// The square ARGB image of one placement: the page (page-sized) scaled smoothly into its rect
// over transparency.
QImage IconImage(const QImage& page, const IconPlacement& placement);
// Every image of the icon of a page-sized image, largest first.
QList<QImage> IconImages(const QImage& page);

// The 8-bit GIF picture of a 32-bit image, alpha dropped. With `transparent` the pixels whose
// alpha is below `threshold` take one reserved palette entry of alpha 0 and the others share at
// most 255 colours; without it there is no transparent entry and up to 256 colours. Null for an
// empty image or a side above 65535.
QImage GifIndexed(const QImage& argb, bool transparent, uint8_t threshold);

// Writers. Each goes through platform::SafeWrite: an existing target is replaced only by a
// complete file and stays as it was on failure (false, with the reason in `error`).
bool WriteIcon(const QImage& page, const QString& target, QString* error = nullptr);
bool WriteGif(const QImage& buffer, bool transparent, uint8_t threshold, const QString& target,
              QString* error = nullptr);
// BMP (24-bit), JPEG (quality 99) or PNG of the buffer.
bool WriteFlat(DIBSave& buffer, int32_t format, const QString& target, QString* error = nullptr);

}  // namespace Exporter
