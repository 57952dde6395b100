// Context tips: ShowTips places the two balloons, Timer2 hides them again, Help/Tips
// switches them.
#include "editor/window/mForm.h"

#include "editor/guide/TipsTable.h"

#include <QAction>
#include <QScrollBar>
#include <algorithm>

void mForm::ShowTips(int TipsValue, bool ShowLayerTips)
{
    // The countdown is reset even when tips are off, so a hide that is already pending restarts
    // from zero.
    Tips.Ticks = 0;
    tips::Inputs in;
    in.tip = TipsValue;
    in.showLayerTips = ShowLayerTips;
    in.tipsOn = Tips.On;
    // Only the value 1 counts as on; any other value returns before the balloons are touched.
    if (Tips.On != 1) return;
    in.tool = Tools.Current;
    in.layerCount = Doc.LayerCount();
    in.layerListVisible = !ui.LayerPanel->isHidden();
    // When no layer is selected, selectedLayer keeps its default.
    if (const IconLayer* l = Doc.Selected()) in.selectedLayer = QRectF(l->Left, l->Top, l->Width, l->Height);
    in.zoom = Zoom.Factor;
    in.pageWidth = Doc.PageWidth;
    in.pageHeight = Doc.PageHeight;
    in.text1 = ui.CtlTips1->TipString();
    in.text2 = ui.CtlTips2->TipString();
    tips::Places& p = in.at;
    p.ToolBar1Top = ui.ToolBarvs1->y();
    p.ToolBar1Height = ui.ToolBarvs1->height();
    p.RightPic = ui.RightPic->pos();
    p.ToolBar4 = ui.ToolBarvs4->pos();
    p.LayerPanelTop = ui.LayerPanel->y();
    p.Opacity = ui.CtlScroll21->geometry();
    p.ToolBar2 = ui.ToolBarvs2->pos();
    p.BottomTips = ui.BottomTips->pos();
    p.ForeColor0Left = ui.ForeColorOLE[0]->x();
    p.Title4Height = ui.CtlTitle4->height();
    p.Tips2Height = ui.CtlTips2->height();
    p.Scene = ui.Scene->geometry();
    p.HsValue = ui.Hs1->value();
    p.HsMax = ui.Hs1->maximum();
    p.VsValue = ui.Vs1->value();
    p.VsMax = ui.Vs1->maximum();

    // A balloon placed past an edge is moved back inside the window, close box and all.
    const auto place = [this](CtlTips* b, QPoint at) {
        // The room is the surface size minus the balloon size, floored at 0. For example, on a
        // surface 800 wide a balloon 200 wide asked for at x 700 lands at 600, and a balloon wider
        // than the surface is pinned at 0.
        const QSize room = ui.Surface->size() - b->size();
        b->move(std::clamp(at.x(), 0, std::max(0, room.width())), std::clamp(at.y(), 0, std::max(0, room.height())));
    };
    const tips::Plan plan = tips::Show(in, Tips.Random);
    // Each plan field is optional, and only the fields that are set change a balloon.
    if (plan.text1) ui.CtlTips1->setTipString(*plan.text1);
    if (plan.move1) place(ui.CtlTips1, *plan.move1);
    if (plan.text2) ui.CtlTips2->setTipString(*plan.text2);
    if (plan.move2) place(ui.CtlTips2, *plan.move2);
    // Balloon 2 is raised before balloon 1, so when both are shown, balloon 1 ends up on top.
    if (plan.visible2) {
        ui.CtlTips2->setVisible(*plan.visible2);
        if (*plan.visible2) ui.CtlTips2->raise();
    }
    if (plan.visible1) {
        ui.CtlTips1->setVisible(*plan.visible1);
        if (*plan.visible1) ui.CtlTips1->raise();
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
    // After more than 300 counted intervals, both balloons are hidden and the timer stops until
    // the next ShowTips restarts it.
    if (Tips.Ticks > 300) {
        Tips.Ticks = 0;
        ui.CtlTips1->setVisible(false);
        ui.CtlTips2->setVisible(false);
        Timer2.stop();
    }
}

void mForm::m_Tips_Click()
{
    // The check mark is flipped here, and On follows it as 1 or 0.
    ui.m_Tips->setChecked(!ui.m_Tips->isChecked());
    Tips.On = ui.m_Tips->isChecked() ? 1 : 0;
}

void mForm::SetTipsOn(int16_t on)
{
    // Any value other than 1 is stored as given but shown unchecked, and ShowTips treats it as
    // off.
    Tips.On = on;
    ui.m_Tips->setChecked(on == 1);
}
