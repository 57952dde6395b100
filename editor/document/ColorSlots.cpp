/*
 * Converts between alpha bytes and slider percents, and writes or reads a colour slot as decimal
 * "alpha,red,green,blue" text. FromText patches the slot one byte at a time, so unusable parts
 * keep their earlier value.
 */
#include "editor/document/ColorSlots.h"

#include "platform/Numeric.h"

#include <QStringList>
#include <cmath>

namespace colorslots {

uint8_t AlphaFromPercent(int percent) { return num::CByte(double(percent) * 2.55); }

int PercentFromAlpha(uint8_t alpha) { return num::CLng(double(alpha) / 2.55); }

QString ToText(ColorSlot c)
{
    return QStringLiteral("%1,%2,%3,%4").arg(Alpha(c)).arg(Red(c)).arg(Green(c)).arg(Blue(c));
}

void FromText(const QString& text, ColorSlot& c)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const int shifts[4] = {24, 16, 8, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) continue;
        const int32_t b = num::CLng(v);
        if (b < 0 || b > 255) continue;
        // Clears this part's byte, then ORs in the new one. For example, i = 1 and b = 200 replace
        // only bits 16..23 (red).
        c = (c & ~(ColorSlot(0xFF) << shifts[i])) | (ColorSlot(b) << shifts[i]);
    }
}

}  // namespace colorslots
