#pragma once
// Skin frames and caption preparation for the toolbar.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace ModEnumIcons {

// Reads an embedded skin ("STYLENORMAL", "STYLENORMALDOWN", "STYLEVISTA", "STYLEVISTADOWN",
// "STYLEWIN10", "STYLEWIN10DOWN"); a null image when there is none.
QImage LoadSkin(const QString& resName);

// Draws a 26 x 40 skin as a nine-part frame around rect; the frame covers
// (W + 1) x (H + 1) pixels from (Int(L), T). A null skin draws nothing.
void DrawSkinFrame(QPainter& g, const QImage& skin, const QRectF& rect);
// The frame with the down skin when isDown, else with the normal skin.
void DrawButtonSkin(QPainter& g, const QRectF& rect, const QImage& normalSkin, const QImage& downSkin, bool isDown);

struct PreparedText {
    QRectF box;    // where the caption goes: measured size, x as given, y centred in the height
    QFont font;
    QColor color;
};
// Prepares a caption: font of family fontName at fontSize points with the style bits of
// ModGdiPlus::FontStyle, colour (ARGB) with its alpha replaced by alpha, measured on the
// painter's device; box y = (height - box height, rounded) \ 2. hint 0..2 antialiases.
PreparedText PrepareText(QPainter& g, const QString& text, float x, float height, const QString& fontName,
                         int fontSize, int fontStyle, int hint, int32_t colour, float alpha);

}  // namespace ModEnumIcons
