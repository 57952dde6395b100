#include "editor/document/UndoHistory.h"

#include <algorithm>
#include <unordered_set>

namespace undo {

QImage CropToBase(const QImage& image, int32_t baseWidth, int32_t baseHeight)
{
    if (image.isNull()) return image;
    const int w = baseWidth < 1 ? image.width() : std::min(baseWidth, image.width());
    const int h = baseHeight < 1 ? image.height() : std::min(baseHeight, image.height());
    const bool whole = w == image.width() && h == image.height();
    if (image.format() == QImage::Format_ARGB32) return whole ? image : image.copy(0, 0, w, h);
    const QImage part = whole ? image : image.copy(0, 0, w, h);
    return part.convertToFormat(QImage::Format_ARGB32);
}

UndoSnapshot Capture(const IconDocument& doc, bool cropToBase)
{
    UndoSnapshot s;
    s.LayerCount = doc.LayerCount();
    s.SelectedLayer = doc.SelectedLayer;
    s.Layers = doc.Layers;
    if (cropToBase)
        for (IconLayer& l : s.Layers) l.Image = CropToBase(l.Image, l.BaseWidth, l.BaseHeight);
    return s;
}

void Apply(IconDocument& doc, const UndoSnapshot& s, bool cropToBase)
{
    doc.Layers = s.Layers;
    if (cropToBase)
        for (IconLayer& l : doc.Layers) l.Image = CropToBase(l.Image, l.BaseWidth, l.BaseHeight);
    doc.SelectedLayer = s.SelectedLayer >= 0 && s.SelectedLayer < doc.LayerCount() ? s.SelectedLayer : int16_t(-1);
}

}  // namespace undo

namespace {
// Calls f(block, bytes) for each shared block of memory a layer record holds: its bitmap (by
// cache key), its PNG bytes and its hit region's rectangles (by where their shared data lies;
// while a step holds a block, no other block can lie there).
template <class F> void ForEachBlock(const IconLayer& l, F&& f)
{
    if (!l.Image.isNull()) f(UndoHistory::Block{0, l.Image.cacheKey()}, int64_t(l.Image.sizeInBytes()));
    if (!l.PngData.isEmpty())
        f(UndoHistory::Block{1, qint64(quintptr(l.PngData.constData()))}, int64_t(l.PngData.size()));
    if (l.HitRegion.rectCount() > 0)
        f(UndoHistory::Block{2, qint64(quintptr(l.HitRegion.begin()))},
          int64_t(l.HitRegion.rectCount()) * int64_t(sizeof(QRect)));
}

// A bitmap that recording and restoring keep as it is (straight ARGB, not above its base size):
// one that a neighbouring state's can stand for.
bool AtBase(const IconLayer& l)
{
    return !l.Image.isNull() && l.Image.format() == QImage::Format_ARGB32 &&
           undo::CropToBase(l.Image, l.BaseWidth, l.BaseHeight).size() == l.Image.size();
}

// The layer list of `doc` as a step whose bitmaps at their base size are taken from the
// neighbouring state (`linked`); the others are kept as Capture keeps them.
UndoSnapshot CaptureLinked(const IconDocument& doc, bool cropToBase, std::vector<uint8_t>& linked)
{
    UndoSnapshot s = undo::Capture(doc, false);
    linked.assign(s.Layers.size(), 0);
    for (size_t i = 0; i < s.Layers.size(); ++i) {
        IconLayer& l = s.Layers[i];
        if (AtBase(l)) {
            linked[i] = 1;
            l.Image = QImage();
        } else if (cropToBase) {
            l.Image = undo::CropToBase(l.Image, l.BaseWidth, l.BaseHeight);
        }
    }
    return s;
}

int FindKey(const IconDocument& doc, uint64_t key)
{
    for (size_t i = 0; i < doc.Layers.size(); ++i)
        if (doc.Layers[i].Key == key) return int(i);
    return -1;
}

using Images = std::unordered_map<uint64_t, QImage>;

Images ByKey(const std::vector<IconLayer>& layers)
{
    Images m;
    for (const IconLayer& l : layers) m.emplace(l.Key, l.Image);
    return m;
}
}  // namespace

void UndoHistory::Hold(const UndoSnapshot& s)
{
    for (const IconLayer& l : s.Layers) {
        ForEachBlock(l, [this](const Block& b, int64_t bytes) {
            Held& h = m_held[b];
            if (h.refs++ == 0) {
                h.bytes = bytes;
                m_bytes += h.bytes;
            }
        });
    }
}

void UndoHistory::Release(const UndoSnapshot& s)
{
    for (const IconLayer& l : s.Layers) {
        ForEachBlock(l, [this](const Block& b, int64_t) {
            auto it = m_held.find(b);
            if (it == m_held.end()) return;
            if (--it->second.refs == 0) {
                m_bytes -= it->second.bytes;
                m_held.erase(it);
            }
        });
    }
}

void UndoHistory::Put(int slot, UndoSnapshot s, std::vector<uint8_t> linked)
{
    Hold(s);
    if (size_t(slot) < m_slots.size()) {
        // The state is replaced; the step from it to the next one stays.
        Entry& e = m_slots[size_t(slot)];
        Release(e.state);
        e.state = std::move(s);
        e.linked = std::move(linked);
    } else {
        Entry e;
        e.state = std::move(s);
        e.linked = std::move(linked);
        m_slots.push_back(std::move(e));
    }
}

void UndoHistory::SetStroke(Entry& e, uint64_t key, PixelPatch before)
{
    m_patchBytes -= e.before.Bytes() + e.after.Bytes();
    e.strokeKey = key;
    e.before = std::move(before);
    e.after = PixelPatch();
    m_patchBytes += e.before.Bytes();
}

void UndoHistory::Pop(bool front)
{
    Entry& e = front ? m_slots.front() : m_slots.back();
    Release(e.state);
    m_patchBytes -= e.before.Bytes() + e.after.Bytes();
    if (front) m_slots.pop_front();
    else m_slots.pop_back();
}

void UndoHistory::ClearRedo()
{
    while (m_slots.size() > size_t(m_pos)) Pop(false);
    m_redo = 0;
}

void UndoHistory::Record(const IconDocument& doc)
{
    ClearRedo();
    Put(m_pos, undo::Capture(doc, true), {});
    ++m_pos;
    ++m_serial;
    Trim(doc);
}

bool UndoHistory::RecordStroke(const IconDocument& doc, uint64_t layerKey, PixelPatch before)
{
    const int k = FindKey(doc, layerKey);
    if (k < 0 || !AtBase(doc.Layers[size_t(k)])) return false;
    ClearRedo();
    std::vector<uint8_t> linked;
    UndoSnapshot s = CaptureLinked(doc, true, linked);
    Put(m_pos, std::move(s), std::move(linked));
    SetStroke(m_slots[size_t(m_pos)], layerKey, std::move(before));
    ++m_pos;
    ++m_serial;
    Trim(doc);
    return true;
}

void UndoHistory::Trim(const IconDocument& doc)
{
    while (m_pos > 1 && (m_pos > m_maxSteps || HeldBytes(doc) > m_budget)) {
        Pop(true);
        --m_pos;
    }
}

namespace {
// Writes `patch` into the bitmap of layer `key` of `doc`.
void WriteInPlace(IconDocument& doc, uint64_t key, const PixelPatch& patch)
{
    const int i = FindKey(doc, key);
    if (i < 0 || patch.Empty()) return;
    const QRect rect = patch.Bounds() & doc.Layers[size_t(i)].Image.rect();
    doc.Layers.Write(i, rect, [&doc, i, &patch] { patch.RestoreAll(doc.Layers[size_t(i)].Image); });
}
}  // namespace

void UndoHistory::ApplyLinked(IconDocument& doc, int i, bool cropToBase)
{
    const Entry& e = m_slots[size_t(i)];
    UndoSnapshot s = e.state;
    if (!e.linked.empty()) {
        const Images live = ByKey(doc.Layers);
        for (size_t k = 0; k < s.Layers.size() && k < e.linked.size(); ++k) {
            if (!e.linked[k]) continue;
            const auto it = live.find(s.Layers[k].Key);
            if (it != live.end()) s.Layers[k].Image = it->second;
        }
    }
    undo::Apply(doc, s, cropToBase);
}

bool UndoHistory::Undo(IconDocument& doc)
{
    if (m_pos <= 0) return false;
    const uint64_t stroke = m_slots[size_t(m_pos - 1)].strokeKey;
    if (stroke) {
        // The state now, its bitmaps taken back from the state below with the stroke drawn
        // again; then the stroke's pixels go back in place.
        std::vector<uint8_t> linked;
        UndoSnapshot now = CaptureLinked(doc, false, linked);
        Put(m_pos, std::move(now), std::move(linked));
        Entry& e = m_slots[size_t(m_pos - 1)];
        const int k = FindKey(doc, stroke);
        m_patchBytes -= e.after.Bytes();
        e.after = k >= 0 ? e.before.ReadFrom(doc.Layers[size_t(k)].Image) : PixelPatch();
        m_patchBytes += e.after.Bytes();
        WriteInPlace(doc, stroke, e.before);
    } else {
        Put(m_pos, undo::Capture(doc, false), {});
    }
    --m_pos;
    ++m_redo;
    ++m_serial;
    ApplyLinked(doc, m_pos, false);
    return true;
}

bool UndoHistory::Redo(IconDocument& doc)
{
    if (m_redo <= 0 || size_t(m_pos + 1) >= m_slots.size()) return false;
    Entry& step = m_slots[size_t(m_pos)];
    if (step.strokeKey) {
        // The state below takes from now on the bitmaps it shares with the document from the
        // state above (the stroke put back): holding them itself, it would make the stroke's
        // write copy the layer.
        std::unordered_map<uint64_t, qint64> live;  // keys only: a copy of an image would be a reference to it
        for (const IconLayer& l : doc.Layers) live.emplace(l.Key, l.Image.cacheKey());
        Release(step.state);
        step.linked.resize(step.state.Layers.size(), 0);
        for (size_t k = 0; k < step.state.Layers.size(); ++k) {
            IconLayer& l = step.state.Layers[k];
            const auto it = live.find(l.Key);
            if (step.linked[k] || !AtBase(l) || it == live.end() || it->second != l.Image.cacheKey()) continue;
            step.linked[k] = 1;
            l.Image = QImage();
        }
        Hold(step.state);
        WriteInPlace(doc, step.strokeKey, step.after);
    }
    --m_redo;
    ++m_pos;
    ++m_serial;
    Entry& e = m_slots[size_t(m_pos)];
    // Its bitmaps stand for the state above only across a stroke: before another step up,
    // the state keeps its own.
    const bool stepUp = size_t(m_pos + 1) < m_slots.size();
    if (stepUp && !e.strokeKey && !e.linked.empty()) {
        const Images live = ByKey(doc.Layers);
        Release(e.state);
        for (size_t k = 0; k < e.state.Layers.size() && k < e.linked.size(); ++k) {
            if (!e.linked[k]) continue;
            const auto it = live.find(e.state.Layers[k].Key);
            if (it != live.end()) e.state.Layers[k].Image = it->second;
        }
        e.linked.clear();
        Hold(e.state);
    }
    ApplyLinked(doc, m_pos, true);
    return true;
}

void UndoHistory::Clear()
{
    m_slots.clear();
    m_held.clear();
    m_bytes = 0;
    m_patchBytes = 0;
    m_pos = 0;
    m_redo = 0;
    ++m_serial;
}

UndoSnapshot UndoHistory::State(int i, const IconDocument& doc) const
{
    if (i < 0 || size_t(i) >= m_slots.size()) return {};
    // Each state's bitmaps from its neighbour's, walking from the document to slot i.
    Images images = ByKey(doc.Layers);
    UndoSnapshot s;
    const int step = i < m_pos ? -1 : 1;
    for (int j = i < m_pos ? m_pos - 1 : m_pos;; j += step) {
        const Entry& e = m_slots[size_t(j)];
        const Entry* across = step < 0 ? &e : (j > m_pos ? &m_slots[size_t(j - 1)] : nullptr);
        s = e.state;
        for (size_t k = 0; k < s.Layers.size() && k < e.linked.size(); ++k) {
            if (!e.linked[k]) continue;
            IconLayer& l = s.Layers[k];
            const auto it = images.find(l.Key);
            if (it != images.end()) l.Image = it->second;
            if (across && across->strokeKey == l.Key) {
                l.Image = l.Image.copy();
                (step < 0 ? across->before : across->after).RestoreAll(l.Image);
            }
        }
        images = ByKey(s.Layers);
        if (j == i) return s;
    }
}

int64_t UndoHistory::HeldBytes(const IconDocument& doc) const
{
    int64_t shared = 0;
    std::unordered_set<Block, BlockHash> seen;
    for (const IconLayer& l : doc.Layers) {
        ForEachBlock(l, [&](const Block& b, int64_t) {
            auto it = m_held.find(b);
            if (it != m_held.end() && seen.insert(b).second) shared += it->second.bytes;
        });
    }
    return m_bytes + m_patchBytes - shared;
}
