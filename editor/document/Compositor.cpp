// Compositor.cpp: the kept composition that brings the page up to date with each change.
#include "editor/document/Render.h"
#include "editor/document/RenderParts.h"

#include "editor/document/PixelRect.h"
#include "imaging/ClsFilters.h"
#include "platform/BitmapPool.h"
#include "platform/ParallelFor.h"
#include "platform/Numeric.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace render {

using compose::ComposeWhole;
using compose::DrawLayer;
using compose::PageSize;

namespace {
// The bounding box of the pixels that differ between two images of one size and format.
QRect ChangedArea(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) return b.rect();
    const int w = a.width();
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        if (ra == rb || std::memcmp(ra, rb, size_t(w) * 4) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (x < left && ra[x] == rb[x]) ++x;
        left = std::min(left, x);
        x = w - 1;
        while (x > right && ra[x] == rb[x]) --x;
        right = std::max(right, x);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void FillRect(QImage& image, const QRect& r)
{
    if (r.isEmpty()) return;
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) std::memset(image.scanLine(y) + size_t(r.left()) * 4, 0, bytes);
}

// Rectangle r of a 32-bit image converted by Qt's own converter into the same place of `to`,
// a strip of rows at a time, so that a large part needs no page-sized temporary.
void ConvertPart(const QImage& image, const QRect& r, QImage& to)
{
    const size_t bytes = size_t(r.width()) * 4;
    constexpr int kStrip = 64;
    uchar* const bits = to.bits();  // detached here, once: the strips below write concurrently
    const qsizetype bpl = to.bytesPerLine();
    // Strips are independent: a large part is converted across the cores.
    const int strips = (r.height() + kStrip - 1) / kStrip;
    const int threads = qint64(r.width()) * r.height() >= (qint64(1) << 20) ? 0 : 1;
    platform::ParallelFor(strips, [&](int s) {
        const int top = r.top() + s * kStrip;
        const int rows = std::min(kStrip, r.bottom() + 1 - top);
        const QImage part(image.constScanLine(top) + size_t(r.left()) * 4, r.width(), rows, image.bytesPerLine(),
                          image.format());
        const QImage converted = part.convertToFormat(to.format());
        for (int y = 0; y < rows; ++y)
            std::memcpy(bits + (top + y) * bpl + qsizetype(r.left()) * 4, converted.constScanLine(y), bytes);
    }, threads);
}
}  // namespace

// ---- Compositor ----
bool Compositor::Layer::SamePlace(const Layer& o) const
{
    return dst == o.dst && src == o.src && opacity == o.opacity && drawn == o.drawn && clipKey == o.clipKey;
}

Compositor::Layer Compositor::Describe(const IconLayer& l)
{
    Layer d;
    d.image = l.Image;
    d.layer = l.Key;
    d.imageKey = l.Image.cacheKey();
    d.size = l.Image.size();
    d.format = l.Image.format();
    d.opacity = std::min(1.0f, l.Opacity);
    const Placement at = Place(l);
    d.dst = at.dst;
    d.src = at.src;
    d.drawn = l.Visible && !l.Image.isNull() && l.Opacity > 0.0f && !d.dst.isEmpty() && !d.src.isEmpty();
    return d;
}

void Compositor::Draw(QPainter& g, const Layer& l, const QRect& area) const
{
    if (!l.drawn) return;
    g.setOpacity(l.opacity);
    const QImage& image = l.premultiplied.isNull() || l.straight ? l.image : l.premultiplied;
    if (l.clips.empty()) {
        DrawLayer(g, image, {l.dst, l.src}, area);
        return;
    }
    // Within the painter's own clip (the part composed), under each rounded square in force.
    // Bands draw at once on several threads, and a painter caches its converted form inside the
    // path it clips with: each draw clips with a path of its own, never one shared with a band.
    g.save();
    for (const QPainterPath& clip : l.clips) {
        QPainterPath own;
        own.setFillRule(clip.fillRule());
        own.addPath(clip);
        g.setClipPath(own, g.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    DrawLayer(g, image, {l.dst, l.src}, area);
    g.restore();
}

void Compositor::ComposeRange(QImage& into, const QRect& r, int from, int to, const QImage* start) const
{
    if (r.isEmpty()) return;
    uchar* const bits = into.bits();
    const qsizetype bpl = into.bytesPerLine();
    const uchar* const startBits = start ? start->constBits() : nullptr;
    const qsizetype startBpl = start ? start->bytesPerLine() : 0;
    // With nothing below, a first layer drawn whole, at its own size and full opacity, over
    // transparent rows leaves exactly its own premultiplied pixels: where it lies it is drawn
    // with CompositionMode_Source, on rows not cleared first.
    QRect covered;
    if (!startBits && from < to) {
        const Layer& l = m_layers[size_t(from)];
        const QImage& drawn = l.premultiplied.isNull() || l.straight ? l.image : l.premultiplied;
        if (l.drawn && l.clips.empty() && l.opacity >= 1.0f && l.dst.size() == l.src.size() && l.src.width() > 1 &&
            l.src.height() > 1 && drawn.rect().contains(l.src))
            covered = l.dst & r;
    }
    // Rows [y0, y1) of r: first the start's pixels (or transparent), then the layers.
    const auto begin = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uchar* row = bits + y * bpl;
            if (startBits) {
                std::memcpy(row + qsizetype(r.left()) * 4, startBits + y * startBpl + qsizetype(r.left()) * 4,
                            size_t(r.width()) * 4);
            } else if (covered.isEmpty() || y < covered.top() || y > covered.bottom()) {
                std::memset(row + qsizetype(r.left()) * 4, 0, size_t(r.width()) * 4);
            } else {
                std::memset(row + qsizetype(r.left()) * 4, 0, size_t(covered.left() - r.left()) * 4);
                std::memset(row + qsizetype(covered.right() + 1) * 4, 0, size_t(r.right() - covered.right()) * 4);
            }
        }
    };
    const auto drawLayers = [&](QPainter& g, const QRect& area) {
        for (int i = from; i < to; ++i) {
            g.setCompositionMode(i == from && !covered.isEmpty() ? QPainter::CompositionMode_Source
                                                                 : QPainter::CompositionMode_SourceOver);
            Draw(g, m_layers[size_t(i)], area);
        }
    };
    // Each page pixel is blended from the one pixel of each layer its placement gives it, so
    // bands of rows can be composed apart, across the cores, to the same pixels.
    constexpr qint64 kPixelsPerBand = 512 * 1024;
    const int bands = int(std::clamp<qint64>(qint64(r.width()) * r.height() / kPixelsPerBand, 1, r.height()));
    if (bands == 1) {
        begin(r.top(), r.bottom() + 1);
        if (from >= to) return;
        QPainter g(&into);
        if (r != into.rect()) g.setClipRect(r);
        drawLayers(g, r);
        return;
    }
    platform::ParallelFor(bands, [&](int b) {
        const int y0 = r.top() + int(qint64(r.height()) * b / bands);
        const int y1 = r.top() + int(qint64(r.height()) * (b + 1) / bands);
        begin(y0, y1);
        if (from >= to) return;
        QImage band(bits + y0 * bpl, into.width(), y1 - y0, bpl, into.format());
        QPainter g(&band);
        g.setClipRect(QRect(r.left(), 0, r.width(), y1 - y0));
        g.translate(0, -y0);
        drawLayers(g, QRect(r.left(), y0, r.width(), y1 - y0));
    });
}

void Compositor::Fill(QImage& composite, std::vector<uint8_t>& done, const QRect& r, int from, int to) const
{
    const int cols = (composite.width() + kCompositeTile - 1) / kCompositeTile;
    const QRect area = r & composite.rect();
    if (area.isEmpty()) return;
    const int tx0 = area.left() / kCompositeTile, tx1 = area.right() / kCompositeTile;
    const int ty0 = area.top() / kCompositeTile, ty1 = area.bottom() / kCompositeTile;
    bool none = true;
    for (int ty = ty0; ty <= ty1 && none; ++ty)
        for (int tx = tx0; tx <= tx1 && none; ++tx) none = !done[size_t(ty) * size_t(cols) + size_t(tx)];
    if (none) {
        // Nothing of it composed yet (a whole page, say): in one go, in bands across the cores.
        const QRect tiles(tx0 * kCompositeTile, ty0 * kCompositeTile, (tx1 + 1 - tx0) * kCompositeTile,
                          (ty1 + 1 - ty0) * kCompositeTile);
        ComposeRange(composite, tiles & composite.rect(), from, to);
        for (int ty = ty0; ty <= ty1; ++ty)
            std::fill(done.begin() + ty * cols + tx0, done.begin() + ty * cols + tx1 + 1, uint8_t(1));
        return;
    }
    // Otherwise per row of tiles, each run of tiles not composed yet in one go.
    for (int ty = ty0; ty <= ty1; ++ty) {
        uint8_t* row = done.data() + size_t(ty) * size_t(cols);
        for (int tx = tx0; tx <= tx1;) {
            if (row[tx]) {
                ++tx;
                continue;
            }
            int e = tx;
            while (e < tx1 && !row[e + 1]) ++e;
            const QRect tiles(tx * kCompositeTile, ty * kCompositeTile, (e + 1 - tx) * kCompositeTile, kCompositeTile);
            ComposeRange(composite, tiles & composite.rect(), from, to);
            std::fill(row + tx, row + e + 1, uint8_t(1));
            tx = e + 1;
        }
    }
}

void Compositor::Hold(QImage& composite, std::vector<uint8_t>& done, const QSize& size)
{
    if (composite.size() != size) composite = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const auto tiles = [](int side) { return size_t((side + kCompositeTile - 1) / kCompositeTile); };
    done.assign(tiles(size.width()) * tiles(size.height()), 0);
}

void Compositor::ComposeRect(const QRect& r, bool useAbove)
{
    if (r.isEmpty()) return;
    if (m_active > 0) Fill(m_below, m_belowDone, r, 0, m_active);
    if (useAbove) Fill(m_above, m_aboveDone, r, m_active + 1, int(m_layers.size()));
    if (!useAbove) {
        ComposeRange(m_page, r, std::max(0, m_active), int(m_layers.size()), m_active > 0 ? &m_below : nullptr);
        return;
    }
    if (m_active > 0) pixelrect::CopyRect(m_below, m_page, r);
    else FillRect(m_page, r);
    QPainter g(&m_page);
    g.setClipRect(r);
    Draw(g, m_layers[size_t(m_active)], r);
    g.setOpacity(1.0);
    g.drawImage(r.topLeft(), m_above, r);
}

bool Compositor::HoldsComposites(const QSize& page) const
{
    return qint64(page.width()) * page.height() * 4 * 3 <= m_budget;
}

void Compositor::LetGo(uint64_t layer)
{
    for (Layer& l : m_layers)
        if (l.layer == layer) {
            l.told = true;
            l.image = QImage();
        }
}

void Compositor::Reset()
{
    m_layers.clear();
    m_page = m_below = m_above = QImage();
    m_active = -1;
    m_aboveValid = false;
    m_approx = QRect();
}

QRect Compositor::Compose(IconDocument& doc, ClsFilters& filters, int interpolation)
{
    if (interpolation != InterpolationNearest) {
        Reset();
        m_page = ComposeWhole(doc, filters, interpolation);
        return m_page.rect();
    }
    const QSize size = PageSize(doc);
    const QRect pageRect(QPoint(0, 0), size);
    const size_t n = doc.Layers.size();
    std::vector<Layer> now;
    now.reserve(n);
    // The rounded squares in force for each layer, rebuilt into their records as RenderDocument
    // rebuilds them: a clip-path layer's square applies from the next layer on, when that one is
    // visible, and stays in force above.
    std::vector<ClipSource> clipKey;
    std::vector<QPainterPath> clips;
    for (size_t i = 0; i < n; ++i) {
        const IconLayer& l = doc.Layers[i];
        QPainterPath square;
        if (ClipComesIn(doc, int(i), filters, square)) {
            IconLayer& below = doc.Layers[i - 1];
            below.ClipPath = square;
            clipKey.push_back({num::CLng(below.Width), num::CLng(below.Height), below.Left, below.Top});
            clips.push_back(square);
        }
        now.push_back(Describe(l));
        now.back().clipKey = clipKey;
        now.back().clips = clips;
    }
    const qint64 pageBytes = qint64(size.width()) * size.height() * 4;
    qint64 room = m_budget - pageBytes * (HoldsComposites(size) ? 3 : 1);
    for (Layer& cur : now) {
        if (cur.image.format() != QImage::Format_ARGB32 || cur.image.sizeInBytes() > room) continue;
        cur.copy = true;
        room -= cur.image.sizeInBytes();
    }

    // The premultiplied copy of layer i, remade only where its image changed. A change of most
    // of the image (a colour adjustment) leaves the copy out of date instead: remade it would
    // be drawn once before the next such change, so the image is drawn as it is (to the same
    // pixels) until a smaller change brings the copy up to date in its own memory. An edited
    // layer without a copy gets none: only its changed part is drawn again, so a copy would cost
    // a pass over fresh memory (the first stroke after an Open) for no gain; a move or fade,
    // which draws it whole, makes one.
    auto premultiply = [](Layer& cur, Layer* old, const QRect& changed) {
        if (!cur.copy) return;  // drawn as it is
        const bool most = old && 2 * qint64(changed.width()) * changed.height() >=
                                     qint64(cur.image.width()) * cur.image.height();
        if (old && !old->premultiplied.isNull() && old->premultiplied.size() == cur.image.size() &&
            old->format == cur.format) {
            cur.premultiplied = std::move(old->premultiplied);
            cur.straight = most;
            const QRect part = old->straight ? cur.image.rect() : changed;
            if (!most && !part.isEmpty()) ConvertPart(cur.image, part, cur.premultiplied);
            return;
        }
        if (most || (old && old->premultiplied.isNull())) return;
        cur.premultiplied = cur.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    // What the document told of writes to the layers' bitmaps since the last composition.
    std::unordered_map<uint64_t, BitmapWrites> writes;
    const bool known = doc.Layers.WritesSince(m_seen, writes);
    m_seen = doc.Layers.Now();

    const bool full = m_page.size() != size || m_layers.size() != n;
    QRect dirty;
    int changed = -1, changedCount = 0;
    if (!full) {
        for (size_t i = 0; i < n; ++i) {
            Layer& old = m_layers[i];
            Layer& cur = now[i];
            // A bitmap the document told of writes to changed only where it said, when those
            // writes lead from the bitmap composed to the one here (nothing else wrote or
            // replaced it); any other told of bitmap changed whole.
            const auto w = old.layer == cur.layer ? writes.find(cur.layer) : writes.end();
            const bool told = old.told || w != writes.end();
            const bool same = !told && old.image.cacheKey() == cur.image.cacheKey();
            const bool inPlace = told && known && w != writes.end() && w->second.Explain(old.imageKey, cur.imageKey) &&
                                 cur.size == old.size && cur.format == old.format;
            const QRect pending = inPlace ? w->second.rect : QRect();
            const bool sameImage = told ? inPlace && pending.isEmpty() : same;
            if (sameImage && cur.copy) {
                cur.premultiplied = std::move(old.premultiplied);
                cur.straight = old.straight;
            }
            if (sameImage && old.SamePlace(cur)) continue;
            ++changedCount;
            changed = int(i);
            QRect imageChange;
            // A layer gets its copy once it changes (is edited, moved or faded): one only drawn
            // again as it was is drawn straight, to the same pixels.
            if (sameImage && cur.copy && cur.straight) {
                ConvertPart(cur.image, cur.image.rect(), cur.premultiplied);
                cur.straight = false;
            } else if (sameImage && cur.copy && cur.premultiplied.isNull()) {
                premultiply(cur, nullptr, QRect());
            }
            if (!sameImage) {
                if (inPlace) imageChange = pending & cur.image.rect();
                else if (told) imageChange = cur.image.rect();
                else imageChange = ChangedArea(old.image, cur.image);
                if (imageChange.isEmpty() && old.size == cur.size) {
                    if (cur.copy) {  // the same pixels
                        cur.premultiplied = std::move(old.premultiplied);
                        cur.straight = old.straight;
                    }
                } else {
                    premultiply(cur, &old, imageChange.isEmpty() ? cur.image.rect() : imageChange);
                }
            }
            QRect r;
            if (old.drawn != cur.drawn || old.dst != cur.dst || old.src != cur.src || old.opacity != cur.opacity ||
                old.size != cur.size || old.clipKey != cur.clipKey) {
                r = (old.drawn ? old.dst : QRect()) | (cur.drawn ? cur.dst : QRect());
            } else if (cur.drawn && !imageChange.isEmpty()) {
                if (cur.dst.size() == cur.src.size()) {
                    r = imageChange.translated(cur.dst.topLeft());
                } else {
                    // Scaled: every page pixel whose sample may fall in the changed part.
                    const double sx = double(cur.dst.width()) / cur.src.width();
                    const double sy = double(cur.dst.height()) / cur.src.height();
                    r = QRect(QPoint(cur.dst.left() + int(std::floor(imageChange.left() * sx)) - 1,
                                     cur.dst.top() + int(std::floor(imageChange.top() * sy)) - 1),
                              QPoint(cur.dst.left() + int(std::ceil((imageChange.right() + 1) * sx)) + 1,
                                     cur.dst.top() + int(std::ceil((imageChange.bottom() + 1) * sy)) + 1)) &
                        cur.dst;
                }
            }
            dirty |= r;
        }
    }
    if (full) {
        // Everything is composed again: what it was made from goes first.
        m_below = m_above = QImage();
        if (m_page.size() != size) m_page = QImage();
        // Copies of layers the stack still holds are kept (an insertion or removal); no new ones
        // are made for a composition from scratch (an Open), which draws each layer once.
        QHash<qint64, QImage> kept;
        for (const Layer& old : m_layers)
            if (!old.premultiplied.isNull() && !old.told && !old.straight) kept.insert(old.image.cacheKey(), old.premultiplied);
        for (Layer& cur : now) {
            const auto match = kept.constFind(cur.image.cacheKey());
            if (match != kept.constEnd() && cur.copy) cur.premultiplied = *match;
        }
        m_layers = std::move(now);
        kept.clear();
        if (m_page.isNull()) m_page = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_active = -1;
        m_aboveValid = false;
        m_approx = QRect();
        ComposeRange(m_page, pageRect, 0, int(n));
        return pageRect;
    }
    m_layers = std::move(now);
    dirty &= pageRect;
    if (changedCount == 0) return {};
    if (changedCount == 1 && changed == m_active) {
        // The same layer again: the upper layers as one composite once there are two of them.
        if (!m_aboveValid && int(n) - changed - 1 >= 2 && HoldsComposites(size)) {
            Hold(m_above, m_aboveDone, size);
            m_aboveValid = true;
        }
        ComposeRect(dirty, m_aboveValid);
        if (m_aboveValid) m_approx |= dirty;
        return dirty;
    }
    // Another layer, or several: what was blended approximately is recomposed as well.
    dirty |= m_approx;
    m_approx = QRect();
    m_aboveValid = false;
    if (changedCount == 1 && HoldsComposites(size)) {
        // The composites keep their memory from layer to layer; their bands are composed as
        // changes reach them, so a change to another layer waits for no whole page.
        m_active = changed;
        if (changed > 0) Hold(m_below, m_belowDone, size);
        ComposeRect(dirty, false);
        return dirty;
    }
    m_active = -1;
    m_below = m_above = QImage();
    ComposeRange(m_page, dirty, 0, int(n));
    return dirty;
}

QRect Compositor::Settle()
{
    const QRect r = m_approx;
    if (r.isEmpty() || m_active < 0) return {};
    // A bitmap being written, or written since, is drawn again only by the next Compose.
    for (const Layer& l : m_layers)
        if (l.told) return {};
    m_approx = QRect();
    ComposeRect(r, false);
    return r;
}

void Compositor::CopyStraight(const QRect& rect, QImage& out) const
{
    if (m_page.isNull()) return;
    if (out.size() != m_page.size() || out.format() != QImage::Format_ARGB32) {
        out = m_page.convertToFormat(QImage::Format_ARGB32);
        return;
    }
    const QRect r = rect & m_page.rect();
    if (r.isEmpty()) return;
    ConvertPart(m_page, r, out);
}

}  // namespace render
