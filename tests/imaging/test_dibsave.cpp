/*
 * Checks the lifecycle of a DIBSave buffer. CreateBlankMemory takes the height before the width
 * and picks ARGB32 or RGB888 by format code. ClearScreen overwrites pixels, while DrawBackground
 * blends. Destroy may be called repeatedly and keeps the stored pixel sizes, and a side below 1
 * leaves no image.
 */
#include "imaging/DIBSave.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(DIBSave, CreateClearDestroyForEachFormat)
{
    struct Case { int32_t code; QImage::Format fmt; };
    const Case cases[] = {{DIBSave::PixelFormat32bppARGB, QImage::Format_ARGB32},
                          {DIBSave::PixelFormat24bppRGB, QImage::Format_RGB888}};
    for (const auto& c : cases) {
        DIBSave b;
        // The arguments are height 10 then width 30, giving the 30 x 10 image that the size checks
        // expect.
        b.CreateBlankMemory(10, 30, c.code);
        ASSERT_TRUE(b.holdsImage());
        EXPECT_EQ(b.Bitmap.format(), c.fmt);
        EXPECT_EQ(b.Bitmap.size(), QSize(30, 10));
        EXPECT_EQ(b.PixelWidth, 30);
        EXPECT_EQ(b.PixelHeight, 10);
        // A fresh ARGB32 buffer reads as transparent 0, but RGB888 has no alpha, so its corner
        // reads as opaque black.
        EXPECT_EQ(b.Bitmap.pixelColor(29, 9).rgba(), c.fmt == QImage::Format_ARGB32 ? 0u : 0xFF000000u);

        b.ClearScreen(static_cast<int32_t>(0xFF102030u));
        EXPECT_EQ(b.Bitmap.pixelColor(0, 0).rgba(), 0xFF102030u);

        b.Destroy();
        b.Destroy();
        EXPECT_FALSE(b.holdsImage());
        EXPECT_EQ(b.PixelWidth, 30);
        EXPECT_EQ(b.PixelHeight, 10);
    }
}

TEST(DIBSave, ClearScreenReplacesWithoutBlending)
{
    DIBSave b;
    b.CreateBlankMemory(4, 4, DIBSave::PixelFormat32bppARGB);
    {
        QPainter g(&b.Bitmap);
        g.fillRect(0, 0, 4, 4, Qt::red);
    }
    b.ClearScreen(0);
    EXPECT_EQ(b.Bitmap.pixel(2, 2), 0u);
    // An alpha of 0x80 over a transparent pixel gives alpha 128, which shows that DrawBackground
    // composes rather than replaces.
    b.DrawBackground(static_cast<int32_t>(0x80FFFFFFu));  // blends
    EXPECT_EQ(qAlpha(b.Bitmap.pixel(1, 1)), 128);
}

TEST(DIBSave, RecreateAndStoredProperties)
{
    DIBSave b;
    EXPECT_FALSE(b.FirstL());
    b.Destroy();  // on a fresh instance
    b.CreateBlankMemory(8, 8, DIBSave::PixelFormat32bppARGB);
    b.CreateBlankMemory(2, 3, DIBSave::PixelFormat32bppARGB);
    EXPECT_EQ(b.Bitmap.size(), QSize(3, 2));
    b.setWidth(2.5f);
    // 2.5 stores 2 and 3.5 stores 4, so halves go to the even neighbour; the value survives a
    // later CreateBlankMemory.
    EXPECT_EQ(b.Width(), 2.0f);
    b.setWidth(3.5f);
    EXPECT_EQ(b.Width(), 4.0f);
    b.CreateBlankMemory(5, 5, DIBSave::PixelFormat32bppARGB);
    EXPECT_EQ(b.Width(), 4.0f);
    b.setFirstL(true);
    EXPECT_TRUE(b.FirstL());
    // Sizes below 1 hold nothing and do not crash.
    b.CreateBlankMemory(0, 5, DIBSave::PixelFormat32bppARGB);
    EXPECT_FALSE(b.holdsImage());
    b.ClearScreen(-1);
}
