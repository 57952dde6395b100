// Every command that adds or replaces layers leaves each layer with an identity of its own,
// through Undo and Redo as well: a drag and a stroke find their layer by it, so real input on
// the upper layer afterwards changes that layer and no other.
#include "editor/canvas/CanvasInput.h"
#include "editor/document/UndoHistory.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kPage = 64;

// Builds an opaque square layer drawn at its bitmap's own size, with the Old fields starting equal
// to the current ones; for the fixture's squares on the 64-pixel page, 2 + 10, 44 + 16 and 20 + 24
// all end inside it.
IconLayer Square(int left, int top, int side, unsigned argb)
{
    IconLayer l;
    l.Image = testsupport::solidImage(side, side, argb);
    l.BaseWidth = l.BaseHeight = side;
    l.Width = l.Height = l.OldWidth = l.OldHeight = float(side);
    l.Left = l.OldLeft = float(left);
    l.Top = l.OldTop = float(top);
    // Set by hand to the whole bitmap, in the bitmap's own coordinates, because every caller
    // passes a colour with alpha 0xFF, so every pixel is hit.
    l.HitRegion = QRegion(0, 0, side, side);
    return l;
}

// A 64 x 64 page: a blue and a green square, and on top the selected red icon in the middle.
class LayerIdentity : public ::testing::Test {
protected:
    // Settings are cleared before the window is built, so it starts from defaults. The window must
    // be active because the cases send real QTest mouse and key input.
    void SetUp() override
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(1000, 760);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = f->Doc.PageHeight = kPage;
        f->Doc.Layers = {Square(2, 2, 10, 0xFF2040C0), Square(44, 44, 16, 0xFF20C040), Square(20, 20, 24, 0xFFD02020)};
        f->Doc.SelectedLayer = 2;
        f->ui.Scene->Tag = QStringLiteral("Exist");
        f->Zoom.Factor = 1.0;
        // Laid out before rendering, so SceneView has the canvas geometry that At reads.
        f->Form_Resize();
        f->RenderDocument(5, true);
        f->RefreshLayerPanel();
        // With an empty history and no modification, a later CanUndo proves that the command under
        // test recorded its own step.
        f->ClearUndo();
        f->Doc.Modified = 0;
        // The pencil colour differs from the red square, so a stroke on it always changes some
        // pixel.
        f->ColorSlots[0] = 0xFF123456u;
        f->ColorSlots[1] = 0xFFFFFFFFu;
    }
    // The dialog hook is cleared so a hook set by the Import case cannot answer a later window.
    // Modified is zeroed so closing never waits on the prompt.
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        f->Doc.Modified = 0;
        f->close();
    }
    // The canvas point of page pixel p.
    QPoint At(QPoint p) const
    {
        // Targets the centre of the page pixel, then truncates. For example, with x0 at 100 and
        // zoom 1, pixel 30 gives 100 + 30.5, which is 130.
        const canvas::PageView v = f->SceneView();
        return QPoint(int(v.x0 + (p.x() + 0.5) * v.zoom), int(v.y0 + (p.y() + 0.5) * v.zoom));
    }
    void Drag(int tool, QPoint from, QPoint to)
    {
        f->Tools.Current = tool;
        // Moves through the midpoint before the end, so the tool receives two moves between press
        // and release.
        QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, At(from));
        QTest::mouseMove(f->ui.Scene, At((from + to) / 2));
        QTest::mouseMove(f->ui.Scene, At(to));
        QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, At(to));
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
};

// Compares only pixels and position; two layers are equal here when their images hold the same
// pixels at the same Left and Top.
struct Shape {
    QImage image;
    float left, top;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> Shapes(const IconDocument& d)
{
    std::vector<Shape> s;
    for (const IconLayer& l : d.Layers) s.push_back({l.Image, l.Left, l.Top});
    return s;
}

}  // namespace

TEST_F(LayerIdentity, CommandsThatMakeLayersGiveEachItsOwnAndInputChangesOnlyTheUpperOne)
{
    struct Case {
        const char* name;
        int added;  // layers the command adds (removes when negative)
        std::function<void()> run;
    };
    // dir is a fixture member that SetUp and TearDown leave alone, so this file survives the
    // window rebuilds between cases.
    const QString png = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(testsupport::solidImage(16, 16, 0xFFC0C020).save(png, "PNG"));
    const Case cases[] = {
        {"Disabled State", 0, [this] { f->m_Disabled_Click(); }},
        {"Hot State", 0, [this] { f->m_Hot_Click(); }},
        {"Marwenly Fresh Style", 0, [this] { f->m_freshstyle_Click(); }},
        {"Round Style", 2, [this] { f->m_roundstyle_Click(); }},
        {"IOS Style", 2, [this] { f->m_iosstyle_Click(); }},
        {"Origami Vertical", 1, [this] { f->m_origamistylelevel_Click(1); }},
        {"Origami Horizontal", 1, [this] { f->m_origamistylelevel_Click(2); }},
        {"Mac Style", 0, [this] { f->m_Macstyle_Click(); }},
        {"Vista Style", 1, [this] { f->m_Vistastyle_Click(); }},
        {"Crystal Style", 1, [this] { f->m_Crystal_Click(); }},
        {"Blur", 0, [this] { f->m_Blur_Click(); }},
        {"Sharpen", 0, [this] { f->m_Sharpen_Click(); }},
        {"Irradiation", 0, [this] { f->m_Irradiation_Click(); }},
        {"Shade", 1, [this] { f->m_Shade_Click(); }},
        {"Reflection", 1, [this] { f->m_Reflection_Click(); }},
        {"Drop Shadow", 1, [this] { f->m_Shadow_Click(); }},
        {"New Layer", 1, [this] { f->ToolBarvs4_MouseUp(1); }},
        {"Copy, Paste", 1,
         [this] {
             f->m_Copy_Click();
             f->m_Paste_Click();
         }},
        {"Import", 1,
         [this, &png] {
             ModGdiPlus::setFileDialogHook([&png](const QString&, bool) { return png; });
             f->m_Import_Click();
         }},
        {"selection cut to a layer by the move tool", 1,
         [this] {
             f->Filter().CreateCrop();
             f->Filter().SetCropDatas(24, 24, 36, 36, 0, 1.0f);
             f->Tools.Current = canvas::Move;
             QTest::mouseClick(f->ui.Scene, Qt::LeftButton, {}, At({30, 30}));
         }},
        {"Merge Down", -1, [this] { f->menu_Merge_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the window that gtest's SetUp already built. Each later case tears
        // it down and builds it again, so one case's layers and undo history cannot reach the
        // next.
        if (&c != cases) {  // a fresh window for each
            TearDown();
            SetUp();
        }
        const int layersBefore = f->Doc.LayerCount();
        c.run();
        ASSERT_EQ(f->Doc.LayerCount(), layersBefore + c.added);
        // Without a recorded step, the Undo and Redo below would test nothing about this command.
        ASSERT_TRUE(f->History.CanUndo());
        EXPECT_TRUE(f->Doc.IdentitiesUnique());
        f->m_Undo_Click();
        EXPECT_TRUE(f->Doc.IdentitiesUnique());
        f->m_Redo_Click();
        ASSERT_EQ(f->Doc.LayerCount(), layersBefore + c.added);
        EXPECT_TRUE(f->Doc.IdentitiesUnique());

        // The upper layer: grabbed where it is hit and dragged 10 px right, then a pencil stroke.
        const int top = f->Doc.LayerCount() - 1;
        // Read again after the drag, so the stroke below starts from where the layer is shown
        // then.
        const IconLayer& upper = f->Doc.Layers[size_t(top)];
        QPoint grab(-1, -1);
        // Scans the layer's shown rectangles for the first page pixel where the upper layer is the
        // top one hit; once grab is set, every loop stops.
        for (const QRect& r : hitregion::Shown(upper))
            for (int y = r.top(); y <= r.bottom() && grab.x() < 0; ++y)
                for (int x = r.left(); x <= r.right() && grab.x() < 0; ++x)
                    if (hitregion::TopLayerAt(f->Doc, {x, y}) == top)
                        grab = {x, y};
        // The search fails exactly when the layer has nothing to hit, such as a blank new layer.
        EXPECT_EQ(grab.x() < 0, upper.HitRegion.isEmpty());
        std::vector<Shape> before = Shapes(f->Doc);
        if (grab.x() >= 0) {  // a blank new layer takes no clicks: it is already selected
            const float left = upper.Left;
            Drag(canvas::Move, grab, grab + QPoint(10, 0));
            std::vector<Shape> after = Shapes(f->Doc);
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(after[size_t(top)].left, left + 10);
            // Putting back the upper layer's old entry leaves the comparison to judge only the
            // other layers.
            after[size_t(top)] = before[size_t(top)];
            EXPECT_TRUE(after == before) << "the drag moved or changed another layer";
            // Retaken so that the stroke check starts from the state after the drag.
            before = Shapes(f->Doc);
        }
        // The stroke goes to the selected layer, so it must be the upper one, whether the drag
        // selected it or the command left it selected.
        ASSERT_EQ(f->Doc.SelectedLayer, top);
        // The centre is truncated to whole pixels; the red square at 20, drawn 24 wide, gives 20 +
        // 12, which is 32.
        const QPoint from(int(upper.Left + upper.Width / 2), int(upper.Top + upper.Height / 2));
        Drag(canvas::Pencil, from, from + QPoint(3, 2));
        std::vector<Shape> after = Shapes(f->Doc);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_FALSE(after[size_t(top)].image == before[size_t(top)].image) << "the stroke missed the upper layer";
        // Only the upper layer may differ, so its image is put back before the whole stack is
        // compared.
        after[size_t(top)].image = before[size_t(top)].image;
        EXPECT_TRUE(after == before) << "the stroke changed another layer";
    }
}

// Every way a record enters the layer stack: a copy of a layer the stack holds (or a record
// without a key) becomes a layer of its own, the layers it was copied from keep theirs, and
// Undo and Redo put back exactly the keys their steps recorded.
TEST(LayerStackIdentity, ACopyTakenInIsALayerOfItsOwnWhileUndoRestoresTheKeysRecorded)
{
    struct Way {
        const char* name;
        std::function<void(LayerStack&)> run;
    };
    const Way ways[] = {
        {"insert a copy", [](LayerStack& s) { s.insert(s.begin(), s[1]); }},
        {"push_back a copy", [](LayerStack& s) { s.push_back(s.back()); }},
        {"resize with copies", [](LayerStack& s) { s.resize(s.size() + 3, s[0]); }},
        {"replace by a copy", [](LayerStack& s) { s.Replace(1, s[0]); }},
        {"assign a list holding one record twice", [](LayerStack& s) { s = {s[0], s[1], s[0]}; }},
        {"insert a record without a key",
         [](LayerStack& s) {
             IconLayer l = s[0];
             // A zero Key makes this record one without a key, which the stack must give an
             // identity of its own.
             l.Key = 0;
             s.insert(s.end(), l);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        IconDocument d;
        d.Layers = {Square(2, 2, 10, 0xFF2040C0), Square(44, 44, 16, 0xFF20C040)};
        // These are the keys in stack order before any change; Undo must give back this exact
        // sequence.
        const std::vector<uint64_t> recorded = {d.Layers[0].Key, d.Layers[1].Key};
        UndoHistory h;
        // Recorded before the change, so the single Undo returns to this state.
        h.Record(d);
        w.run(d.Layers);
        EXPECT_TRUE(d.IdentitiesUnique());
        std::vector<uint64_t> after;
        for (const IconLayer& l : d.Layers) after.push_back(l.Key);
        // The copy must take a new key, and the layer it was copied from must keep the one it had.
        EXPECT_NE(std::find(after.begin(), after.end(), recorded[0]), after.end()) << "the original lost its key";
        ASSERT_TRUE(h.Undo(d));
        std::vector<uint64_t> undone;
        for (const IconLayer& l : d.Layers) undone.push_back(l.Key);
        EXPECT_EQ(undone, recorded);
        ASSERT_TRUE(h.Redo(d));
        std::vector<uint64_t> redone;
        for (const IconLayer& l : d.Layers) redone.push_back(l.Key);
        // Redo must restore the keys that the change gave, not mint fresh ones, so the keys match
        // those read just after the change.
        EXPECT_EQ(redone, after);
    }
}
