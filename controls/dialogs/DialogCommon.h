#pragma once
// What the four modal dialogs share: the fixed dialog frame, fonts, buttons, the busy
// pointer and the explanation strip at the bottom.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace dlg {

// Fixed dialog frame without minimise and maximise buttons, client area w x h.
void setupFrame(QDialog* dialog, const QString& title, int w, int h);
// A font of the family at 8.25 points.
QFont smallFont(const QString& family);
QPushButton* makeButton(QWidget* parent, const QString& text, QRect geometry, const QFont& font);
QLabel* makeLabel(QWidget* parent, const QString& text, QPoint pos, QColor color, const QFont& font);
// A caption strip (text, colour, Verdana 8.25) with or without its tip image.
QWidget* makeCaptionStrip(QWidget* parent, QRect geometry, const QString& text, QColor color, bool showTip);

// The busy pointer for the length of a scope.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace dlg
