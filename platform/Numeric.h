#pragma once
// The program's number conversions, in one place:
//  - CInt/CLng: float -> integer, nearest with halves to even (2.5 -> 2, 3.5 -> 4)
//  - IDiv: the integer division "\" that truncates toward zero
//  - Fix: whole part toward zero
//  - FormatFixed1 / FormatHash00: display formats "0.0" and "#.00", halves away from zero
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>

namespace num {

// Nearest integer, halves to even; saturates instead of overflowing.
inline int32_t CLng(double v)
{
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

inline int16_t CInt(double v)
{
    int32_t r = CLng(v);
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<int16_t>(r);
}

// Clamped conversion to a byte, halves to even.
inline uint8_t CByte(double v)
{
    int32_t r = CLng(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Integer division truncating toward zero; a zero divisor gives 0 instead of a trap.
inline int32_t IDiv(int64_t a, int64_t b)
{
    if (b == 0) return 0;
    return static_cast<int32_t>(a / b);
}

// Whole part toward zero.
inline double Fix(double v) { return std::trunc(v); }

namespace detail {
// Round to `decimals` places, halves away from zero, after trimming the binary noise
// to 15 significant digits (so 1.15 formats as 1.2, the way a decimal reader expects).
inline double roundHalfAway(double v, int decimals)
{
    double clean = QString::number(v, 'g', 15).toDouble();
    double scale = std::pow(10.0, decimals);
    double scaled = QString::number(clean * scale, 'g', 15).toDouble();
    return std::copysign(std::floor(std::fabs(scaled) + 0.5), scaled) / scale;
}
}  // namespace detail

// "0.0": one decimal, always a leading digit.
inline QString FormatFixed1(double v)
{
    double r = detail::roundHalfAway(v, 1);
    if (r == 0) r = 0;  // no "-0.0"
    return QString::number(r, 'f', 1);
}

// "#.00": two decimals, no leading zero for values below 1 (0.5 -> ".50").
inline QString FormatHash00(double v)
{
    double r = detail::roundHalfAway(v, 2);
    if (r == 0) r = 0;
    QString s = QString::number(r, 'f', 2);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s;
}

}  // namespace num
