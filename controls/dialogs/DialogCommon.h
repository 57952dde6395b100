#pragma once
#include "platform/BusyPointer.h"
// What the four modal dialogs share: the fixed dialog frame, fonts, buttons, the busy
// pointer and the explanation strip at the bottom.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

class CtlCaptions;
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
// A caption strip as the dialogs' design data makes it: Verdana 8.25 in the OLE colour,
// with the tip image or with none at all.
CtlCaptions* makeCaptionStrip(QWidget* parent, QRect geometry, const QString& text, int32_t oleColor, bool withTip);

// The busy pointer for the length of a scope.
using BusyPointer = platform::BusyPointer;

}  // namespace dlg
