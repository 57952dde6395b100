// Menus and toolbars of the main window with their design captions. The commands behind most
// items come with their own areas.
#include "editor/window/mForm.h"


#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// A shortcut is set only when a key sequence was given.
QAction* Item(QMenu* m, const QString& caption, const QKeySequence& key = QKeySequence())
{
    QAction* a = m->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}
}  // namespace

// The order of addMenu calls is the order of the menu bar. Items not stored in ui can be found by
// FindAction, which compares captions exactly as spelled here.
void mForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    ui.menu_File = bar->addMenu(QStringLiteral("File"));
    ui.m_New = Item(ui.menu_File, QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N")));
    ui.m_Open = Item(ui.menu_File, QStringLiteral("Open"), QKeySequence(QStringLiteral("Ctrl+O")));
    ui.m_Save = Item(ui.menu_File, QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    ui.menu_SaveAs = Item(ui.menu_File, QStringLiteral("Save As..."));
    ui.menu_File->addSeparator();
    ui.m_Import = Item(ui.menu_File, QStringLiteral("Import..."), QKeySequence(QStringLiteral("Ctrl+I")));
    // m_Export holds the action that shows the Export submenu inside File.
    ui.m_ExportMenu = ui.menu_File->addMenu(QStringLiteral("Export..."));
    ui.m_Export = ui.m_ExportMenu->menuAction();
    for (const char* c : {"ICO Windows Icon File", "PNG with Transparency", "GIF Image", "JPEG Image", "BMP Image"})
        Item(ui.m_ExportMenu, QString::fromLatin1(c));
    ui.menu_File->addSeparator();
    ui.m_Exit = Item(ui.menu_File, QStringLiteral("Exit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Exit closes the window through QWidget::close, so the window's close handling runs.
    connect(ui.m_Exit, &QAction::triggered, this, &QWidget::close);

    ui.menu_Edit = bar->addMenu(QStringLiteral("Edit"));
    ui.m_Undo = Item(ui.menu_Edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    ui.m_Redo = Item(ui.menu_Edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Y")));
    ui.menu_Edit->addSeparator();
    ui.m_Cut = Item(ui.menu_Edit, QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")));
    ui.m_Copy = Item(ui.menu_Edit, QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    ui.m_Paste = Item(ui.menu_Edit, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    ui.menu_Edit->addSeparator();
    ui.m_Del = Item(ui.menu_Edit, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    ui.menu_Merge = Item(ui.menu_Edit, QStringLiteral("Merge Down"), QKeySequence(QStringLiteral("Ctrl+E")));
    ui.menu_Edit->addSeparator();
    for (const char* c : {"Flip Horizontal", "Flip Veritcal", "Rotate 90 CW", "Rotate 90 CWW"})
        Item(ui.menu_Edit, QString::fromLatin1(c));
    ui.menu_Edit->addSeparator();
    for (const char* c : {"Back One", "Foward One", "To Back", "To Front"}) Item(ui.menu_Edit, QString::fromLatin1(c));

    // The Tool menu belongs to the design but never shows on the menu bar.
    ui.menu_Tools = bar->addMenu(QStringLiteral("Tool"));
    ui.m_Selection = Item(ui.menu_Tools, QStringLiteral("Selecetion"));
    ui.m_Pencil = Item(ui.menu_Tools, QStringLiteral("Pencil"));
    ui.m_Line = Item(ui.menu_Tools, QStringLiteral("Line"));
    ui.m_Ellipse = Item(ui.menu_Tools, QStringLiteral("Ellipse"));
    ui.m_Rectangle = Item(ui.menu_Tools, QStringLiteral("Rectangle"));
    for (QAction* a : {ui.m_Selection, ui.m_Pencil, ui.m_Line, ui.m_Ellipse, ui.m_Rectangle}) a->setCheckable(true);
    // Hiding the menu's action keeps the menu and its checkable actions while removing the Tool
    // entry from the bar.
    ui.menu_Tools->menuAction()->setVisible(false);

    ui.menu_Style = bar->addMenu(QStringLiteral("Style"));
    Item(ui.menu_Style, QStringLiteral("Disabled State"));
    Item(ui.menu_Style, QStringLiteral("Hot State"));
    ui.menu_Style->addSeparator();
    ui.m_freshstyle = Item(ui.menu_Style, QStringLiteral("Marwenly Fresh Style"));
    // The item stays in the menu but is hidden.
    ui.m_freshstyle->setVisible(false);
    Item(ui.menu_Style, QStringLiteral("Round Style"));
    Item(ui.menu_Style, QStringLiteral("IOS Style"));
    ui.m_origamistyle = ui.menu_Style->addMenu(QStringLiteral("Origami style"));
    Item(ui.m_origamistyle, QStringLiteral("Vertical"));
    Item(ui.m_origamistyle, QStringLiteral("Horizontal"));
    Item(ui.menu_Style, QStringLiteral("Mac Style"));
    Item(ui.menu_Style, QStringLiteral("Vista Style"));
    Item(ui.menu_Style, QStringLiteral("Crystal Style"));
    ui.menu_Style->addSeparator();
    ui.m_Blur = Item(ui.menu_Style, QStringLiteral("Blur"));
    ui.m_Sharpen = Item(ui.menu_Style, QStringLiteral("Sharpen"));
    for (const char* c : {"Irradiation", "Shade", "Reflection", "Drop Shadow"}) Item(ui.menu_Style, QString::fromLatin1(c));

    ui.menu_Help = bar->addMenu(QStringLiteral("Help"));
    ui.m_Tips = Item(ui.menu_Help, QStringLiteral("Tips"));
    // Tips is checkable. The handler connected below reverts Qt's own check flip on each click.
    ui.m_Tips->setCheckable(true);
    ui.menu_Help->addSeparator();
    Item(ui.menu_Help, QStringLiteral("Samples"));
    ui.menu_Help->addSeparator();
    Item(ui.menu_Help, QStringLiteral("Free Download Sample Icons..."));
    Item(ui.menu_Help, QStringLiteral("Download Over 60,000 Professional Icons..."));
    Item(ui.menu_Help, QStringLiteral("Marwenly Website"));
    ui.menu_Help->addSeparator();
    Item(ui.menu_Help, QStringLiteral("About"));

    // A check mark changes only when a command sets it: undo Qt's own flip on a click, before
    // any command handler runs.
    for (QAction* a : {ui.m_Selection, ui.m_Pencil, ui.m_Line, ui.m_Ellipse, ui.m_Rectangle, ui.m_Tips})
        connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });

    // Pop-up only: the layer order menu.
    ui.menu_Rightmenu = new QMenu(QStringLiteral("Right_Layer"), this);
    // The pop-up uses the same captions as the layer items in Edit, but these are separate actions
    // in their own menu.
    for (const char* c : {"Back One", "Foward One", "To Back", "To Front"}) Item(ui.menu_Rightmenu, QString::fromLatin1(c));
}

void mForm::BuildToolbars()
{
    // A default MainGeometry supplies the starting rectangles, which Form_Resize later replaces.
    const MainGeometry d;
    // Each toolbar reads its buttons, images and look from its design data.
    auto make = [this](QWidget* parent, const char* key) {
        auto* t = new ToolBarvs(parent);
        t->setObjectName(QString::fromLatin1(key));
        t->LoadDesign(QString::fromLatin1(key));
        return t;
    };
    ui.ToolBarvs1 = make(ui.Surface, "ToolBarvs1");
    ui.ToolBarvs1->setGeometry(d.ToolBarvs1);
    ui.ToolBarvs2 = make(ui.Surface, "ToolBarvs2");
    ui.ToolBarvs2->setGeometry(d.ToolBarvs2);
    ui.ToolBarvs3 = make(ui.Surface, "ToolBarvs3");
    ui.ToolBarvs5 = make(ui.Surface, "ToolBarvs5");
    ui.ToolBarvs6 = make(ui.Surface, "ToolBarvs6");
    // These three toolbars get no geometry and start hidden.
    for (ToolBarvs* t : {ui.ToolBarvs3, ui.ToolBarvs5, ui.ToolBarvs6}) t->setVisible(false);
    // ToolBarvs4 belongs to RightPic, so its rectangle is in RightPic's coordinates.
    ui.ToolBarvs4 = make(ui.RightPic, "ToolBarvs4");
    ui.ToolBarvs4->setGeometry(d.ToolBarvs4);
    // ToolBarvs1 is raised above the later toolbars created on the same surface.
    ui.ToolBarvs1->raise();
}

// Returns the first action whose text equals the caption, so with duplicate captions the earliest
// one wins. A null menu or no match gives nullptr. Only the menu's own actions are searched, and a
// submenu is matched by its title.
QAction* mForm::FindAction(QMenu* menu, const QString& caption) const
{
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}
