// Message boxes: centred over their owner window, also when no window is active (between a
// dialog closing and the next window taking the focus) or the given parent is not on screen.
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBox, CentredOverItsOwnerWindow)
{
    enum Parent { None, Child, InHiddenDialog, HiddenWindow };
    struct Case {
        const char* name;
        Parent parent;
    };
    for (const Case c : {Case{"no parent, nothing active", None}, Case{"a child as parent", Child},
                         Case{"a widget of a dialog not yet shown", InHiddenDialog},
                         Case{"a hidden window of its own", HiddenWindow}}) {
        QMainWindow main;
        main.setGeometry(400, 300, 640, 480);
        auto* child = new QWidget(&main);
        main.setCentralWidget(child);
        // A dialog made but not shown yet (a file is read before its dialog appears).
        auto* dialog = new QDialog(&main);
        dialog->setGeometry(0, 0, 200, 100);
        auto* inDialog = new QWidget(dialog);
        QWidget lone;
        lone.setGeometry(0, 0, 200, 100);
        QWidget* const parent = c.parent == Child           ? child
                                : c.parent == InHiddenDialog ? inDialog
                                : c.parent == HiddenWindow   ? &lone
                                                             : nullptr;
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
        platform::MsgBox(QStringLiteral("Invalid File"), platform::MsgOkOnly, QString(), parent);
        platform::setMsgBoxHook([](const QString& text, int style, const QString& title) {
            testsupport::shownMessages().push_back({text, style, title});
            return int(platform::MsgResOk);
        });
        ASSERT_TRUE(box.isValid()) << c.name;
        EXPECT_LE((box.center() - main.frameGeometry().center()).manhattanLength(), 2) << c.name;
        EXPECT_EQ(platform::ownerWindow(parent), &main) << c.name;
    }
}
