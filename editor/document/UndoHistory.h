#pragma once
// The undo history of the document: a list of recorded layer lists with a position in it.
// Widget-free; the main window records through it and restores from it.
//
// Steps share unchanged layer images with the document and with each other (QImage is
// implicitly shared), so a step costs memory only for the layers that changed after it was
// recorded. A bitmap larger than its base size is recorded cropped to it.
//
// A stroke's step keeps only the pixels the stroke changed: its state takes every layer image
// from the state next to it on the way to the document (the document itself, or a step
// between), with the stroke's pixels put back or drawn again. Undo and Redo of such a step write
// those pixels into the document's bitmap in place, so neither copies a layer.
#include "editor/document/IconLayer.h"
#include "editor/document/PixelPatch.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>

namespace undo {
// The top-left baseWidth x baseHeight pixels of `image` as straight ARGB32, clamped to the
// bitmap (never blank because the base size exceeds it). Shared, not copied, when the image
// already is that size and format; a base size below 1 keeps the image as it is.
QImage CropToBase(const QImage& image, int32_t baseWidth, int32_t baseHeight);
// The layer list of `doc` as a step; with cropToBase each bitmap goes through CropToBase.
UndoSnapshot Capture(const IconDocument& doc, bool cropToBase);
// Replaces the layer list of `doc` by the step's (page, path and flags stay). A recorded
// selection outside the list becomes -1.
void Apply(IconDocument& doc, const UndoSnapshot& s, bool cropToBase);
}  // namespace undo

class UndoHistory {
public:
    static constexpr int DefaultMaxSteps = 5000;
    static constexpr int64_t DefaultBudget = int64_t(1) << 30;  // bytes held only here

    // Drops every redo step.
    void ClearRedo();
    // Records the state of `doc` before a change as a new undo step (dropping any redo
    // steps). Past the step limit or the memory budget the oldest steps are dropped; the
    // newest step is always kept.
    void Record(const IconDocument& doc);
    // Records the state before a stroke, after it: `doc` as it is, except that the layer with
    // key `layerKey` held the pixels of `before` where the stroke drew. Only those pixels are
    // kept. False (nothing recorded) when the layer's bitmap cannot be stepped in place (not
    // straight ARGB at its base size, or not in `doc`): the caller records the whole state.
    bool RecordStroke(const IconDocument& doc, uint64_t layerKey, PixelPatch before);
    // Steps back: the current state is kept for Redo and `doc` takes the previous one.
    // False (nothing changed) when there is nothing to undo. A stroke's pixels are written
    // into the document's bitmap in place, through its layer stack's Write.
    bool Undo(IconDocument& doc);
    // Steps forward again; false when there is nothing to redo.
    bool Redo(IconDocument& doc);
    // Empties the history.
    void Clear();
    // Drops the oldest steps past the step limit or the memory budget, the newest always kept.
    // A step shares the document's bitmaps until the command that recorded it replaces them,
    // and only then holds bytes of its own: Record and RecordStroke trim as the document is
    // when they are called, and the caller trims again once the command has changed it.
    void Trim(const IconDocument& doc);

    int UndoPos() const { return m_pos; }       // undo steps available
    int RedoCount() const { return m_redo; }    // redo steps available
    bool CanUndo() const { return m_pos > 0; }
    bool CanRedo() const { return m_redo > 0; }
    // Counts the records, undos, redos and clears so far: equal serials mean the history
    // took no step in between.
    uint64_t Serial() const { return m_serial; }
    // Slot i: 0 .. UndoPos-1 the undo states (oldest first); while redo steps exist, slot
    // UndoPos is the current state and the slots above it the redo states.
    // A slot as stored: a layer whose image comes from the neighbouring state has none here.
    int SlotCount() const { return int(m_slots.size()); }
    const UndoSnapshot& Slot(int i) const { return m_slots[size_t(i)].state; }
    // Slot i as Undo and Redo would give it back, `doc` being the document now.
    UndoSnapshot State(int i, const IconDocument& doc) const;

    // Bytes the history holds that `doc` does not also hold: pixels, PNG bytes and hit region
    // rectangles, each shared block counted once.
    int64_t HeldBytes(const IconDocument& doc) const;
    // Bytes the history holds, each shared block counted once.
    int64_t TotalBytes() const { return m_bytes + m_patchBytes; }

    // A shared block of memory a step holds: kind 0 a bitmap (by cache key), 1 PNG bytes,
    // 2 hit region rectangles (by address).
    struct Block {
        int kind = 0;
        qint64 id = 0;
        bool operator==(const Block&) const = default;
    };
    // True when a step holds the bitmap whose QImage::cacheKey is `key`.
    bool Holds(qint64 key) const { return m_held.count(Block{0, key}) != 0; }

    void SetMaxSteps(int n) { m_maxSteps = n < 1 ? 1 : n; }
    void SetBudget(int64_t bytes) { m_budget = bytes; }

private:
    struct Entry {
        UndoSnapshot state;
        // Per layer of `state`: no image of its own, but the same layer's in the neighbouring
        // state on the way to the document: the state after this one, with this one's stroke
        // put back, or the state before, with the stroke leading here drawn again.
        std::vector<uint8_t> linked;
        // The step from this state to the next is a stroke on layer `strokeKey`: the pixels
        // it changed, before and (once undone) after.
        uint64_t strokeKey = 0;
        PixelPatch before, after;
    };
    void Hold(const UndoSnapshot& s);
    void Release(const UndoSnapshot& s);
    void Put(int slot, UndoSnapshot s, std::vector<uint8_t> linked);
    void SetStroke(Entry& e, uint64_t key, PixelPatch before);
    void Pop(bool front);
    // Replaces the layers of `doc` by slot i's, linked images taken from `doc` by key.
    void ApplyLinked(IconDocument& doc, int i, bool cropToBase);

    std::deque<Entry> m_slots;
    int m_pos = 0;
    int m_redo = 0;
    uint64_t m_serial = 0;
    int m_maxSteps = DefaultMaxSteps;
    int64_t m_budget = DefaultBudget;
    struct Held {
        int refs = 0;
        int64_t bytes = 0;
    };
    struct BlockHash {
        size_t operator()(const Block& b) const { return std::hash<qint64>()(b.id) ^ size_t(b.kind); }
    };
    std::unordered_map<Block, Held, BlockHash> m_held;  // shared data counted once
    int64_t m_bytes = 0;
    int64_t m_patchBytes = 0;  // kept stroke pixels
};
