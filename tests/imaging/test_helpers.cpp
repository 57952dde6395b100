#include "TestSupport.h"
#include "imaging/ClsTools.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModMisc.h"
#include "imaging/Modmain.h"
#include "imaging/ModvxReg.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ModGdiPlus;

TEST(ModGdiPlus, Colours)
{
    EXPECT_EQ(ColorARGB(255, 0, 0, 0), -16777216);
    EXPECT_EQ(ColorARGB(0, 255, 255, 255), 16777215);
    EXPECT_EQ(static_cast<uint32_t>(ColorToARGB(255, 128)), 0x80FF0000u);
    EXPECT_EQ(static_cast<uint32_t>(SetAlpha(ColorARGB(255, 1, 2, 3), 0)), 0x00010203u);
    EXPECT_EQ(static_cast<uint32_t>(SetAlpha(ColorARGB(0, 1, 2, 3), 255)), 0xFF010203u);
}

TEST(ModGdiPlus, FilterConversion)
{
    EXPECT_EQ(ConvertFilter("PNG Files|*.png|All Images|*.png;*.ico;*.gif"),
              QString("PNG Files (*.png);;All Images (*.png *.ico *.gif)"));
    EXPECT_EQ(ConvertFilter("Icon (*.ico)|*.ico"), QString("Icon (*.ico)"));
    EXPECT_EQ(ConvertFilter(""), QString());
}

TEST(ModGdiPlus, FileDialogCancelGivesEmptyResult)
{
    setFileDialogHook([](const QString&, bool) { return QString(); });
    QString result = "stale";
    ShowFileDialog(nullptr, "PNG|*.png", result, true);
    EXPECT_TRUE(result.isEmpty());
    setFileDialogHook({});
}

TEST(ModGdiPlus, CopyToARGB)
{
    QImage rgb(4, 3, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    QImage copy;
    CopyToARGB(rgb, 4, 3, copy);
    ASSERT_EQ(copy.format(), QImage::Format_ARGB32);
    EXPECT_EQ(copy.pixel(3, 2), 0xFF0A141Eu);
    copy.setPixel(0, 0, 0);
    EXPECT_EQ(rgb.pixelColor(0, 0), QColor(10, 20, 30));  // source untouched

    // Larger than the source: what exists is copied, the rest stays transparent.
    CopyToARGB(rgb, 6, 5, copy);
    ASSERT_EQ(copy.size(), QSize(6, 5));
    EXPECT_EQ(copy.pixel(3, 2), 0xFF0A141Eu);
    EXPECT_EQ(copy.pixel(5, 4), 0u);
    EXPECT_EQ(copy.pixel(4, 0), 0u);
}

namespace {
// Top row holding a pixel of at least `minAlpha`, or -1.
int firstInkRow(const QImage& img, int minAlpha)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= minAlpha) return y;
    return -1;
}
}  // namespace

TEST(ModGdiPlus, TextShadowLiesOnePixelBelowAndLiftsTheText)
{
    auto render = [](bool shadow, uint32_t color) {
        QImage img(120, 40, QImage::Format_ARGB32);
        img.fill(0);
        QPainter g(&img);
        DrawTextPlus(g, "Hello", 4, 10, "DejaVu Sans", 12, static_cast<int32_t>(color), 0, shadow, 0, false);
        return img;
    };
    const QImage plain = render(false, 0xFFFF0000u);
    const QImage shadowed = render(true, 0xFFFF0000u);
    const int plainTop = firstInkRow(plain, 1);
    ASSERT_GE(plainTop, 0);
    // The shadow alone (the text drawn fully transparent) starts where the plain text did;
    // the text itself starts one row higher.
    EXPECT_EQ(firstInkRow(render(true, 0x00FF0000u), 1), plainTop);
    int redTop = -1;
    for (int y = 0; y < shadowed.height() && redTop < 0; ++y)
        for (int x = 0; x < shadowed.width(); ++x)
            if (qRed(shadowed.pixel(x, y)) > 200) { redTop = y; break; }
    EXPECT_EQ(redTop, plainTop - 1);
}

TEST(ModGdiPlus, DialogLines)
{
    QImage img(10, 300, QImage::Format_ARGB32);
    img.fill(0);
    {
        QPainter g(&img);
        DrawDialogLines(g, 10, 300, 50, 55);
    }
    std::vector<int> rows;
    for (int y = 0; y < 300; ++y)
        if (qAlpha(img.pixel(5, y))) rows.push_back(y);
    EXPECT_EQ(rows, (std::vector<int>{194, 244, 245}));
    EXPECT_EQ(img.pixel(5, 245), 0xFFFFFFFFu);
    EXPECT_EQ(qAlpha(img.pixel(5, 244)), 50);

    img.fill(0);
    {
        QPainter g(&img);
        DrawDialogLines(g, 10, 300, 0, 55);
    }
    int lines = 0;
    for (int y = 0; y < 300; ++y) lines += qAlpha(img.pixel(5, y)) ? 1 : 0;
    EXPECT_EQ(lines, 2);
}

TEST(ModMisc, PathHelpers)
{
    using namespace ModMisc;
    const QString sep = QDir::separator();
    EXPECT_EQ(GetFileName("/a/b.png"), "b.png");
    EXPECT_EQ(GetFileName("b.png"), "b.png");
    EXPECT_EQ(GetFileName("/a/"), "");
    EXPECT_EQ(GetFileExt("a.b.png"), "png");
    EXPECT_EQ(GetFileExt("noext"), "noext");
    EXPECT_EQ(GetFileExt("/x/a.b/c"), "c");  // a dot in a folder name is no extension
    EXPECT_EQ(GetFileExt("/x/a.b/c.ICO"), "ICO");
    EXPECT_EQ(AddBackslash("/x"), "/x" + sep);
    EXPECT_EQ(AddBackslash("/x/"), "/x/");
    EXPECT_EQ(AddBackslash(""), sep);
}

TEST(ModMisc, GeometryHelpers)
{
    using namespace ModMisc;
    float l, t, w, h;
    GetDragRect(10, 5, 2, 9, l, t, w, h);
    EXPECT_EQ(std::vector<float>({l, t, w, h}), std::vector<float>({2, 5, 8, 4}));
    GetDragRect(-3, 5, 4, 5, l, t, w, h);
    EXPECT_EQ(std::vector<float>({l, t, w, h}), std::vector<float>({0, 5, 4, 0}));

    float px = -100, py = 1000;
    ClampToView(10, 10, 4, 4, 1, 1, 2.0, px, py);  // low = 2, high = 10
    EXPECT_FLOAT_EQ(px, 2);
    EXPECT_FLOAT_EQ(py, 10);
    // The upper bound is summed in double and only then rounded to single: 3 x 0.1 plus
    // low = -0.3f gives -1.19e-8, not the 0 a single-precision sum would give.
    px = py = 5;
    ClampToView(0, 0, 3, 3, 1, 1, 0.1, px, py);
    EXPECT_FLOAT_EQ(px, -1.1920929e-08f);

    EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5.0);
}

TEST(ModMisc, BorderStyle)
{
    QFrame f;
    ModMisc::SetBorderStyle(&f, 2);
    EXPECT_EQ(f.frameShadow(), QFrame::Sunken);
    ModMisc::SetBorderStyle(&f, 1);
    EXPECT_EQ(f.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(f.frameShadow(), QFrame::Plain);
    ModMisc::SetBorderStyle(&f, 7);  // unknown kind changes nothing
    EXPECT_EQ(f.property("borderStyle").toInt(), 1);
}

TEST(Modmain, BestFit)
{
    struct Case { float sw, sh, bw, bh; int fw, fh; float xo, yo; };
    const Case cases[] = {
        {300, 150, 256, 256, 256, 128, 0, 64},
        {100, 50, 256, 256, 100, 50, 78, 103},
        {3, 2, 2, 2, 2, 1, 0, 0},
        {150, 150, 16, 16, 16, 16, 0, 0},     // tie: fit by the height
        {1000, 1, 16, 16, 16, 1, 0, 7},       // a side that would round to 0 stays 1
        {0, 1000, 16, 16, 1, 16, 7, 0},       // zero side: no division by zero
        {0, 0, 16, 16, 1, 1, 7, 7},
    };
    for (const auto& c : cases) {
        float xo = -1, yo = -1;
        int32_t fw = -1, fh = -1;
        Modmain::GetBestFitInfo(c.sw, c.sh, c.bw, c.bh, xo, yo, fw, fh);
        EXPECT_EQ(fw, c.fw) << c.sw << "x" << c.sh;
        EXPECT_EQ(fh, c.fh) << c.sw << "x" << c.sh;
        EXPECT_EQ(xo, c.xo) << c.sw << "x" << c.sh;
        EXPECT_EQ(yo, c.yo) << c.sw << "x" << c.sh;
    }
}

TEST(ModvxReg, RoundTripAndWrongTypes)
{
    testsupport::clearSettings();
    using namespace ModvxReg;
    // First run: nothing stored.
    EXPECT_EQ(GetDWord("MainLeft"), 0);
    EXPECT_EQ(GetString("ForeColor0"), "");

    SaveDWord("MainLeft", -60);
    SaveString("ForeColor0", "255,128,0,7");
    EXPECT_EQ(GetDWord("MainLeft"), -60);
    EXPECT_EQ(GetString("ForeColor0"), "255,128,0,7");

    // Wrong types read as nothing.
    EXPECT_EQ(GetDWord("ForeColor0"), 0);
    EXPECT_EQ(GetString("MainLeft"), "");
    platform::SettingsStore::writeRaw(kKeyPath, "Width", "dword", "abc");
    EXPECT_EQ(GetDWord("Width"), 0);
    // A NUL inside a text ends it.
    SaveString("ForeColor1", QString("12,3") + QChar(0) + "junk");
    EXPECT_EQ(GetString("ForeColor1"), "12,3");
    // Re-typing a value replaces the old type.
    SaveDWord("ForeColor0", 5);
    EXPECT_EQ(GetString("ForeColor0"), "");
    EXPECT_EQ(GetDWord("ForeColor0"), 5);
    // Another root reads nothing.
    EXPECT_EQ(GetDWord(0x80000002, kKeyPath, "MainLeft"), 0);
    // The store is the test folder, never the user's settings, even at its default location.
    const QString folder = testsupport::settingsFolder();
    EXPECT_TRUE(platform::SettingsStore::filePath().startsWith(folder));
    platform::SettingsStore::setLocation(QString());
    EXPECT_TRUE(platform::SettingsStore::filePath().startsWith(folder)) << platform::SettingsStore::filePath().toStdString();

    // A store that cannot be written says so and keeps nothing.
    QFile blocker(folder + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::SettingsStore::setLocation(folder + "/blocker/sub");
    EXPECT_FALSE(platform::SettingsStore::writeNumber(kKeyPath, "Width", 7));
    EXPECT_FALSE(platform::SettingsStore::writeText(kKeyPath, "ForeColor0", "1,2,3,4"));
    EXPECT_EQ(GetDWord("Width"), 0);
    platform::SettingsStore::setLocation(folder);
    EXPECT_TRUE(platform::SettingsStore::writeNumber(kKeyPath, "Width", 7));
    EXPECT_EQ(GetDWord("Width"), 7);
}

TEST(ClsTools, Pencil)
{
    QImage img = testsupport::solidImage(5, 5, 0);
    ClsTools t;
    t.DrawPencil(2.5f, 3.5f, static_cast<int32_t>(0x80FF0000u), img);
    EXPECT_EQ(img.pixel(2, 4), 0x80FF0000u);  // no blending, straight alpha kept
    const QImage before = img;
    t.DrawPencil(9, -1, -1, img);
    EXPECT_EQ(img, before);

    // A line ends at its end points: no cap reaches past them.
    QImage line = testsupport::solidImage(20, 5, 0);
    {
        QPainter g(&line);
        t.DrawLine(g, 5, 2, 10, 2, -1, 3);
    }
    EXPECT_EQ(qAlpha(line.pixel(4, 2)), 0);
    EXPECT_EQ(qAlpha(line.pixel(11, 2)), 0);
    EXPECT_EQ(qAlpha(line.pixel(5, 2)), 255);
    EXPECT_EQ(qAlpha(line.pixel(9, 2)), 255);
}

TEST(ModGdiPlus, TextWrapsAtTheGivenWidth)
{
    auto inkRows = [](int width) {
        QImage img(200, 120, QImage::Format_ARGB32);
        img.fill(0);
        QPainter g(&img);
        DrawTextPlus(g, "one two three four five six", 0, 0, "DejaVu Sans", 10, -1, 0, false, width, false);
        g.end();
        int last = -1, maxX = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y))) { last = y; maxX = std::max(maxX, x); }
        return std::pair{last, maxX};
    };
    const auto open = inkRows(0);
    const auto wrapped = inkRows(60);
    EXPECT_GT(wrapped.first, open.first + 10);  // more than one line
    EXPECT_LT(wrapped.second, 60);              // nothing beyond the box
}
