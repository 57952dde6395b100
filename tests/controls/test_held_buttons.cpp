// A press belongs to the button that began it: another button pressed and released while it
// is held, in either order of the releases, changes nothing the control raises.
#include "CtlTestInput.h"
#include "TestSupport.h"
#include "controls/CtlLayers.h"
#include "controls/CtlScroll.h"
#include "controls/CtlScroll2.h"
#include "controls/CtlTitle.h"
#include "controls/ToolBarvs.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// One control, the widget that takes its pointer input, where the press and the two moves
// with the button held go, and what the control raised as text.
struct Rig {
    std::string log;  // first: outlives the control, which may still raise while it goes
    std::unique_ptr<QWidget> control;
    // The widget that receives the mouse events; for the value slider it is the track inside the
    // control.
    QWidget* target = nullptr;
    // at is where the press happens; the two moves go to step1 and then step2 with the left button
    // held.
    QPoint at, step1, step2;
};

struct Case {
    const char* name;
    // Builds the control into a Rig and connects its signals so that they append to log.
    std::function<void(Rig&)> make;
};

// What the control raises for: hover, left press, move, [right press, (right release |
// left release), move,] releases.
enum class Second { None, RightReleasedFirst, LeftReleasedFirst };

// Builds a fresh control for each call, so the three runs share no state, then plays one sequence
// and returns what was logged.
std::string Events(const Case& c, Second second)
{
    Rig r;
    c.make(r);
    r.control->show();
    QWidget* w = r.target;
    const QPoint at = r.at, step1 = r.step1, step2 = r.step2;
    const auto send = [w](QPoint p, QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held) {
        ctltest::mouse(w, t, p, b, held);
    };
    // The held-buttons mask sent with each event lists the buttons still down after it, as a real
    // mouse would report them.
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    ctltest::move(w, at);
    send(at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    ctltest::move(w, step1, Qt::LeftButton);
    switch (second) {
    case Second::None:
        ctltest::move(w, step2, Qt::LeftButton);
        ctltest::release(w, step2);
        break;
    // The right button goes down and up at step1 before the left button moves on and is released.
    case Second::RightReleasedFirst:
        send(step1, QEvent::MouseButtonPress, Qt::RightButton, both);
        send(step1, QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
        ctltest::move(w, step2, Qt::LeftButton);
        ctltest::release(w, step2);
        break;
    // Here the left button goes up first, with right still held, and right goes up last.
    case Second::LeftReleasedFirst:
        send(step1, QEvent::MouseButtonPress, Qt::RightButton, both);
        ctltest::move(w, step2, both);
        send(step2, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
        send(step2, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
        break;
    }
    return r.log;
}

}  // namespace

// Every control must log the same whether or not a right press and release happened during the
// left press.
TEST(HeldButtons, ASecondButtonDuringAPressChangesNothingRaised)
{
    const Case cases[] = {
        {"image slider",
         [](Rig& r) {
             auto s = std::make_unique<CtlScroll2>();
             s->resize(110, 17);
             s->ReadProperties({{"MaxValue", 100}, {"Value", 50}, {"Enabled", true}});
             QObject::connect(s.get(), &CtlScroll2::MouseDown, [&r](int16_t& b, int16_t&, float&, float&) {
                 r.log += "D" + std::to_string(b);
             });
             // Change logs the value, so any change made by the moves or by the right press shows
             // in the log.
             QObject::connect(s.get(), &CtlScroll2::Change, [&r, p = s.get()](bool&) { r.log += "C" + std::to_string(p->Value()); });
             QObject::connect(s.get(), &CtlScroll2::MouseUp, [&r](int16_t& b, int16_t&, float&, float&) {
                 r.log += "U" + std::to_string(b);
             });
             r.target = s.get();
             r.control = std::move(s);
             r.at = {52, 12}, r.step1 = {62, 12}, r.step2 = {72, 12};
         }},
        {"value slider track",
         [](Rig& r) {
             auto s = std::make_unique<CtlScroll>();
             s->setEnabled(true);
             s->setColorValue(100);
             // Logs the colour value on each Change and the button on each release.
             QObject::connect(s.get(), &CtlScroll::Change, [&r, p = s.get()] { r.log += "C" + std::to_string(p->ColorValue()); });
             QObject::connect(s.get(), &CtlScroll::MouseUp, [&r](int16_t& b, int16_t&, float&, float&) {
                 r.log += "U" + std::to_string(b);
             });
             // Input goes to the track child, not to the control itself.
             r.target = s->track();
             r.control = std::move(s);
             r.at = {40, 5}, r.step1 = {30, 5}, r.step2 = {50, 5};
         }},
        {"panel title bar",
         [](Rig& r) {
             auto t = std::make_unique<CtlTitle>();
             t->resize(209, 22);
             // Logs the button and whether the release closed the panel.
             QObject::connect(t.get(), &CtlTitle::MouseUp, [&r](int16_t& b, int16_t&, float&, float&, bool& closed) {
                 r.log += "U" + std::to_string(b) + (closed ? "c" : "o");
             });
             r.target = t.get();
             r.control = std::move(t);
             r.at = {50, 10}, r.step1 = {60, 10}, r.step2 = {70, 10};
         }},
        {"layer list",
         [](Rig& r) {
             auto l = std::make_unique<CtlLayers>();
             l->resize(200, 300);
             // Three rows, and MouseDown logs the row selected after the press, so a right press
             // on another row that changed the selection would show.
             for (int i = 0; i < 3; ++i) l->LoadImage(testsupport::solidImage(16, 16, 0xFF102030u), 16, 16, 1, true);
             l->DrawLayers();
             QObject::connect(l.get(), &CtlLayers::MouseDown, [&r, p = l.get()](int16_t& b, int16_t&, float&, float&) {
                 r.log += "D" + std::to_string(b) + "@" + std::to_string(p->SelectedIndex());
             });
             r.target = l.get();
             r.control = std::move(l);
             r.at = {100, 10}, r.step1 = {100, 45}, r.step2 = {100, 85};  // the right press is on another row
         }},
        {"toolbar",
         [](Rig& r) {
             auto b = std::make_unique<ToolBarvs>();
             EXPECT_TRUE(b->LoadDesign("ToolBarvs2"));
             b->resize(41, 400);
             b->RefreshGO();
             // Button 4 starts unpressed; MouseDown adds "p" when the pressed button reports
             // itself pressed.
             b->SetButtonPressState(4, false);
             QObject::connect(b.get(), &ToolBarvs::MouseDown, [&r, p = b.get()](short i) {
                 r.log += "D" + std::to_string(i) + (p->GetButtonPressState(i) ? "p" : "");
             });
             QObject::connect(b.get(), &ToolBarvs::MouseUp, [&r](short i, short btn, short, float, float) {
                 r.log += "U" + std::to_string(i) + "/" + std::to_string(btn);
             });
             QObject::connect(b.get(), &ToolBarvs::MouseClick, [&r](short i) { r.log += "K" + std::to_string(i); });
             // All three points are the same centre, so the pointer never leaves the button.
             r.at = r.step1 = r.step2 = b->ButtonRect(3).center().toPoint();  // the pencil
             r.target = b.get();
             r.control = std::move(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run with one button is the reference, and it must log something so that an empty log
        // cannot match trivially.
        const std::string once = Events(c, Second::None);
        ASSERT_FALSE(once.empty());
        EXPECT_EQ(Events(c, Second::RightReleasedFirst), once);
        EXPECT_EQ(Events(c, Second::LeftReleasedFirst), once);
    }
}
