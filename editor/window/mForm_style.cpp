// Style area: the Style menu and AdjustLayerPixels. The commands themselves are stylecmd's;
// the window records the steps, inserts layers and shows the results.
#include "editor/window/mForm.h"

#include "platform/BusyPointer.h"
#include "platform/MessageBox.h"

#include "editor/commands/LayerAdjust.h"
#include "editor/commands/StyleCommands.h"
#include "imaging/ClsFilters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <optional>

namespace {
using platform::BusyPointer;

void RunStyle(mForm& f, stylecmd::Style style)
{
    stylecmd::Host host;
    // The redo history is cleared before the undo snapshot is saved, so a styled step always
    // starts a fresh branch.
    host.recordStep = [&f] {
        f.ClearRedo();
        f.SaveUndo();
    };
    host.insertLayer = [&f](int32_t w, int32_t h) { f.InsertLayer(w, h); };
    host.newLayer = [&f] { f.ToolBarvs4_MouseUp(1); };  // the layer toolbar's New Layer
    // The busy pointer is shown for every style except Sharpen and stays up until RunStyle
    // returns, unless it is released early for the message below.
    std::optional<BusyPointer> busy;
    if (style != stylecmd::Style::Sharpen) busy.emplace();
    const stylecmd::Outcome o =
        stylecmd::Apply(style, f.Doc, f.Filter(), f.ColorSlots[0], f.ColorSlots[1], host);
    // The size warning is shown whether or not the style finished; the busy pointer is released
    // first so the box is not covered by it.
    if (o.tooLarge) {
        if (busy) busy->release();
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), &f);
    }
    // A style that did not finish leaves the slider, canvas and layer panel untouched.
    if (!o.done) return;
    // A negative value means leave the opacity slider as it is; any other value is narrowed to
    // int16_t and shown.
    if (o.opacitySlider >= 0) f.ui.CtlScroll21->setValue(int16_t(o.opacitySlider));
    f.RenderDocument(5, true);
    // When only the selected layer's pixels changed, its thumbnail alone is refreshed; otherwise
    // the whole layer panel is rebuilt, as after an inserted layer.
    if (o.thumbnailOnly) f.UpdateLayerThumbnail();
    else f.RefreshLayerPanel();
    // A tip of zero shows nothing.
    if (o.tip) f.ShowTips(o.tip, false);
}
}  // namespace

void mForm::WireStyle()
{
    connect(ui.menu_Style, &QMenu::aboutToShow, this, &mForm::menu_Style_Click);
    const std::pair<const char*, void (mForm::*)()> items[] = {
        {"Disabled State", &mForm::m_Disabled_Click}, {"Hot State", &mForm::m_Hot_Click},
        {"Marwenly Fresh Style", &mForm::m_freshstyle_Click}, {"Round Style", &mForm::m_roundstyle_Click},
        {"IOS Style", &mForm::m_iosstyle_Click}, {"Mac Style", &mForm::m_Macstyle_Click},
        {"Vista Style", &mForm::m_Vistastyle_Click}, {"Crystal Style", &mForm::m_Crystal_Click},
        {"Blur", &mForm::m_Blur_Click}, {"Sharpen", &mForm::m_Sharpen_Click},
        {"Irradiation", &mForm::m_Irradiation_Click}, {"Shade", &mForm::m_Shade_Click},
        {"Reflection", &mForm::m_Reflection_Click}, {"Drop Shadow", &mForm::m_Shadow_Click},
    };
    // Actions are found by their caption text, and a caption with no matching action is skipped
    // without error, so these strings must match the menu exactly.
    for (const auto& [caption, handler] : items)
        if (QAction* a = FindAction(ui.menu_Style, QString::fromLatin1(caption)))
            connect(a, &QAction::triggered, this, handler);
    // The two origami items pass 1 for Vertical and 2 for Horizontal.
    if (QAction* a = FindAction(ui.m_origamistyle, QStringLiteral("Vertical")))
        connect(a, &QAction::triggered, this, [this] { m_origamistylelevel_Click(1); });
    if (QAction* a = FindAction(ui.m_origamistyle, QStringLiteral("Horizontal")))
        connect(a, &QAction::triggered, this, [this] { m_origamistylelevel_Click(2); });
    WireAdjust();
}

// This runs on each aboutToShow, so the enabled states follow the document as it is when the menu
// opens. Fresh Style is in neither list and keeps whatever state it had.
void mForm::menu_Style_Click()
{
    const stylecmd::MenuState m = stylecmd::MenuEnabled(Doc);
    for (const char* c : {"Disabled State", "Hot State"})
        if (QAction* a = FindAction(ui.menu_Style, QString::fromLatin1(c))) a->setEnabled(m.wholeDocument);
    for (const char* c : {"Blur", "Sharpen", "Irradiation", "Round Style", "IOS Style", "Crystal Style", "Mac Style",
                          "Vista Style", "Reflection", "Shade", "Drop Shadow"})
        if (QAction* a = FindAction(ui.menu_Style, QString::fromLatin1(c))) a->setEnabled(m.layerStyles);
    // Both the submenu's own entry and each of its items are set, so the items stay in step even
    // if the submenu is reached some other way.
    ui.m_origamistyle->menuAction()->setEnabled(m.layerStyles);
    for (QAction* a : ui.m_origamistyle->actions()) a->setEnabled(m.layerStyles);
}

void mForm::m_Disabled_Click() { RunStyle(*this, stylecmd::Style::Disabled); }
void mForm::m_Hot_Click() { RunStyle(*this, stylecmd::Style::Hot); }
void mForm::m_freshstyle_Click() { RunStyle(*this, stylecmd::Style::Fresh); }
void mForm::m_roundstyle_Click() { RunStyle(*this, stylecmd::Style::Round); }
void mForm::m_iosstyle_Click() { RunStyle(*this, stylecmd::Style::IOS); }
void mForm::m_origamistylelevel_Click(int16_t Index)
{
    // Only 1 selects vertical; any other index gives horizontal.
    RunStyle(*this, Index == 1 ? stylecmd::Style::OrigamiVertical : stylecmd::Style::OrigamiHorizontal);
}
void mForm::m_Macstyle_Click() { RunStyle(*this, stylecmd::Style::Mac); }
void mForm::m_Vistastyle_Click() { RunStyle(*this, stylecmd::Style::Vista); }
void mForm::m_Crystal_Click() { RunStyle(*this, stylecmd::Style::Crystal); }
void mForm::m_Blur_Click() { RunStyle(*this, stylecmd::Style::Blur); }
void mForm::m_Sharpen_Click() { RunStyle(*this, stylecmd::Style::Sharpen); }
void mForm::m_Irradiation_Click() { RunStyle(*this, stylecmd::Style::Irradiation); }
void mForm::m_Shade_Click() { RunStyle(*this, stylecmd::Style::Shade); }
void mForm::m_Reflection_Click() { RunStyle(*this, stylecmd::Style::Reflection); }
void mForm::m_Shadow_Click() { RunStyle(*this, stylecmd::Style::Shadow); }

void mForm::AdjustLayerPixels(int16_t kind, QImage& source, float& x, float& y, bool& flag)
{
    // With no selected layer there is nothing to adjust and nothing is rendered.
    IconLayer* l = Doc.Selected();
    if (!l) return;
    const layeradjust::Sliders now{ui.HUEscroll->Value(), ui.SaturationScroll->Value(), ui.BrightnessScroll->Value(),
                                   ui.ContrastScroll->Value()};
    layeradjust::EraseArgs erase;
    erase.x = x;
    erase.y = y;
    erase.diameter = ui.CtlScroll23->Value();
    // The pressure is half the slider's value; for example, 60 gives 30.
    erase.pressure = ui.CtlScroll22->Value() / 2;
    erase.isLoad = flag;
    // The addresses are compared, so this path is taken only when the caller passed the layer's
    // own bitmap and not a separate source image.
    if (&source == &l->Image) {
        // The erasers change the layer's own bitmap where they reach.
        if (const auto area = layeradjust::EraseInPlace(*l, Filter(), kind, erase, true)) {
            Doc.Layers.Write(Doc.SelectedLayer, *area, [&] { layeradjust::EraseInPlace(*l, Filter(), kind, erase); });
            RenderDocument(5, true);
            return;
        }
    }
    // The run's sliders in the order first moved; the kind asked for takes part in any case.
    layeradjust::KindOrder order = AdjustRunOrder();
    order.Add(kind);
    // The change is derived from the current slider values and the run order; Recompute then
    // rebuilds the layer from source using it.
    layeradjust::Recompute(*l, source, Filter(), kind, layeradjust::ChangeFor(now, order), erase, order,
                           AdjustSpare());
    RenderDocument(5, true);
}
