// The start-up card: 101 ticks from its first paint, then the main window once; About shows it
// again without the timer and without a second hand-over of the command line.
#include "editor/window/FrmWelcome.h"
#include "editor/window/mForm.h"
#include "ManualClock.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

TEST(Welcome, VersionLabelShowsSignedNumbers)
{
    EXPECT_EQ(FrmWelcome::VersionText(8, 3, 1), QStringLiteral("v 8. 3. 1"));
    EXPECT_EQ(FrmWelcome::VersionText(8, -1, 10), QStringLiteral("v 8.-1. 10"));
}

// The card counts its ticks from its first paint: a start that keeps it from the screen does
// not shorten it, and every tick counts one whatever the clock says, so a process stalled
// while the card shows (a late tick, ticks close together) shows it that much longer.
TEST(Welcome, CountsTicksFromItsFirstPaintAndLastsThemOnce)
{
    testsupport::clearSettings();
    testsupport::ManualClock clock;
    ASSERT_EQ(Modmain::SplashTicks, 0);
    mForm form;
    auto* card = new FrmWelcome(&form);
    form.WelcomeCard = card;
    int finished = 0, painted = 0;
    QObject::connect(card, &FrmWelcome::Finished, [&] { ++finished; });
    QObject::connect(card, &FrmWelcome::Painted, [&] { ++painted; });
    EXPECT_EQ(card->size(), QSize(500, 350));
    EXPECT_EQ(card->Register->text(), QStringLiteral("v 8. 0. 0"));
    EXPECT_EQ(card->Timer1.interval(), 10);
    EXPECT_EQ(card->Timer1.timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(card->Timer1.isActive());
    card->Timer1.stop();  // the test gives every tick itself: no real one may add to the count

    clock.Advance(500);  // a busy start: the card is made but not yet on screen
    card->Timer1_Timer();
    EXPECT_EQ(Modmain::SplashTicks, 0);
    card->show();
    card->repaint();
    QApplication::processEvents();
    ASSERT_EQ(painted, 1);
    const int gapsMs[] = {0, 10, 600, 0, 10};  // before each tick: on time, stalled 0.6 s, at once
    for (int gap : gapsMs) {
        clock.Advance(gap);
        card->Timer1_Timer();
    }
    EXPECT_EQ(Modmain::SplashTicks, 5) << clock.Ms();
    while (Modmain::SplashTicks < 100) {
        clock.Advance(10);
        card->Timer1_Timer();
    }
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(card->isVisible());
    clock.Advance(10);  // the 101st tick, which stops the timer
    card->Timer1.start();
    card->Timer1_Timer();
    EXPECT_EQ(Modmain::SplashTicks, 101);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());

    form.ShowAboutCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());
    card->Form_Click();  // a click closes the card now
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(finished, 1);
}
