// Page size, layer opacity and brush sliders; closing the tip balloons and the tips strip.
#include "editor/window/mForm.h"

#include "editor/document/DocLimits.h"
#include "platform/Numeric.h"

#include <QLabel>
#include <algorithm>

// A page side takes what a document may hold (the page a larger image or document opened
// with among it), so the boxes never cut an opened page down.
static void ClampPageSide(CtlScroll* box)
{
    const int v = box->ColorValue();
    const int side = std::clamp(v, 1, int(doclimits::kMaxSide));
    if (side != v) box->setColorValue(side);  // raises Change again, nested, in range
}

void mForm::CtlScroll1_Change()
{
    if (PageSize.SlidersLocked) return;
    PageSize.Marker = QStringLiteral("Change");
    ClampPageSide(ui.CtlScroll1);
    // The page size is saved with the document: a change is a change to it.
    if (Doc.PageWidth != ui.CtlScroll1->ColorValue() && Doc.DocumentOpen) Doc.Modified = -1;
    Doc.PageWidth = ui.CtlScroll1->ColorValue();
    RenderDocument(5, true);
}

void mForm::CtlScroll2_Change()
{
    if (PageSize.SlidersLocked) return;
    PageSize.Marker = QStringLiteral("Change");
    ClampPageSide(ui.CtlScroll2_);
    if (Doc.PageHeight != ui.CtlScroll2_->ColorValue() && Doc.DocumentOpen) Doc.Modified = -1;
    Doc.PageHeight = ui.CtlScroll2_->ColorValue();
    RenderDocument(5, true);
}

void mForm::CtlScroll21_MouseDown()
{
    ClearRedo();
    SaveUndo();
}

void mForm::CtlScroll21_Change()
{
    IconLayer* l = Doc.Selected();
    if (!l) return;
    l->Opacity = float(num::CLng(ui.CtlScroll21->Value()) / 100.0);
    RenderDocument(5, true);
}

void mForm::CtlScroll21_MouseUp()
{
    RenderDocument(5, true);
    UpdateLayerThumbnail();
    ShowTips(2, false);
    ui.Scene->setFocus();
}

void mForm::CtlScroll22_Change() { ui.BrushOpacity->setText(QString::number(ui.CtlScroll22->Value()) + QStringLiteral("%")); }

void mForm::CtlScroll23_Change() { ui.BrushSize->setText(QString::number(ui.CtlScroll23->Value())); }

void mForm::CtlTips1_CloseClick()
{
    ui.CtlTips1->setVisible(false);
    const float rest = float(ui.BottomTips->y()) - float(ui.BottomCloseTips->height());
    if (float(ui.BottomCloseTips->y()) != rest) Timer3.start();
    else Timer3.stop();
}

void mForm::CtlTips2_CloseClick()
{
    ui.CtlTips2->setVisible(false);
    const float rest = float(ui.BottomTips->y()) - float(ui.BottomCloseTips->height());
    if (float(ui.BottomCloseTips->y()) != rest) Timer3.start();
    else Timer3.stop();
}

void mForm::CloseTips_Click() { ui.BottomCloseTips->setVisible(false); }

void mForm::Timer3_Timer()
{
    // Slides the strip up one pixel a tick until it rests on top of the properties box.
    ui.BottomCloseTips->move(ui.BottomCloseTips->x(), ui.BottomCloseTips->y() - 1);
    if (ui.BottomCloseTips->y() <= ui.BottomTips->y() - ui.BottomCloseTips->height()) Timer3.stop();
}
