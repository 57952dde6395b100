// Edit area: the undo history, layer insertion, the layer operations, the layer toolbar and
// the Edit menu. The logic lives in UndoHistory and layerops; this file keeps the controls
// in step.
#include "editor/window/mForm.h"

#include "platform/BitmapPool.h"
#include "platform/BusyPointer.h"

#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

using platform::BusyPointer;

// Opacity, resize and adjustment sliders of the selected layer, enabled when one is selected.
void ShowLayerControls(mForm& f)
{
    if (const IconLayer* l = f.Doc.Selected()) {
        f.ui.CtlScroll21->setValue(num::CInt(l->Opacity * 100.0));
        f.ui.ScaleValue->setText(QString::number(l->ScaleOffset));
        f.ui.ScaleScroll->setValue(num::CInt(l->ScaleOffset + 50));
        f.ShowLayerAdjust(f.Doc.SelectedLayer);
    }
    const bool on = f.Doc.SelectedLayer > -1;
    for (CtlScroll2* s : {f.ui.CtlScroll21, f.ui.HUEscroll, f.ui.BrightnessScroll, f.ui.SaturationScroll, f.ui.ContrastScroll,
                          f.ui.ScaleScroll})
        s->setEnabled(on);
}

}  // namespace

void mForm::WireEdit()
{
    ui.menu_FlipH = FindAction(ui.menu_Edit, QStringLiteral("Flip Horizontal"));
    ui.menu_FlipV = FindAction(ui.menu_Edit, QStringLiteral("Flip Veritcal"));
    ui.m_90CW = FindAction(ui.menu_Edit, QStringLiteral("Rotate 90 CW"));
    ui.m_90CWW = FindAction(ui.menu_Edit, QStringLiteral("Rotate 90 CWW"));
    ui.m_BackOne = FindAction(ui.menu_Edit, QStringLiteral("Back One"));
    ui.m_FowardOne = FindAction(ui.menu_Edit, QStringLiteral("Foward One"));
    ui.m_ToBack = FindAction(ui.menu_Edit, QStringLiteral("To Back"));
    ui.m_ToFront = FindAction(ui.menu_Edit, QStringLiteral("To Front"));
    const char* orders[] = {"Back One", "Foward One", "To Back", "To Front"};
    for (int i = 0; i < 4; ++i) {
        ui.menu_Orders[i] = FindAction(ui.menu_Rightmenu, QString::fromLatin1(orders[i]));
        connect(ui.menu_Orders[i], &QAction::triggered, this, [this, i] { menu_Orders_Click(i); });
    }
    connect(ui.m_Undo, &QAction::triggered, this, &mForm::m_Undo_Click);
    connect(ui.m_Redo, &QAction::triggered, this, &mForm::m_Redo_Click);
    connect(ui.menu_Merge, &QAction::triggered, this, &mForm::menu_Merge_Click);
    connect(ui.menu_FlipH, &QAction::triggered, this, &mForm::menu_FlipH_Click);
    connect(ui.menu_FlipV, &QAction::triggered, this, &mForm::menu_FlipV_Click);
    connect(ui.m_90CW, &QAction::triggered, this, &mForm::m_90CW_Click);
    connect(ui.m_90CWW, &QAction::triggered, this, &mForm::m_90CWW_Click);
    connect(ui.m_BackOne, &QAction::triggered, this, &mForm::m_BackOne_Click);
    connect(ui.m_FowardOne, &QAction::triggered, this, &mForm::m_FowardOne_Click);
    connect(ui.m_ToBack, &QAction::triggered, this, &mForm::m_ToBack_Click);
    connect(ui.m_ToFront, &QAction::triggered, this, &mForm::m_ToFront_Click);
    connect(ui.menu_Edit, &QMenu::aboutToShow, this, &mForm::menu_Edit_Click);
    connect(ui.ToolBarvs4, &ToolBarvs::MouseUp, this,
            [this](short Index, short, short, float, float) { ToolBarvs4_MouseUp(Index); });
}

// ---- undo history ----

void mForm::SaveUndo()
{
    Doc.Modified = -1;
    History.Record(Doc);
    QMetaObject::invokeMethod(this, [this] { History.Trim(Doc); }, Qt::QueuedConnection);
    // SetButtonEnable redraws a button whose state changes, and nothing else.
    ui.ToolBarvs1->SetButtonEnable(6, true);
    ui.ToolBarvs1->SetButtonEnable(7, History.CanRedo());
    ui.m_Undo->setEnabled(true);
    ui.m_Redo->setEnabled(History.CanRedo());
}

void mForm::SaveStrokeUndo(uint64_t layerKey, const canvas::Stroke& stroke, const QRect& changed)
{
    if (!stroke.Whole() && History.RecordStroke(Doc, layerKey, stroke.Before().Cropped(changed))) {
        Doc.Modified = -1;
        ui.ToolBarvs1->SetButtonEnable(6, true);
        ui.ToolBarvs1->SetButtonEnable(7, History.CanRedo());
        ui.m_Undo->setEnabled(true);
        ui.m_Redo->setEnabled(History.CanRedo());
        return;
    }
    // A bitmap the history cannot step in place: the whole layer as the stroke found it.
    const int i = canvas::FindLayer(Doc, layerKey);
    if (i < 0) return;
    QImage drawn = Doc.Layers[size_t(i)].Image;
    Doc.Layers[size_t(i)].Image = stroke.Base(drawn);
    SaveUndo();
    Doc.Layers[size_t(i)].Image = std::move(drawn);
}

void mForm::ClearRedo()
{
    History.ClearRedo();
    ui.ToolBarvs1->SetButtonEnable(7, false);
    ui.m_Redo->setEnabled(false);
}

void mForm::ClearUndo() { History.Clear(); }

void mForm::m_Undo_Click()
{
    if (History.CanUndo()) UndoStep();
}

void mForm::m_Redo_Click()
{
    if (History.CanRedo()) RedoStep();
}

void mForm::UndoStep()
{
    if (Dragging() || !History.CanUndo()) return;  // nothing changes the layers under a drag
    // The adjustment sliders go into the selected layer first, so Redo brings them back.
    if (IconLayer* l = Doc.Selected()) {
        l->Hue = ui.HUEscroll->Value();
        l->Contrast = ui.ContrastScroll->Value();
        l->Brightness = ui.BrightnessScroll->Value();
        l->Saturation = ui.SaturationScroll->Value();
    }
    History.Undo(Doc);
    hitregion::Restored(Doc, m_input.StrokeHitRegion);
    Doc.Modified = -1;
    ShowLayerControls(*this);
    ui.ToolBarvs1->SetButtonEnable(4, Doc.LayerCount() > 0);
    ui.ToolBarvs1->SetButtonEnable(6, History.CanUndo());
    ui.ToolBarvs1->SetButtonEnable(7, true);
    ui.m_Undo->setEnabled(History.CanUndo());
    ui.m_Redo->setEnabled(true);
    ShowLayerCommands();
    RenderDocument(5, true);
    RefreshLayerPanel();
}

void mForm::RedoStep()
{
    if (Dragging() || !History.CanRedo()) return;
    History.Redo(Doc);
    hitregion::Restored(Doc, m_input.StrokeHitRegion);
    Doc.Modified = -1;
    ShowLayerControls(*this);
    ui.ToolBarvs1->SetButtonEnable(4, Doc.LayerCount() > 0);
    ui.ToolBarvs1->SetButtonEnable(6, true);
    ui.ToolBarvs1->SetButtonEnable(7, History.CanRedo());
    ui.m_Undo->setEnabled(true);
    ui.m_Redo->setEnabled(History.CanRedo());
    ShowLayerCommands();
    RenderDocument(5, true);
    RefreshLayerPanel();
}

// ---- layer insertion and the layer operations ----

void mForm::InsertLayer(int32_t width, int32_t height)
{
    if (!layerops::CanInsert(Doc)) return;
    BusyPointer busy;
    ClearRedo();
    SaveUndo();
    layerops::InsertBlank(Doc, width, height);
    ShowLayerControls(*this);
    ShowLayerCommands();
}

void mForm::DeleteIcon(bool isRefresh)
{
    if (!Doc.HasSelection()) return;
    ClearRedo();
    SaveUndo();
    layerops::DeleteSelected(Doc);
    // The panels follow the layer now selected (or none): left showing the removed layer, an
    // Undo would store its slider positions into the layer below.
    ShowLayerControls(*this);
    if (isRefresh) {
        RenderDocument(5, true);
        RefreshLayerPanel();
    }
    ShowLayerCommands();
}

void mForm::ArrangeLayer(int mode)
{
    if (!Doc.HasSelection() || Doc.LayerCount() < 2) return;
    ClearRedo();
    SaveUndo();
    layerops::Arrange(Doc, mode);
    RenderDocument(5, true);
    RefreshLayerPanel();
    ShowLayerCommands();
}

void mForm::FlipRotateLayer(int mode, bool noRedraw)
{
    if (!Doc.HasSelection()) return;
    ClearRedo();
    SaveUndo();
    layerops::FlipRotateSelected(Doc, mode);
    if (!noRedraw) {
        RenderDocument(5, true);
        UpdateLayerThumbnail();
    }
    ShowLayerCommands();
}

void mForm::CombineIcon()
{
    // Refused where the toolbar shows it off; the Edit menu's item has its own, narrower rule.
    if (!layerops::LayerCommands(Doc, false).merge) return;
    BusyPointer busy;
    // The first stroke on the merged layer copies its bitmap for the layer list's row: memory of
    // the merged size is written in the background while the merge is made.
    platform::bitmappool::Prepare(layerops::MergedSize(Doc), QImage::Format_ARGB32);
    // Merged on a copy (its images shared): a merge that cannot be made records nothing.
    IconDocument merged = Doc;
    if (!layerops::MergeDown(merged)) {
        busy.release();
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return;
    }
    ClearRedo();
    SaveUndo();
    Doc.Layers = std::move(merged.Layers);
    Doc.SelectedLayer = merged.SelectedLayer;
    ShowLayerControls(*this);
    RenderDocument(5, true);
    RefreshLayerPanel();
    ShowLayerCommands();
}

void mForm::ReplaceLayerImage(const QImage& image, int32_t width, int32_t height)
{
    layerops::ReplaceImage(Doc, image, width, height);
}

// ---- menu handlers ----

void mForm::menu_Merge_Click()
{
    if (layerops::EditMenu(Doc, false).merge) CombineIcon();  // the layer below visible too
}
void mForm::menu_FlipH_Click() { FlipRotateLayer(layerops::FlipHorizontal, false); }
void mForm::menu_FlipV_Click() { FlipRotateLayer(layerops::FlipVertical, false); }
void mForm::m_90CW_Click() { FlipRotateLayer(layerops::Rotate90CW, false); }
void mForm::m_90CWW_Click() { FlipRotateLayer(layerops::Rotate90CCW, false); }
void mForm::m_BackOne_Click() { ArrangeLayer(layerops::BackOne); }
void mForm::m_FowardOne_Click() { ArrangeLayer(layerops::FowardOne); }
void mForm::m_ToBack_Click() { ArrangeLayer(layerops::ToBack); }
void mForm::m_ToFront_Click() { ArrangeLayer(layerops::ToFront); }

void mForm::menu_Orders_Click(int Index)
{
    switch (Index) {
    case 0: m_BackOne_Click(); break;
    case 1: m_FowardOne_Click(); break;
    case 2: m_ToBack_Click(); break;
    case 3: m_ToFront_Click(); break;
    default: break;
    }
}

void mForm::menu_Edit_Click()
{
    bool clip = false;
    if (ClipboardHasImageHook) {
        clip = ClipboardHasImageHook();
    } else {
        // An owner that does not answer leaves Paste on, so that a paste can say so.
        const ClipOffer offer = AskClipboard();
        clip = offer == ClipOffer::Image || offer == ClipOffer::Unreadable;
    }
    ShowLayerCommands();
    ui.m_Paste->setEnabled(layerops::LayerCommands(Doc, clip).menu.paste);
}

void mForm::ShowLayerCommands()
{
    // Paste also depends on the clipboard, which is read only when the menu opens.
    const layerops::LayerCommandState s = layerops::LayerCommands(Doc, false);
    ui.m_Cut->setEnabled(s.menu.cutCopy);
    ui.m_Copy->setEnabled(s.menu.cutCopy);
    ui.m_BackOne->setEnabled(s.menu.back);
    ui.m_ToBack->setEnabled(s.menu.back);
    ui.m_FowardOne->setEnabled(s.menu.front);
    ui.m_ToFront->setEnabled(s.menu.front);
    for (QAction* a : {ui.menu_FlipH, ui.menu_FlipV, ui.m_90CW, ui.m_90CWW, ui.m_Del}) a->setEnabled(s.menu.layerEdit);
    ui.menu_Merge->setEnabled(s.menu.merge);
    ui.menu_Orders[0]->setEnabled(s.orderBack);
    ui.menu_Orders[2]->setEnabled(s.orderBack);
    ui.menu_Orders[1]->setEnabled(s.orderFront);
    ui.menu_Orders[3]->setEnabled(s.orderFront);
    const std::pair<int16_t, bool> buttons[] = {{2, s.remove}, {3, s.hide}, {5, s.order}, {6, s.merge}};
    bool changed = ui.ToolBarvs4->GetButtonPressState(3) != s.shown;
    for (const auto& [b, on] : buttons) changed = changed || ui.ToolBarvs4->GetButtonEnable(b) != on;
    if (!changed) return;
    for (const auto& [b, on] : buttons) ui.ToolBarvs4->SetButtonEnable(b, on);
    ui.ToolBarvs4->SetButtonPressState(3, s.shown);
    ui.ToolBarvs4->RefreshGO();
}

// ---- layer toolbar ----

void mForm::ToolBarvs4_MouseUp(int16_t Index)
{
    // The canvas shows a crop selection by dimming the page around it: repaint it when one is
    // dropped, also when the command itself changes nothing.
    const bool hadCrop = Filter().SelectionOK();
    Filter().ClearCrop();
    if (hadCrop) RedrawScene();
    switch (Index) {
    case 1:
        if (!Doc.DocumentOpen) break;
        if (!layerops::FitsLimits(Doc, 1, Doc.PageWidth, Doc.PageHeight, layerops::PixelBytes(Doc))) {
            platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
            break;
        }
        InsertLayer(Doc.PageWidth, Doc.PageHeight);
        RenderDocument(5, true);
        RefreshLayerPanel();
        break;
    case 2:
        DeleteIcon(true);
        break;
    case 3:
        // Visibility is saved with the document, so it counts as a change (no undo step).
        if (IconLayer* l = Doc.Selected()) {
            l->Visible = l->Visible ? 0 : -1;
            Doc.Modified = -1;
        }
        RenderDocument(5, true);
        RefreshLayerPanel();
        break;
    case 5:
        ShowLayerCommands();
        ui.menu_Rightmenu->popup(ui.RightPic->mapToGlobal(QPoint(80, ui.ToolBarvs4->y() + ui.ToolBarvs4->height())));
        break;
    case 6:
        CombineIcon();
        break;
    default:
        break;
    }
    ShowLayerCommands();
}
