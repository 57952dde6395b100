// Canvas area: pointer and key input on the canvas, shape drawing, the colour pick and the
// crop selection (mForm_selection.cpp). Tool selection is in mForm_tools.cpp, the clipboard in
// mForm_clipboard.cpp.
#include "editor/window/mForm.h"

#include "editor/document/LayerOps.h"
#include "editor/document/PagePixel.h"
#include "editor/canvas/ShapeDraw.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModMisc.h"
#include "platform/BitmapPool.h"
#include "platform/Numeric.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// ---- the canvas widget's input ----
namespace {
int ButtonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int ShiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

SceneBox::SceneBox(QWidget* parent) : PictureBox(parent, QColor(128, 128, 128))
{
    setMouseTracking(true);  // tool outline and the polygon's rubber line follow the pointer
    setAttribute(Qt::WA_OpaquePaintEvent);  // its opaque ground covers it: the window behind is not painted
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);  // a right press opens the Edit menu itself
}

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

bool SceneBox::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & Qt::ControlModifier) || k->key() == Qt::Key_Delete) emit ShortcutComing();
    }
    return PictureBox::event(e);
}

void SceneBox::focusOutEvent(QFocusEvent* e)
{
    PictureBox::focusOutEvent(e);
    emit ReleaseLost();
}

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
    connect(ui.Scene, &SceneBox::MouseDown, this, &mForm::Scene_MouseDown);
    connect(ui.Scene, &SceneBox::MouseMove, this, &mForm::Scene_MouseMove);
    connect(ui.Scene, &SceneBox::MouseUp, this, &mForm::Scene_MouseUp);
    connect(ui.Scene, &SceneBox::KeyDown, this, &mForm::Scene_KeyDown);
    connect(ui.Scene, &SceneBox::ReleaseLost, this, &mForm::Scene_ReleaseLost);
    // The Edit menu's shortcuts (Cut, Copy, Delete) follow the document as it is when the key
    // comes, not as it was when the menu last opened; Paste's follows the clipboard (WirePaste).
    connect(ui.Scene, &SceneBox::ShortcutComing, this, &mForm::ShowLayerCommands);
    connect(ui.m_Cut, &QAction::triggered, this, &mForm::m_Cut_Click);
    connect(ui.m_Copy, &QAction::triggered, this, &mForm::m_Copy_Click);
    connect(ui.m_Paste, &QAction::triggered, this, &mForm::m_Paste_Click);
    WirePaste();
    connect(ui.m_Del, &QAction::triggered, this, &mForm::m_Del_Click);
    connect(ui.ToolBarvs2, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs2_MouseUp(i); });
    connect(ui.ToolBarvs3, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs3_MouseUp(i); });
    connect(ui.ToolBarvs5, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs5_MouseUp(i); });
    connect(ui.ToolBarvs6, &ToolBarvs::MouseUp, this, [this](short i, short, short, float, float) { ToolBarvs6_MouseUp(i); });
    connect(ui.m_Selection, &QAction::triggered, this, &mForm::m_Selection_Click);
    connect(ui.m_Pencil, &QAction::triggered, this, &mForm::m_Pencil_Click);
    connect(ui.m_Line, &QAction::triggered, this, &mForm::m_Line_Click);
    connect(ui.m_Ellipse, &QAction::triggered, this, &mForm::m_Ellipse_Click);
    connect(ui.m_Rectangle, &QAction::triggered, this, &mForm::m_Rectangle_Click);
    connect(&Timer5, &QTimer::timeout, this, &mForm::Timer5_Timer);
    connect(&Timer6, &QTimer::timeout, this, &mForm::Timer6_Timer);
}

canvas::PageView mForm::SceneView() const
{
    return canvas::MakePageView(ui.Scene->width(), ui.Scene->height(), Doc.PageWidth, Doc.PageHeight, Zoom.Factor,
                                ui.Hs1->value(), ui.Hs1->maximum(), ui.Vs1->value(), ui.Vs1->maximum());
}

// ---- keys ----
bool mForm::SceneKeyActs(int KeyCode) const
{
    switch (KeyCode) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete: return Doc.HasSelection();
    default: return false;
    }
}

void mForm::Scene_KeyDown(int KeyCode, int)
{
    if (!Doc.HasSelection()) {
        ShowTips(15, false);
        return;
    }
    if (m_input.Drag.active) return;  // nothing changes the layers under a drag
    int dx = 0, dy = 0;
    switch (KeyCode) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete: m_Del_Click(); return;
    default: return;
    }
    ClearRedo();
    SaveUndo();
    IconLayer& moved = *Doc.Selected();
    moved.Left += float(dx);
    moved.Top += float(dy);
    RenderDocument(5, true);
}

// ---- pointer ----
void mForm::Scene_MouseDown(int Button, int Shift, float X, float Y)
{
    if (m_input.Drag.active) {
        // A press while the drag's button is held is ignored; a new left press means the
        // release was lost, so the drag ends first as a release would.
        if (Button != 1) return;
        Scene_ReleaseLost();
    }
    if (!(Zoom.Factor > 0)) return;
    m_input.MouseDownX = X;
    m_input.MouseDownY = Y;
    if (ui.ToolBarvs3->isVisible()) ui.ToolBarvs3->setVisible(false);
    if (Button != 1) {
        if (Tools.Current == canvas::PolygonSelection) ClosePolygon();
        else ui.menu_Edit->popup(ui.Scene->mapToGlobal(QPoint(num::CLng(X), num::CLng(Y))));
        HideTipsAtNextTick();
        return;
    }
    if (Doc.LayerCount() == 0) return;
    const canvas::PageView v = SceneView();
    if (!v.Usable()) return;

    switch (Tools.Current) {
    case canvas::Move:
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
            m_input.Drag.Start(Tools.Current, Doc.SelectedLayer, X, Y);
            m_input.Drag.layerKey = l->Key;
            // The layer list's row shows the stroke-start bitmap while the stroke draws on the
            // layer's. A bitmap the history holds too (after Ctrl+Z of a whole-layer step) is
            // copied for the layer at the first write, so the row keeps it as it is; otherwise
            // the row takes a copy of its own (memory from the bitmap pool, back there at the
            // release for the next stroke).
            QImage row = l->Image;
            if (!History.Holds(row.cacheKey())) platform::bitmappool::Detach(row);
            ui.LayerPanel->UpdateImage(row, num::CLng(l->Width), num::CLng(l->Height), Doc.SelectedLayer, LayerRowOpacity(*l),
                                       l->Visible != 0);
            m_input.Drag.stroke.Begin(l->Image);
            if (Tools.Current == canvas::Pencil) {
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
            ClearRedo();
            SaveUndo();
            m_input.Drag.Start(Tools.Current, Doc.SelectedLayer, X, Y);
            IconLayer& l = *Doc.Selected();
            m_input.Drag.layerKey = l.Key;
            const QPoint p = v.ToLayer(l, X, Y);
            float px = float(p.x()), py = float(p.y());
            bool flag = false;
            AdjustLayerPixels(Tools.Current == canvas::PencilEraser ? 3 : 6, l.Image, px, py, flag);
        }
        break;
    case canvas::RectSelection:
    case canvas::EllipseSelection:
    case canvas::PolygonSelection: SelectionPress(Button, Shift, X, Y); break;
    default: break;
    }
    const bool on = Doc.HasSelection();
    for (CtlScroll2* s : {ui.CtlScroll21, ui.ScaleScroll, ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll})
        s->setEnabled(on);
    HideTipsAtNextTick();
}

void mForm::MoveToolHitTest(const canvas::PageView& v, float X, float Y)
{
    if (IconLayer* l = Doc.Selected()) {
        m_input.Drag.Start(canvas::Move, Doc.SelectedLayer, X, Y);
        m_input.Drag.layerKey = l->Key;
        m_input.Drag.startLeft = l->Left;
        m_input.Drag.startTop = l->Top;
    }
    const QPoint p = v.ToDocument(X, Y);
    const int hit = hitregion::TopLayerAt(Doc, p);
    bool anyVisible = false;
    for (const IconLayer& l : Doc.Layers) anyVisible = anyVisible || l.Visible;
    if (hit >= 0) {
        Doc.SelectedLayer = int16_t(hit);
        const IconLayer& l = Doc.Layers[size_t(hit)];
        m_input.Drag.Start(canvas::Move, hit, X, Y);
        m_input.Drag.layerKey = l.Key;
        m_input.Drag.startLeft = l.Left;
        m_input.Drag.startTop = l.Top;
        ui.CtlScroll21->setValue(num::CInt(l.Opacity * 100.0));
        ui.ScaleScroll->setValue(int16_t(l.ScaleOffset + 50));
        ui.ScaleValue->setText(QString::number(l.ScaleOffset));
        ShowLayerAdjust(hit);
    } else if (anyVisible) {
        Doc.SelectedLayer = -1;
        m_input.Drag.Finish();
    }
    ui.LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    UpdateLayerThumbnail();  // the layer toolbar and the Edit menu follow the selection there
}

void mForm::Scene_MouseMove(int Button, int Shift, float X, float Y)
{
    // The drag's button is up without a release having come: finish it first.
    if (m_input.Drag.active && !(Button & 1)) Scene_ReleaseLost();
    if (X == m_input.LastMoveX && Y == m_input.LastMoveY && Tools.Current != canvas::PolygonSelection) return;
    m_input.LastMoveX = X;
    m_input.LastMoveY = Y;
    const canvas::PageView v = SceneView();
    if (!v.Usable()) return;

    if (!m_input.Drag.active) {
        if (Tools.Current == canvas::PolygonSelection) {
            if (m_input.PolygonPoints.empty()) return;
            const QPointF last = v.ToCanvas(m_input.PolygonPoints.back());
            ui.Scene->Line2 = QLine(num::CLng(last.x()), num::CLng(last.y()), num::CLng(X), num::CLng(Y));
            ui.Scene->Line2Visible = true;
            ui.Scene->update();
        }
        ShowToolOutline(v, X, Y);
        return;
    }
    m_input.Drag.lastX = X;
    m_input.Drag.lastY = Y;
    if (X != m_input.Drag.rawDownX || Y != m_input.Drag.rawDownY) m_input.Drag.moved = true;
    if (canvas::IsSelection(m_input.Drag.tool)) {
        SelectionMove(v, X, Y);
        ShowToolOutline(v, X, Y);
        return;
    }
    // Every other drag works on the layer it started on, and on nothing else.
    IconLayer* held = DragLayer();
    if (!held) {
        m_input.Drag.Finish();
        return;
    }
    IconLayer& l = *held;
    switch (m_input.Drag.tool) {
    case canvas::Move:
        l.Left = canvas::DraggedPosition(m_input.Drag.startLeft, m_input.Drag.downX, X, v.zoom);
        l.Top = canvas::DraggedPosition(m_input.Drag.startTop, m_input.Drag.downY, Y, v.zoom);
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
        if (ModMisc::Distance({m_input.MouseDownX, m_input.MouseDownY}, {X, Y}) > 20.0) {
            const QPoint p = v.ToLayer(l, X, Y);
            float px = float(p.x()), py = float(p.y());
            bool flag = false;
            AdjustLayerPixels(6, l.Image, px, py, flag);
            m_input.MouseDownX = X;
            m_input.MouseDownY = Y;
        }
        break;
    default:
        if (canvas::IsStroke(m_input.Drag.tool)) {
            DrawShape(l.Image, X, Y, false, Shift, false);
            RenderDocument(5, true);
        }
        break;
    }
    ShowToolOutline(v, X, Y);
}

void mForm::ShowToolOutline(const canvas::PageView& v, float X, float Y)
{
    if (Tools.Current == canvas::Move) return;
    // The canvas pixels that show the page pixel (or the brush around it) under the pointer.
    const QRect before = ui.Scene->Shape2Visible ? ui.Scene->Shape2 : QRect();
    const QPoint d = v.ToDocument(X, Y);
    if (Tools.Current == canvas::BrushEraser) {
        // The disc the eraser clears around that pixel: its box of bitmap pixels around the one
        // shown there, as the page shows them.
        const int size = std::max(1, int(ui.CtlScroll23->Value()));
        QRect box = ClsFilters::EraseToolBox(d.x(), d.y(), size);
        if (const IconLayer* l = Doc.Selected()) {
            const render::Placement at = render::Place(*l);
            box = at.Shows(ClsFilters::EraseToolBox(at.SourceX(d.x()), at.SourceY(d.y()), size));
        }
        ui.Scene->Shape2 = v.ToCanvas(box);
    } else {
        ui.Scene->Shape2 = v.ToCanvas(QRect(d, QSize(1, 1)));
    }
    ui.Scene->Shape2Visible = true;
    if (before != ui.Scene->Shape2) ui.Scene->update(QRegion(before.adjusted(-1, -1, 1, 1)) + ui.Scene->Shape2.adjusted(-1, -1, 1, 1));
}

void mForm::Scene_MouseUp(int Button, int Shift, float X, float Y)
{
    if (m_input.Drag.active && Button != 1) return;  // another button let go during the drag
    bool toStep3 = false;
    if (m_input.Drag.active) {
        const canvas::PageView v = SceneView();
        const int tool = m_input.Drag.tool;
        const bool sameLayer = DragLayer() != nullptr;
        if (canvas::IsSelection(tool)) {
            if (tool != canvas::PolygonSelection && v.Usable()) SelectionRelease(v, X, Y);
            toStep3 = true;
        } else if (!sameLayer || !v.Usable()) {
            toStep3 = true;  // the layer went away under the drag: nothing to finish
        } else if (tool == canvas::Move) {
            if (X != m_input.Drag.downX || Y != m_input.Drag.downY) {
                IconLayer* l = DragLayer();
                const float newLeft = canvas::DraggedPosition(m_input.Drag.startLeft, m_input.Drag.downX, X, v.zoom);
                const float newTop = canvas::DraggedPosition(m_input.Drag.startTop, m_input.Drag.downY, Y, v.zoom);
                ClearRedo();
                l->Left = m_input.Drag.startLeft;  // the step holds the place before the drag
                l->Top = m_input.Drag.startTop;
                SaveUndo();
                l = DragLayer();
                l->Left = newLeft;
                l->Top = newTop;
                hitregion::Rebuild(*l);
                RenderDocument(5, true);
                toStep3 = true;
            }
        } else if (canvas::IsStroke(tool)) {
            // The final shape goes on the bitmap the previews were drawn on; the step records
            // the layer as the stroke found it: the pixels the stroke changed, as they were.
            IconLayer& l = *DragLayer();
            DrawShape(l.Image, X, Y, tool != canvas::Pencil, Shift, true);
            ClearRedo();
            SaveStrokeUndo(l.Key, m_input.Drag.stroke, m_input.Drag.strokeChanged);
            IconLayer& drawn = *DragLayer();
            hitregion::Refresh(drawn, Doc.Layers, m_input.StrokeHitRegion);
            m_input.Drag.strokePoints.clear();
            UpdateLayerThumbnail();
            m_input.Drag.stroke.End();
            // The next stroke's copy: the row's came back to the pool just now, unless the
            // layer took it (its bitmap was shared); then one is written in the background.
            platform::bitmappool::Prepare(drawn.Image.size(), QImage::Format_ARGB32);
        } else if (tool == canvas::PencilEraser || tool == canvas::BrushEraser) {
            UpdateLayerThumbnail();
            toStep3 = true;
        }
    }
    if (!toStep3) {
        RenderDocument(5, true);
        if (Doc.HasSelection()) {
            m_input.Drag.Finish();
            return;
        }
    }
    if (ui.CtlTips1->isVisible()) {
        ui.CtlTips1->setVisible(false);
        Timer2.stop();
    }
    m_input.Drag.Finish();
}

void mForm::Scene_ReleaseLost()
{
    if (!m_input.Drag.active) return;
    Scene_MouseUp(1, 0, m_input.Drag.lastX, m_input.Drag.lastY);
}

// ---- drawing ----
IconLayer* mForm::DragLayer()
{
    const int i = canvas::FindLayer(Doc, m_input.Drag.layerKey);
    if (i < 0) return nullptr;
    // The erasers work through the selected layer: another selection ends their drag.
    const bool throughSelection = m_input.Drag.tool == canvas::PencilEraser || m_input.Drag.tool == canvas::BrushEraser;
    if (throughSelection && i != Doc.SelectedLayer) return nullptr;
    return &Doc.Layers[size_t(i)];
}

void mForm::DrawShape(QImage& Image, float X, float Y, bool antialias, int Shift, bool IsFinal)
{
    const IconLayer* l = m_input.Drag.active ? DragLayer() : Doc.Selected();
    if (!l) return;
    const canvas::PageView v = SceneView();
    shapes::ShapeParams p;
    p.tool = m_input.Drag.active ? m_input.Drag.tool : Tools.Current;
    p.from = v.ToLayer(*l, m_input.Drag.downX, m_input.Drag.downY);
    p.to = v.ToLayer(*l, X, Y);
    p.shift = int16_t(Shift);
    p.isFinal = IsFinal;
    p.antialias = antialias;
    p.fillType = Tools.FillType;
    p.c0 = ColorSlots[0];
    p.c1 = ColorSlots[1];
    p.currentSlot = SelectedSlot;
    p.penWidth = std::clamp(ui.LineWidth->ColorValue(), 1, 255);
    canvas::Stroke& stroke = m_input.Drag.stroke;
    if (m_input.Drag.active && stroke.Active() && &Image == &l->Image) {
        // A stroke's step changes only where the last one drew and where this one draws.
        const QRect area = stroke.Area(Image, p, m_input.Drag.strokePoints);
        m_input.Drag.strokeChanged |= area;
        Doc.Layers.Write(canvas::FindLayer(Doc, m_input.Drag.layerKey), area,
                         [&] { stroke.Draw(Image, p, m_input.Drag.strokePoints); });
        return;
    }
    shapes::DrawShape(Image, p, m_input.Drag.strokePoints);
}

// ---- colour pick ----
void mForm::PickColor(float X, float Y)
{
    // The exact composite of the page pixel shown there, not the view buffer's premultiplied copy.
    const std::optional<QPoint> p = canvas::ShownPagePixel(QSize(Doc.PageWidth, Doc.PageHeight), SceneView(), X, Y);
    const uint32_t c = p ? render::ComposedPixel(Doc, Filter(), *p) : 0;
    ColorSlot& slot = ColorSlots[size_t(SelectedSlot)];
    slot = c;
    ui.ColorOpacity->setValue(num::CInt(colorslots::Alpha(c) / 2.55));
    DrawColorSwatch(ui.ForeColorOLE[SelectedSlot], slot, 2);
}
