#include "editor/commands/StyleCommands.h"

#include "editor/commands/LayerAdjust.h"
#include "editor/document/HitRegion.h"
#include "editor/document/LayerOps.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

namespace stylecmd {

namespace {

int32_t Argb(ColorSlot c, bool withAlpha, uint8_t alpha = 0)
{
    return ModGdiPlus::ColorARGB(withAlpha ? colorslots::Alpha(c) : alpha, colorslots::Red(c), colorslots::Green(c),
                                 colorslots::Blue(c));
}

// Opacity 1, drawn size = bitmap size, the Old fields copied, shown.
void FinishOverlay(IconLayer& n)
{
    n.Opacity = 1.0f;
    n.Width = float(n.BaseWidth);
    n.Height = float(n.BaseHeight);
    n.OldLeft = n.Left;
    n.OldTop = n.Top;
    n.OldWidth = n.Width;
    n.OldHeight = n.Height;
    n.Visible = -1;
}

void CopyOld(IconLayer& n)
{
    n.OldLeft = n.Left;
    n.OldTop = n.Top;
    n.OldWidth = n.Width;
    n.OldHeight = n.Height;
}

// Whether the document takes `moreLayers` more layers, one of them w x h, beside its own
// pixels and `moreBytes` more.
bool Room(const IconDocument& doc, int moreLayers, double w, double h, int64_t moreBytes = 0)
{
    return layerops::FitsLimits(doc, moreLayers, w, h, layerops::PixelBytes(doc) + moreBytes);
}

Outcome TooLarge()
{
    Outcome o;
    o.tooLarge = true;
    return o;
}

// Inserts a blank layer above the selected one. False when the document takes no further
// layer: then nothing was inserted or recorded, and the selection is still the source.
bool Insert(IconDocument& doc, const Host& host, int32_t w, int32_t h)
{
    const int before = doc.LayerCount();
    host.insertLayer(w, h);
    return doc.LayerCount() > before;
}

// An overlay whose image the filter made before anything was recorded: inserted above the
// source, placed at its offset inside the source and selected.
Outcome AddOverlay(IconDocument& doc, ClsFilters& f, const Host& host, const QImage& img, float x, float y, int32_t w,
                   int32_t h, bool antialias)
{
    const int s = doc.SelectedLayer;
    const IconLayer src = doc.Layers[size_t(s)];
    if (!Insert(doc, host, src.BaseWidth, src.BaseHeight)) return {};
    IconLayer& n = *doc.Selected();
    n.Image = img;
    n.BaseWidth = w;
    n.BaseHeight = h;
    if (antialias) f.AntialiasEdge(n.Image, 3);
    n.Left = x + src.Left;
    n.Top = y + src.Top;
    hitregion::Rebuild(n);
    FinishOverlay(n);
    Outcome o;
    o.done = true;
    o.opacitySlider = 100;
    return o;
}

Outcome Background(Style style, IconDocument& doc, ClsFilters& f, ColorSlot slot0, ColorSlot slot1, const Host& host)
{
    const int s = doc.SelectedLayer;
    // The icon moves to a layer of its own, a page-sized background takes its place and a blank
    // page-sized layer follows.
    if (!Room(doc, 2, doc.PageWidth, doc.PageHeight, doclimits::ImageBytes(doc.PageWidth, doc.PageHeight)))
        return TooLarge();
    if (!Insert(doc, host, doc.Layers[size_t(s)].BaseWidth, doc.Layers[size_t(s)].BaseHeight)) return {};
    const int n = doc.SelectedLayer;
    const int32_t c1 = Argb(slot0, true), c2 = Argb(slot1, true);
    IconLayer& S = doc.Layers[size_t(s)];
    const IconLayer icon = S;
    S.BaseWidth = doc.PageWidth;
    S.BaseHeight = doc.PageHeight;
    S.Left = 0;
    S.Top = 0;
    S.Width = float(doc.PageWidth);
    S.Height = float(doc.PageHeight);
    if (style == Style::IOS)
        f.iOSStyle(c1, c2, doc.PageWidth, doc.PageHeight, 0, 0, S.Width, S.Height, S.Image, S.ClipPath);
    else
        f.iCircleStyle(c1, c2, doc.PageWidth, doc.PageHeight, 0, 0, S.Width, S.Height, S.Image, S.ClipPath);
    S.HasClipPath = -1;
    f.AntialiasEdge(S.Image, 3);
    hitregion::Rebuild(S);
    // The icon, unchanged, one place up: a layer made from S, so not S's identity.
    doc.Layers.Replace(size_t(n), icon);
    doc.SelectedLayer = int16_t(s);
    host.newLayer();
    Outcome o;
    o.done = true;
    o.tip = 14;
    o.opacitySlider = 100;
    return o;
}

}  // namespace

Outcome Apply(Style style, IconDocument& doc, ClsFilters& f, ColorSlot slot0, ColorSlot slot1, const Host& host)
{
    Outcome o;
    if (style == Style::Disabled || style == Style::Hot) {
        if (doc.LayerCount() < 1) return o;
        host.recordStep();
        for (IconLayer& l : doc.Layers) {
            if (style == Style::Disabled) {
                f.DisabledStyle(l.Image, l.BaseWidth, l.BaseHeight);
                f.HotStyle(l.Image, l.BaseWidth, l.BaseHeight, 0.5f);
            } else {
                f.HotStyle(l.Image, l.BaseWidth, l.BaseHeight, 0.65f);
            }
        }
        o.done = true;
        o.tip = 2;
        return o;
    }
    if (!doc.HasSelection()) return o;
    const int s = doc.SelectedLayer;
    IconLayer& S = doc.Layers[size_t(s)];

    switch (style) {
    case Style::Crystal:
    case Style::Vista: {
        QImage img;
        float x = 0, y = 0;
        int32_t w = 0, h = 0;
        // A shape without a highlight gives no overlay: Crystal then changes nothing, Vista
        // still records its step and changes the source.
        const bool highlight = f.CrystalStyle(S.Image, img, x, y, w, h);
        if (!highlight && style == Style::Crystal) return o;
        if (highlight && !Room(doc, 1, w, h)) return TooLarge();
        if (highlight) {
            o = AddOverlay(doc, f, host, img, x, y, w, h, true);
            if (!o.done) return o;
            o.tip = 9;
        } else {
            host.recordStep();
            o.done = true;
            o.thumbnailOnly = true;
        }
        if (style == Style::Vista) {
            IconLayer& src = doc.Layers[size_t(s)];
            int32_t ix = 0, iy = 0, d = 0;
            f.i3Dstyle(nullptr, src.Image, ix, iy, d, 5);
            f.SaturationColor(src.Image, 25);
            o.tip = 11;
        }
        return o;
    }
    case Style::OrigamiVertical:
    case Style::OrigamiHorizontal: {
        const int16_t index = style == Style::OrigamiVertical ? 1 : 2;
        QImage img;
        float x = 0, y = 0;
        int32_t w = 0, h = 0;
        if (!f.OrigamiStyle(S.Image, index, Argb(slot0, false, 15), Argb(slot0, false, 0), img, x, y, w, h)) return o;
        if (!Room(doc, 1, w, h)) return TooLarge();
        o = AddOverlay(doc, f, host, img, x, y, w, h, false);
        if (!o.done) return o;
        o.tip = 9;
        return o;
    }
    case Style::Reflection: {
        if (!Room(doc, 1, S.BaseWidth, S.BaseHeight)) return TooLarge();
        if (!Insert(doc, host, S.BaseWidth, S.BaseHeight)) return o;
        const IconLayer& src = doc.Layers[size_t(s)];
        IconLayer& n = *doc.Selected();
        int32_t topOff = 0;
        f.Reflection(src.Image, n.Image, topOff);
        n.Image = n.Image.mirrored(false, true);
        n.Left = src.Left;
        n.Opacity = 0.4f;
        n.Top = float(double(src.Top) + double(src.Height) - 2.0 * topOff + 1.0);
        n.Width = float(n.BaseWidth);
        n.Height = float(n.BaseHeight);
        CopyOld(n);
        n.Visible = -1;
        hitregion::Rebuild(n);
        o.done = true;
        o.opacitySlider = 40;
        o.tip = 8;
        return o;
    }
    case Style::Shade: {
        if (!Room(doc, 1, S.BaseWidth, S.BaseHeight)) return TooLarge();
        if (!Insert(doc, host, S.BaseWidth, S.BaseHeight)) return o;
        const IconLayer& src = doc.Layers[size_t(s)];
        IconLayer& n = *doc.Selected();
        f.GradientBlack(src.Image, n.Image);
        n.Left = src.Left;
        n.Top = src.Top;
        n.Width = float(n.BaseWidth);
        n.Height = float(n.BaseHeight);
        n.Opacity = 0.3f;
        CopyOld(n);
        n.Visible = -1;
        hitregion::Share(n, src);  // the silhouette lies where the source lies
        o.done = true;
        o.opacitySlider = 30;
        o.tip = 10;
        return o;
    }
    case Style::Shadow: {
        const int16_t level = 1;
        // The icon keeps its size on a layer of its own; the shadow in its place is larger.
        if (!Room(doc, 1, double(S.Width) + 2 * level, double(S.Height) + 2 * level)) return TooLarge();
        if (!Insert(doc, host, S.BaseWidth, S.BaseHeight)) return o;
        const int n = doc.SelectedLayer;
        IconLayer& sh = doc.Layers[size_t(s)];
        const IconLayer icon = sh;
        f.Shadow(sh.Image, sh.Image, level);
        sh.Left += 1;
        sh.Top += 1;
        hitregion::Rebuild(sh);
        sh.Width += 2 * level;
        sh.Height += 2 * level;
        sh.BaseWidth = num::CLng(sh.Width);
        sh.BaseHeight = num::CLng(sh.Height);
        sh.Opacity = 0.4f;
        // The rounded-square clip stays with the icon; on the shadow below it, it would clip
        // the icon one pixel off.
        sh.HasClipPath = 0;
        sh.ClipPath = QPainterPath();
        doc.Layers.Replace(size_t(n), icon);  // the icon one place up, as above
        doc.SelectedLayer = int16_t(s);
        o.done = true;
        o.opacitySlider = 40;
        return o;
    }
    case Style::IOS:
    case Style::Round: return Background(style, doc, f, slot0, slot1, host);
    case Style::Fresh: {
        QImage img;
        float x = 0, y = 0;
        int32_t w = 0, h = 0;
        if (!f.FreshStyle(S.Image, S.Left, S.Top, doc.PageWidth, doc.PageHeight, img, x, y, w, h)) return o;
        host.recordStep();
        IconLayer& l = doc.Layers[size_t(s)];
        l.Image = img;
        l.Left = x;
        l.Top = y;
        l.BaseWidth = w;
        l.BaseHeight = h;
        f.AntialiasEdge(l.Image, 3);
        hitregion::Rebuild(l);
        l.Opacity = 1.0f;
        l.Width = float(l.BaseWidth);
        l.Height = float(l.BaseHeight);
        CopyOld(l);
        l.Visible = -1;
        o.done = true;
        o.opacitySlider = 100;
        o.tip = 11;
        return o;
    }
    case Style::Irradiation:
    case Style::Mac: {
        host.recordStep();
        IconLayer& l = doc.Layers[size_t(s)];
        int32_t x = 0, y = 0, d = 0;
        if (style == Style::Mac) {
            f.SaturationColor(l.Image, -25);
            f.Soften(l.Image, 90);
            f.i3Dstyle(nullptr, l.Image, x, y, d, 3);
        } else {
            f.i3Dstyle(nullptr, l.Image, x, y, d, 5);
        }
        o.done = true;
        o.tip = 2;
        return o;
    }
    case Style::Blur: {
        host.recordStep();
        f.Soften(doc.Layers[size_t(s)].Image, 90);
        o.done = true;
        return o;
    }
    case Style::Sharpen: {
        host.recordStep();
        IconLayer& l = doc.Layers[size_t(s)];
        const QImage source = l.Image;
        layeradjust::Recompute(l, source, f, layeradjust::Sharpen, {});
        o.done = true;
        o.thumbnailOnly = true;
        return o;
    }
    default: return o;
    }
}

MenuState MenuEnabled(const IconDocument& doc)
{
    MenuState m;
    m.wholeDocument = doc.LayerCount() > 0;
    const IconLayer* l = doc.Selected();
    m.layerStyles = doc.LayerCount() >= 1 && l && l->Visible != 0;
    return m;
}

}  // namespace stylecmd
