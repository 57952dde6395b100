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
    // Graphics parameters are QPainter pointers; a member that
    // does not draw on them accepts nullptr. Images handed in are converted to straight
    // Format_ARGB32 first; in-place members leave the image in that format.

    // Softens the stair steps of the transparent edge (alpha 0 next to alpha >= 1) in place.
    // `Level` is accepted and not used.
    void AntialiasEdge(QImage& img, int32_t Level);
    // Region of the pixels whose alpha is >= `Level`, in image coordinates, built from per-row
    // runs. Always assigns `rRegion` (empty when no pixel qualifies). `Grap` is not used.
    void CreateRegion(QPainter* Grap, const QImage& img, QRegion& rRegion, int32_t Level);
    // The Fresh engine: draws `img` shrunk by 2 pixels into an oW x oH canvas, smooths and
    // darkens the edge colours, raises the edge contrast (k = -Level / 50) and replaces `img`
    // by the canvas. `Grap` is not used.
    void CreatePath(QPainter* Grap, QImage& img, int32_t oW, int32_t oH, int32_t Level);
    // Copy whose alpha fades out towards the top; topOff = rows below the last row holding
    // alpha >= 150.
    void Reflection(const QImage& oImg, QImage& nImg, int32_t& topOff);
    // Black silhouette fading out towards the top (Shade).
    void GradientBlack(const QImage& oImg, QImage& nImg);
    // Black silhouette with its alpha box-blurred by `Level` on a canvas larger by 2 * Level
    // (Drop Shadow). A negative `Level` counts as 0; an oversized canvas gives a null image.
    void Shadow(const QImage& oImg, QImage& nImg, int16_t Level);
    // Scales the alpha of pixel (x, y) by Opacity percent; a result outside 0..255 or a
    // position outside the image changes nothing.
    void EraseColor(QImage& img, int32_t x, int32_t y, int32_t Opacity);
    // Soft round eraser of diameter d around pixel (x, y): lowers alpha by Pressure * 5 at the
    // middle (fully from Pressure 50 on), linearly less towards the rim. The disc fills
    // EraseToolBox. `hdc` and `isLoad` are not used.
    void EraseTool(QPainter* hdc, QImage& img, int32_t x, int32_t y, int32_t d, int32_t Pressure, bool isLoad);
    // The d x d pixels the eraser of diameter d at (x, y) may change, an even size's extra
    // pixel to the left and top; empty for a size below 1 or beyond any image.
    static QRect EraseToolBox(int32_t x, int32_t y, int32_t d);
    // Fresh style: the Fresh engine on a copy of `mImg`, on a canvas of the image's own size.
    // rX/rY hand back oX/oY, rW/rH the image size. oW/oH (the page) do not size the result.
    bool FreshStyle(const QImage& mImg, float oX, float oY, int32_t oW, int32_t oH, QImage& rImg, float& rX,
                    float& rY, int32_t& rW, int32_t& rH);
    // Glass highlight overlay over the upper part of the shape (alpha >= 150). Returns false,
    // a null rImg and zero position/size when the image holds no such pixel.
    bool CrystalStyle(const QImage& mImg, QImage& rImg, float& rX, float& rY, int32_t& rW, int32_t& rH);
    // Fold overlay on the top half (or, with isHorizontal 1, the left half) of the shape, a
    // gradient from mColor2 to mColor1. "No result" as CrystalStyle.
    bool OrigamiStyle(const QImage& mImg, int16_t isHorizontal, int32_t mColor1, int32_t mColor2, QImage& rImg,
                      float& rX, float& rY, int32_t& rW, int32_t& rH);
    // oW x oH background holding a filled circle of diameter min(oW, oH), centred. mBgColor2,
    // rX, rY and rPath are not used. Returns false (null rImg) for a size below 1.
    bool iCircleStyle(int32_t mBgColor1, int32_t mBgColor2, int32_t oW, int32_t oH, float rX, float rY, float& rW,
                      float& rH, QImage& rImg, QPainterPath& rPath);
    // oW x oH background holding a filled rounded square at (rX, rY) with corner value
    // min(oW, oH) \ 6, and its outline in rPath. mBgColor2 is not used.
    bool iOSStyle(int32_t mBgColor1, int32_t mBgColor2, int32_t oW, int32_t oH, float rX, float rY, float& rW,
                  float& rH, QImage& rImg, QPainterPath& rPath);
    // The outline iOSStyle builds for an oW x oH background at (oX, oY), without drawing.
    void UpdateiOSstylePath(QPainter* mG, int32_t oW, int32_t oH, float oX, float oY, QPainterPath& rPath);
    // Rounded rectangle of eight cubic segments (odd-even fill) into mPath; filled on `Graph`
    // with `mFillColor` when isFill is set and Graph is not null.
    void RoundShape(QPainter* Graph, const QBrush& mFillColor, float x, float y, float Width, float Height,
                    int32_t RoundValue, bool isFill, QPainterPath& mPath);
    // Radial light: adds Pressure * 5 at a centre a third of the shape's larger side inside
    // its top-left corner, falling to 0 at that distance. x, y, d receive the shape's corner
    // and larger side. `mG` is not used.
    void i3Dstyle(QPainter* mG, QImage& img, int32_t& x, int32_t& y, int32_t& d, int32_t Pressure);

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
    // The selection region in page pixels, while SelectionOK; empty when there is none.
    QRegion CropRegion() const { return m_selection.value_or(QRegion()); }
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
