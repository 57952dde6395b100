// Context tips: ShowTips places the two balloons, Timer2 hides them again, Help/Tips
// switches them.
#include "editor/window/mForm.h"

#include "editor/guide/TipsTable.h"

#include <QAction>
#include <QScrollBar>
#include <algorithm>

void mForm::ShowTips(int TipsValue, bool ShowLayerTips)
{
    Tips.Ticks = 0;
    tips::Inputs in;
    in.tip = TipsValue;
    in.showLayerTips = ShowLayerTips;
    in.tipsOn = Tips.On;
    if (Tips.On != 1) return;
    in.tool = Tools.Current;
    in.layerCount = Doc.LayerCount();
    in.layerListVisible = !LayerPanel->isHidden();
    if (const IconLayer* l = Doc.Selected()) in.selectedLayer = QRectF(l->Left, l->Top, l->Width, l->Height);
    in.zoom = Zoom.Factor;
    in.pageWidth = Doc.PageWidth;
    in.pageHeight = Doc.PageHeight;
    in.text1 = CtlTips1->TipString();
    in.text2 = CtlTips2->TipString();
    tips::Places& p = in.at;
    p.ToolBar1Top = ToolBarvs1->y();
    p.ToolBar1Height = ToolBarvs1->height();
    p.RightPic = RightPic->pos();
    p.ToolBar4 = ToolBarvs4->pos();
    p.LayerPanelTop = LayerPanel->y();
    p.Opacity = CtlScroll21->geometry();
    p.ToolBar2 = ToolBarvs2->pos();
    p.BottomTips = BottomTips->pos();
    p.ForeColor0Left = ForeColorOLE[0]->x();
    p.Title4Height = CtlTitle4->height();
    p.Tips2Height = CtlTips2->height();
    p.Scene = Scene->geometry();
    p.HsValue = Hs1->value();
    p.HsMax = Hs1->maximum();
    p.VsValue = Vs1->value();
    p.VsMax = Vs1->maximum();

    // A balloon placed past an edge is moved back inside the window, close box and all.
    const auto place = [this](CtlTips* b, QPoint at) {
        const QSize room = Surface->size() - b->size();
        b->move(std::clamp(at.x(), 0, std::max(0, room.width())), std::clamp(at.y(), 0, std::max(0, room.height())));
    };
    const tips::Plan plan = tips::Show(in, Tips.Random);
    if (plan.text1) CtlTips1->setTipString(*plan.text1);
    if (plan.move1) place(CtlTips1, *plan.move1);
    if (plan.text2) CtlTips2->setTipString(*plan.text2);
    if (plan.move2) place(CtlTips2, *plan.move2);
    if (plan.visible2) {
        CtlTips2->setVisible(*plan.visible2);
        if (*plan.visible2) CtlTips2->raise();
    }
    if (plan.visible1) {
        CtlTips1->setVisible(*plan.visible1);
        if (*plan.visible1) CtlTips1->raise();
    }
    if (plan.startTimer) {
        Pace2.Restart(Timer2);
        Timer2.start();
    }
}

void mForm::Timer2_Timer()
{
    // A tick held up by other work still counts the intervals that passed.
    Tips.Ticks += Pace2.Due(Timer2);
    if (Tips.Ticks > 300) {
        Tips.Ticks = 0;
        CtlTips1->setVisible(false);
        CtlTips2->setVisible(false);
        Timer2.stop();
    }
}

void mForm::m_Tips_Click()
{
    m_Tips->setChecked(!m_Tips->isChecked());
    Tips.On = m_Tips->isChecked() ? 1 : 0;
}

void mForm::SetTipsOn(int16_t on)
{
    Tips.On = on;
    m_Tips->setChecked(on == 1);
}
