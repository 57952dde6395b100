#include "TestSupport.h"
#include "controls/CtlCaptions.h"
#include "controls/CtlImageStore.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Leftmost, topmost and bottommost pixel with any alpha inside rect; -1 when none.
struct Ink {
    int left = -1, top = -1, bottom = -1;
};
Ink inkIn(const QImage& img, QRect rect)
{
    Ink ink;
    rect &= img.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

QVariantMap dialogCaption(const QString& text, bool hideImage)
{
    return {{"Caption", text},
            {"DisplayImage", hideImage},
            {"FontName", "Verdana"},
            {"FontSize", 8.25},
            {"ForeColor", 0x808080},
            {"IMG", ":/controls/caption_tip.png"}};
}

}  // namespace

TEST(CtlCaptions, TipImageAndTextPlacement)
{
    struct Row {
        bool hideImage;
        bool withImg;
        bool imageDrawn;
    };
    for (Row r : {Row{false, true, true}, Row{true, true, false}, Row{false, false, false}}) {
        CtlCaptions c;
        c.resize(289, 41);
        QVariantMap bag = dialogCaption("Import the icon width and height you wish.", r.hideImage);
        if (!r.withImg) bag.remove("IMG");
        c.ReadProperties(bag);
        const QImage& s = c.surface();
        ASSERT_EQ(s.size(), QSize(289, 41));
        // The tip image lies at (0, 2), 20 x 20.
        EXPECT_EQ(inkIn(s, QRect(0, 0, 20, 41)).left >= 0, r.imageDrawn) << r.hideImage << r.withImg;
        if (r.imageDrawn) {
            EXPECT_GT(qAlpha(s.pixel(10, 12)), 200);
        }
        // The text starts at x 20 in every case, in the fore colour.
        const Ink text = inkIn(s, QRect(20, 0, 269, 41));
        EXPECT_GE(text.left, 20);
        EXPECT_LE(text.left, 23);
        EXPECT_GE(text.top, 5);
    }
}

// Text wraps inside the control: nothing is drawn in its last columns, where a word running
// past the edge would be cut.
TEST(CtlCaptions, TextWrapsInsideTheControl)
{
    const QString texts[] = {
        QString("What's MPVF format? ") + QChar(10) +
            "The MPVF format is Vellumcraft software document. Vellumcraft's native format, stores an image "
            "with support for most imaging options available in Vellumcraft.",
        "MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM",
    };
    for (const QString& text : texts)
        for (int w : {289, 337, 377}) {
            CtlCaptions c;
            c.resize(w, 80);
            c.ReadProperties(dialogCaption(text, true));
            const QImage& s = c.surface();
            EXPECT_EQ(inkIn(s, QRect(w - 2, 0, 2, 80)).left, -1) << w << " " << text.left(10).toStdString();
            EXPECT_GE(inkIn(s, QRect(20, 0, w - 20, 80)).bottom, 20) << "wrapped onto a second line";
        }
}

TEST(CtlCaptions, LineFeedWrapsToTwoLines)
{
    CtlCaptions c;
    c.resize(337, 73);
    c.ReadProperties(dialogCaption("Save Icon Document? ", true));
    const Ink one = inkIn(c.surface(), c.rect());
    c.setCaption(QString("Save Icon Document? ") + QChar(10) + "Save the icon document as MPVF format?");
    const Ink two = inkIn(c.surface(), c.rect());
    ASSERT_GE(one.top, 0);
    EXPECT_GT(two.bottom - two.top, (one.bottom - one.top) + 8);
}

TEST(CtlCaptions, PropertiesFontSizeAndImages)
{
    CtlCaptions c;
    EXPECT_EQ(c.FontSize(), 8);  // design size 8.25
    c.setFontSize(9);
    EXPECT_EQ(c.FontSize(), 9);
    EXPECT_EQ(c.strip(), nullptr);

    QTemporaryDir dir;
    const QString red = dir.filePath("red.png"), blue = dir.filePath("blue.png");
    testsupport::solidImage(20, 20, 0xFFFF0000).save(red);
    testsupport::solidImage(40, 40, 0xFF0000FF).save(blue);
    c.setTipImage(red);
    c.setTipImage("");  // ignored: the image and the name stay
    EXPECT_EQ(c.TipImage(), red);
    ASSERT_NE(c.strip(), nullptr);
    EXPECT_EQ(c.strip()->Cell(0).pixel(5, 5), 0xFFFF0000u);
    // A newly chosen image is the one drawn (cell 0), scaled to 20 x 20.
    c.setTipImage(blue);
    EXPECT_EQ(c.strip()->Cell(0).pixel(19, 19), 0xFF0000FFu);

    // Round trip through the design data.
    const QVariantMap out = c.WriteProperties();
    EXPECT_EQ(out.value("FontSize").toFloat(), 9.0f);
    EXPECT_TRUE(out.value("IMG").toByteArray().startsWith("\x89PNG"));
    CtlCaptions back;
    back.ReadProperties(out);
    EXPECT_EQ(back.FontSize(), 9);
    EXPECT_EQ(back.TipImage(), blue);
    EXPECT_EQ(back.strip()->Cell(0).pixel(3, 3), 0xFF0000FFu);
}

TEST(CtlImageStore, DrawingOpacityAndDesignData)
{
    CtlImageStore store;
    store.ReadProperties({{"iWidth", 38}, {"iHeight", 38}, {"IMG", ":/controls/info_warning38.png"}});
    ASSERT_TRUE(store.strip() && store.strip()->HasBitmap());

    auto drawn = [&](std::optional<double> opacity) {
        QImage target = testsupport::solidImage(60, 60, 0x00000000);
        if (opacity)
            store.Drawing(&target, 15, 25, 38, 38, *opacity);
        else
            store.Drawing(&target, 15, 25, 38, 38);
        return target;
    };
    // (34, 53) lies in the white exclamation dot, inside the opaque triangle.
    EXPECT_EQ(qAlpha(drawn(std::nullopt).pixel(34, 54)), 255);
    EXPECT_EQ(qAlpha(drawn(0.0).pixel(34, 54)), 0);
    EXPECT_NEAR(qAlpha(drawn(0.4).pixel(34, 54)), 102, 2);
    EXPECT_EQ(qAlpha(drawn(std::nullopt).pixel(14, 54)), 0);  // nothing left of x 15

    // A 32-pixel cell is the default: not stored, read back as 32.
    CtlImageStore small;
    small.ReadProperties({{"IMG", ":/controls/info_sign48.png"}});
    const QVariantMap out = small.WriteProperties();
    EXPECT_FALSE(out.contains("iWidth"));
    EXPECT_FALSE(out.contains("iHeight"));
    CtlImageStore back;
    back.ReadProperties(out);
    EXPECT_EQ(back.ImageWidth(), 32);
    EXPECT_EQ(back.strip()->CellWidth(), 32);

    // An empty name leaves the image in place.
    store.setInformationImage("");
    EXPECT_TRUE(store.strip()->HasBitmap());
}
