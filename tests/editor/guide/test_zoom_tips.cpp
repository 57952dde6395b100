// Zoom commands, the context tips, the welcome animation, the Help menu and the main toolbar:
// the widget-free rules first, then the window driven directly.
#include "editor/guide/HelpLinks.h"
#include "editor/document/Render.h"
#include "editor/guide/TipsTable.h"
#include "editor/guide/Welcome.h"
#include "editor/canvas/ZoomState.h"
#include "editor/window/mForm.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModvxReg.h"
#include "platform/Numeric.h"
#include "ManualClock.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

zoom::ZoomView View(double z, int page = 100, int sceneW = 300, int sceneH = 200)
{
    zoom::ZoomView v;
    v.Zoom = z;
    v.Limit = 20;
    v.PageWidth = v.PageHeight = page;
    v.SceneWidth = sceneW;
    v.SceneHeight = sceneH;
    v.ZoomInEnabled = v.ZoomOutEnabled = true;
    return v;
}

}  // namespace

// ---- zoom ----

TEST(Zoom, StepTable)
{
    enum Cmd { In, Out };
    const struct {
        double from;
        Cmd cmd;
        double to;
        bool inEnabled, outEnabled, repaint;
    } cases[] = {
        {1.0, In, 3.0, true, true, true},
        {0.8, In, 1.0, true, true, true},     // 0.8 + 0.2, not 2.8
        {19.0, In, 20.0, false, true, true},  // the limit disables Zoom In
        {3.0, Out, 1.0, true, true, true},    // either/or: not 0.8
        {1.0, Out, 0.8, true, true, true},
        {0.2, Out, 0.2, true, false, false},  // only disables, no repaint
    };
    for (const auto& c : cases) {
        zoom::ZoomView v = View(c.from);
        const bool repaint = c.cmd == In ? zoom::ZoomIn(v) : zoom::ZoomOut(v);
        EXPECT_NEAR(v.Zoom, c.to, 1e-9) << c.from;
        EXPECT_EQ(v.ZoomInEnabled, c.inEnabled) << c.from;
        EXPECT_EQ(v.ZoomOutEnabled, c.outEnabled) << c.from;
        EXPECT_EQ(repaint, c.repaint) << c.from;
    }
}

TEST(Zoom, ZoomOutNeverReachesZero)
{
    // Four steps from 1 read 0.20 (0.20000000000000007); the fifth only disables.
    zoom::ZoomView v = View(1.0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(zoom::ZoomOut(v));
    EXPECT_EQ(zoom::Hundredths(v.Zoom), 20);
    const double at = v.Zoom;
    EXPECT_FALSE(zoom::ZoomOut(v));
    EXPECT_EQ(v.Zoom, at);
    EXPECT_FALSE(v.ZoomOutEnabled);
    // From the limit (through exactly 2.0) and from a fitted 1.7: never below 0.2, ends disabled.
    for (double start : {20.0, 1.7, 2.3}) {
        zoom::ZoomView w = View(start);
        for (int i = 0; i < 40 && w.ZoomOutEnabled; ++i) {
            zoom::ZoomOut(w);
            EXPECT_GE(zoom::Hundredths(w.Zoom), 20) << start << " step " << i;
        }
        EXPECT_FALSE(w.ZoomOutEnabled) << start;
        EXPECT_EQ(zoom::Hundredths(w.Zoom), 20) << start;
    }
    // Back up from the bottom by 0.2 steps to 1.0, then by 2.0.
    // Steps land on exact tenths: 0.6 is the 0.6 a reader writes, not 0.6000000000000001.
    zoom::ZoomView t = View(0.2);
    zoom::ZoomIn(t);
    zoom::ZoomIn(t);
    EXPECT_EQ(t.Zoom, 0.6);
    zoom::ZoomIn(t);
    EXPECT_EQ(t.Zoom, 0.8);
    zoom::ZoomOut(t);
    EXPECT_EQ(t.Zoom, 0.6);
    zoom::ZoomView u = View(1.0);
    for (int i = 0; i < 4; ++i) zoom::ZoomOut(u);
    for (int i = 0; i < 4; ++i) zoom::ZoomIn(u);
    EXPECT_EQ(zoom::Hundredths(u.Zoom), 100);
    zoom::ZoomIn(u);
    EXPECT_EQ(zoom::Hundredths(u.Zoom), 300);
}

TEST(Zoom, ScrollBarsAndOriginalSizeRelease)
{
    // 100 x 100 page in a 300 x 200 canvas at 3: 300 wide fits, 300 high overflows by 100.
    zoom::ZoomView v = View(1.0);
    v.OriginalPressed = true;
    v.Hs = {false, 10, 5, 10};
    v.Vs = {false, 10, 5, 10};
    zoom::ZoomIn(v);
    EXPECT_FALSE(v.OriginalPressed);  // released, the kept view neither restored nor cleared
    EXPECT_FALSE(v.Hs.Enabled);
    EXPECT_EQ(v.Hs.Value, 5);
    EXPECT_TRUE(v.Vs.Enabled);
    EXPECT_EQ(v.Vs.Max, 100);
    EXPECT_EQ(v.Vs.Value, 50);
    EXPECT_EQ(v.Vs.LargeChange, 100);
    zoom::ZoomIn(v);  // 5: both overflow
    EXPECT_EQ(v.Hs.Max, 200);
    EXPECT_EQ(v.Vs.Max, 300);
    zoom::ZoomOut(v);  // 3: the overflowing bar gets its new Max, the other is switched off
    EXPECT_EQ(v.Vs.Max, 100);
    EXPECT_EQ(v.Vs.Value, 50);
    EXPECT_TRUE(v.Hs.Enabled);  // 300 is not less than 300
    zoom::ZoomOut(v);
    EXPECT_FALSE(v.Hs.Enabled);
    EXPECT_FALSE(v.Vs.Enabled);
}

TEST(Zoom, OriginalSizeKeepsAndFits)
{
    // Pressed at 1.5 shows 100 %; released returns to 1.5 with the scroll bars as they were.
    zoom::SavedView saved;
    QString marker;
    zoom::ZoomView v = View(1.5, 400, 300, 200);
    v.Hs = {true, 300, 120, 300};
    v.Vs = {true, 400, 200, 400};
    v.OriginalPressed = true;
    ASSERT_TRUE(zoom::OriginalSizePress(v, saved));
    EXPECT_EQ(v.Zoom, 1.0);
    EXPECT_EQ(v.Hs.Value, 150);
    EXPECT_TRUE(v.Hs.Enabled);  // 300 < 400
    v.Hs.Value = 7;
    ASSERT_TRUE(zoom::OriginalSizeRelease(v, saved, marker));
    EXPECT_EQ(v.Zoom, 1.5);
    EXPECT_EQ(v.Hs.Max, 300);
    EXPECT_EQ(v.Hs.Value, 120);
    EXPECT_EQ(v.Vs.Value, 200);

    // Kept 1.0: a 256 page in a 600-pixel high canvas fits at (600 - 4) / 256 = 2.33 -> 2.3.
    const struct {
        int pageW, pageH, sceneW, sceneH;
        double kept;
        const char* marker;
        double fitted;
    } fits[] = {
        {256, 256, 800, 600, 1.0, "", 2.3},         // square: by height
        {300, 100, 604, 900, 1.0, "", 2.0},         // wide: by width
        {100, 300, 900, 304, 3.0, "Change", 1.0},   // page size changed: fitted even from 3
        {512, 512, 40, 6, 1.0, "", zoom::Lowest},   // folded canvas: never 0 or below
        {16, 16, 800, 600, 1.0, "", 20.0},          // held at the limit
        {200, 200, 800, 418, 1.0, "", 2.0},         // 2.07 rounds down: 400 rows fit in 414
        {200, 199, 1000, 418, 1.0, "", 2.0},        // wide page, low canvas: its height fits too
    };
    for (const auto& f : fits) {
        zoom::ZoomView w = View(1.0);
        w.PageWidth = f.pageW;
        w.PageHeight = f.pageH;
        w.SceneWidth = f.sceneW;
        w.SceneHeight = f.sceneH;
        w.Hs = {true, 50, 25, 50};
        zoom::SavedView s;
        s.Zoom = f.kept;
        QString m = QString::fromLatin1(f.marker);
        const bool restored = zoom::OriginalSizeRelease(w, s, m);
        EXPECT_TRUE(m.isEmpty());
        EXPECT_DOUBLE_EQ(s.Zoom, f.fitted) << f.pageW << "x" << f.pageH;
        if (f.fitted == 1.0) {
            EXPECT_FALSE(restored);  // 100 % again: nothing restored
            EXPECT_EQ(w.Hs.Max, 50);
            continue;
        }
        EXPECT_TRUE(restored);
        EXPECT_DOUBLE_EQ(w.Zoom, f.fitted);
        EXPECT_FALSE(w.Hs.Enabled);
        EXPECT_EQ(w.Hs.Max, 10);
        EXPECT_EQ(w.Hs.Value, 5);
    }

    // Entered from either end of the range, 100 % leaves both zoom buttons enabled.
    for (double from : {20.0, 0.2}) {
        zoom::ZoomView w = View(from);
        w.ZoomInEnabled = from < 20;
        w.ZoomOutEnabled = from > 1;
        zoom::SavedView s;
        zoom::OriginalSizePress(w, s);
        EXPECT_TRUE(w.ZoomInEnabled) << from;
        EXPECT_TRUE(w.ZoomOutEnabled) << from;
        QString m;
        zoom::OriginalSizeRelease(w, s, m);
        EXPECT_EQ(w.ZoomInEnabled, from < 20) << from;
        EXPECT_EQ(w.ZoomOutEnabled, from > 1) << from;
    }
}

TEST(Zoom, AnimationFromZeroToFullSize)
{
    double z = 0;
    std::vector<double> seen;
    bool done = false;
    for (int i = 0; i < 10 && !done; ++i) {
        done = zoom::AnimationTick(z, -0.2f, 1.0f);
        seen.push_back(z);
    }
    EXPECT_EQ(seen, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
    // Zooming out passes no further than the target.
    z = 1.0;
    EXPECT_FALSE(zoom::AnimationTick(z, 0.3f, 0.5f));
    EXPECT_TRUE(zoom::AnimationTick(z, 0.3f, 0.5f));
    EXPECT_DOUBLE_EQ(z, 0.5);
}

// ---- tips ----

namespace {
tips::Inputs TipInputs(int tip)
{
    tips::Inputs in;
    in.tip = tip;
    in.tipsOn = 1;
    in.tool = 1;
    in.layerCount = 2;
    in.layerListVisible = true;
    in.selectedLayer = QRectF(10, 20, 30, 40);
    in.zoom = 2.0;
    in.pageWidth = 100;
    in.pageHeight = 80;
    in.text1 = QStringLiteral("old 1");
    in.text2 = QStringLiteral("old 2");
    tips::Places& p = in.at;
    p.ToolBar1Top = 0;
    p.ToolBar1Height = 43;
    p.RightPic = QPoint(568, 43);
    p.ToolBar4 = QPoint(0, 300);
    p.LayerPanelTop = 330;
    p.Opacity = QRect(96, 40, 110, 17);
    p.ToolBar2 = QPoint(0, 43);
    p.BottomTips = QPoint(42, 400);
    p.ForeColor0Left = 260;
    p.Title4Height = 22;
    p.Tips2Height = 60;
    p.Scene = QRect(43, 44, 500, 300);
    return in;
}
}  // namespace

TEST(Tips, Texts)
{
    EXPECT_EQ(tips::Text(0), QStringLiteral("Click on the \"New\" button or \"Open\" Button to create a new icon or open "
                                            "an existing file."));
    EXPECT_EQ(tips::Text(6), QStringLiteral("You aslo can click the \"Add\" button to import a new icon image."));
    EXPECT_EQ(tips::Text(7), QStringLiteral("You aslo can click here to \nselect an icon object."));
    EXPECT_EQ(tips::Text(3, 2), QStringLiteral("Using the mouse Drag & Drop or direction key to move the selected icon. "
                                               "Click \"Style\" menu to ornament your icon."));
    EXPECT_EQ(*tips::ForTool(12).balloon2,
              QStringLiteral("Brush eraser have more options: An opacity of 100% erases pixels completely. A lower "
                             "opacity erases pixels partially."));
    EXPECT_EQ(*tips::ForTool(5).balloon1, *tips::ForTool(3).balloon1);
    for (int tool : {0, 7, 10, 11}) EXPECT_FALSE(tips::ForTool(tool).balloon1 || tips::ForTool(tool).balloon2);
    EXPECT_TRUE(tips::Text(5).isEmpty());
    EXPECT_TRUE(tips::Text(13).isEmpty());
}

TEST(Tips, ShowTable)
{
    std::mt19937 rng(1);
    struct Case {
        const char* name;
        int tip, tool, layers;
        bool listVisible, tipsOn;
        std::optional<bool> visible1, visible2;
        bool text1Set;
    };
    const Case cases[] = {
        {"tips off", 0, 1, 2, true, false, std::nullopt, std::nullopt, false},
        {"tip 0", 0, 1, 2, true, true, true, std::nullopt, true},
        {"tip 3 without layers", 3, 1, 0, true, true, false, std::nullopt, true},
        {"tip 4 without layers", 4, 1, 0, true, true, false, true, true},
        {"tip 4 pencil eraser", 4, 8, 2, true, true, true, false, true},
        {"tip 4 rectangle selection", 4, 9, 2, true, true, true, false, true},
        {"tip 4 colour pick keeps texts", 4, 7, 2, true, true, true, true, false},
        {"tip 6 list hidden", 6, 1, 2, false, true, false, std::nullopt, false},
        {"tip 7 list hidden", 7, 1, 2, false, true, false, std::nullopt, false},
        {"tip 8 list hidden", 8, 1, 2, false, true, false, std::nullopt, false},
        {"tip 14 list hidden", 14, 1, 2, false, true, false, std::nullopt, false},
        {"tip 12", 12, 1, 2, true, true, true, std::nullopt, true},
        {"tip 5", 5, 1, 2, true, true, false, std::nullopt, false},
        {"tip -1", -1, 1, 2, true, true, false, std::nullopt, false},
        {"tip 16", 16, 1, 2, true, true, false, std::nullopt, false},
        {"tip 13 empties", 13, 1, 2, true, true, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        tips::Inputs in = TipInputs(c.tip);
        in.tool = c.tool;
        in.layerCount = c.layers;
        if (c.layers == 0) in.selectedLayer.reset();
        in.layerListVisible = c.listVisible;
        in.tipsOn = c.tipsOn ? 1 : 0;
        const tips::Plan p = tips::Show(in, rng);
        EXPECT_EQ(p.tipsOff, !c.tipsOn) << c.name;
        EXPECT_EQ(p.startTimer, c.tipsOn) << c.name;
        EXPECT_EQ(p.visible1, c.visible1) << c.name;
        EXPECT_EQ(p.visible2, c.visible2) << c.name;
        EXPECT_EQ(p.text1.has_value(), c.text1Set) << c.name;
    }
    // Places: tip 0 under the main toolbar; the layer anchor over the layer's centre.
    tips::Plan p0 = tips::Show(TipInputs(0), rng);
    EXPECT_EQ(*p0.move1, QPoint(8, 46));
    // offset x = 0.5 * (500 - 200) = 150: (10 + 15) * 2 + 43 + 150 - 35; y: (20 + 20) * 2 + 44 + 70
    EXPECT_EQ(tips::LayerAnchor(TipInputs(4)), QPoint(208, 194));
    tips::Plan p4 = tips::Show(TipInputs(4), rng);
    EXPECT_EQ(*p4.move1, QPoint(208, 194));
    EXPECT_EQ(*p4.move2, QPoint(42 + 260 - 25, 400 - 60 + 22 + 40));
    tips::Inputs brush = TipInputs(4);
    brush.tool = 12;
    tips::Plan p12 = tips::Show(brush, rng);
    EXPECT_FALSE(p12.move1);  // balloon 1 stays where it is
    EXPECT_EQ(p12.move2->y(), 400 - 60 + 22 + 30);
    EXPECT_EQ(*tips::Show(TipInputs(9), rng).move1, QPoint(568 + 96 - 30, 43 + 40 + 17));
}

TEST(Tips, NoEmptyOrUnanchoredBalloon)
{
    std::mt19937 rng(1);
    // First use of the ellipse selection: both balloons still empty, nothing shown.
    tips::Inputs in = TipInputs(4);
    in.tool = 10;
    in.text1.clear();
    in.text2.clear();
    tips::Plan p = tips::Show(in, rng);
    EXPECT_EQ(p.visible1, false);
    EXPECT_EQ(p.visible2, false);
    // Layers but none selected: balloon 1 has nothing to point at; balloon 2 still shows.
    in = TipInputs(4);
    in.selectedLayer.reset();
    p = tips::Show(in, rng);
    EXPECT_FALSE(p.move1);
    EXPECT_EQ(p.visible1, false);
    EXPECT_EQ(p.visible2, true);
    in = TipInputs(3);
    in.selectedLayer.reset();
    EXPECT_EQ(tips::Show(in, rng).visible1, false);
}

TEST(Tips, TipThreeDrawsFromTheGeneratorAndAddsTipSix)
{
    // The same seed gives the same choices; both choices come up.
    std::mt19937 a(5489u), b(5489u);
    std::vector<int> first, again;
    for (int i = 0; i < 12; ++i) {
        first.push_back(tips::DrawChoice(a));
        again.push_back(tips::DrawChoice(b));
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 2), 0);
    std::mt19937 c(5489u);
    tips::Inputs in = TipInputs(3);
    in.showLayerTips = true;
    const tips::Plan p = tips::Show(in, c);
    EXPECT_EQ(*p.text1, tips::Text(3, first[0]));
    EXPECT_EQ(*p.text2, tips::Text(6));
    EXPECT_EQ(*p.move2, QPoint(568 - 15, 43 + 300 + 10 - 60));
    EXPECT_EQ(p.visible1, true);
}

// ---- welcome animation ----

TEST(Welcome, AlphaSequence)
{
    int16_t fade = 0, step = 10;
    std::vector<int> frames;
    int pause = 0, ends = 0, ticks = 0;
    for (bool stop = false; !stop && ticks < 1000;) {
        ++ticks;
        switch (welcome::Advance(fade, step)) {
        case welcome::Tick::Frame: frames.push_back(fade); break;
        case welcome::Tick::Pause: ++pause; break;
        case welcome::Tick::EndOfPause: ++ends; break;
        case welcome::Tick::Stop: stop = true; break;
        }
    }
    std::vector<int> expected;
    for (int a = 10; a <= 250; a += 10) expected.push_back(a);
    for (int a = 220; a >= 0; a -= 10) expected.push_back(a);
    EXPECT_EQ(frames, expected);        // 25 in, 23 out, the last one alpha 0
    EXPECT_EQ(pause + ends, 175);       // 260 ... 2000
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ticks, 25 + 175 + 23 + 1);
    const struct { int16_t alpha; double opacity; } ops[] = {{10, 0.0}, {20, 0.1}, {220, 0.9}, {240, 1.0}, {250, 1.0}};
    for (auto o : ops) EXPECT_DOUBLE_EQ(welcome::PictureOpacity(o.alpha), o.opacity) << o.alpha;
    EXPECT_EQ(welcome::TextOrigin(200, 300), QPoint(-40, 110));
}

namespace {
// The lowest row holding any ink, or -1.
int LowestInk(const QImage& img)
{
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0) return y;
    return -1;
}
}  // namespace

TEST(Welcome, BodyTextWrapsAtItsLayoutWidth)
{
    // The body wraps within 350 pixels as one text laid out at that width, and is drawn whole.
    QImage got(420, 300, QImage::Format_ARGB32), want(got.size(), got.format());
    got.fill(Qt::transparent);
    want.fill(Qt::transparent);
    {
        QPainter g(&got);
        ModGdiPlus::DrawTextPlus(g, welcome::Body(), 10, 10, QStringLiteral("Verdana"), 10,
                                 ModGdiPlus::ColorARGB(255, 200, 200, 200), ModGdiPlus::FontRegular, false, 350, true);
    }
    {
        QPainter g(&want);
        QFont font = ModGdiPlus::MakeFont(QStringLiteral("Verdana"), 10, ModGdiPlus::FontRegular);
        font.setStyleStrategy(QFont::PreferAntialias);
        g.setFont(font);
        g.setPen(QColor(200, 200, 200));
        g.drawText(QRectF(10, 10, 350, 280), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, welcome::Body());
    }
    EXPECT_EQ(LowestInk(got), LowestInk(want));
    EXPECT_EQ(got, want);
}

// ---- page background ----

namespace {
// The checkerboard drawn square by square over the whole page, as a reference.
void ReferenceBackground(QPainter& g, int x, int y, int w, int h, int z2)
{
    g.fillRect(QRect(x, y, w, h), QColor(255, 255, 255));
    int row = 0;
    for (int j = 0; j <= h; j += 5, ++row)
        for (int i = row % 2 == 0 ? 5 : 0; i <= w; i += 10) g.fillRect(QRect(x + i, y + j, 5, 5), QColor(240, 240, 240));
    g.fillRect(QRect(x + w - z2, y, 20, h), QColor(128, 128, 128));
    g.fillRect(QRect(x, y + h - z2, w + 20 - z2, 20), QColor(128, 128, 128));
}
}  // namespace

TEST(PageBackground, VisibleCheckerHasTheSamePixels)
{
    // Origins left of, inside and far outside a small canvas, at odd offsets; zoom 20 and 0.2.
    const struct { int x, y, w, h, z2; } cases[] = {
        {-4803, -2401, 10250, 10250, 10}, {-7, -3, 103, 103, 0}, {13, 9, 40, 30, 0},
        {-10240, -10240, 10250, 10250, 10}, {150, 120, 10250, 10250, 10}, {-1, -6, 57, 44, 1},
    };
    for (const auto& c : cases) {
        QImage want(160, 120, QImage::Format_ARGB32_Premultiplied), got(want.size(), want.format());
        want.fill(render::SceneGrey);
        got.fill(render::SceneGrey);
        {
            QPainter g(&want);
            ReferenceBackground(g, c.x, c.y, c.w, c.h, c.z2);
        }
        {
            QPainter g(&got);
            render::DrawPageBackground(g, 0, c.x, c.y, c.w, c.h, c.z2);
        }
        EXPECT_EQ(got, want) << c.x << "," << c.y;
        // A painter clipped to part of the canvas draws the same inside the clip.
        QImage clipped(want.size(), want.format());
        clipped.fill(render::SceneGrey);
        {
            QPainter g(&clipped);
            g.setClipRect(QRect(33, 21, 70, 50));
            render::DrawPageBackground(g, 0, c.x, c.y, c.w, c.h, c.z2);
        }
        EXPECT_EQ(clipped.copy(33, 21, 70, 50), want.copy(33, 21, 70, 50)) << c.x << "," << c.y;
    }
}

// ---- the window ----

namespace {
std::unique_ptr<mForm> Shown()
{
    auto f = std::make_unique<mForm>();
    f->resize(1000, 760);
    f->show();
    QApplication::processEvents();
    return f;
}

struct OpenerLog {
    std::vector<QUrl> urls;
    bool answer = true;
};
}  // namespace

TEST(MainToolbar, DispatchUndoRedoAndFocusStep)
{
    testsupport::clearSettings();
    testsupport::ManualClock clock;  // stands still: every tick counts one interval
    auto f = Shown();
    f->Timer7.stop();
    // With nothing to undo or redo the buttons do nothing.
    f->ToolBarvs1_MouseUp(6);
    f->ToolBarvs1_MouseUp(7);
    EXPECT_EQ(f->History.UndoPos(), 0);
    f->PromptHook = [] { return 1; };  // discard at close
    f->NewDocument(16, 16, true);  // one step: the page without its blank layer
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    f->ToolBarvs1_MouseUp(7);
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    f->ToolBarvs1_MouseUp(6);
    EXPECT_EQ(f->Doc.LayerCount(), 0);
    f->ToolBarvs1_MouseUp(6);
    EXPECT_EQ(f->Doc.LayerCount(), 0);
    f->ToolBarvs1_MouseUp(7);
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    // Open and Import run their commands whatever state the File menu's items were left in.
    int dialogs = 0;
    ModGdiPlus::setFileDialogHook([&dialogs](const QString&, bool) {
        ++dialogs;
        return QString();  // cancelled
    });
    f->ui.m_Open->setEnabled(false);
    f->ui.m_Import->setEnabled(false);
    f->ToolBarvs1_MouseUp(2);
    f->ToolBarvs1_MouseUp(3);
    ModGdiPlus::setFileDialogHook({});
    EXPECT_EQ(dialogs, 2);
    // After a resize-slider drag the next release hides the focus frame instead of focusing.
    f->Resizing.FocusShapeShown = -1;
    f->ui.FocusShape->setVisible(true);
    f->ToolBarvs1_MouseUp(5);
    EXPECT_FALSE(f->ui.FocusShape->isVisible());
    EXPECT_EQ(f->Resizing.FocusShapeShown, 0);

    // A press hides balloon 1 at once and balloon 2 at the tip timer's next tick.
    f->Tips.On = 1;
    f->ui.CtlTips1->setTipString(QStringLiteral("x"));
    f->ShowTips(0, false);
    f->ui.CtlTips2->setVisible(true);
    ASSERT_TRUE(f->ui.CtlTips1->isVisible());
    EXPECT_TRUE(f->Timer2.isActive());
    f->ToolBarvs1_MouseDown(3);
    EXPECT_FALSE(f->ui.CtlTips1->isVisible());
    EXPECT_EQ(f->Tips.Ticks, 500);
    f->Timer2_Timer();
    EXPECT_FALSE(f->ui.CtlTips2->isVisible());
    EXPECT_FALSE(f->Timer2.isActive());
    // Left alone, the tips hide on the 301st tick.
    f->ShowTips(0, false);
    for (int i = 0; i < 300; ++i) f->Timer2_Timer();
    EXPECT_TRUE(f->ui.CtlTips1->isVisible());
    f->Timer2_Timer();
    EXPECT_FALSE(f->ui.CtlTips1->isVisible());
    EXPECT_EQ(f->Tips.Ticks, 0);
    f->close();
}

TEST(Tips, BalloonLastsItsTimeWhenTicksComeLate)
{
    testsupport::clearSettings();
    testsupport::ManualClock clock;
    auto f = Shown();
    f->Timer7.stop();
    EXPECT_EQ(f->Timer2.interval(), 5);
    EXPECT_EQ(f->Timer2.timerType(), Qt::PreciseTimer);
    EXPECT_EQ(f->Timer4.interval(), 1);
    EXPECT_EQ(f->Timer7.interval(), 10);
    f->Tips.On = 1;
    f->ShowTips(2, false);
    ASSERT_TRUE(f->ui.CtlTips1->isVisible());
    // 300 ticks of 5 ms: hidden at the tick 1.5 s after the start has passed, also when one
    // tick comes 300 ms late.
    const int64_t start = clock.Ms();
    while (f->ui.CtlTips1->isVisible() && clock.Ms() - start < 10000) {
        clock.Advance(clock.Ms() - start == 100 ? 300 : 5);
        f->Timer2_Timer();
    }
    EXPECT_FALSE(f->ui.CtlTips1->isVisible());
    EXPECT_EQ(clock.Ms() - start, 1505);
    f->close();
}

TEST(Tips, EveryBalloonStaysInsideTheWindow)
{
    testsupport::clearSettings();
    auto f = std::make_unique<mForm>();  // the design size
    f->show();
    QApplication::processEvents();
    f->Timer7.stop();
    f->PromptHook = [] { return 1; };
    f->NewDocument(256, 256, true);
    f->Timer4.stop();
    f->Tips.On = 1;
    f->ShowLayerPanel(true);
    const QRect inside = f->ui.Surface->rect();
    for (int tool : {1, 2, 3, 4, 12}) {
        f->Tools.Current = tool;
        for (int tip : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15}) {
            f->ShowTips(tip, true);
            for (CtlTips* b : {f->ui.CtlTips1, f->ui.CtlTips2}) {
                if (!b->isVisible()) continue;
                EXPECT_TRUE(inside.contains(b->geometry())) << "tip " << tip << " tool " << tool << " at " << b->x() << ","
                                                            << b->y();
            }
        }
    }
    f->close();
}

TEST(MainToolbar, ZoomButtonsOnANewPage)
{
    testsupport::clearSettings();
    testsupport::ManualClock clock;  // stands still: every tick takes one step
    auto f = Shown();
    f->Timer7.stop();
    f->PromptHook = [] { return 1; };
    f->NewDocument(256, 256, true);
    // New: zoom 0, then the animation's five ticks bring the page to 100 %.
    EXPECT_EQ(f->Zoom.Factor, 0.0);
    EXPECT_TRUE(f->Timer4.isActive());
    for (int i = 0; i < 5; ++i) f->Timer4_Timer();
    EXPECT_FALSE(f->Timer4.isActive());
    EXPECT_EQ(f->Zoom.Factor, 1.0);
    EXPECT_TRUE(f->ui.ToolBarvs1->GetButtonPressState(11));
    const render::SceneGeometry g1 = render::ComputeScene(256, 256, 1.0, f->ui.Scene->width(), f->ui.Scene->height(),
                                                          f->ui.Hs1->value(), f->ui.Hs1->maximum(), f->ui.Vs1->value(),
                                                          f->ui.Vs1->maximum());
    // Zoom In releases Original Size and paints at 3: the page grows around the same centre.
    f->ToolBarvs1_MouseUp(9);
    EXPECT_EQ(f->Zoom.Factor, 3.0);
    EXPECT_FALSE(f->ui.ToolBarvs1->GetButtonPressState(11));
    EXPECT_TRUE(f->ui.Hs1->isEnabled());
    EXPECT_EQ(f->ui.Hs1->maximum(), 768 - f->ui.Scene->width());
    // The zoomed page starts further left on the canvas than the page at 100 %.
    const int x0 = num::CLng(render::ScrollRatio(f->ui.Hs1->value(), f->ui.Hs1->maximum()) * (f->ui.Scene->width() - 768));
    EXPECT_LT(x0, g1.x0);
    // Original Size pressed at 3 and released: back at 3.
    f->ui.ToolBarvs1->SetButtonPressState(11, true);
    f->ToolBarvs1_MouseUp(11);
    EXPECT_EQ(f->Zoom.Factor, 1.0);
    f->ui.ToolBarvs1->SetButtonPressState(11, false);
    f->ToolBarvs1_MouseUp(11);
    EXPECT_EQ(f->Zoom.Factor, 3.0);
    EXPECT_EQ(f->ui.Hs1->maximum(), 768 - f->ui.Scene->width());
    // Zoom Out twice: 1.0 then 0.8, Zoom In enabled again.
    f->ToolBarvs1_MouseUp(10);
    f->ToolBarvs1_MouseUp(10);
    EXPECT_NEAR(f->Zoom.Factor, 0.8, 1e-9);
    EXPECT_TRUE(f->ui.ToolBarvs1->GetButtonEnable(9));
    EXPECT_FALSE(f->ui.Hs1->isEnabled());
    f->close();
}

TEST(Welcome, WindowRunsOnceAndShowsTipZero)
{
    testsupport::clearSettings();
    testsupport::ManualClock clock;
    auto f = Shown();
    ASSERT_TRUE(f->Timer7.isActive());
    f->Timer7.stop();
    f->Welcome.Fade = QStringLiteral("0");  // from the start, even if a real tick came first
    f->Tips.On = 1;
    int ticks = 0;
    bool tipSeen = false;
    f->Timer7.start();
    while (f->Timer7.isActive() && ticks < 400) {
        // One tick, on time, but the 10th after a 0.6 s stall: still one step, nothing caught up.
        clock.Advance(ticks == 9 ? 600 : 10);
        QMetaObject::invokeMethod(&f->Timer7, "timeout", Qt::DirectConnection);
        ++ticks;
        if (ticks == 25) {
            // The brightest frame (alpha 250): near-white title text on the grey canvas.
            bool white = false;
            for (int y = 0; y < f->ui.Scene->Image.height() && !white; ++y)
                for (int x = 0; x < f->ui.Scene->Image.width() && !white; ++x)
                    white = qGray(f->ui.Scene->Image.pixel(x, y)) >= 250;
            EXPECT_TRUE(white);
        }
        if (ticks == 200) {
            tipSeen = f->ui.CtlTips1->isVisible() && f->ui.CtlTips1->TipString() == tips::Text(0);
        }
    }
    EXPECT_EQ(ticks, 224);
    EXPECT_TRUE(tipSeen);
    // The last frame, alpha 0, leaves the canvas its plain grey.
    EXPECT_EQ(f->ui.Scene->Image.pixel(f->ui.Scene->width() / 2, f->ui.Scene->height() / 2) & 0xFFFFFF, 0x808080u);
    f->close();
}

TEST(HelpMenu, AddressesSamplesAboutAndTips)
{
    testsupport::clearSettings();
    OpenerLog log;
    helplinks::setOpener([&log](const QUrl& u) {
        log.urls.push_back(u);
        return log.answer;
    });
    ModvxReg::SaveString(helplinks::WebSiteKey, QStringLiteral("https://example.org/home"));
    auto f = Shown();
    f->Timer7.stop();
    // The web site item and toolbar button 13 open the same address from the settings.
    f->FindAction(f->ui.menu_Help, QStringLiteral("Marwenly Website"))->trigger();
    f->ToolBarvs1_MouseUp(13);
    ASSERT_EQ(log.urls.size(), 2u);
    EXPECT_EQ(log.urls[0], QUrl(QStringLiteral("https://example.org/home")));
    EXPECT_EQ(log.urls[1], log.urls[0]);
    f->FindAction(f->ui.menu_Help, QStringLiteral("Free Download Sample Icons..."))->trigger();
    EXPECT_EQ(log.urls.back(), QUrl(helplinks::Defaults().SampleIcons));
    // An address that cannot be opened is handed over and nothing more: no message of our own.
    log.answer = false;
    testsupport::shownMessages().clear();
    const std::pair<std::function<void()>, QString> addresses[] = {
        {[&] { f->FindAction(f->ui.menu_Help, QStringLiteral("Free Download Sample Icons..."))->trigger(); },
         helplinks::Defaults().SampleIcons},
        {[&] { f->FindAction(f->ui.menu_Help, QStringLiteral("Download Over 60,000 Professional Icons..."))->trigger(); },
         helplinks::Defaults().IconLibrary},
        {[&] { f->FindAction(f->ui.menu_Help, QStringLiteral("Marwenly Website"))->trigger(); },
         QStringLiteral("https://example.org/home")},
        {[&] { f->ToolBarvs1_MouseUp(13); }, QStringLiteral("https://example.org/home")},
    };
    for (const auto& [choose, address] : addresses) {
        const size_t before = log.urls.size();
        choose();
        ASSERT_EQ(log.urls.size(), before + 1) << address.toStdString();
        EXPECT_EQ(log.urls.back(), QUrl(address));
        EXPECT_TRUE(testsupport::shownMessages().empty()) << address.toStdString();
    }
    // Samples: the folder beside the program is handed over; a missing one is not reported.
    f->FindAction(f->ui.menu_Help, QStringLiteral("Samples"))->trigger();
    EXPECT_EQ(log.urls.back(), QUrl::fromLocalFile(helplinks::SamplesFolder()));
    EXPECT_TRUE(log.urls.back().toLocalFile().endsWith(QStringLiteral("/Samples/")));
    EXPECT_TRUE(testsupport::shownMessages().empty());
    // About goes to whoever shows the About window.
    int about = 0;
    f->ShowAbout = [&about] { ++about; };
    f->FindAction(f->ui.menu_Help, QStringLiteral("About"))->trigger();
    EXPECT_EQ(about, 1);
    // Tips on and off; with tips off ShowTips only resets the count.
    f->ui.m_Tips->trigger();
    EXPECT_EQ(f->Tips.On, 1);
    EXPECT_TRUE(f->ui.m_Tips->isChecked());
    f->ui.m_Tips->trigger();
    EXPECT_EQ(f->Tips.On, 0);
    f->Tips.Ticks = 77;
    f->ui.CtlTips1->setVisible(false);
    f->ShowTips(0, false);
    EXPECT_EQ(f->Tips.Ticks, 0);
    EXPECT_FALSE(f->ui.CtlTips1->isVisible());
    EXPECT_FALSE(f->Timer2.isActive());
    helplinks::setOpener({});
    f->close();
}

TEST(Tips, LayerListHiddenMeansNotHiddenBeforeShow)
{
    testsupport::clearSettings();
    mForm f;  // never shown: isVisible() is false for every control
    f.Timer7.stop();
    f.Tips.On = 1;
    f.ShowLayerPanel(true);
    f.ShowTips(6, false);
    EXPECT_EQ(f.ui.CtlTips2->TipString(), tips::Text(6));
    EXPECT_FALSE(f.ui.CtlTips2->isHidden());
    f.ShowLayerPanel(false);
    f.ShowTips(7, false);
    EXPECT_EQ(f.ui.CtlTips2->TipString(), tips::Text(6));
}
