// The icon-like layer image the benchmarks compose and adjust.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace benchshapes {

// An antialiased disc and a translucent bar, placed and coloured after `i`, drawn at `side`
// (their layout is that of a 512 page); with `ground`, over an opaque gradient, so that a
// colour change shows on every pixel.
inline QImage ShapeImage(int i, int side, bool ground = false)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(0);
    if (ground)
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) row[x] = qRgb(40 + (x * 160 / side), 200 - (y * 150 / side), 120);
        }
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.scale(side / 512.0, side / 512.0);
    g.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
    g.drawEllipse(QRectF(16 + (i % 10) * 4, 16, 480 - (i % 10) * 8, 480));
    g.setBrush(QColor::fromHsv((i * 71) % 360, 160, 250, 200));
    g.drawRect(QRectF(100, 140 + (i % 10) * 8, 300, 180));
    return image;
}

}  // namespace benchshapes
