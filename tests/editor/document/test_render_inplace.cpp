// The compositor told of a write into a layer's bitmap in place: it recomposes that rectangle
// without comparing images, and a bitmap that was replaced instead still comes out right.
#include "editor/document/Render.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"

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
        for (int k = 0; k < 2; ++k) {  // two writes before one composition add up
            const QRect r = s.rect.translated(k * 2, k);
            c.WillChange(1, img, r);
            if (s.replace && k == 0) img = Layer(0, 0, 32, 0x303030u, 1.0f).Image;  // then written in place
            else Paint(img, r, 0x80FFFFFFu - uint32_t(k));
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
