// The Style menu, the adjustment sliders, the resize slider and the page background, driven
// on the main window with documents built in code.
#include "editor/commands/LayerAdjust.h"
#include "editor/document/LayerOps.h"
#include "editor/document/Render.h"
#include "imaging/DIBSave.h"
#include "editor/window/ModDialogColor.h"
#include "editor/commands/StyleCommands.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "platform/BitmapPool.h"
#include "TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A layer holding a shape: an opaque disc in two colours on a transparent ground.
IconLayer Shape(int w, int h, float left = 0, float top = 0)
{
    IconLayer l;
    l.Image = QImage(w, h, QImage::Format_ARGB32);
    l.Image.fill(0);
    {
        QPainter g(&l.Image);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(40, 120, 220));
        g.drawEllipse(QRectF(1, 1, w - 2, h - 2));
        g.setBrush(QColor(230, 180, 30));
        g.drawRect(QRectF(w / 4.0, h / 4.0, w / 4.0, h / 4.0));
    }
    l.Left = left;
    l.Top = top;
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.OldLeft = left;
    l.OldTop = top;
    l.OldWidth = l.Width;
    l.OldHeight = l.Height;
    ClsFilters().CreateRegion(nullptr, l.Image, l.HitRegion, 1);
    return l;
}

struct Window {
    std::unique_ptr<mForm> f;
    explicit Window(int pageW = 64, int pageH = 64)
    {
        testsupport::clearSettings();
        f = std::make_unique<mForm>();
        f->resize(1000, 760);
        f->PromptHook = [] { return 1; };  // closing never asks
        f->show();
        QApplication::processEvents();
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = pageW;
        f->Doc.PageHeight = pageH;
    }
    ~Window() { f->close(); }
    // Two shapes, the upper one selected.
    void TwoShapes()
    {
        f->Doc.Layers = {Shape(40, 40, 2, 3), Shape(48, 32, 8, 10)};
        f->Doc.SelectedLayer = 1;
        for (CtlScroll2* s : {f->ui.HUEscroll, f->ui.SaturationScroll, f->ui.BrightnessScroll, f->ui.ContrastScroll,
                              f->ui.ScaleScroll, f->ui.CtlScroll21})
            s->setEnabled(true);
    }
    QAction* Item(const char* caption) const
    {
        QAction* a = f->FindAction(f->ui.menu_Style, QString::fromLatin1(caption));
        if (!a) a = f->FindAction(f->ui.m_origamistyle, QString::fromLatin1(caption));
        return a;
    }
    void Undo(int steps) { undo::Apply(f->Doc, f->History.Slot(f->History.UndoPos() - steps), false); }
};

void ExpectSameLayers(const std::vector<IconLayer>& a, const std::vector<IconLayer>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].Image == b[i].Image) << what << " layer " << i;
        EXPECT_EQ(a[i].Left, b[i].Left) << what;
        EXPECT_EQ(a[i].Top, b[i].Top) << what;
        EXPECT_EQ(a[i].Width, b[i].Width) << what;
        EXPECT_EQ(a[i].Height, b[i].Height) << what;
        EXPECT_EQ(a[i].Opacity, b[i].Opacity) << what;
        EXPECT_EQ(a[i].HasClipPath, b[i].HasClipPath) << what;
    }
}

// A host that does what the window does, counting the steps.
struct CountingHost {
    int steps = 0;
    bool full = false;  // the document holds the most layers it can: insertions do nothing
    stylecmd::Host host;
    explicit CountingHost(IconDocument& doc)
    {
        host.recordStep = [this] { ++steps; };
        host.insertLayer = [this, &doc](int32_t w, int32_t h) {
            if (full) return;
            ++steps;
            IconLayer n;
            n.Image = QImage(doc.PageWidth, doc.PageHeight, QImage::Format_ARGB32);
            n.Image.fill(0);
            n.Width = float(w);
            n.Height = float(h);
            n.BaseWidth = w;
            n.BaseHeight = h;
            const int at = doc.SelectedLayer + 1;
            doc.Layers.insert(doc.Layers.begin() + at, n);
            doc.SelectedLayer = int16_t(at);
        };
        host.newLayer = [this, &doc] { host.insertLayer(doc.PageWidth, doc.PageHeight); };
    }
};

}  // namespace

// Every style: steps, layers added, selection, the opacity slider and the tip; undo brings
// back the document exactly.
TEST(StyleMenu, EveryStyleTable)
{
    enum Sel { Source, Above };
    struct Case {
        const char* caption;
        stylecmd::Style style;
        int steps, added;
        Sel selected;
        int slider;  // -1: unchanged
        int tip;
    } cases[] = {
        {"Crystal Style", stylecmd::Style::Crystal, 1, 1, Above, 100, 9},
        {"Vista Style", stylecmd::Style::Vista, 1, 1, Above, 100, 11},
        {"Vertical", stylecmd::Style::OrigamiVertical, 1, 1, Above, 100, 9},
        {"Horizontal", stylecmd::Style::OrigamiHorizontal, 1, 1, Above, 100, 9},
        {"Reflection", stylecmd::Style::Reflection, 1, 1, Above, 40, 8},
        {"Shade", stylecmd::Style::Shade, 1, 1, Above, 30, 10},
        {"Drop Shadow", stylecmd::Style::Shadow, 1, 1, Source, 40, 0},
        {"IOS Style", stylecmd::Style::IOS, 2, 2, Above, 100, 14},
        {"Round Style", stylecmd::Style::Round, 2, 2, Above, 100, 14},
        {"Marwenly Fresh Style", stylecmd::Style::Fresh, 1, 0, Source, 100, 11},
        {"Irradiation", stylecmd::Style::Irradiation, 1, 0, Source, -1, 2},
        {"Mac Style", stylecmd::Style::Mac, 1, 0, Source, -1, 2},
        {"Blur", stylecmd::Style::Blur, 1, 0, Source, -1, 0},
        {"Sharpen", stylecmd::Style::Sharpen, 1, 0, Source, -1, 0},
        {"Disabled State", stylecmd::Style::Disabled, 1, 0, Source, -1, 2},
        {"Hot State", stylecmd::Style::Hot, 1, 0, Source, -1, 2},
    };
    Window w;
    w.f->ColorSlots[0] = colorslots::Make(255, 200, 40, 40);
    for (const Case& c : cases) {
        w.TwoShapes();
        w.f->ui.CtlScroll21->setValue(77);
        const std::vector<IconLayer> before = w.f->Doc.Layers;
        const int pos = w.f->History.UndoPos();
        QAction* a = w.Item(c.caption);
        ASSERT_NE(a, nullptr) << c.caption;
        w.f->menu_Style_Click();  // as the menu opens
        a->trigger();
        EXPECT_EQ(w.f->History.UndoPos() - pos, c.steps) << c.caption;
        EXPECT_EQ(w.f->Doc.LayerCount(), 2 + c.added) << c.caption;
        EXPECT_EQ(w.f->Doc.SelectedLayer, c.selected == Source ? 1 : 2) << c.caption;
        EXPECT_EQ(w.f->ui.CtlScroll21->Value(), c.slider < 0 ? 77 : c.slider) << c.caption;
        bool changed = w.f->Doc.LayerCount() != int(before.size());
        for (size_t i = 0; !changed && i < before.size(); ++i) changed = !(w.f->Doc.Layers[i].Image == before[i].Image);
        EXPECT_TRUE(changed) << c.caption << " left the document as it was";
        w.Undo(c.steps);
        ExpectSameLayers(w.f->Doc.Layers, before, c.caption);
        EXPECT_EQ(w.f->Doc.SelectedLayer, 1) << c.caption;

        // The same command without the window: its tip and its steps.
        IconDocument doc;
        doc.PageWidth = doc.PageHeight = 64;
        doc.Layers = {Shape(40, 40, 2, 3), Shape(48, 32, 8, 10)};
        doc.SelectedLayer = 1;
        CountingHost host(doc);
        ClsFilters filters;
        const stylecmd::Outcome o = stylecmd::Apply(c.style, doc, filters, w.f->ColorSlots[0], 0, host.host);
        EXPECT_TRUE(o.done) << c.caption;
        EXPECT_EQ(o.tip, c.tip) << c.caption;
        EXPECT_EQ(host.steps, c.steps) << c.caption;

        // A document that takes no further layer: a style that adds one changes nothing.
        if (c.added > 0) {
            IconDocument fullDoc;
            fullDoc.PageWidth = fullDoc.PageHeight = 64;
            fullDoc.Layers = {Shape(40, 40, 2, 3), Shape(48, 32, 8, 10)};
            fullDoc.SelectedLayer = 1;
            const std::vector<IconLayer> untouched = fullDoc.Layers;
            CountingHost refusing(fullDoc);
            refusing.full = true;
            const stylecmd::Outcome r =
                stylecmd::Apply(c.style, fullDoc, filters, w.f->ColorSlots[0], 0, refusing.host);
            EXPECT_FALSE(r.done) << c.caption;
            EXPECT_EQ(fullDoc.SelectedLayer, 1) << c.caption;
            ExpectSameLayers(fullDoc.Layers, untouched, c.caption);
        }
    }
    // The background styles: the first undo takes away the blank layer only.
    w.TwoShapes();
    w.Item("IOS Style")->trigger();
    const IconLayer background = w.f->Doc.Layers[1];
    w.Undo(1);
    ASSERT_EQ(w.f->Doc.LayerCount(), 3);
    EXPECT_TRUE(w.f->Doc.Layers[1].Image == background.Image);
    EXPECT_EQ(w.f->Doc.Layers[1].HasClipPath, -1);
}

TEST(StyleMenu, EnabledStatesFollowTheSelection)
{
    Window w;
    auto states = [&w] {
        w.f->menu_Style_Click();
        std::vector<bool> v;
        for (const char* c : {"Disabled State", "Hot State", "Blur", "Sharpen", "Irradiation", "Round Style",
                              "IOS Style", "Crystal Style", "Mac Style", "Vista Style", "Reflection", "Shade",
                              "Drop Shadow", "Vertical"})
            v.push_back(w.Item(c)->isEnabled());
        v.push_back(w.f->ui.m_origamistyle->menuAction()->isEnabled());
        return v;
    };
    const std::vector<bool> none(15, false);
    std::vector<bool> whole(15, false);
    whole[0] = whole[1] = true;
    EXPECT_EQ(states(), none);
    w.TwoShapes();
    EXPECT_EQ(states(), std::vector<bool>(15, true));
    w.f->Doc.SelectedLayer = -1;
    EXPECT_EQ(states(), whole);
    w.f->Doc.SelectedLayer = 1;
    w.f->Doc.Layers[1].Visible = 0;
    EXPECT_EQ(states(), whole);
}

// Styles whose filter finds no highlight add no overlay; Crystal and Origami record nothing,
// Vista still changes the source layer in one step and shows its tip.
TEST(StyleMenu, NoResultAddsNoLayerAndNoStep)
{
    Window w;
    w.TwoShapes();
    w.f->Doc.Layers[1].Image.fill(qRgba(50, 60, 140, 100));  // nothing with alpha >= 150
    for (const char* c : {"Crystal Style", "Vertical", "Horizontal"}) {
        const QImage before = w.f->Doc.Layers[1].Image;
        w.Item(c)->trigger();
        EXPECT_EQ(w.f->History.UndoPos(), 0) << c;
        EXPECT_EQ(w.f->Doc.LayerCount(), 2) << c;
        EXPECT_EQ(w.f->Doc.SelectedLayer, 1) << c;
        EXPECT_TRUE(w.f->Doc.Layers[1].Image == before) << c;
    }
    const std::vector<IconLayer> before = w.f->Doc.Layers;
    QImage expect = before[1].Image;
    int32_t ix = 0, iy = 0, d = 0;
    ClsFilters().i3Dstyle(nullptr, expect, ix, iy, d, 5);
    ClsFilters().SaturationColor(expect, 25);
    ASSERT_FALSE(expect == before[1].Image);
    w.f->ui.CtlScroll21->setValue(77);
    w.Item("Vista Style")->trigger();
    EXPECT_EQ(w.f->History.UndoPos(), 1);
    EXPECT_EQ(w.f->Doc.LayerCount(), 2);
    EXPECT_EQ(w.f->Doc.SelectedLayer, 1);
    EXPECT_EQ(w.f->ui.CtlScroll21->Value(), 77);  // the source's own opacity stays shown
    EXPECT_TRUE(w.f->Doc.Layers[1].Image == expect);
    w.Undo(1);
    ExpectSameLayers(w.f->Doc.Layers, before, "Vista without a highlight");
    // Its tip, as the command reports it to the window.
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 64;
    doc.Layers = before;
    doc.SelectedLayer = 1;
    CountingHost host(doc);
    ClsFilters filters;
    const stylecmd::Outcome o = stylecmd::Apply(stylecmd::Style::Vista, doc, filters, 0, 0, host.host);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.tip, 11);
    EXPECT_EQ(host.steps, 1);
}

// The reflection is the source upside down: its first row is the source's last one, nearly
// opaque, and its last row the source's first one, transparent.
TEST(StyleMenu, ReflectionMirrorsTheSource)
{
    Window w;
    w.TwoShapes();
    IconLayer& src = w.f->Doc.Layers[1];
    const int W = 12, H = 10;
    src.Image = QImage(W, H, QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) src.Image.setPixel(x, y, qRgba(20 * y + 5, 10 * x + 3, 200 - 15 * y, 255));
    src.BaseWidth = W;
    src.BaseHeight = H;
    src.Width = float(W);
    src.Height = float(H);
    const QImage source = src.Image;
    const float top = src.Top;
    w.Item("Reflection")->trigger();
    ASSERT_EQ(w.f->Doc.LayerCount(), 3);
    const IconLayer& n = w.f->Doc.Layers[2];
    ASSERT_EQ(n.Image.size(), QSize(W, H));
    for (int x = 0; x < W; ++x) {
        const QRgb first = n.Image.pixel(x, 0), last = source.pixel(x, H - 1);
        EXPECT_EQ(qRed(first), qRed(last)) << x;
        EXPECT_EQ(qGreen(first), qGreen(last)) << x;
        EXPECT_EQ(qBlue(first), qBlue(last)) << x;
        EXPECT_NEAR(qAlpha(first), 255 * (H - 1) / H, 1) << x;
        EXPECT_EQ(qAlpha(n.Image.pixel(x, H - 1)), 0) << x;
    }
    // The source's last row is opaque: the reflection starts one row below it.
    EXPECT_EQ(n.Top, top + float(H) + 1.0f);
}

TEST(StyleMenu, DropShadowGeometryAndClipFlag)
{
    Window w;
    w.TwoShapes();
    IconLayer& src = w.f->Doc.Layers[1];
    src.HasClipPath = -1;
    src.Opacity = 0.8f;
    const IconLayer icon = src;
    w.Item("Drop Shadow")->trigger();
    ASSERT_EQ(w.f->Doc.LayerCount(), 3);
    const IconLayer& sh = w.f->Doc.Layers[1];
    EXPECT_EQ(sh.Left, icon.Left + 1);
    EXPECT_EQ(sh.Top, icon.Top + 1);
    EXPECT_EQ(sh.Width, icon.Width + 2);
    EXPECT_EQ(sh.Height, icon.Height + 2);
    EXPECT_EQ(sh.BaseWidth, 50);
    EXPECT_EQ(sh.BaseHeight, 34);
    EXPECT_FLOAT_EQ(sh.Opacity, 0.4f);
    EXPECT_EQ(sh.HasClipPath, 0);  // the icon above keeps its top and left rows
    EXPECT_EQ(w.f->Doc.SelectedLayer, 1);
    const IconLayer& top = w.f->Doc.Layers[2];
    EXPECT_TRUE(top.Image == icon.Image);
    EXPECT_EQ(top.Left, icon.Left);
    EXPECT_EQ(top.Opacity, 0.8f);
    EXPECT_EQ(top.HasClipPath, -1);
    EXPECT_EQ(top.HitRegion, icon.HitRegion);
    EXPECT_EQ(hitregion::Shown(sh).boundingRect().topLeft(), hitregion::Shown(icon).boundingRect().topLeft());
}

TEST(StyleMenu, IosBackgroundGeometry)
{
    Window w(300, 200);
    w.TwoShapes();
    w.f->ColorSlots[0] = colorslots::Make(0x80, 10, 200, 30);
    const IconLayer icon = w.f->Doc.Layers[1];
    w.Item("IOS Style")->trigger();
    ASSERT_EQ(w.f->Doc.LayerCount(), 4);
    const IconLayer& bg = w.f->Doc.Layers[1];
    EXPECT_EQ(bg.Image.size(), QSize(300, 200));
    EXPECT_EQ(bg.BaseWidth, 300);
    EXPECT_EQ(bg.Left, 0);
    EXPECT_EQ(bg.Top, 0);
    // The first colour, its alpha included.
    const QRgb mid = bg.Image.pixel(150, 100);
    EXPECT_EQ(qAlpha(mid), 0x80);
    EXPECT_NEAR(qRed(mid), 10, 1);
    EXPECT_NEAR(qGreen(mid), 200, 1);
    EXPECT_NEAR(qBlue(mid), 30, 1);
    EXPECT_EQ(qAlpha(bg.Image.pixel(0, 0)), 0);       // a rounded corner
    EXPECT_EQ(bg.HasClipPath, -1);
    EXPECT_EQ(bg.ClipPath.boundingRect(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(w.f->Doc.SelectedLayer, 2);
    EXPECT_TRUE(w.f->Doc.Layers[3].Image == icon.Image);
}

TEST(StyleMenu, OrigamiPassesItsIndex)
{
    for (int index : {1, 2}) {
        Window w;
        w.TwoShapes();
        w.f->ColorSlots[0] = colorslots::Make(255, 90, 20, 160);
        const IconLayer src = w.f->Doc.Layers[1];
        w.Item(index == 1 ? "Vertical" : "Horizontal")->trigger();
        QImage expect;
        float x = 0, y = 0;
        int32_t iw = 0, ih = 0;
        ClsFilters().OrigamiStyle(src.Image, int16_t(index), int32_t(0x0F5A14A0), int32_t(0x005A14A0), expect, x, y,
                                  iw, ih);
        EXPECT_TRUE(w.f->Doc.Layers[2].Image == expect) << index;
        EXPECT_EQ(w.f->Doc.Layers[2].Left, src.Left + x) << index;
    }
}

// ---- adjustments ----

TEST(Adjust, SliderValueTable)
{
    for (auto [v, h] : {std::pair{0, 0}, {1, 4}, {3, 10}, {5, 18}, {100, 350}})
        EXPECT_EQ(layeradjust::HueArgument(v), h) << v;
    for (auto [v, s] : {std::pair{0, -100}, {37, -8}, {39, -2}, {40, 0}, {41, 2}, {43, 8}, {100, 150}})
        EXPECT_EQ(layeradjust::SaturationArgument(v), s) << v;
    for (auto [v, k] : {std::pair{0, 0.2}, {25, 1.0 / 3.0}, {50, 1.0}, {51, 1.08}, {75, 3.0}, {100, 5.0}})
        EXPECT_DOUBLE_EQ(layeradjust::ContrastFactor(v), k) << v;
    for (auto [v, b] : {std::pair{0, -250}, {50, 0}, {100, 250}})
        EXPECT_EQ(layeradjust::BrightnessArgument(v), b) << v;
}

// Each slider moved applies its own position's value, whatever the positions were before; a
// slider not moved stays neutral. Brightness and contrast are one part: moving either applies both.
TEST(Adjust, ChangeOfTheMovedSliders)
{
    using layeradjust::KindOrder;
    layeradjust::Sliders now;
    now.hue = 5;
    now.saturation = 39;
    now.contrast = 51;
    now.brightness = 60;
    const layeradjust::Change neutral;
    const auto moved = [](std::initializer_list<int> kinds) {
        KindOrder o;
        for (int k : kinds) o.Add(k);
        return o;
    };
    struct Case {
        const char* name;
        KindOrder moved;
        float hue;
        int saturation;
        double contrast, brightness;
    } cases[] = {
        {"none", moved({}), neutral.hue, neutral.saturation, neutral.contrast, neutral.brightness},
        {"hue", moved({layeradjust::Hue}), 18, 0, 1.0, 0},
        {"saturation", moved({layeradjust::Saturation}), 0, -2, 1.0, 0},
        {"brightness and contrast", moved({layeradjust::BrightnessContrast}), 0, 0, 1.08, 50},
        {"all", moved({layeradjust::Saturation, layeradjust::Hue, layeradjust::BrightnessContrast}), 18, -2, 1.08, 50},
    };
    for (const Case& c : cases) {
        const layeradjust::Change got = layeradjust::ChangeFor(now, c.moved);
        EXPECT_EQ(got.hue, c.hue) << c.name;
        EXPECT_EQ(got.saturation, c.saturation) << c.name;
        EXPECT_DOUBLE_EQ(got.contrast, c.contrast) << c.name;
        EXPECT_DOUBLE_EQ(got.brightness, c.brightness) << c.name;
    }
    // Hue 0 is no turn, whatever the hue was when the run began.
    now.hue = 0;
    EXPECT_EQ(layeradjust::ChangeFor(now).hue, 0);
    now.hue = 39;
    EXPECT_EQ(layeradjust::ChangeFor(now).hue, 136);  // 136.5, halves to even
}

TEST(Adjust, SliderDragsRecomputeFromTheirStart)
{
    Window w;
    w.TwoShapes();
    mForm& f = *w.f;
    const QImage original = f.Doc.Layers[1].Image;
    int16_t b = 1, s = 0;
    float x = 0, y = 0;
    bool arg = false;
    auto drag = [&](CtlScroll2* slider, std::initializer_list<int> values) {
        emit slider->MouseDown(b, s, x, y);
        for (int v : values) {
            slider->setValue(int16_t(v));
            emit slider->Change(arg);
        }
        emit slider->MouseUp(b, s, x, y);
    };
    ClsFilters filters;
    drag(f.ui.HUEscroll, {20, 40, 50});
    QImage expect = original;
    filters.HUEColor(expect, 175);
    EXPECT_TRUE(f.Doc.Layers[1].Image == expect);
    EXPECT_EQ(f.Doc.Layers[1].Hue, 50);
    EXPECT_EQ(f.ui.HueValue->text(), QStringLiteral("50"));
    EXPECT_EQ(f.History.UndoPos(), 1);
    // A second drag in the same run: one turn of 178 (51 x 3.5, halves to even) from the
    // original, not a second turn on top of the first.
    drag(f.ui.HUEscroll, {51});
    expect = original;
    filters.HUEColor(expect, 178);
    EXPECT_TRUE(f.Doc.Layers[1].Image == expect);
    EXPECT_EQ(f.History.UndoPos(), 2);
    // Saturation box shows value - 40; brightness keeps the contrast of the layer's start.
    drag(f.ui.SaturationScroll, {30});
    EXPECT_EQ(f.ui.SaturationValue->text(), QStringLiteral("-10"));
    EXPECT_EQ(f.Doc.Layers[1].Saturation, 30);
    // A release without a move records one step equal to the state, changes no pixel.
    const QImage held = f.Doc.Layers[1].Image;
    drag(f.ui.ContrastScroll, {});
    EXPECT_EQ(f.History.UndoPos(), 4);
    EXPECT_TRUE(f.History.Slot(3).Layers[1].Image == held);
    EXPECT_TRUE(f.Doc.Layers[1].Image == held);
    EXPECT_EQ(f.Doc.Layers[1].Contrast, 50);
    EXPECT_TRUE(f.AdjustDragBase().isNull());
    // Undo of the first drag brings back the original pixels.
    undo::Apply(f.Doc, f.History.Slot(0), false);
    EXPECT_TRUE(f.Doc.Layers[1].Image == original);
}

// Runs of drags on one layer: each is computed once from the bitmap at the run's start, so
// dragging back gives it back exactly; anything else in between ends the run.
TEST(Adjust, RunsOfDragsTable)
{
    const QRgb red = qRgb(230, 60, 40);
    ClsFilters filters;
    const auto filtered = [&](const std::function<void(QImage&)>& fn) {
        QImage i = testsupport::solidImage(6, 5, red);
        fn(i);
        return i.pixel(2, 2);
    };
    enum Slider { H, S, B, C };
    enum Between { Nothing, Flip, OtherLayer, OwnRow, Undo };
    struct Drag {
        Slider slider;
        int to;
        Between before = Nothing;
    };
    struct Case {
        const char* name;
        std::vector<Drag> drags;
        QRgb want;
    } cases[] = {
        {"hue 0 -> 50 -> 0", {{H, 50}, {H, 0}}, red},
        {"hue 0 -> 40, the plain value", {{H, 40}}, qRgb(229, 40, 230)},
        {"hue 0 -> 20 -> 40 as 0 -> 40", {{H, 20}, {H, 40}}, qRgb(229, 40, 230)},
        {"brightness +140 and back", {{B, 78}, {B, 50}}, red},
        {"brightness +140 from neutral", {{B, 78}}, filtered([&](QImage& i) { filters.BrightnessColor(i, 1.0, 140); })},
        {"all four there and back",
         {{H, 50}, {S, 90}, {B, 20}, {C, 80}, {H, 0}, {C, 50}, {S, 40}, {B, 50}},
         red},
        {"in the order first moved", {{B, 60}, {S, 70}, {H, 30}},
         filtered([&](QImage& i) {
             filters.BrightnessColor(i, 1.0, 50);
             filters.SaturationColor(i, 75);
             filters.HUEColor(i, 105);
         })},
        // The run ends: the second drag starts from what the first one left, where hue 0 is
        // no turn and another hue its own value.
        {"a flip between", {{H, 50}, {H, 0, Flip}}, filtered([&](QImage& i) { filters.HUEColor(i, 175); })},
        {"another layer selected between", {{H, 50}, {H, 0, OtherLayer}},
         filtered([&](QImage& i) { filters.HUEColor(i, 175); })},
        {"the layer's own row clicked between", {{H, 20}, {H, 0, OwnRow}},
         filtered([&](QImage& i) { filters.HUEColor(i, 70); })},
        {"undo between", {{H, 50}, {H, 20}, {H, 0, Undo}}, filtered([&](QImage& i) { filters.HUEColor(i, 175); })},
        {"a new run away from neutral", {{H, 29}, {H, 39, OwnRow}},
         filtered([&](QImage& i) {
             filters.HUEColor(i, 102);
             filters.HUEColor(i, 136);
         })},
        {"brightness in a new run keeps the contrast's turn", {{C, 75}, {B, 60, OwnRow}},
         filtered([&](QImage& i) {
             filters.BrightnessColor(i, 3.0, 0);
             filters.BrightnessColor(i, 3.0, 50);
         })},
    };
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    for (const Case& c : cases) {
        Window w;
        mForm& f = *w.f;
        IconLayer l = Shape(6, 5);
        l.Image = testsupport::solidImage(6, 5, red);
        f.Doc.Layers = {Shape(8, 8), l};
        f.RefreshLayerPanel();
        f.ui.LayerPanel->setSelectedIndex(1);
        f.LayerPanel_MouseDown();
        CtlScroll2* sliders[] = {f.ui.HUEscroll, f.ui.SaturationScroll, f.ui.BrightnessScroll, f.ui.ContrastScroll};
        for (const Drag& d : c.drags) {
            switch (d.before) {
            case Flip:
                f.FlipRotateLayer(layerops::FlipHorizontal, false);
                break;
            case OtherLayer:
                for (int i : {0, 1}) {
                    f.ui.LayerPanel->setSelectedIndex(i);
                    f.LayerPanel_MouseDown();
                }
                break;
            case OwnRow:
                f.ui.LayerPanel->setSelectedIndex(1);
                f.LayerPanel_MouseDown();
                break;
            case Undo: f.UndoStep(); break;
            case Nothing: break;
            }
            CtlScroll2* sl = sliders[d.slider];
            emit sl->MouseDown(b, sh, x, y);
            sl->setValue(int16_t(d.to));
            emit sl->Change(arg);
            emit sl->MouseUp(b, sh, x, y);
        }
        const QImage& img = f.Doc.Layers[1].Image;
        EXPECT_EQ(img.pixel(2, 2), c.want) << c.name << " got " << std::hex << img.pixel(2, 2);
        if (c.want == red) {
            EXPECT_TRUE(img == testsupport::solidImage(6, 5, red)) << c.name;
        }
    }
}

// A run applies each slider's part in the order the sliders were first moved: with each slider
// dragged once it equals the drags one after another on the bitmap each left; a slider dragged
// back to its start takes its part out exactly.
TEST(Adjust, RunAppliesSlidersInTheOrderFirstMoved)
{
    ClsFilters filters;
    // Every pixel a different colour.
    QImage ramp(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ramp.setPixel(x, y, qRgba(x * 4, y * 4, (x * 7 + y * 3) % 256, 255 - x));
    enum Slider { H, S, B, C };
    struct Case {
        const char* name;
        QImage image;
        std::vector<std::pair<Slider, int>> drags;
        std::function<void(QImage&)> oneAfterAnother;
    } cases[] = {
        {"contrast then saturation", testsupport::solidImage(4, 4, qRgb(30, 60, 91)), {{C, 80}, {S, 90}},
         [&](QImage& i) {
             filters.BrightnessColor(i, 3.4, 0);
             filters.SaturationColor(i, 125);
         }},
        {"saturation then hue", ramp, {{S, 90}, {H, 30}},
         [&](QImage& i) {
             filters.SaturationColor(i, 125);
             filters.HUEColor(i, 105);
         }},
        {"brightness, hue, saturation", ramp, {{B, 70}, {H, 60}, {S, 10}},
         [&](QImage& i) {
             filters.BrightnessColor(i, 1.0, 100);
             filters.HUEColor(i, 210);
             filters.SaturationColor(i, -75);
         }},
        {"saturation back to its start", ramp, {{C, 70}, {S, 90}, {H, 30}, {S, 40}},
         [&](QImage& i) {
             filters.BrightnessColor(i, 2.6, 0);
             filters.HUEColor(i, 105);
         }},
        {"contrast back to its start keeps the brightness", ramp, {{C, 70}, {S, 90}, {B, 30}, {C, 50}},
         [&](QImage& i) {
             filters.BrightnessColor(i, 1.0, -100);
             filters.SaturationColor(i, 125);
         }},
        {"hue moved again keeps its place", ramp, {{H, 20}, {S, 0}, {H, 40}},
         [&](QImage& i) {
             filters.HUEColor(i, 140);
             filters.SaturationColor(i, -100);
         }},
    };
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    for (const Case& c : cases) {
        Window w;
        mForm& f = *w.f;
        IconLayer l = Shape(c.image.width(), c.image.height());
        l.Image = c.image;
        f.Doc.Layers = {Shape(8, 8), l};
        f.RefreshLayerPanel();
        f.ui.LayerPanel->setSelectedIndex(1);
        f.LayerPanel_MouseDown();
        CtlScroll2* sliders[] = {f.ui.HUEscroll, f.ui.SaturationScroll, f.ui.BrightnessScroll, f.ui.ContrastScroll};
        for (auto [slider, to] : c.drags) {
            CtlScroll2* sl = sliders[slider];
            emit sl->MouseDown(b, sh, x, y);
            sl->setValue(int16_t(to));
            emit sl->Change(arg);
            emit sl->MouseUp(b, sh, x, y);
        }
        QImage want = c.image;
        c.oneAfterAnother(want);
        EXPECT_TRUE(f.Doc.Layers[1].Image == want) << c.name;
    }
    // Dragged one after another, (30, 60, 91) ends at (0, 0, 4); the order matters on the ramp.
    QImage one = testsupport::solidImage(1, 1, qRgb(30, 60, 91));
    cases[0].oneAfterAnother(one);
    EXPECT_EQ(one.pixel(0, 0), qRgb(0, 0, 4));
    QImage other = ramp;
    filters.HUEColor(other, 105);
    filters.SaturationColor(other, 125);
    QImage want = ramp;
    cases[1].oneAfterAnother(want);
    int differ = 0;
    for (int py = 0; py < 64; ++py)
        for (int px = 0; px < 64; ++px) differ += other.pixel(px, py) != want.pixel(px, py);
    EXPECT_GT(differ, 1000);
}

// Change events that come faster than the layer is recomputed: none is computed when it comes;
// one recomputation follows with the latest positions, and the release computes the value it
// is at before it stores it.
TEST(Adjust, QueuedSliderChangesMakeOneRecomputation)
{
    Window w;
    w.TwoShapes();
    mForm& f = *w.f;
    const QImage original = f.Doc.Layers[1].Image;
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    ClsFilters filters;
    const auto turned = [&](int value) {
        QImage i = original;
        filters.HUEColor(i, float(layeradjust::HueArgument(value)));
        return i;
    };
    QCoreApplication::sendPostedEvents();
    emit f.ui.HUEscroll->MouseDown(b, sh, x, y);
    const qint64 before = f.Doc.Layers[1].Image.cacheKey();
    for (int v = 5; v <= 60; v += 5) {
        f.ui.HUEscroll->setValue(int16_t(v));
        emit f.ui.HUEscroll->Change(arg);
    }
    EXPECT_EQ(f.Doc.Layers[1].Image.cacheKey(), before);  // nothing computed per event
    EXPECT_EQ(f.ui.HueValue->text(), QStringLiteral("60"));  // the value box follows each one
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(f.Doc.Layers[1].Image == turned(60));
    const qint64 once = f.Doc.Layers[1].Image.cacheKey();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.Doc.Layers[1].Image.cacheKey(), once);  // nothing queued behind it
    // Released before the queued recomputation ran: the layer holds the released value.
    f.ui.HUEscroll->setValue(70);
    emit f.ui.HUEscroll->Change(arg);
    emit f.ui.HUEscroll->MouseUp(b, sh, x, y);
    EXPECT_TRUE(f.Doc.Layers[1].Image == turned(70));
    EXPECT_EQ(f.Doc.Layers[1].Hue, 70);
    const qint64 released = f.Doc.Layers[1].Image.cacheKey();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.Doc.Layers[1].Image.cacheKey(), released);
    // A drag of many recomputations: each shows its value, and Undo brings back the pixels from
    // before the drag (no bitmap the history holds is written over).
    const QImage beforeDrag = f.Doc.Layers[1].Image;
    emit f.ui.HUEscroll->MouseDown(b, sh, x, y);
    for (int v : {20, 30, 40, 50, 60}) {
        f.ui.HUEscroll->setValue(int16_t(v));
        emit f.ui.HUEscroll->Change(arg);
        QApplication::processEvents();
        EXPECT_TRUE(f.Doc.Layers[1].Image == turned(v)) << v;
    }
    emit f.ui.HUEscroll->MouseUp(b, sh, x, y);
    f.UndoStep();
    EXPECT_TRUE(f.Doc.Layers[1].Image == beforeDrag);
    f.UndoStep();
    EXPECT_TRUE(f.Doc.Layers[1].Image == original);
}

// A large layer is recomputed in bands of rows across the cores, to the same pixels as one pass.
TEST(Adjust, BandsGiveTheSamePixels)
{
    IconLayer l;
    l.BaseWidth = 1031;
    l.BaseHeight = 517;
    QImage source(l.BaseWidth, l.BaseHeight, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) row[x] = qRgba(x * 7, y * 5, x ^ y, (x + y) * 3);
    }
    layeradjust::Sliders now;
    now.hue = 37;
    now.saturation = 77;
    now.contrast = 61;
    now.brightness = 44;
    const layeradjust::Change change = layeradjust::ChangeFor(now);
    layeradjust::KindOrder order;
    order.Add(layeradjust::Saturation);
    order.Add(layeradjust::BrightnessContrast);
    ClsFilters filters;
    QImage want = source;
    filters.SaturationColor(want, change.saturation);
    filters.BrightnessColor(want, change.contrast, change.brightness);
    filters.HUEColor(want, change.hue);
    // Held elsewhere (as by the undo history), the layer's bitmap is left as it is.
    l.Image = QImage(l.BaseWidth, l.BaseHeight, QImage::Format_ARGB32);
    l.Image.fill(Qt::red);
    const QImage held = l.Image;
    QImage spare;
    layeradjust::Recompute(l, source, filters, layeradjust::Hue, change, {}, order, &spare);
    EXPECT_TRUE(l.Image == want);
    EXPECT_EQ(held.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_TRUE(spare.constBits() == held.constBits());
    // Again over the layer's own bitmap, which nothing else holds now, then over the spare.
    for (int round = 0; round < 2; ++round) {
        const uchar* bits = l.Image.constBits();
        layeradjust::Recompute(l, source, filters, layeradjust::Hue, change, {}, order);
        EXPECT_EQ(l.Image.constBits(), bits);
        EXPECT_TRUE(l.Image == want);
    }
    spare = QImage(l.BaseWidth, l.BaseHeight, QImage::Format_ARGB32);
    const uchar* spareBits = spare.constBits();
    layeradjust::Recompute(l, source, filters, layeradjust::Hue, change, {}, order, &spare);
    EXPECT_EQ(l.Image.constBits(), spareBits);
    EXPECT_TRUE(l.Image == want);
}

// Undo of one drag in a run brings back the layer and the sliders from before it.
TEST(Adjust, UndoOfOneDragInARun)
{
    Window w;
    w.TwoShapes();
    mForm& f = *w.f;
    f.RefreshLayerPanel();
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    const auto drag = [&](CtlScroll2* sl, int to) {
        emit sl->MouseDown(b, sh, x, y);
        sl->setValue(int16_t(to));
        emit sl->Change(arg);
        emit sl->MouseUp(b, sh, x, y);
    };
    drag(f.ui.HUEscroll, 50);
    const QImage afterHue = f.Doc.Layers[1].Image;
    drag(f.ui.SaturationScroll, 80);
    ASSERT_FALSE(f.Doc.Layers[1].Image == afterHue);
    f.UndoStep();
    EXPECT_TRUE(f.Doc.Layers[1].Image == afterHue);
    EXPECT_EQ(f.ui.HUEscroll->Value(), 50);
    EXPECT_EQ(f.ui.SaturationScroll->Value(), 40);
    f.RedoStep();
    EXPECT_EQ(f.ui.SaturationScroll->Value(), 80);
    EXPECT_EQ(f.ui.HUEscroll->Value(), 50);
}

// A drag's start shares the layer's bitmap instead of copying it, and the drag's one new
// bitmap reuses the memory of the one an undone drag left for redo.
TEST(Adjust, DragsShareTheirStartAndReuseMemoryLetGo)
{
    namespace pool = platform::bitmappool;
    struct Pooled {
        Pooled() { pool::SetMinBytesForTest(1); pool::Release(); }
        ~Pooled() { pool::Release(); pool::SetMinBytesForTest(0); }
    } pooled;
    Window w;
    w.TwoShapes();
    mForm& f = *w.f;
    const QImage original = f.Doc.Layers[1].Image;
    ASSERT_EQ(original.format(), QImage::Format_ARGB32);
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    ClsFilters filters;
    const auto drag = [&](int to) {
        emit f.ui.HUEscroll->MouseDown(b, sh, x, y);
        EXPECT_EQ(f.AdjustDragBase().constBits(), f.Doc.Layers[1].Image.constBits());
        f.ui.HUEscroll->setValue(int16_t(to));
        emit f.ui.HUEscroll->Change(arg);
        QApplication::processEvents();
        emit f.ui.HUEscroll->MouseUp(b, sh, x, y);
        QImage want = original;
        filters.HUEColor(want, float(layeradjust::HueArgument(to)));
        EXPECT_TRUE(f.Doc.Layers[1].Image == want) << to;
    };
    drag(20);
    const int allocations = pool::Allocations();
    f.UndoStep();
    ASSERT_TRUE(f.Doc.Layers[1].Image == original);
    drag(30);
    EXPECT_EQ(pool::Allocations(), allocations);
    DIBSave fresh;
    IconDocument copy = f.Doc;
    render::RenderDocument(copy, fresh, filters);
    EXPECT_EQ(f.View().Bitmap, fresh.Bitmap);
}

// A drag acts on the layer it started on, wherever that layer moves in the stack; once the
// layer is gone, replaced or no longer selected, the drag's recomputation and its release change
// no layer.
TEST(Adjust, DragKeepsToItsLayer)
{
    enum Event { Nothing, Raised, OtherSelected, Removed, Replaced };
    struct Case {
        const char* name;
        Event event;
        int runLayer;  // where the drag's layer is afterwards; -1: nowhere it may be changed
    } cases[] = {
        {"left alone", Nothing, 1},
        {"moved down the stack, still selected", Raised, 0},
        {"another layer selected", OtherSelected, -1},
        {"removed", Removed, -1},
        {"its bitmap replaced", Replaced, -1},
    };
    int16_t b = 1, sh = 0;
    float x = 0, y = 0;
    bool arg = false;
    ClsFilters filters;
    for (const Case& c : cases) {
        Window w;
        w.TwoShapes();
        mForm& f = *w.f;
        QCoreApplication::sendPostedEvents();
        const QImage dragged = f.Doc.Layers[1].Image;
        emit f.ui.HUEscroll->MouseDown(b, sh, x, y);
        f.ui.HUEscroll->setValue(30);
        emit f.ui.HUEscroll->Change(arg);  // recomputed once the event loop runs
        switch (c.event) {
        case Raised:
            std::swap(f.Doc.Layers[0], f.Doc.Layers[1]);
            f.Doc.SelectedLayer = 0;
            break;
        case OtherSelected: f.Doc.SelectedLayer = 0; break;
        case Removed:
            f.Doc.Layers.pop_back();
            f.Doc.SelectedLayer = 0;
            break;
        case Replaced: f.Doc.Layers[1].Image = dragged.mirrored(true, false); break;
        case Nothing: break;
        }
        const std::vector<IconLayer> before = f.Doc.Layers;
        QCoreApplication::sendPostedEvents();
        f.ui.HUEscroll->setValue(40);
        emit f.ui.HUEscroll->Change(arg);
        emit f.ui.HUEscroll->MouseUp(b, sh, x, y);
        for (int i = 0; i < f.Doc.LayerCount(); ++i) {
            const IconLayer& l = f.Doc.Layers[size_t(i)];
            if (i == c.runLayer) {
                QImage want = dragged;
                filters.HUEColor(want, 140);
                EXPECT_TRUE(l.Image == want) << c.name;
                EXPECT_EQ(l.Hue, 40) << c.name;
            } else {
                EXPECT_TRUE(l.Image == before[size_t(i)].Image) << c.name << " layer " << i;
                EXPECT_EQ(l.Hue, 0) << c.name << " layer " << i;
            }
        }
    }
}

TEST(Adjust, AdjustLayerPixelsKinds)
{
    Window w;
    w.TwoShapes();
    mForm& f = *w.f;
    f.ui.CtlScroll23->setValue(9);
    f.ui.CtlScroll22->setValue(41);
    const QImage base = f.Doc.Layers[1].Image;
    ClsFilters filters;
    struct Case {
        int16_t kind;
        std::function<void(QImage&)> expect;
    } cases[] = {
        {3, [&](QImage& i) { filters.EraseColor(i, 12, 8, 0); }},
        {4, [&](QImage& i) { filters.Smooth(i, 80); }},
        {5, [&](QImage& i) { filters.Sharpen(i, 80); }},
        {6, [&](QImage& i) { filters.EraseTool(nullptr, i, 12, 8, 9, 20, false); }},
        {9, [](QImage&) {}},
    };
    for (const Case& c : cases) {
        QImage src = base;
        float x = 11.5f, y = 8.4f;  // rounds to 12, 8
        bool flag = false;
        f.AdjustLayerPixels(c.kind, src, x, y, flag);
        QImage expect = base;
        c.expect(expect);
        EXPECT_TRUE(f.Doc.Layers[1].Image == expect) << c.kind;
        EXPECT_TRUE(src == base) << c.kind;  // the source is left as it was
    }
    EXPECT_EQ(qAlpha(f.Doc.Layers[1].Image.pixel(12, 8)), qAlpha(base.pixel(12, 8)));
}

// ---- resize slider ----

TEST(Resize, DragAndRelease)
{
    struct Case {
        int w, h, offset;
        float dw, dh;  // drawn size during the drag
        int bw, bh;    // bitmap after the release
    } cases[] = {
        {100, 50, 10, 110, 55, 110, 55},
        {64, 64, -14, 50, 50, 50, 50},
        {40, 80, -7, 36.5f, 73, 36, 73},   // half a pixel: to the even neighbour
        {20, 10, -50, 1, 1, 1, 1},         // never collapses
        {30, 30, 0, 30, 30, 30, 30},       // a drag back to the start still resamples
    };
    for (const Case& c : cases) {
        Window w(128, 128);
        mForm& f = *w.f;
        f.Doc.Layers = {Shape(c.w, c.h, 5, 6)};
        f.Doc.SelectedLayer = 0;
        const std::vector<IconLayer> before = f.Doc.Layers;
        int16_t b = 1, s = 0;
        float x = 0, y = 0;
        bool arg = false;
        emit f.ui.ScaleScroll->MouseDown(b, s, x, y);
        // Intermediate positions first: the result depends only on the start and the last.
        for (int off : {c.offset / 2, c.offset}) {
            f.ui.ScaleScroll->setValue(int16_t(50 + off));
            emit f.ui.ScaleScroll->Change(arg);
        }
        const IconLayer& l = f.Doc.Layers[0];
        EXPECT_FLOAT_EQ(l.Width, c.dw) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(l.Height, c.dh) << c.w << "x" << c.h;
        EXPECT_EQ(l.Image.size(), QSize(c.w, c.h));
        EXPECT_EQ(f.ui.ScaleValue->text(), QString::number(c.offset));
        emit f.ui.ScaleScroll->MouseUp(b, s, x, y);
        EXPECT_EQ(l.Image.size(), QSize(c.bw, c.bh)) << c.w << "x" << c.h;
        EXPECT_EQ(l.BaseWidth, c.bw);
        EXPECT_FLOAT_EQ(l.Width, c.dw);
        EXPECT_EQ(l.Left, 5);
        EXPECT_EQ(l.Top, 6);
        EXPECT_EQ(l.OldWidth, l.Width);
        EXPECT_EQ(f.ui.ScaleScroll->Value(), 50);
        EXPECT_EQ(f.ui.ScaleValue->text(), QStringLiteral("0"));
        EXPECT_EQ(f.History.UndoPos(), 1);
        EXPECT_EQ(f.Resizing.FocusShapeShown, -1);
        EXPECT_FALSE(l.HitRegion.isEmpty());
        w.Undo(1);
        ExpectSameLayers(f.Doc.Layers, before, "resize undo");
    }
}

// Shrinking fine detail on the slider: a one-pixel checkerboard turns an even grey. A draw that
// only interpolates between neighbours leaves moire bands of near black and near white.
TEST(Resize, ShrinkingACheckerboardGivesEvenGrey)
{
    for (int offset : {-42, -50, -35}) {
        Window w(128, 128);
        mForm& f = *w.f;
        IconLayer l = Shape(100, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) l.Image.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
        f.Doc.Layers = {l};
        f.Doc.SelectedLayer = 0;
        int16_t b = 1, s = 0;
        float x = 0, y = 0;
        bool arg = false;
        emit f.ui.ScaleScroll->MouseDown(b, s, x, y);
        f.ui.ScaleScroll->setValue(int16_t(50 + offset));
        emit f.ui.ScaleScroll->Change(arg);
        emit f.ui.ScaleScroll->MouseUp(b, s, x, y);
        const QImage& r = f.Doc.Layers[0].Image;
        ASSERT_EQ(r.size(), QSize(100 + offset, 100 + offset));
        double sum = 0, sum2 = 0;
        int transparent = 0;
        for (int py = 0; py < r.height(); ++py)
            for (int px = 0; px < r.width(); ++px) {
                const double g = qGray(r.pixel(px, py));
                sum += g;
                sum2 += g * g;
                transparent += qAlpha(r.pixel(px, py)) != 255;
            }
        const double n = double(r.width()) * r.height(), mean = sum / n;
        EXPECT_NEAR(mean, 127.5, 1.0) << offset;
        EXPECT_LT(std::sqrt(sum2 / n - mean * mean), 2.0) << offset;
        EXPECT_EQ(transparent, 0) << offset;
    }
}

TEST(Resize, FocusFrameLivesOnTheCanvas)
{
    Window w;
    EXPECT_EQ(w.f->ui.FocusShape->parentWidget(), w.f->ui.Scene);
    w.f->ShowFocusFrame(10, 20, 30, 40);
    EXPECT_EQ(w.f->ui.FocusShape->geometry(), QRect(8, 18, 34, 44));
    w.f->ui.Scene->show();
    const QImage shown = w.f->ui.Scene->grab().toImage();
    EXPECT_LT(qGray(shown.pixel(8, 30)), 100);  // the frame's dotted left edge
    w.f->Resizing.FocusShapeShown = -1;
    w.f->ScaleScroll_FocusEvent();
    EXPECT_FALSE(w.f->ui.FocusShape->isVisible());
    EXPECT_EQ(w.f->Resizing.FocusShapeShown, 0);
}

// ---- page background and the colour dialog ----

TEST(PageColor, DialogNoColorAndModified)
{
    Window w;
    mForm& f = *w.f;
    f.Doc.Layers = {Shape(20, 20)};
    int32_t shownWith = 0;
    int32_t answer = 0x000000FF;
    ModDialogColor::setDialogHook([&](int32_t initial, bool) {
        shownWith = initial;
        return answer;
    });
    f.WhiteColor_Click();
    EXPECT_EQ(shownWith, -1);
    EXPECT_EQ(uint32_t(f.Doc.PageColor), 0xFFFF0000u);
    EXPECT_EQ(f.Doc.Modified, -1);
    EXPECT_EQ(f.ui.WhiteColor->Image.pixel(5, 5), 0xFFFF0000u);
    // Outside the 3-pixel margin: white ground, the first row of squares from x = 5.
    EXPECT_EQ(f.ui.WhiteColor->Image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(f.ui.WhiteColor->Image.pixel(1, 7) & 0xFFFFFF, 0xE6E6E6u);
    EXPECT_EQ(f.History.UndoPos(), 0);
    // Cancel changes nothing; the same colour again is no change.
    f.Doc.Modified = 0;
    answer = -1;
    f.WhiteColor_Click();
    answer = 0x000000FF;
    f.WhiteColor_Click();
    EXPECT_EQ(uint32_t(f.Doc.PageColor), 0xFFFF0000u);
    EXPECT_EQ(f.Doc.Modified, 0);
    // "No colour": transparent page, swatch without fill, no undo step.
    f.Nocolor_MouseDown();
    EXPECT_EQ(f.Doc.PageColor, 0);
    EXPECT_EQ(f.Doc.Modified, -1);
    EXPECT_EQ(f.History.UndoPos(), 0);
    EXPECT_NE(f.ui.WhiteColor->Image.pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(f.ui.WhiteColor->Image.pixel(0, 0) & 0xFFFFFF, 0x464646u);
    // Without a document the colour is kept for the next page and nothing is marked.
    f.Doc.DocumentOpen = 0;
    f.Doc.Modified = 0;
    f.WhiteColor_Click();
    EXPECT_EQ(uint32_t(f.Doc.PageColor), 0xFFFF0000u);
    EXPECT_EQ(f.Doc.Modified, 0);
    // The drawing-colour swatches use the same dialog and keep their opacity.
    f.ui.ColorOpacity->setValue(50);
    answer = 0x00123456;
    f.ForeColorOLE_DblClick(1);
    EXPECT_EQ(f.ColorSlots[1], colorslots::Make(colorslots::AlphaFromPercent(50), 0x56, 0x34, 0x12));
    ModDialogColor::setDialogHook({});

    const auto& custom = ModDialogColor::CustomColors();
    EXPECT_TRUE(ModDialogColor::CustomColorsReady());
    EXPECT_EQ(custom[0], 0u);
    EXPECT_EQ(custom[1], 0u);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    for (size_t i = 2; i < 16; ++i)
        EXPECT_EQ(custom[i], uint32_t(face.red() | face.green() << 8 | face.blue() << 16)) << i;
}

TEST(PageColor, SplitRGB)
{
    struct Case {
        int64_t c;
        uint8_t r, g, b;
    } cases[] = {{0x123456, 0x56, 0x34, 0x12}, {0, 0, 0, 0}, {0xFFFFFF, 255, 255, 255}, {0x0000FF, 255, 0, 0}};
    for (const Case& c : cases) {
        uint8_t r = 1, g = 1, b = 1;
        ModDialogColor::SplitRGB(c.c, r, g, b);
        EXPECT_EQ(r, c.r) << c.c;
        EXPECT_EQ(g, c.g) << c.c;
        EXPECT_EQ(b, c.b) << c.c;
    }
}

// The real dialog: Qt's own, our 16 custom colours handed to it and read back, cancel is -1.
TEST(PageColor, RealDialogKeepsCustomColoursForTheRun)
{
    // Qt's settings file shared by every Qt program stays untouched (the test main points the
    // user's config folder into a temporary folder).
    const QString shared = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/QtProject.conf");
    ASSERT_FALSE(qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
    QFile::remove(shared);
    QWidget owner;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(d->currentColor(), QColor(0x30, 0x20, 0x10));
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::black));
        EXPECT_EQ(QColorDialog::customColor(15),
                  QApplication::palette().color(QPalette::Active, QPalette::Button));
        QColorDialog::setCustomColor(5, QColor(0, 0, 255));  // the user defines a colour
        d->setCurrentColor(QColor(255, 0, 0));
        d->accept();
        checked = true;
    });
    EXPECT_EQ(ModDialogColor::ShowColorDialog(&owner, 0x102030, true), 0x0000FF);
    EXPECT_TRUE(checked);
    EXPECT_EQ(ModDialogColor::CustomColors()[5], 0xFF0000u);

    checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QColorDialog::customColor(5), QColor(0, 0, 255));
        d->reject();
        checked = true;
    });
    EXPECT_EQ(ModDialogColor::ShowColorDialog(&owner, -1, true), -1);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(QFile::exists(shared));
}
