/*
 * Collects small drawing helpers: ARGB colour packing, conversion to Qt colours, fonts and text
 * drawing, dialog separator lines, file-filter translation and the file dialog, and padded ARGB
 * copies of images. Colours travel as signed 32-bit ARGB and become QColor through ToQColor just
 * before painting. DrawTextPlus builds its font with MakeFont, and ShowFileDialog converts its
 * filter with ConvertFilter before the installed hook or the Qt dialog sees it. The hook is shared
 * state for the whole process.
 */
#include "imaging/ModGdiPlus.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace ModGdiPlus {

int32_t ColorARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    // Example: ColorARGB(255, 255, 0, 0) packs 0xFFFF0000, which is negative as int32_t.
    return static_cast<int32_t>((uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
}

int32_t ColorToARGB(int32_t ole, uint8_t alpha)
{
    const uint32_t u = static_cast<uint32_t>(ole);
    // The OLE layout has red in the low byte: 0x0000FF with alpha 128 becomes 0x80FF0000.
    return ColorARGB(alpha, u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

int32_t SetAlpha(int32_t color, uint8_t alpha)
{
    // Keeps the colour bits and replaces only the top byte.
    return static_cast<int32_t>((static_cast<uint32_t>(color) & 0x00FFFFFFu) | (uint32_t(alpha) << 24));
}

QFont MakeFont(const QString& family, int size, int style)
{
    QFont font(family);
    if (!QFontDatabase::hasFamily(family)) font.setStyleHint(QFont::SansSerif);
    // Sizes of 0 or below become 1 point.
    font.setPointSizeF(size > 0 ? size : 1);
    font.setBold(style & FontBold);
    font.setItalic(style & FontItalic);
    font.setUnderline(style & FontUnderline);
    font.setStrikeOut(style & FontStrikeout);
    return font;
}

void DrawTextPlus(QPainter& target, const QString& text, float x, float y, const QString& family, int size,
                  int32_t color, int style, bool shadow, int width, bool clearType)
{
    const QFont font = MakeFont(family, size, style);
    target.save();
    target.setFont(font);
    // Reading the font back from the painter and setting the strategy afterwards controls
    // antialiasing for this call only; restore() undoes it.
    QFont f = target.font();
    f.setStyleStrategy(clearType ? QFont::PreferAntialias : QFont::NoAntialias);
    target.setFont(f);
    // Measuring for the painter's device keeps the box in step with the resolution the text is
    // drawn at.
    const QFontMetricsF fm(f, target.device());

    // Measured box: open height; with a width the text wraps at word boundaries inside it,
    // and a single line wider than the box ends in an ellipsis.
    int flags = Qt::AlignLeft | Qt::AlignTop;
    QString shown = text;
    QRectF box;
    if (width > 0) {
        flags |= Qt::TextWordWrap;
        // A zero height lets boundingRect measure the height the wrapped text needs.
        box = fm.boundingRect(QRectF(x, y, width, 0), flags, text);
        if (box.width() <= width) {
            // Drawn at the layout width: a box as narrow as the widest line would wrap again.
            box.setWidth(width);
            flags |= Qt::TextDontClip;
        } else {  // an unbreakable word
            flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
            shown = fm.elidedText(text, Qt::ElideRight, width);
            box = QRectF(x, y, width, fm.height());
        }
    } else {
        flags |= Qt::TextSingleLine;
        box = QRectF(x, y, fm.horizontalAdvance(text), fm.height());
    }
    // boundingRect may move the box, so it is put back at (x, y).
    box.moveTopLeft(QPointF(x, y));
    // The shadow is drawn at y, then the box moves up 1, so the text lands at y - 1 with the
    // shadow 1 pixel below it.
    if (shadow) {
        target.setPen(ToQColor(ColorARGB(200, 0, 0, 0)));
        target.drawText(box, flags, shown);
        box.translate(0, -1);
    }
    target.setPen(ToQColor(color));
    target.drawText(box, flags, shown);
    target.restore();
}

void DrawDialogLines(QPainter& g, float width, float height, float top, float bottom)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    const QPen faint(ToQColor(ColorARGB(50, 0, 0, 0)), 1);
    const QPen white(ToQColor(ColorARGB(255, 255, 255, 255)), 1);
    auto line = [&](const QPen& pen, float row) {
        g.setPen(pen);
        g.drawLine(QLineF(0, row, width, row));
    };
    // Example: height 400, top 10, bottom 50 give a faint line at 334, a white line at 350 and a
    // faint line at 349.
    if (top > 0) line(faint, height - top - 56);
    line(white, height - bottom);
    line(faint, height - bottom - 1);
    g.restore();
}

QString ConvertFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps in pairs; a trailing text without a pattern part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString text = parts[i];
        // Drop a pattern list already written into the text, e.g. "PNG (*.png)".
        if (text.contains(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
            text = text.left(text.lastIndexOf(QLatin1Char('('))).trimmed();
        out << QStringLiteral("%1 (%2)").arg(text, patterns.simplified());
    }
    return out.join(QStringLiteral(";;"));
}

namespace {
FileDialogHook& dialogHook()
{
    // A function-local static, created on first use, holds the one hook for the whole process.
    static FileDialogHook h;
    return h;
}
}  // namespace

void setFileDialogHook(FileDialogHook hook) { dialogHook() = std::move(hook); }

void ShowFileDialog(QWidget* parent, const QString& filter, QString& result, bool openFlag)
{
    const QString qtFilter = ConvertFilter(filter);
    // An installed hook answers instead of any dialog and gets the already converted filter.
    if (dialogHook()) {
        result = dialogHook()(qtFilter, openFlag);
        return;
    }
    const QString title = QStringLiteral("Open File...");
    if (openFlag)
        result = QFileDialog::getOpenFileName(parent, title, QString(), qtFilter);
    else
        result = QFileDialog::getSaveFileName(parent, title, QString(), qtFilter, nullptr,
                                              QFileDialog::DontConfirmOverwrite);
}

void CopyToARGB(const QImage& source, int width, int height, QImage& target)
{
    // Zero or negative sizes give a null target.
    if (width < 1 || height < 1) {
        target = QImage();
        return;
    }
    target = QImage(width, height, QImage::Format_ARGB32);
    if (target.isNull()) return;
    // Filled transparent first, so areas the source does not cover stay clear.
    target.fill(Qt::transparent);
    if (source.isNull()) return;
    // Only the overlap is copied: a 100 x 50 source into 80 x 80 copies 80 x 50.
    const int w = std::min(width, source.width());
    const int h = std::min(height, source.height());
    const QImage src = source.format() == QImage::Format_ARGB32 ? source
                                                                 : source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        std::memcpy(target.scanLine(y), src.constScanLine(y), size_t(w) * 4);
}

}  // namespace ModGdiPlus
