#pragma once
// The image buffer: one bitmap of a chosen pixel format and its size. Callers draw into
// `Bitmap` with their own QPainter for the length of a drawing step.
#include <QImage>
#include <QString>
#include <cstdint>

class QPainter;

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

    // File type codes of Save.
    static constexpr int32_t FileBMP = 0;
    static constexpr int32_t FileJPEG = 1;
    static constexpr int32_t FileGIF = 2;
    static constexpr int32_t FilePNG = 6;

    // Encodes the buffer by type code: BMP and JPEG without alpha (JPEG at JPEG_Quality), GIF
    // as 8-bit palette (TransBG: alpha under GIF_TransValue maps to the transparent entry), PNG
    // with alpha. Goes through platform::SafeWrite: a failure keeps the old file. Returns false
    // on an empty buffer, an unknown code or a write error, with the reason in `error`.
    // GIF_Color, GIF_Dither and the TIFF arguments are accepted and ignored.
    bool Save(const QString& sFilename, int32_t FileTypes, bool TransBG, int32_t JPEG_Quality, int32_t GIF_Color,
              bool GIF_Dither, int32_t TIFF_ColorDepth, int32_t TIFF_Compression, uint8_t GIF_TransValue,
              QString* error = nullptr);

    // Draws the GIF preview of the buffer at the alpha threshold `Optimized`, centred in an area
    // nW x nH; each axis is limited to the area on its own.
    void DemoGIFimage(QPainter& graphics, int32_t nW, int32_t nH, uint8_t Optimized);
    // Draws the buffer itself where DemoGIFimage places the preview; `Optimized` is not used.
    void EdgeSmoothimg(QPainter& graphics, int32_t nW, int32_t nH, uint8_t Optimized);
    // True when the pixel at (Bx, By) exists and its alpha exceeds OptValue.
    bool CreateRgn(uint8_t OptValue, int32_t Bx, int32_t By) const;

    // Replaces oImg by its 8-bit indexed version with a 256-entry colour table made by the
    // octree quantizer. With UseTransparencyColor, the transparent pixels (alpha 0 in an image
    // with an alpha channel such as MakeKeyColorImage gives, else pure black (0, 0, 0)) take a
    // palette entry of their own with alpha 0, and the other colours are reduced to at most
    // 255 entries. Unused entries are opaque black. TransparencyColor is not used. False, with
    // oImg unchanged, when the image cannot be converted (empty, or more than 65535 pixels a
    // side).
    bool PaletteImageGIF(QImage& oImg, bool UseTransparencyColor, int32_t TransparencyColor = 0);
    // The keyed copy of the buffer (Format_ARGB32): pixels with alpha below `threshold` become
    // transparent (0, 0, 0, 0), the others opaque with their colour. Near-black colours are kept:
    // the transparent pixels have a palette entry of their own, so no colour needs lifting.
    QImage MakeKeyColorImage(uint8_t threshold) const;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_firstL = false;
};
