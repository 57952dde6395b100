// Tool selection: the tool toolbar, its three flyouts, the hidden Tool menu and the brush
// panel that slides in for the brush eraser.
#include "editor/window/mForm.h"

#include "editor/window/EditorArt.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <cmath>

namespace {
// Places a flyout beside the released tool button: moved there and shown, or toggled when
// the same button is released again.
void PlaceFlyout(ToolBarvs* flyout, ToolBarvs* column, bool sameButton)
{
    // As wide as its buttons: the layout of the drawing gives their places.
    flyout->RefreshGO();
    qreal right = 0;
    for (size_t i = 0; i < flyout->Records().size(); ++i) right = std::max(right, flyout->ButtonRect(int(i)).right());
    const int w = int(std::ceil(right)) + 4;
    if (w > flyout->width()) {
        flyout->resize(w, flyout->height());
        flyout->RefreshGO();
    }
    flyout->move(column->x() + column->width() + 1, column->y() + num::CLng(column->refTopValue()));
    flyout->setVisible(sameButton ? !flyout->isVisible() : true);
    if (flyout->isVisible()) flyout->raise();
}
}  // namespace

void mForm::ToolBarvs2_MouseUp(int Index)
{
    const canvas::ToolButton b = canvas::ToolButtonInfo(Index);
    // 1: exactly one button looks pressed.
    for (int i = 1; i <= 12; ++i) ui.ToolBarvs2->SetButtonPressState(int16_t(i), i == Index && b.real);
    if (!b.real) ui.ToolBarvs2->SetButtonPressState(int16_t(PressedToolButton), true);
    ui.ToolBarvs2->RefreshGO();
    if (!b.real) return;  // split lines change nothing

    // 2: sliders, frame, brush panel, tool, crop, pointer.
    ui.LineWidth->setEnabled(b.penWidth);
    ui.ColorOpacity->setEnabled(b.opacity);
    if (Index != 2) ui.Scene->SelectedShapeVisible = Index != 1 && Index != 11 && Index != 12;
    if (Index != 12 && Tools.BrushPanelState == QLatin1String("open")) Tools.BrushPanelState = QStringLiteral("close");
    if (b.code >= 0) Tools.Current = b.code;
    if (b.clearsCrop) Filter().ClearCrop();
    ui.Scene->setCursor(art::Cursor(QString::fromLatin1(b.cursor)));
    // 3: the move tool shows no outline.
    if (Index == 1) ui.Scene->Shape2Visible = false;
    // 4: the eraser takes the flyout's last choice.
    if (Index == 12) {
        ui.ColorOpacity->setValue(0);
        if (Tools.EraserChoice == QLatin1String("1")) {
            Tools.Current = canvas::BrushEraser;
            Tools.BrushPanelState = QStringLiteral("open");
        } else {
            Tools.Current = canvas::PencilEraser;
            Tools.BrushPanelState = QStringLiteral("close");
        }
    }
    // 5: the selection tool takes the shape flyout's choice.
    if (Index == 2) {
        Tools.Current = ui.ToolBarvs5->ButtonIndex() + 8;
        ui.Scene->SelectedShape = QRect();
        ui.Scene->SelectedShapeVisible = Doc.LayerCount() > 0 && Tools.Current != canvas::PolygonSelection;
        if (Tools.Current == canvas::RectSelection) ui.Scene->SelectedShapeKind = 0;
        else if (Tools.Current == canvas::EllipseSelection) ui.Scene->SelectedShapeKind = 2;
        if (!Filter().SelectionOK()) Filter().CreateCrop();
    }
    // The tip of the tool now set; the brush eraser's goes at the next tick.
    if (b.tip) ShowTips(b.tip, false);
    if (Index == 12 && Tools.Current == canvas::BrushEraser) HideTipsAtNextTick();
    ui.Scene->update();
    // 7: repaint.
    if (Doc.LayerCount() > 0) RedrawScene();
    // 8: flyouts.
    const bool same = Index == PressedToolButton;
    if (b.fillFlyout) PlaceFlyout(ui.ToolBarvs3, ui.ToolBarvs2, same);
    else ui.ToolBarvs3->setVisible(false);
    if (Index == 2) PlaceFlyout(ui.ToolBarvs5, ui.ToolBarvs2, same);
    else ui.ToolBarvs5->setVisible(false);
    if (Index == 12) PlaceFlyout(ui.ToolBarvs6, ui.ToolBarvs2, same);
    else ui.ToolBarvs6->setVisible(false);
    // 9: the opacity slider shows the current colour's opacity (not for the pencil eraser).
    if (Tools.Current != canvas::PencilEraser)
        ui.ColorOpacity->setValue(num::CInt(colorslots::Alpha(ColorSlots[size_t(SelectedSlot)]) / 2.55));
    // 10: outline form.
    ui.Scene->Shape2Kind = Tools.Current == canvas::BrushEraser ? 3 : 0;
    // 11: the brush panel slides when the eraser is entered or left.
    if (PressedToolButton == 12 || Index == 12) Timer5.start();
    // 12.
    PressedToolButton = int16_t(Index);
    ui.Scene->setFocus();
}

void mForm::ToolBarvs3_MouseUp(int Index)
{
    ui.ToolBarvs3->SetButtonPressState(int16_t(Tools.FillType + 1), false);
    ui.ToolBarvs3->SetButtonPressState(int16_t(Index), true);
    ui.ToolBarvs3->RefreshGO();
    ui.ToolBarvs3->setVisible(false);
    if (Index >= 1 && Index <= 4) Tools.FillType = Index - 1;
}

void mForm::ToolBarvs5_MouseUp(int Index)
{
    for (int i = 1; i <= 3; ++i) ui.ToolBarvs5->SetButtonPressState(int16_t(i), false);
    ui.ToolBarvs5->SetButtonPressState(int16_t(Index), true);
    ui.ToolBarvs5->setButtonIndex(Index);  // the choice the tool button takes next time
    ui.ToolBarvs5->RefreshGO();
    ui.ToolBarvs5->setVisible(false);
    Tools.Current = Index + 8;
    if (Index == 1) ui.Scene->SelectedShapeKind = 0;
    else if (Index == 2) ui.Scene->SelectedShapeKind = 2;
    else if (Index == 3) ui.Scene->SelectedShapeVisible = false;
    ui.Scene->update();
    if (!Filter().SelectionOK()) Filter().CreateCrop();
    if (Doc.LayerCount() > 0) RedrawScene();
    ui.Scene->setCursor(art::Cursor(QStringLiteral("LINE")));
}

void mForm::ToolBarvs6_MouseUp(int Index)
{
    if (Index == 1) {
        Tools.Current = canvas::BrushEraser;
        Tools.BrushPanelState = QStringLiteral("open");
        ui.Scene->Shape2Kind = 3;
    } else {
        Tools.Current = canvas::PencilEraser;
        Tools.BrushPanelState = QStringLiteral("close");
        ui.Scene->Shape2Kind = 0;
    }
    ui.ToolBarvs6->SetButtonPressState(1, false);
    ui.ToolBarvs6->SetButtonPressState(2, false);
    ui.ToolBarvs6->SetButtonPressState(int16_t(Index), true);
    Tools.EraserChoice = QString::number(Index);
    ui.ToolBarvs6->RefreshGO();
    ui.ToolBarvs6->setVisible(false);
    ShowTips(4, false);
    Timer5.start();
}

// ---- the hidden Tool menu ----
void mForm::UncheckToolMenus()
{
    for (QAction* a : {ui.m_Selection, ui.m_Pencil, ui.m_Line, ui.m_Ellipse, ui.m_Rectangle}) a->setChecked(false);
}

namespace {
struct MenuTool {
    int32_t code;
    bool lineWidth;
    bool opacity;
};
}  // namespace

static void ApplyMenuTool(mForm& f, QAction* item, MenuTool t)
{
    f.UncheckToolMenus();
    item->setChecked(true);
    f.ui.LineWidth->setEnabled(t.lineWidth);
    f.ui.ColorOpacity->setEnabled(t.opacity);
    f.Tools.Current = t.code;
}

void mForm::m_Selection_Click() { ApplyMenuTool(*this, ui.m_Selection, {canvas::Move, false, false}); }
void mForm::m_Pencil_Click() { ApplyMenuTool(*this, ui.m_Pencil, {canvas::Pencil, false, true}); }
void mForm::m_Line_Click() { ApplyMenuTool(*this, ui.m_Line, {canvas::Line, true, true}); }
void mForm::m_Ellipse_Click() { ApplyMenuTool(*this, ui.m_Ellipse, {canvas::Ellipse, true, true}); }
void mForm::m_Rectangle_Click() { ApplyMenuTool(*this, ui.m_Rectangle, {canvas::Rectangle, true, true}); }

// ---- brush panel ----
void mForm::Timer5_Timer()
{
    const bool open = Tools.BrushPanelState != QLatin1String("close");
    const int before = ui.BrushPanel->y();
    const canvas::SlideStep s = canvas::BrushSlide(before, open, ui.BottomTips->height());
    if (s.top != before) ui.BrushPanel->move(ui.BrushPanel->x(), s.top);
    if (s.running) return;
    Timer5.stop();
    // Each slide that ends open blinks the highlight once, also when the panel was open
    // already (Brush Eraser chosen again): the blink shows where the brush is set.
    if (open) {
        Tools.BlinkCount = 0;
        Timer6.start();
    }
}

void mForm::Timer6_Timer()
{
    ui.Shape3->setVisible(!ui.Shape3->isVisible());
    if (++Tools.BlinkCount >= 6) {
        ui.Shape3->setVisible(false);
        Timer6.stop();
        Tools.BlinkCount = 0;
    }
}
