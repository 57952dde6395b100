// Export area: File, Export to ICO, PNG, GIF, JPEG and BMP.
#include "editor/window/mForm.h"

#include "platform/BusyPointer.h"

#include "controls/dialogs/FrmGIF.h"
#include "editor/commands/Exporter.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"
#include "platform/RegularFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <QMenu>

namespace {

// The GIF optimizer drops the busy pointer for the rest of an export.
using ExportPointer = platform::BusyPointer;

}  // namespace

// Connects each export-menu action whose caption matches an Exporter format entry. An entry with
// no matching action is skipped. Each lambda captures the entry's index.
void mForm::WireExport()
{
    const auto& formats = Exporter::Formats();
    for (size_t i = 0; i < formats.size(); ++i) {
        QAction* a = FindAction(ui.m_ExportMenu, QString::fromLatin1(formats[i].caption));
        if (!a) continue;
        connect(a, &QAction::triggered, this, [this, i] { m_ExportFormat_Click(static_cast<int16_t>(i)); });
    }
}

void mForm::m_ExportFormat_Click(int16_t Index)
{
    const auto& formats = Exporter::Formats();
    // Rejects an index outside the format table. An empty path after the dialog means it was
    // cancelled.
    if (Index < 0 || size_t(Index) >= formats.size()) return;
    QString path;
    ModGdiPlus::ShowFileDialog(this, QString::fromLatin1(formats[size_t(Index)].filter), path, false);
    if (path.isEmpty()) return;
    ExportImage(path, formats[size_t(Index)].code);
}

void mForm::ExportImage(QString FileName, int32_t FormatCode)
{
    // Open requests of other copies wait until the export is over.
    const QScopedValueRollback<bool> exporting(m_fileBusy, true);
    ExportPointer busy;
    // The view bitmap and page size are read once, so every format below works from the same
    // snapshot.
    const QImage view = View().Bitmap;
    const int32_t pageW = Doc.PageWidth, pageH = Doc.PageHeight;

    DIBSave buffer;
    // Every format except ICO is composed flat onto the page colour first. If that yields no image
    // the export stops silently, before any overwrite question. ICO is built later from the view
    // itself.
    if (FormatCode != Exporter::FormatICO) {
        buffer.CreateBlankMemoryFromImg(Exporter::ComposeFlat(view, pageW, pageH, Doc.PageColor, FormatCode));
        if (!buffer.holdsImage()) return;
    }

    if (platform::PathExists(FileName)) {
        // The arrow cursor sits over the busy pointer only while the question is shown. Cancel is
        // the default button, so Enter keeps the existing file.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = platform::MsgBox(QStringLiteral("Image already exists, overwrite it?"),
                                            platform::MsgOkCancel | platform::MsgInformation |
                                                platform::MsgDefaultButton2,
                                            QStringLiteral("Warning"), this);
        QApplication::restoreOverrideCursor();
        if (answer != platform::MsgResOk) return;
    }

    bool written = false;
    QString error;
    switch (FormatCode) {
    case Exporter::FormatICO:
        written = Exporter::WriteIcon(Exporter::PageImage(view, pageW, pageH), FileName, &error);
        break;
    case Exporter::FormatGIF: {
        // Only a page colour that calls for transparency opens the optimizer. It receives the
        // composed buffer, and cancelling it ends the export with nothing written. Otherwise the
        // dialog's default threshold is used.
        const bool transparent = Exporter::GifHasTransparency(Doc.PageColor);
        uint8_t threshold = FrmGIF::kDefaultThreshold;
        if (transparent) {
            busy.release();
            FrmGIF optimizer(this);
            optimizer.setOriginalImage(&buffer);
            optimizer.exec();
            if (optimizer.Cancel()) return;
            threshold = num::CByte(optimizer.OptimizeValue());
            // Let the window repaint where the dialog was before the write blocks it; input
            // waits, so no other command starts in the middle of this export.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        written = Exporter::WriteGif(buffer.Bitmap, transparent, threshold, FileName, &error);
        break;
    }
    default:
        written = Exporter::WriteFlat(buffer, FormatCode, FileName, &error);
        break;
    }
    // Every writer reports failure through its return value and an error text. The busy pointer is
    // dropped first so the message box shows a normal cursor.
    if (!written) {
        busy.release();
        platform::MsgBox(QStringLiteral("The image could not be written to %1.\n%2").arg(QDir::toNativeSeparators(FileName), error),
                         platform::MsgOkOnly | platform::MsgExclamation, QStringLiteral("Warning"), this);
    }
}
