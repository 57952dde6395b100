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
    // A null widget is skipped, so the layout can run for a widget that has not been created.
    if (!w) return;
    // When the computed rectangle has a negative width or height, only its top-left is used. The
    // widget keeps its current size rather than being given an invalid one.
    if (r.width() < 0 || r.height() < 0) {
        w->move(r.topLeft());
        return;
    }
    // Form_Resize applies every panel on each call, so in most calls this is skipped for all but
    // the few widgets that actually moved.
    if (w->geometry() != r) w->setGeometry(r);
}

// The range is set before the value because QAbstractSlider clamps the value to the current range.
// With an old maximum of 100, a new maximum of 300 and a value of 250, setting the value first
// would leave it at 100. The minimum is always 0.
void SetScroll(QScrollBar* bar, const ScrollState& s)
{
    bar->setEnabled(s.Enabled);
    bar->setRange(0, s.Max);
    bar->setValue(s.Value);
    bar->setPageStep(s.LargeChange);
}
}  // namespace

// The current state of both scroll bars is captured so that LayoutMain can start from it. The
// minimum is not read because SetScroll always writes 0.
ScrollState mForm::HsState() const { return {ui.Hs1->isEnabled(), ui.Hs1->maximum(), ui.Hs1->value(), ui.Hs1->pageStep()}; }
ScrollState mForm::VsState() const { return {ui.Vs1->isEnabled(), ui.Vs1->maximum(), ui.Vs1->value(), ui.Vs1->pageStep()}; }

// The base handler runs first, then the whole window is laid out again for the new size.
void mForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

// Maximising, minimising and restoring change the window state. Each such change triggers a fresh
// layout.
void mForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
}

// Reads the present place of every panel into a MainGeometry and gathers the inputs the layout
// depends on. LayoutMain then fills in new rectangles and scroll states, which are applied here,
// repainted and shown. It is called on resize, on a window state change and after each panel title
// is clicked.
void mForm::Form_Resize()
{
    // Nothing is done after unloading or before the surface exists.
    if (m_unloaded || !ui.Surface) return;
    // 1: the minimum size (the client area here), applied to a normal window only.
    const QSize minSize(mainsettings::TwipsToPixels(mainsettings::MinWidthTwips),
                        mainsettings::TwipsToPixels(mainsettings::MinHeightTwips));
    if (minimumSize() != minSize) setMinimumSize(minSize);
    // Only a normal window is grown up to the minimum. The resize() call re-enters Form_Resize
    // through resizeEvent, and m_inResize keeps that nested call from resizing again. For example,
    // a window 300 wide with a minimum of 500 becomes 500 wide, and its height is kept if it is
    // already large enough.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
        (width() < minSize.width() || height() < minSize.height()) && !m_inResize) {
        m_inResize = true;
        resize(std::max(width(), minSize.width()), std::max(height(), minSize.height()));
        m_inResize = false;
    }

    // g starts from each widget's current geometry. A size set elsewhere, such as the BottomTips
    // height chosen by CtlTitle4_MouseUp, is therefore what LayoutMain receives.
    MainGeometry g;
    g.ToolBarvs1 = ui.ToolBarvs1->geometry();
    g.ToolBarvs2 = ui.ToolBarvs2->geometry();
    g.RightPic = ui.RightPic->geometry();
    g.BottomTips = ui.BottomTips->geometry();
    g.Scene = ui.Scene->geometry();
    g.Hs1 = ui.Hs1->geometry();
    g.Vs1 = ui.Vs1->geometry();
    g.BottomCloseTips = ui.BottomCloseTips->geometry();
    g.CtlTitle4 = ui.CtlTitle4->geometry();
    g.WhiteColor = ui.WhiteColor->geometry();
    g.Nocolor = ui.Nocolor->geometry();
    g.BrushPanel = ui.BrushPanel->geometry();
    // Shape1 is held in BottomCloseTips' own coordinates: its origin is (0, 0) and it has the
    // panel's size.
    g.Shape1 = QRect(QPoint(0, 0), ui.BottomCloseTips->size());
    g.CloseTips = ui.CloseTips->geometry();
    g.CtlTitle1 = ui.CtlTitle1->geometry();
    g.CtlTitle6 = ui.CtlTitle6->geometry();
    g.CtlTitle2 = ui.CtlTitle2->geometry();
    g.CtlTitle3 = ui.CtlTitle3->geometry();
    g.CtlTitle5 = ui.CtlTitle5->geometry();
    g.Label3_0 = ui.Label3[0]->geometry();
    g.CtlScroll21 = ui.CtlScroll21->geometry();
    g.Label1_1 = ui.Label1_1->geometry();
    // Label3[2] to Label3[5] map onto g.Label3[0] to g.Label3[3]. Label3[1] is not read.
    for (int i = 0; i < 4; ++i) g.Label3[i] = ui.Label3[2 + i]->geometry();
    g.HUEscroll = ui.HUEscroll->geometry();
    g.SaturationScroll = ui.SaturationScroll->geometry();
    g.BrightnessScroll = ui.BrightnessScroll->geometry();
    g.ContrastScroll = ui.ContrastScroll->geometry();
    g.HueValue = ui.HueValue->geometry();
    g.SaturationValue = ui.SaturationValue->geometry();
    g.BrightnessValue = ui.BrightnessValue->geometry();
    g.ContrastValue = ui.ContrastValue->geometry();
    g.ScaleTitle = ui.ScaleTitle->geometry();
    g.ScaleScroll = ui.ScaleScroll->geometry();
    g.ScaleValue = ui.ScaleValue->geometry();
    g.Label1_3 = ui.Label1_3->geometry();
    g.ToolBarvs4 = ui.ToolBarvs4->geometry();
    g.LayerPanel = ui.LayerPanel->geometry();

    LayoutInputs in;
    in.ScaleWidth = ui.Surface->width();
    in.ScaleHeight = ui.Surface->height();
    // A panel counts as open when one of its member widgets is shown. For opacity this is
    // Label1_1, for the hue panel it is ContrastScroll, and both are the widgets ShowOpacityPanel
    // and ShowHuePanel toggle.
    in.OpacityPanelOpen = !ui.Label1_1->isHidden();
    in.HuePanelOpen = !ui.ContrastScroll->isHidden();
    in.ResizePanelOpen = ui.CtlTitle3->isClosed();
    in.PageWidth = Doc.PageWidth;
    in.PageHeight = Doc.PageHeight;
    in.ZoomFactor = Zoom.Factor;
    in.ToolCode = Tools.Current;
    // LayoutMain rewrites g, hs and vs, and all three are written back below.
    ScrollState hs = HsState(), vs = VsState();
    LayoutMain(g, in, hs, vs);

    Apply(ui.ToolBarvs1, g.ToolBarvs1);
    Apply(ui.ToolBarvs2, g.ToolBarvs2);
    Apply(ui.RightPic, g.RightPic);
    Apply(ui.BottomTips, g.BottomTips);
    Apply(ui.CtlTitle4, g.CtlTitle4);
    Apply(ui.Nocolor, g.Nocolor);
    // The separator lines are computed from the new geometry and the surface height. Setting
    // HasLines lets FormSurface::paintEvent draw them; until then it paints nothing.
    SeparatorLines(g, in.ScaleHeight, ui.Surface->Lines);
    ui.Surface->HasLines = true;
    ui.Surface->update();
    Apply(ui.Scene, g.Scene);
    // Setting the range repaints through the change handlers unless held.
    WithoutScrollRepaint([&] {
        SetScroll(ui.Hs1, hs);
        SetScroll(ui.Vs1, vs);
    });
    Apply(ui.Label3[0], g.Label3_0);
    Apply(ui.Label1_1, g.Label1_1);
    Apply(ui.CtlScroll21, g.CtlScroll21);
    Apply(ui.CtlTitle1, g.CtlTitle1);
    Apply(ui.CtlTitle6, g.CtlTitle6);
    Apply(ui.CtlTitle2, g.CtlTitle2);
    for (int i = 0; i < 4; ++i) Apply(ui.Label3[2 + i], g.Label3[i]);
    Apply(ui.HUEscroll, g.HUEscroll);
    Apply(ui.SaturationScroll, g.SaturationScroll);
    Apply(ui.BrightnessScroll, g.BrightnessScroll);
    Apply(ui.ContrastScroll, g.ContrastScroll);
    Apply(ui.HueValue, g.HueValue);
    Apply(ui.SaturationValue, g.SaturationValue);
    Apply(ui.BrightnessValue, g.BrightnessValue);
    Apply(ui.ContrastValue, g.ContrastValue);
    Apply(ui.CtlTitle3, g.CtlTitle3);
    Apply(ui.ScaleScroll, g.ScaleScroll);
    Apply(ui.ScaleTitle, g.ScaleTitle);
    Apply(ui.ScaleValue, g.ScaleValue);
    Apply(ui.Label1_3, g.Label1_3);
    Apply(ui.CtlTitle5, g.CtlTitle5);
    Apply(ui.ToolBarvs4, g.ToolBarvs4);
    Apply(ui.LayerPanel, g.LayerPanel);
    Apply(ui.BrushPanel, g.BrushPanel);
    Apply(ui.BottomCloseTips, g.BottomCloseTips);
    Apply(ui.CloseTips, g.CloseTips);
    // The scroll bars are moved last, after their ranges were set without repainting.
    Apply(ui.Hs1, g.Hs1);
    Apply(ui.Vs1, g.Vs1);

    // The scene and the layer list are redrawn once everything has its final place.
    RedrawScene();
    ui.LayerPanel->DrawLayers();
    ui.LayerPanel->RefreshDraw();
    // The keyboard starts on the canvas, not on the first value box of the panels.
    const bool firstShown = ui.Scene->isHidden();
    ui.Scene->setVisible(true);
    if (firstShown) ui.Scene->setFocus();
    ui.Vs1->setVisible(true);
    ui.Hs1->setVisible(true);
    ui.BottomCloseTips->setVisible(true);
    ui.BottomCloseTips->raise();
    // Welcome animation: once per run, only without a document on the command line.
    bool ok = false;
    // FormTag must parse as a short, otherwise ok stays false and the animation is skipped. "0"
    // becomes "1", so every later call skips the timer.
    const int tag = FormTag.toShort(&ok);
    if (ok && tag == 0 && CommandLine.isEmpty()) {
        FormTag = QString::number(tag + 1);
        Timer7.start();
    }
}

// ---- panels ----
void mForm::ShowOpacityPanel(bool state)
{
    // Label1_1 is the widget Form_Resize reads to decide whether the opacity panel is open.
    ui.Label1_1->setVisible(state);
    ui.Label3[0]->setVisible(state);
    ui.CtlScroll21->setVisible(state);
}

void mForm::ShowHuePanel(bool state)
{
    // ContrastScroll, in this list, is the widget Form_Resize checks for the hue panel.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.HUEscroll, ui.SaturationScroll, ui.BrightnessScroll, ui.ContrastScroll,
                                                      ui.Label3[2], ui.Label3[3], ui.Label3[4], ui.Label3[5], ui.HueValue,
                                                      ui.SaturationValue, ui.BrightnessValue, ui.ContrastValue})
        w->setVisible(state);
}

void mForm::ShowResizePanel(bool state)
{
    ui.ScaleScroll->setVisible(state);
    ui.ScaleTitle->setVisible(state);
    ui.ScaleValue->setVisible(state);
    ui.Label1_3->setVisible(state);
    // FocusShape is hidden whichever way the panel changes.
    ui.FocusShape->setVisible(false);
}

void mForm::ShowLayerPanel(bool state)
{
    ui.ToolBarvs4->setVisible(state);
    ui.LayerPanel->setVisible(state);
}

void mForm::ShowFilterPanel(bool state) { ui.FilterCaption->setVisible(state); }

void mForm::CtlTitle1_MouseUp(bool isClose)
{
    // The panel is shown when isClose is true, and the relayout then moves the panels below it.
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
    // BottomTips becomes 170 high, or shrinks to its title's height, and Form_Resize picks this
    // height up from its current geometry.
    ui.BottomTips->resize(ui.BottomTips->width(), isClose ? 170 : ui.CtlTitle4->height());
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
    // The image is reallocated only when its size differs. expandedTo keeps a zero-sized box from
    // producing a null image: a 0×40 box gets a 1×40 image.
    if (Image.size() != size()) Image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    Image.fill(BackColor);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // The background is filled first, so parts the image does not cover show BackColor.
    g.fillRect(rect(), BackColor);
    if (!Image.isNull()) g.drawImage(0, 0, Image);
    if (Framed) {
        g.setPen(QColor(160, 160, 120));
        // The rectangle is shrunk by one pixel so the right and bottom frame lines fall inside the
        // widget.
        g.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A null image stays null until Cls creates it.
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
    // The flag is cleared on every left release. A release without a matching press inside the box
    // never clicks, and dragging out before releasing cancels the click.
    const bool pressed = std::exchange(m_leftDown, false);
    if (pressed && rect().contains(e->position().toPoint())) emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click needs no earlier press tracking, only a left button inside the box.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit DblClick();
}

void SceneBox::paintEvent(QPaintEvent* e)
{
    // The stored image is painted first, and the selection outline, shape preview and line are
    // drawn over it in that order.
    PictureBox::paintEvent(e);
    QPainter g(this);
    if (SelectedShapeVisible) {
        g.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        // Kind 2 gives a dotted ellipse, and any other kind gives a dotted rectangle.
        if (SelectedShapeKind == 2) g.drawEllipse(SelectedShape.adjusted(0, 0, -1, -1));
        else g.drawRect(SelectedShape.adjusted(0, 0, -1, -1));
    }
    if (Shape2Visible) {
        g.setPen(QPen(QColor(0, 0, 0), 1));
        // A shape 2 pixels or less in either direction is filled solid. For example, a 2×10 shape
        // becomes a black bar.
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
    // No background is painted, and until Form_Resize sets HasLines nothing is drawn at all.
    if (!HasLines) return;
    QPainter g(this);
    for (const SeparatorLine& l : Lines) {
        // The colour is taken with its alpha from l.argb.
        g.setPen(QPen(QColor::fromRgba(l.argb), 1));
        g.drawLine(l.p1, l.p2);
    }
}
