#pragma once
// The main window: document, canvas, panels, swatches and sliders. Implemented by area in
// mForm_*.cpp; the document itself is the widget-free IconDocument.
#include "editor/ColorSlots.h"
#include "editor/IconLayer.h"
#include "editor/MainLayout.h"
#include "controls/CtlCaptions.h"
#include "controls/CtlLayers.h"
#include "controls/CtlScroll.h"
#include "controls/CtlScroll2.h"
#include "controls/CtlTips.h"
#include "controls/CtlTitle.h"
#include "controls/ToolBarvs.h"
#include "imaging/DIBSave.h"

#include <functional>

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class ClsFilters;

class FrmPrompt;

// The opacity a layer list row is given: the layer's opacity as the text "#.00" read back.
double LayerRowOpacity(const IconLayer& l);

// A picture box that keeps what is drawn on it (its Image) and reports clicks.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent, QColor back = QColor(240, 240, 240));
    QImage Image;  // the persistent surface, resized with the box
    QColor BackColor;
    bool Framed = false;  // a 1-pixel frame around the box (the tips strip's Shape1)
    QString Tag;
    void Cls();  // clears the surface to the back colour
signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    bool m_leftDown = false;  // a left press began on the box
};

// The canvas: its picture plus the selection frame drawn over it.
class SceneBox : public PictureBox {
    Q_OBJECT
public:
    explicit SceneBox(QWidget* parent) : PictureBox(parent, QColor(128, 128, 128)) {}
    QRect SelectedShape;
    bool SelectedShapeVisible = false;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The window's own surface: the separator lines of the last layout.
class FormSurface : public QWidget {
    Q_OBJECT
public:
    explicit FormSurface(QWidget* parent) : QWidget(parent) {}
    SeparatorLine Lines[3]{};
    bool HasLines = false;

protected:
    void paintEvent(QPaintEvent*) override;
};

class mForm : public QMainWindow {
    Q_OBJECT
public:
    // commandLine: the document path handed over at start (the welcome animation is skipped).
    explicit mForm(const QString& commandLine = QString(), QWidget* parent = nullptr);
    ~mForm() override;

    // Open request from a second start or the splash (a quoted path).
    void ShellOpenFile(const QString& Msg);

    // ---- document and window state ----
    IconDocument Doc;
    std::vector<UndoSnapshot> UndoHistory;
    int UndoPos = 0;
    int RedoCount = 0;
    std::unique_ptr<DIBSave> ViewBuffer;
    std::unique_ptr<ClsFilters> Filters;
    QImage ClipImage;
    std::array<ColorSlot, 3> ColorSlots{};
    int16_t SelectedSlot = 0;
    int16_t TipsOn = 0;
    int32_t TipTicks = 0;
    int16_t WelcomeStep = 0;
    int16_t PressedToolButton = 0;
    int32_t PageDialogColor = 0;
    int16_t SlidersLocked = 0;
    int16_t Zooming = 0;
    QString PageSizeMarker;  // kept with CtlScroll1
    QString FormTag = QStringLiteral("0");
    QString CommandLine;

    // ---- controls ----
    FormSurface* Surface = nullptr;
    ToolBarvs *ToolBarvs1 = nullptr, *ToolBarvs2 = nullptr, *ToolBarvs3 = nullptr, *ToolBarvs4 = nullptr,
              *ToolBarvs5 = nullptr, *ToolBarvs6 = nullptr;
    QWidget* RightPic = nullptr;
    CtlTitle *CtlTitle1 = nullptr, *CtlTitle2 = nullptr, *CtlTitle3 = nullptr, *CtlTitle4 = nullptr,
             *CtlTitle5 = nullptr, *CtlTitle6 = nullptr;
    QLabel* Label3[6]{};  // 0 "Adjustment", 2 "HUE", 3 "Saturation", 4 "Brightness", 5 "Contrast"
    CtlCaptions *Label1_1 = nullptr, *Label1_3 = nullptr, *FilterCaption = nullptr;
    CtlScroll2 *CtlScroll21 = nullptr, *CtlScroll22 = nullptr, *CtlScroll23 = nullptr;
    CtlScroll2 *HUEscroll = nullptr, *SaturationScroll = nullptr, *BrightnessScroll = nullptr,
               *ContrastScroll = nullptr, *ScaleScroll = nullptr, *ColorOpacity = nullptr;
    QLineEdit *HueValue = nullptr, *SaturationValue = nullptr, *BrightnessValue = nullptr, *ContrastValue = nullptr,
              *ScaleValue = nullptr;
    QLabel* ScaleTitle = nullptr;
    QWidget* FocusShape = nullptr;
    CtlLayers* LayerPanel = nullptr;
    PictureBox* BottomTips = nullptr;
    CtlScroll *CtlScroll1 = nullptr, *CtlScroll2_ = nullptr, *LineWidth = nullptr;  // CtlScroll2: page height
    PictureBox *WhiteColor = nullptr, *Nocolor = nullptr, *ExchangeColor = nullptr;
    PictureBox* ForeColorOLE[2]{};
    PictureBox* BrushPanel = nullptr;
    QLabel *BrushSize = nullptr, *BrushOpacity = nullptr;
    QWidget* Shape3 = nullptr;
    SceneBox* Scene = nullptr;
    QScrollBar *Hs1 = nullptr, *Vs1 = nullptr;
    PictureBox* BottomCloseTips = nullptr;
    PictureBox* CloseTips = nullptr;
    CtlTips *CtlTips1 = nullptr, *CtlTips2 = nullptr;
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7;
    QString Timer7Tag = QStringLiteral("0");
    int Timer3Top = 0;  // sub-pixel free top of the sliding strip

    // ---- menus ----
    QMenu *menu_File = nullptr, *menu_Edit = nullptr, *menu_Tools = nullptr, *menu_Style = nullptr,
          *menu_Help = nullptr, *menu_Rightmenu = nullptr, *m_ExportMenu = nullptr, *m_origamistyle = nullptr;
    QAction *m_New = nullptr, *m_Open = nullptr, *m_Save = nullptr, *menu_SaveAs = nullptr, *m_Import = nullptr,
            *m_Export = nullptr, *m_Exit = nullptr;
    QAction *m_Undo = nullptr, *m_Redo = nullptr, *m_Cut = nullptr, *m_Copy = nullptr, *m_Paste = nullptr,
            *m_Del = nullptr, *menu_Merge = nullptr;
    QAction *m_Selection = nullptr, *m_Pencil = nullptr, *m_Line = nullptr, *m_Ellipse = nullptr,
            *m_Rectangle = nullptr;
    QAction *m_Blur = nullptr, *m_Sharpen = nullptr, *m_freshstyle = nullptr;
    QAction* m_Tips = nullptr;

    // ---- start-up, settings, shut-down ----
    void Form_Load();
    // Returns false when the user keeps the window (Cancel in the save question).
    bool Form_QueryUnload();
    void Form_Unload();
    // The open request; cancel answers the sender (0 accepted).
    void Form_LinkExecute(const QString& CmdStr, int16_t& Cancel);
    // Save-changes question (FrmPrompt): 2 Yes, 1 No, 0 Cancel. Tests answer it through
    // PromptHook instead of the modal dialog.
    int AskSaveChanges();
    std::function<int()> PromptHook;

    // ---- layout and panels ----
    void Form_Resize();
    void ShowOpacityPanel(bool state);
    void ShowHuePanel(bool state);
    void ShowResizePanel(bool state);
    void ShowLayerPanel(bool state);
    void ShowFilterPanel(bool state);
    void CtlTitle1_MouseUp(bool isClose);
    void CtlTitle2_MouseUp(bool isClose);
    void CtlTitle3_MouseUp(bool isClose);
    void CtlTitle4_MouseUp(bool isClose);
    void CtlTitle5_MouseUp(bool isClose);
    void CtlTitle6_MouseUp(bool isClose);
    ScrollState HsState() const;
    ScrollState VsState() const;

    // ---- colour slots ----
    void DrawColorSwatch(PictureBox* picture, ColorSlot colour, float border);
    void ColorOpacity_Change();
    void ExchangeColor_Click();
    void ForeColorOLE_Click(int Index);
    void ForeColorOLE_DblClick(int Index);

    // ---- sliders ----
    void CtlScroll1_Change();
    void CtlScroll2_Change();
    void CtlScroll21_MouseDown();
    void CtlScroll21_Change();
    void CtlScroll21_MouseUp();
    void CtlScroll22_Change();
    void CtlScroll23_Change();
    void CtlTips1_CloseClick();
    void CtlTips2_CloseClick();
    void CloseTips_Click();

    // ---- composition and canvas ----
    void RenderDocument(int interpolation, bool refresh);
    void DrawScene(const QImage& bitmap, bool refresh, float opacity);
    void SetZoom(int16_t zoom);
    void ResetZoom() { SetZoom(1); }
    void PlaceSelectionFrame();
    // Canvas position of a layer's top-left corner.
    void GetDocumentOrigin(const IconLayer& layer, int32_t& x, int32_t& y) const;
    void ShowFocusFrame(int x, int y, int w, int h);
    void Hs1_Change();
    void Vs1_Change();
    DIBSave& View();
    ClsFilters& Filter();

    // ---- layer list ----
    void RefreshLayerPanel();
    void UpdateLayerThumbnail();
    void AddLayerThumbnail();
    void LayerPanel_MouseDown();
    void SetAdjustSliders(int hue, int brightness, int saturation, int contrast);
    void ShowLayerAdjust(int index);

    // Each command area below lives in its own mForm_<area>.cpp, keeps the handler names of the
    // design and delegates its logic to a widget-free type. Wire<Area>() connects the area's
    // menu items, toolbar buttons and timers; the constructor calls each once.
    QAction* FindAction(QMenu* menu, const QString& caption) const;  // a menu item by its caption

    // ---- edit: undo history, layer insertion, layer operations, Edit menu (mForm_edit.cpp) ----
    void WireEdit();
    void SaveUndo();
    void ClearRedo();
    // Inserts a blank layer above the selected one (on top when none), selects it and records
    // an undo step first. Neither composes nor repaints.
    void InsertLayer(int32_t width, int32_t height);
    // Removes the selected layer (one undo step); with isRefresh it recomposes and refreshes the list.
    void DeleteIcon(bool isRefresh);

    // ---- file: new, open, import, save, document file, start-up hand-off (mForm_file.cpp) ----
    void WireFile();
    // Both report success so that a caller (save-changes question, close) can stop.
    bool LoadDocument();
    bool m_Save_Click();
    void m_New_Click();
    // Replaces the document by an empty page; with addBlankLayer one blank layer is inserted.
    void NewDocument(int32_t width, int32_t height, bool addBlankLayer);

    // ---- export (mForm_export.cpp) ----
    void WireExport();

    // ---- canvas: tools, drawing, pick, pointer and keys, crop selection, clipboard
    //      (mForm_canvas.cpp, mForm_tools.cpp, mForm_clipboard.cpp) ----
    void WireCanvas();
    int32_t CurrentTool = 0;  // ToolCode of the canvas
    void FreeClipImage();

    // ---- style: styles, adjustments, resize slider, page background (mForm_style.cpp,
    //      mForm_adjust.cpp) ----
    void WireStyle();
    // Recomputes the selected layer from `source`: 0 hue, 1 brightness and contrast,
    // 2 saturation, 3 erase one pixel, 4 smooth, 5 sharpen, 6 soft round eraser.
    void AdjustLayerPixels(int16_t kind, QImage& source, float& x, float& y, bool& flag);

    // ---- view: zoom, tips, welcome animation, Help menu, main toolbar (mForm_view.cpp,
    //      mForm_tips.cpp, mForm_help.cpp) ----
    void WireView();
    double ZoomFactor = 1.0;  // 1.0 is 100 %
    void ShowTips(int TipsValue, bool ShowLayerTips);
    // New and Open: the page grows from zoom 0 to 100 %.
    void StartZoomAnimation();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildToolbars();
    void Timer1_Timer();
    void Timer3_Timer();
    void Timer7_Timer();
    QPointer<FrmPrompt> m_prompt;
    bool m_unloaded = false;
    bool m_inResize = false;
    bool m_ownsClipboard = false;
};
