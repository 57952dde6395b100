// Start-up, settings, the open request and shut-down of the main window.
#include "editor/window/mForm.h"

#include "editor/document/DocLimits.h"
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
#include <algorithm>

namespace {
constexpr int kTitleHeight = 22;

// A label in dark grey text at a fixed place.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
    return l;
}

// A panel title built from a property list: button-face colour, dark grey text and the given
// title.
CtlTitle* MakeTitle(QWidget* parent, const QString& title)
{
    auto* t = new CtlTitle(parent);
    t->ReadProperties({{QStringLiteral("Color"), ctl::SysColorButtonFace},
                       {QStringLiteral("FontColor"), ctl::RGB(64, 64, 64)},
                       {QStringLiteral("Title"), title}});
    return t;
}

// Bounds and value are cast to int16_t, so they must lie within its range.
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

// Starts at 57 by 25; FitPageSideBox may widen it afterwards.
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

// A page-size box wide enough to show the largest page side whole: the box and the control
// grow by the same amount, so the box keeps its place left of the arrows.
void FitPageSideBox(CtlScroll* s)
{
    // Width needed is the widest digit's advance times the digit count of the largest page side
    // plus margins, border and caret; with a 7-pixel digit and four digits that is 28 + 4 + 2 + 1
    // = 35, so a 30-pixel box grows by 5 and the control with it.
    QLineEdit* box = s->valueBox();
    const QFontMetrics fm(box->font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    // The text margin of a line edit (2 each side), its 1-pixel border and the caret.
    const int need = digit * int(QString::number(doclimits::kMaxSide).size()) + 2 * 2 + 2 * 1 + 1;
    const int grow = need - box->width();
    // The box is only ever widened, never narrowed.
    if (grow <= 0) return;
    box->resize(need, box->height());
    s->resize(s->width() + grow, s->height());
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

// Builds the menus, controls and toolbars, sets up the timers, wires the handlers and ends with
// Form_Load, which sets up the widgets built here.
mForm::mForm(const QString& commandLine, QWidget* parent) : QMainWindow(parent), CommandLine(commandLine)
{
    setWindowTitle(QStringLiteral("Marwenly Vellumcraft 8"));
    QFont designFont(QStringLiteral("Verdana"));
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    setWindowIcon(QIcon(QPixmap::fromImage(art::Icon(QStringLiteral("AppIcon"), 64))));
    // The design size is kept in twips and converted to pixels here.
    resize(mainsettings::DesignWidthTwips / mainsettings::TwipsPerPixel,
           mainsettings::DesignHeightTwips / mainsettings::TwipsPerPixel);
    BuildMenus();
    BuildControls();
    BuildToolbars();
    // Interval in milliseconds for each timer; only Timer1, Timer3 and Timer7 get handlers in this
    // constructor.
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
    WireDragGuard();
    // Started at once; Timer1_Timer stops it as soon as the pointer is outside the canvas.
    Timer1.start();
    Form_Load();
}

mForm::~mForm()
{
    // Unloads only if closeEvent has not already done so; Form_Unload guards itself as well.
    if (!m_unloaded) Form_Unload();
    // The child widgets are taken down after this part of the window is gone (hiding them
    // moves the focus, ...): nothing they send may reach a handler here any more.
    for (QObject* child : findChildren<QObject*>()) {
        if (child->objectName() == QLatin1String(kFormHookName)) delete child;  // event hooks calling into this window
    }
    // Cuts every remaining connection from child widgets into this window before they are
    // destroyed.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    // The application clipboard outlives the window, so its signals into this window are cut too.
    if (QClipboard* cb = QGuiApplication::clipboard()) QObject::disconnect(cb, nullptr, this, nullptr);
}

// Creates the right-hand panels, the properties box, the brush panel, the canvas with its scroll
// bars and the tip widgets, then connects their events.
void mForm::BuildControls()
{
    ui.Surface = new FormSurface(this);
    setCentralWidget(ui.Surface);
    // Holds the design rectangles the widgets are placed with.
    const MainGeometry d;  // design places

    ui.RightPic = new QWidget(ui.Surface);
    ui.RightPic->setGeometry(d.RightPic);
    ui.RightPic->setAutoFillBackground(true);
    ui.CtlTitle1 = MakeTitle(ui.RightPic, QStringLiteral("Icon Opacity"));
    ui.CtlTitle6 = MakeTitle(ui.RightPic, QStringLiteral("Icon Filter"));
    ui.CtlTitle2 = MakeTitle(ui.RightPic, QStringLiteral("HUE/Saturation"));
    ui.CtlTitle3 = MakeTitle(ui.RightPic, QStringLiteral("Icon Resize"));
    ui.CtlTitle5 = MakeTitle(ui.RightPic, QStringLiteral("Layer"));
    ui.CtlTitle1->setGeometry(d.CtlTitle1);
    ui.CtlTitle6->setGeometry(d.CtlTitle6);
    ui.CtlTitle2->setGeometry(d.CtlTitle2);
    ui.CtlTitle3->setGeometry(d.CtlTitle3);
    ui.CtlTitle5->setGeometry(d.CtlTitle5);
    // Of the six titles only the filter title starts hidden.
    ui.CtlTitle6->setVisible(false);
    ui.Label3[0] = MakeLabel(ui.RightPic, QStringLiteral("Adjustment"), d.Label3_0);
    const char* names[4] = {"HUE", "Saturation", "Brightness", "Contrast"};
    // The four adjustment labels go to slots 2 to 5; slot 0 holds the heading and slot 1 is not
    // set here.
    for (int i = 0; i < 4; ++i) ui.Label3[2 + i] = MakeLabel(ui.RightPic, QString::fromLatin1(names[i]), d.Label3[i]);
    ui.CtlScroll21 = MakeSlider(ui.RightPic, 0, 100, 0);
    ui.CtlScroll21->setGeometry(d.CtlScroll21);
    ui.Label1_1 = MakeCaption(ui.RightPic,
                               QStringLiteral("Using the mouse drag and drop to adjust the opacity of the selected icon."));
    ui.Label1_1->setGeometry(d.Label1_1);
    ui.FilterCaption = MakeCaption(ui.RightPic, QString());
    ui.FilterCaption->setGeometry(24, 90, 217, 40);
    ui.FilterCaption->setVisible(false);
    ui.HUEscroll = MakeSlider(ui.RightPic, 0, 100, 0);
    ui.SaturationScroll = MakeSlider(ui.RightPic, 0, 100, 40);
    ui.BrightnessScroll = MakeSlider(ui.RightPic, 0, 100, 50);
    ui.ContrastScroll = MakeSlider(ui.RightPic, 0, 100, 50);
    ui.HUEscroll->setGeometry(d.HUEscroll);
    ui.SaturationScroll->setGeometry(d.SaturationScroll);
    ui.BrightnessScroll->setGeometry(d.BrightnessScroll);
    ui.ContrastScroll->setGeometry(d.ContrastScroll);
    ui.HueValue = MakeValueBox(ui.RightPic, d.HueValue);
    ui.SaturationValue = MakeValueBox(ui.RightPic, d.SaturationValue);
    ui.BrightnessValue = MakeValueBox(ui.RightPic, d.BrightnessValue);
    ui.ContrastValue = MakeValueBox(ui.RightPic, d.ContrastValue);
    ui.ScaleTitle = MakeLabel(ui.RightPic, QStringLiteral("Adjustment"), d.ScaleTitle);
    ui.ScaleScroll = MakeSlider(ui.RightPic, 0, 100, 50);
    ui.ScaleScroll->setGeometry(d.ScaleScroll);
    ui.ScaleValue = MakeValueBox(ui.RightPic, d.ScaleValue);
    ui.Label1_3 = MakeCaption(ui.RightPic,
                               QStringLiteral("Using the mouse drag and drop to adjust the size of the selected icon."));
    ui.Label1_3->setGeometry(d.Label1_3);
    ui.LayerPanel = new CtlLayers(ui.RightPic);
    // Starts with no row selected.
    ui.LayerPanel->setSelectedIndex(-1);
    ui.LayerPanel->setGeometry(d.LayerPanel);

    ui.BottomTips = new PictureBox(ui.Surface);
    ui.BottomTips->setGeometry(d.BottomTips);
    ui.CtlTitle4 = MakeTitle(ui.BottomTips, QStringLiteral("Properties"));
    ui.CtlTitle4->setGeometry(d.CtlTitle4);
    MakeLabel(ui.BottomTips, QStringLiteral("Page Width:"), QRect(12, 34, 80, 17));
    ui.CtlScroll1 = MakeValueSlider(ui.BottomTips, 5, 255, 48);
    // Widened before it is moved, so the move sets its final position.
    FitPageSideBox(ui.CtlScroll1);
    ui.CtlScroll1->move(96, 30);
    MakeLabel(ui.BottomTips, QStringLiteral("Page Height:"), QRect(12, 66, 80, 17));
    ui.CtlScroll2_ = MakeValueSlider(ui.BottomTips, 5, 255, 48);
    FitPageSideBox(ui.CtlScroll2_);
    ui.CtlScroll2_->move(96, 62);
    MakeLabel(ui.BottomTips, QStringLiteral("Page Background Color:"), QRect(12, 100, 140, 17));
    ui.WhiteColor = new PictureBox(ui.BottomTips, Qt::white);
    ui.WhiteColor->setGeometry(d.WhiteColor.translated(-4, -22));
    ui.Nocolor = new PictureBox(ui.BottomTips, Qt::white);
    // Placed at the box's top-left corner with the design size, and its image is drawn at that
    // width.
    ui.Nocolor->setGeometry(QRect(QPoint(0, 0), d.Nocolor.size()));
    ui.Nocolor->Image = art::Icon(QStringLiteral("NoColor"), d.Nocolor.width());
    MakeLabel(ui.BottomTips, QStringLiteral("Fill Color:"), QRect(186, 34, 70, 17));
    for (int i = 0; i < 2; ++i) {
        ui.ForeColorOLE[i] = new PictureBox(ui.BottomTips, Qt::white);
        ui.ForeColorOLE[i]->setGeometry(260 + i * 32, 28, 28, 28);
        // Each swatch's lambda captures its own index, so one handler serves both slots.
        connect(ui.ForeColorOLE[i], &PictureBox::Click, this, [this, i] { ForeColorOLE_Click(i); });
        connect(ui.ForeColorOLE[i], &PictureBox::DblClick, this, [this, i] { ForeColorOLE_DblClick(i); });
    }
    ui.ForeColorOLE[0]->setToolTip(QStringLiteral("Set Background Color"));
    ui.ForeColorOLE[1]->setToolTip(QStringLiteral("Set Foreground Color"));
    ui.ExchangeColor = new PictureBox(ui.BottomTips);
    ui.ExchangeColor->setGeometry(326, 34, 16, 16);
    ui.ExchangeColor->Image = art::Icon(QStringLiteral("Exchange"), 16);
    ui.ExchangeColor->setToolTip(QStringLiteral("Switch Color"));
    connect(ui.ExchangeColor, &PictureBox::Click, this, &mForm::ExchangeColor_Click);
    MakeLabel(ui.BottomTips, QStringLiteral("Fill Color Opacity:"), QRect(186, 68, 110, 17));
    ui.ColorOpacity = MakeSlider(ui.BottomTips, 0, 100, 100);
    ui.ColorOpacity->setGeometry(186, 88, 110, 17);
    ui.LineWidth = MakeValueSlider(ui.BottomTips, 1, 255, 1);
    ui.LineWidth->move(316, 80);

    ui.BrushPanel = new PictureBox(ui.BottomTips);
    ui.BrushPanel->setGeometry(d.BrushPanel);
    ui.BrushPanel->setGeometry(350, 170, 170, 120);
    MakeLabel(ui.BrushPanel, QStringLiteral("Brush Size:"), QRect(8, 6, 80, 17));
    ui.CtlScroll23 = MakeSlider(ui.BrushPanel, 1, 100, 1);
    ui.CtlScroll23->setGeometry(8, 26, 110, 17);
    ui.BrushSize = MakeLabel(ui.BrushPanel, QString(), QRect(124, 26, 40, 17));
    MakeLabel(ui.BrushPanel, QStringLiteral("Opacity:"), QRect(8, 52, 80, 17));
    ui.CtlScroll22 = MakeSlider(ui.BrushPanel, 1, 100, 1);
    ui.CtlScroll22->setGeometry(8, 72, 110, 17);
    ui.BrushOpacity = MakeLabel(ui.BrushPanel, QString(), QRect(124, 72, 40, 17));
    ui.Shape3 = new QWidget(ui.BrushPanel);
    ui.Shape3->setGeometry(2, 2, 166, 96);
    ui.Shape3->setStyleSheet(QStringLiteral("border: 1px solid rgb(230,120,40);"));
    // A frame only: mouse events pass through it to the brush panel.
    ui.Shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.Shape3->setVisible(false);

    ui.Scene = new SceneBox(ui.Surface);
    ui.Scene->setGeometry(d.Scene);
    // The canvas stays hidden until something shows it.
    ui.Scene->setVisible(false);
    ui.FocusShape = new QWidget(ui.Scene);  // a frame on the canvas, in canvas coordinates
    ui.FocusShape->setStyleSheet(QStringLiteral("border: 1px dotted rgb(60,60,60);"));
    ui.FocusShape->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.FocusShape->setVisible(false);
    ui.Hs1 = new QScrollBar(Qt::Horizontal, ui.Surface);
    ui.Vs1 = new QScrollBar(Qt::Vertical, ui.Surface);
    ui.Hs1->setGeometry(d.Hs1);
    ui.Vs1->setGeometry(d.Vs1);
    for (QScrollBar* s : {ui.Hs1, ui.Vs1}) {
        // Both bars start hidden at the middle of a 0 to 10 range.
        s->setRange(0, 10);
        s->setValue(5);
        s->setVisible(false);
    }
    // A scroll position change redraws the canvas unless a zoom is running.
    connect(ui.Hs1, &QScrollBar::valueChanged, this, &mForm::Hs1_Change);
    connect(ui.Vs1, &QScrollBar::valueChanged, this, &mForm::Vs1_Change);

    // A pale yellow framed strip holding the tips text, hidden at first and slid into place by
    // Timer3.
    ui.BottomCloseTips = new PictureBox(ui.Surface, QColor(255, 255, 225));
    ui.BottomCloseTips->setGeometry(d.BottomCloseTips);
    ui.BottomCloseTips->setVisible(false);
    ui.BottomCloseTips->Framed = true;
    ui.CloseTips = new PictureBox(ui.BottomCloseTips, QColor(255, 255, 225));
    ui.CloseTips->setGeometry(d.CloseTips);
    ui.CloseTips->Image = art::Icon(QStringLiteral("Close"), 16);
    ui.CloseTips->setToolTip(QStringLiteral("Close"));
    connect(ui.CloseTips, &PictureBox::Click, this, &mForm::CloseTips_Click);

    ui.CtlTips1 = new CtlTips(ui.Surface);
    ui.CtlTips2 = new CtlTips(ui.Surface);
    ui.CtlTips2->setDirection(1);
    ui.CtlTips1->setVisible(false);
    ui.CtlTips2->setVisible(false);
    connect(ui.CtlTips1, &CtlTips::CloseClick, this, &mForm::CtlTips1_CloseClick);
    connect(ui.CtlTips2, &CtlTips::CloseClick, this, &mForm::CtlTips2_CloseClick);

    // events
    connect(ui.CtlTitle1, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle1_MouseUp(c); });
    // Each title handler receives only the last argument of the signal.
    connect(ui.CtlTitle2, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle2_MouseUp(c); });
    connect(ui.CtlTitle3, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle3_MouseUp(c); });
    connect(ui.CtlTitle4, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle4_MouseUp(c); });
    connect(ui.CtlTitle5, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle5_MouseUp(c); });
    connect(ui.CtlTitle6, &CtlTitle::MouseUp, this, [this](int16_t&, int16_t&, float&, float&, bool& c) { CtlTitle6_MouseUp(c); });
    // The page-size boxes update the page size and recompose on each change.
    connect(ui.CtlScroll1, &CtlScroll::Change, this, &mForm::CtlScroll1_Change);
    connect(ui.CtlScroll2_, &CtlScroll::Change, this, &mForm::CtlScroll2_Change);
    connect(ui.CtlScroll21, &CtlScroll2::MouseDown, this,
            [this](int16_t&, int16_t&, float&, float&) { CtlScroll21_MouseDown(); });
    // The opacity slider's press saves an undo step, its change sets the layer's opacity and its
    // release refreshes the thumbnail.
    connect(ui.CtlScroll21, &CtlScroll2::Change, this, [this](bool&) { CtlScroll21_Change(); });
    connect(ui.CtlScroll21, &CtlScroll2::MouseUp, this,
            [this](int16_t&, int16_t&, float&, float&) { CtlScroll21_MouseUp(); });
    connect(ui.CtlScroll22, &CtlScroll2::Change, this, [this](bool&) { CtlScroll22_Change(); });
    connect(ui.CtlScroll23, &CtlScroll2::Change, this, [this](bool&) { CtlScroll23_Change(); });
    connect(ui.ColorOpacity, &CtlScroll2::Change, this, [this](bool&) { ColorOpacity_Change(); });
    // A press in the layer list selects the layer it now shows as selected.
    connect(ui.LayerPanel, &CtlLayers::MouseDown, this,
            [this](int16_t&, int16_t&, float&, float&) { LayerPanel_MouseDown(); });
}

// Resets the document and history, restores the window and panels from the saved settings and puts
// every control in its state for no open document; the wait cursor is shown throughout.
void mForm::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Document arrays start empty; the history grows with use.
    Doc = IconDocument();
    History.Clear();

    // The settings are loaded once and used for every section below.
    const MainSettings s = MainSettings::Load();
    // Placement: centred on a first start, raised to the minimum, kept on a visible screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1280 by 1024 area is assumed.
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    QList<QRect> screens;
    for (QScreen* sc : QGuiApplication::screens()) screens << sc->availableGeometry();
    // The restore is given the window's current size, the primary screen's area and every screen's
    // area.
    const QRect r = mainsettings::RestoreRect(s, size(), avail, screens);
    setGeometry(r);
    RestartWelcome(10);
    // A stored state of 2 maximises and 1 minimises; any other value or no value leaves the window
    // normal.
    if (s.MainState) {
        if (*s.MainState == 2) setWindowState(Qt::WindowMaximized);
        else if (*s.MainState == 1) setWindowState(Qt::WindowMinimized);
    }
    // Panel titles and contents
    ui.CtlTitle4->setIsClosed(s.isQuick != 0);
    ui.CtlTitle1->setIsClosed(s.CtlTitle1 != 0);
    ui.CtlTitle2->setIsClosed(s.CtlTitle2 != 0);
    ui.CtlTitle3->setIsClosed(s.CtlTitle3 != 0);
    ui.CtlTitle5->setIsClosed(s.CtlTitle5 != 0);
    ui.CtlTitle6->setIsClosed(s.CtlTitle6 != 0);
    // Each panel is laid out to match its title's closed state.
    ShowOpacityPanel(ui.CtlTitle1->isClosed());
    ShowHuePanel(ui.CtlTitle2->isClosed());
    ShowResizePanel(ui.CtlTitle3->isClosed());
    ShowLayerPanel(ui.CtlTitle5->isClosed());
    // Brush sliders and their captions
    if (s.CtlScroll22) ui.CtlScroll22->setValue(*s.CtlScroll22);
    if (s.CtlScroll23) ui.CtlScroll23->setValue(*s.CtlScroll23);
    // The captions are filled from the sliders, so they are right whether or not the settings held
    // values.
    ui.BrushSize->setText(QString::number(ui.CtlScroll23->Value()));
    ui.BrushOpacity->setText(QString::number(ui.CtlScroll22->Value()) + QStringLiteral("%"));
    // Tips
    SetTipsOn(s.TipsControl ? int16_t(*s.TipsControl) : Tips.On);
    // Colours
    colorslots::FromText(s.ForeColor0, ColorSlots[0]);
    // The fill opacity slider follows the alpha of colour slot 0, set before slot 1 is read.
    ui.ColorOpacity->setValue(colorslots::PercentFromAlpha(colorslots::Alpha(ColorSlots[0])));
    colorslots::FromText(s.ForeColor1, ColorSlots[1]);
    // Properties box: open only for exactly -1
    ui.BottomTips->resize(ui.BottomTips->width(), s.isQuick == -1 ? 170 : ui.CtlTitle4->height());
    PageDialogColor = -1;
    // Given a value although it is disabled below until a layer is selected.
    ui.CtlScroll21->setValue(10);
    Doc.SelectedLayer = -1;
    // No document and no layer yet: the page size and the layer sliders wait for them.
    ui.CtlScroll1->setEnabled(false);
    ui.CtlScroll2_->setEnabled(false);
    for (CtlScroll2* sl : {ui.CtlScroll21, ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll, ui.ScaleScroll})
        sl->setEnabled(false);
    RestartTipTimer();
    // Swatches
    DrawColorSwatch(ui.WhiteColor, 0, 1);
    DrawColorSwatch(ui.ForeColorOLE[0], ColorSlots[0], 2);
    DrawColorSwatch(ui.ForeColorOLE[1], ColorSlots[1], 1);
    // Toolbars: the move tool, which draws no line, so the pen width is off.
    PressedToolButton = 1;
    ui.LineWidth->setEnabled(false);
    ui.ToolBarvs2->SetButtonPressState(1, true);
    // Button 1 pressed and buttons 2 to 12 released, so exactly one tool shows as pressed.
    for (int i = 2; i <= 12; ++i) ui.ToolBarvs2->SetButtonPressState(i, false);
    ui.ToolBarvs3->SetButtonPressState(1, true);
    for (int i = 1; i <= 3; ++i) ui.ToolBarvs4->SetButtonEnable(i, false);
    ui.ToolBarvs5->SetButtonPressState(1, true);
    ui.ToolBarvs6->SetButtonPressState(2, true);
    // Menus
    ui.m_Selection->setChecked(true);
    // These commands stay disabled until a document exists.
    for (QAction* a : {ui.m_Import, ui.m_Save, ui.m_Export, ui.m_Undo, ui.m_Redo, ui.m_Blur, ui.m_Sharpen}) a->setEnabled(false);
    // Value boxes
    ui.HueValue->setText(QStringLiteral("0"));
    ui.SaturationValue->setText(QStringLiteral("0"));
    ui.BrightnessValue->setText(QStringLiteral("0"));
    ui.ContrastValue->setText(QStringLiteral("0"));
    // The box shows the slider position minus 50, so the starting position 50 reads 0.
    ui.ScaleValue->setText(QString::number(ui.ScaleScroll->Value() - 50));
    ui.FilterCaption->setCaption(QStringLiteral("No filters are used, click Style menu to choose a filter."));
    for (QLineEdit* e : {ui.HueValue, ui.SaturationValue, ui.BrightnessValue, ui.ContrastValue, ui.ScaleValue})
        ModMisc::SetBorderStyle(e, 1);
    // Tips strip text
    ui.BottomCloseTips->Cls();
    {
        // The painter lives in its own block so it has finished before the strip is updated.
        QPainter g(&ui.BottomCloseTips->Image);
        ModGdiPlus::DrawTextPlus(g,
                                 QStringLiteral("You can choose Help/Tips to close the tips if you already know how to "
                                                "use the Vellumcraft."),
                                 5, 5, QStringLiteral("Verdana"), 8, ModGdiPlus::ColorARGB(255, 0, 0, 0),
                                 ModGdiPlus::FontRegular, false, 600, true);
    }
    ui.BottomCloseTips->update();
    QApplication::restoreOverrideCursor();
    // The pointer for the move tool, which starts pressed.
    ui.Scene->setCursor(art::Cursor(QStringLiteral("MOVE")));
}

// Returns the user's answer: Form_QueryUnload treats 0 as cancel and 2 as save, and any other
// value closes without saving; a set PromptHook answers instead of the dialog.
int mForm::AskSaveChanges()
{
    if (PromptHook) return PromptHook();
    // One dialog for the whole run: its answer outlives each showing.
    if (!m_prompt) m_prompt = new FrmPrompt(this);
    m_prompt->exec();
    return m_prompt->Value();
}

// Opens the document named in a request; Cancel is set to 0 only when the load succeeds and is
// otherwise left as the caller passed it.
void mForm::Form_LinkExecute(const QString& CmdStr, int16_t& Cancel)
{
    activateWindow();
    // Cancel at the question, or Yes and a save that did not happen, keeps the document.
    if (!ConfirmDiscard()) return;
    RestartWelcome(-10);
    // Characters 2 to n - 1 of the text without its trailing spaces: the path inside quotes.
    QString text = CmdStr;
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    // Drops the first and last characters: a request of "pic.ico" with its quotes and two trailing
    // spaces gives pic.ico; text shorter than 2 characters gives an empty path.
    const QString path = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    // The path, the caption and "modified" change only with a document that was read whole.
    if (LoadDocumentFrom(path)) Cancel = 0;
}

void mForm::ShellOpenFile(const QString& Msg)
{
    // Starts as cancelled; the result is not used further.
    int16_t cancel = 1;
    Form_LinkExecute(Msg, cancel);
}

// True lets the window close: an unmodified document closes at once, answer 0 keeps it open, and
// answer 2 keeps it open when the save fails.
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
    // Once unloaded, the window closes without asking again.
    if (m_unloaded) return;
    EndDrags();  // what a held drag did is part of the document the question is about
    // An ignored close event keeps the window open.
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// Releases the buffers, stops the timers, saves the settings and clears the document, history and
// clipboard image; the flag makes a second call do nothing.
void mForm::Form_Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ViewBuffer) ViewBuffer->Destroy();
    ViewBuffer.reset();
    Filters.reset();
    // Every timer is stopped so none fires after the buffers are released.
    for (QTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6, &Timer7}) t->stop();

    MainSettingsOut out;
    const Qt::WindowStates st = windowState();
    // Encoded as 1 minimised, 2 maximised, 0 normal, the same codes Form_Load reads back.
    out.MainState = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    // The rectangle comes from the normal geometry and is left alone while maximised or
    // minimised, so the next start restores the last normal rectangle.
    if (out.MainState == 0) {
        const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
        const int t = mainsettings::TwipsPerPixel;
        // Pixels are turned back into twips; with 15 twips per pixel a left edge of 100 pixels is
        // stored as 1500.
        out.normalRectTwips = QRect(n.x() * t, n.y() * t, n.width() * t, n.height() * t);
    }
    // Each title's closed state is stored so Form_Load can restore the panels.
    out.isQuick = ui.CtlTitle4->isClosed();
    out.TipsOn = Tips.On;
    out.title1 = ui.CtlTitle1->isClosed();
    out.title2 = ui.CtlTitle2->isClosed();
    out.title3 = ui.CtlTitle3->isClosed();
    out.title5 = ui.CtlTitle5->isClosed();
    out.title6 = ui.CtlTitle6->isClosed();
    out.brushOpacity = ui.CtlScroll22->Value();
    out.brushSize = ui.CtlScroll23->Value();
    out.color0 = ColorSlots[0];
    out.color1 = ColorSlots[1];
    out.Save();

    // The layers and history are cleared after the settings are written.
    Doc.Layers.clear();
    History.Clear();
    // Only what this program put on the clipboard is taken off it again.
    if (QClipboard* cb = QGuiApplication::clipboard(); cb && cb->ownsClipboard()) cb->clear();
    FreeClipImage();
    QApplication::restoreOverrideCursor();
}

// Stops once the canvas is hidden or the pointer is outside it.
void mForm::Timer1_Timer()
{
    // The tool pointers belong to the canvas widget, so leaving it shows the default pointer
    // by itself; once the pointer is elsewhere the timer ends. Busy pointers are restored by
    // whoever set them.
    if (!ui.Scene->isVisible() || !ui.Scene->rect().contains(ui.Scene->mapFromGlobal(QCursor::pos()))) Timer1.stop();
}

// ---- commands that come with other areas ----
