// Cut, Copy and Paste: an internal copy with all the layer's properties, and the system
// clipboard's image with the marker text that points a later paste at the internal copy.
#include "editor/window/mForm.h"

#include "platform/BusyPointer.h"
#include "platform/ImageLimit.h"

#include "editor/document/ClsStore.h"
#include "editor/document/HitRegion.h"
#include "editor/document/LayerCut.h"
#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"
#include "platform/XSelection.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QtEndian>
#include <QWindow>
#include <QPainter>
#include <QTimer>
#include <climits>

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

// The longest wait on another program that owns the clipboard: for all of one read, from the
// request for its types to the last part of its image.
constexpr int kReadBoundMs = 300;

// The deadline of the read under way. The requests made while one event is handled share it
// (Ctrl+V asks for the types as the shortcut is matched, then the paste fetches the image);
// the next event starts a new read.
QDeadlineTimer ReadDeadline()
{
    static QDeadlineTimer by;
    static bool running = false;
    if (!running) {
        running = true;
        by = QDeadlineTimer(kReadBoundMs);
        QTimer::singleShot(0, qApp, [] { running = false; });
    }
    return by;
}

// The most bytes of another program's image taken in: an image within the limits, as BMP.
constexpr qint64 kMaxImageBytes = doclimits::kMaxPixelBytes + (qint64(1) << 20);

// Another program's clipboard over a connection of our own (null off X11).
platform::XSelection* ForeignClipboard()
{
    static const std::unique_ptr<platform::XSelection> x = platform::XSelection::Open();
    return x.get();
}

// The image types among `offered` that a paste can read, PNG first.
QStringList ImageTypes(const QStringList& offered)
{
    const QString png = QStringLiteral("image/png");
    QStringList out;
    if (offered.contains(png)) out << png;
    for (const QByteArray& m : QImageReader::supportedMimeTypes()) {
        const QString t = QString::fromLatin1(m);
        if (t != png && offered.contains(t) && !out.contains(t)) out << t;
    }
    return out;
}

// The size a BMP declares in its info header (Qt's reader gives none past 16384 x 16384).
QSize BmpHeaderSize(const QByteArray& b)
{
    if (b.size() < 26 || !b.startsWith("BM")) return {};
    const char* p = b.constData();
    const quint32 info = qFromLittleEndian<quint32>(p + 14);
    qint64 w = 0, h = 0;
    if (info == 12) {
        w = qFromLittleEndian<quint16>(p + 18);
        h = qFromLittleEndian<quint16>(p + 20);
    } else if (info >= 40) {
        w = qFromLittleEndian<qint32>(p + 18);
        h = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));  // negative: rows top down
    }
    if (w < 1 || h < 1 || w > INT_MAX || h > INT_MAX) return {};
    return QSize(int(w), int(h));
}

// An image in `type` from its bytes: its size is taken from the header, and checked against
// the limits, before any pixel is decoded.
enum class Decoded { Nothing, Image, TooLarge };
Decoded DecodeImage(const QByteArray& bytes, const QString& type, int64_t usedBytes, QImage& out)
{
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QList<QByteArray> formats = QImageReader::imageFormatsForMimeType(type.toLatin1());
    QImageReader reader(&buffer, formats.value(0));
    const QSize size = type == QLatin1String("image/png")   ? ClsStore::PngHeaderSize(bytes.constData(), bytes.size())
                       : type == QLatin1String("image/bmp") ? BmpHeaderSize(bytes)
                                                            : reader.size();
    if (!size.isValid()) return Decoded::Nothing;
    if (!ClsStore::FitsLimits(size.width(), size.height(), usedBytes)) return Decoded::TooLarge;
    QImage img;
    {
        const platform::ImageLimit room(size);  // within the limits: Qt's own cap must not refuse it
        if (!reader.read(&img) || img.isNull()) return Decoded::Nothing;
    }
    out = img.convertToFormat(QImage::Format_ARGB32);
    return out.isNull() ? Decoded::Nothing : Decoded::Image;
}
}  // namespace

void mForm::WirePaste()
{
    new PasteShortcutWatch(this, ui.m_Paste, [this] { menu_Edit_Click(); });
    // Another program's clipboard is asked only when the Edit menu opens, on Ctrl+V and when
    // pasting, as its owner may take long to answer or never do; a change is only noted here.
    // Our own copy is known without asking anyone.
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, [this] {
            m_clipboard.Offer = ClipOffer::Unknown;
            if (ClipboardIsOurs()) menu_Edit_Click();
        });
}

mForm::ClipOffer mForm::AskClipboard()
{
    if (m_clipboard.Offer != ClipOffer::Unknown) return m_clipboard.Offer;
    m_clipboard.ImageTypes.clear();
    QClipboard* cb = QGuiApplication::clipboard();
    platform::XSelection* x = cb && !cb->ownsClipboard() ? ForeignClipboard() : nullptr;
    if (x) {
        QStringList targets;
        switch (x->Targets(targets, ReadDeadline())) {
        case platform::XSelection::Status::Ok:
            m_clipboard.ImageTypes = ImageTypes(targets);
            m_clipboard.Offer = m_clipboard.ImageTypes.isEmpty() ? ClipOffer::Nothing : ClipOffer::Image;
            break;
        case platform::XSelection::Status::NoOwner: m_clipboard.Offer = ClipOffer::Nothing; break;
        default: m_clipboard.Offer = ClipOffer::Unreadable; break;
        }
        return m_clipboard.Offer;
    }
    // Our own clipboard, or one Qt reads without waiting on another program.
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    const bool image = md && (md->hasImage() || !ImageTypes(md->formats()).isEmpty());
    m_clipboard.Offer = image ? ClipOffer::Image : ClipOffer::Nothing;
    return m_clipboard.Offer;
}

mForm::ClipRead mForm::ReadForeignImage(int64_t usedBytes, QImage& out)
{
    switch (AskClipboard()) {
    case ClipOffer::Image: break;
    case ClipOffer::Unreadable: return ClipRead::Unreadable;
    default: return ClipRead::Nothing;
    }
    auto result = [](Decoded d) { return d == Decoded::Image ? ClipRead::Image : ClipRead::TooLarge; };
    if (platform::XSelection* x = ForeignClipboard(); x && !m_clipboard.ImageTypes.isEmpty()) {
        for (const QString& type : m_clipboard.ImageTypes) {
            QByteArray bytes;
            switch (x->Fetch(type, bytes, ReadDeadline(), kMaxImageBytes)) {
            case platform::XSelection::Status::Ok: break;
            case platform::XSelection::Status::TooLarge: return ClipRead::TooLarge;
            case platform::XSelection::Status::NoOwner: return ClipRead::Nothing;
            default: return ClipRead::Unreadable;
            }
            const Decoded d = DecodeImage(bytes, type, usedBytes, out);
            if (d != Decoded::Nothing) return result(d);
        }
        return ClipRead::Nothing;
    }
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (!md) return ClipRead::Nothing;
    for (const QString& type : ImageTypes(md->formats())) {
        const Decoded d = DecodeImage(md->data(type), type, usedBytes, out);
        if (d != Decoded::Nothing) return result(d);
    }
    if (!md->hasImage()) return ClipRead::Nothing;
    const QImage img = qvariant_cast<QImage>(md->imageData());
    if (img.isNull()) return ClipRead::Nothing;
    if (!ClsStore::FitsLimits(img.width(), img.height(), usedBytes)) return ClipRead::TooLarge;
    out = img.convertToFormat(QImage::Format_ARGB32);
    return out.isNull() ? ClipRead::Nothing : ClipRead::Image;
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
        // The pixels as the selection shows them, one per page pixel, where they were shown.
        const QRegion area = Filter().CropRegion() & QRect(0, 0, Doc.PageWidth, Doc.PageHeight);
        const QImage result = layercut::Shown(*sel, area);
        if (result.isNull()) return;
        const QRect at = area.boundingRect();
        const float nl = float(at.left()), nt = float(at.top());
        const int32_t nw = at.width(), nh = at.height();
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
        hitregion::Rebuild(c);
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
    const int64_t used = ClsStore::LayerBytes(Doc.Layers);
    IconLayer n;
    const bool internal = ClipboardIsOurs() && !m_clipboard.Image.isNull() && m_clipboard.Layer.BaseWidth >= 1 &&
                          m_clipboard.Layer.BaseHeight >= 1;
    bool tooLarge = false;
    if (internal) {
        // The internal copy: the record as copied, its bitmap at its base size.
        tooLarge = !layerops::FitsLimits(Doc, 1, m_clipboard.Layer, used);
        if (!tooLarge) {
            n = m_clipboard.Layer;
            n.Key = 0;  // a layer of its own, not the one copied: the stack gives it a key
            ModGdiPlus::CopyToARGB(m_clipboard.Image, m_clipboard.Layer.BaseWidth, m_clipboard.Layer.BaseHeight, n.Image);
            if (n.Image.isNull()) return false;
        }
    } else {
        QImage img;
        BusyPointer busy;
        const ClipRead r = ReadForeignImage(used, img);
        if (r == ClipRead::Nothing) return false;
        if (r == ClipRead::Unreadable) {
            platform::MsgBox(QStringLiteral("The clipboard could not be read."), platform::MsgOkOnly, QString(), this);
            return false;
        }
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
            hitregion::Whole(n);
        }
    }
    if (tooLarge || !layerops::CanInsert(Doc)) {
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return false;
    }
    ClearRedo();
    SaveUndo();
    const int at = Doc.HasSelection() ? Doc.SelectedLayer + 1 : Doc.LayerCount();
    Doc.Layers.insert(Doc.Layers.begin() + at, std::move(n));
    Doc.SelectedLayer = int16_t(at);
    if (!internal) Doc.ResetLayerAdjust(at);
    Filter().ClearCrop();
    RenderDocument(5, true);
    ui.LayerPanel->setSelectedIndex(at);
    RefreshLayerPanel();
    return true;
}
