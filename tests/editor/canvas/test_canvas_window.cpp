// The canvas tools in the main window: pointer and keys, crop selection, colour pick and the
// clipboard, driven through the canvas handlers and real input events.
#include "editor/window/mForm.h"
#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "imaging/DIBSave.h"
#include "editor/guide/TipsTable.h"
#include "imaging/ClsFilters.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

IconLayer Layer(int left, int top, int w, int h, uint32_t argb, float opacity = 1.0f)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, argb);
    l.Left = float(left);
    l.Top = float(top);
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Opacity = opacity;
    l.HitRegion = QRegion(0, 0, w, h);
    return l;
}

// A shown window with a 40 x 30 page at zoom 1 and the given layers, the top one selected.
struct Canvas {
    std::unique_ptr<mForm> f;
    explicit Canvas(std::vector<IconLayer> layers = {Layer(0, 0, 40, 30, kRed)})
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };  // closing a changed document: No
        f->resize(1000, 760);
        f->show();
        QApplication::processEvents();
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = 40;
        f->Doc.PageHeight = 30;
        f->Doc.Layers = std::move(layers);
        f->Doc.SelectedLayer = int16_t(f->Doc.LayerCount() - 1);
        f->Zoom.Factor = 1.0;
        f->Form_Resize();
        f->RenderDocument(5, true);
        f->ClearUndo();
        f->Doc.Modified = 0;
    }
    ~Canvas() { f->close(); }
    // Canvas point at the middle of a page pixel.
    QPointF At(double px, double py) const
    {
        const canvas::PageView v = f->SceneView();
        return {v.x0 + (px + 0.5) * v.zoom, v.y0 + (py + 0.5) * v.zoom};
    }
    void Press(QPointF p, int button = 1, int shift = 0) { f->Scene_MouseDown(button, shift, float(p.x()), float(p.y())); }
    void Move(QPointF p, int held = 1, int shift = 0) { f->Scene_MouseMove(held, shift, float(p.x()), float(p.y())); }
    void Release(QPointF p, int button = 1, int shift = 0) { f->Scene_MouseUp(button, shift, float(p.x()), float(p.y())); }
    void Drag(QPointF a, QPointF b, int shift = 0)
    {
        Press(a, 1, shift);
        Move((a + b) / 2, 1, shift);
        Move(b, 1, shift);
        Release(b, 1, shift);
    }
    QRect Selection() const
    {
        int32_t l = 0, t = 0, w = 0, h = 0;
        f->Filter().GetRegionRect(l, t, w, h);
        return f->Filter().SelectionOK() ? QRect(l, t, w, h) : QRect();
    }
    IconLayer& L(int i) { return f->Doc.Layers[size_t(i)]; }
};

uint32_t Px(const IconLayer& l, int x, int y) { return l.Image.pixel(x, y); }

}  // namespace

TEST(CanvasSelection, RectangleDragsClicksAndClamping)
{
    Canvas c;
    c.f->Tools.Current = canvas::RectSelection;
    c.Drag(c.At(2, 3), c.At(5, 7));
    EXPECT_EQ(c.Selection(), QRect(2, 3, 4, 5));
    // The reverse drag spans from the release pixel + 1 to the press pixel.
    c.Drag(c.At(5, 7), c.At(2, 3));
    EXPECT_EQ(c.Selection(), QRect(3, 4, 2, 3));
    // Shift adds, a click without a move drops everything.
    c.Drag(c.At(2, 3), c.At(5, 7));
    c.Drag(c.At(20, 20), c.At(22, 21), 1);
    EXPECT_EQ(c.Selection(), QRect(QPoint(2, 3), QPoint(22, 21)));
    c.Press(c.At(10, 10));
    c.Release(c.At(10, 10));
    EXPECT_FALSE(c.f->Filter().SelectionOK());
    // So does a drag that comes back to its press point, with or without Shift.
    for (int shift : {0, 1}) {
        c.Drag(c.At(2, 3), c.At(5, 7));
        c.Press(c.At(20, 20), 1, shift);
        c.Move(c.At(25, 24), 1, shift);
        c.Move(c.At(20, 20), 1, shift);
        c.Release(c.At(20, 20), 1, shift);
        EXPECT_FALSE(c.f->Filter().SelectionOK()) << shift;
    }
    // Press below the page and release far right: clamped to the page edges.
    c.Drag(c.At(30, 50), c.At(90, 25));
    EXPECT_EQ(c.Selection(), QRect(QPoint(30, 26), QPoint(39, 29)));
}

TEST(CanvasSelection, PolygonsOfAnyVertexCountAndDoubleClicksAddThem)
{
    // One or two vertices and a close: a selection that holds no pixel. Delete and Cut then
    // keep the layer, its pixels and the clipboard.
    for (int n : {1, 2}) {
        Canvas c;
        c.f->Tools.Current = canvas::PolygonSelection;
        int left = n;
        for (QPointF p : {c.At(2, 2), c.At(20, 2)}) {
            if (left-- == 0) break;
            c.Press(p);
            c.Release(p);
        }
        c.Press(c.At(0, 0), 2);
        EXPECT_TRUE(c.f->Filter().SelectionOK()) << n;
        EXPECT_TRUE(c.f->PolygonPoints().empty()) << n;
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        c.f->Scene_KeyDown(Qt::Key_Delete, 0);
        c.f->ui.m_Cut->trigger();
        EXPECT_EQ(c.f->Doc.LayerCount(), 1) << n;
        EXPECT_EQ(Px(c.L(0), 2, 2), kRed) << n;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << n;
    }
    Canvas c;
    c.f->Tools.Current = canvas::PolygonSelection;
    // A right click with no vertices changes nothing.
    c.Press(c.At(0, 0), 2);
    EXPECT_FALSE(c.f->Filter().SelectionOK());
    // Three presses, the last the second press of a quick pair, make a triangle.
    c.Press(c.At(2, 2));
    c.Release(c.At(2, 2));
    c.Press(c.At(20, 2));
    c.Release(c.At(20, 2));
    const QPointF p = c.At(2, 20);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, c.f->ui.Scene->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(c.f->ui.Scene, &dbl);
    c.Release(p);
    EXPECT_EQ(c.f->PolygonPoints().size(), 3u);
    c.Press(c.At(0, 0), 2);
    ASSERT_TRUE(c.f->Filter().SelectionOK());
    EXPECT_EQ(c.Selection(), QRect(2, 2, 17, 17));  // pixel centres inside
}

TEST(CanvasSelection, MoveToolCutIsOneStepAndTheDragAnother)
{
    Canvas c;
    c.f->Tools.Current = canvas::RectSelection;
    c.Drag(c.At(2, 2), c.At(5, 5));
    c.f->Tools.Current = canvas::Move;
    c.Drag(c.At(3, 3), c.At(8, 3));
    ASSERT_EQ(c.f->Doc.LayerCount(), 2);
    EXPECT_FALSE(c.f->Filter().SelectionOK());
    EXPECT_EQ(qAlpha(Px(c.L(0), 3, 3)), 0);   // the hole
    EXPECT_EQ(Px(c.L(0), 6, 3), kRed);
    EXPECT_EQ(c.L(1).Left, 7.0f);             // the part, 5 pixels right
    EXPECT_EQ(c.L(1).Image.size(), QSize(4, 4));
    ASSERT_EQ(size_t(c.f->History.UndoPos()), 2u);
    // First step: before the cut. Second: the part in place.
    EXPECT_EQ(c.f->History.Slot(0).Layers.size(), 1u);
    EXPECT_EQ(c.f->History.Slot(0).Layers[0].Image.pixel(3, 3), kRed);
    EXPECT_EQ(c.f->History.Slot(1).Layers.size(), 2u);
    EXPECT_EQ(c.f->History.Slot(1).Layers[1].Left, 2.0f);
}

TEST(CanvasSelection, DeleteAndCutNeedALayerAndPagePixels)
{
    Canvas c;
    c.f->Tools.Current = canvas::RectSelection;
    c.Drag(c.At(2, 2), c.At(5, 5));
    // No selected layer: nothing happens and the selection stays.
    c.f->Doc.SelectedLayer = -1;
    c.f->m_Del_Click();
    c.f->m_Cut_Click();
    EXPECT_TRUE(c.f->Filter().SelectionOK());
    EXPECT_TRUE((c.f->History.UndoPos() == 0));
    // The Delete key takes the same road as Edit, Delete.
    c.f->Doc.SelectedLayer = 0;
    c.f->Scene_KeyDown(Qt::Key_Delete, 0);
    EXPECT_EQ(c.f->Doc.LayerCount(), 1);
    EXPECT_EQ(qAlpha(Px(c.L(0), 3, 3)), 0);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    EXPECT_FALSE(c.f->Filter().SelectionOK());
    // A selection wholly off the page: Delete and Cut do nothing.
    c.f->Filter().CreateCrop();
    c.f->Filter().SetCropDatas(100, 100, 120, 120, 0, 1.0f);
    c.f->m_Del_Click();
    c.f->m_Cut_Click();
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    EXPECT_EQ(c.f->Doc.LayerCount(), 1);
}

namespace {
// A bitmap whose pixels each have their own colour and varied alpha.
QImage Distinct(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(x * 6, y * 8, 99, 255 - (x + y) % 3 * 60));
    return img;
}

// Every page pixel of the document as composed, row by row.
std::vector<uint32_t> Composed(const IconDocument& doc)
{
    ClsFilters filters;
    std::vector<uint32_t> out;
    for (int y = 0; y < doc.PageHeight; ++y)
        for (int x = 0; x < doc.PageWidth; ++x) out.push_back(render::ComposedPixel(doc, filters, {x, y}));
    return out;
}

// The document with `layer` alone on its page.
IconDocument Alone(const IconDocument& doc, const IconLayer& layer)
{
    IconDocument d;
    d.PageWidth = doc.PageWidth;
    d.PageHeight = doc.PageHeight;
    d.Layers = {layer};
    return d;
}
}  // namespace

TEST(CanvasSelection, ScaledLayersGiveUpThePixelsShownInsideTheSelection)
{
    // Delete, Cut, Copy and the move tool's cut on a layer drawn at twice, half and one and a
    // half times its bitmap (the last at a half-pixel position): no page pixel outside the
    // selection changes, the layer keeps its drawn size and place, and the part shows on its
    // own what the layer showed inside the selection.
    const struct {
        QSize bitmap;
        float left, top, width, height;
    } layers[] = {{{9, 7}, 5, 4, 18, 14}, {{40, 30}, 6, 5, 20, 15}, {{12, 8}, 10.5f, 6.5f, 18, 12}};
    enum Op { Delete, Cut, CopyPaste, MoveCut };
    for (const auto& s : layers)
        for (int shape = 0; shape < 3; ++shape)
            for (Op op : {Delete, Cut, CopyPaste, MoveCut}) {
                SCOPED_TRACE(testing::Message() << "bitmap " << s.bitmap.width() << " drawn " << s.width << " at "
                                                << s.left << " shape " << shape << " op " << op);
                IconLayer l = Layer(0, 0, s.bitmap.width(), s.bitmap.height(), 0, 0.8f);
                l.Image = Distinct(s.bitmap.width(), s.bitmap.height());
                l.Left = s.left;
                l.Top = s.top;
                l.Width = s.width;
                l.Height = s.height;
                Canvas c({Layer(0, 0, 40, 30, 0x8040C080u), l});
                c.f->Filter().CreateCrop();
                if (shape == 0) c.f->Filter().SetCropDatas(9, 7, 16, 13, 0, 1.0f);
                if (shape == 1) c.f->Filter().SetCropDatas(8, 6, 19, 15, 1, 1.0f);
                if (shape == 2) {
                    const QPolygonF poly{QPointF(7, 6), QPointF(20, 9), QPointF(11, 16), QPointF(7, 6)};
                    c.f->Filter().AddCropPolygon(poly, int32_t(poly.size()));
                }
                const QRegion selected = c.f->Filter().CropRegion();
                ASSERT_FALSE(selected.isEmpty());
                const IconDocument before = c.f->Doc;
                const std::vector<uint32_t> page = Composed(before);
                switch (op) {
                case Delete: c.f->m_Del_Click(); break;
                case Cut: c.f->m_Cut_Click(); break;
                case CopyPaste:
                    c.f->m_Copy_Click();
                    c.f->m_Paste_Click();
                    break;
                case MoveCut:
                    c.f->Tools.Current = canvas::Move;
                    c.Press(c.At(12, 10));
                    c.Release(c.At(12, 10));
                    break;
                }
                const IconLayer& src = c.L(1);
                EXPECT_EQ(QRectF(src.Left, src.Top, src.Width, src.Height), QRectF(s.left, s.top, s.width, s.height));
                EXPECT_EQ(src.Image.size(), s.bitmap);
                // The source with the part taken out (or, for Copy, left alone), the part above it.
                IconDocument without = c.f->Doc;
                if (op == CopyPaste || op == MoveCut) without.Layers.erase(without.Layers.begin() + 2);
                ASSERT_EQ(without.LayerCount(), 2);
                const std::vector<uint32_t> after = Composed(without);
                int outside = 0, taken = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const size_t i = size_t(y * 40 + x);
                        if (!selected.contains(QPoint(x, y))) outside += after[i] != page[i];
                        else taken += after[i] != page[i];
                    }
                EXPECT_EQ(outside, 0);
                EXPECT_EQ(taken > 0, op != CopyPaste);
                if (op == Delete && shape == 0 && s.width * 2 == s.bitmap.width()) {
                    // Drawn at half size, each selected page pixel takes the 2 x 2 bitmap pixels it stands for.
                    int cleared = 0;
                    for (int y = 0; y < s.bitmap.height(); ++y)
                        for (int x = 0; x < s.bitmap.width(); ++x) cleared += qAlpha(src.Image.pixel(x, y)) == 0;
                    EXPECT_EQ(cleared, 4 * 7 * 6);
                }
                if (op == Delete) continue;
                if (op == Cut) c.f->m_Paste_Click();
                ASSERT_EQ(c.f->Doc.LayerCount(), 3);
                const std::vector<uint32_t> part = Composed(Alone(before, c.L(2)));
                const std::vector<uint32_t> shown = Composed(Alone(before, before.Layers[1]));
                int wrong = 0, drawn = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const size_t i = size_t(y * 40 + x);
                        const bool in = selected.contains(QPoint(x, y));
                        wrong += part[i] != (in ? shown[i] : 0u);
                        drawn += in && shown[i] != 0;
                    }
                EXPECT_EQ(wrong, 0);
                EXPECT_GT(drawn, 20);
            }
}

TEST(CanvasInput, StrokesMovesAndNudgesRecordTheirSteps)
{
    Canvas c({Layer(0, 0, 40, 30, 0x00000000u)});
    c.f->ColorSlots[0] = kRed;
    c.f->SelectedSlot = 0;
    c.f->Tools.Current = canvas::FilledRectangle;
    c.Press(c.At(10, 10));
    c.Move(c.At(12, 11));
    EXPECT_TRUE((c.f->History.UndoPos() == 0));  // nothing until the release
    c.Move(c.At(13, 12));
    c.Release(c.At(13, 12));
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    EXPECT_EQ(qAlpha(c.f->History.State(0, c.f->Doc).Layers[0].Image.pixel(10, 10)), 0);
    // From the press pixel to the release pixel, both included.
    EXPECT_EQ(qAlpha(Px(c.L(0), 9, 9)), 0);
    EXPECT_EQ(Px(c.L(0), 10, 10), kRed);
    EXPECT_EQ(Px(c.L(0), 13, 12), kRed);
    EXPECT_EQ(qAlpha(Px(c.L(0), 14, 12)), 0);
    EXPECT_TRUE(c.L(0).HitRegion.contains(QPoint(10, 10)));
    EXPECT_FALSE(c.L(0).HitRegion.contains(QPoint(20, 20)));

    // The move tool: a press on the drawn pixels hits the layer; a click records nothing.
    c.f->Tools.Current = canvas::Move;
    c.Press(c.At(10, 10));
    c.Release(c.At(10, 10));
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    c.Drag(c.At(10, 10), c.At(13, 11));
    EXPECT_EQ(c.L(0).Left, 3.0f);
    EXPECT_EQ(c.L(0).Top, 1.0f);
    ASSERT_EQ(size_t(c.f->History.UndoPos()), 2u);
    EXPECT_EQ(c.f->History.Slot(1).Layers[0].Left, 0.0f);
    EXPECT_TRUE(c.L(0).HitRegion.contains(QPoint(13 - 3, 11 - 1)));  // the pixel pressed, moved with the layer

    // Four arrow presses are four steps of one pixel each.
    for (int key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right}) c.f->Scene_KeyDown(key, 0);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 6u);
    EXPECT_EQ(c.L(0).Left, 2.0f);
    EXPECT_EQ(c.L(0).Top, 0.0f);
    EXPECT_EQ(c.f->History.Slot(c.f->History.UndoPos() - 1).Layers[0].Left, 1.0f);
}

TEST(CanvasInput, ADragCannotBeBroken)
{
    Canvas c({Layer(0, 0, 40, 30, 0x00000000u), Layer(0, 0, 40, 30, 0x00000000u)});
    c.f->ColorSlots[0] = kRed;
    c.f->Tools.Current = canvas::FilledRectangle;
    c.Press(c.At(5, 5));
    c.Move(c.At(8, 8));
    // Another press, keys and Edit commands change nothing under the drag.
    c.Press(c.At(20, 20), 2);
    c.f->Scene_KeyDown(Qt::Key_Left, 0);
    c.f->m_Del_Click();
    c.f->m_Paste_Click();
    c.f->m_Undo_Click();
    c.f->m_Redo_Click();
    c.f->ToolBarvs1_MouseUp(6);
    EXPECT_EQ(c.f->Doc.LayerCount(), 2);
    EXPECT_TRUE((c.f->History.UndoPos() == 0));
    EXPECT_TRUE(c.f->Dragging());
    // The release is lost (focus went away): the stroke ends as a release would.
    c.f->Scene_ReleaseLost();
    EXPECT_FALSE(c.f->Dragging());
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    EXPECT_EQ(Px(c.L(1), 8, 8), kRed);

    // Undo during the drag did nothing: the stroke's step is the only one and Undo takes it.
    ASSERT_TRUE(c.f->History.CanUndo());
    c.f->m_Undo_Click();
    EXPECT_EQ(qAlpha(Px(c.L(1), 8, 8)), 0);
    c.f->m_Redo_Click();
    EXPECT_EQ(Px(c.L(1), 8, 8), kRed);

    // A stroke keeps the layer it started on: another selection does not get its pixels.
    c.Press(c.At(20, 20));
    c.Move(c.At(25, 25));
    c.f->Doc.SelectedLayer = 0;
    c.Move(c.At(26, 26));
    c.Release(c.At(26, 26));
    EXPECT_EQ(qAlpha(Px(c.L(0), 22, 22)), 0);
    EXPECT_EQ(Px(c.L(1), 22, 22), kRed);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 2u);
    // ... wherever it moves in the stack,
    c.f->Doc.SelectedLayer = 1;
    c.Press(c.At(30, 2));
    c.f->Doc.Layers.insert(c.f->Doc.Layers.begin(), Layer(0, 0, 40, 30, 0x00000000u));
    c.f->Doc.SelectedLayer = 2;
    c.Move(c.At(31, 3));
    c.Release(c.At(31, 3));
    EXPECT_EQ(Px(c.L(2), 31, 3), kRed);
    EXPECT_EQ(qAlpha(Px(c.L(1), 31, 3)), 0);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 3u);
    // ... and when it is gone, the drag writes nothing and records nothing.
    c.Press(c.At(2, 25));
    c.Move(c.At(3, 26));
    c.f->Doc.Layers.erase(c.f->Doc.Layers.begin() + 2);
    c.f->Doc.SelectedLayer = 1;
    c.Move(c.At(4, 27));
    c.Release(c.At(4, 27));
    EXPECT_FALSE(c.f->Dragging());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(qAlpha(Px(c.L(i), 3, 26)), 0) << i;
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 3u);
    // A move event without the left button held finishes a drag whose release was lost.
    c.Press(c.At(30, 5));
    c.Move(c.At(32, 6));
    c.Move(c.At(33, 7), 0);
    EXPECT_FALSE(c.f->Dragging());
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 4u);
}

TEST(CanvasInput, UndoAndRedoWaitForTheDrag)
{
    Canvas c({Layer(0, 0, 40, 30, 0x00000000u)});
    c.f->ColorSlots[0] = kRed;
    c.f->Scene_KeyDown(Qt::Key_Right, 0);  // one step to undo
    ASSERT_EQ(size_t(c.f->History.UndoPos()), 1u);
    c.f->Tools.Current = canvas::FilledRectangle;
    c.Press(c.At(5, 5));
    c.Move(c.At(8, 8));
    // Menu, toolbar and key all come to the same handlers: none acts under the drag.
    c.f->m_Undo_Click();
    c.f->ToolBarvs1_MouseUp(6);
    c.f->UndoStep();
    EXPECT_EQ(c.L(0).Left, 1.0f);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    c.Release(c.At(8, 8));
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 2u);
    EXPECT_EQ(Px(c.L(0), 4, 5), kRed);  // layer pixel of page (5, 5), the layer one to the right
    // After the release both steps come back off in order.
    c.f->m_Undo_Click();
    EXPECT_EQ(qAlpha(Px(c.L(0), 4, 5)), 0);
    EXPECT_EQ(c.L(0).Left, 1.0f);
    c.f->m_Undo_Click();
    EXPECT_EQ(c.L(0).Left, 0.0f);
    c.f->Tools.Current = canvas::FilledRectangle;
    c.Press(c.At(5, 5));
    c.f->m_Redo_Click();
    c.f->RedoStep();
    EXPECT_EQ(c.L(0).Left, 0.0f);
    c.Release(c.At(5, 5));
}

TEST(CanvasInput, NothingHappensAtZoomZeroOrWithoutLayers)
{
    Canvas c;
    c.f->Tools.Current = canvas::Move;
    c.f->Zoom.Factor = 0;
    c.Press(QPointF(400, 300));
    EXPECT_FALSE(c.f->Dragging());
    c.f->Zoom.Factor = 1;
    c.f->Doc.Layers.clear();
    c.f->Doc.SelectedLayer = -1;
    c.f->Tips.Ticks = 7;
    c.Press(c.At(5, 5));
    EXPECT_EQ(c.f->Tips.Ticks, 7);
}

TEST(CanvasPick, ReadsTheComposedPagePixel)
{
    Canvas c({Layer(0, 0, 20, 30, kRed), Layer(20, 0, 20, 30, 0xFF00FF00u, 0.5f),
              Layer(0, 0, 40, 30, 0xFF0000FFu)});
    c.L(2).Visible = 0;  // hidden layers do not count
    c.f->RenderDocument(5, true);
    c.f->SelectedSlot = 1;
    c.f->ColorSlots[0] = 0x12345678u;
    c.f->PickColor(float(c.At(5, 5).x()), float(c.At(5, 5).y()));
    EXPECT_EQ(c.f->ColorSlots[1], kRed);
    EXPECT_EQ(c.f->ui.ColorOpacity->Value(), 100);
    c.f->PickColor(float(c.At(25, 5).x()), float(c.At(25, 5).y()));
    EXPECT_NEAR(qAlpha(c.f->ColorSlots[1]), 128, 2);
    EXPECT_EQ(qGreen(c.f->ColorSlots[1]), 255);
    c.f->PickColor(float(c.At(-3, 5).x()), float(c.At(-3, 5).y()));
    EXPECT_EQ(c.f->ColorSlots[1], 0u);
    EXPECT_EQ(c.f->ui.ColorOpacity->Value(), 0);
    EXPECT_EQ(c.f->ColorSlots[0], 0x12345678u);
}

TEST(CanvasPick, TranslucentPixelsComeBackExactly)
{
    // The top layer's pixel alone, at half opacity, and over another translucent pixel.
    struct Case {
        QRgb top;
        float opacity;
        std::optional<QRgb> under;
        QRgb want;
    };
    const Case cases[] = {
        {qRgba(70, 40, 0, 100), 1.0f, std::nullopt, qRgba(70, 40, 0, 100)},
        {qRgba(70, 40, 0, 10), 1.0f, std::nullopt, qRgba(70, 40, 0, 10)},
        {qRgba(200, 100, 50, 200), 0.5f, std::nullopt, qRgba(200, 100, 50, 100)},
        {qRgba(70, 40, 0, 10), 1.0f, qRgba(10, 220, 130, 200), qRgba(13, 211, 124, 202)},
    };
    for (const Case& k : cases) {
        std::vector<IconLayer> layers;
        if (k.under) layers.push_back(Layer(0, 0, 40, 30, *k.under));
        layers.push_back(Layer(5, 5, 10, 10, k.top, k.opacity));
        Canvas c(std::move(layers));
        c.f->PickColor(float(c.At(8, 8).x()), float(c.At(8, 8).y()));
        auto hex = [](QRgb v) { return QString::number(v, 16).toStdString(); };
        EXPECT_EQ(hex(c.f->ColorSlots[0]), hex(k.want)) << hex(k.top);
    }
}

TEST(CanvasPick, ScaledAndClippedLayersGiveThePixelsShown)
{
    // A layer drawn at 17 x 11 from 7 x 5 pixels of their own colours, with and without the
    // rounded-square clip of a clear layer below it. Opaque, the view buffer shows which pixel
    // lands where; at alpha 100 the pick gives that very pixel, exactly.
    for (bool clip : {false, true}) {
        auto layers = [clip](int alpha) {
            IconLayer part = Layer(3, 2, 7, 5, 0);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) part.Image.setPixel(x, y, qRgba(x * 30, y * 50, 99, alpha));
            part.Width = 17;
            part.Height = 11;
            IconLayer base = Layer(1, 1, 14, 12, 0);
            base.HasClipPath = clip ? -1 : 0;
            return std::vector<IconLayer>{base, part};
        };
        const QImage shown = Canvas(layers(255)).f->View().Bitmap.convertToFormat(QImage::Format_ARGB32);
        Canvas c(layers(100));
        int wrong = 0, drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                c.f->PickColor(float(c.At(x, y).x()), float(c.At(x, y).y()));
                const QRgb s = shown.pixel(x, y);
                drawn += qAlpha(s) != 0;
                wrong += c.f->ColorSlots[0] != (qAlpha(s) ? qRgba(qRed(s), qGreen(s), 99, 100) : 0u);
            }
        EXPECT_EQ(wrong, 0) << clip;
        EXPECT_GT(drawn, 100) << clip;
        EXPECT_EQ(drawn < 17 * 11, clip);  // the clip cuts the part off at the clear layer's edge
    }
}

TEST(CanvasPick, EveryPlacementGivesTheComposedPixel)
{
    // Layers drawn larger, smaller, off the page's edge, at fractional places, from a source
    // rectangle larger or smaller than the bitmap, a single column, far along a wide page, and at
    // 2:1, 1.5x and 8 to 11 (pixel centres on the border of two bitmap pixels), alone and under
    // the clip of a rounded-square layer below: the pick gives the very pixel the composition
    // draws there.
    struct Case {
        QSize page, bitmap, base;
        QRectF at;
    };
    const Case cases[] = {
        {{40, 30}, {7, 5}, {7, 5}, {3, 2, 17, 11}},
        {{40, 30}, {23, 19}, {23, 19}, {2, 3, 9, 7}},
        {{40, 30}, {9, 6}, {9, 6}, {-4.4, -2.6, 30.3, 20.7}},
        {{40, 30}, {6, 4}, {8, 6}, {1, 2, 20, 15}},
        {{40, 30}, {10, 8}, {6, 5}, {5, 1, 13, 11}},
        {{40, 30}, {1, 6}, {1, 6}, {4, 3, 5, 17}},
        {{3000, 8}, {2600, 3}, {2600, 3}, {37, 1, 2900, 6}},
        {{80, 80}, {40, 40}, {40, 40}, {20, 21, 20, 20}},
        {{80, 80}, {20, 20}, {20, 20}, {5, 7, 30, 30}},
        {{40, 30}, {8, 8}, {8, 8}, {7, 9, 11, 11}},
    };
    ClsFilters filters;
    for (const Case& k : cases)
        for (bool clip : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.bitmap.width() << "x" << k.bitmap.height() << " at " << k.at.x()
                                            << "," << k.at.y() << " clip " << clip);
            auto document = [&](int alpha) {
                IconDocument doc;
                doc.PageWidth = k.page.width();
                doc.PageHeight = k.page.height();
                IconLayer base = Layer(1, 1, k.page.width() - 2, k.page.height() - 2, 0);
                base.HasClipPath = clip ? -1 : 0;
                IconLayer part = Layer(0, 0, k.bitmap.width(), k.bitmap.height(), 0);
                for (int y = 0; y < k.bitmap.height(); ++y)
                    for (int x = 0; x < k.bitmap.width(); ++x)
                        part.Image.setPixel(x, y, qRgba(x & 255, y, x >> 8, alpha));
                part.Left = float(k.at.x());
                part.Top = float(k.at.y());
                part.Width = float(k.at.width());
                part.Height = float(k.at.height());
                part.BaseWidth = k.base.width();
                part.BaseHeight = k.base.height();
                doc.Layers = {base, part};
                return doc;
            };
            IconDocument opaque = document(255);
            DIBSave view;
            render::RenderDocument(opaque, view, filters);
            const QImage shown = view.Bitmap.convertToFormat(QImage::Format_ARGB32);
            const IconDocument doc = document(100);
            int wrong = 0, drawn = 0;
            for (int y = 0; y < k.page.height(); ++y)
                for (int x = 0; x < k.page.width(); ++x) {
                    const QRgb s = shown.pixel(x, y);
                    drawn += qAlpha(s) != 0;
                    const QRgb want = qAlpha(s) ? (s & 0xFFFFFFu) | 100u << 24 : 0u;
                    wrong += render::ComposedPixel(doc, filters, {x, y}) != want;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(drawn, 4);
        }
}

TEST(CanvasClipboard, RoundTripsInProcessAndFromOtherPrograms)
{
    Canvas c({Layer(4, 3, 10, 8, kRed, 0.75f)});
    QClipboard* cb = QGuiApplication::clipboard();
    // The Edit menu last opened with nothing to paste and no layer selected: its shortcuts
    // follow a copy, and the selection as it is when a key comes to the canvas.
    cb->clear();
    c.f->Doc.SelectedLayer = -1;
    c.f->menu_Edit_Click();
    ASSERT_FALSE(c.f->ui.m_Paste->isEnabled());
    ASSERT_FALSE(c.f->ui.m_Cut->isEnabled());
    c.f->Doc.SelectedLayer = 0;
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_X, Qt::ControlModifier);
    QApplication::sendEvent(c.f->ui.Scene, &key);
    EXPECT_TRUE(c.f->ui.m_Cut->isEnabled());
    // Copy without a selection, paste: an identical layer above, selected.
    c.L(0).Hue = 7;
    c.L(0).Width = 20;  // drawn at twice its size
    c.f->m_Copy_Click();
    EXPECT_EQ(cb->text(), QStringLiteral("Pictarel"));
    EXPECT_EQ(cb->image().size(), QSize(20, 8));  // the drawn size
    EXPECT_TRUE(c.f->ui.m_Paste->isEnabled());
    EXPECT_TRUE((c.f->History.UndoPos() == 0));
    c.f->m_Paste_Click();
    ASSERT_EQ(c.f->Doc.LayerCount(), 2);
    EXPECT_EQ(c.f->Doc.SelectedLayer, 1);
    EXPECT_EQ(c.L(1).Left, 4.0f);
    EXPECT_EQ(c.L(1).Opacity, 0.75f);
    EXPECT_EQ(c.L(1).Hue, 7);
    EXPECT_EQ(c.L(1).Width, 20.0f);
    EXPECT_EQ(c.L(1).Image.size(), QSize(10, 8));  // the bitmap at its base size
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);

    // Copy of a selection: the part, at its page place.
    c.f->Filter().CreateCrop();
    c.f->Filter().SetCropDatas(6, 5, 8, 7, 0, 1.0f);
    c.f->Doc.SelectedLayer = 0;
    c.L(0).Width = 10;
    c.f->m_Copy_Click();
    EXPECT_TRUE(c.f->Filter().SelectionOK());  // the copy keeps the selection
    c.f->m_Paste_Click();
    ASSERT_EQ(c.f->Doc.LayerCount(), 3);
    EXPECT_EQ(c.L(1).Left, 6.0f);
    EXPECT_EQ(c.L(1).Image.size(), QSize(2, 2));
    EXPECT_FALSE(c.f->Filter().SelectionOK());

    // Another program's image: a new opaque layer at (0, 0), its whole rectangle hit.
    auto* other = new QMimeData;
    QImage img = testsupport::solidImage(6, 5, 0x800000FFu);
    other->setImageData(img);
    other->setText(QStringLiteral("Pictarel"));  // a marker left by an earlier run
    cb->setMimeData(other);
    c.f->Doc.SelectedLayer = -1;
    c.f->m_Paste_Click();
    ASSERT_EQ(c.f->Doc.LayerCount(), 4);
    const IconLayer& top = c.L(3);
    EXPECT_EQ(top.Left, 0.0f);
    EXPECT_EQ(top.Image.size(), QSize(6, 5));
    EXPECT_EQ(qAlpha(top.Image.pixel(2, 2)), 0x80);  // its alpha kept
    EXPECT_EQ(top.HitRegion, QRegion(0, 0, 6, 5));

    // Only text: nothing pasted, no step, not modified.
    const size_t steps = size_t(c.f->History.UndoPos());
    c.f->Doc.Modified = 0;
    cb->setText(QStringLiteral("Pictarel"));
    c.f->m_Paste_Click();
    EXPECT_EQ(c.f->Doc.LayerCount(), 4);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), steps);
    EXPECT_EQ(c.f->Doc.Modified, 0);
}

TEST(CanvasClipboard, CutWithoutSelectionRemovesTheLayerInOneStep)
{
    Canvas c({Layer(0, 0, 10, 10, kRed), Layer(0, 0, 10, 10, kRed)});
    c.f->m_Cut_Click();
    EXPECT_EQ(c.f->Doc.LayerCount(), 1);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
    c.f->Doc.SelectedLayer = -1;
    c.f->m_Copy_Click();
    c.f->m_Cut_Click();
    EXPECT_EQ(c.f->Doc.LayerCount(), 1);
    EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u);
}

TEST(CanvasTools, OneButtonPressedAndFlyouts)
{
    Canvas c;
    c.f->ToolBarvs2_MouseUp(4);
    EXPECT_EQ(c.f->Tools.Current, canvas::Pencil);
    EXPECT_FALSE(c.f->ui.ToolBarvs2->GetButtonPressState(1));
    EXPECT_TRUE(c.f->ui.ToolBarvs2->GetButtonPressState(4));
    // Fill-type group: shown beside the button, hidden by a second release of it.
    c.f->ToolBarvs2_MouseUp(6);
    EXPECT_EQ(c.f->Tools.Current, canvas::Ellipse);
    EXPECT_TRUE(c.f->ui.ToolBarvs3->isVisible());
    // Every button of a flyout lies inside it.
    EXPECT_LE(c.f->ui.ToolBarvs3->ButtonRect(3).right(), c.f->ui.ToolBarvs3->width());
    EXPECT_GT(c.f->ui.ToolBarvs3->ButtonRect(3).width(), 0);
    c.f->ToolBarvs2_MouseUp(6);
    EXPECT_FALSE(c.f->ui.ToolBarvs3->isVisible());
    c.f->ToolBarvs3_MouseUp(3);
    EXPECT_EQ(c.f->Tools.FillType, 2);
    EXPECT_EQ(c.f->Tools.Current, canvas::Ellipse);
    // The eraser: pencil eraser first, the brush eraser after it was chosen.
    c.f->ToolBarvs2_MouseUp(12);
    EXPECT_EQ(c.f->Tools.Current, canvas::PencilEraser);
    EXPECT_EQ(c.f->ui.ColorOpacity->Value(), 0);
    c.f->CtlTitle4_MouseUp(true);  // the properties box open: the panel rests below it
    c.f->ToolBarvs6_MouseUp(1);
    EXPECT_EQ(c.f->Tools.Current, canvas::BrushEraser);
    // The brush panel slides up to its open place and the highlight blinks; leaving the
    // eraser slides it back down.
    auto slide = [&] {
        for (int i = 0; i < 100 && c.f->Timer5.isActive(); ++i) c.f->Timer5_Timer();
        EXPECT_FALSE(c.f->Timer5.isActive());
    };
    slide();
    EXPECT_LE(c.f->ui.BrushPanel->y(), canvas::BrushPanelOpenTop);
    EXPECT_GT(c.f->ui.BrushPanel->y(), canvas::BrushPanelOpenTop - 10);
    EXPECT_TRUE(c.f->Timer6.isActive());
    c.f->ToolBarvs2_MouseUp(1);
    slide();
    EXPECT_GE(c.f->ui.BrushPanel->y(), c.f->ui.BottomTips->height());
    c.f->ToolBarvs2_MouseUp(12);
    EXPECT_EQ(c.f->Tools.Current, canvas::BrushEraser);
    // Selection shapes; a drawing tool clears the crop selection, the move tool keeps it.
    c.f->ToolBarvs5_MouseUp(3);
    EXPECT_EQ(c.f->Tools.Current, canvas::PolygonSelection);
    c.f->ToolBarvs2_MouseUp(2);
    EXPECT_EQ(c.f->Tools.Current, canvas::PolygonSelection);
    c.f->Filter().SetCropDatas(1, 1, 5, 5, 0, 1.0f);
    c.f->ToolBarvs2_MouseUp(1);
    EXPECT_TRUE(c.f->Filter().SelectionOK());
    c.f->ToolBarvs2_MouseUp(8);
    EXPECT_FALSE(c.f->Filter().SelectionOK());
    // The Tool menu sets the tool but not the toolbar.
    c.f->ui.m_Line->trigger();
    EXPECT_EQ(c.f->Tools.Current, canvas::Line);
    EXPECT_TRUE(c.f->ui.m_Line->isChecked());
    EXPECT_FALSE(c.f->ui.m_Selection->isChecked());
    EXPECT_TRUE(c.f->ui.ToolBarvs2->GetButtonPressState(8));
}

TEST(CanvasTools, ToolButtonsShowTheTipOfTheToolTheySet)
{
    Canvas c;
    c.f->SetTipsOn(1);
    // From the pencil, whose texts are up, to the tool the button picks.
    for (auto [button, tool] : {std::pair{2, int(canvas::RectSelection)}, {12, int(canvas::PencilEraser)}}) {
        c.f->ToolBarvs2_MouseUp(4);
        c.f->ToolBarvs2_MouseUp(button);
        EXPECT_EQ(c.f->ui.CtlTips1->TipString().toStdString(), tips::ForTool(tool).balloon1->toStdString()) << button;
        EXPECT_TRUE(c.f->ui.CtlTips1->isVisible()) << button;
        EXPECT_FALSE(c.f->ui.CtlTips2->isVisible()) << button;
    }
    // The brush eraser, once chosen: its texts, and the tips go at the next tick.
    c.f->ToolBarvs6_MouseUp(1);
    c.f->ToolBarvs2_MouseUp(4);
    c.f->ToolBarvs2_MouseUp(12);
    EXPECT_EQ(c.f->ui.CtlTips2->TipString().toStdString(), tips::ForTool(canvas::BrushEraser).balloon2->toStdString());
    EXPECT_GT(c.f->Tips.Ticks, 300);
}

TEST(CanvasInput, ErasersRecordAtThePressAndKeepTheHitRegion)
{
    for (int tool : {canvas::PencilEraser, canvas::BrushEraser}) {
        Canvas c;
        c.f->Tools.Current = tool;
        c.f->ui.CtlScroll23->setValue(5);    // brush size
        c.f->ui.CtlScroll22->setValue(100);  // brush opacity
        c.Press(c.At(5, 5));
        EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u) << tool;
        EXPECT_LT(qAlpha(Px(c.L(0), 5, 5)), 255) << tool;
        // The brush eraser dabs again only past 20 canvas pixels from its last dab.
        c.Move(c.At(5, 15));
        EXPECT_EQ(Px(c.L(0), 5, 15) == kRed, tool == canvas::BrushEraser) << tool;
        c.Move(c.At(30, 20));
        EXPECT_LT(qAlpha(Px(c.L(0), 30, 20)), 255) << tool;
        c.Release(c.At(30, 20));
        EXPECT_EQ(size_t(c.f->History.UndoPos()), 1u) << tool;
        EXPECT_FALSE(c.f->Dragging());
        EXPECT_TRUE(c.L(0).HitRegion.contains(QPoint(5, 5)));
        // One Undo brings the whole stroke back.
        c.f->m_Undo_Click();
        EXPECT_EQ(Px(c.L(0), 5, 5), kRed) << tool;
        EXPECT_EQ(Px(c.L(0), 30, 20), kRed) << tool;
        c.f->ClearUndo();
        // Without a selected layer nothing is recorded.
        c.f->Doc.SelectedLayer = -1;
        c.Press(c.At(5, 5));
        c.Release(c.At(5, 5));
        EXPECT_TRUE((c.f->History.UndoPos() == 0)) << tool;
    }
}

TEST(CanvasInput, BrushEraserOutlineCoversThePagePixelsTheDabChanges)
{
    // A layer drawn one and a half times and half its bitmap's size, at zoom 1 and 3: the
    // outline shown after a dab frames exactly the page pixels it changed.
    const struct {
        QSize bitmap;
        float width, height;
        int size;
    } layers[] = {{{100, 70}, 150, 105, 10}, {{100, 70}, 150, 105, 25},
                  {{200, 140}, 100, 70, 10}, {{200, 140}, 100, 70, 25}};
    for (const auto& s : layers)
        for (const double zoom : {1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "bitmap " << s.bitmap.width() << " drawn " << s.width << " size "
                                            << s.size << " zoom " << zoom);
            IconLayer l = Layer(0, 0, s.bitmap.width(), s.bitmap.height(), kRed);
            l.Left = 3;
            l.Top = 2;
            l.Width = s.width;
            l.Height = s.height;
            Canvas c({l});
            c.f->Doc.PageWidth = 160;
            c.f->Doc.PageHeight = 110;
            c.f->Zoom.Factor = zoom;
            c.f->Form_Resize();
            c.f->RenderDocument(5, true);
            c.f->Tools.Current = canvas::BrushEraser;
            c.f->ui.CtlScroll23->setValue(int16_t(s.size));  // brush size
            c.f->ui.CtlScroll22->setValue(100);               // brush opacity
            const QImage before = c.f->View().Bitmap.convertToFormat(QImage::Format_ARGB32);
            c.Press(c.At(41, 37));
            c.Move(c.At(41, 37));  // shows the outline there; no second dab this close
            const QImage after = c.f->View().Bitmap.convertToFormat(QImage::Format_ARGB32);
            QRect changed;
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_TRUE(c.f->ui.Scene->Shape2Visible);
            EXPECT_EQ(c.f->ui.Scene->Shape2, c.f->SceneView().ToCanvas(changed))
                << "changed page pixels " << changed.x() << "," << changed.y() << " " << changed.width() << "x"
                << changed.height();
            c.Release(c.At(41, 37));
        }
}

TEST(CanvasInput, ToolsDrawOnTheBitmapPixelAScaledLayerShows)
{
    // A layer drawn larger (about 1.6 times) or smaller (0.6 times) than its bitmap, whose pixels
    // have their own colours: the view shows which bitmap pixel lands on each page pixel, and
    // the pencil, the line's ends and the pencil eraser act on that pixel, at zoom 1 and 3.
    const struct {
        QSize bitmap;
        float left, top, width, height;
    } layers[] = {{{20, 15}, 2, 1, 32.4f, 24.2f}, {{30, 25}, 3, 2, 18, 15}};
    for (const auto& s : layers)
        for (const double zoom : {1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "bitmap " << s.bitmap.width() << " drawn " << s.width << " zoom " << zoom);
            IconLayer l = Layer(int(s.left), int(s.top), s.bitmap.width(), s.bitmap.height(), 0);
            for (int y = 0; y < s.bitmap.height(); ++y)
                for (int x = 0; x < s.bitmap.width(); ++x) l.Image.setPixel(x, y, qRgba(x * 8, y * 8, 99, 255));
            l.Left = s.left;
            l.Top = s.top;
            l.Width = s.width;
            l.Height = s.height;
            Canvas c({l});
            c.f->Zoom.Factor = zoom;
            c.f->Form_Resize();
            c.f->RenderDocument(5, true);
            const QImage shown = c.f->View().Bitmap.convertToFormat(QImage::Format_ARGB32);
            const auto bitmapPixel = [&](QPoint page) {
                const QRgb v = shown.pixel(page);
                EXPECT_EQ(qBlue(v), 99) << page.x() << "," << page.y();
                return QPoint(qRed(v) / 8, qGreen(v) / 8);
            };
            const auto changed = [&](const QImage& before) {
                QRect r;
                for (int y = 0; y < before.height(); ++y)
                    for (int x = 0; x < before.width(); ++x)
                        if (c.L(0).Image.pixel(x, y) != before.pixel(x, y)) r |= QRect(x, y, 1, 1);
                return r;
            };
            c.f->ColorSlots[0] = 0xFF00FF00u;
            c.f->SelectedSlot = 0;
            const QPoint a(int(s.left) + 4, int(s.top) + 5), b(int(s.left + s.width) - 3, int(s.top + s.height) - 2);
            for (const QPoint page : {a, b, QPoint(int(s.left) + 9, int(s.top) + 7)}) {
                c.f->Tools.Current = canvas::Pencil;
                QImage before = c.L(0).Image;
                c.Press(c.At(page.x(), page.y()));
                c.Release(c.At(page.x(), page.y()));
                EXPECT_EQ(changed(before), QRect(bitmapPixel(page), QSize(1, 1))) << "pencil at " << page.x() << "," << page.y();
                c.f->Tools.Current = canvas::PencilEraser;
                before = c.L(0).Image;
                c.Press(c.At(page.x() + 1, page.y()));
                c.Release(c.At(page.x() + 1, page.y()));
                EXPECT_EQ(changed(before), QRect(bitmapPixel(page + QPoint(1, 0)), QSize(1, 1)))
                    << "eraser at " << page.x() + 1 << "," << page.y();
            }
            c.f->Tools.Current = canvas::Line;
            c.f->ColorSlots[0] = 0xFFFF00FFu;  // not the pencil's colour
            const QImage before = c.L(0).Image;
            c.Drag(c.At(a.x(), a.y()), c.At(b.x(), b.y()));
            EXPECT_EQ(changed(before), QRect(bitmapPixel(a), bitmapPixel(b))) << "line";
        }
}
