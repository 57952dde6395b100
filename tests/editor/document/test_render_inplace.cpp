// The compositor told of a write into a layer's bitmap in place: it recomposes that rectangle
// without comparing images, and a bitmap that was replaced instead still comes out right.
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "platform/BitmapPool.h"

#include <gtest/gtest.h>

namespace {

IconLayer Layer(int x, int y, int side, QRgb argb, float opacity)
{
    IconLayer l;
    l.Image = QImage(side, side, QImage::Format_ARGB32);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) l.Image.setPixel(i, j, (argb & 0x00FFFFFFu) | (uint32_t((i * 9 + j * 5) % 256) << 24));
    l.Left = float(x);
    l.Top = float(y);
    l.Width = l.Height = float(side);
    l.BaseWidth = l.BaseHeight = side;
    l.Opacity = opacity;
    return l;
}

QImage Fresh(const IconDocument& doc)
{
    IconDocument copy = doc;
    DIBSave view;
    ClsFilters filters;
    render::RenderDocument(copy, view, filters);
    return view.Bitmap;
}

QImage Page(const render::Compositor& c)
{
    QImage out;
    c.CopyStraight(c.Page().rect(), out);
    return out;
}

void Paint(QImage& img, const QRect& r, QRgb argb)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) img.setPixel(x, y, argb);
}

}  // namespace

TEST(CompositorInPlace, TakesTheAnnouncedRectangleAndCatchesReplacedBitmaps)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 48;
    doc.Layers = {Layer(0, 0, 48, 0xFF2040, 1.0f), Layer(6, 5, 32, 0x40FF60, 0.7f), Layer(10, 12, 30, 0x3060FF, 0.6f),
                  Layer(2, 3, 40, 0xC0C020, 0.5f)};
    render::Compositor c;
    ClsFilters filters;
    c.Compose(doc, filters);
    QImage& img = doc.Layers[1].Image;
    const QImage shared = img;  // someone else holds the bitmap: the first write copies it

    struct Step {
        QRect rect;
        bool replace;  // the bitmap is replaced by another one between the two writes
    };
    const Step steps[] = {{{3, 4, 5, 6}, false}, {{20, 1, 4, 4}, false}, {{0, 0, 2, 2}, true},
                          {{24, 23, 6, 6}, false}, {{8, 9, 3, 3}, false}};
    for (const Step& s : steps) {
        // Two writes before one composition add up.
        for (int k = 0; k < 2; ++k) {
            const QRect r = s.rect.translated(k * 2, k);
            c.WillChange(1, img, r);
            Paint(img, r, 0x80FFFFFFu - uint32_t(k));
            if (k == 0 && s.replace) img = Layer(0, 0, 32, 0x303030u, 1.0f).Image;
        }
        const QRect changed = c.Compose(doc, filters);
        if (!s.replace) {
            EXPECT_TRUE(changed.contains(s.rect.translated(6, 5)));
            EXPECT_TRUE(changed.contains(s.rect.translated(8, 6)));
        }
        c.Settle();
        EXPECT_EQ(Page(c), Fresh(doc)) << s.rect.x() << "," << s.rect.y();
    }
    EXPECT_NE(shared.pixel(4, 5), img.pixel(4, 5));
}

// A bitmap written in place and then replaced by one that reuses its memory (a recycling pool
// hands the same buffer back): the compositor sees the replacement, not a write in place.
TEST(CompositorInPlace, CatchesAReplacementInRecycledMemory)
{
    platform::bitmappool::SetMinBytesForTest(1);
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 40;
    doc.Layers = {Layer(0, 0, 40, 0xFF2040, 1.0f), Layer(4, 4, 32, 0x40FF60, 1.0f)};
    QImage& img = doc.Layers[1].Image;
    img = platform::bitmappool::Take(img.size(), img.format());
    img.fill(0xFF102030u);
    render::Compositor c;
    ClsFilters filters;
    c.Compose(doc, filters);
    const uchar* const before = img.constBits();
    c.WillChange(1, img, QRect(2, 2, 3, 3));
    Paint(img, QRect(2, 2, 3, 3), 0xFFFFFFFFu);
    img = QImage();  // back to the pool
    img = platform::bitmappool::Take(QSize(32, 32), QImage::Format_ARGB32);
    img.fill(0xFF00FF00u);
    c.Compose(doc, filters);
    EXPECT_EQ(Page(c), Fresh(doc)) << "recycled: " << (img.constBits() == before);
    platform::bitmappool::Release();
    platform::bitmappool::SetMinBytesForTest(0);
}

// A write announced, then the stack changed before the composition (layers inserted, the
// records moved to new memory, the written one among them): the compositor keeps nothing of
// the bitmap it was told of, and the page comes out whole.
TEST(CompositorInPlace, AWriteOutlivesTheLayerRecordsItWasToldOf)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 40;
    doc.Layers = {Layer(0, 0, 40, 0xFF2040, 1.0f), Layer(4, 4, 32, 0x40FF60, 0.8f)};
    doc.Layers.shrink_to_fit();
    render::Compositor c;
    ClsFilters filters;
    c.Compose(doc, filters);
    c.WillChange(1, doc.Layers[1].Image, QRect(2, 2, 6, 6));
    Paint(doc.Layers[1].Image, QRect(2, 2, 6, 6), 0xFFFFFFFFu);
    for (int k = 0; k < 8; ++k) doc.Layers.insert(doc.Layers.begin(), Layer(k, k, 5, 0x102030u * uint32_t(k + 1), 1.0f));
    c.WillChange(9, doc.Layers[9].Image, QRect(10, 10, 2, 2));
    Paint(doc.Layers[9].Image, QRect(10, 10, 2, 2), 0xFF000000u);
    c.Compose(doc, filters);
    EXPECT_EQ(Page(c), Fresh(doc));
    // And the compositor follows the written layer at its new place from there on.
    c.WillChange(9, doc.Layers[9].Image, QRect(20, 20, 3, 3));
    Paint(doc.Layers[9].Image, QRect(20, 20, 3, 3), 0xFF00FFFFu);
    EXPECT_TRUE(c.Compose(doc, filters).contains(QRect(24, 24, 3, 3)));
    EXPECT_EQ(Page(c), Fresh(doc));
}

// A bitmap drawn a few pixels wider than it is, written in place near its right edge, on a
// plain page and above a clip layer: the rectangle recomposed holds the pixels a composition
// from scratch makes, column for column.
TEST(CompositorInPlace, AStretchedLayerWrittenInPlaceComposesAsFromScratch)
{
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped" : "plain");
        IconDocument doc;
        doc.PageWidth = 1040;
        doc.PageHeight = 24;
        doc.Layers = {Layer(0, 0, 1040, 0xFF2040, 1.0f)};
        doc.Layers[0].Image = doc.Layers[0].Image.copy(0, 0, 1040, 24);
        doc.Layers[0].Height = 24;
        doc.Layers[0].BaseHeight = 24;
        doc.Layers[0].HasClipPath = clip ? -1 : 0;
        IconLayer wide = Layer(3, 2, 20, 0x40FF60, 1.0f);
        wide.Image = QImage(1024, 20, QImage::Format_ARGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 1024; ++x) wide.Image.setPixel(x, y, qRgba(x & 255, (x >> 2) & 255, y * 12, 255));
        wide.BaseWidth = 1024;
        wide.Width = 1035;
        doc.Layers.push_back(wide);
        render::Compositor c;
        ClsFilters filters;
        c.Compose(doc, filters);
        ASSERT_EQ(Page(c), Fresh(doc));
        // A stroke down every column of the right part, one column at a time.
        QImage& img = doc.Layers[1].Image;
        int differs = 0;
        for (int x = 940; x < 1024; ++x) {
            const QRect r(x, 3 + x % 9, 1, 3);
            c.WillChange(1, img, r);
            Paint(img, r, 0xFF000000u | uint32_t(x));
            c.Compose(doc, filters);
            c.Settle();
            differs += Page(c) != Fresh(doc);
        }
        EXPECT_EQ(differs, 0);
    }
}
