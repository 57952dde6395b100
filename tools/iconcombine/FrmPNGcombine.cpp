/*
 * Builds the window at fixed positions and connects the controls. The folder lists feed their file
 * lists, the scroll bars and the preview button redraw the preview, and the other buttons call
 * IconBatch. A preview first sends the three scroll values to PNGread1 as offsets, then loads the
 * element icon, then the base icon, then draws. Combine and rewrite hand PNGread1's model to a
 * batch together with the folders and file names. They keep the result in m_lastBatch and show a
 * message box only on failure.
 */
#include "tools/iconcombine/FrmPNGcombine.h"

#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"
#include "tools/iconcombine/FolderLists.h"
#include "tools/iconcombine/PNGread.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

QScrollBar* scrollBar(QWidget* parent, const char* name, int x, int y, int w, int h, int max, int value)
{
    auto* s = place(new QScrollBar(Qt::Horizontal, parent), name, x, y, w, h);
    // Steps of 1 for both arrows and page clicks, so each click moves one unit of offset.
    s->setRange(0, max);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setValue(value);
    return s;
}

// Option and check boxes keep their design corner but grow to show their whole caption: the
// design sizes were made for a smaller font, and there is free space right of and below them.
template <typename B>
B* fitCaption(B* b)
{
    const QSize hint = b->sizeHint();
    // Only grows. A 121x13 design size with a 140x17 hint becomes 140x17, with the top-left corner
    // unchanged.
    b->resize(qMax(b->width(), hint.width()), qMax(b->height(), hint.height()));
    return b;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name, int x, int y, int w, int h)
{
    return place(new QPushButton(caption, parent), name, x, y, w, h);
}

}  // namespace

FrmPNGcombine::FrmPNGcombine(const QString& baseFolder, const QString& elementFolder, const QString& outputFolder,
                             QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    // All controls have absolute positions, so the window size is fixed too.
    setFixedSize(1200, 477);

    Dir1 = place(new DirList(this), "Dir1", 0, 0, 257, 336);
    File1 = place(new FileList(QStringLiteral("*.ico"), this), "File1", 0, 344, 257, 123);
    Dir2 = place(new DirList(this), "Dir2", 264, 0, 225, 336);
    File2 = place(new FileList(QStringLiteral("*.ico"), this), "File2", 264, 344, 225, 123);
    Dir3 = place(new DirList(this), "Dir3", 496, 0, 193, 336);
    Option1_0 = fitCaption(place(new QRadioButton(QStringLiteral("Front"), this), "Option1_0", 496, 352, 121, 13));
    Option1_1 = fitCaption(
        place(new QRadioButton(QStringLiteral("Round Background"), this), "Option1_1", 496, 376, 121, 13));
    Check1 = fitCaption(place(new QCheckBox(QStringLiteral("添加光效"), this), "Check1", 504, 408, 129, 25));
    PNGread1 = place(new PNGread(this), "PNGread1", 720, 8, 472, 256);
    // Range 0..20 starting at 10; the value minus 10 is sent, so the start means offset 0 and the
    // ends mean -10 and 10.
    HScroll1 = scrollBar(this, "HScroll1", 720, 280, 169, 17, 20, 10);
    Label1 = place(new QLabel(this), "Label1", 904, 280, 33, 17);
    // Range 0..512 starting at 256; 256 minus the value is sent, so 0 sends 256, 256 sends 0 and
    // 512 sends -256.
    HScroll2 = scrollBar(this, "HScroll2", 904, 328, 161, 17, 512, 256);
    HScroll3 = scrollBar(this, "HScroll3", 904, 360, 161, 17, 512, 256);
    Command4 = button(this, QStringLiteral("预览"), "Command4", 728, 336, 81, 49);
    Command3 = button(this, QStringLiteral("Command3"), "Command3", 736, 344, 65, 41);
    Command7 = button(this, QStringLiteral("Command7"), "Command7", 840, 336, 41, 41);
    Command5 = button(this, QStringLiteral("复位"), "Command5", 1088, 336, 65, 41);
    Command2 = button(this, QStringLiteral("优化图标"), "Command2", 728, 400, 81, 57);
    Command1 = button(this, QStringLiteral("组合图标"), "Command1", 824, 400, 81, 57);
    Command6 = button(this, QStringLiteral("自动组合"), "Command6", 928, 400, 89, 57);
    // Command3 lies inside the preview button; the preview button stays on top.
    Command4->raise();

    auto* modes = new QButtonGroup(this);
    modes->addButton(Option1_0, 0);
    modes->addButton(Option1_1, 1);
    // Matches the ModeFront default of m_combineMode; setChecked does not emit idClicked, so
    // Option1_Click does not run here.
    Option1_0->setChecked(true);

    connect(Dir1, &DirList::changed, this, &FrmPNGcombine::Dir1_Change);
    connect(Dir2, &DirList::changed, this, &FrmPNGcombine::Dir2_Change);
    connect(modes, &QButtonGroup::idClicked, this, &FrmPNGcombine::Option1_Click);
    // valueChanged covers both the change and the thumb drag.
    connect(HScroll1, &QScrollBar::valueChanged, this, &FrmPNGcombine::HScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &FrmPNGcombine::HScroll2_Change);
    connect(HScroll3, &QScrollBar::valueChanged, this, &FrmPNGcombine::HScroll3_Change);
    connect(Command1, &QPushButton::clicked, this, &FrmPNGcombine::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmPNGcombine::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmPNGcombine::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmPNGcombine::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmPNGcombine::Command5_Click);
    connect(Command7, &QPushButton::clicked, this, &FrmPNGcombine::Command7_Click);

    // Runs after the connections, so setting Dir1 and Dir2 already fills File1 and File2 through
    // their changed signals.
    Form_Load(baseFolder, elementFolder, outputFolder);
}

void FrmPNGcombine::Form_Load(const QString& baseFolder, const QString& elementFolder, const QString& outputFolder)
{
    Dir1->setPath(baseFolder);
    Dir2->setPath(elementFolder);
    Dir3->setPath(outputFolder);
}

void FrmPNGcombine::Dir1_Change()
{
    File1->setPath(Dir1->path());
    // setPath empties the list only when the folder changed; Refresh then lists it again and keeps
    // the selection by name.
    File1->Refresh();
}

void FrmPNGcombine::Dir2_Change()
{
    File2->setPath(Dir2->path());
    File2->Refresh();
}

void FrmPNGcombine::Option1_Click(int)
{
    // Reads the checked state rather than the clicked id, so both buttons map to the two modes.
    m_combineMode = Option1_0->isChecked() ? iconcombine::ModeFront : iconcombine::ModeRoundBackground;
}

void FrmPNGcombine::HScroll1_Change()
{
    // Shows the offset as it is sent; a value of 13 shows "3".
    Label1->setText(QString::number(HScroll1->value() - 10));
    Command4_Click();
}

void FrmPNGcombine::HScroll2_Change() { Command4_Click(); }

void FrmPNGcombine::HScroll3_Change() { Command4_Click(); }

void FrmPNGcombine::sendOffsets()
{
    PNGread1->setPosValueX(int16_t(HScroll1->value() - 10));
    PNGread1->setObjPosValueX(int16_t(256 - HScroll2->value()));
    PNGread1->setObjPosValueY(int16_t(256 - HScroll3->value()));
}

QString FrmPNGcombine::elementPath() const
{
    // With no element selected the row is -1, the name is empty and the path is empty, which
    // CombineBatch refuses.
    const QString name = File2->fileName(File2->currentRow());
    return name.isEmpty() ? QString() : QDir(Dir2->path()).filePath(name);
}

int16_t FrmPNGcombine::baseStyle() const
{
    // The preview's base style depends only on the check box, whatever the mode.
    return Check1->isChecked() ? iconcombine::IconComposer::StyleLight : iconcombine::IconComposer::StyleNone;
}

// Reads the selected element and base icons and draws them; failed reads leave blank boxes.
void FrmPNGcombine::readCurrentIcons()
{
    // The element goes first and the base second, and Draw comes only after both.
    PNGread1->LoadImageFromFile(elementPath(), true, iconcombine::IconComposer::StyleNone);
    PNGread1->LoadImageFromFile(QDir(Dir1->path()).filePath(File1->fileName(File1->currentRow())), false,
                                baseStyle());
    PNGread1->Draw();
}

void FrmPNGcombine::Command4_Click()
{
    // Offsets first, so the drawing uses the current scroll values.
    sendOffsets();
    readCurrentIcons();
}

void FrmPNGcombine::report(const iconcombine::BatchResult& r)
{
    // Kept on success too, so lastBatch always reflects the latest run.
    m_lastBatch = r;
    // A successful batch is silent.
    if (!r.ok) platform::MsgBox(r.message, platform::MsgExclamation, windowTitle(), this);
}

void FrmPNGcombine::Command1_Click()
{
    // The scroll values reach PNGread1 before its model is handed to the batch.
    sendOffsets();
    // The batch runs synchronously; the cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto r = iconcombine::CombineBatch(PNGread1->model(), Dir1->path(), File1->fileNames(), elementPath(),
                                             Dir3->path(), m_combineMode, Check1->isChecked());
    QApplication::restoreOverrideCursor();
    report(r);
    // The batch loads other icons into the same model, so the selected pair is read and drawn
    // again afterwards.
    readCurrentIcons();
}

void FrmPNGcombine::Command2_Click()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // No offsets are sent here. The element path is passed so the plan check can refuse a target
    // that would replace it.
    const auto r = iconcombine::RewriteBatch(PNGread1->model(), Dir1->path(), File1->fileNames(), elementPath(),
                                             Dir3->path());
    QApplication::restoreOverrideCursor();
    report(r);
}

void FrmPNGcombine::Command3_Click()
{
    // Forms the first output name and keeps it nowhere.
    (void)iconcombine::OutputName(ModMisc::GetFileName(File1->fileName(0)),
                                  ModMisc::GetFileName(File2->fileName(File2->currentRow())));
}

void FrmPNGcombine::Command5_Click()
{
    // Both go back to 256, which sends offset 0. Each setValue that changes a value triggers a
    // preview, so this can redraw twice.
    HScroll3->setValue(256);
    HScroll2->setValue(256);
}

void FrmPNGcombine::Command7_Click()
{
    // Selects the element one row past the selected base: with no base selected (-1) that is row
    // 0, and past the end it clears the selection. For base row 2 and five elements, element row 3
    // is chosen.
    const int row = File1->currentRow() + 1;
    File2->setCurrentRow(row < File2->count() ? row : -1);
    File2->Refresh();
}
