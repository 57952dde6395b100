#pragma once
// Small images drawn from text for the filter tests.
#include <QImage>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace fixtures {

// '.' transparent (all channels 0); '#' opaque at `alpha`, coloured by position
// (red 10 * x + 5, green 10 * y + 5, blue 77) so a test can tell which pixel was copied.
inline QImage fromArt(const std::vector<const char*>& rows, int alpha = 200)
{
    const int h = int(rows.size());
    const int w = h ? int(QString(rows.front()).size()) : 0;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    int y = 0;
    for (const char* r : rows) {
        for (int x = 0; x < w; ++x)
            if (r[x] == '#') img.setPixel(x, y, qRgba(10 * x + 5, 10 * y + 5, 77, alpha));
        ++y;
    }
    return img;
}

// One row per vector, alpha only (colour 0).
inline QImage fromAlpha(const std::vector<std::vector<int>>& rows)
{
    const int h = int(rows.size());
    const int w = h ? int(rows[0].size()) : 0;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(0, 0, 0, rows[size_t(y)][size_t(x)]));
    return img;
}

// The region as text over a w x h grid: '#' inside, '.' outside.
inline QStringList regionArt(const QRegion& r, int w, int h)
{
    QStringList out;
    for (int y = 0; y < h; ++y) {
        QString row;
        for (int x = 0; x < w; ++x) row += r.contains(QPoint(x, y)) ? '#' : '.';
        out << row;
    }
    return out;
}

// A w x h image with an opaque rectangle of one colour on transparent.
inline QImage square(int w, int h, const QRect& r, QRgb colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) img.setPixel(x, y, colour);
    return img;
}

}  // namespace fixtures
