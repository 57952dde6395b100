/*
 * Gives layer records keys that are unique within a stack and keeps, per stack, a journal of
 * bitmap writes. LayerStack wraps its record vector; assignments, insert and Replace pass keys
 * through OwnAll or Own, so no two records share a key and none keeps 0. Write and WillReplace
 * tell listeners first, then append a note; WritesSince folds the notes after a cursor into one
 * span per layer, so a reader can reread only what changed. Copies and moves start a fresh
 * journal, so cursors taken from another stack are refused. IconDocument adds layer resets,
 * clearing and a uniqueness check.
 */
#include "editor/document/IconLayer.h"

#include "platform/BitmapPool.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <unordered_set>

uint64_t IconLayer::NewKey()
{
    // Any thread may make a record.
    static std::atomic<uint64_t> next{0};
    // fetch_add returns the old value, so the first key is 1 and 0 stays free to mean "no key".
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- LayerStack ----
struct LayerStack::Journal {
    struct Note {
        uint64_t serial = 0;
        uint64_t layer = 0;
        BitmapWrites writes;
    };
    // Notes kept; past that the oldest is folded into a later one of its layer, or dropped.
    static constexpr size_t kKept = 256;

    // Tells journals apart: a cursor whose stack id differs makes WritesSince return false.
    uint64_t id = 0;
    uint64_t serial = 0;  // of the last note
    // A cursor older than this may have missed the dropped note, so WritesSince refuses it.
    uint64_t lost = 0;    // a note up to this serial was dropped
    std::deque<Note> notes;
    std::map<int, Listener> listeners;
    int nextListener = 0;

    Journal()
    {
        static std::atomic<uint64_t> next{0};
        id = next.fetch_add(1, std::memory_order_relaxed) + 1;
    }
};

namespace {
// `later` taking in the writes of `earlier`, the same layer's: one span from the first to the last.
void Fold(BitmapWrites& later, const BitmapWrites& earlier)
{
    // The span is whole if either part was, or if a key change lies between them that no note
    // covers. Example: earlier A→B and later B→C give A→C, not whole; earlier A→B and later D→C
    // give whole.
    later.whole = later.whole || earlier.whole || earlier.after != later.before;
    later.rect |= earlier.rect;
    later.before = earlier.before;
}
}  // namespace

LayerStack::LayerStack() : m_journal(std::make_shared<Journal>()) {}

LayerStack::LayerStack(std::initializer_list<IconLayer> records) : LayerStack() { *this = records; }

// The records are copied, but the journal is not: notes and listeners stay with `o`.
LayerStack::LayerStack(const LayerStack& o) : m_records(o.m_records), m_journal(std::make_shared<Journal>()) {}

LayerStack::LayerStack(LayerStack&& o) noexcept : m_records(std::move(o.m_records)), m_journal(std::make_shared<Journal>())
{
}

LayerStack::~LayerStack() = default;

void LayerStack::Own(IconLayer& r, size_type skip) const
{
    // Key 0 always gets a new key; any other key does only if a record other than index `skip`
    // holds it. Passing size() skips none.
    bool held = r.Key == 0;
    for (size_type i = 0; i < m_records.size() && !held; ++i) held = i != skip && m_records[i].Key == r.Key;
    if (held) r.Key = IconLayer::NewKey();
}

void LayerStack::OwnAll()
{
    // Most lists (an undo step's) hold keys of their own already: one sort tells.
    std::vector<uint64_t> keys;
    keys.reserve(m_records.size());
    for (const IconLayer& r : m_records) keys.push_back(r.Key);
    std::sort(keys.begin(), keys.end());
    // Once sorted, no equal neighbours means all keys differ, and a nonzero front means none is 0,
    // so nothing changes.
    if (std::adjacent_find(keys.begin(), keys.end()) == keys.end() && (keys.empty() || keys.front() != 0)) return;
    std::unordered_set<uint64_t> seen;
    // The first record with a key keeps it; later copies and zeros get new keys.
    for (IconLayer& r : m_records)
        if (r.Key == 0 || !seen.insert(r.Key).second) r.Key = IconLayer::NewKey();
}

LayerStack& LayerStack::operator=(const Records& records)
{
    if (&records != &m_records) m_records = records;
    OwnAll();
    return *this;
}

LayerStack& LayerStack::operator=(Records&& records)
{
    m_records = std::move(records);
    OwnAll();
    return *this;
}

LayerStack& LayerStack::operator=(std::initializer_list<IconLayer> records)
{
    m_records.assign(records);
    OwnAll();
    return *this;
}

LayerStack::iterator LayerStack::insert(const_iterator at, IconLayer record)
{
    Own(record, m_records.size());
    return m_records.insert(at, std::move(record));
}

LayerStack::iterator LayerStack::erase(const_iterator at) { return m_records.erase(at); }

LayerStack::iterator LayerStack::erase(const_iterator first, const_iterator last) { return m_records.erase(first, last); }

void LayerStack::clear() { m_records.clear(); }

void LayerStack::resize(size_type n, const IconLayer& record)
{
    if (n <= m_records.size()) {
        m_records.resize(n);
        return;
    }
    const IconLayer copy = record;  // `record` may be one of the records moved by the growth
    m_records.reserve(n);
    while (m_records.size() < n) push_back(copy);
}

void LayerStack::Replace(size_type i, IconLayer record)
{
    Own(record, m_records.size());
    m_records[i] = std::move(record);
}

void LayerStack::Tell(int i)
{
    // A listener may listen or stop listening meanwhile: each one listening now is told once.
    std::vector<int> ids;
    for (const auto& [id, l] : m_journal->listeners) ids.push_back(id);
    const uint64_t key = m_records[size_t(i)].Key;
    for (int id : ids) {
        const auto it = m_journal->listeners.find(id);
        if (it != m_journal->listeners.end()) it->second(i, key);
    }
}

void LayerStack::Note(uint64_t layer, const QRect& rect, bool whole, qint64 before, qint64 after)
{
    Journal& j = *m_journal;
    // Serials start at 1, so a fresh stack's cursor (serial 0) sees every note.
    j.notes.push_back({++j.serial, layer, BitmapWrites{rect, whole, before, after}});
    if (j.notes.size() <= Journal::kKept) return;
    const Journal::Note oldest = j.notes.front();
    j.notes.pop_front();
    // Told again later, the layer's oldest writes go with those: a reader past them is told them
    // again, which is more than changed, never less.
    for (Journal::Note& n : j.notes)
        if (n.layer == oldest.layer) {
            Fold(n.writes, oldest.writes);
            return;
        }
    // No later note of that layer can carry these writes, so readers before this serial can't be
    // told.
    j.lost = oldest.serial;
}

void LayerStack::Write(int i, const QRect& rect, const std::function<void()>& write)
{
    if (i < 0 || size_t(i) >= m_records.size()) return;
    Tell(i);
    // Read before Detach and the write, so the note's span covers any key change either one makes.
    const qint64 before = m_records[size_t(i)].Image.cacheKey();
    platform::bitmappool::Detach(m_records[size_t(i)].Image);
    write();
    const IconLayer& l = m_records[size_t(i)];
    Note(l.Key, rect, false, before, l.Image.cacheKey());
}

void LayerStack::WillReplace(int i)
{
    if (i < 0 || size_t(i) >= m_records.size()) return;
    Tell(i);
    // Keys 0 and a whole span tell a reader to read the entire bitmap again.
    Note(m_records[size_t(i)].Key, QRect(), true, 0, 0);
}

std::shared_ptr<void> LayerStack::Listen(Listener listener)
{
    Journal& j = *m_journal;
    const int id = j.nextListener++;
    j.listeners.emplace(id, std::move(listener));
    std::weak_ptr<Journal> weak = m_journal;
    // The handle owns no object; dropping its last copy unregisters the listener. Through the weak
    // pointer, a handle outliving the stack does nothing.
    return std::shared_ptr<void>(nullptr, [weak, id](void*) {
        if (const auto journal = weak.lock()) journal->listeners.erase(id);
    });
}

ChangeCursor LayerStack::Now() const { return {m_journal->id, m_journal->serial}; }

bool LayerStack::WritesSince(const ChangeCursor& from, std::unordered_map<uint64_t, BitmapWrites>& out) const
{
    out.clear();
    const Journal& j = *m_journal;
    // Serial == lost is accepted: that reader was already past the dropped note.
    if (from.stack != j.id || from.serial < j.lost) return false;
    auto it = j.notes.end();
    while (it != j.notes.begin() && std::prev(it)->serial > from.serial) --it;
    for (; it != j.notes.end(); ++it) {
        const auto [at, first] = out.try_emplace(it->layer, it->writes);
        if (!first) {
            BitmapWrites next = it->writes;
            // Notes are walked oldest first, so the span already gathered is the earlier one.
            Fold(next, at->second);
            at->second = next;
        }
    }
    return true;
}

// ---- IconDocument ----
void IconDocument::ResetLayerAdjust(int index)
{
    if (index < 0 || index >= LayerCount()) return;
    IconLayer& l = Layers[size_t(index)];
    l.Hue = 0;
    l.Contrast = 50;
    l.Brightness = 50;
    l.Saturation = 40;
}

void IconDocument::Clear()
{
    Layers.clear();
    SelectedLayer = -1;
    Modified = 0;
    DocumentPath.clear();
}

bool IconDocument::IdentitiesUnique() const
{
    std::vector<uint64_t> keys;
    keys.reserve(Layers.size());
    for (const IconLayer& l : Layers) keys.push_back(l.Key);
    std::sort(keys.begin(), keys.end());
    // Same test as OwnAll's fast path: distinct and nonzero keys.
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end() && (keys.empty() || keys.front() != 0);
}
