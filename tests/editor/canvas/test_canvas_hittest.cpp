// The move tool's hit test: the top-most visible layer whose hit region holds the layer pixel
// shown at the page pixel.
#include "editor/document/HitRegion.h"
#include "editor/document/LayerOps.h"
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// An opaque w x h layer drawn into (left, top, width, height).
IconLayer Opaque(int w, int h, float left, float top, float width, float height)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, 0xFF000000u);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    return l;
}

}  // namespace

TEST(CanvasHitTest, TakesTheTopMostVisibleLayer)
{
    IconDocument doc;
    doc.PageWidth = 60;
    doc.PageHeight = 30;
    for (int i = 0; i < 3; ++i) {
        IconLayer l = Opaque(20, 20, float(i * 5), 0, 20, 20);
        hitregion::Rebuild(l);
        doc.Layers.push_back(l);
    }
    EXPECT_EQ(hitregion::TopLayerAt(doc, {12, 5}), 2);
    doc.Layers[2].Visible = 0;
    EXPECT_EQ(hitregion::TopLayerAt(doc, {12, 5}), 1);
    EXPECT_EQ(hitregion::TopLayerAt(doc, {2, 5}), 0);
    EXPECT_EQ(hitregion::TopLayerAt(doc, {40, 5}), -1);
}

// The layer hit is the one shown at the page pixel: through its drawn size and under the
// rounded square of a clip layer below it, wherever its bitmap's own region lies, also after
// the layer was moved or merged. Every pixel of the page is checked against the composition:
// the layer hit is the top-most one whose opaque pixel is drawn there; beside the page none is.
TEST(CanvasHitTest, TakesTheLayerShownAtThePixel)
{
    struct Case {
        const char* name;
        IconLayer upper;
        bool clip;  // a rounded square 100 x 100 at (50, 50) between the two
        std::function<void(IconDocument&)> then = [](IconDocument&) {};  // after the regions are built
    };
    const auto holed = [](IconLayer l) {
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) l.Image.setPixel(x, y, 0);
        return l;
    };
    const Case cases[] = {
        {"40 x 40 drawn 120 x 120", Opaque(40, 40, 30, 30, 120, 120), false},
        {"the same with a clear hole", holed(Opaque(40, 40, 30, 30, 120, 120)), false},
        {"180 x 180 drawn 45 x 45", Opaque(180, 180, 20, 20, 45, 45), false},
        {"100 x 100 drawn 50 x 50 at a tie", Opaque(100, 100, 20, 21, 50, 50), false},
        {"page-sized under a rounded square", Opaque(200, 200, 0, 0, 200, 200), true},
        {"stretched under a rounded square", Opaque(30, 30, 40, 40, 100, 100), true},
        {"running past the page's corner", holed(Opaque(60, 60, 170.5f, -20, 60, 60)), false},
        {"moved a pixel on from a half pixel", holed(Opaque(40, 40, 10.5f, 30.5f, 40, 40)), false,
         [](IconDocument& d) {
             d.Layers.back().Left += 1;  // 10.5 shows from column 10, 11.5 from 12
             d.Layers.back().Top += 1;
         }},
        {"10 x 10 drawn 20 x 20 merged down", Opaque(10, 10, 60.5f, 60, 20, 20), false,
         [holed](IconDocument& d) {
             d.Layers.insert(d.Layers.begin() + 1, holed(Opaque(30, 30, 20.5f, 21.5f, 45, 30)));
             IconLayer& mid = d.Layers[1];
             for (int y = 0; y < mid.Image.height(); ++y)
                 for (int x = 0; x < mid.Image.width(); ++x)
                     if (qAlpha(mid.Image.pixel(x, y))) mid.Image.setPixel(x, y, qRgb(100, 0, 0));
             hitregion::Rebuild(mid);
             d.SelectedLayer = 2;
             ASSERT_TRUE(layerops::MergeDown(d));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconDocument doc;
        doc.PageWidth = doc.PageHeight = 200;
        doc.Layers.push_back(Opaque(200, 200, 0, 0, 200, 200));
        if (c.clip) {
            doc.Layers.push_back(Opaque(100, 100, 50, 50, 100, 100));
            doc.Layers.back().HasClipPath = -1;
        }
        doc.Layers.push_back(c.upper);
        // Each layer of its own colour, so the composition tells which one shows.
        for (size_t i = 0; i < doc.Layers.size(); ++i) {
            IconLayer& l = doc.Layers[i];
            for (int y = 0; y < l.Image.height(); ++y)
                for (int x = 0; x < l.Image.width(); ++x)
                    if (qAlpha(l.Image.pixel(x, y))) l.Image.setPixel(x, y, qRgb(int(i) * 100, 0, 0));
            hitregion::Rebuild(l);
        }
        c.then(doc);
        render::Compositor compositor;
        ClsFilters filters;
        compositor.Compose(doc, filters);
        const QImage page = compositor.Page();
        // A merge leaves one layer fewer: the colours of the two merged belong to the one made.
        const int top = doc.LayerCount() - 1;
        int wrong = 0, beside = 0;
        for (int y = -20; y < 220; ++y)
            for (int x = -20; x < 220; ++x) {
                const int hit = hitregion::TopLayerAt(doc, {x, y});
                if (!page.rect().contains(x, y)) beside += hit != -1;
                else wrong += hit != std::min(top, qRed(page.pixel(x, y)) / 100);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(beside, 0);
    }
}
