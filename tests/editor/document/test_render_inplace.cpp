// The compositor told of a write into a layer's bitmap in place: it recomposes that rectangle
// without comparing images, and a bitmap that was replaced instead still comes out right.
#include "editor/document/Render.h"
#include "editor/document/UndoHistory.h"
#include "imaging/ClsFilters.h"
#include "imaging/DIBSave.h"
#include "platform/BitmapPool.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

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
    const auto listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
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
            doc.Layers.Write(1, r, [&] { Paint(img, r, 0x80FFFFFFu - uint32_t(k)); });
            if (k == 0 && s.replace) img = Layer(0, 0, 32, 0x303030u, 1.0f).Image;
        }
        const QRect changed = c.Compose(doc, filters);
        if (!s.replace) {
            EXPECT_EQ(changed, (s.rect | s.rect.translated(2, 1)).translated(6, 5));
        }
        c.Settle();
        EXPECT_EQ(Page(c), Fresh(doc)) << s.rect.x() << "," << s.rect.y();
    }
    EXPECT_NE(shared.pixel(4, 5), img.pixel(4, 5));
}

// What the compositor is told is checked against the bitmap it finds, by the bitmap's own key
// (equal keys: the same pixels), never by parts of that key: a write nobody told of after a
// told one (a pixel outside the told rectangle), a bitmap replaced by one in recycled memory,
// or a listener that never let go (a plain document) each still give the whole composition.
TEST(CompositorInPlace, WhatNobodyToldOfStillShows)
{
    struct Case {
        const char* name;
        bool listen;
        std::function<void(IconDocument&)> after;  // after a told write of (2, 2, 3, 3)
    };
    const Case cases[] = {
        {"nothing else", true, [](IconDocument&) {}},
        {"a pixel written untold", true, [](IconDocument& d) { d.Layers[1].Image.setPixel(20, 20, 0xFFFFFFFFu); }},
        {"a second write told", true,
         [](IconDocument& d) { d.Layers.Write(1, QRect(20, 20, 1, 1), [&d] { d.Layers[1].Image.setPixel(20, 20, 0xFF0000FFu); }); }},
        {"nobody listening, a pixel written untold", false,
         [](IconDocument& d) { d.Layers[1].Image.setPixel(20, 20, 0xFFFFFFFFu); }},
        {"replaced in recycled memory", true,
         [](IconDocument& d) {
             QImage& img = d.Layers[1].Image;
             img = QImage();  // back to the pool
             img = platform::bitmappool::Take(QSize(32, 32), QImage::Format_ARGB32);
             img.fill(0xFF00FF00u);
         }},
    };
    platform::bitmappool::SetMinBytesForTest(1);
    for (const Case& k : cases) {
        IconDocument doc;
        doc.PageWidth = doc.PageHeight = 40;
        doc.Layers = {Layer(0, 0, 40, 0xFF2040, 1.0f), Layer(4, 4, 32, 0x40FF60, 1.0f)};
        QImage& img = doc.Layers[1].Image;
        img = platform::bitmappool::Take(img.size(), img.format());
        img.fill(0xFF102030u);
        render::Compositor c;
        std::shared_ptr<void> listening;
        if (k.listen) listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
        ClsFilters filters;
        c.Compose(doc, filters);
        doc.Layers.Write(1, QRect(2, 2, 3, 3), [&doc] { Paint(doc.Layers[1].Image, QRect(2, 2, 3, 3), 0xFFFFFFFFu); });
        k.after(doc);
        c.Compose(doc, filters);
        EXPECT_EQ(Page(c), Fresh(doc)) << k.name;
    }
    platform::bitmappool::Release();
    platform::bitmappool::SetMinBytesForTest(0);
}

// A write told of, then the stack changed before the composition (layers inserted, the records
// moved to new memory, the written one among them): the compositor keeps nothing of the bitmap
// it was told of, and the page comes out whole.
TEST(CompositorInPlace, AWriteOutlivesTheLayerRecordsItWasToldOf)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 40;
    doc.Layers = {Layer(0, 0, 40, 0xFF2040, 1.0f), Layer(4, 4, 32, 0x40FF60, 0.8f)};
    doc.Layers.shrink_to_fit();
    render::Compositor c;
    const auto listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
    ClsFilters filters;
    c.Compose(doc, filters);
    const auto write = [&doc](int i, const QRect& r, QRgb argb) {
        doc.Layers.Write(i, r, [&doc, i, r, argb] { Paint(doc.Layers[size_t(i)].Image, r, argb); });
    };
    write(1, QRect(2, 2, 6, 6), 0xFFFFFFFFu);
    for (int k = 0; k < 8; ++k) doc.Layers.insert(doc.Layers.begin(), Layer(k, k, 5, 0x102030u * uint32_t(k + 1), 1.0f));
    write(9, QRect(10, 10, 2, 2), 0xFF000000u);
    c.Compose(doc, filters);
    EXPECT_EQ(Page(c), Fresh(doc));
    // And the compositor follows the written layer at its new place from there on.
    write(9, QRect(20, 20, 3, 3), 0xFF00FFFFu);
    EXPECT_EQ(c.Compose(doc, filters), QRect(24, 24, 3, 3));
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
        const auto listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
        ClsFilters filters;
        c.Compose(doc, filters);
        ASSERT_EQ(Page(c), Fresh(doc));
        // A stroke down every column of the right part, one column at a time.
        QImage& img = doc.Layers[1].Image;
        int differs = 0;
        for (int x = 940; x < 1024; ++x) {
            const QRect r(x, 3 + x % 9, 1, 3);
            doc.Layers.Write(1, r, [&img, &r, x] { Paint(img, r, 0xFF000000u | uint32_t(x)); });
            c.Compose(doc, filters);
            c.Settle();
            differs += Page(c) != Fresh(doc);
        }
        EXPECT_EQ(differs, 0);
    }
}

// Strokes written in place, then Undo and Redo writing their pixels back in place: the page is
// the whole composition after each, and only the stroke's part of the page is composed again.
TEST(CompositorInPlace, StrokeUndoAndRedoComposeOnlyTheirPart)
{
    IconDocument doc;
    doc.PageWidth = doc.PageHeight = 64;
    doc.Layers = {Layer(0, 0, 64, 0xFF2040, 1.0f), Layer(6, 5, 48, 0x40FF60, 0.8f), Layer(10, 12, 40, 0x3060FF, 0.6f)};
    render::Compositor c;
    const auto listening = doc.Layers.Listen([&c](int, uint64_t key) { c.LetGo(key); });
    ClsFilters filters;
    UndoHistory h;
    c.Compose(doc, filters);
    const QRect strokes[] = {{3, 4, 9, 2}, {30, 20, 5, 7}, {0, 40, 48, 3}};
    const auto check = [&](const QRect& r, const char* what) {
        const QRect changed = c.Compose(doc, filters);
        c.Settle();
        EXPECT_TRUE(r.translated(6, 5).contains(changed)) << what << " " << r.x() << "," << r.y();
        EXPECT_EQ(Page(c), Fresh(doc)) << what << " " << r.x() << "," << r.y();
    };
    for (const QRect& r : strokes) {
        IconLayer& l = doc.Layers[1];
        PixelPatch before;
        before.Keep(l.Image, r);
        doc.Layers.Write(1, r, [&l, &r] { Paint(l.Image, r, 0xC0102030u + uint32_t(r.x())); });
        check(r, "stroke");
        h.RecordStroke(doc, l.Key, before.Cropped(r));
    }
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(h.Undo(doc));
        check(strokes[k], "undo");
    }
    for (const QRect& r : strokes) {
        ASSERT_TRUE(h.Redo(doc));
        check(r, "redo");
    }
}
