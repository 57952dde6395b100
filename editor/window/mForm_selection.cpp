// Canvas area, the crop selection: rectangle, oval and polygon selections made with the
// pointer, the selection cut to a layer of its own, and Delete.
#include "editor/window/mForm.h"

#include "editor/document/LayerCut.h"
#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"

#include <QPainter>

void mForm::SelectionPress(int Button, int Shift, float X, float Y)
{
    const canvas::PageView v = SceneView();
    ui.ToolBarvs5->setVisible(false);
    ui.Scene->SelectedShapeVisible = Tools.Current != canvas::PolygonSelection;
    ui.Scene->SelectedShapeKind = Tools.Current == canvas::EllipseSelection ? 2 : 0;
    const QPointF c = v.ClampToPage(m_input.MouseDownX, m_input.MouseDownY);
    m_input.Drag.Start(Tools.Current, Doc.SelectedLayer, float(c.x()), float(c.y()));
    m_input.Drag.rawDownX = X;
    m_input.Drag.rawDownY = Y;
    m_input.MouseDownX = float(c.x());
    m_input.MouseDownY = float(c.y());
    if (Tools.Current != canvas::PolygonSelection) {
        if (Shift != 1) Filter().CreateCrop();
        ui.Scene->SelectedShape = QRect();
        ui.Scene->update();
        return;
    }
    if (Filter().SelectionOK() && Shift != 1) Filter().CreateCrop();
    Scene_MouseMove(Button, Shift, X, Y);
}

namespace {
// Page pixel of a canvas point clamped into the page (its far edges give the page size).
QPoint PagePixel(const canvas::PageView& v, double x, double y)
{
    const QPointF c = v.ClampToPage(x, y);
    return v.ToDocument(c.x(), c.y());
}
// The far corner of a selection rectangle: the pixel after p2, at most the page size.
QPoint FarCorner(const canvas::PageView& v, QPoint p2)
{
    return {std::min(p2.x() + 1, v.pageW), std::min(p2.y() + 1, v.pageH)};
}
}  // namespace

void mForm::SelectionMove(const canvas::PageView& v, float X, float Y)
{
    const QPoint p1 = PagePixel(v, m_input.MouseDownX, m_input.MouseDownY);
    const QPoint p2 = PagePixel(v, X, Y);
    if (m_input.Drag.tool != canvas::PolygonSelection) {
        // Spanned by p1 and p2 + (1, 1): a drag right and down covers both end pixels.
        const QPoint far = FarCorner(v, p2);
        float l = 0, t = 0, w = 0, h = 0;
        ModMisc::GetDragRect(float(p1.x()), float(p1.y()), float(far.x()), float(far.y()), l, t, w, h);
        ui.Scene->SelectedShape = v.ToCanvas(QRect(int(l), int(t), int(w), int(h)));
        ui.Scene->SelectedShapeVisible = true;
        ui.Scene->update();
        return;
    }
    m_input.PolygonPoints.push_back(m_input.PolygonPoints.empty() ? QPointF(p1) : QPointF(p2));
    RedrawScene();
    if (ui.Scene->Image.isNull()) return;
    QPolygonF outline;
    for (const QPointF& q : m_input.PolygonPoints) outline << v.ToCanvas(q);
    QPainter g(&ui.Scene->Image);
    g.setPen(QPen(QColor(0, 0, 0), 1));
    g.drawPolygon(outline);
    g.end();
    ui.Scene->update();
}

void mForm::SelectionRelease(const canvas::PageView& v, float X, float Y)
{
    if (m_input.Drag.lastX == m_input.Drag.rawDownX && m_input.Drag.lastY == m_input.Drag.rawDownY) {
        Filter().ClearCrop();  // a drag whose last move is on its press point drops the selection
    } else if (ui.Scene->SelectedShape.width() > 0 && ui.Scene->SelectedShape.height() > 0) {
        const QPoint p1 = PagePixel(v, m_input.MouseDownX, m_input.MouseDownY);
        const QPoint p2 = FarCorner(v, PagePixel(v, X, Y));
        Filter().SetCropDatas(p2.x(), p2.y(), p1.x(), p1.y(), int16_t(m_input.Drag.tool - canvas::RectSelection),
                              float(v.zoom));
    }
    ui.Scene->SelectedShape = QRect();
    ui.Scene->SelectedShapeVisible = false;
    RedrawScene();
}

void mForm::ClosePolygon()
{
    ui.Scene->Line2Visible = false;
    ui.Scene->update();
    if (m_input.PolygonPoints.empty()) return;
    m_input.PolygonPoints.push_back(m_input.PolygonPoints.front());
    // Closed after any vertex it is a selection; one that encloses no pixel centre holds no
    // pixel, and Delete, Cut and Copy leave the layer alone.
    QPolygonF poly;
    for (const QPointF& p : m_input.PolygonPoints) poly << p;
    Filter().AddCropPolygon(poly, int32_t(poly.size()));
    m_input.PolygonPoints.clear();
    RedrawScene();
}

bool mForm::SelectionOnPage()
{
    if (!Filter().SelectionOK() || Doc.PageWidth < 1 || Doc.PageHeight < 1) return false;
    QImage probe(std::min(Doc.PageWidth, 16384), std::min(Doc.PageHeight, 16384), QImage::Format_ARGB32);
    if (probe.isNull()) return false;
    probe.fill(0xFFFFFFFFu);
    QImage copy;
    float l = 0, t = 0;
    int32_t w = 0, h = 0;
    Filter().CropImage(probe, copy, probe.width(), probe.height(), Doc.PageWidth, Doc.PageHeight, 0, 0, l, t, w, h,
                       false, true);
    if (copy.isNull()) return false;
    for (int y = 0; y < copy.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(copy.constScanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if (row[x]) return true;
    }
    return false;
}

bool mForm::CutSelectionToLayer()
{
    // The source is the selected layer: without one, or with nothing of the selection on the
    // page, there is nothing to cut and the selection stays.
    if (!Doc.HasSelection() || !SelectionOnPage()) return true;
    // The part is the selection's bounds on the page, a layer of its own beside the others.
    int32_t pl = 0, pt = 0, pw = 0, ph = 0;
    Filter().GetRegionRect(pl, pt, pw, ph);
    const QRect part = QRect(pl, pt, pw, ph).intersected(QRect(0, 0, Doc.PageWidth, Doc.PageHeight));
    if (!layerops::FitsLimits(Doc, 1, part.width(), part.height(), layerops::PixelBytes(Doc))) {
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return false;
    }
    const int src = Doc.SelectedLayer;
    InsertLayer(0, 0);
    if (Doc.SelectedLayer != src + 1 || src + 1 >= Doc.LayerCount()) return true;
    IconLayer& s = Doc.Layers[size_t(src)];
    IconLayer& n = Doc.Layers[size_t(src + 1)];
    // The part shows what the selection showed, where it showed it; the source gives up the
    // pixels shown only inside the selection and keeps its drawn size.
    const QRegion area = Filter().CropRegion() & QRect(0, 0, Doc.PageWidth, Doc.PageHeight);
    const QRect at = area.boundingRect();
    n.Image = layercut::Shown(s, area);
    layercut::Clear(s, area);
    n.Left = n.OldLeft = float(at.left());
    n.Top = n.OldTop = float(at.top());
    n.BaseWidth = at.width();
    n.BaseHeight = at.height();
    n.Width = n.OldWidth = float(at.width());
    n.Height = n.OldHeight = float(at.height());
    n.Opacity = s.Opacity;
    hitregion::Assign(n, hitregion::Shown(s));  // a press that hit the source hits the part
    RefreshLayerPanel();
    Filter().ClearCrop();
    return true;
}

void mForm::DeleteSelection()
{
    if (m_input.Drag.active || !Doc.HasSelection() || !SelectionOnPage()) return;
    ClearRedo();
    SaveUndo();
    // The whole selection, on the page or off it: nothing hidden there comes back when the
    // layer moves. The layer keeps its drawn size and place.
    layercut::Clear(*Doc.Selected(), Filter().CropRegion());
    Filter().ClearCrop();
    RenderDocument(5, true);
    RefreshLayerPanel();
}

void mForm::m_Del_Click()
{
    if (m_input.Drag.active) return;
    if (Filter().SelectionOK()) DeleteSelection();
    else if (Doc.HasSelection()) {
        DeleteIcon(true);
        RenderDocument(5, true);
    }
}
