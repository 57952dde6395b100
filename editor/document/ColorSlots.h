#pragma once
// Drawing colour slots: ARGB values, shown to the user as an opacity percent and kept in
// the settings as the text "alpha,red,green,blue".
#include <QString>
#include <cstdint>

using ColorSlot = uint32_t;  // ARGB, alpha in the top byte

namespace colorslots {

inline uint8_t Alpha(ColorSlot c) { return uint8_t(c >> 24); }
inline uint8_t Red(ColorSlot c) { return uint8_t(c >> 16); }
inline uint8_t Green(ColorSlot c) { return uint8_t(c >> 8); }
inline uint8_t Blue(ColorSlot c) { return uint8_t(c); }
inline ColorSlot Make(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (ColorSlot(a) << 24) | (ColorSlot(r) << 16) | (ColorSlot(g) << 8) | ColorSlot(b);
}
inline ColorSlot WithAlpha(ColorSlot c, uint8_t a) { return (c & 0x00FFFFFFu) | (ColorSlot(a) << 24); }

// Slider percent -> alpha (percent x 2.55, nearest, halves to even): 30 gives 76.
uint8_t AlphaFromPercent(int percent);
// Alpha -> slider percent (alpha / 2.55, nearest): 128 and 127 give 50.
int PercentFromAlpha(uint8_t alpha);

// "alpha,red,green,blue" in decimal.
QString ToText(ColorSlot c);
// Reads the text into `c`: part 0 alpha, 1 red, 2 green, 3 blue; a part that is missing,
// not a number or outside 0..255 leaves its byte as it was; later parts are ignored.
void FromText(const QString& text, ColorSlot& c);

}  // namespace colorslots
