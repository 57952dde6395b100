#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlScroll2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

// A main-window slider: 110 x 17, 0 .. 100, the generated thumb.
struct Slider {
    CtlScroll2 s;
    std::string log;  // D = MouseDown, C = Change, U = MouseUp
    explicit Slider(int16_t min = 0, int16_t value = 50)
    {
        s.resize(110, 17);
        s.show();
        s.ReadProperties({{"MaxValue", 100},
                          {"MinValue", min},
                          {"Value", value},
                          {"Enabled", true},
                          {"IMG", ":/controls/scroll2_thumb.png"}});
        QObject::connect(&s, &CtlScroll2::MouseDown, [this](int16_t&, int16_t&, float&, float&) { log += 'D'; });
        QObject::connect(&s, &CtlScroll2::Change, [this](bool&) { log += 'C'; });
        QObject::connect(&s, &CtlScroll2::MouseUp, [this](int16_t&, int16_t&, float&, float&) { log += 'U'; });
    }
    // Hover onto the thumb, press and move by dx steps.
    void grab(double x) { ctltest::move(&s, {x, 12}); ctltest::press(&s, {x, 12}); }
    void dragTo(double x) { ctltest::move(&s, {x, 12}, Qt::LeftButton); }
    void drop(double x) { ctltest::release(&s, {x, 12}); }
};

}  // namespace

TEST(CtlScroll2, ValuePlacesThumbWithHalvesToEven)
{
    Slider sl;
    EXPECT_EQ(sl.s.track()->geometry(), QRect(6, 1, 97, 7));
    struct Row {
        int16_t value;
        int left;
    };
    // 97 x 50 / 100 = 48.5 -> 48; 97 x 30 / 100 = 29.1; 97 x 90 / 100 = 87.3; 97 x 70 / 100 = 67.9.
    for (Row r : {Row{50, 48}, Row{0, 0}, Row{100, 97}, Row{30, 29}, Row{90, 87}, Row{70, 68}}) {
        sl.s.setValue(r.value);
        EXPECT_EQ(sl.s.thumbRect().left(), r.left) << r.value;
        EXPECT_EQ(sl.s.thumbRect().top(), 9);
    }
    EXPECT_EQ(sl.log, "");  // Value raises nothing
}

TEST(CtlScroll2, DragFollowsThumbAndParksAtTheEnds)
{
    Slider sl;  // thumb at 48
    sl.grab(52);
    EXPECT_TRUE(sl.s.overThumb());
    sl.dragTo(54);  // left edge 50
    EXPECT_EQ(sl.s.Value(), 50);
    sl.dragTo(200);  // past the right end
    EXPECT_EQ(sl.s.Value(), 100);
    EXPECT_EQ(sl.s.thumbRect().left(), 6 + 97 - 5);
    sl.dragTo(-100);  // past the left end
    EXPECT_EQ(sl.s.Value(), 0);
    EXPECT_EQ(sl.s.thumbRect().left(), 6 - 5);
    sl.dragTo(30);  // back inside: left edge 48 + 30 - 52 = 26
    EXPECT_EQ(sl.s.Value(), 26);
    sl.drop(30);
    EXPECT_EQ(sl.log, "DCCCCU");
    EXPECT_FALSE(sl.s.pressed());
    EXPECT_FALSE(sl.s.overThumb());

    // A MinValue of 1 parks the thumb once its left edge falls below 3.
    Slider brush(1, 10);  // thumb at 10 (9.7)
    brush.grab(12);
    brush.dragTo(5);  // left edge 3
    EXPECT_EQ(brush.s.Value(), 3);
    brush.dragTo(4);  // left edge 2
    EXPECT_EQ(brush.s.Value(), 1);
    EXPECT_EQ(brush.s.thumbRect().left(), 1);
}

TEST(CtlScroll2, NoDragWithoutHoverAndNoneWithRightButton)
{
    {
        Slider sl;
        ctltest::press(&sl.s, {52, 12});  // on the thumb, but no move over it first
        sl.dragTo(70);
        sl.drop(70);
        EXPECT_EQ(sl.s.Value(), 50);
        EXPECT_EQ(sl.log, "DU");
    }
    {
        Slider sl;
        ctltest::move(&sl.s, {52, 12});
        ctltest::press(&sl.s, {52, 12}, Qt::RightButton);
        ctltest::move(&sl.s, {70, 12}, Qt::RightButton);
        ctltest::release(&sl.s, {70, 12}, Qt::RightButton);
        EXPECT_EQ(sl.s.Value(), 50);
        EXPECT_EQ(sl.log, "DU");
    }
    {
        // A release ends the hover: the next press needs a move first.
        Slider sl;
        sl.grab(52);
        sl.drop(52);
        ctltest::press(&sl.s, {52, 12});
        sl.dragTo(70);
        EXPECT_EQ(sl.s.Value(), 50);
    }
}

// Setting the value repaints where the thumb was and where it is, not the track; the value the
// slider already shows repaints nothing.
TEST(CtlScroll2, ValueRepaintsOnlyTheThumbsOldAndNewPlace)
{
    struct PaintedArea : QObject {
        std::map<QObject*, QRegion> regions;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) regions[o] += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    Slider sl;
    QApplication::processEvents();
    sl.s.installEventFilter(&painted);
    sl.s.track()->installEventFilter(&painted);
    sl.s.setValue(50);
    QApplication::processEvents();
    EXPECT_TRUE(painted.regions.empty());

    const QRect before = sl.s.thumbRect();
    sl.s.setValue(80);
    QApplication::processEvents();
    EXPECT_EQ(painted.regions[&sl.s], (QRegion(before) + sl.s.thumbRect()) & sl.s.rect());
    EXPECT_FALSE(painted.regions.count(sl.s.track()));
}

TEST(CtlScroll2, DisabledThumbFadesAndMaxValueZeroIsSafe)
{
    Slider sl;
    auto thumbAlpha = [&] {
        QImage img(110, 17, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        sl.s.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        int best = 0;
        for (int y = 9; y < 17; ++y)
            for (int x = 48; x < 61; ++x) best = std::max(best, qAlpha(img.pixel(x, y)));
        return best;
    };
    EXPECT_EQ(thumbAlpha(), 255);
    sl.s.setEnabled(false);
    EXPECT_NEAR(thumbAlpha(), 77, 2);

    // MaxValue 0 from the design data: placing a value does not divide by zero, and the
    // next layout makes the bound 100.
    CtlScroll2 z;
    z.ReadProperties({{"MaxValue", 0}, {"Value", 50}});
    z.setValue(50);
    EXPECT_EQ(z.thumbRect().left(), 48);
    z.setMaxValue(0);
    EXPECT_EQ(z.MaxValue(), 100);
}

TEST(CtlScroll2, DesignDataRoundTrip)
{
    Slider sl(1, 1);
    const QVariantMap out = sl.s.WriteProperties();
    EXPECT_EQ(out.value("MaxValue").toInt(), 100);
    EXPECT_EQ(out.value("MinValue").toInt(), 1);
    EXPECT_EQ(out.value("Value").toInt(), 1);
    EXPECT_TRUE(out.value("Enabled").toBool());
    EXPECT_TRUE(out.contains("ScrollImage"));
    ASSERT_TRUE(out.value("IMG").toByteArray().startsWith("\x89PNG"));

    CtlScroll2 back;
    back.ReadProperties(out);
    EXPECT_EQ(back.MinValue(), 1);
    ASSERT_TRUE(back.strip() && back.strip()->HasBitmap());
    // A disabled instance does not store "Enabled".
    back.setEnabled(false);
    EXPECT_FALSE(back.WriteProperties().contains("Enabled"));
}

// A drag whose release cannot reach it (a modal dialog took the pointer, the focus went on,
// the window lost the focus, the slider went away) ends as a release would: one MouseUp, the
// thumb no longer follows a pointer that has no button down, and the release that comes after
// all raises nothing. The next drag is whole again.
TEST(CtlScroll2, LostReleaseEndsTheDragOnce)
{
    struct Case {
        const char* name;
        std::function<void(Slider&)> lose;
        bool held = true;  // the button is still down afterwards
    };
    const Case cases[] = {
        {"move without a button", [](Slider& sl) { ctltest::move(&sl.s, {70, 12}); }, false},
        {"focus lost", [](Slider& sl) {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(&sl.s, &out);
         }},
        {"window deactivated", [](Slider& sl) {
             QEvent off(QEvent::WindowDeactivate);
             QApplication::sendEvent(&sl.s, &off);
         }},
        {"hidden", [](Slider& sl) { sl.s.hide(); }},
        {"disabled", [](Slider& sl) { sl.s.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        Slider sl;
        float upX = -1;
        QObject::connect(&sl.s, &CtlScroll2::MouseUp, [&](int16_t& b, int16_t&, float& x, float&) {
            if (b == 1) upX = x;
        });
        sl.grab(52);
        sl.dragTo(60);
        ASSERT_EQ(sl.s.Value(), 56) << c.name;
        c.lose(sl);
        EXPECT_FALSE(sl.s.pressed()) << c.name;
        EXPECT_EQ(upX, 60.0f) << c.name;  // released where the drag last was
        sl.s.show();
        sl.s.setEnabled(true);
        if (c.held) {
            sl.dragTo(64);
            sl.drop(64);
        }
        ctltest::move(&sl.s, {90, 12});
        ctltest::move(&sl.s, {30, 12});
        EXPECT_EQ(sl.s.Value(), 56) << c.name;
        EXPECT_EQ(sl.log, "DCU") << c.name;
        // The next drag raises all of its events.
        sl.grab(56);
        sl.dragTo(60);
        sl.drop(60);
        EXPECT_EQ(sl.log, "DCUDCU") << c.name;
    }
}
