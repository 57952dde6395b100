/*
 * Reads icon files into a base frame set and an element frame set, and lays the element over the
 * base at five icon sizes, for the previews and for the file a save writes. A load clears the base
 * set and reads a whole file. It optionally inverts each frame or gives it the light effect, and
 * with mObj it copies the result into the element set. DrawPreviews and RenderSave walk the base
 * frames and map each one to a slot by its width. They skip frames of 8 bits or less and overlay
 * the element frame whose directory position equals the slot index. Save keeps RenderSave's
 * non-null images and passes them to png2ico.
 */
#include "tools/iconcombine/IconComposer.h"

#include "controls/IconFileReader.h"
#include "tools/iconcombine/FrameExtents.h"
#include "imaging/DIBSave.h"
#include "platform/IconWriter.h"
#include "platform/Numeric.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace iconcombine {

// Linear search of the slot sizes: width 32 gives slot 2, while width 64 matches nothing and gives
// -1.
int SlotOfWidth(int width)
{
    for (int k = 0; k < kSlots; ++k)
        if (kSlotSize[k] == width) return k;
    return -1;
}

// Example: posValueX 10 in slot 1 gives 10 × 0.18 = 1.8, written at x 2.
int BaseXInFile(float posValueX, int slot) { return num::CLng(double(posValueX) * kSlotFactor[slot]); }

int ElementCoordInFile(float objPos, int slot)
{
    // The same 10 in slot 1 gives floor(1.8) = 1, so base and element can land a pixel apart; -10
    // gives floor(-1.8) = -2.
    return int(std::floor(double(objPos) * kSlotFactor[slot]));
}

// Example: 10 in slot 3 gives 0.9, which drawAt spreads over two pixel columns.
QPointF BasePosInPreview(float posValueX, int slot) { return {double(posValueX) * kSlotFactor[slot], 0.0}; }

QPointF ElementPosInPreview(float objPosX, float objPosY, int slot)
{
    return {double(objPosX) * kSlotFactor[slot], double(objPosY) * kSlotFactor[slot]};
}

namespace {

// Draws `img` with its top-left corner at a fractional place, the way a bilinear filter
// places it (Qt's painter snaps pure translations to whole pixels).
void drawAt(QPainter& p, QPointF pos, const QImage& img)
{
    // Splits the place into a whole corner and a fraction; x 1.8 gives x0 1 and fx 0.8.
    const double x0 = std::floor(pos.x()), y0 = std::floor(pos.y());
    const double fx = pos.x() - x0, fy = pos.y() - y0;
    // Whole places need no resampling, so the painter draws the image directly.
    if (fx == 0 && fy == 0) {
        p.drawImage(QPoint(int(x0), int(y0)), img);
        return;
    }
    // Premultiplied pixels let the weighted sums below mix colour and alpha without dark fringes.
    const QImage src = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    // A fractional shift spreads the last column and row into one more pixel, so the output is one
    // larger each way.
    QImage out(w + 1, h + 1, QImage::Format_ARGB32_Premultiplied);
    // Weights for the up-left, up, left and own source pixel, summing to 1; with fx 0.8 and fy 0,
    // output x takes 0.8 of source x-1 and 0.2 of source x.
    const double wt[4] = {fx * fy, (1 - fx) * fy, fx * (1 - fy), (1 - fx) * (1 - fy)};
    auto at = [&](int x, int y) -> QRgb {
        // Pixels outside the source count as transparent, so the edges fade in and out.
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
    };
    for (int y = 0; y <= h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x <= w; ++x) {
            const QRgb q[4] = {at(x - 1, y - 1), at(x, y - 1), at(x - 1, y), at(x, y)};
            double c[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                c[0] += wt[i] * qAlpha(q[i]);
                c[1] += wt[i] * qRed(q[i]);
                c[2] += wt[i] * qGreen(q[i]);
                c[3] += wt[i] * qBlue(q[i]);
            }
            row[x] = qRgba(num::CByte(c[1]), num::CByte(c[2]), num::CByte(c[3]), num::CByte(c[0]));
        }
    }
    // The fraction already lives in the resampled pixels, so only the whole corner is passed.
    p.drawImage(QPoint(int(x0), int(y0)), out);
}

}  // namespace

void IconComposer::ClearImages()
{
    // Only the base set is reset; the element set and the positions stay.
    m_imageCount = 0;
    m_frames.clear();
    m_loaded = false;
}

bool IconComposer::LoadImageFromFile(const QString& Filename, bool mObj, int16_t iStyle)
{
    // Cleared first, so every failure below leaves the base set empty.
    ClearImages();
    m_readError = ReadError::None;
    m_readReason.clear();
    QFile in(Filename);
    if (QFileInfo(Filename).isDir()) {
        m_readError = ReadError::CannotRead;
        m_readReason = QStringLiteral("It is a folder.");
        return false;
    }
    if (!platform::OpenRegularFile(in, &m_readReason)) {  // a FIFO or device is refused, never waited on
        m_readError = ReadError::CannotRead;
        return false;
    }
    // An oversized file is reported as not an icon, with no reason text.
    if (in.size() > IconFileReader::kMaxFileBytes) {
        m_readError = ReadError::NotAnIcon;
        return false;
    }
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        m_readError = ReadError::CannotRead;
        m_readReason = in.errorString();
        return false;
    }
    IconFileReader::IconFile file = IconFileReader::Read(SizesFromFrames(data));
    // Element frames are picked by directory position, so a skipped frame would shift the
    // others into the wrong slots: the whole file or nothing.
    if (!file.headerOk || file.skipped != 0 || int(file.frames.size()) != file.count) {
        m_readError = ReadError::NotAnIcon;
        return false;
    }

    std::vector<IconFrame> frames;
    frames.reserve(file.frames.size());
    for (IconFileReader::IconFrame& src : file.frames) {
        IconFrame f;
        f.width = src.width;
        f.height = src.height;
        f.bitCount = src.bitCount;
        f.image = std::move(src.image);
        // StyleNone falls through and leaves the images untreated.
        if (iStyle == StyleInvert || iStyle == StyleLight) {
            // The filter object is made on first use and reused for later frames and files.
            if (!m_filters) m_filters.emplace();
            if (iStyle == StyleInvert) {
                m_filters->Negative(f.image);
            } else {
                // d is half the frame width, 16 for a 32-pixel frame.
                int32_t x = 0, y = 0, d = f.width / 2;
                m_filters->i3Dstyle(nullptr, f.image, x, y, d, 5);
            }
        }
        frames.push_back(std::move(f));
    }
    m_frames = std::move(frames);
    m_imageCount = int32_t(m_frames.size());
    // The element set receives the frames after treatment, so an inverted read yields an inverted
    // element.
    if (mObj) m_objFrames = m_frames;  // images are shared, not copied
    m_loaded = true;
    return true;
}

std::array<QImage, kSlots> IconComposer::DrawPreviews() const
{
    std::array<QImage, kSlots> boxes;
    for (int k = 0; k < kSlots; ++k) {
        boxes[k] = QImage(kSlotSize[k], kSlotSize[k], QImage::Format_ARGB32);
        boxes[k].fill(Qt::white);
    }
    // Only base frames drive the boxes, so a slot without a base frame stays white even if the
    // element set has one.
    for (int i = 0; i < m_imageCount; ++i) {
        const IconFrame& f = m_frames[size_t(i)];
        const int k = SlotOfWidth(f.width);
        if (!IsDrawn(f) || k < 0) continue;
        QPainter p(&boxes[k]);
        drawAt(p, BasePosInPreview(m_posValueX, k), f.image);
        // The element frame is chosen by directory position k, whatever its own width.
        if (size_t(k) < m_objFrames.size())
            drawAt(p, ElementPosInPreview(m_objPosValueX, m_objPosValueY, k), m_objFrames[size_t(k)].image);
    }
    return boxes;
}

std::array<QImage, kSlots> IconComposer::RenderSave() const
{
    std::array<QImage, kSlots> out;
    for (int i = 0; i < m_imageCount; ++i) {
        const IconFrame& f = m_frames[size_t(i)];
        const int k = SlotOfWidth(f.width);
        if (!IsDrawn(f) || k < 0) continue;
        DIBSave buffer;
        // The buffer takes the base frame's own height and width.
        buffer.CreateBlankMemory(f.height, f.width, DIBSave::PixelFormat32bppARGB);
        // A buffer that could not be made leaves that slot null.
        if (!buffer.holdsImage()) continue;
        {
            QPainter p(&buffer.Bitmap);
            // Smooth scaling matters for the element drawn into a smaller target square below.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const IconFrame* element = size_t(k) < m_objFrames.size() ? &m_objFrames[size_t(k)] : nullptr;
            // Slot 0 has factor 1, so it uses the raw fractional positions; the smaller slots use
            // rounded whole offsets.
            if (k == 0) {
                drawAt(p, QPointF(m_posValueX, 0), f.image);
                if (element) drawAt(p, QPointF(m_objPosValueX, m_objPosValueY), element->image);
            } else {
                const int s = kSlotSize[k];
                p.drawImage(QPoint(BaseXInFile(m_posValueX, k), 0), f.image);
                if (element) {
                    const QRect target(ElementCoordInFile(m_objPosValueX, k), ElementCoordInFile(m_objPosValueY, k),
                                       s, s);
                    // The element image is scaled to fill an s × s square, whatever its own size.
                    p.drawImage(target, element->image);
                }
            }
        }
        // A later base frame of the same width overwrites this slot.
        out[size_t(k)] = buffer.Bitmap;
    }
    return out;
}

IconComposer::SaveResult IconComposer::Save(const QString& Pathstring, QString* error) const
{
    QList<QImage> images;
    // Slots run from 256 down to 16, so the icon is written largest first.
    for (const QImage& img : RenderSave())
        if (!img.isNull()) images.append(img);
    if (images.isEmpty()) return SaveResult::NothingToWrite;
    return platform::png2ico(images, Pathstring, error) ? SaveResult::Written : SaveResult::WriteFailed;
}

void IconComposer::SetDragOffset(int32_t dx, int32_t dy)
{
    // Frames past index 4 keep their old values.
    for (size_t i = 0; i < m_frames.size() && i < size_t(kSlots); ++i) {
        m_frames[i].dragX = dx;
        m_frames[i].dragY = dy;
    }
}

}  // namespace iconcombine
