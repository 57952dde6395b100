// File area: New, Open, Import, Save, Save As, Exit, the File menu, the open requests of
// other copies and the About card.
#include "editor/window/mForm.h"

#include "platform/BitmapPool.h"
#include "platform/BusyPointer.h"
#include "platform/ImageLimit.h"

#include "controls/dialogs/FormIcon.h"
#include "controls/dialogs/FrmPage.h"
#include "editor/document/ClsStore.h"
#include "editor/window/FrmWelcome.h"
#include "editor/document/HitRegion.h"
#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"
#include "platform/RegularFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <optional>

namespace {
const QString kTitle = QStringLiteral("Marwenly Vellumcraft");
const QString kSaveFilter = QStringLiteral("Marwenly Vellumcraft File(*.MPVF)|*.mpvf");
// Fields alternate between a label and its patterns, all separated by '|'. The import list leaves
// out native documents, though OpenImageFile still handles one picked by hand.
const QString kOpenFilter = QStringLiteral(
    "All Supported Formats|*.mpvf;*.ico;*.png;*.gif;*.jpg;*.jpeg;*.bmp|Marwenly Vellumcraft Files (*.MPVF)|*.mpvf"
    "|ICO Files (*.ICO)|*.ico|PNG Files (*.PNG)|*.png|GIF Files (*.GIF)|*.gif"
    "|JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg|BMP Files (*.BMP)|*.bmp");
const QString kImportFilter = QStringLiteral(
    "All Supported Formats|*.ico;*.png;*.gif;*.jpg;*.jpeg;*.bmp|ICO Files (*.ICO)|*.ico|PNG Files (*.PNG)|*.png"
    "|GIF Files (*.GIF)|*.gif|JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg|BMP Files (*.BMP)|*.bmp");

using platform::BusyPointer;

// A file counts as a native document by its extension in any case, or by ClsStore's own check of
// the file. This lets a renamed document still open as one.
bool IsNativeDocument(const QString& path)
{
    return ModMisc::GetFileExt(path).compare(QLatin1String("mpvf"), Qt::CaseInsensitive) == 0 ||
           ClsStore::IsDocumentFile(path);
}

// Decodes an image file other than an icon within the document limits.
bool ReadImageFile(const QString& path, QImage& out, bool& tooLarge)
{
    // Cleared first, so the caller sees false for every failure except a size refusal.
    tooLarge = false;
    QFile file(path);
    if (!platform::OpenRegularFile(file)) return false;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The header size is checked before decoding, so an oversized image is refused without being
    // read. When the reader cannot tell the size, the decode goes ahead and the check after it
    // catches the image.
    if (size.isValid() && !ClsStore::FitsLimits(size.width(), size.height(), 0)) {
        tooLarge = true;
        return false;
    }
    std::optional<platform::ImageLimit> room;  // within the limits: Qt's own cap must not refuse it
    // The limit object exists only for the duration of the read. It is reset straight after so the
    // raised cap does not outlast this decode.
    if (size.isValid()) room.emplace(size);
    QImage img;
    if (!reader.read(&img) || img.isNull()) return false;
    room.reset();
    if (!ClsStore::FitsLimits(img.width(), img.height(), 0)) {
        tooLarge = true;
        return false;
    }
    // Every decoded image is handed on as ARGB32. A failed conversion counts as an unreadable
    // file.
    out = img.convertToFormat(QImage::Format_ARGB32);
    return !out.isNull();
}
}  // namespace

void mForm::WireFile()
{
    connect(ui.m_New, &QAction::triggered, this, &mForm::m_New_Click);
    connect(ui.m_Open, &QAction::triggered, this, &mForm::m_Open_Click);
    connect(ui.m_Import, &QAction::triggered, this, &mForm::m_Import_Click);
    connect(ui.m_Save, &QAction::triggered, this, [this] { m_Save_Click(); });
    connect(ui.menu_SaveAs, &QAction::triggered, this, [this] { menu_SaveAs_Click(); });
    // Drops whatever this window already had on Exit, so a trigger calls m_Exit_Click exactly
    // once.
    disconnect(ui.m_Exit, &QAction::triggered, this, nullptr);
    connect(ui.m_Exit, &QAction::triggered, this, &mForm::m_Exit_Click);
    connect(ui.menu_File, &QMenu::aboutToShow, this, &mForm::menu_File_Click);
}

// An unmodified document goes on at once. Otherwise a 0 from AskSaveChanges stops. A 2 saves first
// and goes on only if the save succeeded. Any other value goes on without saving.
bool mForm::ConfirmDiscard()
{
    if (!Doc.Modified) return true;
    const int v = AskSaveChanges();
    if (v == 0) return false;
    if (v == 2) return m_Save_Click();
    return true;
}

// ---- New ----

void mForm::m_New_Click()
{
    if (!ConfirmDiscard()) return;
    Timer1.stop();
    FrmPage page(this);
    page.exec();
    if (page.Cancel()) return;
    // Cleared before the reset, but the blank layer added in NewDocument goes through InsertLayer.
    // When layerops allows it, that records an undo step and sets Modified again.
    Doc.Modified = 0;
    NewDocument(page.pageWidth(), page.pageHeight(), true);
    // The "Exist" tag marks the canvas as holding a document. OpenImageFile reads it to decide
    // whether an import joins the page.
    ui.Scene->Tag = QStringLiteral("Exist");
}

void mForm::NewDocument(int32_t width, int32_t height, bool addBlankLayer)
{
    // Drag and resize state of the old document are dropped before its layers and history go.
    ResetDocumentState();
    Doc.Layers.clear();
    ClearUndo();
    platform::bitmappool::Release();  // memory kept for the old document's bitmaps
    setWindowTitle(kTitle + QStringLiteral(" - Project *"));
    ClearZoom();
    Doc.DocumentPath.clear();
    Doc.PageHeight = height;
    Doc.SelectedLayer = -1;
    // Locks and later unlocks around the page-size and slider changes that follow.
    LockPageSizeSliders(true);
    // -1 is the value used for "set" throughout, as with Modified and Visible.
    Doc.DocumentOpen = -1;
    Doc.PageWidth = width;
    ui.CtlScroll1->setColorValue(width);
    ui.CtlScroll2_->setColorValue(height);
    ui.CtlScroll1->setEnabled(true);
    ui.CtlScroll2_->setEnabled(true);
    ui.ScaleScroll->setValue(50);
    ui.CtlScroll21->setValue(0);
    for (QAction* a : {ui.m_Import, ui.m_Save, ui.m_Export}) a->setEnabled(true);
    for (QAction* a : {ui.m_Undo, ui.m_Redo, ui.m_Blur, ui.m_Sharpen}) a->setEnabled(false);
    ui.Vs1->setEnabled(false);
    ui.Hs1->setEnabled(false);
    for (CtlScroll2* s : {ui.CtlScroll21, ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll, ui.ScaleScroll})
        s->setEnabled(false);
    // With nothing to scroll, both bars are parked at 5 of 10, the middle.
    ui.Vs1->setMaximum(10);
    ui.Vs1->setValue(5);
    ui.Hs1->setMaximum(10);
    ui.Hs1->setValue(5);
    SetAdjustSliders(0, 50, 40, 50);
    ui.ToolBarvs1->SetButtonEnable(3, true);
    ui.ToolBarvs1->SetButtonEnable(4, false);
    ui.ToolBarvs1->SetButtonEnable(6, false);
    ui.ToolBarvs1->SetButtonEnable(7, false);
    ui.ToolBarvs1->SetButtonEnable(10, true);
    ui.ToolBarvs1->SetButtonEnable(9, true);
    ui.ToolBarvs1->SetButtonEnable(11, true);
    ui.ToolBarvs1->SetButtonPressState(11, true);
    ui.ToolBarvs1->RefreshGO();
    ui.ToolBarvs4->SetButtonEnable(1, true);
    ui.ToolBarvs4->SetButtonEnable(2, false);
    ui.ToolBarvs4->SetButtonEnable(3, false);
    ui.ToolBarvs4->SetButtonPressState(3, false);
    ui.ToolBarvs4->SetButtonPressState(4, false);
    ui.ToolBarvs4->RefreshGO();
    StopWelcome();
    ui.LayerPanel->Clean();
    Filter().ClearCrop();
    LockPageSizeSliders(false);
    // The blank layer is added only after every control has been reset, so InsertLayer sees an
    // empty, freshly sized page.
    if (addBlankLayer) InsertLayer(Doc.PageWidth, Doc.PageHeight);
    RenderDocument(5, false);
    RefreshLayerPanel();
    ShowTips(1, false);
    StartZoomAnimation();
}

// ---- Open and Import ----

void mForm::m_Open_Click()
{
    if (!ConfirmDiscard()) return;
    Timer7.stop();
    OpenImageFile(false);
}

void mForm::m_Import_Click()
{
    OpenImageFile(true);
}

// Returns true only when a document was loaded or an image became a layer or a new document.
bool mForm::OpenImageFile(bool import)
{
    QString path;
    ModGdiPlus::ShowFileDialog(this, import ? kImportFilter : kOpenFilter, path, true);
    if (path.isEmpty()) return false;
    // A FIFO or a device would hold the window until someone writes to it.
    if (!platform::IsRegularFile(path)) {
        platform::MsgBox(QStringLiteral("Invalid File"), platform::MsgOkOnly, QString(), this);
        return false;
    }

    // Native documents skip decoding. Open has already asked about unsaved changes in
    // m_Open_Click, so only Import asks here.
    if (IsNativeDocument(path)) {
        // Import of a whole document replaces the page like Open does, so it asks first too.
        if (import && !ConfirmDiscard()) return false;
        return LoadDocumentFrom(path);
    }

    // Decode first: a file that gives no image changes nothing and records nothing.
    QImage image;
    // The .ico extension routes through FormIcon, where the user picks one of the file's images.
    // Every other file is decoded by content.
    if (ModMisc::GetFileExt(path).compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0) {
        FormIcon dlg(this);
        if (!dlg.OpenFile(path)) return false;  // the dialog has said "Invalid File"
        dlg.exec();
        if (dlg.Cancel() || dlg.SelectedImage.isNull()) return false;
        image = dlg.SelectedImage.convertToFormat(QImage::Format_ARGB32);
    } else {
        bool tooLarge = false, ok;
        {
            // The busy pointer is scoped to the decode alone, so the message box that may follow
            // shows a normal cursor.
            BusyPointer busy;
            ok = ReadImageFile(path, image, tooLarge);
        }
        if (!ok) {
            platform::MsgBox(tooLarge ? QStringLiteral("The image is too large.") : QStringLiteral("Invalid File"),
                             platform::MsgOkOnly, QString(), this);
            return false;
        }
    }
    const int32_t w = image.width(), h = image.height();
    // An import joins the page only when a document exists. An import with no document behaves
    // like Open and makes a new page sized to the image.
    const bool joins = import && ui.Scene->Tag == QLatin1String("Exist");
    // The document's existing layers count toward the limit only when the image joins them.
    if (!layerops::FitsLimits(Doc, joins ? 1 : 0, w, h, joins ? layerops::PixelBytes(Doc) : 0)) {
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return false;
    }

    BusyPointer busy;
    int at = 0;
    if (joins) {
        ClearRedo();
        SaveUndo();
        // The new layer goes just above the selected layer, or on top when none is selected.
        at = Doc.HasSelection() ? Doc.SelectedLayer + 1 : Doc.LayerCount();
    } else {
        NewDocument(w, h, false);
    }
    IconLayer l;  // a fresh record: no clip path of another layer comes along
    l.Image = image;
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    // The image is centred using integer halves of the spare room. A 100-wide page and a 40-wide
    // image give 30. An image larger than the page gets a negative offset, for example -8 for 48
    // on 32.
    l.Left = float(num::IDiv(int64_t(Doc.PageWidth) - w, 2));
    l.Top = float(num::IDiv(int64_t(Doc.PageHeight) - h, 2));
    l.Opacity = 1.0f;
    // The stored "old" geometry starts equal to the current geometry.
    l.OldLeft = l.Left;
    l.OldTop = l.Top;
    l.OldWidth = l.Width;
    l.OldHeight = l.Height;
    l.ScaleOffset = 0;
    l.Visible = -1;
    hitregion::Rebuild(l);
    Doc.Layers.insert(Doc.Layers.begin() + at, std::move(l));
    Doc.SelectedLayer = int16_t(at);
    Doc.ResetLayerAdjust(at);

    ui.m_Export->setEnabled(true);
    // Opacity 1.0 shows as 100. ScaleOffset 0 shows as 50, because the slider holds the offset
    // plus 50.
    ui.CtlScroll21->setValue(int16_t(num::CLng(Doc.Layers[size_t(at)].Opacity * 100.0)));
    ui.ScaleScroll->setValue(int16_t(Doc.Layers[size_t(at)].ScaleOffset + 50));
    ui.ScaleValue->setText(QString::number(Doc.Layers[size_t(at)].ScaleOffset));
    ShowLayerAdjust(at);
    ui.m_Blur->setEnabled(true);
    ui.m_Sharpen->setEnabled(true);
    ui.CtlScroll21->setEnabled(true);
    for (CtlScroll2* s : {ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll, ui.ScaleScroll})
        s->setEnabled(ui.CtlScroll21->isEnabled());
    ui.ToolBarvs1->SetButtonEnable(4, true);
    ui.ToolBarvs4->SetButtonEnable(2, true);
    ui.ToolBarvs4->SetButtonEnable(3, true);
    ui.ToolBarvs4->SetButtonPressState(3, true);
    // The order and merge buttons need a layer below the selected one, so they stay off when the
    // new layer sits at index 0.
    if (Doc.SelectedLayer >= 1) {
        ui.ToolBarvs4->SetButtonEnable(5, true);
        ui.ToolBarvs4->SetButtonEnable(6, true);
    }
    ui.ToolBarvs4->RefreshGO();
    ui.ToolBarvs1->RefreshGO();
    StopWelcome();
    Filter().ClearCrop();
    RenderDocument(5, true);
    RefreshLayerPanel();
    if (import) {
        ShowTips(3, true);
    } else {
        // An opened image keeps Modified at 0. An import that joined the page stays modified
        // through its SaveUndo.
        Doc.Modified = 0;  // an opened image is a fresh, untitled document
    }
    ui.Scene->Tag = QStringLiteral("Exist");
    return true;
}

bool mForm::LoadDocument() { return LoadDocumentFrom(Doc.DocumentPath); }

bool mForm::LoadDocumentFrom(const QString& path)
{
    ClsStore::Document d;
    ClsStore::ReadResult read;
    {
        BusyPointer busy;
        // The old page's composition is not held while the new document is read; it is made
        // again if the file is refused.
        ReleaseComposition();
        read = ClsStore::ReadDocumentFile(path, d);
    }
    // For these two statuses nothing of the current document has changed. Its page is recomposed
    // only if one was open, because the composition was released above.
    if (read.status == ClsStore::ReadStatus::Invalid || read.status == ClsStore::ReadStatus::TooLarge) {
        if (Doc.DocumentOpen) RenderDocument(5, true);
        platform::MsgBox(read.status == ClsStore::ReadStatus::TooLarge ? QStringLiteral("The image is too large.")
                                                                       : QStringLiteral("Invalid File"),
                         platform::MsgOkOnly, QString(), this);
        return false;
    }
    // A damaged file keeps what could be read, without its path: Save asks for a new name
    // and never writes over the damaged file.
    const bool damaged = read.status == ClsStore::ReadStatus::Damaged;
    BusyPointer busy;
    ResetDocumentState();
    Doc.Layers = std::move(d.Layers);
    Doc.PageWidth = d.PageWidth;
    Doc.PageHeight = d.PageHeight;
    Doc.PageColor = d.PageColor;
    ClearUndo();
    platform::bitmappool::Release();
    if (!Doc.Layers.empty()) platform::bitmappool::Prepare(Doc.Layers.back().Image.size(), QImage::Format_ARGB32);  // the first stroke's copy
    Doc.DocumentPath = damaged ? QString() : path;
    // A damaged load counts as unsaved, matching the asterisk in the title.
    Doc.Modified = damaged ? -1 : 0;
    setWindowTitle(kTitle + (damaged ? QStringLiteral(" - Project *") : QStringLiteral(" - ") + ModMisc::GetFileName(path)));
    ClearZoom();
    DrawColorSwatch(ui.WhiteColor, ColorSlot(ModGdiPlus::CopyColor(Doc.PageColor)), 1);
    const int n = Doc.LayerCount();
    // The last layer becomes selected. With no layers this gives -1, meaning no selection.
    Doc.SelectedLayer = int16_t(n - 1);
    LockPageSizeSliders(true);
    Doc.DocumentOpen = -1;
    ui.CtlScroll1->setColorValue(Doc.PageWidth);
    ui.CtlScroll2_->setColorValue(Doc.PageHeight);
    ui.CtlScroll1->setEnabled(true);
    ui.CtlScroll2_->setEnabled(true);
    for (CtlScroll2* s : {ui.CtlScroll21, ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll, ui.ScaleScroll})
        s->setEnabled(true);
    ui.ScaleScroll->setValue(50);
    ui.ScaleValue->setText(QString::number(ui.ScaleScroll->Value() - 50));
    if (n > 0) ui.CtlScroll21->setValue(int16_t(num::CLng(Doc.Layers[size_t(n - 1)].Opacity * 100.0)));
    for (QAction* a : {ui.m_Import, ui.m_Export, ui.m_Save}) a->setEnabled(true);
    for (QAction* a : {ui.m_Undo, ui.m_Redo}) a->setEnabled(false);
    // The scroll bars are enabled only along a direction where the page exceeds the canvas.
    const bool wide = ui.Scene->width() < Doc.PageWidth, tall = ui.Scene->height() < Doc.PageHeight;
    auto setBar = [](QScrollBar* bar, int page, int scene) {
        if (!bar->isEnabled()) {
            bar->setMaximum(10);
            bar->setValue(5);
        } else {
            // The page is placed at value / maximum of the free room. A page smaller than the
            // canvas has a negative maximum, which a QScrollBar cannot hold: its mirror gives the
            // same ratio, so the page lands in the middle as after a fresh start.
            const int max = std::abs(page - scene);
            // A page of 800 on a canvas of 600 gives maximum 200 and value 100. A page of 300 on
            // 600 gives maximum 300 and value 150, the same half-way ratio.
            bar->setMaximum(max);
            bar->setValue(max / 2);
            // The page step is kept at least 1, so equal sizes, which give maximum 0, still have a
            // valid step.
            bar->setPageStep(std::max(1, max));
        }
    };
    setBar(ui.Vs1, Doc.PageHeight, ui.Scene->height());
    setBar(ui.Hs1, Doc.PageWidth, ui.Scene->width());
    ui.Hs1->setEnabled(wide);
    ui.Vs1->setEnabled(tall);
    SetAdjustSliders(0, 50, 40, 50);
    ui.ToolBarvs1->SetButtonEnable(3, true);
    ui.ToolBarvs1->SetButtonEnable(4, true);
    ui.ToolBarvs1->SetButtonEnable(6, false);
    ui.ToolBarvs1->SetButtonEnable(7, false);
    ui.ToolBarvs1->SetButtonEnable(10, true);
    ui.ToolBarvs1->SetButtonEnable(9, true);
    ui.ToolBarvs1->SetButtonEnable(11, true);
    ui.ToolBarvs1->SetButtonPressState(11, true);
    ui.ToolBarvs1->RefreshGO();
    // The visibility button mirrors the selected (last) layer. The buttons below are enabled by
    // layer count: delete and visibility need one layer, order and merge need two.
    if (n > 0) ui.ToolBarvs4->SetButtonPressState(3, Doc.Layers[size_t(n - 1)].Visible != 0);
    ui.ToolBarvs4->SetButtonEnable(1, true);
    ui.ToolBarvs4->SetButtonEnable(2, n >= 1);
    ui.ToolBarvs4->SetButtonEnable(3, n >= 1);
    ui.ToolBarvs4->SetButtonEnable(5, n >= 2);
    ui.ToolBarvs4->SetButtonEnable(6, n >= 2);
    ui.ToolBarvs4->RefreshGO();
    LockPageSizeSliders(false);
    StopWelcome();
    Filter().ClearCrop();
    RenderDocument(5, false);
    StartZoomAnimation();
    RefreshLayerPanel();
    ShowTips(1, false);
    ui.Scene->Tag = QStringLiteral("Exist");
    if (damaged) {
        // Set again after the setup calls above. The message comes last, so the loaded page is
        // already drawn behind it.
        Doc.Modified = -1;
        platform::MsgBox(ClsStore::DamageMessage(read), platform::MsgOkOnly, QString(), this);
    }
    return true;
}

// ---- Save, Save As, Exit, the File menu ----

bool mForm::SaveDocumentTo(const QString& path, bool setCaption)
{
    QString error;
    bool ok;
    {
        BusyPointer busy;
        std::vector<IconLayer> layers = Doc.Layers;  // the records' images shared, not copied
        ok = ClsStore().SaveDocument(path, Doc.PageWidth, Doc.PageHeight, Doc.PageColor, layers, Doc.LayerCount(), error);
    }
    // On failure the path, title and Modified are left as they were.
    if (!ok) {
        platform::MsgBox(QStringLiteral("The document could not be written to %1.\n%2")
                             .arg(QDir::toNativeSeparators(path), error),
                         platform::MsgOkOnly, QString(), this);
        return false;
    }
    Doc.DocumentPath = path;
    // The title is changed only when a path was chosen in this call. A save to the existing path
    // already shows that name.
    if (setCaption) setWindowTitle(kTitle + QStringLiteral(" - ") + ModMisc::GetFileName(path));
    Doc.Modified = 0;
    return true;
}

namespace {
// The save dialog and the overwrite question; empty when the user backed out.
QString AskSavePath(QWidget* parent)
{
    QString p;
    ModGdiPlus::ShowFileDialog(parent, kSaveFilter, p, false);
    if (p.isEmpty()) return QString();
    // Cancel is the default. Declining the overwrite returns empty, exactly as backing out of the
    // dialog does.
    if (platform::PathExists(p) &&
        platform::MsgBox(QStringLiteral("Image already exists, overwrite it?"),
                         platform::MsgOkCancel | platform::MsgInformation | platform::MsgDefaultButton2,
                         QStringLiteral("Warning"), parent) != platform::MsgResOk)
        return QString();
    return p;
}
}  // namespace

bool mForm::m_Save_Click()
{
    // A known path is written directly, with no dialog and no overwrite question. A damaged load
    // has no path, so it always asks.
    if (!Doc.DocumentPath.isEmpty()) return SaveDocumentTo(Doc.DocumentPath, false);
    const QString p = AskSavePath(this);
    if (p.isEmpty()) return false;
    return SaveDocumentTo(p, true);
}

bool mForm::menu_SaveAs_Click()
{
    const QString p = AskSavePath(this);
    if (p.isEmpty()) return false;
    return SaveDocumentTo(p, true);
}

void mForm::m_Exit_Click() { close(); }

void mForm::menu_File_Click()
{
    const bool any = Doc.LayerCount() >= 1;
    // Save, Save As and Export are enabled only while the document has at least one layer.
    for (QAction* a : {ui.menu_SaveAs, ui.m_Save, ui.m_Export}) a->setEnabled(any);
}

// ---- requests of other copies, About ----

void mForm::QueueOpenRequest(const QString& Msg)
{
    m_openRequests << Msg;
    // The zero-delay timer lets the request run on a later pass of the event loop, outside the
    // caller's stack.
    QTimer::singleShot(0, this, &mForm::ProcessOpenRequests);
}

void mForm::ProcessOpenRequests()
{
    // Once the window is unloaded, requests are left in the queue and never handled.
    if (m_openRequests.isEmpty() || m_unloaded) return;
    // Not during the start-up card, a modal dialog, another request or a canvas drag.
    if (m_fileBusy || !isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        Dragging()) {
        // While anything listed above is in progress, the check is repeated every 200 ms until the
        // window is free.
        QTimer::singleShot(200, this, &mForm::ProcessOpenRequests);
        return;
    }
    const QString msg = m_openRequests.takeFirst();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // The flag is set around the request, so a request arriving meanwhile waits its turn. Export
    // and the drag guard use the same flag.
    m_fileBusy = true;
    int16_t cancel = 1;
    Form_LinkExecute(msg, cancel);
    m_fileBusy = false;
    // One request is handled per pass, and the next is scheduled only after this one is finished.
    if (!m_openRequests.isEmpty()) QTimer::singleShot(0, this, &mForm::ProcessOpenRequests);
}

void mForm::ShowAboutCard()
{
    // The card is created once and reused. Its start-up timer is stopped at creation.
    if (!WelcomeCard) {
        auto* card = new FrmWelcome(this);
        card->Timer1.stop();  // the card only: the start-up is over
        WelcomeCard = card;
    }
    WelcomeCard->show();
    WelcomeCard->raise();
}
