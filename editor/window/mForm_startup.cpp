// Start-up, settings, the open request and shut-down of the main window.
#include "editor/window/mForm.h"

#include "editor/window/EditorArt.h"
#include "controls/CtlCommon.h"
#include "controls/dialogs/FrmPrompt.h"
#include "editor/window/MainSettings.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"
#include "platform/TickPacer.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

namespace {
constexpr int kTitleHeight = 22;

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
    return l;
}

CtlTitle* MakeTitle(QWidget* parent, const QString& title)
{
    auto* t = new CtlTitle(parent);
    t->ReadProperties({{QStringLiteral("Color"), ctl::SysColorButtonFace},
                       {QStringLiteral("FontColor"), ctl::RGB(64, 64, 64)},
                       {QStringLiteral("Title"), title}});
    return t;
}

CtlScroll2* MakeSlider(QWidget* parent, int min, int max, int value)
{
    auto* s = new CtlScroll2(parent);
    s->setMinValue(int16_t(min));
    s->setMaxValue(int16_t(max));
    s->setScrollImage(QStringLiteral(":/controls/scroll2_thumb.png"));
    s->setValue(int16_t(value));
    s->setEnabled(true);
    return s;
}

CtlScroll* MakeValueSlider(QWidget* parent, int min, int max, int value)
{
    auto* s = new CtlScroll(parent);
    s->resize(57, 25);
    s->setMinValue(min);
    s->setMaxValue(max);
    s->setColorValue(value);
    s->setEnabled(true);
    return s;
}

CtlCaptions* MakeCaption(QWidget* parent, const QString& text)
{
    auto* c = new CtlCaptions(parent);
    c->setTipImage(QStringLiteral(":/controls/caption_tip.png"));
    c->setCaption(text);
    return c;
}

QLineEdit* MakeValueBox(QWidget* parent, const QRect& r)
{
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setGeometry(r);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    return e;
}
}  // namespace

mForm::mForm(const QString& commandLine, QWidget* parent) : QMainWindow(parent), CommandLine(commandLine)
{
    setWindowTitle(QStringLiteral("Marwenly Vellumcraft 8"));
    QFont designFont(QStringLiteral("Verdana"));
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    setWindowIcon(QIcon(QPixmap::fromImage(art::Icon(QStringLiteral("AppIcon"), 64))));
    resize(mainsettings::DesignWidthTwips / mainsettings::TwipsPerPixel,
           mainsettings::DesignHeightTwips / mainsettings::TwipsPerPixel);
    BuildMenus();
    BuildControls();
    BuildToolbars();
    const std::pair<QTimer*, int> timers[] = {{&Timer1, 5}, {&Timer2, 5}, {&Timer3, 30}, {&Timer4, 1},
                                              {&Timer5, 1}, {&Timer6, 250}, {&Timer7, 10}};
    for (auto [t, ms] : timers) platform::TickPacer::Setup(*t, ms);
    connect(&Timer1, &QTimer::timeout, this, &mForm::Timer1_Timer);
    connect(&Timer3, &QTimer::timeout, this, &mForm::Timer3_Timer);
    connect(&Timer7, &QTimer::timeout, this, &mForm::Timer7_Timer);
    WireEdit();
    WireFile();
    WireExport();
    WireCanvas();
    WireStyle();
    WireView();
    Timer1.start();
    Form_Load();
}

mForm::~mForm()
{
    if (!m_unloaded) Form_Unload();
    // The child widgets are taken down after this part of the window is gone (hiding them
    // moves the focus, ...): nothing they send may reach a handler here any more.
    for (QObject* child : findChildren<QObject*>()) {
        if (child->objectName() == QLatin1String(kFormHookName)) delete child;  // event hooks calling into this window
    }
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    if (QClipboard* cb = QGuiApplication::clipboard()) QObject::disconnect(cb, nullptr, this, nullptr);
}

void mForm::BuildControls()
{
    Surface = new FormSurface(this);
    setCentralWidget(Surface);
    const MainGeometry d;  // design places

    RightPic = new QWidget(Surface);
    RightPic->setGeometry(d.RightPic);
    RightPic->setAutoFillBackground(true);
    CtlTitle1 = MakeTitle(RightPic, QStringLiteral("Icon Opacity"));
    CtlTitle6 = MakeTitle(RightPic, QStringLiteral("Icon Filter"));
    CtlTitle2 = MakeTitle(RightPic, QStringLiteral("HUE/Saturation"));
    CtlTitle3 = MakeTitle(RightPic, QStringLiteral("Icon Resize"));
    CtlTitle5 = MakeTitle(RightPic, QStringLiteral("Layer"));
    CtlTitle1->setGeometry(d.CtlTitle1);
    CtlTitle6->setGeometry(d.CtlTitle6);
    CtlTitle2->setGeometry(d.CtlTitle2);
    CtlTitle3->setGeometry(d.CtlTitle3);
    CtlTitle5->setGeometry(d.CtlTitle5);
    CtlTitle6->setVisible(false);
    Label3[0] = MakeLabel(RightPic, QStringLiteral("Adjustment"), d.Label3_0);
    const char* names[4] = {"HUE", "Saturation", "Brightness", "Contrast"};
    for (int i = 0; i < 4; ++i) Label3[2 + i] = MakeLabel(RightPic, QString::fromLatin1(names[i]), d.Label3[i]);
    CtlScroll21 = MakeSlider(RightPic, 0, 100, 0);
    CtlScroll21->setGeometry(d.CtlScroll21);
    Label1_1 = MakeCaption(RightPic,
                               QStringLiteral("Using the mouse drag and drop to adjust the opacity of the selected icon."));
    Label1_1->setGeometry(d.Label1_1);
    FilterCaption = MakeCaption(RightPic, QString());
    FilterCaption->setGeometry(24, 90, 217, 40);
    FilterCaption->setVisible(false);
    HUEscroll = MakeSlider(RightPic, 0, 100, 0);
    SaturationScroll = MakeSlider(RightPic, 0, 100, 40);
    BrightnessScroll = MakeSlider(RightPic, 0, 100, 50);
    ContrastScroll = MakeSlider(RightPic, 0, 100, 50);
    HUEscroll->setGeometry(d.HUEscroll);
    SaturationScroll->setGeometry(d.SaturationScroll);
    BrightnessScroll->setGeometry(d.BrightnessScroll);
    ContrastScroll->setGeometry(d.ContrastScroll);
    HueValue = MakeValueBox(RightPic, d.HueValue);
    SaturationValue = MakeValueBox(RightPic, d.SaturationValue);
    BrightnessValue = MakeValueBox(RightPic, d.BrightnessValue);
    ContrastValue = MakeValueBox(RightPic, d.ContrastValue);
    ScaleTitle = MakeLabel(RightPic, QStringLiteral("Adjustment"), d.ScaleTitle);
    ScaleScroll = MakeSlider(RightPic, 0, 100, 50);
    ScaleScroll->setGeometry(d.ScaleScroll);
    ScaleValue = MakeValueBox(RightPic, d.ScaleValue);
    Label1_3 = MakeCaption(RightPic,
                               QStringLiteral("Using the mouse drag and drop to adjust the size of the selected icon."));
    Label1_3->setGeometry(d.Label1_3);
    LayerPanel = new CtlLayers(RightPic);
    LayerPanel->setSelectedIndex(-1);
    LayerPanel->setGeometry(d.LayerPanel);

    BottomTips = new PictureBox(Surface);
    BottomTips->setGeometry(d.BottomTips);
    CtlTitle4 = MakeTitle(BottomTips, QStringLiteral("Properties"));
    CtlTitle4->setGeometry(d.CtlTitle4);
    MakeLabel(BottomTips, QStringLiteral("Page Width:"), QRect(12, 34, 80, 17));
    CtlScroll1 = MakeValueSlider(BottomTips, 5, 255, 48);
    CtlScroll1->move(96, 30);
    MakeLabel(BottomTips, QStringLiteral("Page Height:"), QRect(12, 66, 80, 17));
    CtlScroll2_ = MakeValueSlider(BottomTips, 5, 255, 48);
    CtlScroll2_->move(96, 62);
    MakeLabel(BottomTips, QStringLiteral("Page Background Color:"), QRect(12, 100, 140, 17));
    WhiteColor = new PictureBox(BottomTips, Qt::white);
    WhiteColor->setGeometry(d.WhiteColor.translated(-4, -22));
    Nocolor = new PictureBox(BottomTips, Qt::white);
    Nocolor->setGeometry(QRect(QPoint(0, 0), d.Nocolor.size()));
    Nocolor->Image = art::Icon(QStringLiteral("NoColor"), d.Nocolor.width());
    MakeLabel(BottomTips, QStringLiteral("Fill Color:"), QRect(186, 34, 70, 17));
    for (int i = 0; i < 2; ++i) {
        ForeColorOLE[i] = new PictureBox(BottomTips, Qt::white);
        ForeColorOLE[i]->setGeometry(260 + i * 32, 28, 28, 28);
        connect(ForeColorOLE[i], &PictureBox::Click, this, [this, i] { ForeColorOLE_Click(i); });
        connect(ForeColorOLE[i], &PictureBox::DblClick, this, [this, i] { ForeColorOLE_DblClick(i); });
    }
    ForeColorOLE[0]->setToolTip(QStringLiteral("Set Background Color"));
    ForeColorOLE[1]->setToolTip(QStringLiteral("Set Foreground Color"));
    ExchangeColor = new PictureBox(BottomTips);
    ExchangeColor->setGeometry(326, 34, 16, 16);
    ExchangeColor->Image = art::Icon(QStringLiteral("Exchange"), 16);
    ExchangeColor->setToolTip(QStringLiteral("Switch Color"));
    connect(ExchangeColor, &PictureBox::Click, this, &mForm::ExchangeColor_Click);
    MakeLabel(BottomTips, QStringLiteral("Fill Color Opacity:"), QRect(186, 68, 110, 17));
    ColorOpacity = MakeSlider(BottomTips, 0, 100, 100);
    ColorOpacity->setGeometry(186, 88, 110, 17);
    LineWidth = MakeValueSlider(BottomTips, 1, 255, 1);
    LineWidth->move(316, 80);

    BrushPanel = new PictureBox(BottomTips);
    BrushPanel->setGeometry(d.BrushPanel);
    BrushPanel->setGeometry(350, 170, 170, 120);
    MakeLabel(BrushPanel, QStringLiteral("Brush Size:"), QRect(8, 6, 80, 17));
    CtlScroll23 = MakeSlider(BrushPanel, 1, 100, 1);
    CtlScroll23->setGeometry(8, 26, 110, 17);
    BrushSize = MakeLabel(BrushPanel, QString(), QRect(124, 26, 40, 17));
    MakeLabel(BrushPanel, QStringLiteral("Opacity:"), QRect(8, 52, 80, 17));
    CtlScroll22 = MakeSlider(BrushPanel, 1, 100, 1);
    CtlScroll22->setGeometry(8, 72, 110, 17);
    BrushOpacity = MakeLabel(BrushPanel, QString(), QRect(124, 72, 40, 17));
    Shape3 = new QWidget(BrushPanel);
    Shape3->setGeometry(2, 2, 166, 96);
    Shape3->setStyleSheet(QStringLiteral("border: 1px solid rgb(230,120,40);"));
    Shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape3->setVisible(false);

    Scene = new SceneBox(Surface);
    Scene->setGeometry(d.Scene);
    Scene->setVisible(false);
    FocusShape = new QWidget(Scene);  // a frame on the canvas, in canvas coordinates
    FocusShape->setStyleSheet(QStringLiteral("border: 1px dotted rgb(60,60,60);"));
    FocusShape->setAttribute(Qt::WA_TransparentForMouseEvents);
    FocusShape->setVisible(false);
    Hs1 = new QScrollBar(Qt::Horizontal, Surface);
    Vs1 = new QScrollBar(Qt::Vertical, Surface);
    Hs1->setGeometry(d.Hs1);
    Vs1->setGeometry(d.Vs1);
    for (QScrollBar* s : {Hs1, Vs1}) {
        s->setRange(0, 10);
        s->setValue(5);
        s->setVisible(false);
    }
    connect(Hs1, &QScrollBar::valueChanged, this, &mForm::Hs1_Change);
    connect(Vs1, &QScrollBar::valueChanged, this, &mForm::Vs1_Change);

    BottomCloseTips = new PictureBox(Surface, QColor(255, 255, 225));
    BottomCloseTips->setGeometry(d.BottomCloseTips);
    BottomCloseTips->setVisible(false);
    BottomCloseTips->Framed = true;
    CloseTips = new PictureBox(BottomCloseTips, QColor(255, 255, 225));
    CloseTips->setGeometry(d.CloseTips);
    CloseTips->Image = art::Icon(QStringLiteral("Close"), 16);
    CloseTips->setToolTip(QStringLiteral("Close"));
    connect(CloseTips, &PictureBox::Click, this, &mForm::CloseTips_Click);

    CtlTips1 = new CtlTips(Surface);
    CtlTips2 = new CtlTips(Surface);
    CtlTips2->setDirection(1);
    CtlTips1->setVisible(false);
    CtlTips2->setVisible(false);
    connect(CtlTips1, &CtlTips::CloseClick, this, &mForm::CtlTips1_CloseClick);
    connect(CtlTips2, &CtlTips::CloseClick, this, &mForm::CtlTips2_CloseClick);

    // events
    connect(CtlTitle1, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle1_MouseUp(c); });
    connect(CtlTitle2, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle2_MouseUp(c); });
    connect(CtlTitle3, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle3_MouseUp(c); });
    connect(CtlTitle4, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle4_MouseUp(c); });
    connect(CtlTitle5, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle5_MouseUp(c); });
    connect(CtlTitle6, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle6_MouseUp(c); });
    connect(CtlScroll1, &CtlScroll::Change, this, &mForm::CtlScroll1_Change);
    connect(CtlScroll2_, &CtlScroll::Change, this, &mForm::CtlScroll2_Change);
    connect(CtlScroll21, &CtlScroll2::MouseDown, this,
            [this](int16_t&, int16_t&, float&, float&) { CtlScroll21_MouseDown(); });
    connect(CtlScroll21, &CtlScroll2::Change, this, [this](bool&) { CtlScroll21_Change(); });
    connect(CtlScroll21, &CtlScroll2::MouseUp, this,
            [this](int16_t&, int16_t&, float&, float&) { CtlScroll21_MouseUp(); });
    connect(CtlScroll22, &CtlScroll2::Change, this, [this](bool&) { CtlScroll22_Change(); });
    connect(CtlScroll23, &CtlScroll2::Change, this, [this](bool&) { CtlScroll23_Change(); });
    connect(ColorOpacity, &CtlScroll2::Change, this, [this](bool&) { ColorOpacity_Change(); });
    connect(LayerPanel, &CtlLayers::MouseDown, this,
            [this](int16_t&, int16_t&, float&, float&) { LayerPanel_MouseDown(); });
}

void mForm::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Document arrays start empty; the history grows with use.
    Doc = IconDocument();
    History.Clear();

    const MainSettings s = MainSettings::Load();
    // Placement: centred on a first start, raised to the minimum, kept on a visible screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    QList<QRect> screens;
    for (QScreen* sc : QGuiApplication::screens()) screens << sc->availableGeometry();
    const QRect r = mainsettings::RestoreRect(s, size(), avail, screens);
    setGeometry(r);
    RestartWelcome(10);
    if (s.MainState) {
        if (*s.MainState == 2) setWindowState(Qt::WindowMaximized);
        else if (*s.MainState == 1) setWindowState(Qt::WindowMinimized);
    }
    // Panel titles and contents
    CtlTitle4->setIsClosed(s.isQuick != 0);
    CtlTitle1->setIsClosed(s.CtlTitle1 != 0);
    CtlTitle2->setIsClosed(s.CtlTitle2 != 0);
    CtlTitle3->setIsClosed(s.CtlTitle3 != 0);
    CtlTitle5->setIsClosed(s.CtlTitle5 != 0);
    CtlTitle6->setIsClosed(s.CtlTitle6 != 0);
    ShowOpacityPanel(CtlTitle1->isClosed());
    ShowHuePanel(CtlTitle2->isClosed());
    ShowResizePanel(CtlTitle3->isClosed());
    ShowLayerPanel(CtlTitle5->isClosed());
    // Brush sliders and their captions
    if (s.CtlScroll22) CtlScroll22->setValue(*s.CtlScroll22);
    if (s.CtlScroll23) CtlScroll23->setValue(*s.CtlScroll23);
    BrushSize->setText(QString::number(CtlScroll23->Value()));
    BrushOpacity->setText(QString::number(CtlScroll22->Value()) + QStringLiteral("%"));
    // Tips
    SetTipsOn(s.TipsControl ? int16_t(*s.TipsControl) : Tips.On);
    // Colours
    colorslots::FromText(s.ForeColor0, ColorSlots[0]);
    ColorOpacity->setValue(colorslots::PercentFromAlpha(colorslots::Alpha(ColorSlots[0])));
    colorslots::FromText(s.ForeColor1, ColorSlots[1]);
    // Properties box: open only for exactly -1
    BottomTips->resize(BottomTips->width(), s.isQuick == -1 ? 170 : CtlTitle4->height());
    PageDialogColor = -1;
    CtlScroll21->setValue(10);
    Doc.SelectedLayer = -1;
    // No document and no layer yet: the page size and the layer sliders wait for them.
    CtlScroll1->setEnabled(false);
    CtlScroll2_->setEnabled(false);
    for (CtlScroll2* sl : {CtlScroll21, HUEscroll, BrightnessScroll, SaturationScroll, ContrastScroll, ScaleScroll})
        sl->setEnabled(false);
    RestartTipTimer();
    // Swatches
    DrawColorSwatch(WhiteColor, 0, 1);
    DrawColorSwatch(ForeColorOLE[0], ColorSlots[0], 2);
    DrawColorSwatch(ForeColorOLE[1], ColorSlots[1], 1);
    // Toolbars
    PressedToolButton = 1;
    ToolBarvs2->SetButtonPressState(1, true);
    for (int i = 2; i <= 12; ++i) ToolBarvs2->SetButtonPressState(i, false);
    ToolBarvs3->SetButtonPressState(1, true);
    for (int i = 1; i <= 3; ++i) ToolBarvs4->SetButtonEnable(i, false);
    ToolBarvs5->SetButtonPressState(1, true);
    ToolBarvs6->SetButtonPressState(2, true);
    // Menus
    m_Selection->setChecked(true);
    for (QAction* a : {m_Import, m_Save, m_Export, m_Undo, m_Redo, m_Blur, m_Sharpen}) a->setEnabled(false);
    // Value boxes
    HueValue->setText(QStringLiteral("0"));
    SaturationValue->setText(QStringLiteral("0"));
    BrightnessValue->setText(QStringLiteral("0"));
    ContrastValue->setText(QStringLiteral("0"));
    ScaleValue->setText(QString::number(ScaleScroll->Value() - 50));
    FilterCaption->setCaption(QStringLiteral("No filters are used, click Style menu to choose a filter."));
    for (QLineEdit* e : {HueValue, SaturationValue, BrightnessValue, ContrastValue, ScaleValue})
        ModMisc::SetBorderStyle(e, 1);
    // Tips strip text
    BottomCloseTips->Cls();
    {
        QPainter g(&BottomCloseTips->Image);
        ModGdiPlus::DrawTextPlus(g,
                                 QStringLiteral("You can choose Help/Tips to close the tips if you already know how to "
                                                "use the Vellumcraft."),
                                 5, 5, QStringLiteral("Verdana"), 8, ModGdiPlus::ColorARGB(255, 0, 0, 0),
                                 ModGdiPlus::FontRegular, false, 600, true);
    }
    BottomCloseTips->update();
    QApplication::restoreOverrideCursor();
    Scene->setCursor(art::Cursor(QStringLiteral("MOVE")));
}

int mForm::AskSaveChanges()
{
    if (PromptHook) return PromptHook();
    // One dialog for the whole run: its answer outlives each showing.
    if (!m_prompt) m_prompt = new FrmPrompt(this);
    m_prompt->exec();
    return m_prompt->Value();
}

void mForm::Form_LinkExecute(const QString& CmdStr, int16_t& Cancel)
{
    activateWindow();
    // Cancel at the question, or Yes and a save that did not happen, keeps the document.
    if (!ConfirmDiscard()) return;
    RestartWelcome(-10);
    // Characters 2 to n - 1 of the text without its trailing spaces: the path inside quotes.
    QString text = CmdStr;
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    const QString path = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    // The path, the caption and "modified" change only with a document that was read whole.
    if (LoadDocumentFrom(path)) Cancel = 0;
}

void mForm::ShellOpenFile(const QString& Msg)
{
    int16_t cancel = 1;
    Form_LinkExecute(Msg, cancel);
}

bool mForm::Form_QueryUnload()
{
    if (Doc.Modified) {
        const int v = AskSaveChanges();
        if (v == 0) return false;
        if (v == 2 && !m_Save_Click()) return false;
    }
    return true;
}

void mForm::closeEvent(QCloseEvent* e)
{
    if (m_unloaded) return;
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void mForm::Form_Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ViewBuffer) ViewBuffer->Destroy();
    ViewBuffer.reset();
    Filters.reset();
    for (QTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6, &Timer7}) t->stop();

    MainSettingsOut out;
    const Qt::WindowStates st = windowState();
    out.MainState = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    // The rectangle comes from the normal geometry and is left alone while maximised or
    // minimised, so the next start restores the last normal rectangle.
    if (out.MainState == 0) {
        const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
        const int t = mainsettings::TwipsPerPixel;
        out.normalRectTwips = QRect(n.x() * t, n.y() * t, n.width() * t, n.height() * t);
    }
    out.isQuick = CtlTitle4->isClosed();
    out.TipsOn = Tips.On;
    out.title1 = CtlTitle1->isClosed();
    out.title2 = CtlTitle2->isClosed();
    out.title3 = CtlTitle3->isClosed();
    out.title5 = CtlTitle5->isClosed();
    out.title6 = CtlTitle6->isClosed();
    out.brushOpacity = CtlScroll22->Value();
    out.brushSize = CtlScroll23->Value();
    out.color0 = ColorSlots[0];
    out.color1 = ColorSlots[1];
    out.Save();

    Doc.Layers.clear();
    History.Clear();
    // Only what this program put on the clipboard is taken off it again.
    if (QClipboard* cb = QGuiApplication::clipboard(); cb && cb->ownsClipboard()) cb->clear();
    FreeClipImage();
    QApplication::restoreOverrideCursor();
}

void mForm::Timer1_Timer()
{
    // The tool pointers belong to the canvas widget, so leaving it shows the default pointer
    // by itself; once the pointer is elsewhere the timer ends. Busy pointers are restored by
    // whoever set them.
    if (!Scene->isVisible() || !Scene->rect().contains(Scene->mapFromGlobal(QCursor::pos()))) Timer1.stop();
}

// ---- commands that come with other areas ----
