// View area: zoom, the welcome animation and the main toolbar. The context tips are in
// mForm_tips.cpp, the Help menu in mForm_help.cpp.
#include "editor/window/mForm.h"

#include "editor/guide/Welcome.h"
#include "imaging/ModGdiPlus.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {
// Range always starts at 0. The range is set before the value, so QScrollBar clamps the value into
// the new range. A LargeChange of 0 or less keeps the bar's current page step.
void SetScroll(QScrollBar* bar, const ScrollState& s)
{
    bar->setEnabled(s.Enabled);
    bar->setRange(0, s.Max);
    bar->setValue(s.Value);
    if (s.LargeChange > 0) bar->setPageStep(s.LargeChange);
}

// Encodes the image as PNG into memory, the form CtlImageStore::ReadProperties takes under "IMG".
QByteArray PngBytes(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
}  // namespace

void mForm::WireView()
{
    ShowAbout = [this] { ShowAboutCard(); };  // the splash card; tests put their own
    connect(&Timer2, &QTimer::timeout, this, &mForm::Timer2_Timer);
    connect(&Timer4, &QTimer::timeout, this, &mForm::Timer4_Timer);
    // The release carries extra coordinates; only the button index is passed on.
    connect(ui.ToolBarvs1, &ToolBarvs::MouseUp, this, [this](short Index, short, short, float, float) {
        ToolBarvs1_MouseUp(Index);
    });
    connect(ui.ToolBarvs1, &ToolBarvs::MouseDown, this, [this](short Index) { ToolBarvs1_MouseDown(Index); });

    // The welcome picture: a 48 x 48 information sign held by the image holder.
    ui.CtlImageStore1 = new CtlImageStore(ui.Surface);
    ui.CtlImageStore1->setVisible(false);
    ui.CtlImageStore1->ReadProperties({{QStringLiteral("iWidth"), 48},
                                    {QStringLiteral("iHeight"), 48},
                                    {QStringLiteral("IMG"), PngBytes(welcome::InformationSign(48))}});

    connect(ui.m_Tips, &QAction::triggered, this, &mForm::m_Tips_Click);
    // Each caption must match its Help menu item's text exactly: FindAction looks the action up by
    // caption, and an item it cannot find is skipped without a connection.
    const std::pair<const char*, void (mForm::*)()> help[] = {
        {"Samples", &mForm::m_Samples_Click},
        {"Free Download Sample Icons...", &mForm::m_DownloadSample_Click},
        {"Download Over 60,000 Professional Icons...", &mForm::m_GetIcons_Click},
        {"Marwenly Website", &mForm::m_Web_Click},
        {"About", &mForm::m_About_Click},
    };
    for (auto [caption, handler] : help)
        if (QAction* a = FindAction(ui.menu_Help, QString::fromLatin1(caption)))
            connect(a, &QAction::triggered, this, handler);
}

// ---- zoom ----
zoom::ZoomView mForm::ReadZoomView() const
{
    // A snapshot of every value the zoom functions need, so they work on plain values; the window
    // itself is changed only by ApplyZoomView.
    zoom::ZoomView v;
    v.Zoom = Zoom.Factor;
    v.Limit = Zoom.Limit;
    v.PageWidth = Doc.PageWidth;
    v.PageHeight = Doc.PageHeight;
    v.SceneWidth = ui.Scene->width();
    v.SceneHeight = ui.Scene->height();
    v.Hs = HsState();
    v.Vs = VsState();
    v.ZoomInEnabled = ui.ToolBarvs1->GetButtonEnable(9);
    v.ZoomOutEnabled = ui.ToolBarvs1->GetButtonEnable(10);
    v.OriginalPressed = ui.ToolBarvs1->GetButtonPressState(11);
    return v;
}

void mForm::ApplyZoomView(const zoom::ZoomView& v, bool repaint)
{
    // The scroll bars repaint on their own changes unless held; the command repaints once.
    WithoutScrollRepaint([&] {
        SetScroll(ui.Hs1, v.Hs);
        SetScroll(ui.Vs1, v.Vs);
    });
    ui.ToolBarvs1->SetButtonEnable(9, v.ZoomInEnabled);
    ui.ToolBarvs1->SetButtonEnable(10, v.ZoomOutEnabled);
    // The press state is written only when it differs, so a button already in the wanted state is
    // not set again.
    if (ui.ToolBarvs1->GetButtonPressState(11) != v.OriginalPressed) ui.ToolBarvs1->SetButtonPressState(11, v.OriginalPressed);
    ui.ToolBarvs1->RefreshGO();
    // The factor is stored after the bars and buttons, so the RedrawScene below paints with the
    // new factor; with repaint false the state changes but the scene keeps its old picture.
    Zoom.Factor = v.Zoom;
    if (repaint) RedrawScene();
}

void mForm::ZoomIn()
{
    zoom::ZoomView v = ReadZoomView();
    // The view is applied even when no repaint is needed, so the scroll bars and buttons still
    // take the new state.
    const bool repaint = zoom::ZoomIn(v);
    ApplyZoomView(v, repaint);
}

void mForm::ZoomOut()
{
    zoom::ZoomView v = ReadZoomView();
    const bool repaint = zoom::ZoomOut(v);
    ApplyZoomView(v, repaint);
}

// Returns false only when the release leaves the view unchanged; ToolBarvs1_MouseUp then skips its
// focus step.
bool mForm::OriginalSize()
{
    // The toolbar has already toggled the button when the release arrives.
    zoom::ZoomView v = ReadZoomView();
    if (v.OriginalPressed) {
        zoom::OriginalSizePress(v, Zoom.Saved);
        ApplyZoomView(v, true);
        return true;
    }
    if (!zoom::OriginalSizeRelease(v, Zoom.Saved, PageSize.Marker)) return false;
    ApplyZoomView(v, true);
    return true;
}

void mForm::StartZoomAnimation()
{
    // The animation starts from zoom 0, and Timer4 steps it towards Target 1.0.
    Zoom.Factor = 0;
    Zoom.Limit = 20;
    Zoom.Saved.Zoom = 1.0;
    Zoom.Step = -0.2f;
    Zoom.Target = 1.0f;
    // The pace is restarted before the timer starts, so its first Due counts from now.
    Pace4.Restart(Timer4);
    Timer4.start();
}

void mForm::Timer4_Timer()
{
    // A repaint outlasts the 1 ms interval: take the steps whose time has passed, paint once.
    for (int n = Pace4.Due(Timer4); n > 0; --n) {
        // A true result means the target is reached: the timer stops and any further due steps are
        // dropped, while the scene is still painted once below to show the last frame.
        if (!zoom::AnimationTick(Zoom.Factor, Zoom.Step, Zoom.Target)) continue;
        Timer4.stop();
        break;
    }
    RedrawScene();
}

// ---- welcome animation ----
void mForm::Timer7_Timer()
{
    // One step per tick, however late the tick comes: the animation's length is a count of
    // ticks, and a stalled process resumes it where it stopped.
    int16_t fade = int16_t(Welcome.Fade.toInt());
    // Advance changes the fade in place; it is written back as text, because Welcome.Fade holds a
    // string.
    const welcome::Tick t = welcome::Advance(fade, Welcome.Step);
    Welcome.Fade = QString::number(fade);
    switch (t) {
    case welcome::Tick::Frame: DrawWelcome(); break;
    case welcome::Tick::EndOfPause:
        // The tips open at the end of the pause only while tips are switched on.
        if (Tips.On != 0) ShowTips(0, false);
        break;
    case welcome::Tick::Stop: Timer7.stop(); break;
    case welcome::Tick::Pause: break;
    }
}

void mForm::DrawWelcome()
{
    const QPoint o = welcome::TextOrigin(ui.Scene->width(), ui.Scene->height());
    // Each frame starts from a cleared scene, since the faded text is drawn over it again.
    ui.Scene->Cls();
    {
        QPainter g(&ui.Scene->Image);
        const int16_t a = int16_t(Welcome.Fade.toInt());
        // Text alpha is the fade clamped to 0..255: a fade of 300 gives 255, -5 gives 0. The
        // picture takes its own opacity from PictureOpacity.
        const uint8_t alpha = uint8_t(std::clamp<int>(a, 0, 255));
        // The 40 x 40 picture sits 60 pixels left of the text origin and 30 above, level with the
        // title line.
        ui.CtlImageStore1->DrawingGraphics(g, float(o.x() - 60), float(o.y() - 30), 40, 40, welcome::PictureOpacity(a));
        ModGdiPlus::DrawTextPlus(g, welcome::Title(), float(o.x()), float(o.y() - 30), QStringLiteral("Verdana"), 11,
                                 ModGdiPlus::ColorARGB(alpha, 255, 255, 255), ModGdiPlus::FontBold, false, 350, true);
        ModGdiPlus::DrawTextPlus(g, welcome::Body(), float(o.x()), float(o.y()), QStringLiteral("Verdana"), 10,
                                 ModGdiPlus::ColorARGB(alpha, 200, 200, 200), ModGdiPlus::FontRegular, false, 350,
                                 true);
    }
    ui.Scene->repaint();
}

// ---- main toolbar ----
void mForm::ToolBarvs1_MouseDown(int)
{
    if (ui.CtlTips1->isVisible()) {
        ui.CtlTips1->setVisible(false);
        HideTipsAtNextTick();
    }
}

void mForm::ToolBarvs1_MouseUp(int Index)
{
    bool focusStep = true;
    switch (Index) {
    case 1: m_New_Click(); break;
    case 2: m_Open_Click(); break;
    case 3: m_Import_Click(); break;
    case 4: m_Save_Click(); break;
    case 6:
        // Undo runs only when there is a step before the current position, redo only when any step
        // is left to redo.
        if (History.UndoPos() > 0) UndoStep();
        break;
    case 7:
        if (History.RedoCount() != 0) RedoStep();
        break;
    case 9: ZoomIn(); break;
    case 10: ZoomOut(); break;
    case 11: focusStep = OriginalSize(); break;
    case 13: m_Web_Click(); break;
    default: break;  // split lines
    }
    if (!focusStep) return;
    // The canvas takes the keyboard focus unless HideResizeFrame reports that it hid the resize
    // frame.
    if (!HideResizeFrame()) ui.Scene->setFocus();
}

void mForm::RestartWelcome(int16_t step)
{
    // Only resets the state; Timer7 is not started here.
    Welcome.Step = step;
    Welcome.Fade = QStringLiteral("0");
}

void mForm::StopWelcome()
{
    Timer7.stop();
    Welcome.Fade = QStringLiteral("0");
}

void mForm::WithoutScrollRepaint(const std::function<void()>& change)
{
    // The previous Zooming value is saved and put back afterwards, so a nested call leaves the
    // outer hold in place.
    const int16_t held = Zoom.Zooming;
    Zoom.Zooming = 1;
    change();
    Zoom.Zooming = held;
}
