/*
 * Pointers to the main window's widgets and menu actions, gathered in one struct so the window can
 * reach each control by name, with forward declarations keeping the widget headers out of this
 * header. Every member, arrays included, starts as null, so any control read before the window has
 * built it is a null pointer rather than garbage.
 */
#pragma once
// The main window's controls and menu items, as the window builds them (mForm::BuildControls,
// mForm::BuildMenus); the window holds them as `ui`.
class CtlCaptions;
class CtlImageStore;
class CtlLayers;
class CtlScroll;
class CtlScroll2;
class CtlTips;
class CtlTitle;
class FormSurface;
class PictureBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QWidget;
class SceneBox;
class ToolBarvs;

struct mFormUi {
    FormSurface* Surface = nullptr;
    // ToolBarvs1 is the main toolbar: the window reads and sets its buttons by index (9 zoom in,
    // 10 zoom out, 11 original size) and routes its presses and releases through
    // ToolBarvs1_MouseDown and ToolBarvs1_MouseUp.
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
    // The trailing underscore keeps this member from sharing its name with the class CtlScroll2,
    // which the struct already uses as a member type above.
    CtlScroll *CtlScroll1 = nullptr, *CtlScroll2_ = nullptr, *LineWidth = nullptr;  // CtlScroll2: page height
    PictureBox *WhiteColor = nullptr, *Nocolor = nullptr, *ExchangeColor = nullptr;
    PictureBox* ForeColorOLE[2]{};
    PictureBox* BrushPanel = nullptr;
    QLabel *BrushSize = nullptr, *BrushOpacity = nullptr;
    QWidget* Shape3 = nullptr;
    // The canvas: its width and height feed the zoom view, and the welcome animation paints
    // straight into its Image.
    SceneBox* Scene = nullptr;
    // Set together by ApplyZoomView from the zoom view's horizontal and vertical scroll states.
    QScrollBar *Hs1 = nullptr, *Vs1 = nullptr;
    PictureBox* BottomCloseTips = nullptr;
    PictureBox* CloseTips = nullptr;
    // CtlTips1 is hidden whenever a main toolbar button is pressed while it shows.
    CtlTips *CtlTips1 = nullptr, *CtlTips2 = nullptr;
    // Not built with the other controls: WireView creates it, parented to Surface, hidden, holding
    // the 48 x 48 welcome picture.
    CtlImageStore* CtlImageStore1 = nullptr;

    // menus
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
    QAction *menu_FlipH = nullptr, *menu_FlipV = nullptr, *m_90CW = nullptr, *m_90CWW = nullptr,
            *m_BackOne = nullptr, *m_FowardOne = nullptr, *m_ToBack = nullptr, *m_ToFront = nullptr;
    QAction* menu_Orders[4]{};
};
