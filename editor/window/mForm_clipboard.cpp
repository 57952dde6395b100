// Cut, Copy and Paste: an internal copy with all the layer's properties, and the system
// clipboard's image with the marker text that points a later paste at the internal copy.
#include "editor/window/mForm.h"

#include "platform/BusyPointer.h"

#include "editor/document/ClsStore.h"
#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QWindow>
#include <QPainter>

namespace {
const QString kMarker = QStringLiteral("Pictarel");

using platform::BusyPointer;

// Brings the Paste item up to date when its shortcut is about to be matched, whichever
// widget of the window has the focus: another program may have changed the clipboard since.
class PasteShortcutWatch : public QObject {
public:
    PasteShortcutWatch(QWidget* window, QAction* paste, std::function<void()> refresh)
        : QObject(window), m_window(window), m_paste(paste), m_refresh(std::move(refresh))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(k->keyCombination());
        bool paste = false;
        for (const QKeySequence& s : m_paste->shortcuts()) paste = paste || s == pressed;
        auto* w = qobject_cast<QWidget*>(o);
        if (paste && (o == static_cast<QObject*>(m_window->windowHandle()) || (w && w->window() == m_window))) m_refresh();
        return false;
    }

private:
    QWidget* m_window;
    QAction* m_paste;
    std::function<void()> m_refresh;
};

// What the system clipboard offers, read once: the image of another program (for PNG data
// only its size, from the header, until it is known to fit).
enum class ClipRead { Nothing, Image, TooLarge };
ClipRead ReadForeignImage(const QMimeData* md, int64_t usedBytes, QImage& out)
{
    if (!md) return ClipRead::Nothing;
    if (md->hasFormat(QStringLiteral("image/png"))) {
        const QByteArray png = md->data(QStringLiteral("image/png"));
        const QSize size = ClsStore::PngHeaderSize(png.constData(), png.size());
        if (size.isValid()) {
            if (!ClsStore::FitsLimits(size.width(), size.height(), usedBytes)) return ClipRead::TooLarge;
            QByteArray data = QByteArray::fromRawData(png.constData(), png.size());
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            QImage img;
            if (reader.read(&img) && !img.isNull()) {
                out = img.convertToFormat(QImage::Format_ARGB32);
                return out.isNull() ? ClipRead::Nothing : ClipRead::Image;
            }
        }
    }
    if (!md->hasImage()) return ClipRead::Nothing;
    const QImage img = qvariant_cast<QImage>(md->imageData());
    if (img.isNull()) return ClipRead::Nothing;
    if (!ClsStore::FitsLimits(img.width(), img.height(), usedBytes)) return ClipRead::TooLarge;
    out = img.convertToFormat(QImage::Format_ARGB32);
    return out.isNull() ? ClipRead::Nothing : ClipRead::Image;
}
}  // namespace

void mForm::WirePaste()
{
    new PasteShortcutWatch(this, ui.m_Paste, [this] { menu_Edit_Click(); });
}

void mForm::FreeClipImage() { m_clipboard.Image = QImage(); }

void mForm::m_Cut_Click() { CutSelection(); }
void mForm::m_Copy_Click() { CopySelection(); }

void mForm::m_Paste_Click()
{
    if (Dragging()) return;
    PasteImage();
}

bool mForm::ClipboardIsOurs() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || !m_clipboard.Mime) return false;
    const QMimeData* md = cb->mimeData();
    return md && md == m_clipboard.Mime.data() && md->hasImage() && md->text() == kMarker;
}

void mForm::CopySelection()
{
    if (Dragging()) return;
    const IconLayer* sel = Doc.Selected();
    if (!sel) return;  // nothing to copy from
    const bool crop = Filter().SelectionOK();
    if (crop && !SelectionOnPage()) return;
    BusyPointer busy;
    QImage systemImage;
    if (crop) {
        QImage source = sel->Image;
        QImage result;
        float nl = 0, nt = 0;
        int32_t nw = 0, nh = 0;
        Filter().CropImage(source, result, sel->BaseWidth, sel->BaseHeight, Doc.PageWidth, Doc.PageHeight, sel->Left,
                           sel->Top, nl, nt, nw, nh, false, true);
        if (result.isNull()) return;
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
        c.HitRegion = r.translated(num::CLng(c.Left), num::CLng(c.Top));
        m_clipboard.Layer = c;
        m_clipboard.Image = result;
        systemImage = result;
    } else {
        m_clipboard.Layer = *sel;
        m_clipboard.Image = sel->Image;
        m_clipboard.Layer.Image = m_clipboard.Image;
        const int w = num::CLng(sel->Width), h = num::CLng(sel->Height);
        if (w >= 1 && h >= 1 && !sel->Image.isNull())
            systemImage = sel->Image.size() == QSize(w, h)
                              ? sel->Image
                              : sel->Image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The image and the marker go on the system clipboard together.
    auto* md = new QMimeData;
    md->setImageData(systemImage.convertToFormat(QImage::Format_ARGB32));
    md->setText(kMarker);
    m_clipboard.Mime = md;
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setMimeData(md);
    else delete md;
}

void mForm::CutSelection()
{
    if (Dragging() || !Doc.HasSelection()) return;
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
    // A step is recorded only when there is something to paste that fits the document.
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    const int64_t used = ClsStore::LayerBytes(Doc.Layers);
    IconLayer n;
    const bool internal = ClipboardIsOurs() && !m_clipboard.Image.isNull() && m_clipboard.Layer.BaseWidth >= 1 &&
                          m_clipboard.Layer.BaseHeight >= 1;
    bool tooLarge = false;
    if (internal) {
        // The internal copy: the record as copied, its bitmap at its base size.
        tooLarge = !ClsStore::FitsLimits(m_clipboard.Layer.BaseWidth, m_clipboard.Layer.BaseHeight, used) ||
                   !ClsStore::RecordOk(m_clipboard.Layer);
        if (!tooLarge) {
            n = m_clipboard.Layer;
            ModGdiPlus::CopyToARGB(m_clipboard.Image, m_clipboard.Layer.BaseWidth, m_clipboard.Layer.BaseHeight, n.Image);
            if (n.Image.isNull()) return false;
        }
    } else {
        QImage img;
        BusyPointer busy;
        const ClipRead r = ReadForeignImage(md, used, img);
        if (r == ClipRead::Nothing) return false;
        tooLarge = r == ClipRead::TooLarge;
        if (!tooLarge) {
            n.Image = img;
            n.BaseWidth = n.Image.width();
            n.BaseHeight = n.Image.height();
            n.Width = float(n.BaseWidth);
            n.Height = float(n.BaseHeight);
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
    }
    if (tooLarge || !layerops::CanInsert(Doc)) {
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return false;
    }
    ClearRedo();
    SaveUndo();
    const int at = Doc.HasSelection() ? Doc.SelectedLayer + 1 : Doc.LayerCount();
    n.Key = IconLayer::NewKey();  // a layer of its own, not the one copied
    Doc.Layers.insert(Doc.Layers.begin() + at, std::move(n));
    Doc.SelectedLayer = int16_t(at);
    if (!internal) Doc.ResetLayerAdjust(at);
    Filter().ClearCrop();
    RenderDocument(5, true);
    ui.LayerPanel->setSelectedIndex(at);
    RefreshLayerPanel();
    return true;
}
