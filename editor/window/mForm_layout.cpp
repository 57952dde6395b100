// Form_Resize: the main window's layout, and the panels that open and close from their titles.
#include "editor/window/mForm.h"

#include "editor/window/MainSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <utility>

namespace {
// Applies a computed place; sizes that come out negative (a minimised window) are refused.
void Apply(QWidget* w, const QRect& r)
{
    if (!w) return;
    if (r.width() < 0 || r.height() < 0) {
        w->move(r.topLeft());
        return;
    }
    if (w->geometry() != r) w->setGeometry(r);
}

void SetScroll(QScrollBar* bar, const ScrollState& s)
{
    bar->setEnabled(s.Enabled);
    bar->setRange(0, s.Max);
    bar->setValue(s.Value);
    bar->setPageStep(s.LargeChange);
}
}  // namespace

ScrollState mForm::HsState() const { return {Hs1->isEnabled(), Hs1->maximum(), Hs1->value(), Hs1->pageStep()}; }
ScrollState mForm::VsState() const { return {Vs1->isEnabled(), Vs1->maximum(), Vs1->value(), Vs1->pageStep()}; }

void mForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void mForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
}

void mForm::Form_Resize()
{
    if (m_unloaded || !Surface) return;
    // 1: the minimum size (the client area here), applied to a normal window only.
    const QSize minSize(mainsettings::TwipsToPixels(mainsettings::MinWidthTwips),
                        mainsettings::TwipsToPixels(mainsettings::MinHeightTwips));
    if (minimumSize() != minSize) setMinimumSize(minSize);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
        (width() < minSize.width() || height() < minSize.height()) && !m_inResize) {
        m_inResize = true;
        resize(std::max(width(), minSize.width()), std::max(height(), minSize.height()));
        m_inResize = false;
    }

    MainGeometry g;
    g.ToolBarvs1 = ToolBarvs1->geometry();
    g.ToolBarvs2 = ToolBarvs2->geometry();
    g.RightPic = RightPic->geometry();
    g.BottomTips = BottomTips->geometry();
    g.Scene = Scene->geometry();
    g.Hs1 = Hs1->geometry();
    g.Vs1 = Vs1->geometry();
    g.BottomCloseTips = BottomCloseTips->geometry();
    g.CtlTitle4 = CtlTitle4->geometry();
    g.WhiteColor = WhiteColor->geometry();
    g.Nocolor = Nocolor->geometry();
    g.BrushPanel = BrushPanel->geometry();
    g.Shape1 = QRect(QPoint(0, 0), BottomCloseTips->size());
    g.CloseTips = CloseTips->geometry();
    g.CtlTitle1 = CtlTitle1->geometry();
    g.CtlTitle6 = CtlTitle6->geometry();
    g.CtlTitle2 = CtlTitle2->geometry();
    g.CtlTitle3 = CtlTitle3->geometry();
    g.CtlTitle5 = CtlTitle5->geometry();
    g.Label3_0 = Label3[0]->geometry();
    g.CtlScroll21 = CtlScroll21->geometry();
    g.Label1_1 = Label1_1->geometry();
    for (int i = 0; i < 4; ++i) g.Label3[i] = Label3[2 + i]->geometry();
    g.HUEscroll = HUEscroll->geometry();
    g.SaturationScroll = SaturationScroll->geometry();
    g.BrightnessScroll = BrightnessScroll->geometry();
    g.ContrastScroll = ContrastScroll->geometry();
    g.HueValue = HueValue->geometry();
    g.SaturationValue = SaturationValue->geometry();
    g.BrightnessValue = BrightnessValue->geometry();
    g.ContrastValue = ContrastValue->geometry();
    g.ScaleTitle = ScaleTitle->geometry();
    g.ScaleScroll = ScaleScroll->geometry();
    g.ScaleValue = ScaleValue->geometry();
    g.Label1_3 = Label1_3->geometry();
    g.ToolBarvs4 = ToolBarvs4->geometry();
    g.LayerPanel = LayerPanel->geometry();

    LayoutInputs in;
    in.ScaleWidth = Surface->width();
    in.ScaleHeight = Surface->height();
    in.OpacityPanelOpen = !Label1_1->isHidden();
    in.HuePanelOpen = !ContrastScroll->isHidden();
    in.ResizePanelOpen = CtlTitle3->isClosed();
    in.PageWidth = Doc.PageWidth;
    in.PageHeight = Doc.PageHeight;
    in.ZoomFactor = Zoom.Factor;
    in.ToolCode = Tools.Current;
    ScrollState hs = HsState(), vs = VsState();
    LayoutMain(g, in, hs, vs);

    Apply(ToolBarvs1, g.ToolBarvs1);
    Apply(ToolBarvs2, g.ToolBarvs2);
    Apply(RightPic, g.RightPic);
    Apply(BottomTips, g.BottomTips);
    Apply(CtlTitle4, g.CtlTitle4);
    Apply(Nocolor, g.Nocolor);
    SeparatorLines(g, in.ScaleHeight, Surface->Lines);
    Surface->HasLines = true;
    Surface->update();
    Apply(Scene, g.Scene);
    // Setting the range repaints through the change handlers unless held.
    WithoutScrollRepaint([&] {
        SetScroll(Hs1, hs);
        SetScroll(Vs1, vs);
    });
    Apply(Label3[0], g.Label3_0);
    Apply(Label1_1, g.Label1_1);
    Apply(CtlScroll21, g.CtlScroll21);
    Apply(CtlTitle1, g.CtlTitle1);
    Apply(CtlTitle6, g.CtlTitle6);
    Apply(CtlTitle2, g.CtlTitle2);
    for (int i = 0; i < 4; ++i) Apply(Label3[2 + i], g.Label3[i]);
    Apply(HUEscroll, g.HUEscroll);
    Apply(SaturationScroll, g.SaturationScroll);
    Apply(BrightnessScroll, g.BrightnessScroll);
    Apply(ContrastScroll, g.ContrastScroll);
    Apply(HueValue, g.HueValue);
    Apply(SaturationValue, g.SaturationValue);
    Apply(BrightnessValue, g.BrightnessValue);
    Apply(ContrastValue, g.ContrastValue);
    Apply(CtlTitle3, g.CtlTitle3);
    Apply(ScaleScroll, g.ScaleScroll);
    Apply(ScaleTitle, g.ScaleTitle);
    Apply(ScaleValue, g.ScaleValue);
    Apply(Label1_3, g.Label1_3);
    Apply(CtlTitle5, g.CtlTitle5);
    Apply(ToolBarvs4, g.ToolBarvs4);
    Apply(LayerPanel, g.LayerPanel);
    Apply(BrushPanel, g.BrushPanel);
    Apply(BottomCloseTips, g.BottomCloseTips);
    Apply(CloseTips, g.CloseTips);
    Apply(Hs1, g.Hs1);
    Apply(Vs1, g.Vs1);

    RedrawScene();
    LayerPanel->DrawLayers();
    LayerPanel->RefreshDraw();
    Scene->setVisible(true);
    Vs1->setVisible(true);
    Hs1->setVisible(true);
    BottomCloseTips->setVisible(true);
    BottomCloseTips->raise();
    // Welcome animation: once per run, only without a document on the command line.
    bool ok = false;
    const int tag = FormTag.toShort(&ok);
    if (ok && tag == 0 && CommandLine.isEmpty()) {
        FormTag = QString::number(tag + 1);
        Timer7.start();
    }
}

// ---- panels ----
void mForm::ShowOpacityPanel(bool state)
{
    Label1_1->setVisible(state);
    Label3[0]->setVisible(state);
    CtlScroll21->setVisible(state);
}

void mForm::ShowHuePanel(bool state)
{
    for (QWidget* w : std::initializer_list<QWidget*>{HUEscroll, SaturationScroll, BrightnessScroll, ContrastScroll,
                                                      Label3[2], Label3[3], Label3[4], Label3[5], HueValue,
                                                      SaturationValue, BrightnessValue, ContrastValue})
        w->setVisible(state);
}

void mForm::ShowResizePanel(bool state)
{
    ScaleScroll->setVisible(state);
    ScaleTitle->setVisible(state);
    ScaleValue->setVisible(state);
    Label1_3->setVisible(state);
    FocusShape->setVisible(false);
}

void mForm::ShowLayerPanel(bool state)
{
    ToolBarvs4->setVisible(state);
    LayerPanel->setVisible(state);
}

void mForm::ShowFilterPanel(bool state) { FilterCaption->setVisible(state); }

void mForm::CtlTitle1_MouseUp(bool isClose)
{
    ShowOpacityPanel(isClose);
    Form_Resize();
}
void mForm::CtlTitle2_MouseUp(bool isClose)
{
    ShowHuePanel(isClose);
    Form_Resize();
}
void mForm::CtlTitle3_MouseUp(bool isClose)
{
    ShowResizePanel(isClose);
    Form_Resize();
}
void mForm::CtlTitle4_MouseUp(bool isClose)
{
    BottomTips->resize(BottomTips->width(), isClose ? 170 : CtlTitle4->height());
    Form_Resize();
}
void mForm::CtlTitle5_MouseUp(bool isClose)
{
    ShowLayerPanel(isClose);
    Form_Resize();
}
void mForm::CtlTitle6_MouseUp(bool isClose)
{
    ShowFilterPanel(isClose);
    Form_Resize();
}

// ---- surfaces ----
PictureBox::PictureBox(QWidget* parent, QColor back) : QWidget(parent), BackColor(back) {}

void PictureBox::Cls()
{
    if (Image.size() != size()) Image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    Image.fill(BackColor);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), BackColor);
    if (!Image.isNull()) g.drawImage(0, 0, Image);
    if (Framed) {
        g.setPen(QColor(160, 160, 120));
        g.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (Image.isNull() || Image.size() == size()) return;
    // Grows with the box, keeping what is drawn.
    if (Image.width() < width() || Image.height() < height()) {
        QImage bigger(size().expandedTo(Image.size()), QImage::Format_ARGB32_Premultiplied);
        bigger.fill(BackColor);
        QPainter(&bigger).drawImage(0, 0, Image);
        Image = bigger;
    }
}

// A click is a left press and a left release inside the box.
void PictureBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) m_leftDown = true;
    QWidget::mousePressEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const bool pressed = std::exchange(m_leftDown, false);
    if (pressed && rect().contains(e->position().toPoint())) emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit DblClick();
}

void SceneBox::paintEvent(QPaintEvent* e)
{
    PictureBox::paintEvent(e);
    QPainter g(this);
    if (SelectedShapeVisible) {
        g.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        if (SelectedShapeKind == 2) g.drawEllipse(SelectedShape.adjusted(0, 0, -1, -1));
        else g.drawRect(SelectedShape.adjusted(0, 0, -1, -1));
    }
    if (Shape2Visible) {
        g.setPen(QPen(QColor(0, 0, 0), 1));
        if (Shape2.width() <= 2 || Shape2.height() <= 2) g.fillRect(Shape2, QColor(0, 0, 0));  // too small for a ring
        else if (Shape2Kind == 3) g.drawEllipse(Shape2.adjusted(0, 0, -1, -1));
        else g.drawRect(Shape2.adjusted(0, 0, -1, -1));
    }
    if (Line2Visible) {
        g.setPen(QPen(QColor(0, 0, 0), 1));
        g.drawLine(Line2);
    }
}

void FormSurface::paintEvent(QPaintEvent*)
{
    if (!HasLines) return;
    QPainter g(this);
    for (const SeparatorLine& l : Lines) {
        g.setPen(QPen(QColor::fromRgba(l.argb), 1));
        g.drawLine(l.p1, l.p2);
    }
}
