#include "editor/document/LayerOps.h"

#include "editor/document/ClsStore.h"
#include "editor/document/HitRegion.h"
#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "editor/document/RenderParts.h"
#include "editor/document/UndoHistory.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace layerops {

bool CanInsert(const IconDocument& doc) { return doc.LayerCount() < MaxLayers; }

int64_t PixelBytes(const IconDocument& doc) { return ClsStore::LayerBytes(doc.Layers); }

bool FitsLimits(const IconDocument& doc, int moreLayers, double w, double h, int64_t usedBytes)
{
    if (int64_t(doc.LayerCount()) + moreLayers > MaxLayers) return false;
    // The drawn size exactly as the record stores it: the reader refuses one beyond the sides.
    if (!doclimits::DrawnFits(w, h)) return false;
    return doclimits::Fits(num::CLng(w), num::CLng(h), usedBytes);
}

bool FitsLimits(const IconDocument& doc, int moreLayers, const IconLayer& layer, int64_t usedBytes)
{
    return int64_t(doc.LayerCount()) + moreLayers <= MaxLayers && ClsStore::RecordOk(layer) &&
           doclimits::Fits(layer.BaseWidth, layer.BaseHeight, usedBytes);
}

int InsertBlank(IconDocument& doc, int32_t width, int32_t height)
{
    if (!CanInsert(doc)) return -1;
    IconLayer l;
    int at = doc.LayerCount();
    if (const IconLayer* sel = doc.Selected()) {
        l = *sel;  // taken in, the copy gets a key of its own
        at = doc.SelectedLayer + 1;
    }
    l.Width = float(width);
    l.Height = float(height);
    l.BaseWidth = num::CLng(l.Width);
    l.BaseHeight = num::CLng(l.Height);
    l.Opacity = 1.0f;
    l.OldLeft = l.Left;
    l.OldTop = l.Top;
    l.OldWidth = l.Width;
    l.OldHeight = l.Height;
    l.Visible = -1;
    l.ScaleOffset = 0;
    l.Left = 0;
    l.Top = 0;
    l.ClipPath = QPainterPath();
    l.HasClipPath = 0;
    l.Image = QImage(std::max(1, doc.PageWidth), std::max(1, doc.PageHeight), QImage::Format_ARGB32);
    l.Image.fill(0);
    // A blank layer takes no clicks: whoever fills it builds its region from its pixels.
    l.HitRegion = QRegion();
    doc.Layers.insert(doc.Layers.begin() + at, std::move(l));
    doc.SelectedLayer = int16_t(at);
    doc.ResetLayerAdjust(at);
    return at;
}

bool DeleteSelected(IconDocument& doc)
{
    if (!doc.HasSelection()) return false;
    doc.Layers.erase(doc.Layers.begin() + doc.SelectedLayer);
    if (doc.Layers.empty()) doc.SelectedLayer = -1;
    else doc.SelectedLayer = int16_t(std::max(0, doc.SelectedLayer - 1));
    return true;
}

bool Arrange(IconDocument& doc, int mode)
{
    if (!doc.HasSelection() || doc.LayerCount() < 2) return false;
    const int n = doc.LayerCount();
    int s = doc.SelectedLayer;
    auto& v = doc.Layers;
    switch (mode) {
    case ToFront:
        std::rotate(v.begin() + s, v.begin() + s + 1, v.end());
        s = n - 1;
        break;
    case ToBack:
        std::rotate(v.begin(), v.begin() + s, v.begin() + s + 1);
        s = 0;
        break;
    case BackOne:
        if (s > 0) {
            std::swap(v[size_t(s)], v[size_t(s - 1)]);
            --s;
        }
        break;
    case FowardOne:
        if (s + 1 < n) {
            std::swap(v[size_t(s)], v[size_t(s + 1)]);
            ++s;
        }
        break;
    default:
        break;
    }
    doc.SelectedLayer = int16_t(s);
    return true;
}

QImage FlipRotate(const QImage& image, int mode)
{
    if (image.isNull()) return image;
    const QImage src = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    switch (mode) {
    case FlipHorizontal:
        return src.mirrored(true, false);
    case FlipVertical:
        return src.mirrored(false, true);
    case Rotate90CCW:
    case Rotate90CW: {
        QImage out(h, w, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // clockwise: (x, y) -> (h-1-y, x); counter-clockwise: (x, y) -> (y, w-1-x)
                if (mode == Rotate90CW) reinterpret_cast<QRgb*>(out.scanLine(x))[h - 1 - y] = row[x];
                else reinterpret_cast<QRgb*>(out.scanLine(w - 1 - x))[y] = row[x];
            }
        }
        return out;
    }
    default:
        return src;
    }
}

bool FlipRotateSelected(IconDocument& doc, int mode)
{
    IconLayer* l = doc.Selected();
    if (!l) return false;
    // Only the drawn part is turned, so that it stays the part that is drawn.
    l->Image = FlipRotate(undo::CropToBase(l->Image, l->BaseWidth, l->BaseHeight), mode);
    if (mode == Rotate90CCW || mode == Rotate90CW) {
        std::swap(l->Width, l->Height);
        std::swap(l->BaseWidth, l->BaseHeight);
    }
    hitregion::Rebuild(*l);
    return true;
}

namespace {

// The page pixels the merged layer covers: the drawn rectangles of both layers, whole pixels.
QRect MergedRect(const IconLayer& a, const IconLayer& b)
{
    const QRect ra = render::Place(a).dst, rb = render::Place(b).dst;
    QRect r = ra.isEmpty() ? rb : rb.isEmpty() ? ra : ra.united(rb);
    if (r.isEmpty()) r = QRect(ra.topLeft(), QSize(1, 1));
    return r;
}

}  // namespace

QSize MergedSize(const IconDocument& doc)
{
    if (!doc.HasSelection() || doc.SelectedLayer < 1) return QSize();
    const IconLayer& U = doc.Layers[size_t(doc.SelectedLayer)];
    const IconLayer& L = doc.Layers[size_t(doc.SelectedLayer - 1)];
    const QRect R = MergedRect(L, U);
    const int64_t others = PixelBytes(doc) - doclimits::ImageBytes(L.BaseWidth, L.BaseHeight) -
                           doclimits::ImageBytes(U.BaseWidth, U.BaseHeight);
    if (!FitsLimits(doc, -1, R.width(), R.height(), others)) return QSize();
    return R.size();
}

bool MergeDown(IconDocument& doc)
{
    const QSize size = MergedSize(doc);
    if (size.isEmpty()) return false;
    const int ui = doc.SelectedLayer, li = ui - 1;
    const IconLayer& U = doc.Layers[size_t(ui)];
    const IconLayer& L = doc.Layers[size_t(li)];
    // The merged layer is drawn at its own size at R's whole-pixel corner, and each layer goes
    // on its bitmap through its own placement: it shows each page pixel as the page showed it.
    const QRect R = MergedRect(L, U);
    QImage merged(size, QImage::Format_ARGB32);
    if (merged.isNull()) return false;  // too large to allocate: both layers stay
    merged.fill(0);
    {
        QPainter g(&merged);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const IconLayer* p : {&L, &U}) {
            const render::Placement at = render::Place(*p);
            if (p->Image.isNull() || !(p->Opacity > 0.0f) || at.dst.isEmpty() || at.src.isEmpty()) continue;
            g.setOpacity(std::min(1.0f, p->Opacity));
            render::compose::DrawLayer(g, p->Image, {at.dst.translated(-R.topLeft()), at.src}, QRect());
        }
    }
    IconLayer m = L;  // neither of the two: put in L's place, it gets a key of its own
    m.Left = m.OldLeft = float(R.x());
    m.Top = m.OldTop = float(R.y());
    m.Width = m.OldWidth = float(R.width());
    m.Height = m.OldHeight = float(R.height());
    m.BaseWidth = R.width();
    m.BaseHeight = R.height();
    // Each layer's region as it was shown, at the same page pixels of the merged layer.
    hitregion::Assign(m, hitregion::Shown(L).united(hitregion::Shown(U)));
    m.Opacity = 1.0f;
    m.ScaleOffset = 0;
    m.Visible = -1;
    m.Image = merged;
    doc.Layers.Replace(size_t(li), std::move(m));
    doc.Layers.erase(doc.Layers.begin() + ui);
    doc.SelectedLayer = int16_t(li);
    doc.ResetLayerAdjust(li);
    return true;
}

bool ReplaceImage(IconDocument& doc, const QImage& image, int32_t width, int32_t height)
{
    IconLayer* l = doc.Selected();
    if (!l) return false;
    const int32_t pw = std::max(1, doc.PageWidth), ph = std::max(1, doc.PageHeight);
    l->BaseWidth = std::max(width, 3 * pw);
    l->BaseHeight = std::max(height, 3 * ph);
    l->Width = float(l->BaseWidth);
    l->Height = float(l->BaseHeight);
    l->Left = float(num::IDiv(int64_t(pw) - l->BaseWidth, 2));
    l->Top = float(num::IDiv(int64_t(ph) - l->BaseHeight, 2));
    QImage canvas(l->BaseWidth, l->BaseHeight, QImage::Format_ARGB32);
    canvas.fill(0);
    if (!image.isNull()) {
        QPainter g(&canvas);
        g.drawImage(num::IDiv(int64_t(l->BaseWidth) - width, 2), num::IDiv(int64_t(l->BaseHeight) - height, 2), image);
    }
    l->Image = canvas;
    hitregion::Rebuild(*l);
    return true;
}

EditMenuState EditMenu(const IconDocument& doc, bool clipboardHasImage)
{
    EditMenuState s;
    if (const IconLayer* l = doc.Selected()) {
        const int n = doc.LayerCount(), i = doc.SelectedLayer;
        const bool e = l->HasClipPath == 0 && l->Visible != 0;
        s.cutCopy = s.layerEdit = e;
        s.back = n > 1 && i > 0 && e;
        s.front = i < n - 1 && n > 1 && e;
        s.merge = i > 0 && l->Visible != 0 && doc.Layers[size_t(i - 1)].Visible != 0;
    }
    s.paste = doc.DocumentOpen != 0 && clipboardHasImage;
    return s;
}

LayerCommandState LayerCommands(const IconDocument& doc, bool clipboardHasImage)
{
    LayerCommandState s;
    s.menu = EditMenu(doc, clipboardHasImage);
    if (const IconLayer* l = doc.Selected()) {
        const int n = doc.LayerCount(), i = doc.SelectedLayer;
        // The merge keeps the pixels of both layers, a hidden lower one's too (they show in
        // the merged layer): the button asks only that the layer merged down is visible.
        s.merge = i > 0 && l->Visible != 0;
        s.remove = true;
        s.hide = true;
        s.shown = l->Visible != 0;
        s.order = n > 1 && l->Visible != 0;
        s.orderBack = n > 1 && i > 0;
        s.orderFront = n > 1 && i < n - 1;
    }
    return s;
}

}  // namespace layerops
