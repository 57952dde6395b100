#include "editor/document/HitRegion.h"

#include "editor/document/PagePixel.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QPainterPath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hitregion {

QPoint Origin(const IconLayer& layer) { return QPoint(num::CLng(layer.Left), num::CLng(layer.Top)); }

QRegion Build(const IconLayer& layer, int32_t level)
{
    ClsFilters f;
    QRegion r;
    f.CreateRegion(nullptr, layer.Image, r, level);
    return r.translated(Origin(layer));
}

void Rebuild(IconLayer& layer) { layer.HitRegion = Build(layer); }

int TopLayerAt(const IconDocument& doc, QPoint p)
{
    // The rounded squares and the layer from which each is in force, bottom up.
    ClsFilters filters;
    std::vector<std::pair<int, QPainterPath>> squares;
    const int n = doc.LayerCount();
    for (int i = 1; i < n; ++i) {
        QPainterPath square;
        if (render::ClipComesIn(doc, i, filters, square)) squares.emplace_back(i, std::move(square));
    }
    for (int i = n - 1; i >= 0; --i) {
        const IconLayer& l = doc.Layers[size_t(i)];
        if (!l.Visible) continue;
        const render::Placement at = render::Place(l);
        if (at.src.isEmpty() || !at.dst.contains(p) || !l.HitRegion.contains(at.Source(p) + at.dst.topLeft()))
            continue;
        std::vector<QPainterPath> clips;
        for (const auto& [from, square] : squares)
            if (from <= i) clips.push_back(square);
        if (render::ClipCovers(clips, p)) return i;
    }
    return -1;
}

void Refresh(IconLayer& layer, const LayerStack& stack, Memo& memo)
{
    const QPoint at = Origin(layer);
    std::unordered_map<uint64_t, BitmapWrites> writes;
    const bool known = stack.WritesSince(memo.seen, writes);
    const auto w = writes.find(layer.Key);
    const qint64 now = layer.Image.cacheKey();
    const bool same = w == writes.end() ? memo.imageKey == now : w->second.Explain(memo.imageKey, now);
    const QRect area = w == writes.end() ? QRect() : w->second.rect & layer.Image.rect();
    // The layer's region is the memo's, or the one the history put back with the pixels: then
    // the memo's, which the notices lead to these pixels, is brought up to date.
    const bool trusted = memo.region == layer.HitRegion || (memo.restored && *memo.restored == layer.HitRegion);
    const bool kept = known && same && memo.layerKey != 0 && memo.layerKey == layer.Key && memo.at == at &&
                      layer.Image.format() == QImage::Format_ARGB32 && trusted;
    if (!kept) {
        Rebuild(layer);
    } else if (area.isEmpty()) {
        layer.HitRegion = memo.region;
    } else {
        // The runs of the changed rectangle, read through a view of it (no copy); subtracting
        // and uniting give back QRegion's banded form, the rectangles of a whole rebuild.
        const QImage part(layer.Image.constBits() + qsizetype(area.top()) * layer.Image.bytesPerLine() +
                              qsizetype(area.left()) * 4,
                          area.width(), area.height(), layer.Image.bytesPerLine(), QImage::Format_ARGB32);
        ClsFilters f;
        QRegion runs;
        f.CreateRegion(nullptr, part, runs, kLevel);
        const QPoint offset = at + area.topLeft();
        layer.HitRegion = memo.region.subtracted(area.translated(at)).united(runs.translated(offset));
    }
    memo = {layer.Key, stack.Now(), layer.Image.cacheKey(), at, layer.HitRegion, std::nullopt};
}

void Restored(const IconDocument& doc, Memo& memo)
{
    for (const IconLayer& l : doc.Layers)
        if (memo.layerKey != 0 && l.Key == memo.layerKey) memo.restored = l.HitRegion;
}

}  // namespace hitregion
