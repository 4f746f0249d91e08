#include "calculator/display_rules.h"

#include <gtest/gtest.h>

#include "calculator/parameter_set.h"
#include "separator.h"

namespace calculator {
namespace {

using test::ScopedSeparator;
using test::withSeparator;

struct Shown {
    double value;
    const char* text;  // as shown under the Russian comma
};

constexpr char kSeparators[] = {',', '.'};

template <class Rule>
void expectShown(const char* ruleName, Rule rule, std::initializer_list<Shown> cases)
{
    for (const char separator : kSeparators) {
        const ScopedSeparator scoped(separator);
        for (const Shown& c : cases)
            EXPECT_EQ(rule(c.value), withSeparator(c.text, separator))
                << ruleName << "(" << c.value << ") under '" << separator << "'";
    }
}

TEST(DisplayRules, ThreeDecimals)
{
    expectShown("threeDecimals", threeDecimals,
                {{0.33333, "0,333"}, {0.5, "0,5"}, {1, "1"}, {0, "0"}, {0.38196601, "0,382"},
                 {0.0004, "0"}, {0.9999996, "1"}});
}

TEST(DisplayRules, RoundrxNarrowsDecimalsAndCapsAt99999)
{
    // 9.999 and 99.99 sit on thresholds: strict comparisons keep them in
    // the finer row.
    expectShown("rxText", rxText,
                {{123456, "99999"},
                 {-123456, "-99999"},
                 {12345.6, "12346"},
                 {1234.56, "1234,6"},
                 {150.04, "150"},
                 {99.99, "99,99"},
                 {99.996, "100"},
                 {12.3456, "12,35"},
                 {9.999, "9,999"},
                 {-9.9996, "-10"},
                 {0.00049, "0"},
                 {-0.0001, "0"},
                 {9999999, "99999"}});
}

TEST(DisplayRules, RoundrxKeepsSignAndReturnsNumbers)
{
    EXPECT_EQ(roundrx(-123456), -99999);
    EXPECT_EQ(roundrx(9999), 9999);
    EXPECT_EQ(roundrx(12.3456), 12.35);
}

TEST(DisplayRules, ShowksWholeAbove999p9AndCappedAt9999)
{
    expectShown("showks", showks,
                {{9999999, "9999"},
                 {10000, "9999"},
                 {9999.4, "9999"},
                 {1234.5, "1234"},
                 {999.9, "999,9"},
                 {99.99, "99,99"},
                 {99.995, "100"},
                 {9.999, "9,999"},
                 {2.618034, "2,618"},
                 {1, "1"}});
}

TEST(DisplayRules, ShowphiFoldsBeforeRounding)
{
    const double pi1 = kProgramPi;
    const auto degrees = [pi1](double deg) { return pi1 * deg / 180; };
    expectShown("showphi", [pi1](double phi) { return showphi(phi, pi1); },
                {{pi1, "180"},
                 {degrees(225), "-135"},
                 {1.1071487, "63"},
                 {degrees(180.5), "-180"},
                 {degrees(180.4), "-180"},
                 {degrees(179.6), "180"},
                 {degrees(-89.6), "-90"},
                 {0, "0"}});
}

} // namespace
} // namespace calculator
