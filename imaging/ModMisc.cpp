/*
 * Holds free helper functions with no shared state: widget frame styles, path and file-name
 * splitting, drag rectangles, clamping a point to a zoomed view and point distance. Path functions
 * accept both '/' and the platform's native separator.
 */
#include "imaging/ModMisc.h"

#include <QDir>
#include <QFrame>
#include <QVariant>
#include <cmath>

namespace ModMisc {

void SetBorderStyle(QWidget* window, int32_t kind)
{
    if (!window || kind < 0 || kind > 2) return;
    // The property is set for any widget; only a QFrame also changes its drawn frame.
    window->setProperty("borderStyle", kind);
    if (auto* frame = qobject_cast<QFrame*>(window)) {
        switch (kind) {
        case 0: frame->setFrameStyle(QFrame::NoFrame); break;
        case 1: frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain); frame->setLineWidth(1); break;
        case 2: frame->setFrameStyle(QFrame::Panel | QFrame::Sunken); frame->setLineWidth(2); break;
        }
    }
    window->update();
}

namespace {
bool isSeparator(QChar c)
{
    // '/' is always a separator, plus the native one where that differs.
    return c == QLatin1Char('/') || c == QDir::separator();
}
int lastSeparator(const QString& path)
{
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i])) return i;
    return -1;
}
}  // namespace

// With no separator lastSeparator gives -1, so mid(0) returns the whole text.
QString GetFileName(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString GetFileExt(const QString& name)
{
    const QString file = GetFileName(name);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    // Example: "a.b/c" gives "c", because only the file name is searched; "x.tar.gz" gives "gz".
    return dot < 0 ? file : file.mid(dot + 1);
}

QString AddBackslash(const QString& path)
{
    // An empty path gets just the separator.
    if (!path.isEmpty() && isSeparator(path.back())) return path;
    return path + QDir::separator();
}

void GetDragRect(float x1, float y1, float x2, float y2, float& left, float& top, float& width, float& height)
{
    // Only x is clamped; y values below 0 stay as given.
    if (x1 < 0) x1 = 0;
    if (x2 < 0) x2 = 0;
    width = std::fabs(x1 - x2);
    left = std::min(x1, x2);
    height = std::fabs(y1 - y2);
    top = std::min(y1, y2);
}

void ClampToView(float ax, float ay, int32_t nx, int32_t ny, float sx, float sy, double zoom, float& px, float& py)
{
    auto axis = [zoom](float a, int32_t n, float s, float& p) {
        // Example: a 10, n 100, zoom 2, s 1 give low -190 and high 10, so p 50 becomes 10.
        const float low = static_cast<float>((a - n * zoom) * s);
        const float high = static_cast<float>(n * zoom + low);  // summed in double, then rounded
        if (p < low)
            p = low;
        else if (high < p)
            p = high;
    };
    axis(ax, nx, sx, px);
    axis(ay, ny, sy, py);
}

double Distance(const PointSng& a, const PointSng& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Squared in double so large coordinates lose less precision than in float.
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

}  // namespace ModMisc
