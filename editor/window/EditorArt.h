#pragma once
// The editor window's button images and cursors, drawn by code.
#include <QCursor>
#include <QImage>
#include <QString>

namespace art {
// A button image by name at size x size pixels (transparent where empty).
QImage Icon(const QString& name, int size);
// Canvas cursors: "MOVE", "LINE", "PICK", "ERASE".
QCursor Cursor(const QString& name);
}  // namespace art
