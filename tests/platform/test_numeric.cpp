/*
 * Checks the num helpers. CLng, CInt and CByte round halves to even and saturate at their type's
 * range. IDiv truncates toward zero and gives 0 for a zero divisor. FormatFixed1 and FormatHash00
 * round halves away from zero.
 */
#include "platform/Numeric.h"

#include <gtest/gtest.h>

TEST(Numeric, ConversionRoundsHalvesToEven)
{
    struct Case { double in; int32_t out; };
    // 2.4999 and 2.5001 show that only exact halves go to even.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) EXPECT_EQ(num::CLng(c.in), c.out) << c.in;
    EXPECT_EQ(num::CLng(1e12), INT32_MAX);
    EXPECT_EQ(num::CInt(40000.0), 32767);
    // 255.5 would round to the even 256, so it is clamped to 255; −3 clamps to 0.
    EXPECT_EQ(num::CByte(255.5), 255);
    EXPECT_EQ(num::CByte(-3), 0);
}

TEST(Numeric, IntegerDivisionTruncatesTowardZero)
{
    EXPECT_EQ(num::IDiv(7, 2), 3);
    EXPECT_EQ(num::IDiv(-7, 2), -3);
    EXPECT_EQ(num::IDiv(7, 0), 0);
}

TEST(Numeric, FormatsRoundHalvesAwayFromZero)
{
    struct Case { double in; const char* fixed1; const char* hash00; };
    // 1.15 is held in binary just below the half yet formats as 1.2. FormatHash00 drops the
    // leading zero, and −0.04 loses its sign only when it rounds to 0.0.
    const Case cases[] = {
        {0.25, "0.3", ".25"}, {0.05, "0.1", ".05"}, {1.15, "1.2", "1.15"}, {-2.25, "-2.3", "-2.25"},
        {0.125, "0.1", ".13"}, {0, "0.0", ".00"}, {12.5, "12.5", "12.50"}, {-0.04, "0.0", "-.04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num::FormatFixed1(c.in), QString::fromLatin1(c.fixed1)) << c.in;
        EXPECT_EQ(num::FormatHash00(c.in), QString::fromLatin1(c.hash00)) << c.in;
    }
}
