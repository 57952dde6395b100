// Composition into the view buffer, canvas painting, zoom, the selection frame and the
// layer list kept in step with the document.
#include "editor/window/mForm.h"

#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QLineEdit>
#include <QScrollBar>

DIBSave& mForm::View()
{
    if (!ViewBuffer) ViewBuffer = std::make_unique<DIBSave>();
    return *ViewBuffer;
}

ClsFilters& mForm::Filter()
{
    if (!Filters) Filters = std::make_unique<ClsFilters>();
    return *Filters;
}

void mForm::RenderDocument(int interpolation, bool refresh)
{
    render::RenderDocument(Doc, View(), Filter(), interpolation);
    DrawScene(View().Bitmap, refresh, 1.0f);
}

void mForm::DrawScene(const QImage& bitmap, bool refresh, float opacity)
{
    if (!Doc.DocumentOpen || !Scene) return;
    const int w = std::max(1, Scene->width()), h = std::max(1, Scene->height());
    if (Scene->Image.size() != QSize(w, h)) Scene->Image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    const render::SceneGeometry geo = render::ComputeScene(bitmap.width(), bitmap.height(), ZoomFactor, w, h,
                                                           Hs1->value(), Hs1->maximum(), Vs1->value(), Vs1->maximum());
    render::PaintScene(Scene->Image, Doc, bitmap, geo, opacity, &Filter());
    // With a crop selection the frame stays as it is; otherwise it follows the selected layer.
    if (!Filter().SelectionOK()) {
        PlaceSelectionFrame();
        const IconLayer* l = Doc.Selected();
        Scene->SelectedShapeVisible = l && l->Visible;
    }
    if (refresh) Scene->repaint();
    else Scene->update();
}

void mForm::SetZoom(int16_t zoom)
{
    ZoomFactor = zoom;
    DrawScene(View().Bitmap, true, 1.0f);
}

void mForm::PlaceSelectionFrame()
{
    const auto r = render::SelectionFrame(Doc, ZoomFactor, Scene->width(), Scene->height(),
                                          render::ScrollRatio(Hs1->value(), Hs1->maximum()),
                                          render::ScrollRatio(Vs1->value(), Vs1->maximum()));
    if (r) Scene->SelectedShape = *r;
}

void mForm::GetDocumentOrigin(const IconLayer& layer, int32_t& x, int32_t& y) const
{
    const double z = ZoomFactor;
    x = num::CLng(render::ScrollRatio(Hs1->value(), Hs1->maximum()) * (Scene->width() - Doc.PageWidth * z) +
                  layer.Left * z);
    y = num::CLng(render::ScrollRatio(Vs1->value(), Vs1->maximum()) * (Scene->height() - Doc.PageHeight * z) +
                  layer.Top * z);
}

void mForm::ShowFocusFrame(int x, int y, int w, int h)
{
    FocusShape->setGeometry(x - 2, y - 2, w + 4, h + 4);
    FocusShape->setVisible(true);
}

void mForm::Hs1_Change()
{
    if (!Zooming) DrawScene(View().Bitmap, true, 1.0f);
}

void mForm::Vs1_Change()
{
    if (!Zooming) DrawScene(View().Bitmap, true, 1.0f);
}

// ---- layer list ----
double LayerRowOpacity(const IconLayer& l) { return num::FormatHash00(l.Opacity).toDouble(); }

void mForm::RefreshLayerPanel()
{
    LayerPanel->Clean();
    for (const IconLayer& l : Doc.Layers)
        LayerPanel->LoadImage(l.Image, num::CLng(l.Width), num::CLng(l.Height),
                              LayerRowOpacity(l), l.Visible != 0);
    LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    LayerPanel->DrawLayers();
    LayerPanel->RefreshDraw();
    ShowLayerCommands();
}

void mForm::UpdateLayerThumbnail()
{
    if (const IconLayer* l = Doc.Selected())
        LayerPanel->UpdateImage(l->Image, num::CLng(l->Width), num::CLng(l->Height), Doc.SelectedLayer,
                                LayerRowOpacity(*l), l->Visible != 0);
    LayerPanel->DrawLayers();
    LayerPanel->RefreshDraw();
    ShowLayerCommands();
}

void mForm::AddLayerThumbnail()
{
    if (const IconLayer* l = Doc.Selected())
        LayerPanel->LoadImage(l->Image, num::CLng(l->Width), num::CLng(l->Height), 1.0, true);
    LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    LayerPanel->DrawLayers();
    LayerPanel->RefreshDraw();
}

void mForm::LayerPanel_MouseDown()
{
    LayerPanel->DrawLayers();
    LayerPanel->RefreshDraw();
    const int idx = LayerPanel->SelectedIndex();
    Doc.SelectedLayer = int16_t(idx >= 0 && idx < Doc.LayerCount() ? idx : -1);
    const IconLayer* l = Doc.Selected();
    if (l) {
        CtlScroll21->setValue(num::CLng(l->Opacity * 100.0));
        ScaleScroll->setValue(l->ScaleOffset + 50);
        ScaleValue->setText(QString::number(l->ScaleOffset));
    }
    ShowLayerCommands();
    Scene->setFocus();
    if (l) ShowLayerAdjust(Doc.SelectedLayer);
    const bool on = Doc.SelectedLayer > -1;
    for (CtlScroll2* s : {CtlScroll21, HUEscroll, BrightnessScroll, SaturationScroll, ContrastScroll, ScaleScroll})
        s->setEnabled(on);
    RenderDocument(5, true);
}

void mForm::SetAdjustSliders(int hue, int brightness, int saturation, int contrast)
{
    HUEscroll->setValue(num::CInt(hue));
    BrightnessScroll->setValue(num::CInt(brightness));
    SaturationScroll->setValue(num::CInt(saturation));
    ContrastScroll->setValue(num::CInt(contrast));
    HueValue->setText(QString::number(hue));
    BrightnessValue->setText(QStringLiteral("0"));
    SaturationValue->setText(QStringLiteral("0"));
    ContrastValue->setText(QStringLiteral("0"));
}

void mForm::ShowLayerAdjust(int index)
{
    AdjustRun.End();  // a layer newly selected starts a run of its own
    if (index < 0 || index >= Doc.LayerCount()) return;
    const IconLayer& l = Doc.Layers[size_t(index)];
    SetAdjustSliders(l.Hue, l.Brightness, l.Saturation, l.Contrast);
}

