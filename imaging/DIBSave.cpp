/*
 * Keeps one image buffer and its size for drawing and saving. CreateBlankMemory or
 * CreateBlankMemoryFromImg fills the buffer and Destroy empties it. ClearScreen and DrawBackground
 * only act while a bitmap exists. PixelWidth and PixelHeight record the requested size even when
 * no bitmap could be made.
 */
#include "imaging/DIBSave.h"

#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QPainter>

QImage::Format DIBSave::QtFormat(int32_t pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormat24bppRGB: return QImage::Format_RGB888;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    // PixelFormat32bppARGB and every unknown code map to straight ARGB32.
    default: return QImage::Format_ARGB32;
    }
}

void DIBSave::setWidth(float v) { m_width = num::CLng(v); }
void DIBSave::setHeight(float v) { m_height = num::CLng(v); }

void DIBSave::CreateBlankMemory(int32_t lngHeight, int32_t lngWidth, int32_t pixelFormat)
{
    Destroy();
    // The sizes are stored before the check, so a 0 x 5 request leaves PixelWidth 0, PixelHeight 5
    // and a null bitmap.
    PixelHeight = lngHeight;
    PixelWidth = lngWidth;
    if (lngWidth < 1 || lngHeight < 1) return;
    Bitmap = QImage(lngWidth, lngHeight, QtFormat(pixelFormat));
    // Zero bytes are transparent black in the alpha formats and black in RGB888.
    if (!Bitmap.isNull()) Bitmap.fill(0);
}

void DIBSave::CreateBlankMemoryFromImg(const QImage& img)
{
    Destroy();
    Bitmap = img;
    PixelWidth = img.width();
    PixelHeight = img.height();
}

void DIBSave::ClearScreen(int32_t color)
{
    if (Bitmap.isNull()) return;
    Bitmap.fill(ModGdiPlus::ToQColor(color));
}

void DIBSave::DrawBackground(int32_t color)
{
    if (Bitmap.isNull()) return;
    QPainter g(&Bitmap);
    // The painter's default source-over mode blends a half-transparent colour with the pixels
    // already there; the rectangle comes from the stored sizes, not from Bitmap's own.
    g.fillRect(QRect(0, 0, PixelWidth, PixelHeight), ModGdiPlus::ToQColor(color));
}

void DIBSave::ClearIMG() { Bitmap = QImage(); }

void DIBSave::Destroy() { Bitmap = QImage(); }
