#pragma once
// The image buffer: one bitmap of a chosen pixel format and its size. Callers draw into
// `Bitmap` with their own QPainter for the length of a drawing step.
#include <QImage>
#include <cstdint>

class DIBSave {
public:
    // Pixel format codes callers pass.
    static constexpr int32_t PixelFormat24bppRGB = 0x00021808;
    static constexpr int32_t PixelFormat32bppARGB = 0x0026200A;
    static constexpr int32_t PixelFormat32bppPARGB = 0x000E200B;
    static QImage::Format QtFormat(int32_t pixelFormat);

    DIBSave() = default;
    ~DIBSave() { Destroy(); }
    DIBSave(const DIBSave&) = delete;
    DIBSave& operator=(const DIBSave&) = delete;

    QImage Bitmap;  // null when the buffer holds nothing
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;

    bool holdsImage() const { return !Bitmap.isNull(); }

    float Width() const { return float(m_width); }
    void setWidth(float newBitwidth);
    float Height() const { return float(m_height); }
    void setHeight(float newBitheight);
    bool FirstL() const { return m_firstL; }
    void setFirstL(bool v) { m_firstL = v; }

    // A new blank bitmap, all-zero bytes; the height comes first. Releases any earlier one.
    void CreateBlankMemory(int32_t lngHeight, int32_t lngWidth, int32_t pixelFormat);
    // Adopts an image as the buffer.
    void CreateBlankMemoryFromImg(const QImage& img);
    // Replaces every pixel with the colour, alpha included, without blending.
    void ClearScreen(int32_t color);
    // Fills the whole buffer with the colour, blending over what is there.
    void DrawBackground(int32_t color);
    // Releases the bitmap.
    void ClearIMG();
    // Releases the bitmap; safe on an empty buffer and twice in a row.
    void Destroy();

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_firstL = false;
};
