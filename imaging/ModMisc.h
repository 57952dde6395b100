#pragma once
// Window frames, path and name helpers and canvas geometry.
#include <QPointF>
#include <QString>
#include <cstdint>

class QWidget;

namespace ModMisc {

// Frame kinds: 0 none, 1 thin static edge, 2 sunken client edge; other kinds change nothing.
// The kind in effect is kept in the widget's "borderStyle" property.
void SetBorderStyle(QWidget* window, int32_t kind);

// The text after the last path separator; the whole text when there is none.
QString GetFileName(const QString& path);
// The text after the last "." of the file name (a dot in a folder name does not count);
// the whole file name when it has no dot.
QString GetFileExt(const QString& name);
// The folder path ending in a separator, ready for a file name to be appended.
QString AddBackslash(const QString& path);

// The rectangle between two points; x values below 0 are taken as 0.
void GetDragRect(float x1, float y1, float x2, float y2, float& left, float& top, float& width, float& height);

// Keeps px, py inside the span [low, low + n * zoom] of each axis, low = (a - n * zoom) * s.
void ClampToView(float ax, float ay, int32_t nx, int32_t ny, float sx, float sy, double zoom, float& px, float& py);

struct PointSng {
    float x = 0;
    float y = 0;
};
double Distance(const PointSng& a, const PointSng& b);

}  // namespace ModMisc
