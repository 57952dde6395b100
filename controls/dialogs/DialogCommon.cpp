#include "controls/dialogs/DialogCommon.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace dlg {

void setupFrame(QDialog* dialog, const QString& title, int w, int h)
{
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(w, h);
}

QFont smallFont(const QString& family)
{
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QPushButton* makeButton(QWidget* parent, const QString& text, QRect geometry, const QFont& font)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    b->setFont(font);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QPoint pos, QColor color, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->move(pos);
    l->adjustSize();
    return l;
}

QWidget* makeCaptionStrip(QWidget* parent, QRect geometry, const QString& text, QColor color, bool showTip)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setContentsMargins(20, 5, 0, 0);
    l->setFont(smallFont(QStringLiteral("Verdana")));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    Q_UNUSED(showTip);
    return l;
}

BusyPointer::BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyPointer::~BusyPointer() { QApplication::restoreOverrideCursor(); }

}  // namespace dlg
