// File area: New, Open, Import, Save, Save As and the hand-off of a document at start.
#include "editor/mForm.h"

#include "controls/dialogs/FrmPage.h"
#include "imaging/ClsFilters.h"

#include <QAction>
#include <QScrollBar>

void mForm::WireFile()
{
    // Only New is connected in this file.
    connect(m_New, &QAction::triggered, this, &mForm::m_New_Click);
}

void mForm::m_New_Click()
{
    // AskSaveChanges returning 0 aborts. 2 saves first and aborts if the save returns false. Any
    // other value discards the changes.
    if (Doc.Modified) {
        const int v = AskSaveChanges();
        if (v == 0) return;
        if (v == 2 && !m_Save_Click()) return;
    }
    Timer1.stop();
    FrmPage page(this);
    page.exec();
    if (page.Cancel()) return;
    // NewDocument with a blank layer calls InsertLayer, whose SaveUndo sets Modified back to -1,
    // so the new page starts as modified.
    Doc.Modified = 0;
    NewDocument(page.pageWidth(), page.pageHeight(), true);
    Scene->Tag = QStringLiteral("Exist");
}

// Clears the layers and undo history, sets the page size and leaves no selection. SlidersLocked
// stays -1 while the scroll bars, sliders and toolbars are reset, and returns to 0 before the
// blank layer is added.
void mForm::NewDocument(int32_t width, int32_t height, bool addBlankLayer)
{
    Doc.Layers.clear();
    ClearUndo();
    setWindowTitle(QStringLiteral("Marwenly Vellumcraft - Project *"));
    ZoomFactor = 0;
    Doc.DocumentPath.clear();
    Doc.PageHeight = height;
    Doc.SelectedLayer = -1;
    SlidersLocked = -1;
    Doc.DocumentOpen = -1;
    Doc.PageWidth = width;
    CtlScroll1->setColorValue(width);
    CtlScroll2_->setColorValue(height);
    CtlScroll1->setEnabled(true);
    CtlScroll2_->setEnabled(true);
    ScaleScroll->setValue(50);
    CtlScroll21->setValue(0);
    for (QAction* a : {m_Import, m_Save, m_Export}) a->setEnabled(true);
    for (QAction* a : {m_Undo, m_Redo, m_Blur, m_Sharpen}) a->setEnabled(false);
    Vs1->setEnabled(false);
    Hs1->setEnabled(false);
    for (CtlScroll2* s : {CtlScroll21, HUEscroll, BrightnessScroll, SaturationScroll, ContrastScroll, ScaleScroll})
        s->setEnabled(false);
    Vs1->setMaximum(10);
    Vs1->setValue(5);
    Hs1->setMaximum(10);
    Hs1->setValue(5);
    // Hue 0, brightness 50, saturation 40 and contrast 50, the same defaults CopySelection gives a
    // cropped layer.
    SetAdjustSliders(0, 50, 40, 50);
    ToolBarvs1->SetButtonEnable(3, true);
    ToolBarvs1->SetButtonEnable(4, false);
    ToolBarvs1->SetButtonEnable(6, false);
    ToolBarvs1->SetButtonEnable(7, false);
    ToolBarvs1->SetButtonEnable(10, true);
    ToolBarvs1->SetButtonEnable(9, true);
    ToolBarvs1->SetButtonEnable(11, true);
    ToolBarvs1->SetButtonPressState(11, true);
    ToolBarvs1->RefreshGO();
    ToolBarvs4->SetButtonEnable(1, true);
    ToolBarvs4->SetButtonEnable(2, false);
    ToolBarvs4->SetButtonEnable(3, false);
    ToolBarvs4->SetButtonPressState(3, false);
    ToolBarvs4->SetButtonPressState(4, false);
    ToolBarvs4->RefreshGO();
    Timer7.stop();
    Timer7Tag = QStringLiteral("0");
    LayerPanel->Clean();
    Filter().ClearCrop();
    SlidersLocked = 0;
    // The blank layer is the size of the page and becomes the first undo step.
    if (addBlankLayer) InsertLayer(Doc.PageWidth, Doc.PageHeight);
    RenderDocument(5, false);
    RefreshLayerPanel();
    ShowTips(1, false);
    StartZoomAnimation();
}

bool mForm::LoadDocument() { return false; }

bool mForm::m_Save_Click() { return false; }
