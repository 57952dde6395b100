// Menus and toolbars of the main window with their design captions. The commands behind most
// items come with their own areas.
#include "editor/window/mForm.h"


#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
QAction* Item(QMenu* m, const QString& caption, const QKeySequence& key = QKeySequence())
{
    QAction* a = m->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}
}  // namespace

void mForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    menu_File = bar->addMenu(QStringLiteral("File"));
    m_New = Item(menu_File, QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N")));
    m_Open = Item(menu_File, QStringLiteral("Open"), QKeySequence(QStringLiteral("Ctrl+O")));
    m_Save = Item(menu_File, QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    menu_SaveAs = Item(menu_File, QStringLiteral("Save As..."));
    menu_File->addSeparator();
    m_Import = Item(menu_File, QStringLiteral("Import..."), QKeySequence(QStringLiteral("Ctrl+I")));
    m_ExportMenu = menu_File->addMenu(QStringLiteral("Export..."));
    m_Export = m_ExportMenu->menuAction();
    for (const char* c : {"ICO Windows Icon File", "PNG with Transparency", "GIF Image", "JPEG Image", "BMP Image"})
        Item(m_ExportMenu, QString::fromLatin1(c));
    menu_File->addSeparator();
    m_Exit = Item(menu_File, QStringLiteral("Exit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(m_Exit, &QAction::triggered, this, &QWidget::close);

    menu_Edit = bar->addMenu(QStringLiteral("Edit"));
    m_Undo = Item(menu_Edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    m_Redo = Item(menu_Edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Y")));
    menu_Edit->addSeparator();
    m_Cut = Item(menu_Edit, QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")));
    m_Copy = Item(menu_Edit, QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    m_Paste = Item(menu_Edit, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    menu_Edit->addSeparator();
    m_Del = Item(menu_Edit, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    menu_Merge = Item(menu_Edit, QStringLiteral("Merge Down"), QKeySequence(QStringLiteral("Ctrl+E")));
    menu_Edit->addSeparator();
    for (const char* c : {"Flip Horizontal", "Flip Veritcal", "Rotate 90 CW", "Rotate 90 CWW"})
        Item(menu_Edit, QString::fromLatin1(c));
    menu_Edit->addSeparator();
    for (const char* c : {"Back One", "Foward One", "To Back", "To Front"}) Item(menu_Edit, QString::fromLatin1(c));

    // The Tool menu belongs to the design but never shows on the menu bar.
    menu_Tools = bar->addMenu(QStringLiteral("Tool"));
    m_Selection = Item(menu_Tools, QStringLiteral("Selecetion"));
    m_Pencil = Item(menu_Tools, QStringLiteral("Pencil"));
    m_Line = Item(menu_Tools, QStringLiteral("Line"));
    m_Ellipse = Item(menu_Tools, QStringLiteral("Ellipse"));
    m_Rectangle = Item(menu_Tools, QStringLiteral("Rectangle"));
    for (QAction* a : {m_Selection, m_Pencil, m_Line, m_Ellipse, m_Rectangle}) a->setCheckable(true);
    menu_Tools->menuAction()->setVisible(false);

    menu_Style = bar->addMenu(QStringLiteral("Style"));
    Item(menu_Style, QStringLiteral("Disabled State"));
    Item(menu_Style, QStringLiteral("Hot State"));
    menu_Style->addSeparator();
    m_freshstyle = Item(menu_Style, QStringLiteral("Marwenly Fresh Style"));
    m_freshstyle->setVisible(false);
    Item(menu_Style, QStringLiteral("Round Style"));
    Item(menu_Style, QStringLiteral("IOS Style"));
    m_origamistyle = menu_Style->addMenu(QStringLiteral("Origami style"));
    Item(m_origamistyle, QStringLiteral("Vertical"));
    Item(m_origamistyle, QStringLiteral("Horizontal"));
    Item(menu_Style, QStringLiteral("Mac Style"));
    Item(menu_Style, QStringLiteral("Vista Style"));
    Item(menu_Style, QStringLiteral("Crystal Style"));
    menu_Style->addSeparator();
    m_Blur = Item(menu_Style, QStringLiteral("Blur"));
    m_Sharpen = Item(menu_Style, QStringLiteral("Sharpen"));
    for (const char* c : {"Irradiation", "Shade", "Reflection", "Drop Shadow"}) Item(menu_Style, QString::fromLatin1(c));

    menu_Help = bar->addMenu(QStringLiteral("Help"));
    m_Tips = Item(menu_Help, QStringLiteral("Tips"));
    m_Tips->setCheckable(true);
    menu_Help->addSeparator();
    Item(menu_Help, QStringLiteral("Samples"));
    menu_Help->addSeparator();
    Item(menu_Help, QStringLiteral("Free Download Sample Icons..."));
    Item(menu_Help, QStringLiteral("Download Over 60,000 Professional Icons..."));
    Item(menu_Help, QStringLiteral("Marwenly Website"));
    menu_Help->addSeparator();
    Item(menu_Help, QStringLiteral("About"));

    // A check mark changes only when a command sets it: undo Qt's own flip on a click, before
    // any command handler runs.
    for (QAction* a : {m_Selection, m_Pencil, m_Line, m_Ellipse, m_Rectangle, m_Tips})
        connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });

    // Pop-up only: the layer order menu.
    menu_Rightmenu = new QMenu(QStringLiteral("Right_Layer"), this);
    for (const char* c : {"Back One", "Foward One", "To Back", "To Front"}) Item(menu_Rightmenu, QString::fromLatin1(c));
}

void mForm::BuildToolbars()
{
    const MainGeometry d;
    // Each toolbar reads its buttons, images and look from its design data.
    auto make = [this](QWidget* parent, const char* key) {
        auto* t = new ToolBarvs(parent);
        t->setObjectName(QString::fromLatin1(key));
        t->LoadDesign(QString::fromLatin1(key));
        return t;
    };
    ToolBarvs1 = make(Surface, "ToolBarvs1");
    ToolBarvs1->setGeometry(d.ToolBarvs1);
    ToolBarvs2 = make(Surface, "ToolBarvs2");
    ToolBarvs2->setGeometry(d.ToolBarvs2);
    ToolBarvs3 = make(Surface, "ToolBarvs3");
    ToolBarvs5 = make(Surface, "ToolBarvs5");
    ToolBarvs6 = make(Surface, "ToolBarvs6");
    for (ToolBarvs* t : {ToolBarvs3, ToolBarvs5, ToolBarvs6}) t->setVisible(false);
    ToolBarvs4 = make(RightPic, "ToolBarvs4");
    ToolBarvs4->setGeometry(d.ToolBarvs4);
    ToolBarvs1->raise();
}

QAction* mForm::FindAction(QMenu* menu, const QString& caption) const
{
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}
