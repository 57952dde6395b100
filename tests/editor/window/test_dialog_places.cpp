// Every dialog of the main window opens centred over it, wherever the window stands.
#include "editor/window/ModDialogColor.h"
#include "editor/window/mForm.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

TEST(DialogPlaces, CentredOverTheMainWindow)
{
    testsupport::clearSettings();
    mForm f;
    f.show();
    QApplication::processEvents();
    f.Timer7.stop();
    // Placed so that each dialog, centred over it, fits the offscreen screen (800 x 600): Qt
    // keeps dialogs on the screen.
    f.move(-120, -40);
    QApplication::processEvents();

    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"page size (File, New)", [&] { f.m_New_Click(); }},
        {"save changes", [&] { f.AskSaveChanges(); }},
        {"colour", [&] { ModDialogColor::ShowColorDialog(&f, 0, true); }},
        {"message box", [&] {
             platform::setMsgBoxHook({});
             platform::MsgBox(QStringLiteral("Invalid File"));
         }},
    };
    for (const auto& d : dialogs) {
        QRect place;
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                place = w->frameGeometry();
                w->reject();
            }
        });
        QApplication::setActiveWindow(nullptr);  // as between two windows
        d.open();
        ASSERT_TRUE(place.isValid()) << d.name;
        EXPECT_LE((place.center() - f.frameGeometry().center()).manhattanLength(), 2)
            << d.name << " at " << place.x() << "," << place.y();
    }
    platform::setMsgBoxHook([](const QString& text, int style, const QString& title) {
        testsupport::shownMessages().push_back({text, style, title});
        return int(platform::MsgResOk);
    });
    f.PromptHook = [] { return 1; };
    f.close();
}
