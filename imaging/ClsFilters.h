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
    // Soft round eraser: lowers alpha by Pressure * 5 at (x, y), linearly less up to the
    // radius nearest(1.5 * d). `hdc` and `isLoad` are not used.
    void EraseTool(QPainter* hdc, QImage& img, int32_t x, int32_t y, int32_t d, int32_t Pressure, bool isLoad);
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
    // (declared and built with the adjustments)

private:
    // Crop selection state.
    std::optional<QRegion> m_selection;         // union of the shapes added since CreateCrop
    std::optional<QRegion> m_displayedSelection;  // selection in canvas coordinates, for hit tests
    int32_t m_shapeCount = 0;
};
