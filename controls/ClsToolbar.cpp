/*
 * Keeps an image strip of same-size cells side by side. AppendImage builds a new StripWidth-wide
 * bitmap, copies the previous strip into it and paints the new picture, scaled, into the next cell
 * at m_endPos; SaveToStream feeds it from a file. QuitSaveStream and LoadStream carry the bitmap
 * as PNG bytes, while DrawImage and Cell read cells back out and RemoveImage closes a gap by
 * shifting later cells left. Drawing, removing and reading cells do nothing while the cell size is
 * not positive, so GetImageSize comes first; ResetFill makes the next append start a fresh strip
 * at x 0.
 */
#include "controls/ClsToolbar.h"

#include "platform/Numeric.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// Upper bound for a cell side; keeps a bad size from asking for a huge strip.
constexpr int32_t MaxCellSide = 4096;

// Shows the wait cursor for its own lifetime, but only when a QGuiApplication exists, so the
// override cursor is never touched in a process without a GUI application.
class BusyPointer {
public:
    BusyPointer()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    // Restores only what the constructor set, keeping the override-cursor stack balanced.
    ~BusyPointer()
    {
        if (m_set) QGuiApplication::restoreOverrideCursor();
    }
    // Copying is deleted so a single set is never restored twice.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_set = false;
};

}  // namespace

void ClsToolbar::GetImageSize(int32_t nWidth, int32_t nHeight)
{
    m_cellW = nWidth;
    m_cellH = nHeight;
}

void ClsToolbar::ResetFill()
{
    m_endPos = 0;
    m_filled = false;
}

void ClsToolbar::SaveToStream(const QString& nFilename, int16_t cInx, bool isInsert)
{
    Q_UNUSED(cInx);
    Q_UNUSED(isInsert);
    QImage image;
    // The name "1" keeps the image null, which still uses up a cell: AppendImage advances the
    // position without painting.
    if (nFilename != QLatin1String("1")) {
        QImageReader reader(nFilename);
        image = reader.read();  // a file that cannot be read leaves the cell empty
    }
    AppendImage(image);
}

void ClsToolbar::AppendImage(const QImage& image)
{
    // A cell width of 0 is accepted; it paints nothing and leaves the position where it was.
    if (m_cellH <= 0 || m_cellH > MaxCellSide || m_cellW < 0 || m_cellW > MaxCellSide) return;
    BusyPointer busy;
    const int32_t x = m_endPos;
    // The bitmap is always StripWidth wide, so cells past x 500 are clipped away. With 20-pixel
    // cells, cell 25 starts at x 500 and is lost, although m_endPos still grows.
    QImage next(StripWidth, m_cellH, QImage::Format_ARGB32_Premultiplied);
    if (next.isNull()) return;
    next.fill(Qt::transparent);
    {
        QPainter g(&next);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // After ResetFill the old strip is not copied, so the new strip starts transparent. Source
        // mode copies alpha as it is instead of blending it, and drawing into the full rectangle
        // rescales an old strip whose size differs, such as a loaded PNG.
        if (m_filled && !m_strip.isNull()) {
            g.setCompositionMode(QPainter::CompositionMode_Source);
            g.drawImage(QRect(0, 0, StripWidth, m_cellH), m_strip);
            g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (!image.isNull() && m_cellW > 0) {
            // Downscale in one good step first; the painter's bilinear filter alone
            // aliases badly when a large picture shrinks to a small cell.
            QImage scaled = image.size() == QSize(m_cellW, m_cellH)
                                ? image
                                : image.scaled(m_cellW, m_cellH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            g.drawImage(QRect(x, 0, m_cellW, m_cellH), scaled);
        }
    }
    // The position advances even when no picture was drawn, so an empty cell keeps its slot.
    m_endPos = x + m_cellW;
    m_filled = true;
    m_strip = next;
}

int16_t ClsToolbar::QuitSaveStream(QByteArray& nStream) const
{
    if (m_strip.isNull()) return 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return 0;
    QImageWriter writer(&buffer, "png");
    // On a failed encode the function returns 0 before nStream is assigned, so the caller's bytes
    // stay as they were.
    if (!writer.write(m_strip) || bytes.isEmpty()) return 0;
    nStream = bytes;
    return 1;
}

void ClsToolbar::LoadStream(const QByteArray& mStream)
{
    // The bitmap is cleared first, so every early return below leaves the strip without a bitmap.
    m_strip = QImage();
    if (mStream.isEmpty()) return;
    QByteArray data = mStream;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    QImageReader reader(&buffer);
    // Strips are small; refuse anything that claims an absurd size before decoding it.
    const QSize size = reader.size();
    // The limit is 16384 x 4096 pixels, checked in 64 bits. A reader that cannot report a size
    // gives an invalid size, and the data is still decoded.
    if (size.isValid() && (int64_t(size.width()) * size.height() > int64_t(16384) * 4096)) return;
    QImage decoded = reader.read();
    if (decoded.isNull()) return;
    m_strip = decoded;
}

void ClsToolbar::DrawImage(QPainter& Grap, float Opacity, float dX, float dY, float dw, float dH, float oX,
                           float oY) const
{
    if (m_strip.isNull() || m_cellW <= 0 || m_cellH <= 0) return;
    // The source is always one cell in size, so a target of another size scales the cell; for
    // example, a 20 x 20 cell drawn at dw 40 doubles.
    const QRect target(num::CLng(dX), num::CLng(dY), num::CLng(dw), num::CLng(dH));
    const QRect source(num::CLng(oX), num::CLng(oY), m_cellW, m_cellH);
    if (target.isEmpty()) return;
    Grap.save();
    // Opacity multiplies the painter's current opacity, and save/restore hands the painter back
    // unchanged.
    Grap.setOpacity(Grap.opacity() * double(Opacity));
    Grap.drawImage(target, m_strip, source);
    Grap.restore();
}

void ClsToolbar::RemoveImage(int16_t cInx)
{
    if (m_strip.isNull() || m_cellW <= 0 || m_cellH <= 0) return;
    const int32_t w = m_strip.width();
    const int32_t h = m_cellH;
    // The start of the cell is computed in 64 bits. With a strip 100 wide and cells 20 wide, cInx
    // 5 gives 100 >= 100, so nothing changes.
    if (cInx < 0 || int64_t(cInx) * m_cellW >= w) return;
    // Removing the last remaining cell leaves one blank cell rather than a null strip.
    if (w <= m_cellW) {
        QImage blank(m_cellW, h, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        m_strip = blank;
        return;
    }
    QImage next(w - m_cellW, h, QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    {
        QPainter g(&next);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        // Example: w 100, cell 20, cInx 1 gives cut 20, so [0, 20) stays and the 60 columns from x
        // 40 move to x 20; the result is 80 wide.
        const int32_t cut = cInx * m_cellW;
        if (cut > 0) g.drawImage(QPoint(0, 0), m_strip, QRect(0, 0, cut, h));
        const int32_t rest = w - (cut + m_cellW);
        if (rest > 0) g.drawImage(QPoint(cut, 0), m_strip, QRect(cut + m_cellW, 0, rest, h));
    }
    m_strip = next;
}

int32_t ClsToolbar::CellCount() const
{
    if (m_strip.isNull() || m_cellW <= 0) return 0;
    // Partial trailing columns are not counted: 500 / 30 gives 16 cells.
    return m_strip.width() / m_cellW;
}

QImage ClsToolbar::Cell(int32_t k) const
{
    // An index past the strip yields a fully transparent cell, because the painter clips the
    // source rectangle to the strip.
    if (m_cellW <= 0 || m_cellH <= 0 || m_cellW > MaxCellSide || m_cellH > MaxCellSide) return QImage();
    QImage cell(m_cellW, m_cellH, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    if (!m_strip.isNull() && k >= 0) {
        QPainter g(&cell);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.drawImage(QPoint(0, 0), m_strip, QRect(k * m_cellW, 0, m_cellW, m_cellH));
    }
    return cell;
}
