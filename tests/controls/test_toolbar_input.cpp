#include "TestSupport.h"
#include "controls/ToolBarvs.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every event the toolbar raised, as text, with the pressed state of the button at that moment.
class Recorder {
public:
    explicit Recorder(ToolBarvs& bar) : m_bar(bar)
    {
        QObject::connect(&bar, &ToolBarvs::MouseDown, [this](short i) {
            log << QString("Down %1 %2").arg(i).arg(m_bar.GetButtonPressState(i));
        });
        QObject::connect(&bar, &ToolBarvs::MouseUp, [this](short i, short b, short s, float x, float y) {
            log << QString("Up %1 %2 %3 %4,%5 %6").arg(i).arg(b).arg(s).arg(x).arg(y).arg(m_bar.GetButtonPressState(i));
        });
        QObject::connect(&bar, &ToolBarvs::MouseClick, [this](short i) { log << QString("Click %1").arg(i); });
        QObject::connect(&bar, &ToolBarvs::MouseMove, [this](short b, short s, float x, float y) {
            log << QString("Move %1 %2 %3,%4").arg(b).arg(s).arg(x).arg(y);
        });
    }
    QStringList log;
    QStringList without(const char* prefix) const
    {
        QStringList out;
        for (const QString& l : log)
            if (!l.startsWith(prefix)) out << l;
        return out;
    }

private:
    ToolBarvs& m_bar;
};

void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
          Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Qt::MouseButtons held = Qt::NoButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held = button;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    send(w, QEvent::MouseMove, p);
    send(w, QEvent::MouseButtonPress, p, b);
    send(w, QEvent::MouseButtonRelease, p, b);
}

std::unique_ptr<ToolBarvs> load(const char* key, QSize size)
{
    auto b = std::make_unique<ToolBarvs>();
    EXPECT_TRUE(b->LoadDesign(key));
    b->resize(size);
    b->RefreshGO();
    return b;
}

QPoint centre(const ToolBarvs& b, int i) { return b.ButtonRect(i).center().toPoint(); }

}  // namespace

TEST(ToolBarvsInput, ClickOrderAndToggle)
{
    auto bar = load("ToolBarvs2", {41, 400});
    bar->SetButtonPressState(4, false);
    Recorder rec(*bar);
    const QPoint p = centre(*bar, 3);  // "Pencil tool", index 4 counting the split line
    click(bar.get(), p);
    EXPECT_EQ(rec.without("Move"),
              QStringList({"Down 4 1", QString("Up 4 1 0 %1,%2 1").arg(p.x()).arg(p.y()), "Click 4"}));
    EXPECT_EQ(bar->ButtonIndex(), 4);
    EXPECT_EQ(bar->refTopValue(), 99);
    EXPECT_FALSE(bar->MouseIsDown());
    rec.log.clear();
    click(bar.get(), p);  // a second click flips it back
    EXPECT_EQ(rec.without("Move").first(), QString("Down 4 0"));
    EXPECT_FALSE(bar->GetButtonPressState(4));

    // a push button keeps its state; Shift and the middle button are reported
    auto main = load("ToolBarvs1", {800, 43});
    main->SetButtonEnable(4, true);
    Recorder m(*main);
    const QPoint save = centre(*main, 3);
    send(main.get(), QEvent::MouseMove, save);
    send(main.get(), QEvent::MouseButtonPress, save, Qt::MiddleButton, Qt::ShiftModifier);
    send(main.get(), QEvent::MouseButtonRelease, save, Qt::MiddleButton, Qt::ShiftModifier);
    EXPECT_EQ(m.without("Move"), QStringList({"Down 4 0", QString("Up 4 4 1 %1,%2 0").arg(save.x()).arg(save.y())}));
    m.log.clear();
    main->SetButtonEnable(13, true);
    click(main.get(), centre(*main, 12));
    EXPECT_EQ(m.without("Move").first(), QString("Down 13 0"));
}

// A double click (press, release, double click, release) flips a toggle once and clicks once.
TEST(ToolBarvsInput, DoubleClickActsAsOnePress)
{
    auto bar = load("ToolBarvs2", {41, 400});
    bar->SetButtonPressState(4, false);
    Recorder rec(*bar);
    const QPoint p = centre(*bar, 3);
    click(bar.get(), p);
    send(bar.get(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    send(bar.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton);
    const QString up = QString("Up 4 1 0 %1,%2 1").arg(p.x()).arg(p.y());
    EXPECT_EQ(rec.without("Move"), QStringList({"Down 4 1", up, "Click 4", up}));
    EXPECT_TRUE(bar->GetButtonPressState(4));
    EXPECT_FALSE(bar->MouseIsDown());
    // The next single click acts again.
    rec.log.clear();
    click(bar.get(), p);
    EXPECT_EQ(rec.without("Move"), QStringList({"Down 4 0", QString("Up 4 1 0 %1,%2 0").arg(p.x()).arg(p.y()), "Click 4"}));
}

TEST(ToolBarvsInput, DisabledButtonsSplitLinesAndEmptyPlacesRaiseNothing)
{
    auto main = load("ToolBarvs1", {800, 43});
    Recorder rec(*main);
    const QRectF split = QRectF(main->ButtonRect(3).right() + 1, 2, 8, 36);
    const QPoint places[] = {
        centre(*main, 2),                    // "Import", disabled in the design data
        split.center().toPoint(),            // the split line after "Save"
        QPoint(0, 0),                        // the top-left pixel, nothing hovered
        QPoint(790, 20),                     // right of the last button
    };
    for (QPoint p : places) {
        SCOPED_TRACE(p.x());
        rec.log.clear();
        click(main.get(), p);
        EXPECT_EQ(main->HoverIndex(), -1);
        EXPECT_EQ(rec.without("Move"), QStringList());
        EXPECT_EQ(rec.log.size(), 1);  // the surface move itself
        EXPECT_FALSE(main->MouseIsDown());
    }
    EXPECT_EQ(main->ButtonIndex(), 1);
    EXPECT_FALSE(main->GetButtonPressState(3));
}

TEST(ToolBarvsInput, ButtonDisabledUnderThePointerRaisesNothingMore)
{
    // the host disables "Undo" in its MouseUp handler (nothing left to undo) while the
    // pointer rests on it: no hover frame, and a second click there raises nothing
    auto main = load("ToolBarvs1", {800, 43});
    main->SetButtonEnable(6, true);
    QObject::connect(main.get(), &ToolBarvs::MouseUp, [&main](short i, short, short, float, float) {
        if (i == 6) main->SetButtonEnable(6, false);
    });
    Recorder rec(*main);
    const QPoint undo = centre(*main, 5);
    click(main.get(), undo);
    EXPECT_EQ(rec.without("Move").size(), 3);
    const QColor back = ToolBarvs::OleToColor(main->BackColor());
    EXPECT_EQ(main->Surface().pixelColor(int(main->ButtonRect(5).left()) + 10, 2), back);
    rec.log.clear();
    send(main.get(), QEvent::MouseButtonPress, undo, Qt::LeftButton);
    send(main.get(), QEvent::MouseButtonRelease, undo, Qt::LeftButton);
    EXPECT_EQ(rec.log, QStringList());
    send(main.get(), QEvent::MouseMove, undo + QPoint(1, 0));  // the next move ends the hover
    EXPECT_EQ(main->HoverIndex(), -1);
}

TEST(ToolBarvsInput, RightButtonDoesNotLeaveAToggleFlipped)
{
    auto bar = load("ToolBarvs2", {41, 400});
    bar->SetButtonPressState(1, false);
    Recorder rec(*bar);
    click(bar.get(), centre(*bar, 0), Qt::RightButton);
    EXPECT_EQ(rec.without("Move"), QStringList({"Down 1 0"}));
    EXPECT_FALSE(bar->GetButtonPressState(1));
    EXPECT_FALSE(bar->MouseIsDown());
}

TEST(ToolBarvsInput, HoverFollowsThePointer)
{
    auto bar = load("ToolBarvs3", {200, 26});
    Recorder rec(*bar);
    send(bar.get(), QEvent::MouseMove, centre(*bar, 0), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(bar->HoverIndex(), 0);
    EXPECT_EQ(rec.log, QStringList({QString("Move 0 2 %1,%2").arg(centre(*bar, 0).x()).arg(centre(*bar, 0).y())}));
    const QRect first = bar->TipRect();
    EXPECT_EQ(first.top(), 0);  // horizontal bars: the hit area starts at the top
    EXPECT_EQ(first.left(), int(bar->ButtonRect(0).left()));

    // moves over the hit area raise nothing; the next button takes the hover
    send(bar.get(), QEvent::MouseMove, centre(*bar, 0) + QPoint(2, 1));
    EXPECT_EQ(rec.log.size(), 1);
    send(bar.get(), QEvent::MouseMove, centre(*bar, 1));
    EXPECT_EQ(bar->HoverIndex(), 1);
    EXPECT_NE(bar->TipRect(), first);

    // leaving the toolbar ends the hover
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar.get(), &leave);
    EXPECT_EQ(bar->HoverIndex(), -1);
    EXPECT_EQ(bar->TipRect(), QRect(0, 0, 1, 1));
}

TEST(ToolBarvsInput, NeverSmallerThanTwentyPixels)
{
    ToolBarvs bar;
    bar.resize(100, 10);
    EXPECT_EQ(bar.height(), 20);
    bar.resize(5, 50);
    EXPECT_EQ(bar.width(), 20);
}
