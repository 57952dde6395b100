// The start-up card: 101 ticks, then the main window once; About shows it again without the
// timer and without a second hand-over of the command line.
#include "editor/FrmWelcome.h"
#include "editor/mForm.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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
    EXPECT_EQ(card->Timer1.interval(), 16);
    QElapsedTimer t;
    t.start();
    while (finished == 0 && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Modmain::SplashTicks, 101);
    EXPECT_GE(t.elapsed(), 101 * 16 - 50);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());

    form.ShowAboutCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->Timer1.isActive());
    card->Form_Click();  // a click closes the card now
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(finished, 1);
}
