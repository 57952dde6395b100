// The layer stack operations on the document model: insert, remove, reorder, flip and turn,
// merge down, replace image, and the Edit menu's enabled states.
#include "editor/document/LayerOps.h"
#include "editor/document/PagePixel.h"
#include "imaging/ClsFilters.h"
#include "TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace layerops;

namespace {

// A layer tagged by its Hue (the tag survives every move).
IconLayer Tagged(int tag, int w = 8, int h = 8, float left = 0, float top = 0)
{
    // The colour's blue byte is tag * 40, so tags up to 6 stay within a byte. Hue carries the tag
    // that Tags reads back. Drawn size equals base size, so the layer shows at its own size.
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, 0xFF000000u | unsigned(tag * 40));
    l.Left = left;
    l.Top = top;
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Hue = tag;
    return l;
}

// Layers carry tags 0 to count - 1, bottom first. selected is stored unchecked, so tests can give
// -1 or a stale index.
IconDocument Stack(int count, int selected, int pageW = 16, int pageH = 12)
{
    IconDocument d;
    d.DocumentOpen = -1;
    d.PageWidth = pageW;
    d.PageHeight = pageH;
    for (int i = 0; i < count; ++i) d.Layers.push_back(Tagged(i));
    d.SelectedLayer = int16_t(selected);
    return d;
}

std::vector<int> Tags(const IconDocument& d)
{
    std::vector<int> v;
    for (const IconLayer& l : d.Layers) v.push_back(l.Hue);
    return v;
}

// 3 x 2 with every pixel different: value = 1 + x + 3y.
QImage Asym()
{
    QImage img(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.setPixel(x, y, 0xFF000000u | unsigned(1 + x + 3 * y));
    return img;
}

// Reads the blue byte as g[y][x], so a w x h image gives h rows of w values.
std::vector<std::vector<int>> Grid(const QImage& img)
{
    std::vector<std::vector<int>> g(size_t(img.height()), std::vector<int>(size_t(img.width())));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) g[size_t(y)][size_t(x)] = int(img.pixel(x, y) & 0xFF);
    return g;
}

}  // namespace

TEST(LayerOps, ArrangeTable)
{
    // order lists the tags after Arrange, bottom first, and changed is its return value. The end
    // of Layers is the front: ToFront moves layer 0 of four to index 3. BackOne swaps the
    // selection with the layer below and follows it, so selection 2 becomes 1.
    struct Case {
        int count, sel, mode;
        bool changed;
        std::vector<int> order;
        int newSel;
    } cases[] = {
        {4, 0, ToFront, true, {1, 2, 3, 0}, 3},
        {4, 2, ToBack, true, {2, 0, 1, 3}, 0},
        {4, 3, ToFront, true, {0, 1, 2, 3}, 3},  // at the end: recorded, nothing moves
        {4, 0, BackOne, true, {0, 1, 2, 3}, 0},
        {4, 2, BackOne, true, {0, 2, 1, 3}, 1},
        {4, 1, BackOne, true, {1, 0, 2, 3}, 0},
        {4, 1, FowardOne, true, {0, 2, 1, 3}, 2},
        {4, 3, FowardOne, true, {0, 1, 2, 3}, 3},
        {1, 0, ToFront, false, {0}, 0},     // a single layer: nothing at all
        {3, -1, ToFront, false, {0, 1, 2}, -1},  // no selection
        {3, 7, BackOne, false, {0, 1, 2}, 7},    // stale index
    };
    for (const Case& c : cases) {
        IconDocument d = Stack(c.count, c.sel);
        EXPECT_EQ(Arrange(d, c.mode), c.changed) << c.sel << " mode " << c.mode;
        EXPECT_EQ(Tags(d), c.order) << c.sel << " mode " << c.mode;
        EXPECT_EQ(d.SelectedLayer, c.newSel) << c.sel << " mode " << c.mode;
    }
}

TEST(LayerOps, DeleteTable)
{
    // After a delete the selection moves to the layer below, but stays 0 at the bottom. So 1 of
    // three becomes 0, 2 becomes 1, and removing the only layer leaves -1.
    struct Case {
        int count, sel;
        bool changed;
        std::vector<int> order;
        int newSel;
    } cases[] = {
        {1, 0, true, {}, -1},
        {3, 0, true, {1, 2}, 0},
        {3, 2, true, {0, 1}, 1},
        {3, 1, true, {0, 2}, 0},
        {3, -1, false, {0, 1, 2}, -1},
        {2, 5, false, {0, 1}, 5},
    };
    for (const Case& c : cases) {
        IconDocument d = Stack(c.count, c.sel);
        EXPECT_EQ(DeleteSelected(d), c.changed) << c.count << "/" << c.sel;
        EXPECT_EQ(Tags(d), c.order) << c.count << "/" << c.sel;
        EXPECT_EQ(d.SelectedLayer, c.newSel) << c.count << "/" << c.sel;
    }
}

TEST(LayerOps, InsertTableAndNewRecord)
{
    // at is where InsertBlank puts the layer: just above the selection, or on top when none is
    // selected, so selection 1 of three gives 2. The new layer's tag reads 0 because its Hue is
    // reset.
    struct Case {
        int count, sel, at;
        std::vector<int> order;  // -1 the new layer (tag reset to hue 0 -> checked by index)
    } cases[] = {
        {0, -1, 0, {0}},
        {3, 1, 2, {0, 1, 0, 2}},
        {3, -1, 3, {0, 1, 2, 0}},
        {3, 2, 3, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        IconDocument d = Stack(c.count, c.sel, 16, 12);
        // Every existing layer gets non-default settings, so the checks below show what the new
        // layer copies: only OldLeft and OldTop, from the selected record.
        for (IconLayer& l : d.Layers) {
            l.HitRegion = QRegion(0, 0, 4, 4);
            l.HasClipPath = -1;
            l.ClipPath.addRect(0, 0, 4, 4);
            l.Left = 3;
            l.Top = 5;
            l.Opacity = 0.5f;
            l.Visible = 0;
            l.ScaleOffset = 7;
        }
        // The cache key shows whether the selected layer's image object was replaced, not merely
        // whether its pixels match.
        const qint64 selKey = c.sel >= 0 ? d.Layers[size_t(c.sel)].Image.cacheKey() : 0;
        // 10 x 6 is the drawn size, while the bitmap itself is page-sized, 16 x 12.
        ASSERT_EQ(InsertBlank(d, 10, 6), c.at);
        EXPECT_EQ(Tags(d), c.order);
        EXPECT_EQ(d.SelectedLayer, c.at);
        const IconLayer& n = d.Layers[size_t(c.at)];
        EXPECT_EQ(n.Image.size(), QSize(16, 12));  // page-sized bitmap
        EXPECT_EQ(n.Image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(n.Image.pixel(15, 11), 0u);
        EXPECT_EQ(n.Width, 10.0f);
        EXPECT_EQ(n.Height, 6.0f);
        EXPECT_EQ(n.BaseWidth, 10);
        EXPECT_EQ(n.BaseHeight, 6);
        EXPECT_EQ(n.Left, 0.0f);
        EXPECT_EQ(n.Top, 0.0f);
        // The old position comes from the copied record (0 when none was selected).
        EXPECT_EQ(n.OldLeft, c.sel >= 0 ? 3.0f : 0.0f);
        EXPECT_EQ(n.OldTop, c.sel >= 0 ? 5.0f : 0.0f);
        EXPECT_EQ(n.OldWidth, 10.0f);
        EXPECT_EQ(n.Opacity, 1.0f);
        EXPECT_EQ(n.Visible, -1);
        EXPECT_EQ(n.ScaleOffset, 0);
        EXPECT_EQ(n.HasClipPath, 0);
        EXPECT_TRUE(n.ClipPath.isEmpty());
        EXPECT_TRUE(n.HitRegion.isEmpty());  // a blank layer takes no clicks
        EXPECT_EQ(n.Contrast, 50);
        EXPECT_EQ(n.Saturation, 40);
        // The selected layer keeps its bitmap and its region.
        if (c.sel >= 0) {
            EXPECT_EQ(d.Layers[size_t(c.sel)].Image.cacheKey(), selKey);
            EXPECT_EQ(d.Layers[size_t(c.sel)].HitRegion, QRegion(0, 0, 4, 4));
        }
    }
    // A full table refuses.
    IconDocument full = Stack(0, -1);
    // Resizing to MaxLayers fills the table with default layers.
    full.Layers.resize(size_t(MaxLayers));
    EXPECT_FALSE(CanInsert(full));
    EXPECT_EQ(InsertBlank(full, 4, 4), -1);
    EXPECT_EQ(full.LayerCount(), MaxLayers);
}

TEST(LayerOps, FlipAndTurnPixelMapping)
{
    const QImage a = Asym();  // 1 2 3 / 4 5 6
    using G = std::vector<std::vector<int>>;
    EXPECT_EQ(Grid(FlipRotate(a, FlipHorizontal)), (G{{3, 2, 1}, {6, 5, 4}}));
    EXPECT_EQ(Grid(FlipRotate(a, FlipVertical)), (G{{4, 5, 6}, {1, 2, 3}}));
    // A clockwise turn makes 3 x 2 into 2 x 3: the source's left column, read bottom to top,
    // becomes the top row {4, 1}.
    EXPECT_EQ(Grid(FlipRotate(a, Rotate90CW)), (G{{4, 1}, {5, 2}, {6, 3}}));
    // The transpose would put {1, 4} on top. A counter-clockwise turn puts the right column there
    // instead, read top to bottom.
    EXPECT_EQ(Grid(FlipRotate(a, Rotate90CCW)), (G{{3, 6}, {2, 5}, {1, 4}}));  // not the transpose
    // Two flips and four quarter turns give the image back; CW undoes CCW.
    for (int mode : {FlipHorizontal, FlipVertical}) EXPECT_EQ(FlipRotate(FlipRotate(a, mode), mode), a);
    for (int mode : {Rotate90CW, Rotate90CCW}) {
        QImage t = a;
        for (int i = 0; i < 4; ++i) t = FlipRotate(t, mode);
        EXPECT_EQ(t, a);
    }
    EXPECT_EQ(FlipRotate(FlipRotate(a, Rotate90CW), Rotate90CCW), a);
}

TEST(LayerOps, TurnKeepsCornerSwapsSizeAndRebuildsRegion)
{
    IconDocument d = Stack(0, -1, 100, 100);
    IconLayer l = Tagged(1, 64, 32, 10, 20);
    l.Image.fill(0);
    l.Image.setPixel(0, 0, 0xFFFF0000);  // one opaque pixel at the top-left
    d.Layers.push_back(l);
    d.SelectedLayer = 0;
    // Turning clockwise, a pixel at (x, y) goes to (h - 1 - y, x) with h = 32, so (0, 0) lands at
    // (31, 0). Left and Top stay, and only the size swaps.
    ASSERT_TRUE(FlipRotateSelected(d, Rotate90CW));
    const IconLayer& t = d.Layers[0];
    EXPECT_EQ(t.Image.size(), QSize(32, 64));
    EXPECT_EQ(t.Width, 32.0f);
    EXPECT_EQ(t.Height, 64.0f);
    EXPECT_EQ(t.BaseWidth, 32);
    EXPECT_EQ(t.BaseHeight, 64);
    EXPECT_EQ(t.Left, 10.0f);
    EXPECT_EQ(t.Top, 20.0f);
    // Clockwise the top-left pixel goes to the top-right; the region follows it.
    EXPECT_EQ(t.Image.pixel(31, 0), 0xFFFF0000u);
    EXPECT_EQ(t.HitRegion, QRegion(31, 0, 1, 1));

    // Only the drawn part of a larger bitmap is turned: the drawn part stays what is drawn.
    IconLayer big = Tagged(2, 8, 8);
    big.Image.fill(0xFFFF0000);  // red outside the drawn 4 x 2
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) big.Image.setPixel(x, y, 0xFF0000FF);
    big.BaseWidth = 4;
    big.BaseHeight = 2;
    d.Layers = {big};
    // Had the whole 8 x 8 bitmap been flipped, the red at (7, 0) would have come to (0, 0).
    // Instead the result is 4 x 2 and blue there.
    ASSERT_TRUE(FlipRotateSelected(d, FlipHorizontal));
    EXPECT_EQ(d.Layers[0].Image.size(), QSize(4, 2));
    EXPECT_EQ(d.Layers[0].Image.pixel(0, 0), 0xFF0000FFu);

    d.SelectedLayer = -1;
    // With no selection nothing is flipped, and false comes back.
    EXPECT_FALSE(FlipRotateSelected(d, FlipHorizontal));
}

TEST(LayerOps, MergeDownGeometryOpacityAndRegion)
{
    IconDocument d = Stack(0, -1, 40, 40);
    IconLayer lower = Tagged(1, 16, 16, 0, 0);
    // Drawn at 16 x 16 from its 8 x 8 base part; the bitmap beyond the base is red.
    lower.Image = QImage(32, 32, QImage::Format_ARGB32);
    lower.Image.fill(0xFFFF0000);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lower.Image.setPixel(x, y, 0xFF00FF00);
    lower.BaseWidth = 8;
    lower.BaseHeight = 8;
    lower.HitRegion = QRegion(0, 0, 8, 8);
    lower.HasClipPath = -1;
    lower.ClipPath.addRect(0, 0, 16, 16);
    IconLayer upper = Tagged(2, 20, 20, 10, 10);
    upper.Image.fill(0xFF0000FF);
    upper.Opacity = 0.5f;
    upper.HitRegion = QRegion(0, 0, 20, 20);
    upper.Visible = 0;  // visibility plays no part
    // The union of the lower layer (0, 0, 16, 16) and the upper (10, 10, 20, 20) is 30 x 30 at (0,
    // 0). The merged layer takes that as its bitmap, drawn size and old rectangle.
    d.Layers = {Tagged(0), lower, upper};
    d.SelectedLayer = 2;
    ASSERT_TRUE(MergeDown(d));
    ASSERT_EQ(d.LayerCount(), 2);
    EXPECT_EQ(d.SelectedLayer, 1);
    const IconLayer& m = d.Layers[1];
    EXPECT_EQ(m.Image.size(), QSize(30, 30));
    EXPECT_EQ(QRectF(m.Left, m.Top, m.Width, m.Height), QRectF(0, 0, 30, 30));
    EXPECT_EQ(QRectF(m.OldLeft, m.OldTop, m.OldWidth, m.OldHeight), QRectF(0, 0, 30, 30));
    EXPECT_EQ(m.BaseWidth, 30);
    EXPECT_EQ(m.Opacity, 1.0f);
    EXPECT_EQ(m.Visible, -1);
    EXPECT_EQ(m.HasClipPath, -1);  // the lower layer's clip path stays
    // The lower region, 8 x 8 in its base, is scaled to the 16 x 16 drawn size, and the upper one
    // is moved by its offset (10, 10).
    EXPECT_EQ(m.HitRegion, QRegion(0, 0, 16, 16).united(QRegion(10, 10, 20, 20)));
    // (12, 2) lies inside the lower layer's drawn 16 but above the upper one. (25, 25) is upper
    // only: opaque blue at opacity 0.5 gives alpha 127.5.
    EXPECT_EQ(m.Image.pixel(2, 2), 0xFF00FF00u);  // lower only, its base part scaled up
    EXPECT_EQ(m.Image.pixel(12, 2), 0xFF00FF00u);
    EXPECT_NEAR(qAlpha(m.Image.pixel(25, 25)), 128, 1);  // upper at half alpha
    EXPECT_EQ(m.Image.pixel(20, 2), 0u);  // neither: never the red beyond the base
    EXPECT_EQ(m.Contrast, 50);

    // Too large to allocate, the bottom layer or no selection: nothing.
    IconDocument far = Stack(2, 1);
    // Left at 2e9 makes the union about 2e9 pixels wide, so the merge is refused and both layers
    // remain.
    far.Layers[1].Left = 2.0e9f;
    EXPECT_FALSE(MergeDown(far));
    EXPECT_EQ(far.LayerCount(), 2);
    // d now has two layers, and 0 is the bottom, with nothing to merge into.
    d.SelectedLayer = 0;
    EXPECT_FALSE(MergeDown(d));
    d.SelectedLayer = -1;
    EXPECT_FALSE(MergeDown(d));
    EXPECT_EQ(d.LayerCount(), 2);
}

// Merge Down leaves the page as it was wherever the two layers are placed and whatever size
// they are drawn at: every page pixel is composed the same before and after, exactly at
// opacity 1, within one level where the upper layer's opacity was rounded into the merge.
TEST(LayerOps, MergeDownLeavesThePageAsItWas)
{
    // Every pixel its own colour, every fifth clear so the layers below show through.
    const auto patterned = [](int w, int h, float left, float top, float width, float height, unsigned seed) {
        // Tagged makes a w x h bitmap, and width and height then set a different drawn size, so
        // each case scales. Where (x + 2y) % 5 is 0 the pixel is clear; elsewhere seed and
        // position give each pixel its own colour.
        IconLayer l = Tagged(1, w, h, left, top);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                l.Image.setPixel(x, y,
                                 (x + 2 * y) % 5 ? 0xFF000000u | (seed * 0x10101u + unsigned(x * 7 + y * 1031)) : 0u);
        l.Width = width;
        l.Height = height;
        return l;
    };
    struct Case {
        const char* name;
        IconLayer lower, upper;
        int tolerance;
    };
    IconLayer faint = patterned(16, 16, 30.5f, 20.5f, 24, 24, 9);
    faint.Opacity = 0.5f;
    const Case cases[] = {
        {"17 x 13 at half pixels under 9 x 9 drawn 27 x 27", patterned(17, 13, -3.5f, 80.5f, 17, 13, 1),
         patterned(9, 9, 10, 70, 27, 27, 2), 0},
        {"30 x 30 at (1.5, 1.5) under 20 x 20 at (0.25, 0.25)", patterned(30, 30, 1.5f, 1.5f, 30, 30, 3),
         patterned(20, 20, 0.25f, 0.25f, 20, 20, 4), 0},
        {"2:1 under 1.5x", patterned(40, 30, 50.5f, 40.5f, 20, 15, 5), patterned(10, 10, 60.5f, 35.5f, 15, 15, 6), 0},
        {"1.5x under 2:1 past the page", patterned(20, 20, 99.5f, 70.5f, 30, 30, 7),
         patterned(30, 30, 85.5f, 88.5f, 15, 15, 8), 0},
        {"at half opacity, 1.5x", patterned(20, 20, 29.5f, 18.5f, 20, 20, 10), faint, 1},
    };
    // tolerance is the most any byte of a composed pixel may change: 0 at full opacity, and 1
    // where the upper layer's 0.5 opacity was rounded into the merged bitmap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconDocument d = Stack(0, -1, 120, 100);
        // An opaque 120 x 100 layer under both fills the whole page, so every composed pixel has
        // something beneath the two layers.
        IconLayer below = Tagged(0, 120, 100);
        below.Image.fill(0xFF336699u);
        d.Layers = {below, c.lower, c.upper};
        d.SelectedLayer = 2;
        ClsFilters filters;
        // Holds the page as composed before the merge, one value per pixel, row by row.
        std::vector<uint32_t> before;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) before.push_back(render::ComposedPixel(d, filters, {x, y}));
        ASSERT_TRUE(MergeDown(d));
        const IconLayer& m = d.Layers[1];
        // After the merge the layer is drawn at its bitmap's own size and at a whole-pixel
        // position, so no second scaling or half-pixel offset reaches the page.
        EXPECT_EQ(QSizeF(m.Width, m.Height), QSizeF(m.BaseWidth, m.BaseHeight));  // drawn at its own size
        EXPECT_EQ(QPointF(m.Left, m.Top), QPointF(int(m.Left), int(m.Top)));  // at whole pixels
        int changed = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                // A pixel counts as changed when any of its four bytes differs by more than
                // tolerance.
                const uint32_t was = before[size_t(y * 120 + x)], now = render::ComposedPixel(d, filters, {x, y});
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((was >> shift) & 0xFF) - int((now >> shift) & 0xFF)) > c.tolerance) {
                        ++changed;
                        break;
                    }
            }
        EXPECT_EQ(changed, 0);
    }
}

TEST(LayerOps, ReplaceImageCentresOnThreePages)
{
    // With a 10 x 8 page and a 4 x 2 image, the bitmap is 30 x 24, three pages each way, placed at
    // (-10, -8) so the page is its middle. The image is centred at ((30 - 4) / 2, (24 - 2) / 2) =
    // (13, 11), so (12, 11) stays clear.
    IconDocument d = Stack(1, 0, 10, 8);
    const QImage img = testsupport::solidImage(4, 2, 0xFF123456);
    ASSERT_TRUE(ReplaceImage(d, img, 4, 2));
    const IconLayer& l = d.Layers[0];
    EXPECT_EQ(l.Image.size(), QSize(30, 24));
    EXPECT_EQ(QRectF(l.Left, l.Top, l.Width, l.Height), QRectF(-10, -8, 30, 24));
    EXPECT_EQ(l.Image.pixel(13, 11), 0xFF123456u);
    EXPECT_EQ(l.Image.pixel(12, 11), 0u);
    EXPECT_EQ(l.HitRegion, QRegion(13, 11, 4, 2));
}

TEST(LayerOps, EditMenuEnablingTable)
{
    // want lists cutCopy, layerEdit, back, front, merge, paste. Back is off at the bottom and
    // front at the top, and merge needs a visible layer below. A hidden selection turns everything
    // off, and a clip path leaves only merge. Paste is on here only with a clipboard, an open
    // document and no selection.
    struct Case {
        const char* name;
        int count, sel;
        bool visible, clip, belowVisible, docOpen, clipboard;
        EditMenuState want;  // cutCopy, layerEdit, back, front, merge, paste
    } cases[] = {
        {"no selection", 3, -1, true, false, true, true, true, {false, false, false, false, false, true}},
        {"bottom of three", 3, 0, true, false, true, true, false, {true, true, false, true, false, false}},
        {"middle", 3, 1, true, false, true, true, false, {true, true, true, true, true, false}},
        {"top", 3, 2, true, false, true, true, false, {true, true, true, false, true, false}},
        {"single", 1, 0, true, false, true, true, false, {true, true, false, false, false, false}},
        {"hidden", 3, 1, false, false, true, true, false, {false, false, false, false, false, false}},
        {"clip path", 3, 1, true, true, true, true, false, {false, false, false, false, true, false}},
        {"layer below hidden", 3, 1, true, false, false, true, false, {true, true, true, true, false, false}},
        {"no document", 0, -1, true, false, true, false, true, {false, false, false, false, false, false}},
        {"stale index", 2, 4, true, false, true, true, false, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        IconDocument d = Stack(c.count, c.sel);
        d.DocumentOpen = c.docOpen ? -1 : 0;
        // Only an index within the table is set up, so the stale-index case writes nothing and
        // EditMenu sees the index as given.
        if (c.sel >= 0 && c.sel < c.count) {
            d.Layers[size_t(c.sel)].Visible = c.visible ? -1 : 0;
            d.Layers[size_t(c.sel)].HasClipPath = c.clip ? -1 : 0;
            if (c.sel > 0) d.Layers[size_t(c.sel - 1)].Visible = c.belowVisible ? -1 : 0;
        }
        EXPECT_EQ(EditMenu(d, c.clipboard), c.want) << c.name;
    }
}

// The layer toolbar's buttons and the order pop-up, from the same function as the menu.
TEST(LayerOps, LayerToolbarStateTable)
{
    // The fields after belowVisible are remove, hide, shown, order, merge, back, front, then clip.
    // Unlike the menu, a hidden selection keeps remove, hide, back and front, and a clip path
    // keeps order.
    struct Case {
        const char* name;
        int count, sel;
        bool visible, belowVisible;
        bool remove, hide, shown, order, merge, back, front;
        bool clip = false;
    } cases[] = {
        {"no selection", 3, -1, true, true, false, false, false, false, false, false, false},
        {"single", 1, 0, true, true, true, true, true, false, false, false, false},
        {"single hidden", 1, 0, false, true, true, true, false, false, false, false, false},
        {"bottom of two", 2, 0, true, true, true, true, true, true, false, false, true},
        {"top of three", 3, 2, true, true, true, true, true, true, true, true, false},
        {"hidden middle", 3, 1, false, true, true, true, false, false, false, true, true},
        {"layer below hidden", 3, 1, true, false, true, true, true, true, true, true, true},
        {"clip path", 2, 1, true, true, true, true, true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        IconDocument d = Stack(c.count, c.sel);
        if (c.sel >= 0) {
            d.Layers[size_t(c.sel)].Visible = c.visible ? -1 : 0;
            d.Layers[size_t(c.sel)].HasClipPath = c.clip ? -1 : 0;
            if (c.sel > 0) d.Layers[size_t(c.sel - 1)].Visible = c.belowVisible ? -1 : 0;
        }
        // false means no clipboard, which matches the EditMenu call it is compared with.
        const LayerCommandState s = LayerCommands(d, false);
        EXPECT_EQ(s.menu, EditMenu(d, false)) << c.name;
        EXPECT_EQ(s.remove, c.remove) << c.name;
        EXPECT_EQ(s.hide, c.hide) << c.name;
        EXPECT_EQ(s.shown, c.shown) << c.name;
        EXPECT_EQ(s.order, c.order) << c.name;
        EXPECT_EQ(s.merge, c.merge) << c.name;
        EXPECT_EQ(s.orderBack, c.back) << c.name;
        EXPECT_EQ(s.orderFront, c.front) << c.name;
        // Whatever the menu lets Delete remove, the toolbar's "Remove Layer" removes too.
        if (s.menu.layerEdit) {
            EXPECT_TRUE(s.remove) << c.name;
        }
    }
}

// What a document may hold, for a size and for a whole record: the drawn size exactly as
// stored, the bitmap's sides and pixels beside the others, and the layer table.
TEST(LayerOps, FitsLimitsTable)
{
    // two has two layers, and full holds MaxLayers, so any added layer goes over the table's
    // limit.
    const IconDocument two = Stack(2, 1);
    IconDocument full = Stack(1, 0);
    full.Layers.resize(size_t(MaxLayers), Tagged(0, 1, 1));
    // used is the pixel bytes already taken. At base 8192 x 8191 the record adds 8192 x 8191 x 4
    // bytes, so used = budget minus that fits exactly. At 8192 square with used 4, it does not
    // fit.
    const int64_t budget = doclimits::kMaxPixelBytes;
    auto record = [](int w, int h, float drawnW, float opacity = 1.0f) {
        IconLayer l = Tagged(1, 1, 1);
        l.BaseWidth = w;
        l.BaseHeight = h;
        l.Width = drawnW;
        l.Height = float(h);
        l.Opacity = opacity;
        return l;
    };
    struct Case {
        const char* name;
        const IconDocument& doc;
        IconLayer layer;
        int64_t used;
        bool fits;
    };
    const Case cases[] = {
        {"8192 wide", two, record(8192, 2, 8192.0f), 0, true},
        {"drawn 8192.25 wide", two, record(8192, 2, 8192.25f), 0, false},
        {"drawn below a pixel", two, record(4, 4, 0.75f), 0, false},
        {"base 8193 wide, drawn 8000", two, record(8193, 2, 8000.0f), 0, false},
        {"base pixels beyond the budget, drawn small", two, record(8192, 8192, 10.0f), 4, false},
        {"base pixels up to the budget", two, record(8192, 8191, 10.0f), budget - int64_t(8192) * 8191 * 4, true},
        {"opacity above 1", two, record(4, 4, 4.0f, 1.5f), 0, false},
        {"table full", full, record(4, 4, 4.0f), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitsLimits(c.doc, 1, c.layer, c.used), c.fits) << c.name;
        // The size-only overload has no base size or opacity, so it is checked only where drawn
        // width equals base width and opacity is 1. For example, 8192.25 over a base of 8192
        // qualifies, because int() truncates it to match.
        if (c.layer.Opacity == 1.0f && c.layer.BaseWidth == int(c.layer.Width)) {
            EXPECT_EQ(FitsLimits(c.doc, 1, c.layer.Width, c.layer.Height, c.used), c.fits) << c.name;
        }
    }
    // The second argument is the number of layers added. With 0, a full table still accepts a
    // size, while 8192.25 is refused for the size alone.
    EXPECT_FALSE(FitsLimits(two, 0, 8192.25, 2.0, 0));
    EXPECT_TRUE(FitsLimits(full, 0, 8192.0, 2.0, 0));
}
