// The undo history: an oracle over a scripted session, sharing and memory, cropping, trimming;
// and the main window's undo, redo and layer commands with their controls.
#include "editor/document/ClsStore.h"
#include "editor/document/HitRegion.h"
#include "editor/document/LayerOps.h"
#include "editor/document/PixelPatch.h"
#include "editor/document/UndoHistory.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "TestSupport.h"

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

#include <QApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#ifdef Q_OS_LINUX
#include <malloc.h>
#endif

namespace {

// Everything a step restores, as text: count, selection, every field, pixels and region.
QString Fingerprint(const IconDocument& d)
{
    QString s = QStringLiteral("n%1 s%2").arg(d.LayerCount()).arg(d.SelectedLayer);
    for (const IconLayer& l : d.Layers) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (int y = 0; y < l.Image.height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char*>(l.Image.constScanLine(y)), l.Image.width() * 4));
        QString rects;
        for (const QRect& r : l.HitRegion) rects += QStringLiteral("%1,%2,%3,%4;").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        const QRectF clip = l.ClipPath.boundingRect();
        rects += QStringLiteral(" clip%1:%2,%3,%4,%5").arg(l.ClipPath.elementCount()).arg(clip.x()).arg(clip.y())
                     .arg(clip.width()).arg(clip.height());
        s += QStringLiteral(" [%1x%2 %3 o%4 %5,%6,%7,%8 old%9,%10,%11,%12 b%13x%14 v%15 c%16 a%17/%18/%19/%20 r%21]")
                 .arg(l.Image.width()).arg(l.Image.height()).arg(QString::fromLatin1(h.result().toHex().left(12)))
                 .arg(double(l.Opacity)).arg(double(l.Left)).arg(double(l.Top)).arg(double(l.Width)).arg(double(l.Height))
                 .arg(double(l.OldLeft)).arg(double(l.OldTop)).arg(double(l.OldWidth)).arg(double(l.OldHeight))
                 .arg(l.BaseWidth).arg(l.BaseHeight).arg(l.Visible).arg(l.HasClipPath)
                 .arg(l.Hue).arg(l.Contrast).arg(l.Brightness).arg(l.Saturation).arg(rects);
    }
    return s;
}

IconLayer Painted(int w, int h, float left, float top, unsigned seed)
{
    IconLayer l;
    l.Image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) l.Image.setPixel(x, y, (x + y) % 3 ? (0xFF000000u | (seed * 7919u + x * 31u + y)) : 0u);
    l.Left = left;
    l.Top = top;
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.HitRegion = hitregion::Build(l);
    return l;
}

IconDocument ThreeLayers()
{
    IconDocument d;
    d.DocumentOpen = -1;
    d.PageWidth = 24;
    d.PageHeight = 16;
    d.Layers = {Painted(24, 16, 0, 0, 1), Painted(7, 5, 3, 2, 2), Painted(6, 9, 10, 4, 3)};
    // A rounded background: the layers above it are clipped to its outline.
    d.Layers[0].ClipPath.addRoundedRect(QRectF(0, 0, 24, 16), 4, 4);
    d.Layers[0].HasClipPath = -1;
    d.SelectedLayer = 1;
    return d;
}

int64_t Bytes(int w, int h) { return int64_t(w) * h * 4; }

}  // namespace

TEST(UndoHistory, OracleUndoesAndRedoesEveryStepExactly)
{
    IconDocument d = ThreeLayers();
    UndoHistory h;
    // Each recorded command: record, then change. Hiding records nothing (it goes into the
    // next step's state).
    struct Op {
        bool recorded;
        std::function<void(IconDocument&)> run;
    };
    const std::vector<Op> script = {
        {true, [](IconDocument& x) { layerops::InsertBlank(x, 24, 16); }},
        {true, [](IconDocument& x) { layerops::DeleteSelected(x); }},
        {true, [](IconDocument& x) { layerops::Arrange(x, layerops::ToFront); }},
        {true, [](IconDocument& x) { layerops::FlipRotateSelected(x, layerops::FlipHorizontal); }},
        {false, [](IconDocument& x) { x.Layers[0].Visible = 0; }},
        {true, [](IconDocument& x) { layerops::FlipRotateSelected(x, layerops::Rotate90CCW); }},
        {true, [](IconDocument& x) { layerops::MergeDown(x); }},
        {true, [](IconDocument& x) { x.Layers[0].Image.setPixel(1, 1, 0xFF00FF00); }},  // a stroke
    };
    std::vector<QString> states;  // the state each recorded command started from, then the end
    for (const Op& op : script) {
        if (op.recorded) {
            states.push_back(Fingerprint(d));
            h.ClearRedo();
            h.Record(d);
        }
        op.run(d);
    }
    states.push_back(Fingerprint(d));
    const int steps = int(states.size()) - 1;
    ASSERT_EQ(h.UndoPos(), steps);
    EXPECT_NE(states[size_t(steps)], states[size_t(steps - 1)]);

    for (int i = steps - 1; i >= 0; --i) {
        ASSERT_TRUE(h.Undo(d));
        EXPECT_EQ(Fingerprint(d), states[size_t(i)]) << "undo to " << i;
        EXPECT_EQ(h.UndoPos() + h.RedoCount(), steps);
    }
    EXPECT_FALSE(h.Undo(d));
    EXPECT_EQ(Fingerprint(d), states[0]);
    for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(h.Redo(d));
        EXPECT_EQ(Fingerprint(d), states[size_t(i)]) << "redo to " << i;
    }
    EXPECT_FALSE(h.Redo(d));

    // A change after two undos drops the redo steps: one undo step more than before it.
    h.Undo(d);
    h.Undo(d);
    h.ClearRedo();
    h.Record(d);
    layerops::Arrange(d, layerops::BackOne);
    EXPECT_EQ(h.UndoPos(), steps - 1);
    EXPECT_EQ(h.RedoCount(), 0);
    EXPECT_FALSE(h.Redo(d));
    ASSERT_TRUE(h.Undo(d));
    EXPECT_EQ(Fingerprint(d), states[size_t(steps - 2)]);
}

namespace {

// The history as full states, nothing kept apart but by Qt's sharing: what Undo and Redo must
// give back, stroke steps included.
struct FullStates {
    std::vector<UndoSnapshot> states;
    int pos = 0, redo = 0;
    void Record(const IconDocument& d)
    {
        states.resize(size_t(pos));
        states.push_back(undo::Capture(d, true));
        ++pos;
        redo = 0;
    }
    void Undo(IconDocument& d)
    {
        if (pos == 0) return;
        states.resize(std::max(states.size(), size_t(pos) + 1));
        states[size_t(pos)] = undo::Capture(d, false);
        --pos;
        ++redo;
        undo::Apply(d, states[size_t(pos)], false);
    }
    void Redo(IconDocument& d)
    {
        if (redo == 0) return;
        --redo;
        ++pos;
        undo::Apply(d, states[size_t(pos)], true);
    }
};

int LayerWithKey(const IconDocument& d, uint64_t key)
{
    for (size_t i = 0; i < d.Layers.size(); ++i)
        if (d.Layers[i].Key == key) return int(i);
    return -1;
}

IconDocument Holding(const UndoSnapshot& s)
{
    IconDocument d;
    d.Layers = s.Layers;
    d.SelectedLayer = s.SelectedLayer;
    return d;
}

}  // namespace

// Strokes step only their pixels; mixed at random with whole-state commands, hidden layers and
// selections that record nothing, Undo and Redo give back what full states give, every slot
// reads back as the full state, and a stroke's Undo and Redo write the layer's own bitmap.
TEST(UndoHistory, StrokeStepsGiveBackWhatFullStatesGive)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        IconDocument d = ThreeLayers();
        d.Layers[2].BaseWidth = 4;  // drawn larger than its base: recorded cropped, never linked
        IconDocument ref = d;
        UndoHistory h;
        FullStates full;
        std::vector<uint64_t> strokes;  // per step: the stroked layer's key, 0 for another step
        // Undo or Redo of a stroke on a bitmap the document alone holds leaves it where it is.
        const auto step = [&](bool back) {
            const size_t k = size_t(back ? h.UndoPos() - 1 : h.UndoPos());
            const int i = k < strokes.size() && strokes[k] ? LayerWithKey(d, strokes[k]) : -1;
            const bool alone = i >= 0 && d.Layers[size_t(i)].Image.isDetached();
            const uchar* bits = i >= 0 ? d.Layers[size_t(i)].Image.constBits() : nullptr;
            if (back) {
                h.Undo(d);
                full.Undo(ref);
            } else {
                h.Redo(d);
                full.Redo(ref);
            }
            if (alone) {
                EXPECT_EQ(d.Layers[size_t(LayerWithKey(d, strokes[k]))].Image.constBits(), bits) << (back ? "undo" : "redo") << " of step " << k;
            }
        };
        for (int op = 0; op < 400; ++op) {
            const int kind = pick(10);
            if (kind < 4 && d.HasSelection()) {
                // A stroke of one to three rectangles on the selected layer.
                const int i = d.SelectedLayer;
                ASSERT_EQ(ref.Layers[size_t(i)].Key, d.Layers[size_t(i)].Key);
                full.Record(ref);
                PixelPatch before;
                QRect changed;
                const QRgb c = 0xFF000000u | rng();
                for (int n = pick(3); n >= 0; --n) {
                    QImage& img = d.Layers[size_t(i)].Image;
                    const QRect r = QRect(pick(30) - 4, pick(20) - 4, 1 + pick(9), 1 + pick(9)) & img.rect();
                    before.Keep(img, r);
                    changed |= r;
                    for (IconDocument* x : {&d, &ref})
                        for (int y = r.top(); y <= r.bottom(); ++y)
                            for (int xx = r.left(); xx <= r.right(); ++xx) x->Layers[size_t(i)].Image.setPixel(xx, y, c);
                }
                h.ClearRedo();
                strokes.resize(size_t(h.UndoPos()));
                strokes.push_back(d.Layers[size_t(i)].Key);
                if (!h.RecordStroke(d, d.Layers[size_t(i)].Key, before.Cropped(changed))) {
                    strokes.back() = 0;
                    QImage drawn = d.Layers[size_t(i)].Image;
                    d.Layers[size_t(i)].Image = drawn.copy();
                    before.RestoreAll(d.Layers[size_t(i)].Image);
                    h.Record(d);
                    d.Layers[size_t(i)].Image = drawn;
                }
            } else if (kind == 4) {
                const int what = pick(5);
                const auto command = [what](IconDocument& x) {
                    if (what == 0) layerops::FlipRotateSelected(x, layerops::FlipVertical);
                    else if (what == 1 && x.LayerCount() < 5) layerops::InsertBlank(x, 24, 16);
                    else if (what == 2 && x.LayerCount() > 1) layerops::DeleteSelected(x);
                    else if (what == 3) layerops::Arrange(x, layerops::ToBack);
                    else if (x.HasSelection()) x.Selected()->Hue += 5;
                };
                if (!d.HasSelection() && what != 1) continue;
                full.Record(ref);
                h.ClearRedo();
                strokes.resize(size_t(h.UndoPos()));
                strokes.push_back(0);
                h.Record(d);
                command(d);
                command(ref);
                // Blank layers take fresh keys: the copy follows the document's.
                for (size_t k = 0; k < d.Layers.size(); ++k) ref.Layers[k].Key = d.Layers[k].Key;
            } else if (kind == 5 && d.LayerCount() > 0) {
                const int i = pick(d.LayerCount());
                d.Layers[size_t(i)].Visible = ref.Layers[size_t(i)].Visible = d.Layers[size_t(i)].Visible ? 0 : -1;
            } else if (kind == 6) {
                d.SelectedLayer = ref.SelectedLayer = int16_t(pick(d.LayerCount() + 1) - 1);
            } else if (kind < 9) {
                if (h.CanUndo()) step(true);
            } else if (h.CanRedo()) {
                step(false);
            }
            ASSERT_EQ(Fingerprint(d), Fingerprint(ref)) << "op " << op << " kind " << kind;
            ASSERT_EQ(h.UndoPos(), full.pos);
            ASSERT_EQ(h.RedoCount(), full.redo);
        }
        const int count = h.SlotCount();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Fingerprint(Holding(h.State(i, d))), Fingerprint(Holding(full.states[size_t(i)]))) << "slot " << i;
    }
}

// A 4096 page: a thousand small strokes all stay undoable within the default budget, the
// history holding their pixels only; undoing and redoing them all writes the one bitmap.
TEST(UndoHistory, AThousandSmallStrokesStayUndoableAt4096)
{
    IconDocument d;
    d.Layers = {Painted(64, 64, 0, 0, 1)};
    IconLayer& l = d.Layers[0];
    l.Image = QImage(4096, 4096, QImage::Format_ARGB32);
    l.Image.fill(0xFF336699u);
    l.Width = l.Height = 4096;
    l.BaseWidth = l.BaseHeight = 4096;
    d.SelectedLayer = 0;
    const QImage start = l.Image.copy();
    const uchar* bits = l.Image.constBits();
    UndoHistory h;
    for (int i = 0; i < 1000; ++i) {
        const QRect r((i * 397) % 4090, (i * 211) % 4090, 6, 6);
        PixelPatch before;
        before.Keep(l.Image, r);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) l.Image.setPixel(x, y, 0xFF000000u | unsigned(i));
        h.ClearRedo();
        ASSERT_TRUE(h.RecordStroke(d, l.Key, before.Cropped(r)));
    }
    EXPECT_EQ(h.UndoPos(), 1000);
    EXPECT_LE(h.HeldBytes(d), 1000 * 6 * 6 * 4);
    const QImage end = l.Image.copy();
    while (h.Undo(d)) {}
    EXPECT_TRUE(d.Layers[0].Image == start);
    EXPECT_EQ(d.Layers[0].Image.constBits(), bits);
    // Both ways held: the pixels before and after each stroke.
    EXPECT_LE(h.HeldBytes(d), 2 * 1000 * 6 * 6 * 4);
    while (h.Redo(d)) {}
    EXPECT_TRUE(d.Layers[0].Image == end);
    EXPECT_EQ(d.Layers[0].Image.constBits(), bits);
}

TEST(UndoHistory, StepsShareUnchangedLayersAndCountOnlyChangedOnes)
{
    IconDocument d;
    for (int i = 0; i < 4; ++i) d.Layers.push_back(Painted(64, 64, 0, 0, unsigned(i)));
    d.SelectedLayer = 0;
    UndoHistory h;
    for (int step = 0; step < 10; ++step) {
        h.Record(d);
        d.Layers[size_t(step % 4)].Image.setPixel(0, 0, 0xFF000000u | unsigned(step));
    }
    // Each change left one old version behind; nothing else is held by the history alone.
    EXPECT_EQ(h.HeldBytes(d), 10 * Bytes(64, 64));
    EXPECT_EQ(h.Slot(9).Layers[0].Image.cacheKey(), d.Layers[0].Image.cacheKey());  // last changed: 8
    EXPECT_EQ(h.Slot(9).Layers[3].Image.cacheKey(), d.Layers[3].Image.cacheKey());
    // Undo and Redo restore shared images, and Clear releases all.
    h.Undo(d);
    EXPECT_EQ(d.Layers[1].Image.cacheKey(), h.Slot(9).Layers[1].Image.cacheKey());
    h.Clear();
    EXPECT_EQ(h.TotalBytes(), 0);
    EXPECT_EQ(h.UndoPos(), 0);
    EXPECT_EQ(h.RedoCount(), 0);
}

TEST(UndoHistory, CropToBaseTable)
{
    const QImage img = Painted(10, 8, 0, 0, 5).Image;
    struct Case {
        int bw, bh;
        QSize size;
        bool shared;
    } cases[] = {
        {10, 8, {10, 8}, true},    // already at its base size: shared
        {6, 4, {6, 4}, false},     // larger than drawn: cropped
        {20, 20, {10, 8}, true},   // base beyond the bitmap: clamped, never blank
        {12, 3, {10, 3}, false},
        {0, 0, {10, 8}, true},
    };
    for (const Case& c : cases) {
        const QImage r = undo::CropToBase(img, c.bw, c.bh);
        EXPECT_EQ(r.size(), c.size) << c.bw << "x" << c.bh;
        EXPECT_EQ(r.cacheKey() == img.cacheKey(), c.shared) << c.bw << "x" << c.bh;
        EXPECT_EQ(r.pixel(1, 2), img.pixel(1, 2));
        EXPECT_EQ(r.format(), QImage::Format_ARGB32);
    }
    EXPECT_EQ(undo::CropToBase(img.convertToFormat(QImage::Format_RGB32), 10, 8).format(), QImage::Format_ARGB32);

    // Recording crops; Undo writes the exact current state; Redo restores it cropped.
    IconDocument d;
    IconLayer big = Painted(10, 8, 0, 0, 5);
    big.BaseWidth = 6;
    big.BaseHeight = 4;
    d.Layers = {big};
    d.SelectedLayer = 0;
    UndoHistory h;
    h.Record(d);
    EXPECT_EQ(h.Slot(0).Layers[0].Image.size(), QSize(6, 4));
    h.Undo(d);
    EXPECT_EQ(d.Layers[0].Image.size(), QSize(6, 4));
    EXPECT_EQ(h.Slot(1).Layers[0].Image.size(), QSize(10, 8));
    h.Redo(d);
    EXPECT_EQ(d.Layers[0].Image.size(), QSize(6, 4));
    EXPECT_EQ(d.Layers[0].Image.pixel(5, 3), img.pixel(5, 3));
}

TEST(UndoHistory, OldestStepsDropPastStepLimitAndBudget)
{
    IconDocument d;
    d.Layers = {Painted(16, 16, 0, 0, 1)};
    UndoHistory h;
    // The default limit: 5000 steps, the counters keep counting right past it.
    for (int i = 0; i < 5003; ++i) h.Record(d);
    EXPECT_EQ(h.UndoPos(), 5000);
    h.Clear();

    h.SetMaxSteps(3);
    std::vector<QString> states;
    for (int i = 0; i < 5; ++i) {
        d.Layers[0].Hue = i;
        states.push_back(Fingerprint(d));
        h.Record(d);
    }
    EXPECT_EQ(h.UndoPos(), 3);
    while (h.Undo(d)) {}
    EXPECT_EQ(Fingerprint(d), states[2]);  // the two oldest are gone

    // Budget: at each recording, three old 16 x 16 versions fit in 3.5 versions' bytes (the
    // current one is the document's); the newest step stays even when it alone exceeds it.
    h.Clear();
    h.SetMaxSteps(100);
    h.SetBudget(Bytes(16, 16) * 7 / 2);
    for (int i = 0; i < 6; ++i) {
        h.Record(d);
        EXPECT_LE(h.HeldBytes(d), Bytes(16, 16) * 7 / 2);
        d.Layers[0].Image.setPixel(0, 0, 0xFF000000u | unsigned(i + 1));
    }
    EXPECT_EQ(h.UndoPos(), 4);
    h.SetBudget(1);
    h.Record(d);
    d.Layers[0].Image.setPixel(0, 0, 0xFF0000FF);
    h.Record(d);
    EXPECT_EQ(h.UndoPos(), 1);

    // Stroke steps count at the size of the pixels they keep: three 6 x 6 patches fit.
    h.Clear();
    h.SetBudget(Bytes(6, 6) * 7 / 2);
    for (int i = 0; i < 6; ++i) {
        const QRect r(i, i, 6, 6);
        PixelPatch before;
        before.Keep(d.Layers[0].Image, r);
        d.Layers[0].Image.fill(0xFF000000u | unsigned(i));
        ASSERT_TRUE(h.RecordStroke(d, d.Layers[0].Key, before.Cropped(r)));
        EXPECT_LE(h.HeldBytes(d), Bytes(6, 6) * 7 / 2);
    }
    EXPECT_EQ(h.UndoPos(), 3);
}

// Whatever a step holds beside the document counts toward its budget: the pixels, PNG bytes a
// record carries and hit region rectangles a change left behind.
TEST(UndoHistory, EveryBlockAStepHoldsIsCounted)
{
    struct Case {
        const char* name;
        std::function<void(IconLayer&)> before, after;  // before and after the step is recorded
        std::function<int64_t(const IconLayer&)> held;   // what the step alone holds then
    };
    int64_t regionBytes = 0;
    const Case cases[] = {
        {"pixels", [](IconLayer&) {}, [](IconLayer& l) { l.Image.setPixel(0, 0, 0xFF123456u); },
         [](const IconLayer&) { return Bytes(64, 64); }},
        {"PNG bytes", [](IconLayer& l) { l.PngData = QByteArray(1 << 20, 'p'); },
         [](IconLayer& l) { l.PngData = QByteArray(); }, [](const IconLayer&) { return int64_t(1) << 20; }},
        {"hit region rebuilt", [&](IconLayer& l) { regionBytes = l.HitRegion.rectCount() * 16; },
         [](IconLayer& l) { hitregion::Rebuild(l); }, [&](const IconLayer&) { return regionBytes; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconDocument d;
        d.Layers = {Painted(64, 64, 0, 0, 1)};
        d.SelectedLayer = 0;
        ASSERT_GT(d.Layers[0].HitRegion.rectCount(), 100);
        UndoHistory h;
        c.before(d.Layers[0]);
        h.Record(d);
        EXPECT_EQ(h.HeldBytes(d), 0);  // all of it shared with the document
        c.after(d.Layers[0]);
        const int64_t held = c.held(d.Layers[0]);
        EXPECT_EQ(h.HeldBytes(d), held);
        // The budget sees it: a budget below it keeps only the newest step.
        h.SetBudget(held - 1);
        c.before(d.Layers[0]);
        h.Record(d);
        EXPECT_EQ(h.UndoPos(), 1);
    }
}

// ---- the main window ----

namespace {

std::unique_ptr<mForm> WindowWithPage(int w, int h)
{
    testsupport::clearSettings();
    auto f = std::make_unique<mForm>();
    f->resize(1000, 760);
    f->show();
    QApplication::processEvents();
    f->PromptHook = [] { return 1; };
    f->NewDocument(w, h, true);
    f->Timer4.stop();  // the page at 100 % at once, not through the zoom animation
    f->Zoom.Factor = 1.0;
    return f;
}

void Toolbar(mForm& f, int button) { f.ToolBarvs4_MouseUp(int16_t(button)); }

bool SlidersEnabled(const mForm& f)
{
    return f.ui.CtlScroll21->isEnabled() || f.ui.HUEscroll->isEnabled() || f.ui.BrightnessScroll->isEnabled() ||
           f.ui.SaturationScroll->isEnabled() || f.ui.ContrastScroll->isEnabled() || f.ui.ScaleScroll->isEnabled();
}

}  // namespace

TEST(MainWindowUndo, ToolbarInsertUndoRedoAndControls)
{
    auto f = WindowWithPage(32, 24);
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->History.UndoPos(), 1);  // New with a blank layer records one step
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(2));  // the only layer: "Remove Layer" on, as Delete
    Toolbar(*f, 1);
    ASSERT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    EXPECT_EQ(f->Doc.Layers[1].Image.size(), QSize(32, 24));
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(2));
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(6));
    EXPECT_EQ(f->ui.LayerPanel->SelectedIndex(), 1);
    EXPECT_TRUE(f->ui.m_Undo->isEnabled());
    EXPECT_FALSE(f->ui.m_Redo->isEnabled());

    // Page size and colour are not part of a step.
    f->Doc.PageColor = int32_t(0xFF336699);
    f->Doc.PageWidth = 40;
    f->m_Undo_Click();
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.PageWidth, 40);
    EXPECT_EQ(f->Doc.PageColor, int32_t(0xFF336699));
    EXPECT_TRUE(f->ui.m_Redo->isEnabled());
    EXPECT_TRUE(f->ui.ToolBarvs1->GetButtonEnable(7));
    EXPECT_EQ(f->Doc.Modified, -1);
    f->m_Redo_Click();
    EXPECT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    EXPECT_FALSE(f->ui.m_Redo->isEnabled());
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(5));  // after a Redo: selected > 0
    // "Set Order" after an Undo as after the commands: two layers, the selected one visible.
    Toolbar(*f, 1);  // layer 2
    f->Doc.SelectedLayer = 1;
    f->UndoStep();   // back to two layers, layer 1 selected
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(5));
    f->RedoStep();
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(5));

    // Undo right back to the start: an empty page, no selection, everything off.
    while (f->History.CanUndo()) f->UndoStep();
    EXPECT_EQ(f->Doc.LayerCount(), 0);
    EXPECT_EQ(f->Doc.SelectedLayer, -1);
    EXPECT_FALSE(SlidersEnabled(*f));
    for (int b : {2, 3, 5, 6}) EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(int16_t(b))) << b;
    EXPECT_FALSE(f->ui.m_Undo->isEnabled());
    f->m_Undo_Click();  // nothing to undo: nothing happens
    EXPECT_EQ(f->History.RedoCount(), 3);
    f->close();
}

namespace {

// What the layer toolbar, the Edit menu's layer items and the order pop-up show.
std::vector<bool> LayerCommandsShown(const mForm& f)
{
    std::vector<bool> v;
    for (int b : {2, 3, 5, 6}) v.push_back(f.ui.ToolBarvs4->GetButtonEnable(int16_t(b)));
    v.push_back(f.ui.ToolBarvs4->GetButtonPressState(3));
    for (QAction* a : {f.ui.m_Cut, f.ui.m_Copy, f.ui.m_Del, f.ui.menu_Merge, f.ui.menu_FlipH, f.ui.menu_FlipV, f.ui.m_90CW, f.ui.m_90CWW,
                       f.ui.m_BackOne, f.ui.m_ToBack, f.ui.m_FowardOne, f.ui.m_ToFront})
        v.push_back(a->isEnabled());
    for (QAction* a : f.ui.menu_Orders) v.push_back(a->isEnabled());
    return v;
}

// The same list as the document's state gives it.
std::vector<bool> LayerCommandsOf(const IconDocument& d)
{
    const layerops::LayerCommandState s = layerops::LayerCommands(d, false);
    const auto& m = s.menu;
    return {s.remove, s.hide, s.order, s.merge, s.shown, m.cutCopy, m.cutCopy, m.layerEdit, m.merge,
            m.layerEdit, m.layerEdit, m.layerEdit, m.layerEdit, m.back, m.back, m.front, m.front,
            s.orderBack, s.orderFront, s.orderBack, s.orderFront};
}

void SelectRow(mForm& f, int row)
{
    f.ui.LayerPanel->setSelectedIndex(row);
    f.LayerPanel_MouseDown();
}

}  // namespace

// A state shows the same layer commands whether it was reached by the commands themselves,
// by Undo or by Redo; Merge Down stays refused for a hidden layer on every road.
TEST(MainWindowUndo, LayerCommandsTheSameWhicheverWayAStateIsReached)
{
    struct Case {
        const char* name;
        int layers;                 // New gives one; the toolbar adds the rest
        int select;
        std::vector<int> hidden;    // hidden with the toolbar's button 3, in this order
        bool merge, order;
    } cases[] = {
        {"single layer", 1, 0, {}, false, false},
        {"layer 1 of 3", 3, 1, {}, true, true},
        {"layer 2 of 3", 3, 2, {}, true, true},
        {"bottom of 2", 2, 0, {}, false, true},
        {"hidden layer 1 of 2", 2, 1, {1}, false, false},
        {"layer below hidden", 2, 1, {0}, true, true},
    };
    for (const Case& c : cases) {
        auto f = WindowWithPage(16, 16);
        for (int i = 1; i < c.layers; ++i) Toolbar(*f, 1);
        for (int h : c.hidden) {
            SelectRow(*f, h);
            Toolbar(*f, 3);
        }
        SelectRow(*f, c.select);
        const std::vector<bool> before = LayerCommandsShown(*f);
        EXPECT_EQ(before, LayerCommandsOf(f->Doc)) << c.name;
        EXPECT_EQ(f->ui.ToolBarvs4->GetButtonEnable(6), c.merge) << c.name;
        EXPECT_EQ(f->ui.ToolBarvs4->GetButtonEnable(5), c.order) << c.name;
        // A command that leaves selection and visibility as they are, then Undo and Redo.
        f->FlipRotateLayer(layerops::FlipHorizontal, false);
        const std::vector<bool> after = LayerCommandsShown(*f);
        EXPECT_EQ(after, before) << c.name;
        f->UndoStep();
        EXPECT_EQ(LayerCommandsShown(*f), before) << c.name << " after Undo";
        f->RedoStep();
        EXPECT_EQ(LayerCommandsShown(*f), after) << c.name << " after Redo";
        // Merge Down itself (Ctrl+E, the toolbar) refuses where it is shown disabled.
        const int count = f->Doc.LayerCount(), steps = f->History.UndoPos();
        f->CombineIcon();
        EXPECT_EQ(f->Doc.LayerCount(), c.merge ? count - 1 : count) << c.name;
        EXPECT_EQ(f->History.UndoPos(), c.merge ? steps + 1 : steps) << c.name;
        f->close();
    }
}

// Strokes, a style and slider runs in one history, through the window: each Undo and Redo
// gives back its state exactly, and a stroke's Undo and Redo write the layer's bitmap in place.
TEST(MainWindowUndo, StrokesStylesAndSliderRunsInOneHistory)
{
    auto f = WindowWithPage(48, 40);
    Toolbar(*f, 1);
    f->RenderDocument(5, true);
    f->ColorSlots[0] = 0xC0FF4020u;
    f->SelectedSlot = 0;
    const auto at = [&f](QPoint p) {
        const canvas::PageView v = f->SceneView();
        return QPointF(v.x0 + (p.x() + 0.5) * v.zoom, v.y0 + (p.y() + 0.5) * v.zoom);
    };
    const auto stroke = [&](int tool, const std::vector<QPoint>& path) {
        f->Tools.Current = tool;
        f->Scene_MouseDown(1, 0, float(at(path[0]).x()), float(at(path[0]).y()));
        for (size_t i = 1; i < path.size(); ++i) f->Scene_MouseMove(1, 0, float(at(path[i]).x()), float(at(path[i]).y()));
        f->Scene_MouseUp(1, 0, float(at(path.back()).x()), float(at(path.back()).y()));
    };
    const auto hue = [&](int value) {
        f->HUEscroll_MouseDown();
        f->ui.HUEscroll->setValue(int16_t(value));
        f->HUEscroll_Change();
        QApplication::processEvents();
        f->HUEscroll_MouseUp();
    };
    const auto style = [&](const char* caption) {
        f->menu_Style_Click();
        QAction* a = f->FindAction(f->ui.menu_Style, QString::fromLatin1(caption));
        ASSERT_NE(a, nullptr) << caption;
        a->trigger();
    };
    const std::vector<std::function<void()>> script = {
        [&] { stroke(canvas::Pencil, {{3, 3}, {9, 5}, {20, 30}}); },
        [&] { stroke(canvas::FilledEllipse, {{10, 8}, {30, 20}, {26, 33}}); },
        [&] { hue(30); },
        [&] { style("Sharpen"); },
        [&] {
            hue(-25);
            SelectRow(*f, 0);  // no step of its own: part of the state the next one records
        },
        [&] { stroke(canvas::Rectangle, {{2, 2}, {40, 12}, {44, 36}}); },
        [&] { hue(12); },
        [&] { stroke(canvas::Pencil, {{46, 1}, {0, 39}}); },
        [&] { stroke(canvas::Line, {{5, 30}, {40, 4}}); },
    };
    std::vector<QString> states{Fingerprint(f->Doc)};
    const int start = f->History.UndoPos();
    for (const auto& run : script) {
        run();
        states.push_back(Fingerprint(f->Doc));
        ASSERT_NE(states.back(), states[states.size() - 2]);
    }
    const int steps = int(script.size());
    ASSERT_EQ(f->History.UndoPos(), start + steps);
    for (int i = steps - 1; i >= 0; --i) {
        const uchar* bits = f->Doc.Layers[0].Image.constBits();
        f->m_Undo_Click();
        EXPECT_EQ(Fingerprint(f->Doc), states[size_t(i)]) << "undo to " << i;
        if (i >= 7) {
            EXPECT_EQ(f->Doc.Layers[0].Image.constBits(), bits) << "undo to " << i;  // a stroke: in place
        }
    }
    for (int i = 1; i <= steps; ++i) {
        const uchar* bits = f->Doc.Layers[0].Image.constBits();
        f->m_Redo_Click();
        EXPECT_EQ(Fingerprint(f->Doc), states[size_t(i)]) << "redo to " << i;
        if (i >= 8) {
            EXPECT_EQ(f->Doc.Layers[0].Image.constBits(), bits) << "redo to " << i;
        }
    }
    // Back three, a new stroke, and back and forth over it.
    for (int i = 0; i < 3; ++i) f->m_Undo_Click();
    ASSERT_EQ(Fingerprint(f->Doc), states[size_t(steps - 3)]);
    const QString before = Fingerprint(f->Doc);
    stroke(canvas::FilledRectangle, {{20, 20}, {28, 26}});
    const QString after = Fingerprint(f->Doc);
    EXPECT_FALSE(f->History.CanRedo());
    f->m_Undo_Click();
    EXPECT_EQ(Fingerprint(f->Doc), before);
    f->m_Undo_Click();
    EXPECT_EQ(Fingerprint(f->Doc), states[size_t(steps - 4)]);
    f->m_Redo_Click();
    f->m_Redo_Click();
    EXPECT_EQ(Fingerprint(f->Doc), after);
    f->close();
}

// A command's step holds the bitmap the command replaced: the history is within its budget
// once the command is done, not only when the next step is recorded.
TEST(MainWindowUndo, HistoryKeepsItsBudgetOnceEachCommandIsDone)
{
    auto f = WindowWithPage(48, 40);
    Toolbar(*f, 1);
    f->Doc.Layers[1].Image = Painted(48, 40, 0, 0, 5).Image;
    const int64_t budget = Bytes(48, 40) * 5 / 2;
    f->History.SetBudget(budget);
    const auto hue = [&](int value) {
        f->HUEscroll_MouseDown();
        f->ui.HUEscroll->setValue(int16_t(value));
        f->HUEscroll_Change();
        QApplication::processEvents();
        f->HUEscroll_MouseUp();
    };
    const auto sharpen = [&] {
        f->menu_Style_Click();
        QAction* a = f->FindAction(f->ui.menu_Style, QStringLiteral("Sharpen"));
        ASSERT_NE(a, nullptr);
        a->trigger();
    };
    // An eraser drag pressed beside the page erases only once it reaches the layer.
    const auto erase = [&] {
        const canvas::PageView v = f->SceneView();
        const auto at = [&v](float x, float y) { return QPointF(v.x0 + x * v.zoom, v.y0 + y * v.zoom); };
        f->Tools.Current = canvas::BrushEraser;
        f->Scene_MouseDown(1, 0, float(at(-30, 20).x()), float(at(-30, 20).y()));
        for (float x : {-10.f, 10.f, 30.f}) f->Scene_MouseMove(1, 0, float(at(x, 20).x()), float(at(x, 20).y()));
        QApplication::processEvents();
        f->Scene_MouseUp(1, 0, float(at(30, 20).x()), float(at(30, 20).y()));
        f->Tools.Current = canvas::Move;
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const qint64 before = f->Doc.Layers[1].Image.cacheKey();
        sharpen();
        QApplication::processEvents();
        ASSERT_NE(f->Doc.Layers[1].Image.cacheKey(), before);
        EXPECT_LE(f->History.HeldBytes(f->Doc), budget) << "after Sharpen";
        hue(20 + 10 * i);
        EXPECT_LE(f->History.HeldBytes(f->Doc), budget) << "after a hue drag";
        const qint64 unerased = f->Doc.Layers[1].Image.cacheKey();
        erase();
        ASSERT_NE(f->Doc.Layers[1].Image.cacheKey(), unerased);
        EXPECT_LE(f->History.HeldBytes(f->Doc), budget) << "after an eraser drag";
    }
    EXPECT_GE(f->History.UndoPos(), 2);
    f->close();
}

TEST(MainWindowUndo, HideIsAChangeWithoutAStepAndUndoBringsVisibilityBack)
{
    auto f = WindowWithPage(16, 16);
    f->Doc.Modified = 0;
    const int steps = f->History.UndoPos();
    Toolbar(*f, 3);
    EXPECT_EQ(f->Doc.Layers[0].Visible, 0);
    EXPECT_EQ(f->Doc.Modified, -1);  // saved with the document: the close asks
    EXPECT_EQ(f->History.UndoPos(), steps);
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonPressState(3));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(5));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(6));
    Toolbar(*f, 3);
    EXPECT_EQ(f->Doc.Layers[0].Visible, -1);
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonPressState(3));
    EXPECT_EQ(f->History.UndoPos(), steps);

    // Recorded while visible, hidden afterwards: Undo shows it again.
    f->FlipRotateLayer(layerops::FlipHorizontal, false);
    Toolbar(*f, 3);
    f->UndoStep();
    EXPECT_EQ(f->Doc.Layers[0].Visible, -1);
    // Restoring a state whose selected layer is hidden: "Hide Layer" on and not pressed, so
    // the layer can be shown again, as when it was hidden by the button.
    Toolbar(*f, 3);
    f->FlipRotateLayer(layerops::FlipVertical, false);
    f->UndoStep();
    EXPECT_EQ(f->Doc.Layers[0].Visible, 0);
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(3));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonPressState(3));
    f->close();
}

TEST(MainWindowUndo, CommandsWithoutASelectionRecordNothing)
{
    auto f = WindowWithPage(16, 16);
    Toolbar(*f, 1);
    f->Doc.SelectedLayer = -1;
    f->Doc.Modified = 0;
    const int steps = f->History.UndoPos();
    Toolbar(*f, 2);  // "Remove Layer" with nothing selected
    f->DeleteIcon(true);
    f->ArrangeLayer(layerops::ToFront);
    f->FlipRotateLayer(layerops::Rotate90CW, false);
    f->CombineIcon();
    f->Doc.SelectedLayer = 9;  // stale
    f->DeleteIcon(true);
    f->CombineIcon();
    EXPECT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->History.UndoPos(), steps);
    EXPECT_EQ(f->Doc.Modified, 0);
    // A single layer: the order commands record nothing either.
    f->Doc.SelectedLayer = 1;
    f->DeleteIcon(true);
    EXPECT_EQ(f->History.UndoPos(), steps + 1);
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(2));  // one layer left, still removable
    f->ArrangeLayer(layerops::ToFront);
    EXPECT_EQ(f->History.UndoPos(), steps + 1);
    f->close();
}

// A nudge moves the layer and nothing else: its step shares the bitmap and the hit region of a
// layer of many runs with the document.
TEST(MainWindowUndo, ANudgeHoldsNoCopyOfTheLayer)
{
    auto f = WindowWithPage(256, 256);
    IconLayer& l = f->Doc.Layers[0];
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) l.Image.setPixel(x, y, (x + y) % 2 ? 0xFF204060u : 0u);
    hitregion::Rebuild(l);
    ASSERT_EQ(l.HitRegion.rectCount(), 256 * 128);
    f->Doc.SelectedLayer = 0;
    f->RenderDocument(5, true);
    f->ClearUndo();
    f->Tools.Current = canvas::Move;
    f->ui.Scene->setFocus();
    QTest::keyClick(f->ui.Scene, Qt::Key_Right);
    ASSERT_EQ(f->History.UndoPos(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Left, 1.0f);
    EXPECT_EQ(f->History.HeldBytes(f->Doc), 0);
}

TEST(MainWindowUndo, MergeDownIsOneStep)
{
    auto f = WindowWithPage(32, 32);
    f->Doc.Layers[0] = Painted(16, 16, 0, 0, 1);
    f->Doc.Layers.push_back(Painted(20, 20, 10, 10, 2));
    f->Doc.SelectedLayer = 1;
    const QString before = Fingerprint(f->Doc);
    const int steps = f->History.UndoPos();
    f->menu_Merge_Click();
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Image.size(), QSize(30, 30));
    EXPECT_EQ(f->History.UndoPos(), steps + 1);
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonPressState(3));
    f->UndoStep();
    EXPECT_EQ(Fingerprint(f->Doc), before);
    f->close();
}

TEST(MainWindowUndo, EditMenuOpensWithLiveStates)
{
    auto f = WindowWithPage(16, 16);
    Toolbar(*f, 1);
    f->ClipboardHasImageHook = [] { return true; };
    f->Doc.Layers[1].HasClipPath = -1;
    f->menu_Edit_Click();
    EXPECT_FALSE(f->ui.m_Cut->isEnabled());
    EXPECT_FALSE(f->ui.m_Del->isEnabled());
    EXPECT_FALSE(f->ui.m_90CWW->isEnabled());
    EXPECT_FALSE(f->ui.m_BackOne->isEnabled());
    EXPECT_TRUE(f->ui.menu_Merge->isEnabled());
    EXPECT_TRUE(f->ui.m_Paste->isEnabled());
    f->Doc.Layers[1].HasClipPath = 0;
    f->Doc.SelectedLayer = 0;
    f->ClipboardHasImageHook = [] { return false; };
    f->menu_Edit_Click();
    EXPECT_TRUE(f->ui.m_Copy->isEnabled());
    EXPECT_TRUE(f->ui.m_FowardOne->isEnabled());
    EXPECT_TRUE(f->ui.m_ToFront->isEnabled());
    EXPECT_FALSE(f->ui.m_ToBack->isEnabled());
    EXPECT_FALSE(f->ui.menu_Merge->isEnabled());
    EXPECT_FALSE(f->ui.m_Paste->isEnabled());
    // The order pop-up of the layer toolbar: only the moves that lead somewhere.
    const auto orders = [&f] {
        f->ToolBarvs4_MouseUp(5);
        std::vector<bool> on;
        for (QAction* a : f->ui.menu_Orders) on.push_back(a->isEnabled());
        f->ui.menu_Rightmenu->close();
        return on;
    };
    EXPECT_EQ(orders(), (std::vector<bool>{false, true, false, true}));  // layer 0: forward, to front
    f->Doc.SelectedLayer = 1;
    EXPECT_EQ(orders(), (std::vector<bool>{true, false, true, false}));  // top: back one, to back
    f->ui.LayerPanel->setSelectedIndex(0);
    f->LayerPanel_MouseDown();
    // The menu items run their commands.
    f->ui.m_ToFront->trigger();
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    f->ui.m_90CW->trigger();
    EXPECT_EQ(f->Doc.Layers[1].Image.size(), QSize(16, 16));
    f->ui.menu_Orders[2]->trigger();  // "To Back" from the order pop-up
    EXPECT_EQ(f->Doc.SelectedLayer, 0);
    f->close();
}

TEST(MainWindowUndo, RemovingALayerShowsTheNewSelectionsControls)
{
    auto f = WindowWithPage(16, 16);
    Toolbar(*f, 1);
    IconLayer& top = f->Doc.Layers[1];
    top.Hue = 30;
    top.Saturation = 70;
    top.Opacity = 0.25f;
    top.ScaleOffset = 6;
    f->ui.LayerPanel->setSelectedIndex(1);
    f->LayerPanel_MouseDown();
    ASSERT_EQ(f->ui.HUEscroll->Value(), 30);
    Toolbar(*f, 2);
    ASSERT_EQ(f->Doc.SelectedLayer, 0);
    // The panels show the layer now selected, not the removed one.
    EXPECT_EQ(f->ui.HUEscroll->Value(), 0);
    EXPECT_EQ(f->ui.SaturationScroll->Value(), 40);
    EXPECT_EQ(f->ui.CtlScroll21->Value(), 100);
    EXPECT_EQ(f->ui.ScaleScroll->Value(), 50);
    EXPECT_EQ(f->ui.ScaleValue->text(), QStringLiteral("0"));
    // Undo stores the sliders into the selected layer first: its own values come back on Redo.
    f->UndoStep();
    f->RedoStep();
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Hue, 0);
    EXPECT_EQ(f->Doc.Layers[0].Saturation, 40);
    // Nothing left to adjust once the last layer is gone.
    Toolbar(*f, 2);
    EXPECT_EQ(f->Doc.LayerCount(), 0);
    EXPECT_FALSE(SlidersEnabled(*f));
    f->close();
}

TEST(MainWindowUndo, ToolbarButtonsDropTheCropSelectionFromTheCanvas)
{
    auto f = WindowWithPage(16, 16);
    f->RenderDocument(5, true);
    const QImage plain = f->ui.Scene->Image;
    // Buttons whose command changes nothing here: no layer below to merge into, removal and
    // hiding with nothing selected, and the split line.
    for (int button : {6, 2, 3, 4}) {
        if (button == 2) f->Doc.SelectedLayer = -1;
        f->Filter().CreateCrop();
        f->Filter().SetCropDatas(2, 2, 10, 10, 0, 1.0f);
        f->RenderDocument(5, true);
        ASSERT_FALSE(f->ui.Scene->Image == plain) << button;  // the page outside it is dimmed
        Toolbar(*f, button);
        EXPECT_FALSE(f->Filter().SelectionOK()) << button;
        EXPECT_TRUE(f->ui.Scene->Image == plain) << button;
    }
    f->close();
}

#ifdef Q_OS_LINUX
namespace {
// Bytes the process holds from the allocator (what is freed but not yet given back to the
// system is not counted).
int64_t HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks + m.hblkhd);
}
}  // namespace

// A user who saves after every nudge: Right arrow, Ctrl+S, eight times, on two layers of noise
// (PNGs as large as their pixels). No save leaves its file's bytes behind in the document or
// in the history's steps: memory after the eighth save is that after the first.
TEST(MainWindowUndo, SavingAfterEachNudgeHoldsNoFileBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("noise.mpvf"));
    {
        std::vector<IconLayer> layers(2);
        std::mt19937 rng(7);
        for (IconLayer& l : layers) {
            l.Image = QImage(2048, 2048, QImage::Format_ARGB32);
            for (int y = 0; y < 2048; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(l.Image.scanLine(y));
                for (int x = 0; x < 2048; ++x) row[x] = rng() | 0xFF000000u;
            }
            l.BaseWidth = l.BaseHeight = 2048;
            l.Width = l.Height = 2048;
        }
        QString error;
        ASSERT_TRUE(ClsStore().SaveDocument(path, 2048, 2048, 0, layers, 2, error)) << error.toStdString();
    }
    testsupport::clearSettings();
    auto f = std::make_unique<mForm>();
    f->resize(1000, 760);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->PromptHook = [] { return 1; };
    ASSERT_TRUE(f->LoadDocumentFrom(path));
    f->Tools.Current = canvas::Move;
    f->ui.Scene->setFocus();
    int64_t first = 0;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(f->ui.Scene, Qt::Key_Right);
        ASSERT_EQ(f->Doc.Modified, -1);
        QTest::keyClick(f->ui.Scene, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(f->Doc.Modified, 0) << "saved " << i + 1;
        QApplication::processEvents();
        if (i == 0) first = HeapBytes();
    }
    EXPECT_EQ(f->History.UndoPos(), 8);
    EXPECT_EQ(f->Doc.Layers[1].Left, 8.0f);
    const int64_t growth = HeapBytes() - first;
    std::printf("memory after the 8th save: %+lld MiB from the 1st\n", static_cast<long long>(growth >> 20));
    EXPECT_LT(growth, int64_t(4) << 20);  // each save writes 32 MiB of PNG
    f->close();
}
#endif
