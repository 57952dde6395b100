#pragma once
// Colour transforms applied to every pixel of an image: a 5 x 5 colour matrix and a gamma
// curve. Both work on straight (non-premultiplied) values and leave the image in
// Format_ARGB32; any other input format is converted first.
#include <QImage>
#include <array>

namespace platform {

// Row vector (red, green, blue, alpha, 1) times the matrix: output channel j is
// sum_i in[i] * m[i][j], with channel values on a 0 .. 1 scale and row 4 the offsets.
struct ColorMatrix {
    std::array<std::array<float, 5>, 5> m{};
    static ColorMatrix identity();
};

// Applies the matrix to red, green, blue and alpha of every pixel; each result is
// clamped to 0 .. 1 and stored rounded to the nearest byte (halves to even).
void ApplyColorMatrix(QImage& img, const ColorMatrix& matrix);

// Maps red, green and blue through c' = 255 * (c / 255) ^ gamma (nearest, halves to even);
// alpha is kept. A gamma that is not a positive finite number leaves the colours alone.
void ApplyGamma(QImage& img, float gamma);

}  // namespace platform
