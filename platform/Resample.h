#pragma once
// High-quality resampling of a whole bitmap into a rectangle: what a drawing with
// high-quality interpolation gives, without the moire a plain bilinear draw leaves when it
// shrinks fine detail.
#include <QImage>
#include <QSize>
#include <QSizeF>

namespace platform::resample {

// A transparent `out`-sized 32-bit ARGB bitmap with all of `source` drawn into the rectangle
// (0, 0, drawn.width(), drawn.height()). Along a side that grows, the source is interpolated
// linearly between pixel centres; along one that shrinks, the same triangle filter is widened
// to the output's pixels, so detail finer than the output can hold turns into its average
// instead of moire. Pixels the rectangle covers in part take that part of the colour. Colours
// are weighted by their alpha. Null when `source` or `out` is empty, the drawn size is not
// positive, or the bitmap cannot be made.
QImage DrawInto(const QImage& source, QSize out, QSizeF drawn);

}  // namespace platform::resample
