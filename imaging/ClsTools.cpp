/*
 * Draws single pixels and straight lines in an image for callers holding a QImage or a QPainter.
 * Both methods convert the signed ARGB colour through ModGdiPlus, and neither keeps any state
 * between calls.
 */
#include "imaging/ClsTools.h"

#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QPainter>

void ClsTools::DrawPencil(float x, float y, int32_t pencilColor, QImage& mImage)
{
    const int px = num::CLng(x);
    const int py = num::CLng(y);
    if (mImage.isNull() || !mImage.valid(px, py)) return;
    // ARGB32 holds straight ARGB words, so the pixel is written directly and replaces what was
    // there, alpha included.
    if (mImage.format() == QImage::Format_ARGB32) {
        reinterpret_cast<QRgb*>(mImage.scanLine(py))[px] = ModGdiPlus::ToQRgb(pencilColor);
    } else {
        mImage.setPixelColor(px, py, ModGdiPlus::ToQColor(pencilColor));
    }
}

void ClsTools::DrawLine(QPainter& graphics, float x1, float y1, float x2, float y2, int32_t pencilColor, int32_t width)
{
    QPen pen(ModGdiPlus::ToQColor(pencilColor));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);  // the line ends at its end points
    // Saving and restoring keeps the caller's pen unchanged after the line.
    graphics.save();
    graphics.setPen(pen);
    graphics.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    graphics.restore();
}
