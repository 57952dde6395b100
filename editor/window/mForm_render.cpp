// Composition into the view buffer, canvas painting, zoom, the selection frame and the
// layer list kept in step with the document.
#include "editor/window/mForm.h"

#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "platform/Numeric.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

// What the window keeps between compositions: the compositor, and what the canvas picture
// was last painted from, so that a change repaints only its part of the canvas.
struct CanvasRenderState {
    // Holds the composed page; its Page() is the premultiplied image that CanvasSource paints in
    // place of the view buffer, and CopyStraight fills the view buffer from it.
    render::Compositor compositor;
    QTimer settle;  // finishes an approximate composition once the changes pause
    // True only when the last full DrawScene painted the compositor's page at opacity 1;
    // DrawScenePart patches the canvas only on top of such a picture and otherwise repaints it
    // whole.
    bool painted = false;
    // Cache key of the canvas image right after this code last painted it; a different key means
    // the image was changed elsewhere since, so a partial repaint falls back to a full one.
    qint64 canvasKey = 0;
    // The geometry, page size, page colour and crop flag below record what the canvas picture was
    // painted with, and each is compared again in DrawScenePart.
    render::SceneGeometry geo;
    QSize page;
    int32_t pageColor = 0;
    bool crop = false;  // the picture shows a crop selection
    // Union of the page rectangles composed since the last copy into the view buffer; View()
    // copies them and then empties it.
    QRect viewPending;  // page part the view buffer has not been given yet
    // Keeps the handle that Listen returns for as long as this state exists.
    std::shared_ptr<void> listening;  // to the document's layer stack, for writes in place
};

namespace {
// Compares the six geometry fields; any difference means the canvas mapping moved, so
// DrawScenePart cannot reuse the old picture.
bool SameGeometry(const render::SceneGeometry& a, const render::SceneGeometry& b)
{
    return a.zw == b.zw && a.zh == b.zh && a.x0 == b.x0 && a.y0 == b.y0 && a.z2 == b.z2 && a.zoom == b.zoom;
}

// Declared ahead because State connects the settle timer to it.
void Settle(mForm& f);

// Creates the state on first use and wires the timer and the layer listener once; both lambdas
// capture the form and the state by reference, so they rely on the form owning the state for as
// long as either can fire.
CanvasRenderState& State(mForm& f)
{
    if (!f.RenderState) {
        f.RenderState = std::make_shared<CanvasRenderState>();
        f.RenderState->settle.setSingleShot(true);
        // Single-shot, and restarted by each approximate composition, so the exact pass runs 150
        // ms after the last change in a run.
        f.RenderState->settle.setInterval(150);
        QObject::connect(&f.RenderState->settle, &QTimer::timeout, &f, [&f] { Settle(f); });
        // Before a layer's bitmap is written in place, the composition and the layer list let go
        // of it, so the write does not copy it (the row gets it back when the list is refreshed).
        CanvasRenderState& st = *f.RenderState;
        // Called with a layer's index and bitmap key before that bitmap is written in place.
        st.listening = f.Doc.Layers.Listen([&f, &st](int index, uint64_t key) {
            st.compositor.LetGo(key);
            const IconLayer& l = f.Doc.Layers[size_t(index)];
            // Only a row still sharing the layer's bitmap (same cache key) is emptied; a row
            // showing some other image keeps it.
            if (f.ui.LayerPanel->RowImage(index).cacheKey() == l.Image.cacheKey())
                f.ui.LayerPanel->UpdateImage(QImage(), num::CLng(l.Width), num::CLng(l.Height), index,
                                             LayerRowOpacity(l), l.Visible != 0);
        });
    }
    return *f.RenderState;
}
}  // namespace

namespace {
// Finishes an approximate composition and repaints its part of the canvas.
void Settle(mForm& f)
{
    // Dereferences RenderState unchecked, so callers must make sure it exists; the timer only
    // fires once it does, and RedrawScene checks first.
    CanvasRenderState& st = *f.RenderState;
    // With nothing approximate there is nothing to finish and the timer is left as it is.
    if (!st.compositor.Approximate()) return;
    // Stopped so a pending timeout does not run the same pass again.
    st.settle.stop();
    // Settle returns the page rectangle it recomposed, which must reach both the view buffer later
    // and the canvas now.
    const QRect r = st.compositor.Settle();
    st.viewPending |= r;
    f.DrawScenePart(r);
}
}  // namespace

// Finishes any approximate composition before the full paint, so the whole canvas shows exact
// pixels.
void mForm::RedrawScene()
{
    if (!ViewBuffer) ViewBuffer = std::make_unique<DIBSave>();
    if (RenderState) Settle(*this);
    // The view buffer's bitmap is passed, and CanvasSource swaps in the compositor's page for it.
    DrawScene(ViewBuffer->Bitmap, true, 1.0f);
}

// Drops the composition; the timer is stopped so Settle cannot run on the reset compositor, and
// nothing is left pending to copy.
void mForm::ReleaseComposition()
{
    if (RenderState) {
        RenderState->compositor.Reset();
        RenderState->settle.stop();
        RenderState->viewPending = QRect();
    }
    if (ViewBuffer) ViewBuffer->Destroy();
}

// Brings the view buffer up to date lazily and returns it; the straight copy of the composed page
// is made only here.
DIBSave& mForm::View()
{
    if (!ViewBuffer) ViewBuffer = std::make_unique<DIBSave>();
    // Before any composition exists, the buffer is returned as it stands.
    if (!RenderState) return *ViewBuffer;
    CanvasRenderState& st = *RenderState;
    Settle(*this);
    // The straight copy is made when someone asks for it, not at every change.
    if (!st.viewPending.isNull() || ViewBuffer->Bitmap.size() != st.compositor.Page().size()) {
        st.compositor.CopyStraight(st.viewPending, ViewBuffer->Bitmap);
        // The pixel sizes are kept in step with the bitmap that was just filled.
        ViewBuffer->PixelWidth = ViewBuffer->Bitmap.width();
        ViewBuffer->PixelHeight = ViewBuffer->Bitmap.height();
        st.viewPending = QRect();
    }
    return *ViewBuffer;
}

// Created on first use; the render, selection and startup code all reach the filters through this
// accessor.
ClsFilters& mForm::Filter()
{
    if (!Filters) Filters = std::make_unique<ClsFilters>();
    return *Filters;
}

// Composes the document, records what changed for the view buffer, starts the settle timer when
// the result is approximate, and repaints the canvas.
void mForm::RenderDocument(int interpolation, bool refresh)
{
    CanvasRenderState& st = State(*this);
    if (!ViewBuffer) ViewBuffer = std::make_unique<DIBSave>();
    // Compose returns the page rectangle that changed.
    const QRect changed = st.compositor.Compose(Doc, Filter(), interpolation);
    st.viewPending |= changed;
    if (st.compositor.Approximate()) st.settle.start();
    // A change covering the whole page, for example a 48 by 48 change on a 48 by 48 page, repaints
    // the canvas whole; anything smaller repaints only its canvas part.
    if (changed == st.compositor.Page().rect()) DrawScene(ViewBuffer->Bitmap, refresh, 1.0f);
    else DrawScenePart(changed);
}

namespace {
// What the canvas shows for `bitmap`: the kept premultiplied page stands for the view buffer.
const QImage& CanvasSource(const mForm& f, const QImage& bitmap)
{
    // Swaps only when the argument is the view buffer's own bitmap object, compared by address,
    // and a composed page exists; any other image is painted as given.
    if (f.RenderState && f.ViewBuffer && &bitmap == &f.ViewBuffer->Bitmap && !f.RenderState->compositor.Page().isNull())
        return f.RenderState->compositor.Page();
    return bitmap;
}
}  // namespace

// The second parameter is ignored.
void mForm::DrawScene(const QImage& given, bool, float opacity)
{
    if (!Doc.DocumentOpen || !ui.Scene) return;
    const QImage& bitmap = CanvasSource(*this, given);
    // At least 1 by 1, so a canvas of zero size still gets a valid image.
    const int w = std::max(1, ui.Scene->width()), h = std::max(1, ui.Scene->height());
    // The canvas image is reallocated only when the widget size changes.
    if (ui.Scene->Image.size() != QSize(w, h)) ui.Scene->Image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // Geometry from the page size, zoom, canvas size and both scroll bar positions, the same
    // inputs DrawScenePart recomputes it from.
    const render::SceneGeometry geo = render::ComputeScene(bitmap.width(), bitmap.height(), Zoom.Factor, w, h,
                                                           ui.Hs1->value(), ui.Hs1->maximum(), ui.Vs1->value(), ui.Vs1->maximum());
    render::PaintScene(ui.Scene->Image, Doc, bitmap, geo, opacity, &Filter());
    // With a crop selection the frame stays as it is; otherwise it follows the selected layer.
    if (!Filter().SelectionOK()) {
        PlaceSelectionFrame();
        const IconLayer* l = Doc.Selected();
        ui.Scene->SelectedShapeVisible = l && l->Visible;
    }
    // What a later change may repaint only a part of.
    CanvasRenderState& st = State(*this);
    // Only a paint at full opacity from the compositor's page can later be patched in part.
    st.painted = opacity == 1.0f && RenderState && &bitmap == &RenderState->compositor.Page();
    // Taken after painting, because painting changes the image and with it the key.
    st.canvasKey = ui.Scene->Image.cacheKey();
    st.geo = geo;
    st.page = bitmap.size();
    st.pageColor = Doc.PageColor;
    st.crop = Filter().SelectionOK();
    ui.Scene->update();
}

// Repaints only the canvas area of a page rectangle, falling back to DrawScene whenever the
// recorded picture no longer matches.
void mForm::DrawScenePart(const QRect& pageRect)
{
    if (!Doc.DocumentOpen || !ui.Scene || !ViewBuffer) return;
    CanvasRenderState& st = State(*this);
    const QImage& bitmap = st.compositor.Page();
    const int w = std::max(1, ui.Scene->width()), h = std::max(1, ui.Scene->height());
    const render::SceneGeometry geo = render::ComputeScene(bitmap.width(), bitmap.height(), Zoom.Factor, w, h,
                                                           ui.Hs1->value(), ui.Hs1->maximum(), ui.Vs1->value(), ui.Vs1->maximum());
    // Any change of canvas size, canvas image, geometry, page size or page colour, or a crop
    // selection now or when last painted, repaints whole.
    if (!st.painted || ui.Scene->Image.size() != QSize(w, h) || ui.Scene->Image.cacheKey() != st.canvasKey ||
        !SameGeometry(geo, st.geo) || st.page != bitmap.size() || st.pageColor != Doc.PageColor ||
        st.crop || Filter().SelectionOK()) {
        DrawScene(ViewBuffer->Bitmap, true, 1.0f);
        return;
    }
    QRegion dirty;
    // The page rectangle mapped to the canvas and clipped to it; it is empty when the change lies
    // off screen.
    const QRect part = render::PageRectOnCanvas(pageRect, bitmap.width(), bitmap.height(), geo) & ui.Scene->Image.rect();
    if (!part.isEmpty()) {
        render::PaintScene(ui.Scene->Image, Doc, bitmap, geo, 1.0f, &Filter(), part);
        // The patch changed the image, so the recorded key follows it, or the next partial repaint
        // would fall back.
        st.canvasKey = ui.Scene->Image.cacheKey();
        dirty += part;
    }
    // The old frame is kept so both it and the new one can be repainted when the frame moves or
    // shows or hides.
    const QRect oldFrame = ui.Scene->SelectedShape;
    const bool oldVisible = ui.Scene->SelectedShapeVisible;
    PlaceSelectionFrame();
    const IconLayer* l = Doc.Selected();
    ui.Scene->SelectedShapeVisible = l && l->Visible;
    if (oldFrame != ui.Scene->SelectedShape || oldVisible != ui.Scene->SelectedShapeVisible) {
        // Grown by one pixel each side so the frame's border is inside the repainted region.
        if (oldVisible) dirty += oldFrame.adjusted(-1, -1, 1, 1);
        if (ui.Scene->SelectedShapeVisible) dirty += ui.Scene->SelectedShape.adjusted(-1, -1, 1, 1);
    }
    if (!dirty.isEmpty()) ui.Scene->update(dirty);
}

// SelectionFrame may give no rectangle; the frame then keeps its previous place.
void mForm::PlaceSelectionFrame()
{
    const auto r = render::SelectionFrame(Doc, Zoom.Factor, ui.Scene->width(), ui.Scene->height(),
                                          render::ScrollRatio(ui.Hs1->value(), ui.Hs1->maximum()),
                                          render::ScrollRatio(ui.Vs1->value(), ui.Vs1->maximum()));
    if (r) ui.Scene->SelectedShape = *r;
}

// Canvas position of a layer's top-left corner: with a scroll ratio of 0.5, canvas width 400, page
// width 100 at zoom 2 and Left 10, x = 0.5 * (400 - 200) + 20 = 120.
void mForm::GetDocumentOrigin(const IconLayer& layer, int32_t& x, int32_t& y) const
{
    const double z = Zoom.Factor;
    x = num::CLng(render::ScrollRatio(ui.Hs1->value(), ui.Hs1->maximum()) * (ui.Scene->width() - Doc.PageWidth * z) +
                  layer.Left * z);
    y = num::CLng(render::ScrollRatio(ui.Vs1->value(), ui.Vs1->maximum()) * (ui.Scene->height() - Doc.PageHeight * z) +
                  layer.Top * z);
}

void mForm::ShowFocusFrame(int x, int y, int w, int h)
{
    // The frame sits 2 pixels outside the rectangle on each side.
    ui.FocusShape->setGeometry(x - 2, y - 2, w + 4, h + 4);
    ui.FocusShape->setVisible(true);
}

void mForm::Hs1_Change()
{
    // No redraw while a zoom is in progress, so a zoom moving both bars does not repaint for each.
    if (!Zoom.Zooming) RedrawScene();
}

void mForm::Vs1_Change()
{
    if (!Zoom.Zooming) RedrawScene();
}

// ---- layer list ----
double LayerRowOpacity(const IconLayer& l) { return num::FormatHash00(l.Opacity).toDouble(); }

// Rebuilds the layer list only when the row count differs; otherwise each row is updated in place,
// then the selection, drawing and commands are brought in step.
void mForm::RefreshLayerPanel()
{
    // As many rows as layers: each row is replaced in place and repaints only if it differs.
    if (ui.LayerPanel->rowCount() == Doc.LayerCount()) {
        for (int i = 0; i < Doc.LayerCount(); ++i) {
            const IconLayer& l = Doc.Layers[size_t(i)];
            ui.LayerPanel->UpdateImage(l.Image, num::CLng(l.Width), num::CLng(l.Height), i, LayerRowOpacity(l),
                                    l.Visible != 0);
        }
    } else {
        // A different count clears all rows and loads one per layer in document order.
        ui.LayerPanel->Clean();
        for (const IconLayer& l : Doc.Layers)
            ui.LayerPanel->LoadImage(l.Image, num::CLng(l.Width), num::CLng(l.Height), LayerRowOpacity(l),
                                  l.Visible != 0);
    }
    ui.LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    // Rows are laid out before the panel is refreshed.
    ui.LayerPanel->DrawLayers();
    ui.LayerPanel->RefreshDraw();
    ShowLayerCommands();
}

// Refreshes only the selected layer's row; with no selected layer just the drawing and commands
// are refreshed.
void mForm::UpdateLayerThumbnail()
{
    if (const IconLayer* l = Doc.Selected())
        ui.LayerPanel->UpdateImage(l->Image, num::CLng(l->Width), num::CLng(l->Height), Doc.SelectedLayer,
                                LayerRowOpacity(*l), l->Visible != 0);
    ui.LayerPanel->DrawLayers();
    ui.LayerPanel->RefreshDraw();
    ShowLayerCommands();
}

// Appends a row for the selected layer that shows opacity 1.0 and visible whatever the layer
// holds.
void mForm::AddLayerThumbnail()
{
    if (const IconLayer* l = Doc.Selected())
        ui.LayerPanel->LoadImage(l->Image, num::CLng(l->Width), num::CLng(l->Height), 1.0, true);
    ui.LayerPanel->setSelectedIndex(Doc.SelectedLayer);
    ui.LayerPanel->DrawLayers();
    ui.LayerPanel->RefreshDraw();
}

// Takes the panel's selection into the document, syncs the sliders to the layer, enables them only
// with a layer selected and recomposes.
void mForm::LayerPanel_MouseDown()
{
    ui.LayerPanel->DrawLayers();
    ui.LayerPanel->RefreshDraw();
    const int idx = ui.LayerPanel->SelectedIndex();
    // An index outside the layers, such as 3 with three layers, selects none.
    Doc.SelectedLayer = int16_t(idx >= 0 && idx < Doc.LayerCount() ? idx : -1);
    const IconLayer* l = Doc.Selected();
    if (l) {
        // Opacity 0 to 1 becomes a slider position 0 to 100, for example 0.35 becomes 35.
        ui.CtlScroll21->setValue(num::CLng(l->Opacity * 100.0));
        // Offset by 50 so an offset of 0 sits mid-slider; an offset of -10 gives position 40.
        ui.ScaleScroll->setValue(l->ScaleOffset + 50);
        ui.ScaleValue->setText(QString::number(l->ScaleOffset));
    }
    ShowLayerCommands();
    ui.Scene->setFocus();
    if (l) ShowLayerAdjust(Doc.SelectedLayer);
    const bool on = Doc.SelectedLayer > -1;
    for (CtlScroll2* s : {ui.CtlScroll21, ui.HUEscroll, ui.BrightnessScroll, ui.SaturationScroll, ui.ContrastScroll, ui.ScaleScroll})
        s->setEnabled(on);
    RenderDocument(5, true);
}

// Only the hue box shows its value; the other three boxes are reset to 0 whatever their sliders
// hold.
void mForm::SetAdjustSliders(int hue, int brightness, int saturation, int contrast)
{
    ui.HUEscroll->setValue(num::CInt(hue));
    ui.BrightnessScroll->setValue(num::CInt(brightness));
    ui.SaturationScroll->setValue(num::CInt(saturation));
    ui.ContrastScroll->setValue(num::CInt(contrast));
    ui.HueValue->setText(QString::number(hue));
    ui.BrightnessValue->setText(QStringLiteral("0"));
    ui.SaturationValue->setText(QStringLiteral("0"));
    ui.ContrastValue->setText(QStringLiteral("0"));
}

void mForm::ShowLayerAdjust(int index)
{
    // The adjustment run ends even when the index turns out to be invalid.
    EndAdjustRun();
    if (index < 0 || index >= Doc.LayerCount()) return;
    const IconLayer& l = Doc.Layers[size_t(index)];
    SetAdjustSliders(l.Hue, l.Brightness, l.Saturation, l.Contrast);
}

