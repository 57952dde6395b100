#pragma once
// Layer adjustments and the resize slider, widget-free: the slider arithmetic, the
// recomputation of a layer from a source bitmap, and the resize drag with its commit.
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>

class ClsFilters;

namespace layeradjust {

// Kinds of AdjustLayerPixels.
enum Kind : int16_t { Hue = 0, BrightnessContrast = 1, Saturation = 2, ErasePixel = 3, Smooth = 4, Sharpen = 5,
                      SoftEraser = 6 };

// Positions of the four adjustment sliders (0..100).
struct Sliders {
    int hue = 0, saturation = 40, brightness = 50, contrast = 50;
};

// What the sliders stand for, as the filters take it.
int HueArgument(int value);              // nearest(3.5 v): 0 .. 350
int SaturationArgument(int value);       // -100 at 0, 0 at 40, 150 at 100
double ContrastFactor(int value);        // 0.2 at 0, 1.0 at 50, 5.0 at 100
int BrightnessArgument(int value);       // 5 v - 250

// Filter arguments of one recomputation. Neutral values (hue 0, saturation 0, contrast 1,
// brightness 0) leave the pixels as they are.
struct Change {
    float hue = 0;             // 0 .. 350
    int32_t saturation = 0;    // percent
    double contrast = 1.0;     // factor around 128
    double brightness = 0.0;   // added after the contrast
};

class KindOrder;
// What the positions `now` give the filters, for the slider kinds listed in `moved` only: a
// kind not listed stays neutral. Brightness and contrast are one kind, so moving either applies
// both positions. Each value is the plain mapping above, whatever the positions were before.
Change ChangeFor(const Sliders& now, const KindOrder& moved);
// Every kind at the positions `now`.
Change ChangeFor(const Sliders& now);

// Arguments of the erasers (kinds 3 and 6): position relative to the layer, brush diameter
// and pressure.
struct EraseArgs {
    float x = 0, y = 0;
    int32_t diameter = 1, pressure = 0;
    bool isLoad = false;
};

// The order in which the parts of a change take effect: the slider kinds (Hue, Saturation,
// BrightnessContrast; brightness and contrast are one part) in the order they were added.
class KindOrder {
public:
    // Adds a slider kind not listed yet at the end; anything else is ignored.
    void Add(int kind);
    int Count() const { return m_count; }
    int operator[](int i) const { return m_kinds[size_t(i)]; }

private:
    std::array<int16_t, 3> m_kinds{};
    int m_count = 0;
};

// Applies a change part by part: the parts listed in `order` first, in that order, then any
// other in the order hue, saturation, contrast and brightness. A part that changes nothing is
// skipped, so no change leaves every pixel as it was.
void ApplyChange(QImage& image, ClsFilters& filters, const Change& change, const KindOrder& order = {});

// Copies the top-left BaseWidth x BaseHeight pixels of `source` into a bitmap, runs the
// filter of `kind` on it and makes it the layer's bitmap. The three slider kinds (hue,
// brightness and contrast, saturation) all apply the whole change, in `order`; on a large
// layer they work in bands of rows across the cores, with the same result. With a `spare`
// they write over it when it has the layer's size (else into a new bitmap) and leave the
// layer's former bitmap in it. Without one they write over the layer's own bitmap. A bitmap
// shared with another owner is copied before it is written (Qt's implicit sharing), so the
// owner keeps its pixels. Unknown kinds only copy.
void Recompute(IconLayer& layer, const QImage& source, ClsFilters& filters, int kind, const Change& change,
               const EraseArgs& erase = {}, const KindOrder& order = {}, QImage* spare = nullptr);

// The erasers (kinds 3 and 6) on the layer's own bitmap, when Recompute would copy it unchanged
// (32-bit ARGB at its base size): the same pixels without the copy. Returns the rectangle of
// the bitmap they may change (empty: nothing), or nullopt, changing nothing, when the bitmap is
// not such a one. `area` alone tells that rectangle first, changing nothing.
std::optional<QRect> EraseInPlace(IconLayer& layer, ClsFilters& filters, int kind, const EraseArgs& erase,
                                  bool area = false);

// A run of slider drags on one layer. Each drag recomputes the layer from its bitmap at the
// run's start, applying each slider moved in the run at its own value, so dragging the sliders
// back to neutral gives that bitmap back. Any other change to the document ends the run.
//
// A drag: Begin, the undo step, StartDrag; each slider move marks a step (a recomputation at
// the latest positions) pending, made once per queued call or at the release; EndDrag. A step
// writes over the layer's bitmap when the drag made it, and into new memory while the layer
// still holds the undo step's bitmap or the base, which keep their pixels. The drag acts on the
// layer it started on (by Key) while that layer, selected, still holds what the drag left in
// it; otherwise it changes nothing.
class AdjustRun {
public:
    // At a drag's start, before its undo step. The run goes on when the last drag ended on this
    // layer (its Key), the layer still holds that drag's result and the history's serial is what
    // it was then; otherwise a new run starts from the layer's bitmap with no slider moved.
    void Begin(const IconLayer& layer, uint64_t historySerial);
    // After the drag's undo step, on the layer that step holds: the drag keeps the step's bitmap.
    void StartDrag(const IconLayer& layer);
    bool Dragging() const { return m_dragging; }
    // A slider of `kind` moved during a drag: the parts of the change take effect in the order
    // their sliders were first moved in the run, and a step is pending. True when the caller is
    // to queue a call that makes it (none is queued yet).
    bool Moved(int kind);
    // The pending step's kind, taking it (none: nothing moved since the last step). `queued`:
    // the queued call makes it.
    std::optional<int16_t> TakeStep(bool queued);
    // The drag's layer in `doc` as long as the drag may act on it, else null.
    IconLayer* Target(IconDocument& doc) const;
    // True when the layer's bitmap is the drag's own, to be written over in place.
    bool OwnsBitmap(const IconLayer& layer) const;
    // Around a step's recomputation of the drag's layer: an own bitmap is lent out as the spare
    // written over; after it the layer holds the result (its former bitmap when nothing was made).
    void LendBitmap(IconLayer& layer);
    void StepDone(IconLayer& layer);
    // What the step writes over, during a drag (null outside one).
    QImage* Spare() { return m_dragging ? &m_spare : nullptr; }
    // At a drag's end, on the drag's layer when it still has it: what the drag left, to
    // recognise it at the next start. The drag is over either way.
    void EndDrag(const IconLayer* layer, uint64_t historySerial);
    // Ends the run and any drag (another layer selected, the document replaced).
    void End();

    const QImage& Base() const { return m_base; }
    QImage& Base() { return m_base; }
    // The run's base while a drag goes on, else null.
    const QImage& DragBase() const;
    const KindOrder& Order() const { return m_order; }

private:
    QImage m_base;
    KindOrder m_order;
    uint64_t m_layer = 0;  // Key of the run's layer
    qint64 m_result = 0;   // cache key of the layer's bitmap after the last drag
    uint64_t m_serial = 0;
    bool m_open = false;  // a drag ended and nothing has ended the run since
    // The drag going on.
    bool m_dragging = false;
    QImage m_kept;   // the layer's bitmap at the drag's start, its undo step's
    QImage m_spare;  // the layer's bitmap during a step that writes over it
    qint64 m_shown = 0;  // cache key of the layer's bitmap as the drag left it
    bool m_pending = false;  // the sliders moved since the last step
    int16_t m_kind = 0;
    bool m_queued = false;  // a call to make the pending step is queued
};

// ---- resize slider ----
struct ResizeStart {
    float left = 0, top = 0, width = 0, height = 0;
};
// Drawn size during a drag: the longer side of the start size (the height when both are
// equal) changes by `offset`, the other by offset times the start ratio; no side falls
// below 1 pixel. A start size with a side of 0 or less is left as it is.
void ResizeDrawnSize(IconLayer& layer, const ResizeStart& start, int offset);
// Release: resamples the bitmap once to the drawn size rounded (halves to even), with high
// quality (area-averaged where it shrinks), and rebuilds the hit region. Returns false and
// keeps the old bitmap, base size and region (the drawn size back at the base size) when no
// bitmap of that size can be made.
bool ResizeCommit(IconLayer& layer, ClsFilters& filters);

}  // namespace layeradjust
