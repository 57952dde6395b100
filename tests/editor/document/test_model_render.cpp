// Document model and composition on small fixtures.
#include "editor/document/IconLayer.h"
#include "editor/document/PagePixel.h"
#include "editor/document/Render.h"
#include "editor/document/UndoHistory.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "TestSupport.h"

#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

IconLayer SolidLayer(int x, int y, int w, int h, QRgb argb, float opacity = 1.0f)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, argb);
    l.Left = float(x);
    l.Top = float(y);
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Opacity = opacity;
    return l;
}

IconDocument Page(int w, int h)
{
    IconDocument d;
    d.PageWidth = w;
    d.PageHeight = h;
    d.DocumentOpen = -1;
    return d;
}

}  // namespace

TEST(Composition, OpacityHiddenLayersAndStackOrder)
{
    IconDocument d = Page(4, 4);
    d.Layers.push_back(SolidLayer(0, 0, 4, 4, 0xFF0000FF));        // opaque blue, bottom
    d.Layers.push_back(SolidLayer(0, 0, 2, 2, 0xFFFF0000, 0.4f));  // red at 40 %
    d.Layers.push_back(SolidLayer(2, 2, 2, 2, 0xFF00FF00));        // green, hidden
    d.Layers.back().Visible = 0;
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(d, view, filters);
    ASSERT_EQ(view.Bitmap.format(), QImage::Format_ARGB32);
    ASSERT_EQ(view.Bitmap.size(), QSize(4, 4));
    const QRgb mixed = view.Bitmap.pixel(0, 0);
    EXPECT_NEAR(qRed(mixed), 102, 2);
    EXPECT_NEAR(qBlue(mixed), 153, 2);
    EXPECT_EQ(qAlpha(mixed), 255);
    EXPECT_EQ(view.Bitmap.pixel(3, 3), 0xFF0000FFu);  // the hidden green is skipped

    // A lone 40 % layer keeps 40 % of its alpha; the uncovered page stays transparent.
    IconDocument e = Page(3, 1);
    e.Layers.push_back(SolidLayer(0, 0, 1, 1, 0xFFFFFFFF, 0.4f));
    render::RenderDocument(e, view, filters);
    EXPECT_NEAR(qAlpha(view.Bitmap.pixel(0, 0)), 102, 1);
    EXPECT_EQ(view.Bitmap.pixel(2, 0), 0u);
}

TEST(Composition, BaseSizeAndScaledRectangle)
{
    // Only the top-left BaseWidth x BaseHeight pixels are drawn, scaled into the rectangle.
    IconDocument d = Page(4, 4);
    IconLayer l = SolidLayer(0, 0, 4, 4, 0xFF00FF00);
    QPainter(&l.Image).fillRect(0, 0, 1, 1, QColor(255, 0, 0));
    l.BaseWidth = 1;
    l.BaseHeight = 1;
    d.Layers.push_back(l);
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(d, view, filters);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(view.Bitmap.pixel(x, y), 0xFFFF0000u) << x << "," << y;
}

TEST(Composition, ClipRuleFollowsTheLayerDirectlyBelow)
{
    // A clip-path layer at 0 covering the page's left half (rounded square 30 x 60 at 0, 0).
    auto build = [](bool hideLayer1, bool hideLayer0) {
        ClsFilters filters;
        IconDocument d = Page(60, 60);
        d.Layers.push_back(SolidLayer(0, 0, 30, 60, 0xFF000000));
        d.Layers[0].HasClipPath = -1;
        if (hideLayer0) d.Layers[0].Visible = 0;
        d.Layers.push_back(SolidLayer(0, 0, 60, 60, 0xFFFF0000));
        if (hideLayer1) d.Layers[1].Visible = 0;
        d.Layers.push_back(SolidLayer(0, 0, 60, 60, 0xFF00FF00));
        DIBSave view;
        render::RenderDocument(d, view, filters);
        return view.Bitmap.copy();
    };
    // Layer 1 is clipped, and the clip stays for layer 2.
    QImage a = build(false, false);
    EXPECT_EQ(a.pixel(15, 30), 0xFF00FF00u);
    EXPECT_EQ(a.pixel(45, 30), 0u);
    // The corner of the rounded square is clipped away too.
    EXPECT_EQ(a.pixel(0, 0), 0xFF000000u);  // layer 0 itself shows there
    // Hiding layer 1 removes the clip from layer 2 as well.
    QImage b = build(true, false);
    EXPECT_EQ(b.pixel(45, 30), 0xFF00FF00u);
    // Hiding the clip layer itself keeps the clipping.
    QImage c = build(false, true);
    EXPECT_EQ(c.pixel(45, 30), 0u);
    EXPECT_EQ(c.pixel(15, 30), 0xFF00FF00u);
}

TEST(Composition, TwoClipLayersIntersect)
{
    ClsFilters filters;
    IconDocument d = Page(60, 60);
    d.Layers.push_back(SolidLayer(0, 0, 40, 60, 0xFF000000));
    d.Layers[0].HasClipPath = -1;
    d.Layers.push_back(SolidLayer(0, 0, 60, 30, 0xFF0000FF));
    d.Layers[1].HasClipPath = -1;
    d.Layers.push_back(SolidLayer(0, 0, 60, 60, 0xFF00FF00));
    DIBSave view;
    render::RenderDocument(d, view, filters);
    EXPECT_EQ(view.Bitmap.pixel(20, 15), 0xFF00FF00u);
    EXPECT_EQ(view.Bitmap.pixel(50, 15), 0u);            // outside the first square
    EXPECT_EQ(view.Bitmap.pixel(20, 45), 0xFF000000u);   // outside the second: layer 0 shows
    EXPECT_FALSE(d.Layers[1].ClipPath.isEmpty());        // the record keeps the rebuilt path
}

TEST(Composition, GuardsPageSizeAndNoSelection)
{
    IconDocument d = Page(0, -3);
    double zoom = 1.0;
    d.Layers.push_back(SolidLayer(0, 0, 2, 2, 0xFFFFFFFF));
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(d, view, filters);
    EXPECT_EQ(d.PageWidth, 1);
    EXPECT_EQ(d.PageHeight, 1);
    EXPECT_EQ(view.Bitmap.size(), QSize(1, 1));
    EXPECT_FALSE(render::SelectionFrame(d, zoom, 100, 100, 0.5, 0.5).has_value());
    d.SelectedLayer = 7;  // stale index
    EXPECT_FALSE(render::SelectionFrame(d, zoom, 100, 100, 0.5, 0.5).has_value());
    d.SelectedLayer = 0;
    zoom = 2;
    // left = 0.5 * (100 - 1 * 2) + 0 = 49
    EXPECT_EQ(*render::SelectionFrame(d, zoom, 100, 100, 0.5, 0.5), QRect(49, 49, 4, 4));
}

TEST(Canvas, ScrollRatioRoundsToTenthsAndNeverDividesByZero)
{
    struct Case {
        int value, max;
        double ratio;
    } cases[] = {{4, 9, 0.4}, {3, 7, 0.4}, {5, 10, 0.5}, {0, 10, 0.0}, {10, 10, 1.0}, {1, 20, 0.1}, {0, 0, 0.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(render::ScrollRatio(c.value, c.max), c.ratio) << c.value << "/" << c.max;
}

TEST(Canvas, TransparentPageBackgroundBandsAndBorder)
{
    IconDocument d = Page(10, 10);
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(d, view, filters);
    // Origin 1,1 on the canvas so the border at -1 stays visible; ratios 0.
    QImage canvas(50, 50, QImage::Format_RGB32);
    render::SceneGeometry geo = render::ComputeScene(10, 10, 1.0, 50, 50, 0, 10, 0, 10);
    EXPECT_EQ(geo.x0, 0);
    geo.x0 = geo.y0 = 1;
    render::PaintScene(canvas, d, view.Bitmap, geo, 1.0f);
    auto at = [&](int x, int y) { return canvas.pixel(x + 1, y + 1) & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(4, 4), 0xFFFFFFu);
    EXPECT_EQ(at(5, 0), 0xF0F0F0u);
    EXPECT_EQ(at(9, 4), 0xF0F0F0u);
    EXPECT_EQ(at(0, 5), 0xF0F0F0u);
    EXPECT_EQ(at(5, 5), 0xFFFFFFu);
    EXPECT_EQ(at(12, 3), 0x808080u);  // right band
    EXPECT_EQ(at(3, 29), 0x808080u);  // bottom band
    // Border one pixel outside the page: black at alpha 200 over grey / the band.
    const QRgb border = canvas.pixel(0, 0);
    EXPECT_LT(qRed(border), 40);
    EXPECT_LT(qRed(canvas.pixel(11 + 1 - 1, 5 + 1)), 40);  // x = 10 on the page's right
    // A coloured page fills with its colour instead.
    d.PageColor = int32_t(0xFF336699u);
    render::PaintScene(canvas, d, view.Bitmap, geo, 1.0f);
    EXPECT_EQ(at(5, 0), 0x336699u);
}

TEST(Canvas, PageOriginFollowsRatioAndCentresSmallPages)
{
    // Start values Max 10 / Value 5 centre a small page; Value 0 puts it at the left edge.
    render::SceneGeometry c = render::ComputeScene(100, 50, 1.0, 300, 200, 5, 10, 5, 10);
    EXPECT_EQ(c.x0, 100);
    EXPECT_EQ(c.y0, 75);
    render::SceneGeometry l = render::ComputeScene(100, 50, 1.0, 300, 200, 0, 10, 5, 10);
    EXPECT_EQ(l.x0, 0);
    // zoom 20: z2 = 10; zoomed size 2000
    render::SceneGeometry z = render::ComputeScene(100, 50, 20.0, 300, 200, 0, 0, 0, 0);
    EXPECT_EQ(z.zw, 2000);
    EXPECT_EQ(z.z2, 10);
    EXPECT_EQ(z.x0, 0);
}

TEST(DocumentModel, SnapshotsShareImagesAndRestore)
{
    IconDocument d = Page(8, 8);
    d.Layers.push_back(SolidLayer(0, 0, 8, 8, 0xFF112233));
    d.Layers.push_back(SolidLayer(1, 1, 4, 4, 0xFF445566));
    d.SelectedLayer = 1;
    UndoSnapshot s = undo::Capture(d, false);
    EXPECT_EQ(s.LayerCount, 2);
    EXPECT_EQ(s.SelectedLayer, 1);
    EXPECT_EQ(s.Layers[0].Image.constBits(), d.Layers[0].Image.constBits());
    // Changing one layer detaches only that one.
    d.Layers[1].Image.setPixel(0, 0, 0xFFFFFFFF);
    EXPECT_NE(s.Layers[1].Image.constBits(), d.Layers[1].Image.constBits());
    EXPECT_EQ(s.Layers[0].Image.constBits(), d.Layers[0].Image.constBits());
    EXPECT_EQ(s.Layers[1].Image.pixel(0, 0), 0xFF445566u);
    d.Layers.pop_back();
    d.SelectedLayer = -1;
    undo::Apply(d, s, false);
    EXPECT_EQ(d.LayerCount(), 2);
    EXPECT_EQ(d.SelectedLayer, 1);
    EXPECT_EQ(d.Layers[1].Image.pixel(0, 0), 0xFF445566u);

    d.Layers[0].Hue = 9;
    d.Layers[0].Contrast = 1;
    d.ResetLayerAdjust(0);
    d.ResetLayerAdjust(-1);  // no layer: ignored
    EXPECT_EQ(d.Layers[0].Hue, 0);
    EXPECT_EQ(d.Layers[0].Contrast, 50);
    EXPECT_EQ(d.Layers[0].Brightness, 50);
    EXPECT_EQ(d.Layers[0].Saturation, 40);
}

namespace {

// A layer of random pixels (every alpha from 0 to 255), placed and scaled at random.
IconLayer RandomLayer(std::mt19937& rng, int pageW, int pageH)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    IconLayer l;
    // Now and then a large one, drawn at up to twice its size and running off the page; on a wide
    // page often a wide one stretched by a few pixels, its right part on the page.
    const bool wide = pageW >= 1000 && pick(0, 1) == 0;
    const bool large = !wide && pick(0, 5) == 0;
    const int w = wide ? pick(900, 1100) : large ? pick(40, 150) : pick(1, 40);
    const int h = wide ? pick(10, 40) : large ? pick(40, 150) : pick(1, 40);
    l.Image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = pick(0, 4) == 0 ? 255 : pick(0, 255);
            l.Image.setPixel(x, y, qRgba(pick(0, 255), pick(0, 255), pick(0, 255), a));
        }
    l.BaseWidth = w;
    l.BaseHeight = h;
    const bool scaled = pick(0, 3) == 0;
    const int reach = large ? 2 * std::max(w, h) : 60;
    l.Width = scaled ? float(pick(1, reach)) : float(w);
    l.Height = scaled ? float(pick(1, reach)) : float(h);
    l.Left = float(pick(large ? -w : -20, pageW)) + (pick(0, 1) ? 0.5f : 0.0f);
    l.Top = float(pick(large ? -h : -20, pageH));
    if (wide) {
        l.Width = float(w + pick(1, 15));
        l.Left = float(pageW - int(l.Width) + pick(-10, 10));
    }
    const float opacities[] = {1.0f, 1.0f, 0.5f, 0.73f, 0.2f, 0.0f};
    l.Opacity = opacities[pick(0, 5)];
    l.Visible = pick(0, 6) == 0 ? 0 : -1;
    return l;
}

// Largest difference of one channel between two images of one size.
int MaxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(a.constScanLine(y))[x];
            const QRgb q = reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

}  // namespace

// The kept composition against drawing every layer onto a fresh page, through random changes:
// pixels of one layer again and again (the held composites), detached or written in place as
// told to the compositor (on stretched layers too), every pixel of a layer, moves,
// opacity, visibility, insertions, removals and several layers at once, on pages where some
// layers clip the layers above them to rounded squares (moved, resized, hidden, turned on and
// off). Under every memory budget: the whole
// default, none (no copies, no held composites), room for the composites and a few copies,
// and room for a few copies but not the composites.
TEST(Compositor, MatchesLayerByLayerCompositionThroughRandomChanges)
{
    enum class Budget { Default, None, CompositesAndSome, SomeCopies };
    for (Budget budget : {Budget::Default, Budget::None, Budget::CompositesAndSome, Budget::SomeCopies}) {
        std::mt19937 rng(20261214u);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        ClsFilters filters;
        int approximateSeen = 0;
        for (int trial = 0; trial < 12; ++trial) {
            // Now and then a page wide enough for a long run of a stretched layer, or tall enough
            // for the held composites to be composed part by part as changes reach them.
            const int shape = pick(0, 5);
            IconDocument d = shape == 0   ? Page(pick(1000, 1100), pick(8, 24))
                             : shape == 1 ? Page(pick(8, 24), pick(300, 420))
                                          : Page(pick(8, 64), pick(8, 64));
            const int n = pick(1, 7);
            for (int i = 0; i < n; ++i) d.Layers.push_back(RandomLayer(rng, d.PageWidth, d.PageHeight));
            // Most pages have a clip layer or two.
            for (int k = pick(0, 2); k > 0; --k) d.Layers[size_t(pick(0, n - 1))].HasClipPath = -1;
            const qint64 pageBytes = qint64(d.PageWidth) * d.PageHeight * 4;
            const qint64 someCopies = qint64(3) * 20 * 20 * 4;  // about three layers of the random sizes
            render::Compositor c(budget == Budget::Default             ? render::Compositor::kDefaultBudget
                                 : budget == Budget::None              ? 0
                                 : budget == Budget::CompositesAndSome ? 3 * pageBytes + someCopies
                                                                       : pageBytes + std::min(someCopies, 2 * pageBytes - 4));
            const auto listening = d.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
            QImage straight;
            int favourite = pick(0, n - 1);
            // A wide or tall page takes mostly strokes in place, each recomposing a small part far along.
            const bool widePage = d.PageWidth >= 1000 || d.PageHeight >= 300;
            for (int step = 0; step < (widePage ? 160 : 40); ++step) {
                const QRect changed = c.Compose(d, filters);
                c.CopyStraight(changed, straight);
                DIBSave reference;
                render::RenderDocument(d, reference, filters);
                const QString where = QStringLiteral("budget %1 trial %2 step %3").arg(int(budget)).arg(trial).arg(step);
                if (c.Approximate()) {
                    ++approximateSeen;
                    // Premultiplied: off by rounding only (straight values of faint pixels magnify it).
                    EXPECT_LE(MaxChannelDifference(c.Page(), reference.Bitmap.convertToFormat(
                                                                 QImage::Format_ARGB32_Premultiplied)),
                              2)
                        << where.toStdString();
                    c.CopyStraight(c.Settle(), straight);
                    EXPECT_FALSE(c.Approximate());
                }
                ASSERT_TRUE(straight == reference.Bitmap) << where.toStdString();
                ASSERT_TRUE(c.Page().convertToFormat(QImage::Format_ARGB32) == reference.Bitmap) << where.toStdString();

                const int count = d.LayerCount();
                if (count == 0) {
                    d.Layers.push_back(RandomLayer(rng, d.PageWidth, d.PageHeight));
                    continue;
                }
                favourite = std::min(favourite, count - 1);
                const int index = pick(0, 3) ? favourite : pick(0, count - 1);
                IconLayer& l = d.Layers[size_t(index)];
                switch (widePage && pick(0, 3) ? 12 : pick(0, 13)) {
                case 0: l.Left += float(pick(-3, 3)); l.Top += float(pick(-3, 3)); break;
                case 11:  // a clip layer turned on or off, or resized
                    if (pick(0, 1)) l.HasClipPath = l.HasClipPath ? 0 : -1;
                    else l.Width = std::max(1.0f, l.Width + float(pick(-4, 4)));
                    break;
                case 1: l.Opacity = float(pick(0, 10)) / 10.0f; break;
                case 2: l.Visible = l.Visible ? 0 : -1; break;
                case 3: d.Layers.insert(d.Layers.begin() + pick(0, count), RandomLayer(rng, d.PageWidth, d.PageHeight)); break;
                case 4: d.Layers.erase(d.Layers.begin() + pick(0, count - 1)); break;
                case 5: std::swap(d.Layers.front(), d.Layers.back()); break;
                case 6: { QImage copy = l.Image; l.Image = copy; } break;  // the same pixels
                case 7:  // a colour adjustment: every pixel, detached or in place
                    if (pick(0, 1)) l.Image = l.Image.copy();
                    l.Image.invertPixels();
                    break;
                case 12:
                case 13: {
                    // A stroke written in place, as the canvas writes it: a few pixels around the
                    // layer pixel shown at a page pixel, the compositor told first.
                    const QPoint at = render::LayerPixel(l, {pick(0, d.PageWidth - 1), pick(0, d.PageHeight - 1)});
                    const QRect r = QRect(at - QPoint(pick(0, 2), pick(0, 2)), QSize(pick(1, 4), pick(1, 4))) &
                                    l.Image.rect();
                    const QRgb colour = qRgba(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255));
                    d.Layers.Write(index, r, [&l, &r, colour] {
                        for (int y = r.top(); y <= r.bottom(); ++y)
                            for (int x = r.left(); x <= r.right(); ++x) l.Image.setPixel(x, y, colour);
                    });
                    break;
                }
                default: {
                    // A stroke: a few pixels of the layer, detached or in place.
                    if (pick(0, 1)) l.Image = l.Image.copy();
                    for (int k = pick(1, 4); k > 0; --k)
                        l.Image.setPixel(pick(0, l.Image.width() - 1), pick(0, l.Image.height() - 1),
                                         qRgba(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255)));
                    break;
                }
                }
            }
        }
        // The held composites were exercised where the budget holds them.
        if (budget == Budget::Default || budget == Budget::CompositesAndSome) EXPECT_GT(approximateSeen, 10);
        else EXPECT_EQ(approximateSeen, 0);
    }
}

// A page with a rounded background (a clip-path layer, as a rounded style makes it) between a
// plain bottom layer and two layers that reach past its corners: a change composes only its
// own rectangle, under the clip (a pixel in a corner the rounding cuts off changes nothing
// shown), a composition with nothing changed composes nothing, and moving the background or
// hiding the layer that brings its clip in recomposes what the clip covered. Each page is the
// one a fresh composition makes.
TEST(Compositor, APageWithAClipLayerComposesOnlyWhatChanged)
{
    ClsFilters filters;
    IconDocument d = Page(96, 96);
    d.Layers.push_back(SolidLayer(0, 0, 96, 96, qRgba(250, 250, 250, 255)));
    d.Layers.push_back(SolidLayer(0, 0, 96, 96, qRgba(40, 90, 200, 255)));
    d.Layers.back().HasClipPath = -1;
    d.Layers.push_back(SolidLayer(-10, -10, 60, 60, qRgba(200, 30, 30, 200), 0.8f));
    d.Layers.push_back(SolidLayer(50, 50, 46, 46, qRgba(20, 200, 30, 255)));
    render::Compositor c;
    const auto expectFresh = [&](const char* after) {
        c.Settle();
        DIBSave reference;
        render::RenderDocument(d, reference, filters);
        EXPECT_TRUE(c.Page().convertToFormat(QImage::Format_ARGB32) == reference.Bitmap) << after;
        return reference.Bitmap;
    };
    EXPECT_EQ(c.Compose(d, filters), QRect(0, 0, 96, 96));
    const QImage first = expectFresh("composed whole");
    // The corners of the layers above are cut off: the background itself shows there.
    EXPECT_EQ(first.pixel(1, 1), qRgba(40, 90, 200, 255));
    EXPECT_EQ(first.pixel(95, 95), qRgba(40, 90, 200, 255));
    EXPECT_TRUE(c.Compose(d, filters).isEmpty()) << "nothing changed";

    // Layer pixel (11, 11) lands on page pixel (1, 1), outside the rounding; (40, 40) inside.
    for (const QPoint p : {QPoint(11, 11), QPoint(40, 40), QPoint(41, 40)}) {
        d.Layers[2].Image.setPixel(p, qRgba(0, 0, 0, 255));
        EXPECT_EQ(c.Compose(d, filters), QRect(p - QPoint(10, 10), QSize(1, 1)));
        const QImage page = expectFresh("a pixel changed");
        EXPECT_EQ(page.pixel(p - QPoint(10, 10)) == first.pixel(p - QPoint(10, 10)), p == QPoint(11, 11));
    }
    // The same layer again and again, as a stroke changes it (the held composites).
    for (int k = 0; k < 4; ++k) {
        d.Layers[2].Image.setPixel(20 + k, 30, qRgba(255, 255, 0, 255));
        EXPECT_EQ(c.Compose(d, filters), QRect(10 + k, 20, 1, 1));
        expectFresh("a stroke's step");
    }
    d.Layers[1].Left += 3;
    d.Layers[1].Top -= 2;
    c.Compose(d, filters);
    // Its square no longer reaches the bottom rows, nor lets the layer above in there.
    EXPECT_EQ(expectFresh("the background moved").pixel(95, 95), qRgba(250, 250, 250, 255));
    d.Layers[2].Visible = 0;  // the clip comes in only with the layer right above
    c.Compose(d, filters);
    EXPECT_EQ(expectFresh("the clip's first layer hidden").pixel(95, 95), qRgba(20, 200, 30, 255));
    d.Layers[2].Visible = -1;
    d.Layers[1].HasClipPath = 0;
    c.Compose(d, filters);
    EXPECT_EQ(expectFresh("the clip turned off").pixel(95, 95), qRgba(20, 200, 30, 255));
}

// A stretched layer cut by the page's edge or by the changed rectangle, where a page pixel's
// centre falls exactly on the border of two source pixels: each pass (drawn straight at first,
// from a premultiplied copy once it has changed, kept through an insertion) gives the pixels
// of a composition from scratch.
TEST(Compositor, AStretchedLayerCutAtASourcePixelBorderComposesAsFromScratch)
{
    struct Case {
        QSize page, image;
        QRect drawn;
        float opacity;
    };
    const Case cases[] = {
        {{30, 5}, {28, 5}, {-25, 0, 51, 5}, 1.0f},
        {{48, 51}, {108, 39}, {-108, -28, 186, 56}, 0.5f},
        {{42, 49}, {30, 36}, {-5, -10, 231, 14}, 1.0f},
        {{14, 50}, {28, 36}, {-12, -21, 25, 99}, 0.5f},
    };
    ClsFilters filters;
    for (const Case& k : cases) {
        IconDocument d = Page(k.page.width(), k.page.height());
        d.Layers.push_back(SolidLayer(0, 0, k.page.width(), k.page.height(), qRgba(10, 20, 30, 255)));
        IconLayer l = SolidLayer(k.drawn.x(), k.drawn.y(), k.image.width(), k.image.height(), 0, k.opacity);
        for (int y = 0; y < k.image.height(); ++y)
            for (int x = 0; x < k.image.width(); ++x) l.Image.setPixel(x, y, qRgba(x * 9, y * 7, 255 - x, 255));
        l.Width = float(k.drawn.width());
        l.Height = float(k.drawn.height());
        d.Layers.push_back(l);
        render::Compositor c;
        const auto expectFresh = [&](const char* after) {
            DIBSave reference;
            render::RenderDocument(d, reference, filters);
            c.Settle();
            EXPECT_TRUE(c.Page().convertToFormat(QImage::Format_ARGB32) == reference.Bitmap)
                << k.image.width() << "x" << k.image.height() << " drawn " << k.drawn.width() << "x"
                << k.drawn.height() << ", " << after;
        };
        c.Compose(d, filters);
        expectFresh("composed whole");
        d.Layers[1].Image.setPixel(k.image.width() / 2, k.image.height() / 2, qRgba(1, 2, 3, 255));
        c.Compose(d, filters);
        expectFresh("a pixel changed");
        d.Layers.push_back(SolidLayer(0, 0, 1, 1, qRgba(200, 0, 0, 255)));
        c.Compose(d, filters);
        expectFresh("a layer inserted");
    }
}

// One layer of one colour, with opacity, over a transparent page: the same pixels whichever
// way it is composed (drawn straight onto a fresh page, through the kept composition with a
// premultiplied copy of the layer, or without one under a budget too small for copies), and
// whatever its size, a single pixel too.
TEST(Compositor, AnOpaqueColourWithOpacityComposesAlikeOnEveryPath)
{
    ClsFilters filters;
    const QRgb colours[] = {qRgba(200, 100, 51, 255), qRgba(13, 250, 127, 255), qRgba(90, 33, 201, 180)};
    const float opacities[] = {1.0f, 0.9f, 0.5f, 0.33f, 0.07f};
    const QSize sizes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}};
    for (const QRgb colour : colours) {
        for (const float opacity : opacities) {
            QRgb first = 0;
            for (const QSize size : sizes) {
                for (const bool stretched : {false, true}) {
                    IconDocument d = Page(4, 4);
                    d.Layers.push_back(SolidLayer(0, 0, size.width(), size.height(), colour, opacity));
                    if (stretched) d.Layers[0].Width = d.Layers[0].Height = 4.0f;  // drawn over the page
                    const std::string where = QStringLiteral("colour %1 opacity %2 size %3x%4%5")
                                                  .arg(colour, 8, 16)
                                                  .arg(double(opacity))
                                                  .arg(size.width())
                                                  .arg(size.height())
                                                  .arg(stretched ? QStringLiteral(" stretched") : QString())
                                                  .toStdString();
                    DIBSave whole;
                    render::RenderDocument(d, whole, filters);
                    QImage copies, straight;
                    render::Compositor withCopies;
                    render::Compositor withoutCopies(0);
                    withCopies.CopyStraight(withCopies.Compose(d, filters), copies);
                    withoutCopies.CopyStraight(withoutCopies.Compose(d, filters), straight);
                    const QRgb p = whole.Bitmap.pixel(0, 0);
                    if (!first) first = p;
                    EXPECT_EQ(copies.pixel(0, 0), p) << where;
                    EXPECT_EQ(straight.pixel(0, 0), p) << where;
                    EXPECT_EQ(p, first) << where;
                }
            }
        }
    }
}

// A page large enough to be composed in bands of rows across the cores: the same pixels as one
// pass, for layers at their own size (banded) and a scaled one among them (one pass), with
// copies and without, after changes of one layer and then of the other that cross the bands;
// and with the lower layer a clip layer, so that the upper one is drawn under its rounded square
// band by band.
TEST(Compositor, LargePageComposedInBandsMatchesOnePass)
{
    std::mt19937 rng(7u);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto noise = [&](int w, int h) {
        QImage i(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(i.scanLine(y));
            for (int x = 0; x < w; ++x) row[x] = qRgba(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 3) ? 255 : pick(0, 255));
        }
        return i;
    };
    ClsFilters filters;
    for (const bool scaled : {false, true})
    for (const bool clip : {false, true}) {
        for (const qint64 budget : {render::Compositor::kDefaultBudget, qint64(0)}) {
            IconDocument d = Page(1400, 1500);
            d.Layers.push_back(SolidLayer(-7, 3, 1300, 1490, qRgba(20, 90, 200, 255)));
            d.Layers.back().Image = noise(1300, 1490);
            d.Layers.back().HasClipPath = clip ? -1 : 0;
            d.Layers.push_back(SolidLayer(100, -40, 900, 1200, qRgba(0, 0, 0, 0), 0.6f));
            d.Layers.back().Image = noise(900, 1200);
            d.Layers.back().Left = 100.5f;
            if (scaled) d.Layers.back().Width = 1203;
            render::Compositor c(budget);
            for (int step = 0; step < 4; ++step) {
                QImage got;
                c.CopyStraight(c.Compose(d, filters), got);
                DIBSave reference;
                render::RenderDocument(d, reference, filters);
                ASSERT_TRUE(got == reference.Bitmap)
                    << "scaled " << scaled << " clip " << clip << " budget " << budget << " step " << step;
                // Rows across every band of one layer, then of the other, changed in place.
                IconLayer& l = d.Layers[size_t(step / 2)];
                for (int y = 0; y < l.Image.height(); y += 3)
                    reinterpret_cast<QRgb*>(l.Image.scanLine(y))[pick(0, l.Image.width() - 1)] = qRgba(255, 255, 0, 128);
            }
        }
    }
}
