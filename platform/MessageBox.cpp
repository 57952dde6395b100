#include "platform/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {
MsgBoxHook& hook()
{
    static MsgBoxHook h;
    return h;
}
}  // namespace

QString defaultMsgTitle() { return QStringLiteral("Vellumcraft"); }

void setMsgBoxHook(MsgBoxHook h) { hook() = std::move(h); }

QWidget* ownerWindow(QWidget* parent)
{
    // The nearest window on screen up the parent's chain: a dialog made but not yet shown has
    // no place of its own.
    for (QWidget* w = parent ? parent->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible()) return w;
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    // Between two windows (a dialog just closed, the next not yet active) nothing is active:
    // the program's main window, else its first plain window on screen.
    QWidget* first = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized()) continue;
        const Qt::WindowType t = w->windowType();
        if (t != Qt::Window && t != Qt::Dialog) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!first) first = w;
    }
    return first;
}

int MsgBox(const QString& text, int style, const QString& title, QWidget* parent)
{
    const QString caption = title.isEmpty() ? defaultMsgTitle() : title;
    if (hook()) return hook()(text, style, caption);

    // Centred over its owner window (Qt places a box with a parent over the parent).
    QMessageBox box(ownerWindow(parent));
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style & 0x70) {
    case MsgCritical: box.setIcon(QMessageBox::Critical); break;
    case MsgQuestion: box.setIcon(QMessageBox::Question); break;
    case MsgExclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton qt; int result; };
    std::vector<B> buttons;
    switch (style & 0x7) {
    case MsgOkCancel: buttons = {{QMessageBox::Ok, MsgResOk}, {QMessageBox::Cancel, MsgResCancel}}; break;
    case MsgYesNoCancel:
        buttons = {{QMessageBox::Yes, MsgResYes}, {QMessageBox::No, MsgResNo}, {QMessageBox::Cancel, MsgResCancel}};
        break;
    case MsgYesNo: buttons = {{QMessageBox::Yes, MsgResYes}, {QMessageBox::No, MsgResNo}}; break;
    default: buttons = {{QMessageBox::Ok, MsgResOk}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.qt;
    box.setStandardButtons(all);
    size_t def = (style & MsgDefaultButton3) ? 2 : (style & MsgDefaultButton2) ? 1 : 0;
    if (def >= buttons.size()) def = 0;
    box.setDefaultButton(buttons[def].qt);
    const int pressed = box.exec();
    for (const auto& b : buttons)
        if (b.qt == pressed) return b.result;
    // Closed with the window's close box: the escape answer.
    for (const auto& b : buttons)
        if (b.qt == QMessageBox::Cancel) return MsgResCancel;
    return buttons.back().result;
}

}  // namespace platform
