/*
 * Maps slider positions to filter arguments, applies them to layer bitmaps, and keeps the state of
 * a run of slider drags plus the resize commit. ChangeFor turns Sliders into a Change, ApplyChange
 * runs the filters in a KindOrder, and Recompute writes the result into the layer, reusing a spare
 * or the layer's own bitmap. AdjustRun keeps the run's base bitmap and the cache keys of the
 * layer's bitmap, so a step writes over a bitmap only when the drag itself made it. The caller
 * goes Begin, StartDrag, then Moved and TakeStep with LendBitmap, Recompute and StepDone around
 * each step, then EndDrag.
 */
#include "editor/commands/LayerAdjust.h"

#include "editor/document/HitRegion.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/BitmapPool.h"
#include "platform/Numeric.h"
#include "platform/ParallelFor.h"
#include "platform/Resample.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace layeradjust {

// The product is rounded by num::CLng: 100 gives 350 and 1 gives 3.5, which becomes 4.
int HueArgument(int value) { return num::CLng(value * 3.5); }

int SaturationArgument(int value)
{
    // Worked values: 0 gives -100, 20 gives -50, 40 gives 0 and 80 gives 100.
    return num::CLng(value < 40 ? (value - 40) * 2.5 : value * 2.5 - 100.0);
}

double ContrastFactor(int value)
{
    // Twice the slider value is tested against 100, which is neutral (slider 50). Slider 75 gives
    // 150 and 50/25+1 = 3.0. Slider 25 gives 50 and 1/(5-2), about 0.33. Slider 0 gives 1/5 = 0.2.
    const int16_t c2 = int16_t(value * 2);
    if (c2 == 100) return 1.0;
    if (c2 > 100) return (c2 - 100) / 25.0 + 1.0;
    return 1.0 / (5.0 - c2 / 25.0);
}

// Slider 50 gives 0, 0 gives -250 and 100 gives 250.
int BrightnessArgument(int value) { return int16_t(value * 5 - 250); }

// Starts from Change's neutral defaults, so any kind not listed in `moved` leaves its part
// untouched. Add never stores a kind twice, so each part is set at most once.
Change ChangeFor(const Sliders& now, const KindOrder& moved)
{
    Change c;
    for (int i = 0; i < moved.Count(); ++i) {
        switch (moved[i]) {
        case Hue: c.hue = float(HueArgument(now.hue)); break;
        case Saturation: c.saturation = SaturationArgument(now.saturation); break;
        case BrightnessContrast:
            c.contrast = ContrastFactor(now.contrast);
            c.brightness = BrightnessArgument(now.brightness);
            break;
        default: break;
        }
    }
    return c;
}

Change ChangeFor(const Sliders& now)
{
    KindOrder all;
    for (int kind : {Hue, Saturation, BrightnessContrast}) all.Add(kind);
    return ChangeFor(now, all);
}

void KindOrder::Add(int kind)
{
    // Only the three slider kinds pass and duplicates are refused, so m_count never exceeds the
    // three slots of m_kinds.
    if (kind != Hue && kind != Saturation && kind != BrightnessContrast) return;
    for (int i = 0; i < m_count; ++i)
        if (m_kinds[size_t(i)] == kind) return;
    m_kinds[size_t(m_count++)] = int16_t(kind);
}

void ApplyChange(QImage& image, ClsFilters& filters, const Change& change, const KindOrder& order)
{
    // The missing kinds are appended so that every part runs exactly once. For example, the order
    // {Saturation} runs saturation, then hue, then brightness and contrast.
    KindOrder all = order;
    for (int kind : {Hue, Saturation, BrightnessContrast}) all.Add(kind);
    for (int i = 0; i < all.Count(); ++i) {
        switch (all[i]) {
        case Hue:
            if (change.hue != 0) filters.HUEColor(image, change.hue);
            break;
        case Saturation:
            if (change.saturation != 0) filters.SaturationColor(image, change.saturation);
            break;
        default:
            // `all` holds only the three slider kinds, so this default branch is
            // BrightnessContrast.
            if (change.contrast != 1.0 || change.brightness != 0.0)
                filters.BrightnessColor(image, change.contrast, change.brightness);
            break;
        }
    }
}

namespace {

// Runs fn(firstRow, endRow) over bands of `rows` rows, one per core for a large image; returns
// when every band is done.
template <class Fn>
void InBands(int rows, int64_t pixels, Fn fn)
{
    // Gives one band per 128K pixels, at most one per row, clamped to 1..core count. A 256x256
    // image (65536 pixels) gets one band; 1024x1024 (8 bands' worth) on 4 cores gets 4.
    constexpr int64_t kPixelsPerBand = 128 * 1024;
    const int bands = int(std::clamp<int64_t>(std::min<int64_t>(pixels / kPixelsPerBand, rows), 1,
                                              std::max(1, QThread::idealThreadCount())));
    // Band i covers rows*i/bands up to rows*(i+1)/bands, computed in 64 bits, so every row is
    // covered exactly once. For example, 10 rows in 3 bands give 0-3, 3-6 and 6-10.
    platform::ParallelFor(bands, [&](int i) { fn(int(int64_t(rows) * i / bands), int(int64_t(rows) * (i + 1) / bands)); });
}

// The slider kinds: `w` (ARGB32, the layer's base size) gets the source's top-left pixels
// with the change applied, band by band. Each pixel's result depends on that pixel only.
void RecomputeSliders(QImage& w, const QImage& source, const Change& change, const KindOrder& order)
{
    const int width = w.width(), height = w.height();
    // The source's rows can be read directly only when they have w's format and cover w. Otherwise
    // CopyToARGB fills w first and each band is filtered as a single chunk.
    const bool rowsFromSource = source.format() == QImage::Format_ARGB32 && source.width() >= width &&
                                source.height() >= height;
    if (!rowsFromSource) ModGdiPlus::CopyToARGB(source, width, height, w);
    if (w.isNull()) return;
    uchar* bits = w.bits();
    const qsizetype bpl = w.bytesPerLine();
    // Rows copied from the source are changed a few at a time while they are still in the
    // cache: one read of the source and one write of the layer, not two of each.
    const int chunk = rowsFromSource ? std::max(1, int((256 << 10) / (int64_t(width) * 4))) : height;
    InBands(height, int64_t(width) * height, [&](int y0, int y1) {
        ClsFilters filters;  // one per band: the filters keep their tables per thread
        for (int c0 = y0; c0 < y1; c0 += chunk) {
            const int c1 = std::min(y1, c0 + chunk);
            if (rowsFromSource)
                for (int y = c0; y < c1; ++y) std::memcpy(bits + y * bpl, source.constScanLine(y), size_t(width) * 4);
            // Wraps w's own rows with w's stride, so the filters write straight into w without a
            // copy.
            QImage part(bits + c0 * bpl, width, c1 - c0, bpl, QImage::Format_ARGB32);
            ApplyChange(part, filters, change, order);
        }
    });
}

}  // namespace

void Recompute(IconLayer& layer, const QImage& source, ClsFilters& filters, int kind, const Change& change,
               const EraseArgs& erase, const KindOrder& order, QImage* spare)
{
    if (kind == Hue || kind == BrightnessContrast || kind == Saturation) {
        // A layer with an empty base size is left as it was.
        if (layer.BaseWidth < 1 || layer.BaseHeight < 1) return;
        const QSize size(layer.BaseWidth, layer.BaseHeight);
        // A large layer is not allocated again at every step: the spare, or without one the
        // layer's own bitmap, is written over when it has the size and format (a copy of it
        // another owner still shares is left to that owner: writing detaches it first).
        const auto fits = [&](const QImage& i) {
            // A bitmap whose pixels are the source's is refused: the bands would overwrite rows
            // they still have to read.
            return i.size() == size && i.format() == QImage::Format_ARGB32 && i.constBits() != source.constBits();
        };
        QImage w;
        // With a spare, the layer's own bitmap is never taken, because it has to end up in the
        // spare.
        if (spare) {
            if (fits(*spare)) w = std::move(*spare);
        } else if (fits(layer.Image)) {
            w = std::move(layer.Image);
        }
        if (w.isNull()) w = platform::bitmappool::Take(size, QImage::Format_ARGB32);
        RecomputeSliders(w, source, change, order);
        // If no bitmap could be made, the layer is left unchanged.
        if (w.isNull()) return;
        // The layer's former bitmap goes to the spare; AdjustRun::StepDone then decides what stays
        // there.
        if (spare) *spare = layer.Image;
        layer.Image = std::move(w);
        return;
    }
    // The other kinds always filter a fresh copy.
    QImage w;
    ModGdiPlus::CopyToARGB(source, layer.BaseWidth, layer.BaseHeight, w);
    if (w.isNull()) return;
    switch (kind) {
    case ErasePixel: filters.EraseColor(w, num::CLng(erase.x), num::CLng(erase.y), 0); break;
    case Smooth: filters.Smooth(w, 80); break;
    case Sharpen: filters.Sharpen(w, 80); break;
    case SoftEraser:
        filters.EraseTool(nullptr, w, num::CLng(erase.x), num::CLng(erase.y), erase.diameter, erase.pressure,
                          erase.isLoad);
        break;
    default: break;
    }
    layer.Image = w;
}

std::optional<QRect> EraseInPlace(IconLayer& layer, ClsFilters& filters, int kind, const EraseArgs& erase, bool area)
{
    QImage& img = layer.Image;
    // Only the two erasers qualify, and only on a bitmap that Recompute would copy unchanged.
    if ((kind != ErasePixel && kind != SoftEraser) || img.format() != QImage::Format_ARGB32 ||
        img.size() != QSize(layer.BaseWidth, layer.BaseHeight))
        return std::nullopt;
    const int x = num::CLng(erase.x), y = num::CLng(erase.y);
    QRect r;
    if (kind == ErasePixel) {
        r = QRect(x, y, 1, 1);
    } else {
        r = ClsFilters::EraseToolBox(x, y, erase.diameter);
    }
    // Clipped to the bitmap: a brush partly outside keeps its inside part, and one wholly outside
    // gives an empty rectangle with nothing drawn.
    r &= img.rect();
    // With `area`, the rectangle is returned before any pixel is touched.
    if (area || r.isEmpty()) return r;
    if (kind == ErasePixel) filters.EraseColor(img, x, y, 0);
    else filters.EraseTool(nullptr, img, x, y, erase.diameter, erase.pressure, erase.isLoad);
    return r;
}

void AdjustRun::Begin(const IconLayer& layer, uint64_t historySerial)
{
    // The run continues only if the last drag ended on this same layer, bitmap, history serial and
    // base size. The base and slider order are kept, and m_open is cleared until the next EndDrag.
    if (m_open && !m_base.isNull() && layer.Key == m_layer && layer.Image.cacheKey() == m_result &&
        historySerial == m_serial && m_base.size() == QSize(layer.BaseWidth, layer.BaseHeight)) {
        m_open = false;
        return;
    }
    // Any other case drops the old base and slider order before a new run starts.
    End();
    // The steps only read the base: a bitmap already in its form is shared, not copied.
    if (layer.Image.format() == QImage::Format_ARGB32 && layer.Image.size() == QSize(layer.BaseWidth, layer.BaseHeight))
        m_base = layer.Image;
    else
        ModGdiPlus::CopyToARGB(layer.Image, layer.BaseWidth, layer.BaseHeight, m_base);
    m_layer = layer.Key;
}

void AdjustRun::StartDrag(const IconLayer& layer)
{
    // Without a base, or on another layer, the drag never starts, so Moved returns false and
    // Target returns null.
    if (m_base.isNull() || layer.Key != m_layer) return;
    m_dragging = true;
    // The undo step's bitmap is held so that OwnsBitmap refuses it. m_shown lets Target recognise
    // the layer.
    m_kept = layer.Image;
    m_shown = layer.Image.cacheKey();
    m_pending = false;
}

const QImage& AdjustRun::DragBase() const
{
    // Returned by reference, so a static empty image stands for "no drag".
    static const QImage none;
    return m_dragging ? m_base : none;
}

bool AdjustRun::Moved(int kind)
{
    if (!m_dragging) return false;
    m_order.Add(kind);
    m_pending = true;
    m_kind = int16_t(kind);
    // Only the first move after a queued call has run returns true. Later moves just update m_kind
    // to the latest kind.
    return !std::exchange(m_queued, true);
}

std::optional<int16_t> AdjustRun::TakeStep(bool queued)
{
    // Only the queued call clears the flag, so the next move queues another call. A release passes
    // false.
    if (queued) m_queued = false;
    if (!std::exchange(m_pending, false)) return std::nullopt;
    return m_kind;
}

IconLayer* AdjustRun::Target(IconDocument& doc) const
{
    if (!m_dragging) return nullptr;
    const int i = doc.SelectedLayer;
    if (i < 0 || i >= doc.LayerCount()) return nullptr;
    IconLayer& l = doc.Layers[size_t(i)];
    // Null when the layer's key, its bitmap (not the one the last step left) or its base size has
    // changed since the drag began.
    if (l.Key != m_layer || l.Image.cacheKey() != m_shown || m_base.size() != QSize(l.BaseWidth, l.BaseHeight))
        return nullptr;
    return &l;
}

bool AdjustRun::OwnsBitmap(const IconLayer& layer) const
{
    // Both held here, so a key in common means the same bitmap.
    const qint64 key = layer.Image.cacheKey();
    // A bitmap that is neither the undo step's nor the base can only have been made by an earlier
    // step of this drag.
    return m_dragging && !layer.Image.isNull() && key != m_kept.cacheKey() && key != m_base.cacheKey();
}

void AdjustRun::LendBitmap(IconLayer& layer)
{
    // Moving the bitmap out leaves the layer null. Recompute then writes over the spare and leaves
    // the null former bitmap in it.
    if (OwnsBitmap(layer)) m_spare = std::move(layer.Image);
}

void AdjustRun::StepDone(IconLayer& layer)
{
    if (layer.Image.isNull()) std::swap(layer.Image, m_spare);  // nothing was made
    // Left here is the undo step's bitmap or nothing: no spare to write over.
    m_spare = QImage();
    // Records the new bitmap's key so that Target still accepts the layer at the next step.
    m_shown = layer.Image.cacheKey();
}

void AdjustRun::EndDrag(const IconLayer* layer, uint64_t historySerial)
{
    // `was` tells whether a drag actually ran.
    const bool was = std::exchange(m_dragging, false);
    m_kept = m_spare = QImage();
    m_pending = false;
    if (!layer || !was || m_base.isNull()) {
        End();
        return;
    }
    // These are the values Begin compares to decide whether the run goes on.
    m_result = layer->Image.cacheKey();
    m_serial = historySerial;
    m_open = true;
}

void AdjustRun::End()
{
    m_base = QImage();
    m_order = KindOrder();
    // m_serial is not cleared, but with m_open false Begin never reads it.
    m_layer = 0;
    m_result = 0;
    m_open = false;
    m_dragging = false;
    m_kept = m_spare = QImage();
    m_pending = false;
}

void ResizeDrawnSize(IconLayer& layer, const ResizeStart& start, int offset)
{
    // Worked example: a 40x20 start with offset 10 gives w = 50 and h = 10*0.5+20 = 25. A 20x40
    // start with offset -30 gives h = 10 and w = -15+20 = 5.
    const float w0 = start.width, h0 = start.height;
    if (w0 <= 0 || h0 <= 0) return;
    float w, h;
    if (w0 <= h0) {
        h = float(offset) + h0;
        w = float(offset) * (w0 / h0) + w0;
    } else {
        w = float(offset) + w0;
        h = float(offset) * (h0 / w0) + h0;
    }
    layer.Width = std::max(1.0f, w);
    layer.Height = std::max(1.0f, h);
}

bool ResizeCommit(IconLayer& layer, ClsFilters& /*filters*/)
{
    QImage base;
    ModGdiPlus::CopyToARGB(layer.Image, layer.BaseWidth, layer.BaseHeight, base);
    // Rounded by CLng and kept at least 1 on each side.
    const int32_t bw = std::max(1, num::CLng(layer.Width)), bh = std::max(1, num::CLng(layer.Height));
    // Prefiltered: a plain bilinear draw turns fine detail into moire as it shrinks.
    QImage img = base.isNull() ? QImage()
                               : platform::resample::DrawInto(base, QSize(bw, bh), QSizeF(layer.Width, layer.Height));
    // On failure only the drawn size goes back; bitmap, base size and region are untouched.
    if (img.isNull()) {
        layer.Width = float(layer.BaseWidth);
        layer.Height = float(layer.BaseHeight);
        return false;
    }
    layer.Image = std::move(img);
    layer.BaseWidth = bw;
    layer.BaseHeight = bh;
    // The offset is reset and the Old fields are set so the next resize drag starts from the
    // committed size.
    layer.ScaleOffset = 0;
    layer.OldLeft = layer.Left;
    layer.OldTop = layer.Top;
    layer.OldWidth = layer.Width;
    layer.OldHeight = layer.Height;
    hitregion::Rebuild(layer);
    return true;
}

}  // namespace layeradjust
