#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlScroll.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Records the events as letters: C = Change, U = MouseUp, K = MouseKeyUp.
struct Recorder {
    QString log;
    int16_t lastButton = 0;
    explicit Recorder(CtlScroll& s)
    {
        QObject::connect(&s, &CtlScroll::Change, [this] { log += 'C'; });
        QObject::connect(&s, &CtlScroll::MouseUp, [this](int16_t& b, int16_t&, float&, float&) {
            log += 'U';
            lastButton = b;
        });
        QObject::connect(&s, &CtlScroll::MouseKeyUp, [this] { log += 'K'; });
    }
    std::string take() { return std::exchange(log, QString()).toStdString(); }
};

void typeText(CtlScroll& s, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(s.valueBox(), &press);
    }
}

void up(CtlScroll& s, Qt::MouseButton b = Qt::LeftButton)
{
    ctltest::press(s.upButton(), {3, 3}, b);
    ctltest::release(s.upButton(), {3, 3}, b);
}
void down(CtlScroll& s)
{
    ctltest::press(s.downButton(), {3, 3});
    ctltest::release(s.downButton(), {3, 3});
}

}  // namespace

// Arrows at the bounds and the ends of the 32-bit range, typed values, letters and the
// same value written twice: value and event order after each action.
TEST(CtlScroll, ActionTable)
{
    CtlScroll s;
    s.setMinValue(5);
    s.setMaxValue(255);
    Recorder rec(s);
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t kMin = std::numeric_limits<int32_t>::min();

    struct Row {
        const char* what;
        std::function<void()> act;
        int32_t value;
        const char* events;
    };
    const Row rows[] = {
        {"set 255: the text changes, then the direct step", [&] { s.setColorValue(255); }, 255, "CC"},
        {"same value again", [&] { s.setColorValue(255); }, 255, "C"},
        {"up at the bound", [&] { up(s); }, 255, "U"},
        {"right button steps too", [&] { s.setColorValue(100); rec.take(); up(s, Qt::RightButton); }, 101, "CU"},
        {"typed above the bound", [&] { s.valueBox()->selectAll(); typeText(s, "999"); }, 999, "CCC"},
        // Past a bound an arrow steps on from the value: up never lowers it, down never raises it.
        {"up from above the bound", [&] { up(s); }, 1000, "CU"},
        {"down from above the bound", [&] { down(s); }, 999, "CU"},
        {"down at the bound", [&] { s.setColorValue(5); rec.take(); down(s); }, 5, "U"},
        {"down from below the bound", [&] { s.setColorValue(3); rec.take(); down(s); }, 2, "CU"},
        {"up from below the bound", [&] { up(s); }, 3, "CU"},
        {"down to the bound", [&] { s.setColorValue(6); rec.take(); down(s); down(s); }, 5, "CUU"},
        {"letters refused", [&] { typeText(s, "ab-+ "); }, 5, ""},
        {"digits appended", [&] { s.valueBox()->end(false); typeText(s, "0"); }, 50, "C"},
        {"emptied box keeps the value",
         [&] {
             s.valueBox()->selectAll();
             QTest::keyClick(s.valueBox(), Qt::Key_Backspace);
         },
         50, "CK"},
        {"paste shortcut refused",
         [&] {
             QGuiApplication::clipboard()->setText("12ab");
             QTest::keyClick(s.valueBox(), Qt::Key_V, Qt::ControlModifier);
         },
         50, "KK"},
        {"up at the top of the range",
         [&] { s.setMaxValue(kMax); s.setColorValue(kMax); rec.take(); up(s); }, kMax, "U"},
        {"down at the bottom of the range",
         [&] { s.setMinValue(kMin); s.setColorValue(kMin); rec.take(); down(s); }, kMin, "U"},
        {"out-of-range text keeps the value", [&] { s.valueBox()->setText("99999999999"); }, kMin, "C"},
        {"Delete edits the text, as it is no character",
         [&] {
             s.valueBox()->home(false);
             QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
             QApplication::sendEvent(s.valueBox(), &del);
         },
         kMin, "C"},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_EQ(s.ColorValue(), r.value) << r.what;
        EXPECT_EQ(rec.take(), std::string(r.events)) << r.what;
    }
    // Typed values are not clamped and the bounds are never compared on write.
    EXPECT_EQ(s.MaxValue(), kMax);
}

// Real clicks into the value box of a shown window: the click that gives it the focus leaves
// its whole text selected, so typed digits replace the number. A shaking pointer with the
// button held, and the release, keep the selection whole.
TEST(CtlScroll, ClickIntoTheValueBoxSelectsItsText)
{
    struct Case {
        const char* what;
        bool shake;
    };
    const Case cases[] = {{"click", false}, {"press, shake, release", true}};
    for (const Case& c : cases) {
        QWidget top;
        auto* other = new QLineEdit(&top);
        auto* s = new CtlScroll(&top);
        s->setGeometry(0, 30, 57, 25);
        s->setEnabled(true);
        top.resize(120, 80);
        top.show();
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        other->setFocus();
        s->setColorValue(48);
        QLineEdit* box = s->valueBox();
        const QPoint p = box->mapTo(&top, QPoint(box->width() / 2, box->height() / 2));
        QTest::mousePress(top.windowHandle(), Qt::LeftButton, {}, p);
        if (c.shake) QTest::mouseMove(top.windowHandle(), p + QPoint(-8, 1));
        QTest::mouseRelease(top.windowHandle(), Qt::LeftButton, {}, c.shake ? p + QPoint(-8, 1) : p);
        EXPECT_TRUE(box->hasFocus()) << c.what;
        EXPECT_EQ(box->selectedText(), QStringLiteral("48")) << c.what;
        QTest::keyClicks(box, QStringLiteral("256"));
        EXPECT_EQ(s->ColorValue(), 256) << c.what;
        // Once it has the focus, a click puts the caret where it lands, as in any text box.
        QTest::mouseClick(top.windowHandle(), Qt::LeftButton, {}, box->mapTo(&top, QPoint(1, box->height() / 2)));
        QTest::keyClicks(box, QStringLiteral("1"));
        EXPECT_EQ(s->ColorValue(), 1256) << c.what;
    }
}

// Keys the value box refuses are left to the window's shortcuts (Undo, Cut, Paste); the keys it
// uses (digits, Delete, Backspace) stay with it even where the window has a shortcut for them.
TEST(CtlScroll, RefusedKeysReachTheWindowsShortcuts)
{
    QWidget top;
    auto* s = new CtlScroll(&top);
    s->setEnabled(true);
    QStringList ran;
    for (const char* key : {"Ctrl+Z", "Ctrl+X", "Ctrl+V", "Del", "Backspace", "5"}) {
        auto* a = new QAction(&top);
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        QObject::connect(a, &QAction::triggered, [&ran, key] { ran << QString::fromLatin1(key); });
        top.addAction(a);
    }
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    QLineEdit* box = s->valueBox();
    box->setFocus();
    s->setColorValue(48);
    box->end(false);
    for (Qt::Key k : {Qt::Key_Z, Qt::Key_X, Qt::Key_V}) QTest::keyClick(box, k, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_5);
    box->home(false);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(ran, QStringList({"Ctrl+Z", "Ctrl+X", "Ctrl+V"}));
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    EXPECT_EQ(s->ColorValue(), 5);
}

// A drag per scale: press inside the thumb, move, release. The value follows the pointer on
// the scale of the type, never below 0, and the host's MaxValue survives the drag.
TEST(CtlScroll, DragPerScrollType)
{
    struct Row {
        int32_t type;
        int32_t start;
        double toX;
        int32_t value;
        int32_t maxAfter;
    };
    const Row rows[] = {
        {0, 1, 37, 4, 150},     // 37 / 10 = 3.7
        {0, 1, 2000, 150, 150}, // limited by MaxValue
        {0, 1, 25, 2, 150},     // 2.5 goes to the even neighbour
        {0, 1, 35, 4, 150},     // 3.5 too
        {1, 0, 50, 127, 150},   // 50 x 2.55 is just below 127.5 in double precision
        {1, 0, -20, 0, 150},    // left of the origin: 0 even with MinValue 5
        {1, 0, 130, 255, 150},  // end of the 0..255 scale
        {2, 0, 50, 90, 150},
        {2, 0, 150, 180, 150},
        {3, 10, 150, 100, 150},
        {3, 10, 42, 42, 150},
    };
    for (const Row& r : rows) {
        CtlScroll s;
        s.setMinValue(5);
        s.setMaxValue(150);
        s.setScrollType(r.type);
        s.setColorValue(r.start);
        Recorder rec(s);
        const QRectF thumb = s.thumbRect();
        const QPointF grab(std::max(0.0, thumb.left() + 1), thumb.top() + 1);
        ASSERT_TRUE(thumb.contains(grab));
        ctltest::press(s.track(), grab);
        EXPECT_TRUE(s.dragging());
        ctltest::move(s.track(), {r.toX, 5}, Qt::LeftButton);
        ctltest::release(s.track(), {r.toX, 5});
        EXPECT_EQ(s.ColorValue(), r.value) << "type " << r.type << " x " << r.toX;
        EXPECT_EQ(s.MaxValue(), r.maxAfter) << "type " << r.type;
        // Change twice per move when the text changed, once when it did not.
        EXPECT_EQ(rec.take(), std::string(r.value != r.start ? "CCU" : "CU")) << "type " << r.type;
        EXPECT_FALSE(s.dragging());
        // The arrows still stop at the host's bound.
        s.setColorValue(150);
        up(s);
        EXPECT_EQ(s.ColorValue(), 150);
    }
}

TEST(CtlScroll, TrackPressOutsideThumbDoesNotDrag)
{
    CtlScroll s;
    s.setColorValue(100);  // thumb at x 32.2 .. 48.2 on the 0..255 scale
    Recorder rec(s);
    ctltest::press(s.track(), {2, 5});
    ctltest::move(s.track(), {60, 5}, Qt::LeftButton);
    ctltest::release(s.track(), {60, 5}, Qt::RightButton);
    EXPECT_EQ(s.ColorValue(), 100);
    EXPECT_EQ(rec.take(), "U");
    EXPECT_EQ(rec.lastButton, 2);
}

// A track drag whose release cannot reach the control (the button came up elsewhere, the
// window lost the focus, the control was hidden or disabled) ends as a release would, moves
// the value no further, and the release that comes after all raises nothing.
TEST(CtlScroll, LostReleaseEndsTheTrackDragOnce)
{
    struct Case {
        const char* name;
        std::function<void(CtlScroll&)> lose;
        bool held = true;  // the button is still down afterwards
    };
    const Case cases[] = {
        {"move without a button", [](CtlScroll& s) { ctltest::move(s.track(), {60, 5}); }, false},
        {"window deactivated", [](CtlScroll& s) {
             QEvent off(QEvent::WindowDeactivate);
             QApplication::sendEvent(s.track(), &off);
         }},
        {"hidden", [](CtlScroll& s) { s.hide(); }},
        {"disabled", [](CtlScroll& s) { s.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        CtlScroll s;
        s.setEnabled(true);
        s.show();
        s.setColorValue(100);
        Recorder rec(s);
        ctltest::press(s.track(), {40, 5});
        ctltest::move(s.track(), {30, 5}, Qt::LeftButton);
        ASSERT_EQ(s.ColorValue(), 76) << c.name;  // 30 x 2.55 = 76.5, halves to even
        c.lose(s);
        EXPECT_FALSE(s.dragging()) << c.name;
        s.show();
        s.setEnabled(true);
        if (c.held) {
            ctltest::move(s.track(), {50, 5}, Qt::LeftButton);
            ctltest::release(s.track(), {50, 5});
        }
        ctltest::move(s.track(), {70, 5});
        EXPECT_EQ(s.ColorValue(), 76) << c.name;
        EXPECT_EQ(rec.take(), "CCU") << c.name;
        EXPECT_EQ(rec.lastButton, 1) << c.name;
    }
}

// The thumb's hit area per scale, from the value alone.
TEST(CtlScroll, ThumbPositionPerScale)
{
    struct Row {
        int32_t type, value;
        float x;
    };
    const Row rows[] = {
        {1, 0, -7.0f}, {1, 100, float(100 / 2.55 - 7)}, {1, 255, 93.0f}, {2, 90, 43.0f},
        {2, 180, 93.0f}, {3, 10, 3.0f},   {0, 3, 23.0f},
    };
    for (const Row& r : rows) {
        CtlScroll s;
        s.setScrollType(r.type);
        s.setColorValue(r.value);
        EXPECT_EQ(s.thumbRect(), QRectF(r.x, 0, 16, 16)) << "type " << r.type << " value " << r.value;
    }
    // On the 0..255 scale, value 100 puts the thumb over x 32.2 .. 48.2.
    CtlScroll s;
    s.setColorValue(100);
    for (const auto& [x, drags] : {std::pair{32.0, false}, {33.0, true}, {48.0, true}, {48.5, false}}) {
        ctltest::press(s.track(), {x, 5});
        EXPECT_EQ(s.dragging(), drags) << x;
        ctltest::release(s.track(), {x, 5});
    }
}

// A disabled slider changes nothing; a double click on an arrow steps once per press.
TEST(CtlScroll, DisabledAndDoubleClicks)
{
    CtlScroll s;
    s.setMaxValue(255);
    s.setColorValue(100);
    s.show();
    Recorder rec(s);
    s.setEnabled(false);
    QTest::mouseClick(s.upButton(), Qt::LeftButton, {}, {3, 3});
    QTest::mouseDClick(s.downButton(), Qt::LeftButton, {}, {3, 3});
    ctltest::press(s.track(), s.thumbRect().center());
    ctltest::move(s.track(), {90, 5}, Qt::LeftButton);
    ctltest::release(s.track(), {90, 5});
    EXPECT_EQ(s.ColorValue(), 100);
    EXPECT_FALSE(s.dragging());
    EXPECT_EQ(rec.take(), "");

    s.setEnabled(true);
    // A double click is press, release, double click, release.
    ctltest::press(s.upButton(), {3, 3});
    ctltest::release(s.upButton(), {3, 3});
    ctltest::mouse(s.upButton(), QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    ctltest::release(s.upButton(), {3, 3});
    EXPECT_EQ(s.ColorValue(), 102);
    EXPECT_EQ(rec.take(), "CUCU");
}

// The thumb position overflows for huge values with the 10-pixel scale: it stays put.
TEST(CtlScroll, ThumbOverflowKeepsPosition)
{
    CtlScroll s;
    s.setScrollType(0);
    s.setColorValue(3);
    const float before = float(s.thumbRect().x());
    EXPECT_FLOAT_EQ(before, 23.0f);
    Recorder rec(s);
    s.setColorValue(300000000);
    EXPECT_EQ(s.ColorValue(), 300000000);
    EXPECT_FLOAT_EQ(float(s.thumbRect().x()), before);
    EXPECT_EQ(rec.take(), "CC");
    // 214748365 x 10 overflows although the result less 7 would fit.
    s.setColorValue(214748365);
    EXPECT_FLOAT_EQ(float(s.thumbRect().x()), before);
    s.setColorValue(214748364);
    EXPECT_FLOAT_EQ(float(s.thumbRect().x()), 2147483633.0f);
}

TEST(CtlScroll, DesignDataAndLayout)
{
    CtlScroll s;
    Recorder rec(s);
    s.ReadProperties({{"colorvalue", 48}, {"MINVALUE", 5}, {"MaxValue", 255}, {"Enabled", true}});
    EXPECT_EQ(rec.take(), "C");
    EXPECT_EQ(s.ColorValue(), 48);
    EXPECT_TRUE(s.isEnabled());
    const QVariantMap out = s.WriteProperties();
    EXPECT_EQ(out, (QVariantMap{{"ColorValue", 48}, {"MinValue", 5}, {"MaxValue", 255}, {"Enabled", true}}));

    // A stored value equal to the box's design text "0" raises nothing while loading.
    CtlScroll zero;
    Recorder rz(zero);
    zero.ReadProperties({{"ColorValue", 0}});
    EXPECT_EQ(rz.take(), "");
    EXPECT_FALSE(zero.isEnabled());

    // The hosts' 57 x 25 size: buttons at x 32, value box at x 1.
    s.resize(57, 25);
    s.show();
    EXPECT_EQ(s.upButton()->parentWidget()->x(), 32);
    EXPECT_EQ(s.valueBox()->x(), 1);
}
