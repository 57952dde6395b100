#pragma once
// Icons for the combining tool's tests and its end-to-end run: base icons of one colour at
// the five icon sizes, and an element icon whose frames hold an opaque square in the
// bottom-right quarter.
#include "tests/controls/IconFixtures.h"

#include <QImage>
#include <QString>
#include <vector>

namespace combofix {

inline QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The bottom-right quarter opaque in colour c, the rest transparent.
inline QImage corner(int s, QRgb c)
{
    QImage img = solid(s, s, qRgba(0, 0, 0, 0));
    for (int y = s / 2; y < s; ++y)
        for (int x = s / 2; x < s; ++x) img.setPixel(x, y, c);
    return img;
}

inline iconfix::Entry entry(const QImage& img, int bits = 32)
{
    return {iconfix::bitmapFrame(img, bits), img.width() & 255, img.height() & 255, bits};
}

inline const std::vector<int>& iconSizes()
{
    static const std::vector<int> s{256, 48, 32, 24, 16};
    return s;
}

// A base icon: every frame filled with one opaque colour, plus any extra entries.
inline QByteArray baseIcon(QRgb c, std::vector<iconfix::Entry> extra = {})
{
    std::vector<iconfix::Entry> entries;
    for (int s : iconSizes()) entries.push_back(entry(solid(s, s, c)));
    for (auto& e : extra) entries.push_back(std::move(e));
    return iconfix::iconFile(entries);
}

inline QByteArray elementIcon(QRgb c)
{
    std::vector<iconfix::Entry> entries;
    for (int s : iconSizes()) entries.push_back(entry(corner(s, c)));
    return iconfix::iconFile(entries);
}

}  // namespace combofix
