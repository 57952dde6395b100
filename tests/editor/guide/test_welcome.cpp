// The start-up card: 101 ticks, then the main window once; About shows it again without the
// timer and without a second hand-over of the command line.
#include "editor/window/FrmWelcome.h"
#include "editor/window/mForm.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Welcome, VersionLabelShowsSignedNumbers)
{
    EXPECT_EQ(FrmWelcome::VersionText(8, 3, 1), QStringLiteral("v 8. 3. 1"));
    EXPECT_EQ(FrmWelcome::VersionText(8, -1, 10), QStringLiteral("v 8.-1. 10"));
}

TEST(Welcome, EndsAfter101TicksOnceAndAboutDoesNotRestart)
{
    testsupport::clearSettings();
    ASSERT_EQ(Modmain::SplashTicks, 0);
    mForm form;
    auto* card = new FrmWelcome(&form);
    form.WelcomeCard = card;
    int finished = 0;
    QObject::connect(card, &FrmWelcome::Finished, [&] { ++finished; });
    card->show();
    EXPECT_EQ(card->size(), QSize(500, 350));
    EXPECT_EQ(card->Register->text(), QStringLiteral("v 8. 0. 0"));
    EXPECT_EQ(card->Timer1.interval(), 10);
    EXPECT_EQ(card->Timer1.timerType(), Qt::PreciseTimer);
    QElapsedTimer t;
    t.start();
    // The event loop held up for 400 ms (as while the main window is built): the card still
    // lasts its 1.01 s, within 15 %.
    QTimer::singleShot(50, [] { QThread::msleep(400); });
    while (finished == 0 && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Modmain::SplashTicks, 101);
    EXPECT_GE(t.elapsed(), 1010 * 85 / 100);
    EXPECT_LE(t.elapsed(), 1010 * 115 / 100);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());

    form.ShowAboutCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());
    card->Form_Click();  // a click closes the card now
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(finished, 1);
}
