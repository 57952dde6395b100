#pragma once
// Small drawing helpers used everywhere: ARGB colours, shadowed text, the dialogs'
// separator lines, editable 32-bit copies of images and the file dialog.
#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;
class QWidget;

namespace ModGdiPlus {

// ARGB colour: alpha in bits 24..31, red 16..23, green 8..15, blue 0..7, held signed.
int32_t ColorARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
// OLE colour (red in the low byte) plus alpha to ARGB; system colours are not translated.
int32_t ColorToARGB(int32_t ole, uint8_t alpha);
inline int32_t CopyColor(int32_t color) { return color; }
int32_t SetAlpha(int32_t color, uint8_t alpha);

// Conversions to Qt's types (straight, not premultiplied).
inline QRgb ToQRgb(int32_t argb) { return static_cast<QRgb>(static_cast<uint32_t>(argb)); }
inline QColor ToQColor(int32_t argb) { return QColor::fromRgba(ToQRgb(argb)); }

// Font style bits.
enum FontStyle { FontRegular = 0, FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeout = 8 };

// Draws `text` in the box (x, y, width, open height) measured for the font. With a shadow,
// a copy in ARGB(200,0,0,0) lies 1 pixel below and the text itself moves 1 pixel up.
// width 0 leaves the width open; with a width the text wraps at word boundaries, and a
// word wider than the box ends in an ellipsis. A family that
// is not installed falls back to the default sans font.
void DrawTextPlus(QPainter& target, const QString& text, float x, float y, const QString& family, int size,
                  int32_t color, int style, bool shadow, int width, bool clearType);
// The font DrawTextPlus uses for a family, size in points and style bits.
QFont MakeFont(const QString& family, int size, int style);

// Separator lines near the bottom edge of a dialog: a faint line `top`+56 above the bottom
// (only when top > 0), then a faint line above a white line at `bottom`.
void DrawDialogLines(QPainter& g, float width, float height, float top, float bottom);

// Converts a filter "Text|*.a;*.b|Text2|*.c" to Qt's "Text (*.a *.b);;Text2 (*.c)".
QString ConvertFilter(const QString& filter);

// Runs the open or save dialog (title "Open File...", no overwrite prompt) and puts the
// chosen path, or "" on cancel, into result.
void ShowFileDialog(QWidget* parent, const QString& filter, QString& result, bool openFlag);
using FileDialogHook = std::function<QString(const QString& qtFilter, bool openFlag)>;
// Answers every file dialog through the hook (tests, scripted runs); empty removes it.
void setFileDialogHook(FileDialogHook hook);

// New 32-bit ARGB image of width x height holding the top-left pixels of the source; parts
// outside the source stay transparent.
void CopyToARGB(const QImage& source, int width, int height, QImage& target);

}  // namespace ModGdiPlus
