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
int64_t ImageBytes(const QImage& i) { return int64_t(i.sizeInBytes()); }
}  // namespace

void UndoHistory::Hold(const UndoSnapshot& s)
{
    for (const IconLayer& l : s.Layers) {
        if (l.Image.isNull()) continue;
        Held& h = m_held[l.Image.cacheKey()];
        if (h.refs++ == 0) {
            h.bytes = ImageBytes(l.Image);
            m_bytes += h.bytes;
        }
    }
}

void UndoHistory::Release(const UndoSnapshot& s)
{
    for (const IconLayer& l : s.Layers) {
        if (l.Image.isNull()) continue;
        auto it = m_held.find(l.Image.cacheKey());
        if (it == m_held.end()) continue;
        if (--it->second.refs == 0) {
            m_bytes -= it->second.bytes;
            m_held.erase(it);
        }
    }
}

void UndoHistory::Put(int slot, UndoSnapshot s)
{
    Hold(s);
    if (size_t(slot) < m_slots.size()) {
        Release(m_slots[size_t(slot)]);
        m_slots[size_t(slot)] = std::move(s);
    } else {
        m_slots.push_back(std::move(s));
    }
}

void UndoHistory::ClearRedo()
{
    while (m_slots.size() > size_t(m_pos)) {
        Release(m_slots.back());
        m_slots.pop_back();
    }
    m_redo = 0;
}

void UndoHistory::Record(const IconDocument& doc)
{
    ClearRedo();
    Put(m_pos, undo::Capture(doc, true));
    ++m_pos;
    ++m_serial;
    Trim(doc);
}

void UndoHistory::Trim(const IconDocument& doc)
{
    while (m_pos > 1 && (m_pos > m_maxSteps || HeldBytes(doc) > m_budget)) {
        Release(m_slots.front());
        m_slots.pop_front();
        --m_pos;
    }
}

bool UndoHistory::Undo(IconDocument& doc)
{
    if (m_pos <= 0) return false;
    Put(m_pos, undo::Capture(doc, false));
    --m_pos;
    ++m_redo;
    ++m_serial;
    undo::Apply(doc, m_slots[size_t(m_pos)], false);
    return true;
}

bool UndoHistory::Redo(IconDocument& doc)
{
    if (m_redo <= 0 || size_t(m_pos + 1) >= m_slots.size()) return false;
    --m_redo;
    ++m_pos;
    ++m_serial;
    undo::Apply(doc, m_slots[size_t(m_pos)], true);
    return true;
}

void UndoHistory::Clear()
{
    m_slots.clear();
    m_held.clear();
    m_bytes = 0;
    m_pos = 0;
    m_redo = 0;
    ++m_serial;
}

int64_t UndoHistory::HeldBytes(const IconDocument& doc) const
{
    int64_t shared = 0;
    std::unordered_set<qint64> seen;
    for (const IconLayer& l : doc.Layers) {
        if (l.Image.isNull()) continue;
        const qint64 k = l.Image.cacheKey();
        auto it = m_held.find(k);
        if (it != m_held.end() && seen.insert(k).second) shared += it->second.bytes;
    }
    return m_bytes - shared;
}
