#pragma once
// One layer of the icon document and the document state the main window owns. Widget-free:
// the tests drive it directly.
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QByteArray>
#include <QString>
#include <QRect>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

// A layer record. Images are straight Format_ARGB32 and implicitly shared, so copying a
// record (undo, clipboard) costs nothing until one side changes its pixels.
struct IconLayer {
    float Opacity = 1.0f;
    QImage Image;
    QRegion HitRegion;  // opaque pixels, in the bitmap's own coordinates (hitregion::)
    float Left = 0, Top = 0, Width = 0, Height = 0;
    float OldLeft = 0, OldTop = 0, OldWidth = 0, OldHeight = 0;
    int32_t ScaleOffset = 0;
    int32_t BaseWidth = 0;
    int32_t BaseHeight = 0;
    int32_t Hue = 0;
    int32_t Contrast = 50;
    int32_t Brightness = 50;
    int32_t Saturation = 40;
    QByteArray PngData;  // filled only while the document file is written or read
    int32_t PngUpper = -1;
    int16_t Visible = -1;  // -1 shown, 0 hidden
    QPainterPath ClipPath;
    int16_t HasClipPath = 0;
    // Who the layer is: a drag, a stroke's undo step and an adjustment run find their layer by
    // it. Plain copies keep it (an undo step restores the same layers); the document's layer
    // stack gives a record a new one when it takes it in holding a key it already has.
    uint64_t Key = NewKey();

    static uint64_t NewKey();
};

// One undo step: the whole layer list. Layer images are shared with the document until
// either side changes them.
struct UndoSnapshot {
    int16_t LayerCount = 0;
    int16_t SelectedLayer = -1;
    std::vector<IconLayer> Layers;
};

// A point in a layer stack's change notices: the notices up to it have been read.
struct ChangeCursor {
    uint64_t stack = 0;   // whose notices (each stack has its own)
    uint64_t serial = 0;  // the last notice read
};

// What a stack's notices tell of one layer's bitmap since a cursor.
struct BitmapWrites {
    QRect rect;          // layer pixels written in place
    bool whole = false;  // the whole layer changed, or a write came between that nobody told of
    qint64 before = 0;   // QImage::cacheKey of the bitmap before the first write told of
    qint64 after = 0;    // ... and after the last one
    // Whether the bitmap known as `from` (equal keys: the same pixels) became the one known as
    // `now` by these writes alone, so that only `rect` differs.
    bool Explain(qint64 from, qint64 now) const { return !whole && before == from && after == now; }
};

// The layer stack of a document, index 0 the bottom layer. It reads like a vector of records
// and its records may be written in place; it owns two rules.
//
// Identity: every record it holds has a Key of its own, never 0. A record taken in (insert,
// push_back, resize, Replace, assigning a whole list) keeps its Key unless the stack already
// holds that Key or it is 0: then it gets a new one. So a copy of a layer inserted is a layer
// of its own, while a whole list put back (an undo step's) keeps its layers' keys.
//
// Change notices: a bitmap is written in place through Write, which first tells the listeners
// (the compositor and the layer list let go of their references, so the write copies nothing),
// then notes which layer changed where. The compositor and the hit regions read the notes since
// their own cursor instead of comparing bitmaps; where nothing was told they still compare.
class LayerStack {
public:
    using Records = std::vector<IconLayer>;
    using iterator = Records::iterator;
    using const_iterator = Records::const_iterator;
    using value_type = IconLayer;
    using size_type = Records::size_type;

    LayerStack();
    LayerStack(std::initializer_list<IconLayer> records);
    // A copy holds the same records under the same keys, with notices and listeners of its own.
    LayerStack(const LayerStack& o);
    LayerStack(LayerStack&& o) noexcept;
    // Assigning replaces every record (keys kept as the identity rule allows); the stack keeps
    // its notices and listeners and notes nothing (the notices tell only of writes in place).
    LayerStack& operator=(const LayerStack& o) { return *this = o.m_records; }
    LayerStack& operator=(LayerStack&& o) { return *this = std::move(o.m_records); }
    LayerStack& operator=(const Records& records);
    LayerStack& operator=(Records&& records);
    LayerStack& operator=(std::initializer_list<IconLayer> records);
    ~LayerStack();

    // Reading, as a vector.
    operator const Records&() const { return m_records; }
    size_type size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    IconLayer& operator[](size_type i) { return m_records[i]; }
    const IconLayer& operator[](size_type i) const { return m_records[i]; }
    IconLayer& at(size_type i) { return m_records.at(i); }
    const IconLayer& at(size_type i) const { return m_records.at(i); }
    IconLayer& front() { return m_records.front(); }
    const IconLayer& front() const { return m_records.front(); }
    IconLayer& back() { return m_records.back(); }
    const IconLayer& back() const { return m_records.back(); }
    iterator begin() { return m_records.begin(); }
    iterator end() { return m_records.end(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    const IconLayer* data() const { return m_records.data(); }
    void reserve(size_type n) { m_records.reserve(n); }
    void shrink_to_fit() { m_records.shrink_to_fit(); }

    // Taking records in and out. Nothing is noted: a reader compares the records no notice names.
    iterator insert(const_iterator at, IconLayer record);
    void push_back(IconLayer record) { insert(end(), std::move(record)); }
    iterator erase(const_iterator at);
    iterator erase(const_iterator first, const_iterator last);
    void pop_back() { erase(end() - 1); }
    void clear();
    void resize(size_type n, const IconLayer& record = IconLayer());
    // Puts `record` in place of record i, as a layer of its own unless no record holds its Key.
    void Replace(size_type i, IconLayer record);

    // Writes `rect` (layer pixels) of record i's bitmap in place through `write`, which changes
    // nothing else of it. The listeners let go of the bitmap first, and it gets memory of its own
    // (from the bitmap pool when it was shared). An index out of range writes nothing.
    void Write(int i, const QRect& rect, const std::function<void()>& write);
    // Record i's bitmap is about to change whole (or be replaced): the listeners let go of it.
    void WillReplace(int i);

    // Called before a bitmap is written, with the record's index and Key.
    using Listener = std::function<void(int index, uint64_t key)>;
    // Listens as long as the returned handle lives (and the stack does).
    [[nodiscard]] std::shared_ptr<void> Listen(Listener listener);

    // The cursor after the last notice.
    ChangeCursor Now() const;
    // By layer Key, what the notices after `from` tell of the layers' bitmaps. False when not all
    // of them are known any more (another stack's cursor, or too many since): anything may have
    // changed then. A layer no notice names is absent.
    bool WritesSince(const ChangeCursor& from, std::unordered_map<uint64_t, BitmapWrites>& out) const;

    struct Journal;

private:
    // Gives a new Key to every record whose Key is 0 or held by a record before it.
    void OwnAll();
    // Gives `r` a new Key when it is 0 or among the records (skipping index `skip`).
    void Own(IconLayer& r, size_type skip) const;
    void Note(uint64_t layer, const QRect& rect, bool whole, qint64 before, qint64 after);
    void Tell(int i);

    Records m_records;
    std::shared_ptr<Journal> m_journal;
};

// The document: page, layer stack, selection and the flags the window keeps about it.
class IconDocument {
public:
    LayerStack Layers;  // index 0 is the bottom layer
    int16_t SelectedLayer = -1;
    int16_t DocumentOpen = 0;  // -1 once a document exists
    int16_t Modified = 0;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    int32_t PageColor = 0;  // ARGB; 0 is a transparent page
    QString DocumentPath;

    int16_t LayerCount() const { return static_cast<int16_t>(Layers.size()); }
    bool HasSelection() const { return SelectedLayer >= 0 && SelectedLayer < LayerCount(); }
    // The selected record, or null when none is selected (also for a stale index).
    IconLayer* Selected() { return HasSelection() ? &Layers[size_t(SelectedLayer)] : nullptr; }
    const IconLayer* Selected() const { return HasSelection() ? &Layers[size_t(SelectedLayer)] : nullptr; }

    // Sets the record's adjustment values to neutral (hue 0, contrast 50, brightness 50,
    // saturation 40).
    void ResetLayerAdjust(int index);

    // Empties the document (New/Open start from here).
    void Clear();

    // Whether every layer has a Key of its own (and none is 0, which finds no layer). The layer
    // stack keeps it so; the tests check it after every command that adds or replaces layers.
    bool IdentitiesUnique() const;
};
