#include "platform/Currency.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

using platform::Val;

TEST(Currency, DoubleGoesToNearestTiesToEven)
{
    struct Case { double in; int64_t raw; } cases[] = {
        {1.23455, 12346}, {0.00005, 0}, {0.00025, 2}, {-0.00005, 0}, {2.5, 25000}, {1.0 / 3, 3333},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
    EXPECT_THROW(Currency::fromDouble(1e300), platform::VbError);
}

TEST(Currency, ExactProductAndText)
{
    EXPECT_EQ((Currency::fromText("1.0001") * Currency::fromText("1.5")).raw(), 15002); // 1.50015 -> even
    EXPECT_EQ(Currency::fromText(" 12.5 ").toString(), "12.5");
    EXPECT_EQ(Currency::fromText("-0.00015").raw(), -2);
    EXPECT_EQ(Currency::fromText("abc").raw(), 0);
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency(1), platform::VbError);
}

TEST(Val, ReadingRule)
{
    struct Case { const char* in; double out; } cases[] = {
        {"1 234", 1234}, {"  -12.5kg", -12.5}, {"1.2.3", 1.2}, {"12,5", 12}, {"abc", 0}, {"", 0},
        {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15}, {"1E3", 1000}, {"2D2", 200}, {"+.5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}
