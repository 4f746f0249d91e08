/*
 * Checks rounding to a number of decimals, conversion to 16-bit and 32-bit integers, and 16-bit
 * addition and subtraction. Most tests walk a table of edge values, and ties go to the even
 * neighbour throughout. Results that leave an integer range must throw a RuntimeError of kind
 * Overflow, which expectOverflow checks, while a bad number of decimals is an InvalidArgument. The
 * tests share no state.
 */
#include "runtime/rounding.h"

#include "runtime/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace runtime {
namespace {

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

// 0.125 to 2 decimals scales to exactly 12.5 and goes to the even 12, giving 0.12; 0.375 scales to
// 37.5 and goes to 38, giving 0.38.
TEST(Round, TiesGoToTheEvenNeighbourAndDecimalTiesAsTheScaledDoubleLies)
{
    const RoundCase cases[] = {
        {12.5, 0, 12.0},   {13.5, 0, 14.0},   {2.5, 0, 2.0},      {3.5, 0, 4.0},
        {-2.5, 0, -2.0},   {1234.5, 0, 1234.0}, {0.125, 2, 0.12},  {0.375, 2, 0.38},
        {1.1071, 2, 1.11}, {-0.7854, 2, -0.79}, {0.3333, 2, 0.33},
        {12.3456, 2, 12.35}, {1234.56, 1, 1234.6}, {0.33333, 3, 0.333}, {12345.6, 0, 12346.0},
        // The product v * 10^n as a double decides, not the exact value of v:
        // 2.675 lies below the tie but 2.675 * 100 is exactly 267.5; 0.0005
        // lies above it but 0.0005 * 1000 is exactly 0.5; 1.005 * 100 is
        // 100.49999999999999.
        {2.675, 2, 2.68},  {-2.675, 2, -2.68}, {1.005, 2, 1.0},
        {0.0005, 3, 0.0},  {-0.0005, 3, 0.0},  {0.0015, 3, 0.002}, {0.45 * 0.45, 3, 0.202},
        {0.5e-15, 15, 0.0}, {123456789.125, 2, 123456789.12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(round(c.value, c.decimals), c.expected);
    }
}

// EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs this separate test of the sign bit.
TEST(Round, NegativeValuesRoundingToZeroGivePositiveZero)
{
    const RoundCase cases[] = {{-0.0001, 3, 0.0}, {-0.004, 2, 0.0}, {-0.4, 0, 0.0}, {-0.5, 0, 0.0}, {-0.0, 0, 0.0}};
    for (const auto& c : cases)
        EXPECT_FALSE(std::signbit(round(c.value, c.decimals))) << c.value;
}

TEST(Round, HugeAndNonFiniteValuesPassUnchanged)
{
    // Scaling 1e300 by 10^15 would exceed the double range and become infinity, so the value has
    // to come back as it went in.
    EXPECT_EQ(round(1e300, 15), 1e300);
    EXPECT_EQ(round(-1e20, 3), -1e20);
    EXPECT_EQ(round(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(round(std::nan(""), 2)));
}

TEST(Round, DecimalsOutsideZeroToFifteenAreAnInvalidArgument)
{
    // The nearest values outside the range on each side; 0 and 15 are accepted in the tests above.
    for (const int n : {-1, 16}) {
        try {
            round(1.0, n);
            // Reached when round returns without throwing. The failure is not fatal, so the other
            // value is still tried.
            ADD_FAILURE() << n;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        }
    }
}

struct IntCase {
    double value;
    std::int32_t expected; // ignored when it overflows
    bool overflows;
};

template <typename F>
void expectOverflow(F f)
{
    try {
        f();
        ADD_FAILURE() << "no overflow";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}

// Rounding comes before the range check. 32767.5 ties to the even 32768 and overflows, but
// -32768.5 ties to -32768, which still fits; -32768.6 rounds to -32769 and does not.
TEST(ToInt16, TiesToEvenAndOverflowAtTheEdges)
{
    const IntCase cases[] = {
        {12.5, 12, false},        {13.5, 14, false},          {2.5, 2, false},
        {3.5, 4, false},          {-12.5, -12, false},        {0.49, 0, false},
        {32767.0, 32767, false},  {32767.4, 32767, false},    {32767.5, 0, true},
        {-32768.0, -32768, false}, {-32768.5, -32768, false}, {-32768.6, 0, true},
        {1e10, 0, true},          {std::nan(""), 0, true},
        {std::numeric_limits<double>::infinity(), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.overflows)
            expectOverflow([&] { toInt16(c.value); });
        else
            EXPECT_EQ(toInt16(c.value), c.expected);
    }
}

// A double holds these halves exactly: 2147483647.5 ties up to 2147483648, one past the range,
// while -2147483648.5 ties back to the lowest value.
TEST(ToInt32, TiesToEvenAndOverflowAtTheEdges)
{
    const IntCase cases[] = {
        {2.5, 2, false},
        {-3.5, -4, false},
        {2147483647.4, 2147483647, false},
        {2147483647.5, 0, true},
        {-2147483648.5, -2147483647 - 1, false},
        {-2147483649.0, 0, true},
        {std::nan(""), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.overflows)
            expectOverflow([&] { toInt32(c.value); });
        else
            EXPECT_EQ(toInt32(c.value), c.expected);
    }
}

TEST(Int16Arithmetic, OverflowWhenTheExactResultLeavesTheRange)
{
    EXPECT_EQ(addInt16(32000, 767), 32767);
    EXPECT_EQ(subInt16(-32000, 768), -32768);
    EXPECT_EQ(toInt16(std::int32_t{-32768}), -32768);
    expectOverflow([] { addInt16(32767, 1); });
    expectOverflow([] { subInt16(-32768, 1); });
    // The lowest value has no positive counterpart in 16 bits: 0 - (-32768) is 32768.
    expectOverflow([] { subInt16(0, -32768); });
    expectOverflow([] { toInt16(std::int32_t{32768}); });
}

} // namespace
} // namespace runtime
