// Cut, Copy and Paste: an internal copy with all the layer's properties, and the system
// clipboard's image with the marker text that points a later paste at the internal copy.
#include "editor/mForm.h"

#include "platform/BusyPointer.h"

#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

namespace {
// The text set beside the copied image; ClipboardIsOurs requires the clipboard text to equal it
// before a paste uses the internal copy.
const QString kMarker = QStringLiteral("Pictarel");

using platform::BusyPointer;
}  // namespace

// Once ClipImage is null, PasteImage no longer treats the clipboard as internal and reads the
// system image instead.
void mForm::FreeClipImage() { ClipImage = QImage(); }

void mForm::m_Cut_Click() { CutSelection(); }
void mForm::m_Copy_Click() { CopySelection(); }

void mForm::m_Paste_Click()
{
    // Ignored during a drag. Undo is saved only if the internal copy is usable or the system
    // clipboard holds a readable image. ClearRedo runs before SaveUndo, so the redo tail is gone
    // before the new snapshot is pushed.
    if (DragState.active) return;
    // A step is recorded only when there is something to paste.
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    const bool ours = ClipboardIsOurs() && !ClipImage.isNull() && ClipLayer.BaseWidth >= 1 && ClipLayer.BaseHeight >= 1;
    const bool image = md && md->hasImage() && !qvariant_cast<QImage>(md->imageData()).isNull();
    if (!ours && !image) return;
    ClearRedo();
    SaveUndo();
    PasteImage();
}

bool mForm::ClipboardIsOurs() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || !m_clipMime) return false;
    const QMimeData* md = cb->mimeData();
    // Pointer identity: a copy made by any other program replaces the mime object, so the check
    // fails even if its text matches.
    return md && md == m_clipMime.data() && md->hasImage() && md->text() == kMarker;
}

void mForm::CopySelection()
{
    if (DragState.active) return;
    const IconLayer* sel = Doc.Selected();
    if (!sel) return;  // nothing to copy from
    // With a selection the copy is the cropped area, and it is refused when the selection is off
    // the page; without one the whole layer is copied.
    const bool crop = Filter().SelectionOK();
    if (crop && !SelectionOnPage()) return;
    BusyPointer busy;
    QImage systemImage;
    if (crop) {
        QImage source = sel->Image;
        QImage result;
        float nl = 0, nt = 0;
        int32_t nw = 0, nh = 0;
        // CropImage fills result and reports the crop's page position and size in nl, nt, nw, nh.
        // An empty result abandons the copy before the clipboard is touched.
        Filter().CropImage(source, result, sel->BaseWidth, sel->BaseHeight, Doc.PageWidth, Doc.PageHeight, sel->Left,
                           sel->Top, nl, nt, nw, nh, false, true);
        if (result.isNull()) return;
        // A fresh record: the crop's position and size, the source opacity, Old* equal to the
        // current values, and the adjustments at 0, 50, 50, 40.
        IconLayer c;
        c.Left = nl;
        c.Top = nt;
        c.BaseWidth = nw;
        c.BaseHeight = nh;
        c.Width = float(nw);
        c.Height = float(nh);
        c.Opacity = sel->Opacity;
        c.OldLeft = c.Left;
        c.OldTop = c.Top;
        c.OldWidth = c.Width;
        c.OldHeight = c.Height;
        c.ScaleOffset = 0;
        c.Visible = -1;
        c.Hue = 0;
        c.Contrast = 50;
        c.Brightness = 50;
        c.Saturation = 40;
        c.HasClipPath = 0;
        c.Image = result;
        QRegion r;
        Filter().CreateRegion(nullptr, result, r, 1);
        // The hit region comes from the cropped bitmap and is shifted by the layer's rounded page
        // position.
        c.HitRegion = r.translated(num::CLng(c.Left), num::CLng(c.Top));
        ClipLayer = c;
        ClipImage = result;
        systemImage = result;
    } else {
        // The record is copied whole. The system image is scaled to the displayed size, ignoring
        // aspect: base 64x64 shown at 128x96 gives 128x96. It stays null when either side rounds
        // below 1.
        ClipLayer = *sel;
        ClipImage = sel->Image;
        ClipLayer.Image = ClipImage;
        const int w = num::CLng(sel->Width), h = num::CLng(sel->Height);
        if (w >= 1 && h >= 1 && !sel->Image.isNull())
            systemImage = sel->Image.size() == QSize(w, h)
                              ? sel->Image
                              : sel->Image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The image and the marker go on the system clipboard together.
    auto* md = new QMimeData;
    // m_clipMime keeps the object so ClipboardIsOurs can recognise it later. The clipboard takes
    // md; with no clipboard it is deleted.
    md->setImageData(systemImage.convertToFormat(QImage::Format_ARGB32));
    md->setText(kMarker);
    m_clipMime = md;
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setMimeData(md);
    else delete md;
}

void mForm::CutSelection()
{
    if (DragState.active || !Doc.HasSelection()) return;
    // SelectionOnPage is checked here as well, so nothing is deleted when the copy would refuse. A
    // selection cuts only its area; otherwise the whole layer is copied and then deleted with a
    // refresh.
    if (Filter().SelectionOK()) {
        if (!SelectionOnPage()) return;
        CopySelection();
        DeleteSelection();
    } else {
        CopySelection();
        DeleteIcon(true);
    }
}

bool mForm::PasteImage()
{
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    IconLayer n;
    const bool internal = ClipboardIsOurs() && !ClipImage.isNull();
    if (internal) {
        // The internal copy: the record as copied, its bitmap at its base size.
        n = ClipLayer;
        // The bitmap goes out at the record's base size, not at its displayed Width and Height.
        ModGdiPlus::CopyToARGB(ClipImage, ClipLayer.BaseWidth, ClipLayer.BaseHeight, n.Image);
        if (n.Image.isNull()) return false;
    } else {
        if (!md || !md->hasImage()) return false;
        const QImage img = qvariant_cast<QImage>(md->imageData());
        if (img.isNull()) return false;
        n.Image = img.convertToFormat(QImage::Format_ARGB32);
        n.BaseWidth = n.Image.width();
        n.BaseHeight = n.Image.height();
        n.Width = float(n.BaseWidth);
        n.Height = float(n.BaseHeight);
        // An outside image becomes a layer at the page origin, at full opacity and its own pixel
        // size, hit anywhere in its rectangle.
        n.Left = n.Top = 0;
        n.Opacity = 1.0f;
        n.OldLeft = n.OldTop = 0;
        n.OldWidth = n.Width;
        n.OldHeight = n.Height;
        n.ScaleOffset = 0;
        n.Visible = -1;
        n.HasClipPath = 0;
        n.ClipPath = QPainterPath();
        n.HitRegion = QRegion(0, 0, n.BaseWidth, n.BaseHeight);
    }
    // Above the selection, or on top: with layer 2 selected it goes to 3; with no selection among
    // 4 layers it goes to 4.
    const int at = Doc.HasSelection() ? Doc.SelectedLayer + 1 : Doc.LayerCount();
    n.Key = IconLayer::NewKey();  // a layer of its own, not the one copied
    Doc.Layers.insert(Doc.Layers.begin() + at, n);
    Doc.SelectedLayer = int16_t(at);
    // Only an outside image gets its adjustments reset; an internal paste keeps the copied ones.
    if (!internal) Doc.ResetLayerAdjust(at);
    Filter().ClearCrop();
    RenderDocument(5, true);
    LayerPanel->setSelectedIndex(at);
    RefreshLayerPanel();
    return true;
}
