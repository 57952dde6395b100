/*
 * Toolbar drawing helpers. LoadSkin loads embedded skin images once and keeps them in a
 * process-wide cache. DrawSkinFrame stretches a skin's edges and centre over a rectangle, and
 * DrawButtonSkin picks the pressed or normal skin for it. PrepareText builds a caption's font and
 * colour and measures its box. It may also switch on text antialiasing on the painter it is given,
 * which stays on for later drawing with that painter.
 */
#include "controls/ModEnumIcons.h"

#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace ModEnumIcons {

QImage LoadSkin(const QString& resName)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(resName);
    if (it == cache.end()) {
        QImage img(QStringLiteral(":/toolbar/") + resName);
        if (!img.isNull()) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Null images are cached too, so a missing resource is looked up only once.
        it = cache.insert(resName, img);
    }
    return *it;
}

void DrawSkinFrame(QPainter& g, const QImage& skin, const QRectF& rect)
{
    if (skin.isNull()) return;
    const double x0 = std::floor(rect.left());
    const double y0 = rect.top();
    // Subtracting 7 makes the frame one pixel wider than rect: width 30 gives a middle of 23, so
    // the pieces span 4 + 23 + 4 = 31 pixels.
    const double w = rect.width() - 7;
    const double h = rect.height() - 7;
    auto part = [&](double dx, double dy, double dw, double dh, int sx, int sy, int sw, int sh) {
        const QRect d(num::CLng(dx), num::CLng(dy), num::CLng(dw), num::CLng(dh));
        // Pieces that round to zero or negative size are skipped, so a rect 7 pixels wide or less
        // loses its top, bottom and centre pieces.
        if (d.width() <= 0 || d.height() <= 0) return;
        g.drawImage(d, skin, QRect(sx, sy, sw, sh));
    };
    part(x0, y0, 4, 4, 0, 0, 4, 4);                      // top-left
    part(x0 + 4, y0, w, 4, 4, 0, 4, 4);                  // top
    part(x0 + 4 + w, y0, 4, 4, 22, 0, 4, 4);             // top-right
    part(x0 + 4 + w, y0 + 4, 4, h, 22, 4, 4, 32);        // right
    part(x0 + 4 + w, y0 + 4 + h, 4, 4, 22, 36, 4, 4);    // bottom-right
    part(x0 + 4, y0 + 4 + h, w, 4, 4, 36, 4, 4);         // bottom
    part(x0, y0 + 4 + h, 4, 4, 0, 36, 4, 4);             // bottom-left
    part(x0, y0 + 4, 4, h, 0, 4, 4, 32);                 // left
    part(x0 + 4, y0 + 4, w, h, 4, 4, 4, 32);             // centre
}

void DrawButtonSkin(QPainter& g, const QRectF& rect, const QImage& normalSkin, const QImage& downSkin, bool isDown)
{
    DrawSkinFrame(g, isDown ? downSkin : normalSkin, rect);
}

PreparedText PrepareText(QPainter& g, const QString& text, float x, float height, const QString& fontName,
                         int fontSize, int fontStyle, int hint, int32_t colour, float alpha)
{
    PreparedText t;
    t.color = ModGdiPlus::ToQColor(ModGdiPlus::SetAlpha(colour, num::CByte(alpha)));
    t.font = QFont(fontName);
    // The point size is kept at 1 or more, since QFont ignores sizes below that.
    t.font.setPointSize(std::max(1, fontSize));
    t.font.setBold(fontStyle & ModGdiPlus::FontBold);
    t.font.setItalic(fontStyle & ModGdiPlus::FontItalic);
    t.font.setUnderline(fontStyle & ModGdiPlus::FontUnderline);
    t.font.setStrikeOut(fontStyle & ModGdiPlus::FontStrikeout);
    if (hint >= 0 && hint <= 2) g.setRenderHint(QPainter::TextAntialiasing, true);  // else the default
    const QFontMetricsF fm(t.font, g.device());
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    t.box = QRectF(x, num::IDiv(num::CLng(height - h), 2), w, h);
    return t;
}

}  // namespace ModEnumIcons
