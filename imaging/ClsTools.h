#pragma once
// A one-pixel pencil and a straight line.
#include <QImage>
#include <cstdint>

class QPainter;

class ClsTools {
public:
    // Sets the pixel nearest to (x, y) (halves to even) to the colour, without blending.
    void DrawPencil(float x, float y, int32_t pencilColor, QImage& mImage);
    // A straight line with a solid pen `width` pixels wide, with the painter's own smoothing.
    void DrawLine(QPainter& graphics, float x1, float y1, float x2, float y2, int32_t pencilColor, int32_t width);
};
