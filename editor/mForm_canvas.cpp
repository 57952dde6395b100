// Canvas area: pointer and key input on the canvas, shape drawing, the colour pick and the
// crop selection. Tool selection is in mForm_tools.cpp, the clipboard in mForm_clipboard.cpp.
#include "editor/mForm.h"

#include "editor/LayerOps.h"
#include "editor/ShapeDraw.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// ---- the canvas widget's input ----
namespace {
// Packs the buttons into bits (1 left, 2 right, 4 middle). Press and release pass the event's one
// button and move passes all held buttons, so Scene_MouseMove can test bit 1 for a held left
// button.
int ButtonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
// Bits 1 Shift, 2 Control, 4 Alt. SelectionPress compares the whole value with 1, so Shift with
// Control (3) does not count as Shift.
int ShiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

SceneBox::SceneBox(QWidget* parent) : PictureBox(parent, QColor(128, 128, 128))
{
    setMouseTracking(true);  // tool outline and the polygon's rubber line follow the pointer
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);  // a right press opens the Edit menu itself
}

// Forwards the press as MouseDown with float canvas coordinates; WireCanvas connects it to
// mForm::Scene_MouseDown.
void SceneBox::mousePressEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    emit MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
}

// The second press of a quick pair is a press like any other (polygon vertices, pencil dots).
void SceneBox::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void SceneBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    emit MouseMove(ButtonCode(e->buttons()), ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
}

void SceneBox::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    emit MouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
}

void SceneBox::keyPressEvent(QKeyEvent* e) { emit KeyDown(e->key(), ShiftCode(e->modifiers())); }

// Before a key can fire a shortcut, a Control combination or Delete makes the canvas emit
// ShortcutComing.
bool SceneBox::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & Qt::ControlModifier) || k->key() == Qt::Key_Delete) emit ShortcutComing();
    }
    return PictureBox::event(e);
}

// Losing focus emits ReleaseLost; Scene_ReleaseLost ends an active drag as a left release and does
// nothing otherwise.
void SceneBox::focusOutEvent(QFocusEvent* e)
{
    PictureBox::focusOutEvent(e);
    emit ReleaseLost();
}

// Hides the tool outline when the pointer leaves, repainting only if it was shown.
void SceneBox::leaveEvent(QEvent* e)
{
    PictureBox::leaveEvent(e);
    if (Shape2Visible) {
        Shape2Visible = false;
        update();
    }
}

// ---- wiring ----
void mForm::WireCanvas()
{
    connect(Scene, &SceneBox::MouseDown, this, &mForm::Scene_MouseDown);
    connect(Scene, &SceneBox::MouseMove, this, &mForm::Scene_MouseMove);
    connect(Scene, &SceneBox::MouseUp, this, &mForm::Scene_MouseUp);
    connect(Scene, &SceneBox::KeyDown, this, &mForm::Scene_KeyDown);
    connect(Scene, &SceneBox::ReleaseLost, this, &mForm::Scene_ReleaseLost);
    // The Edit menu's shortcuts (Cut, Copy, Paste, Delete) follow the document and the
    // clipboard as they are when the key comes, not as they were when the menu last opened.
    connect(Scene, &SceneBox::ShortcutComing, this, &mForm::menu_Edit_Click);
    // Clipboard changes also run menu_Edit_Click.
    if (QClipboard* cb = QGuiApplication::clipboard()) connect(cb, &QClipboard::dataChanged, this, &mForm::menu_Edit_Click);
    connect(m_Cut, &QAction::triggered, this, &mForm::m_Cut_Click);
    connect(m_Copy, &QAction::triggered, this, &mForm::m_Copy_Click);
    connect(m_Paste, &QAction::triggered, this, &mForm::m_Paste_Click);
    WirePaste();
    connect(m_Del, &QAction::triggered, this, &mForm::m_Del_Click);
    // The toolbars' MouseUp carries five arguments; only the button index is passed on.
    connect(ToolBarvs2, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs2_MouseUp(i); });
    connect(ToolBarvs3, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs3_MouseUp(i); });
    connect(ToolBarvs5, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs5_MouseUp(i); });
    connect(ToolBarvs6, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs6_MouseUp(i); });
    connect(m_Selection, &QAction::triggered, this, &mForm::m_Selection_Click);
    connect(m_Pencil, &QAction::triggered, this, &mForm::m_Pencil_Click);
    connect(m_Line, &QAction::triggered, this, &mForm::m_Line_Click);
    connect(m_Ellipse, &QAction::triggered, this, &mForm::m_Ellipse_Click);
    connect(m_Rectangle, &QAction::triggered, this, &mForm::m_Rectangle_Click);
    connect(&Timer5, &QTimer::timeout, this, &mForm::Timer5_Timer);
    connect(&Timer6, &QTimer::timeout, this, &mForm::Timer6_Timer);
}

// Packs the canvas size, page size, zoom and scroll bar positions into the PageView used for each
// canvas and page conversion below. It is rebuilt on each event, so it follows scrolling and zoom.
canvas::PageView mForm::SceneView() const
{
    return canvas::MakePageView(Scene->width(), Scene->height(), Doc.PageWidth, Doc.PageHeight, ZoomFactor,
                                Hs1->value(), Hs1->maximum(), Vs1->value(), Vs1->maximum());
}

// ---- keys ----
void mForm::Scene_KeyDown(int KeyCode, int)
{
    if (!Doc.HasSelection()) {
        // Without a selected layer, any key only shows tip 15.
        ShowTips(15, false);
        return;
    }
    if (DragState.active) return;  // nothing changes the layers under a drag
    int dx = 0, dy = 0;
    switch (KeyCode) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete: m_Del_Click(); return;
    default: return;
    }
    // Each arrow press is its own undo step: the redo list is dropped and the state before the
    // move is saved, then the layer and its hit region shift by one unit.
    ClearRedo();
    SaveUndo();
    IconLayer& moved = *Doc.Selected();
    moved.Left += float(dx);
    moved.Top += float(dy);
    moved.HitRegion.translate(dx, dy);
    RenderDocument(5, true);
}

// ---- pointer ----
void mForm::Scene_MouseDown(int Button, int Shift, float X, float Y)
{
    if (DragState.active) {
        // A press while the drag's button is held is ignored; a new left press means the
        // release was lost, so the drag ends first as a release would.
        if (Button != 1) return;
        Scene_ReleaseLost();
    }
    // A zoom of 0 or less makes canvas positions meaningless; a NaN zoom also fails the negated
    // test and is ignored.
    if (!(ZoomFactor > 0)) return;
    MouseDownX = X;
    MouseDownY = Y;
    if (ToolBarvs3->isVisible()) ToolBarvs3->setVisible(false);
    // Any non-left press closes the polygon with the polygon tool, or else pops up the Edit menu
    // at the pointer; TipTicks is reset to 500 either way.
    if (Button != 1) {
        if (CurrentTool == canvas::PolygonSelection) ClosePolygon();
        else menu_Edit->popup(Scene->mapToGlobal(QPoint(num::CLng(X), num::CLng(Y))));
        TipTicks = 500;
        return;
    }
    if (Doc.LayerCount() == 0) return;
    const canvas::PageView v = SceneView();
    if (!v.Usable()) return;

    switch (CurrentTool) {
    case canvas::Move:
        // With a crop selection, the move tool first cuts it into its own layer; a cut refused as
        // too large stops the press.
        if (Filter().SelectionOK() && !CutSelectionToLayer()) return;
        MoveToolHitTest(v, X, Y);
        break;
    case canvas::Pencil:
    case canvas::Line:
    case canvas::Rectangle:
    case canvas::Ellipse:
    case canvas::FilledRectangle:
    case canvas::FilledEllipse:
        if (IconLayer* l = Doc.Selected()) {
            // Stroke tools remember the layer by key and its image before the stroke; each move
            // redraws the shape over that base.
            DragState.Start(CurrentTool, Doc.SelectedLayer, X, Y);
            DragState.layerKey = l->Key;
            DragState.base = l->Image;  // shared; the layer's next change detaches it
            if (CurrentTool == canvas::Pencil) {
                // The stroke starts with the press pixel.
                DrawShape(l->Image, X, Y, false, Shift, false);
                RenderDocument(5, true);
            }
        }
        break;
    case canvas::Pick: PickColor(X, Y); break;
    case canvas::PencilEraser:
    case canvas::BrushEraser:
        if (Doc.HasSelection()) {
            // Erasers save one undo step at the press, so a whole erasing drag is undone at once;
            // kind 3 erases one pixel and kind 6 is the soft round eraser.
            ClearRedo();
            SaveUndo();
            DragState.Start(CurrentTool, Doc.SelectedLayer, X, Y);
            IconLayer& l = *Doc.Selected();
            DragState.layerKey = l.Key;
            const QPoint p = v.ToLayer(l, X, Y);
            float px = float(p.x()), py = float(p.y());
            bool flag = false;
            AdjustLayerPixels(CurrentTool == canvas::PencilEraser ? 3 : 6, l.Image, px, py, flag);
        }
        break;
    case canvas::RectSelection:
    case canvas::EllipseSelection:
    case canvas::PolygonSelection: SelectionPress(Button, Shift, X, Y); break;
    default: break;
    }
    // The layer sliders are enabled only while a layer is selected, which a move-tool press may
    // just have changed.
    const bool on = Doc.HasSelection();
    for (CtlScroll2* s : {CtlScroll21, ScaleScroll, HUEscroll, BrightnessScroll, SaturationScroll, ContrastScroll})
        s->setEnabled(on);
    TipTicks = 500;
}

// Starts a move drag on the current selection, then hit-tests the press in page coordinates. A hit
// selects that layer, restarts the drag on it and loads its opacity, scale and adjustments into
// the sliders. A miss clears the selection and ends the drag only if some layer is visible; with
// none visible both stay.
void mForm::MoveToolHitTest(const canvas::PageView& v, float X, float Y)
{
    if (IconLayer* l = Doc.Selected()) {
        DragState.Start(canvas::Move, Doc.SelectedLayer, X, Y);
        DragState.layerKey = l->Key;
        DragState.startLeft = l->Left;
        DragState.startTop = l->Top;
    }
    const QPoint p = v.ToDocument(X, Y);
    const int hit = canvas::HitTest(Doc, p);
    bool anyVisible = false;
    for (const IconLayer& l : Doc.Layers) anyVisible = anyVisible || l.Visible;
    if (hit >= 0) {
        Doc.SelectedLayer = int16_t(hit);
        const IconLayer& l = Doc.Layers[size_t(hit)];
        DragState.Start(canvas::Move, hit, X, Y);
        DragState.layerKey = l.Key;
        DragState.startLeft = l.Left;
        DragState.startTop = l.Top;
        // Opacity 0.75 shows as 75; the scale slider is centred on 50, so ScaleOffset -10 shows as
        // 40.
        CtlScroll21->setValue(num::CInt(l.Opacity * 100.0));
        ScaleScroll->setValue(int16_t(l.ScaleOffset + 50));
        ScaleValue->setText(QString::number(l.ScaleOffset));
        ShowLayerAdjust(hit);
    } else if (anyVisible) {
        Doc.SelectedLayer = -1;
        DragState.Finish();
    }
    LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    UpdateLayerThumbnail();  // the layer toolbar and the Edit menu follow the selection there
}

void mForm::Scene_MouseMove(int Button, int Shift, float X, float Y)
{
    // The drag's button is up without a release having come: finish it first.
    if (DragState.active && !(Button & 1)) Scene_ReleaseLost();
    // Repeated positions are skipped, except with the polygon tool.
    if (X == LastMoveX && Y == LastMoveY && CurrentTool != canvas::PolygonSelection) return;
    LastMoveX = X;
    LastMoveY = Y;
    const canvas::PageView v = SceneView();
    if (!v.Usable()) return;

    // Without a drag, only the polygon's rubber line from its last vertex and the tool outline
    // follow the pointer.
    if (!DragState.active) {
        if (CurrentTool == canvas::PolygonSelection) {
            if (PolygonPoints.empty()) return;
            const QPointF last = v.ToCanvas(PolygonPoints.back());
            Scene->Line2 = QLine(num::CLng(last.x()), num::CLng(last.y()), num::CLng(X), num::CLng(Y));
            Scene->Line2Visible = true;
            Scene->update();
        }
        ShowToolOutline(v, X, Y);
        return;
    }
    DragState.lastX = X;
    DragState.lastY = Y;
    // moved records whether the pointer ever left the raw press point.
    if (X != DragState.rawDownX || Y != DragState.rawDownY) DragState.moved = true;
    if (canvas::IsSelection(DragState.tool)) {
        SelectionMove(v, X, Y);
        ShowToolOutline(v, X, Y);
        return;
    }
    // Every other drag works on the layer it started on, and on nothing else.
    IconLayer* held = DragLayer();
    // The drag's layer was removed or, for an eraser, is no longer selected: the drag ends with no
    // change.
    if (!held) {
        DragState.Finish();
        return;
    }
    IconLayer& l = *held;
    switch (DragState.tool) {
    case canvas::Move:
        // The layer follows the pointer from where it stood at the press, through DraggedPosition
        // with the zoom; the undo step waits for the release.
        l.Left = canvas::DraggedPosition(DragState.startLeft, DragState.downX, X, v.zoom);
        l.Top = canvas::DraggedPosition(DragState.startTop, DragState.downY, Y, v.zoom);
        RenderDocument(5, true);
        return;  // no outline for the move tool
    case canvas::PencilEraser: {
        const QPoint p = v.ToLayer(l, X, Y);
        float px = float(p.x()), py = float(p.y());
        bool flag = false;
        AdjustLayerPixels(3, l.Image, px, py, flag);
        break;
    }
    case canvas::BrushEraser:
        // The brush eraser stamps only once the pointer is more than 20 canvas pixels from the
        // last stamp point, which then moves here; e.g. a straight drag stamps near 21 and 42
        // pixels from the press.
        if (ModMisc::Distance({MouseDownX, MouseDownY}, {X, Y}) > 20.0) {
            const QPoint p = v.ToLayer(l, X, Y);
            float px = float(p.x()), py = float(p.y());
            bool flag = false;
            AdjustLayerPixels(6, l.Image, px, py, flag);
            MouseDownX = X;
            MouseDownY = Y;
        }
        break;
    default:
        if (canvas::IsStroke(DragState.tool)) {
            // Restores the image from before the stroke, then DrawShape draws the shape from the
            // press to the pointer with the stroke's points.
            l.Image = DragState.base;
            DrawShape(l.Image, X, Y, false, Shift, false);
            RenderDocument(5, true);
        }
        break;
    }
    ShowToolOutline(v, X, Y);
}

// Outlines what the tool would change: one page pixel for most tools, and for the brush eraser a
// square of the brush size (at least 1) centred on it, e.g. size 5 covers d - 2 to d + 2. Only the
// old and new outlines, grown by a pixel, are repainted.
void mForm::ShowToolOutline(const canvas::PageView& v, float X, float Y)
{
    if (CurrentTool == canvas::Move) return;
    // The canvas pixels that show the page pixel (or the brush around it) under the pointer.
    const QRect before = Scene->Shape2Visible ? Scene->Shape2 : QRect();
    const QPoint d = v.ToDocument(X, Y);
    if (CurrentTool == canvas::BrushEraser) {
        const int size = std::max(1, int(CtlScroll23->Value()));
        const int h = num::IDiv(size, 2);
        Scene->Shape2 = v.ToCanvas(QRect(d.x() - h, d.y() - h, size, size));
    } else {
        Scene->Shape2 = v.ToCanvas(QRect(d, QSize(1, 1)));
    }
    Scene->Shape2Visible = true;
    if (before != Scene->Shape2) Scene->update(QRegion(before.adjusted(-1, -1, 1, 1)) + Scene->Shape2.adjusted(-1, -1, 1, 1));
}

// Ends a drag; other buttons let go during it are ignored. toStep3 marks the paths that skip the
// closing recomposition and always hide tip balloon 1. On the other paths the document is
// recomposed, and the balloon is hidden only when no layer is selected.
void mForm::Scene_MouseUp(int Button, int Shift, float X, float Y)
{
    if (DragState.active && Button != 1) return;  // another button let go during the drag
    bool toStep3 = false;
    if (DragState.active) {
        const canvas::PageView v = SceneView();
        const int tool = DragState.tool;
        const bool sameLayer = DragLayer() != nullptr;
        if (canvas::IsSelection(tool)) {
            if (tool != canvas::PolygonSelection && v.Usable()) SelectionRelease(v, X, Y);
            toStep3 = true;
        } else if (!sameLayer || !v.Usable()) {
            toStep3 = true;  // the layer went away under the drag: nothing to finish
        } else if (tool == canvas::Move) {
            // A move without displacement saves no undo step and leaves toStep3 false, so the
            // document is only recomposed.
            if (X != DragState.downX || Y != DragState.downY) {
                IconLayer* l = DragLayer();
                const float newLeft = canvas::DraggedPosition(DragState.startLeft, DragState.downX, X, v.zoom);
                const float newTop = canvas::DraggedPosition(DragState.startTop, DragState.downY, Y, v.zoom);
                ClearRedo();
                l->Left = DragState.startLeft;  // the step holds the place before the drag
                l->Top = DragState.startTop;
                SaveUndo();
                l = DragLayer();
                l->Left = newLeft;
                l->Top = newTop;
                canvas::RebuildHitRegion(*l);
                RenderDocument(5, true);
                toStep3 = true;
            }
        } else if (canvas::IsStroke(tool)) {
            // The undo step is saved with the pre-stroke image, then the final shape is drawn
            // once, antialiased for every tool but the pencil.
            DragLayer()->Image = DragState.base;
            ClearRedo();
            SaveUndo();
            IconLayer& l = *DragLayer();
            DrawShape(l.Image, X, Y, tool != canvas::Pencil, Shift, true);
            canvas::RebuildHitRegion(l);
            DragState.strokePoints.clear();
            UpdateLayerThumbnail();
            DragState.base = QImage();
        } else if (tool == canvas::PencilEraser || tool == canvas::BrushEraser) {
            // Erasers saved their undo step at the press; only the thumbnail is refreshed here.
            UpdateLayerThumbnail();
            toStep3 = true;
        }
    }
    if (!toStep3) {
        RenderDocument(5, true);
        if (Doc.HasSelection()) {
            DragState.Finish();
            return;
        }
    }
    if (CtlTips1->isVisible()) {
        CtlTips1->setVisible(false);
        Timer2.stop();
    }
    DragState.Finish();
}

void mForm::Scene_ReleaseLost()
{
    if (!DragState.active) return;
    // Finishes the drag as a left release at the last position the drag recorded.
    Scene_MouseUp(1, 0, DragState.lastX, DragState.lastY);
}

// ---- drawing ----
IconLayer* mForm::DragLayer()
{
    // The drag's layer is found by key, not by index, so it is still found after moving in the
    // list; -1 means it is gone.
    const int i = canvas::FindLayer(Doc, DragState.layerKey);
    if (i < 0) return nullptr;
    // The erasers work through the selected layer: another selection ends their drag.
    const bool throughSelection = DragState.tool == canvas::PencilEraser || DragState.tool == canvas::BrushEraser;
    if (throughSelection && i != Doc.SelectedLayer) return nullptr;
    return &Doc.Layers[size_t(i)];
}

// Fills ShapeParams from the drag, or outside a drag from the current tool and selected layer.
// Both ends are converted into the layer's own pixels, the colours come from slots 0 and 1, and
// the pen width is clamped to 1 to 255.
void mForm::DrawShape(QImage& Image, float X, float Y, bool antialias, int Shift, bool IsFinal)
{
    const IconLayer* l = DragState.active ? DragLayer() : Doc.Selected();
    if (!l) return;
    const canvas::PageView v = SceneView();
    shapes::ShapeParams p;
    p.tool = DragState.active ? DragState.tool : CurrentTool;
    p.from = v.ToLayer(*l, DragState.downX, DragState.downY);
    p.to = v.ToLayer(*l, X, Y);
    p.shift = int16_t(Shift);
    p.isFinal = IsFinal;
    p.antialias = antialias;
    p.fillType = FillType;
    p.c0 = ColorSlots[0];
    p.c1 = ColorSlots[1];
    p.currentSlot = SelectedSlot;
    p.penWidth = std::clamp(LineWidth->ColorValue(), 1, 255);
    shapes::DrawShape(Image, p, DragState.strokePoints);
}

// ---- colour pick ----
void mForm::PickColor(float X, float Y)
{
    // Reads the composed page bitmap, not one layer, into the current colour slot; the opacity
    // slider shows its alpha in percent, e.g. alpha 128 gives CInt(50.2) = 50.
    const uint32_t c = canvas::PickPagePixel(View().Bitmap, SceneView(), X, Y);
    ColorSlot& slot = ColorSlots[size_t(SelectedSlot)];
    slot = c;
    ColorOpacity->setValue(num::CInt(colorslots::Alpha(c) / 2.55));
    DrawColorSwatch(ForeColorOLE[SelectedSlot], slot, 2);
}

// ---- crop selection ----
void mForm::SelectionPress(int Button, int Shift, float X, float Y)
{
    const canvas::PageView v = SceneView();
    ToolBarvs5->setVisible(false);
    Scene->SelectedShapeVisible = CurrentTool != canvas::PolygonSelection;
    Scene->SelectedShapeKind = CurrentTool == canvas::EllipseSelection ? 2 : 0;
    // The press is clamped into the page and the drag starts there, while rawDown keeps the
    // unclamped point that SelectionRelease compares with.
    const QPointF c = v.ClampToPage(MouseDownX, MouseDownY);
    DragState.Start(CurrentTool, Doc.SelectedLayer, float(c.x()), float(c.y()));
    DragState.rawDownX = X;
    DragState.rawDownY = Y;
    MouseDownX = float(c.x());
    MouseDownY = float(c.y());
    if (CurrentTool != canvas::PolygonSelection) {
        // Only a press with Shift alone (code 1) skips CreateCrop.
        if (Shift != 1) Filter().CreateCrop();
        Scene->SelectedShape = QRect();
        Scene->update();
        return;
    }
    // The polygon tool calls CreateCrop only when a selection exists; Scene_MouseMove then reaches
    // SelectionMove and adds the press as a vertex.
    if (Filter().SelectionOK() && Shift != 1) Filter().CreateCrop();
    Scene_MouseMove(Button, Shift, X, Y);
}

namespace {
// Page pixel of a canvas point clamped into the page (its far edges give the page size).
QPoint PagePixel(const canvas::PageView& v, double x, double y)
{
    const QPointF c = v.ClampToPage(x, y);
    return v.ToDocument(c.x(), c.y());
}
// The far corner of a selection rectangle: the pixel after p2, at most the page size.
QPoint FarCorner(const canvas::PageView& v, QPoint p2)
{
    // e.g. p2 = (9, 4) on a 10 by 4 page gives (10, 4).
    return {std::min(p2.x() + 1, v.pageW), std::min(p2.y() + 1, v.pageH)};
}
}  // namespace

void mForm::SelectionMove(const canvas::PageView& v, float X, float Y)
{
    const QPoint p1 = PagePixel(v, MouseDownX, MouseDownY);
    const QPoint p2 = PagePixel(v, X, Y);
    if (DragState.tool != canvas::PolygonSelection) {
        // Spanned by p1 and p2 + (1, 1): a drag right and down covers both end pixels.
        const QPoint far = FarCorner(v, p2);
        float l = 0, t = 0, w = 0, h = 0;
        ModMisc::GetDragRect(float(p1.x()), float(p1.y()), float(far.x()), float(far.y()), l, t, w, h);
        Scene->SelectedShape = v.ToCanvas(QRect(int(l), int(t), int(w), int(h)));
        Scene->SelectedShapeVisible = true;
        Scene->update();
        return;
    }
    // Each move adds a vertex in page pixels, the press point first and then the pointer; the
    // scene is redrawn and the whole outline painted onto its image.
    PolygonPoints.push_back(PolygonPoints.empty() ? QPointF(p1) : QPointF(p2));
    RedrawScene();
    if (Scene->Image.isNull()) return;
    QPolygonF outline;
    for (const QPointF& q : PolygonPoints) outline << v.ToCanvas(q);
    QPainter g(&Scene->Image);
    g.setPen(QPen(QColor(0, 0, 0), 1));
    g.drawPolygon(outline);
    g.end();
    Scene->update();
}

void mForm::SelectionRelease(const canvas::PageView& v, float X, float Y)
{
    // A click without movement clears the crop. A non-empty rectangle is passed in page pixels,
    // far corner first, with its kind as the tool's offset from RectSelection.
    if (DragState.lastX == DragState.rawDownX && DragState.lastY == DragState.rawDownY) {
        Filter().ClearCrop();  // a drag whose last move is on its press point drops the selection
    } else if (Scene->SelectedShape.width() > 0 && Scene->SelectedShape.height() > 0) {
        const QPoint p1 = PagePixel(v, MouseDownX, MouseDownY);
        const QPoint p2 = FarCorner(v, PagePixel(v, X, Y));
        Filter().SetCropDatas(p2.x(), p2.y(), p1.x(), p1.y(), int16_t(DragState.tool - canvas::RectSelection),
                              float(v.zoom));
    }
    Scene->SelectedShape = QRect();
    Scene->SelectedShapeVisible = false;
    RedrawScene();
}

// Repeats the first vertex to close the polygon; it joins the crop only with at least three
// distinct points, so two presses on one spot add nothing. The points are cleared either way.
void mForm::ClosePolygon()
{
    Scene->Line2Visible = false;
    Scene->update();
    if (PolygonPoints.empty()) return;
    PolygonPoints.push_back(PolygonPoints.front());
    // Fewer than three distinct vertices enclose nothing.
    std::vector<QPointF> distinct;
    for (const QPointF& p : PolygonPoints)
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end()) distinct.push_back(p);
    if (distinct.size() >= 3) {
        QPolygonF poly;
        for (const QPointF& p : PolygonPoints) poly << p;
        Filter().AddCropPolygon(poly, int32_t(poly.size()));
    }
    PolygonPoints.clear();
    RedrawScene();
}

// Tests whether the crop covers any page pixel: a white probe of the page's size, capped at 16384
// each way, is cropped, and any non-zero pixel in the copy counts.
bool mForm::SelectionOnPage()
{
    if (!Filter().SelectionOK() || Doc.PageWidth < 1 || Doc.PageHeight < 1) return false;
    QImage probe(std::min(Doc.PageWidth, 16384), std::min(Doc.PageHeight, 16384), QImage::Format_ARGB32);
    if (probe.isNull()) return false;
    probe.fill(0xFFFFFFFFu);
    QImage copy;
    float l = 0, t = 0;
    int32_t w = 0, h = 0;
    Filter().CropImage(probe, copy, probe.width(), probe.height(), Doc.PageWidth, Doc.PageHeight, 0, 0, l, t, w, h,
                       false, true);
    if (copy.isNull()) return false;
    for (int y = 0; y < copy.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(copy.constScanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if (row[x]) return true;
    }
    return false;
}

bool mForm::CutSelectionToLayer()
{
    // The source is the selected layer: without one, or with nothing of the selection on the
    // page, there is nothing to cut and the selection stays.
    if (!Doc.HasSelection() || !SelectionOnPage()) return true;
    // The part is the selection's bounds on the page, a layer of its own beside the others.
    int32_t pl = 0, pt = 0, pw = 0, ph = 0;
    Filter().GetRegionRect(pl, pt, pw, ph);
    // The bounds are clipped to the page, and FitsLimits checks one more layer of that size before
    // anything changes.
    const QRect part = QRect(pl, pt, pw, ph).intersected(QRect(0, 0, Doc.PageWidth, Doc.PageHeight));
    if (!layerops::FitsLimits(Doc, 1, part.width(), part.height(), layerops::PixelBytes(Doc))) {
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return false;
    }
    const int src = Doc.SelectedLayer;
    InsertLayer(0, 0);
    // InsertLayer saves the undo step and places the new layer above the source at src + 1; if it
    // landed elsewhere, nothing is copied.
    if (Doc.SelectedLayer != src + 1 || src + 1 >= Doc.LayerCount()) return true;
    IconLayer& s = Doc.Layers[size_t(src)];
    IconLayer& n = Doc.Layers[size_t(src + 1)];
    float nl = n.Left, nt = n.Top;
    int32_t nw = n.BaseWidth, nh = n.BaseHeight;
    // CropImage fills the new layer's image from the source and returns its place and size, which
    // become both its current and its Old geometry.
    Filter().CropImage(s.Image, n.Image, s.BaseWidth, s.BaseHeight, Doc.PageWidth, Doc.PageHeight, s.Left, s.Top, nl,
                       nt, nw, nh, true, true);
    n.Left = nl;
    n.Top = nt;
    n.BaseWidth = nw;
    n.BaseHeight = nh;
    n.Width = float(nw);
    n.Height = float(nh);
    n.OldLeft = nl;
    n.OldTop = nt;
    n.OldWidth = float(nw);
    n.OldHeight = float(nh);
    n.Opacity = s.Opacity;
    n.HitRegion = s.HitRegion;  // the source's region: a press that hit the source hits the part
    RefreshLayerPanel();
    Filter().ClearCrop();
    return true;
}

void mForm::DeleteSelection()
{
    // Clears the selected part from the selected layer as one undo step; nothing happens during a
    // drag or when the selection misses the page.
    if (DragState.active || !Doc.HasSelection() || !SelectionOnPage()) return;
    ClearRedo();
    SaveUndo();
    IconLayer& l = *Doc.Selected();
    QImage unused;
    float nl = 0, nt = 0;
    int32_t nw = 0, nh = 0;
    Filter().CropImage(l.Image, unused, l.BaseWidth, l.BaseHeight, Doc.PageWidth, Doc.PageHeight, l.Left, l.Top, nl, nt,
                       nw, nh, true, false);
    // After the crop, the layer's size is reset to its base size.
    l.Width = float(l.BaseWidth);
    l.Height = float(l.BaseHeight);
    Filter().ClearCrop();
    RenderDocument(5, true);
    RefreshLayerPanel();
}

void mForm::m_Del_Click()
{
    if (DragState.active) return;
    // Delete removes the selection's content when a selection exists, or else the whole selected
    // layer.
    if (Filter().SelectionOK()) DeleteSelection();
    else if (Doc.HasSelection()) {
        DeleteIcon(true);
        RenderDocument(5, true);
    }
}
