#pragma once
// The main window: document, canvas, panels, swatches and sliders. Implemented by area in
// mForm_*.cpp; the document itself is the widget-free IconDocument.
#include "editor/canvas/CanvasInput.h"
#include "editor/document/ColorSlots.h"
#include "editor/document/HitRegion.h"
#include "editor/document/Render.h"
#include "editor/commands/LayerAdjust.h"
#include "editor/window/MainLayout.h"
#include "editor/window/mForm_ui.h"
#include "editor/document/UndoHistory.h"
#include "editor/canvas/ZoomState.h"
#include "controls/CtlCaptions.h"
#include "controls/CtlImageStore.h"
#include "controls/CtlLayers.h"
#include "controls/CtlScroll.h"
#include "controls/CtlScroll2.h"
#include "controls/CtlTips.h"
#include "controls/CtlTitle.h"
#include "controls/ToolBarvs.h"
#include "imaging/DIBSave.h"
#include "platform/TickPacer.h"

#include <functional>

#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <random>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class ClsFilters;

class FrmPrompt;
struct CanvasRenderState;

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
    explicit SceneBox(QWidget* parent);
    QRect SelectedShape;
    bool SelectedShapeVisible = false;
    int SelectedShapeKind = 0;  // 0 rectangle, 2 oval
    QRect Shape2;               // outline of the page pixel or brush under the pointer
    bool Shape2Visible = false;
    int Shape2Kind = 0;  // 0 rectangle, 3 circle
    QLine Line2;         // rubber line of the polygon selection
    bool Line2Visible = false;
signals:
    // Button: the pressed or released button (1 left, 2 right, 4 middle), for moves the held
    // buttons; Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y canvas pixels.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void KeyDown(int Key, int Shift);
    // The pointer grab or the focus went away while a button was held.
    void ReleaseLost();
    // A key that may be a menu shortcut is about to be matched.
    void ShortcutComing();

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void leaveEvent(QEvent*) override;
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
    // Object name of the event hooks on child widgets that call into this window.
    static constexpr const char* kFormHookName = "mFormEventHook";

    // Open request from a second start or the splash (a quoted path).
    void ShellOpenFile(const QString& Msg);

    // ---- document and window state ----
    IconDocument Doc;
    std::unique_ptr<DIBSave> ViewBuffer;
    std::unique_ptr<ClsFilters> Filters;
    std::array<ColorSlot, 3> ColorSlots{};
    int16_t SelectedSlot = 0;
    int16_t PressedToolButton = 0;
    int32_t PageDialogColor = 0;
    QString FormTag = QStringLiteral("0");
    QString CommandLine;

    mFormUi ui;  // controls and menu items (mForm_ui.h)

    // ---- timers ----
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7;
    platform::TickPacer Pace2, Pace4;  // elapsed intervals of the tip and zoom timers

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
    struct PageSizeState {
        int16_t SlidersLocked = 0;  // the page size sliders' changes are ignored
        QString Marker;             // "Change" once the user changed the page size (kept with CtlScroll1)
    } PageSize;
    // While a document loads, the page size sliders follow it without acting.
    void LockPageSizeSliders(bool locked) { PageSize.SlidersLocked = locked ? -1 : 0; }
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
    void PlaceSelectionFrame();
    // Canvas position of a layer's top-left corner.
    void GetDocumentOrigin(const IconLayer& layer, int32_t& x, int32_t& y) const;
    void ShowFocusFrame(int x, int y, int w, int h);
    void Hs1_Change();
    void Vs1_Change();
    // The composed page as straight ARGB; a composition left approximate by a run of changes
    // is finished first.
    DIBSave& View();
    // Repaints the whole canvas from the kept composition (finished first when approximate),
    // without making the straight copy View gives.
    void RedrawScene();
    // Drops the kept composition and the view buffer; the next RenderDocument makes them again.
    void ReleaseComposition();
    ClsFilters& Filter();
    // Repaints the part of the canvas that shows page rectangle `pageRect` (and the selection
    // frame where it moved), or the whole canvas when anything else about it changed.
    void DrawScenePart(const QRect& pageRect);
    std::shared_ptr<CanvasRenderState> RenderState;  // the kept composition and what the canvas shows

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
    // Records the document before a command changes it. The history is trimmed to its budget
    // again when the command is done (back in the event loop), once the step holds the bitmaps
    // the command replaced; a drag that changes its layer after that trims at its end.
    void SaveUndo();
    // Records a stroke's step at its release: the layer with `layerKey` as `stroke` found it
    // within `changed` (the stroke's pixels are drawn).
    void SaveStrokeUndo(uint64_t layerKey, const canvas::Stroke& stroke, const QRect& changed);
    void ClearRedo();
    // Inserts a blank layer above the selected one (on top when none), selects it and records
    // an undo step first. Neither composes nor repaints.
    void InsertLayer(int32_t width, int32_t height);
    // Removes the selected layer (one undo step); with isRefresh it recomposes and refreshes the list.
    void DeleteIcon(bool isRefresh);
    UndoHistory History;  // the undo steps; New and Open empty it (ClearUndo)
    // Step back / forward one recorded state (nothing when there is none) and bring the
    // panels, the canvas and the layer list up to date.
    void UndoStep();
    void RedoStep();
    void ClearUndo();
    // 0 to the front, 1 to the back, 2 back one, 3 forward one.
    void ArrangeLayer(int mode);
    // 0 flip horizontal, 1 flip vertical, 2 quarter turn counter-clockwise, 3 clockwise.
    void FlipRotateLayer(int mode, bool noRedraw);
    // Merge Down: the selected layer into the one below it (one undo step).
    void CombineIcon();
    // The selected layer's image replaced by a canvas of three pages with the image centred.
    void ReplaceLayerImage(const QImage& image, int32_t width, int32_t height);
    void m_Undo_Click();
    void m_Redo_Click();
    void menu_Edit_Click();  // the Edit menu opens: enabled states of its layer items and Paste
    // The layer toolbar, the Edit menu's layer items and the order pop-up set from the document
    // (layerops::LayerCommands); run after every command and selection change.
    void ShowLayerCommands();
    void ToolBarvs4_MouseUp(int16_t Index);
    void menu_Orders_Click(int Index);  // the layer order pop-up: 0 back one .. 3 to front
    void menu_Merge_Click();
    void menu_FlipH_Click();
    void menu_FlipV_Click();
    void m_90CW_Click();
    void m_90CWW_Click();
    void m_BackOne_Click();
    void m_FowardOne_Click();
    void m_ToBack_Click();
    void m_ToFront_Click();
    // Whether the system clipboard holds a bitmap (tests may answer instead).
    std::function<bool()> ClipboardHasImageHook;

    // ---- file: new, open, import, save, document file, start-up hand-off (mForm_file.cpp) ----
    void WireFile();
    // Both report success so that a caller (save-changes question, close) can stop.
    bool LoadDocument();
    bool m_Save_Click();
    void m_New_Click();
    // Replaces the document by an empty page; with addBlankLayer one blank layer is inserted.
    void NewDocument(int32_t width, int32_t height, bool addBlankLayer);
    void m_Open_Click();
    void m_Import_Click();
    // Asks for a file and opens (false) or imports (true) it; true when something was loaded.
    bool OpenImageFile(bool import);
    // Loads the native document at `path`. Only when it was read whole do the document, its
    // history, path, caption and "modified" flag change; otherwise "Invalid File" and nothing.
    bool LoadDocumentFrom(const QString& path);
    // Writes the document to `path`; path, caption and "modified" change only on success.
    bool SaveDocumentTo(const QString& path, bool setCaption);
    bool menu_SaveAs_Click();
    void m_Exit_Click();
    void menu_File_Click();
    // Help, About: the start-up card again (no timer, no second open of the command line).
    void ShowAboutCard();
    // The start-up card shown by the start routine, if any (About reuses it).
    QPointer<QWidget> WelcomeCard;
    // An open request from another copy: handled now when the window is idle, otherwise as
    // soon as no modal dialog or busy command runs.
    void QueueOpenRequest(const QString& Msg);
    // Asks the save-changes question when modified; false when the caller must stop (Cancel,
    // or Yes followed by a save that did not happen).
    bool ConfirmDiscard();

private:
    void ProcessOpenRequests();
    QStringList m_openRequests;
    bool m_fileBusy = false;

public:

    // ---- drag guard (mForm_drag.cpp) ----
    // While a pointer drag is held on the canvas or on a slider of the window, nothing else
    // changes or replaces the document. A command typed during the drag (the shortcuts of File,
    // Edit, layer commands, Undo, Exit; the canvas's nudge and Delete keys) ends the drag first,
    // as its release would, then runs once; the open requests of other copies wait for the release.
    void WireDragGuard();
    bool Dragging() const;
    // Every held drag ends now, as its release would.
    void EndDrags();
    // The document is replaced (New, Open, a handed-over path): the adjustment run, the resize
    // drag and the canvas input of the old one go with it.
    void ResetDocumentState();

private:
    // Runs the waiting open requests once no drag is held.
    void RunWaitingRequests();

public:

    // ---- export (mForm_export.cpp) ----
    void WireExport();
    // Export submenu item Index (0 ICO, 1 PNG, 2 GIF, 3 JPEG, 4 BMP): save dialog, then export.
    void m_ExportFormat_Click(int16_t Index);
    // Writes the composed page to FileName in the format (Exporter::Format*), after the
    // overwrite question and, for a GIF of a transparent page, the GIF optimizer.
    void ExportImage(QString FileName, int32_t FormatCode);

    // ---- canvas: tools, drawing, pick, pointer and keys, crop selection, clipboard
    //      (mForm_canvas.cpp, mForm_selection.cpp, mForm_tools.cpp, mForm_clipboard.cpp) ----
    void WireCanvas();
    void FreeClipImage();
    // The tool choice (mForm_tools.cpp).
    struct ToolState {
        int32_t Current = 0;      // ToolCode of the canvas
        int32_t FillType = 0;     // 0 solid, 1 horizontal, 2 vertical, 3 radial gradient
        QString EraserChoice;     // "1": the brush eraser; else the pencil eraser
        QString BrushPanelState;  // "open" or "close": where the brush panel slides
        int BlinkCount = 0;       // toggles of the brush panel's highlight frame
    } Tools;
    // Pointer input on the canvas (mForm_canvas.cpp, mForm_selection.cpp).
    struct CanvasInputState {
        canvas::Drag Drag;  // the left-button drag on the canvas
        float MouseDownX = 0, MouseDownY = 0, LastMoveX = -1, LastMoveY = -1;
        std::vector<QPointF> PolygonPoints;  // vertices of the polygon selection, page pixels
        hitregion::Memo StrokeHitRegion;  // the hit region the last stroke's release built
    };
    const std::vector<QPointF>& PolygonPoints() const { return m_input.PolygonPoints; }
    // The page as painted on the canvas now.
    canvas::PageView SceneView() const;
    IconLayer* DragLayer();  // the layer the drag started on, null when gone
    void ToolBarvs2_MouseUp(int Index);
    void ToolBarvs3_MouseUp(int Index);
    void ToolBarvs5_MouseUp(int Index);
    void ToolBarvs6_MouseUp(int Index);
    void m_Selection_Click();
    void m_Pencil_Click();
    void m_Line_Click();
    void m_Ellipse_Click();
    void m_Rectangle_Click();
    void UncheckToolMenus();
    void Timer5_Timer();
    void Timer6_Timer();
    void Scene_KeyDown(int KeyCode, int Shift);
    // Whether Scene_KeyDown changes the document for this key (with no drag held).
    bool SceneKeyActs(int KeyCode) const;
    void Scene_MouseDown(int Button, int Shift, float X, float Y);
    void Scene_MouseMove(int Button, int Shift, float X, float Y);
    void Scene_MouseUp(int Button, int Shift, float X, float Y);
    void Scene_ReleaseLost();
    void PickColor(float X, float Y);
    // Draws the current tool's shape from the press point to (X, Y) on a bitmap of the
    // selected layer.
    void DrawShape(QImage& Image, float X, float Y, bool antialias, int Shift, bool IsFinal);
    void DeleteSelection();
    void m_Del_Click();
    void m_Cut_Click();
    void m_Copy_Click();
    void m_Paste_Click();
    void CutSelection();
    void CopySelection();
    // Adds the clipboard's image as a new selected layer (one undo step); false when there
    // was none or it is over the document limits ("The image is too large.").
    bool PasteImage();
    // Paste's enabled state follows the clipboard when its shortcut comes.
    void WirePaste();
    // The clipboard holds what this run copied, marker included.
    bool ClipboardIsOurs() const;
    // Whether the system clipboard offers an image, or cannot say because its owner does not
    // answer: asked at most once per change of its contents, never longer than a short bound.
    enum class ClipOffer { Unknown, Nothing, Image, Unreadable };
    ClipOffer AskClipboard();

private:
    void MoveToolHitTest(const canvas::PageView& v, float X, float Y);
    // Moves the selection's part of the selected layer to a new layer above it; false when
    // that layer would be over the document limits (said so, nothing changed).
    bool CutSelectionToLayer();
    void SelectionPress(int Button, int Shift, float X, float Y);
    void SelectionMove(const canvas::PageView& v, float X, float Y);
    void SelectionRelease(const canvas::PageView& v, float X, float Y);
    void ClosePolygon();
    void ShowToolOutline(const canvas::PageView& v, float X, float Y);
    // The crop selection covers at least one page pixel.
    bool SelectionOnPage();
    CanvasInputState m_input;
    // The internal clipboard (mForm_clipboard.cpp).
    struct ClipboardState {
        QImage Image;              // the bitmap last cut or copied
        IconLayer Layer;           // its layer record
        QPointer<QMimeData> Mime;  // what this run put on the clipboard
        ClipOffer Offer = ClipOffer::Unknown;  // what the system clipboard offers, Unknown after a change
        QStringList ImageTypes;                // another program's image types, best first
    } m_clipboard;
    enum class ClipRead { Nothing, Image, TooLarge, Unreadable };
    ClipRead ReadForeignImage(int64_t usedBytes, QImage& out);

public:

    // ---- style: styles, adjustments, resize slider, page background (mForm_style.cpp,
    //      mForm_adjust.cpp) ----
    void WireStyle();
    // Pixel work on the selected layer, from `source`. `kind`: 0 hue, 1 brightness with
    // contrast, 2 saturation, 3 one-pixel erase, 4 smooth, 5 sharpen, 6 soft eraser.
    void AdjustLayerPixels(int16_t kind, QImage& source, float& x, float& y, bool& flag);
    // Style menu (mForm_style.cpp): enabled states when it opens, one handler per item.
    void menu_Style_Click();
    void m_Disabled_Click();
    void m_Hot_Click();
    void m_freshstyle_Click();
    void m_roundstyle_Click();
    void m_iosstyle_Click();
    void m_origamistylelevel_Click(int16_t Index);  // 1 vertical, 2 horizontal
    void m_Macstyle_Click();
    void m_Vistastyle_Click();
    void m_Crystal_Click();
    void m_Blur_Click();
    void m_Sharpen_Click();
    void m_Irradiation_Click();
    void m_Shade_Click();
    void m_Reflection_Click();
    void m_Shadow_Click();
    // Adjustment sliders (mForm_adjust.cpp; WireAdjust connects them and the resize slider).
    void WireAdjust();
    // A drag recomputes its layer from the base of the drag's run (layeradjust::AdjustRun).
    const QImage& AdjustDragBase() const { return m_adjust.DragBase(); }
    // The sliders moved in the current run, in the order their parts take effect.
    const layeradjust::KindOrder& AdjustRunOrder() const { return m_adjust.Order(); }
    QImage* AdjustSpare() { return m_adjust.Spare(); }
    // A layer newly selected, or the document replaced, ends the run and any drag.
    void EndAdjustRun() { m_adjust.End(); }
    void HUEscroll_MouseDown();
    void HUEscroll_Change();
    void HUEscroll_MouseUp();
    void SaturationScroll_MouseDown();
    void SaturationScroll_Change();
    void SaturationScroll_MouseUp();
    void BrightnessScroll_MouseDown();
    void BrightnessScroll_Change();
    void BrightnessScroll_MouseUp();
    void ContrastScroll_MouseDown();
    void ContrastScroll_Change();
    void ContrastScroll_MouseUp();
    // Resize slider (mForm_adjust.cpp).
    struct ResizeState {
        bool Held = false;  // a drag of this slider began on this document and has not ended
        float StartLeft = 0, StartTop = 0, StartWidth = 0, StartHeight = 0;  // the layer at the press
        int16_t FocusShapeShown = 0;  // -1: the focus frame shows the drag's size
    } Resizing;
    // Hides the resize drag's focus frame; false when it was not shown.
    bool HideResizeFrame();
    void ScaleScroll_MouseDown();
    void ScaleScroll_Change();
    void ScaleScroll_MouseUp();
    void ScaleScroll_FocusEvent();
    // Page background (mForm_background.cpp); PageDialogColor is the dialog's start colour.
    void Nocolor_MouseDown();
    void WhiteColor_Click();

private:
    layeradjust::AdjustRun m_adjust;

public:

    // ---- view: zoom, tips, welcome animation, Help menu, main toolbar (mForm_view.cpp,
    //      mForm_tips.cpp, mForm_help.cpp) ----
    void WireView();
    void ShowTips(int TipsValue, bool ShowLayerTips);
    // New and Open: the page grows from zoom 0 to 100 %.
    void StartZoomAnimation();

    // zoom (mForm_view.cpp): the commands of toolbar buttons 9, 10 and 11 and the animation
    struct ZoomViewState {
        double Factor = 1.0;  // 1.0 is 100 %
        int16_t Limit = 0;
        float Step = 0, Target = 0;  // the animation's step per tick and its end
        zoom::SavedView Saved;       // what Original Size keeps while pressed
        int16_t Zooming = 0;         // the scroll bars' changes do not repaint
    } Zoom;
    // No page on the canvas until the zoom animation grows it (New and Open).
    void ClearZoom() { Zoom.Factor = 0; }
    // Runs `change` with the scroll bars' own repaints held; the caller repaints once.
    void WithoutScrollRepaint(const std::function<void()>& change);
    void ZoomIn();
    void ZoomOut();
    // False when the view stays at 100 % with nothing restored (the toolbar then skips its focus step).
    bool OriginalSize();
    void Timer4_Timer();
    zoom::ZoomView ReadZoomView() const;
    void ApplyZoomView(const zoom::ZoomView& v, bool repaint);

    // context tips (mForm_tips.cpp)
    struct TipsState {
        int16_t On = 0;     // 1: tips shown (Help, Tips; kept in the settings)
        int32_t Ticks = 0;  // tip timer intervals since the balloons showed; past 300 they go
        std::mt19937 Random{5489u};  // tip 3's choices; fixed start, the same sequence every run
    } Tips;
    void Timer2_Timer();
    void m_Tips_Click();
    // Tips on or off as the settings keep them, with the Help menu's check.
    void SetTipsOn(int16_t on);
    // The balloons go at the tip timer's next tick.
    void HideTipsAtNextTick() { Tips.Ticks = 500; }
    void RestartTipTimer() { Tips.Ticks = 0; }

    // welcome animation (mForm_view.cpp; Timer7_Timer)
    struct WelcomeState {
        int16_t Step = 0;                    // fade step per tick: 10 in, -10 out
        QString Fade = QStringLiteral("0");  // the fade's alpha, kept as text with Timer7
    } Welcome;
    void DrawWelcome();
    // The welcome fade starts over with `step` (10 fades in, -10 out).
    void RestartWelcome(int16_t step);
    // The welcome animation stops; a later start begins from no fade.
    void StopWelcome();

    // Help menu (mForm_help.cpp)
    void m_Samples_Click();
    void m_DownloadSample_Click();
    void m_GetIcons_Click();
    void m_Web_Click();
    void OpenWebSite();
    void m_About_Click();
    // Shows the About window; connected by the splash window's owner.
    std::function<void()> ShowAbout;

    // main toolbar (mForm_view.cpp)
    void ToolBarvs1_MouseUp(int Index);
    void ToolBarvs1_MouseDown(int Index);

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
};
