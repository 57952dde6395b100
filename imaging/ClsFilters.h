#pragma once
// Styles, effects, colour adjustments, neighbourhood filters, hit regions and the crop
// selection. Members work on straight Format_ARGB32 images; styles hand back new images,
// filters change the image they are given.
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <cstdint>
#include <optional>

class QPainter;

class ClsFilters {
public:
    // ---- hit regions, edges, styles and effects ----
    // (declared and built with the styles)

    // ---- colour adjustments, neighbourhood filters, crop selection ----
    // The in-place filters take any 4-byte pixel image (Format_ARGB32 or
    // Format_ARGB32_Premultiplied, bytes blue, green, red, alpha) and leave other formats
    // untouched. Alpha is kept unless a member says otherwise.

    // Pushes each channel away from (m_fSaturation > 0) or towards (< 0) the pixel's grey,
    // in percent: -100 greys, 0 keeps.
    void SaturationColor(QImage& img, int32_t m_fSaturation);
    // Each channel c becomes (c - 128) * m_fContrast + 128 + m_lBrightness, clamped.
    void BrightnessColor(QImage& img, double m_fContrast, double m_lBrightness);
    // Inverts red, green and blue.
    void Negative(QImage& img);
    // Hue shift, Hue 0 .. 350 (clamped); 0 and 350 keep the image.
    void HUEColor(QImage& img, float Hue);
    // Blend of two channel values: (DestColor * (255 - Shade) + SrcColor * Shade) \ 256,
    // with Shade 0 and 255 giving DestColor and SrcColor exactly.
    int32_t ShadeColors(int32_t DestColor, int32_t SrcColor, int32_t Shade);
    // Replace iImg by a grey (straight Format_ARGB32) copy of its top-left iWidth x iHeight
    // pixels; nothing happens when that size is not positive.
    void DisabledStyle(QImage& iImg, int32_t iWidth, int32_t iHeight);
    // As DisabledStyle, with the gamma curve newValue instead of the grey matrix.
    void HotStyle(QImage& iImg, int32_t iWidth, int32_t iHeight, float newValue);

    // Neighbourhood filters. Each works in place in scan order (rows top-down, pixels
    // left to right), so pixels later in the scan see the new values of earlier ones.
    // Soften, Smooth and Sharpen clamp Level to 0 .. 100, so no divisor becomes zero.
    void OutLine(QImage& img, int32_t Level, int32_t Shift);
    void Soften(QImage& img, int32_t Level);
    void Smooth(QImage& img, int32_t Level);
    void Sharpen(QImage& img, int32_t Level);

    // Crop selection, in page pixels: a union of rectangles, ellipses and polygons.
    void CreateCrop();
    void ClearCrop();
    bool SelectionOK() const;
    // Bounds of the selection region; the outputs are left alone when there is no region.
    void GetRegionRect(int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height) const;
    // Hit test against the selection as last drawn by DrawCropRegion (canvas pixels).
    bool isInCropRregion(float x, float y) const;
    // Darkens the rectangle (Left, Top, Width, Height) outside the selection, the selection
    // being mapped to the canvas as p * mZoom + (Left + xOff, Top + yOff).
    void DrawCropRegion(QPainter& Grap, float Left, float Top, int32_t Width, int32_t Height,
                        float xOff, float yOff, float mZoom);
    // Adds the rectangle (nType 0) or the inscribed ellipse (nType 1) between two corners;
    // any other type adds an empty shape. mZoom is not used.
    void SetCropDatas(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t nType, float mZoom);
    // Adds the closed polygon (odd-even fill) through the first nCount points.
    void AddCropPolygon(const QPolygonF& mPoints, int32_t nCount);
    // Copies (isCrop) and/or cuts (isCut) the part of the selection that lies on the page
    // (0, 0, bWidth, bHeight) out of the layer oImg placed at (oLeft, oTop) with the size
    // oWidth x oHeight. The copy goes to nImg with its page rectangle in nLeft, nTop,
    // nWidth, nHeight (untouched when nothing of the selection is on the page); the cut
    // makes exactly the copied pixels of oImg transparent.
    void CropImage(QImage& oImg, QImage& nImg, int32_t oWidth, int32_t oHeight, int32_t bWidth,
                   int32_t bHeight, float oLeft, float oTop, float& nLeft, float& nTop,
                   int32_t& nWidth, int32_t& nHeight, bool isCut, bool isCrop);

private:
    // Crop selection state.
    std::optional<QRegion> m_selection;         // union of the shapes added since CreateCrop
    std::optional<QRegion> m_displayedSelection;  // selection in canvas coordinates, for hit tests
    int32_t m_shapeCount = 0;
};
