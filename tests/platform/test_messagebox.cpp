// Message boxes: centred over their owner window, also when no window is active (between a
// dialog closing and the next window taking the focus).
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBox, CentredOverItsOwnerWindow)
{
    struct Case {
        const char* name;
        bool passParent;  // a child widget of the window as parent, or none
    };
    for (const Case c : {Case{"no parent, nothing active", false}, Case{"a child as parent", true}}) {
        QMainWindow main;
        main.setGeometry(400, 300, 640, 480);
        auto* child = new QWidget(&main);
        main.setCentralWidget(child);
        main.show();
        QApplication::processEvents();
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::activeWindow(), nullptr) << c.name;

        platform::setMsgBoxHook({});  // the test main answers every box: the real one here
        QRect box;
        QTimer::singleShot(0, [&] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box = m->frameGeometry();
                m->accept();
            }
        });
        platform::MsgBox(QStringLiteral("Invalid File"), platform::MsgOkOnly, QString(), c.passParent ? child : nullptr);
        platform::setMsgBoxHook([](const QString& text, int style, const QString& title) {
            testsupport::shownMessages().push_back({text, style, title});
            return int(platform::MsgResOk);
        });
        ASSERT_TRUE(box.isValid()) << c.name;
        EXPECT_LE((box.center() - main.frameGeometry().center()).manhattanLength(), 2) << c.name;
        EXPECT_EQ(platform::ownerWindow(c.passParent ? child : nullptr), &main) << c.name;
    }
}
