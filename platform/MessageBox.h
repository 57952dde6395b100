#pragma once
// Modal message boxes with the classic style bits (buttons | icon | default button) and
// results. Tests and scripted runs install a hook so nothing blocks.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum MsgStyle : int {
    MsgOkOnly = 0,
    MsgOkCancel = 1,
    MsgYesNoCancel = 3,
    MsgYesNo = 4,
    MsgCritical = 16,
    MsgQuestion = 32,
    MsgExclamation = 48,
    MsgInformation = 64,
    MsgDefaultButton2 = 256,
    MsgDefaultButton3 = 512,
};

enum MsgResult : int { MsgResOk = 1, MsgResCancel = 2, MsgResYes = 6, MsgResNo = 7 };

// The program's default title for message boxes.
QString defaultMsgTitle();

// Shows the box (or asks the hook) and returns the button pressed. An empty title gives
// the program's default title.
int MsgBox(const QString& text, int style = MsgOkOnly, const QString& title = QString(), QWidget* parent = nullptr);

// The window a box or dialog belongs to: the nearest window on screen among the parent's window
// and those it belongs to, else the active modal dialog or window, else the main window on
// screen (nullptr without one).
QWidget* ownerWindow(QWidget* parent = nullptr);

using MsgBoxHook = std::function<int(const QString& text, int style, const QString& title)>;
// Installs a hook that answers every box instead of the user; an empty hook removes it.
void setMsgBoxHook(MsgBoxHook hook);

}  // namespace platform
