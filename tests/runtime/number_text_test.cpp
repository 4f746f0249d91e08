/*
 * Checks how doubles turn into text in two forms: a plain text that follows the current decimal
 * separator, and a formula text that is the same under either one. The parameterised tests run
 * once under ',' and once under '.', from tables written a single time and adapted by
 * withSeparator. SetUp puts the separator in place before the body, and the base fixture restores
 * '.' afterwards, so the order of the tests does not matter. Field texts go through round first,
 * and plain texts are also parsed back.
 */
#include "runtime/number_text.h"

#include "runtime/rounding.h"
#include "separator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace runtime {
namespace {

using test_support::SeparatorTest;
using test_support::withSeparator;

struct TextCase {
    double value;
    const char* text; // written with ',' for the decimal separator
};

// Field texts as the display rules produce them: a rounded value, then its text.
struct RoundedTextCase {
    double value;
    // An upper limit, not a fixed width: trailing zeros are dropped, so 150.04 to 1 decimal is
    // "150" and not "150,0".
    int decimals;
    const char* text;
};

// Ties go to the even neighbour, so 1234.5 to 0 decimals gives "1234". A small negative value such
// as -0.0001 loses its minus sign when it rounds to zero.
const RoundedTextCase fieldCases[] = {
    {12.3456, 2, "12,35"}, {150.04, 1, "150"},   {12345.6, 0, "12346"}, {1234.56, 1, "1234,6"},
    {99.99, 2, "99,99"},   {9.999, 3, "9,999"},  {0.00049, 3, "0"},     {-0.0001, 3, "0"},
    {1234.5, 0, "1234"},   {999.9, 1, "999,9"},  {2.618034, 3, "2,618"}, {1, 3, "1"},
    {0.33333, 3, "0,333"}, {0.5, 3, "0,5"},      {0, 3, "0"},           {-179.5, 0, "-180"},
    {180, 0, "180"},       {-135, 0, "-135"},    {63.4349488, 0, "63"}, {-12.3456, 2, "-12,35"},
    {99999, 0, "99999"},   {-99999, 0, "-99999"}, {0.111, 3, "0,111"},  {0.0005, 3, "0"},
};

// Texts hold at most 15 significant digits, so 0.1 + 0.2 shows as "0,3". The choice of exponent
// form follows the value after that rounding: 999999999999999.9 rounds up to 1E+15, while
// 0.00009999999999999999 rounds up to 0,0001 and stays positional.
const TextCase plainCases[] = {
    {0.5, "0,5"},
    {2, "2"},
    {-0.25, "-0,25"},
    {1234.6, "1234,6"},
    {99999, "99999"},
    {0.111, "0,111"},
    {2.618, "2,618"},
    {0, "0"},
    {-0.0, "0"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3.0, "0,333333333333333"},
    {-2.0 / 3.0, "-0,666666666666667"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.4, "999999999999999"},
    {999999999999999.9, "1E+15"},
    {1e15, "1E+15"},
    {1e20, "1E+20"},
    {1.5e20, "1,5E+20"},
    {-1.5e20, "-1,5E+20"},
    {0.0001, "0,0001"},
    {0.00012345, "0,00012345"},
    {0.00009999999999999999, "0,0001"},
    {0.00001, "1E-05"},
    {-2.5e-7, "-2,5E-07"},
    {5e-324, "4,94065645841247E-324"},
    {12.56637061435916, "12,5663706143592"},
    {3.14159265358979, "3,14159265358979"},
};

// Formula texts never depend on the separator; listed with '.'.
const TextCase formulaCases[] = {
    {0, " 0"},
    {-0.0, " 0"},
    {0.33, " .33"},
    {-0.79, "-.79"},
    {1.11, " 1.11"},
    {1, " 1"},
    {0.45, " .45"},
    {0.5, " .5"},
    {3.14, " 3.14"},
    {-3.14, "-3.14"},
    {12.56637061435916, " 12.5663706143592"},
    {-12.56637061435916, "-12.5663706143592"},
    {0.0001, " .0001"},
    {0.00001, " 1E-05"},
    {-1.5e-7, "-1.5E-07"},
    {1e20, " 1E+20"},
    {-2.5e15, "-2.5E+15"},
};

// WithParamInterface adds just GetParam. TestWithParam would bring in a second testing::Test base
// beside the one from SeparatorTest.
class NumberTextTest : public SeparatorTest, public ::testing::WithParamInterface<char> {
protected:
    void SetUp() override { setDecimalSeparator(GetParam()); }
};

TEST_P(NumberTextTest, FieldTextsOfRoundedValues)
{
    for (const auto& c : fieldCases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(plainNumberText(round(c.value, c.decimals)), withSeparator(c.text, GetParam()));
    }
}

TEST_P(NumberTextTest, PlainTexts)
{
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plainNumberText(c.value), withSeparator(c.text, GetParam()));
    }
    // At 15 digits the largest doubles are written above the double range,
    // so this one text does not read back.
    EXPECT_EQ(plainNumberText(1.7976931348623157e308), withSeparator("1,79769313486232E+308", GetParam()));
}

TEST_P(NumberTextTest, FormulaTextsAreTheSameUnderEverySeparator)
{
    for (const auto& c : formulaCases) {
        SCOPED_TRACE(c.text);
        // Compared without withSeparator: passing under both parameters is what proves that the
        // separator has no effect.
        EXPECT_EQ(formulaNumberText(c.value), c.text);
    }
}

// The five examples of the voltage curve: ku and phi rounded to two decimals.
TEST_P(NumberTextTest, FormulaTextsOfTheVoltageCurve)
{
    struct Case {
        double ku, phi;
        const char* formula;
    };
    // A value without a minus sign starts with a space. That gives two spaces in "+  .33^2", where
    // the literal's own space comes first, and two minus signs in "x--.79", where the phase brings
    // its own.
    const Case cases[] = {
        {0, 0, "(1+2* 0* cos(x- 0)+  0^2)^0.5"},
        {0.3333, 0, "(1+2* .33* cos(x- 0)+  .33^2)^0.5"},
        {0.4472, 1.1071, "(1+2* .45* cos(x- 1.11)+  .45^2)^0.5"},
        {0.5, -0.7854, "(1+2* .5* cos(x--.79)+  .5^2)^0.5"},
        {1, 3.1416, "(1+2* 1* cos(x- 3.14)+  1^2)^0.5"},
    };
    for (const auto& c : cases) {
        const std::string sku = formulaNumberText(round(c.ku, 2));
        const std::string sphi = formulaNumberText(round(c.phi, 2));
        EXPECT_EQ("(1+2*" + sku + "* cos(x-" + sphi + ")+ " + sku + "^2)^0.5", c.formula);
    }
}

// Axis value texts read the plain text back: every plain text must parse to
// the value it shows.
TEST_P(NumberTextTest, PlainTextsReadBackToTheirValue)
{
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.text);
        const auto back = parseNumber(plainNumberText(c.value));
        ASSERT_TRUE(back.has_value());
        // Texts are compared, not doubles: 1.0 / 3.0 is cut to 15 digits, so the value read back
        // differs slightly from c.value but must still show the same text.
        EXPECT_EQ(plainNumberText(*back), plainNumberText(c.value));
    }
}

TEST_P(NumberTextTest, NonFiniteValuesHaveATextInsteadOfACrash)
{
    EXPECT_EQ(plainNumberText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(plainNumberText(-std::numeric_limits<double>::infinity()), "-Infinity");
    // NaN gets no leading space, unlike the zero and positive values in formulaCases.
    EXPECT_EQ(formulaNumberText(std::nan("")), "NaN");
}

// The suffixes are spelled out because a test name cannot contain ',' or '.'.
INSTANTIATE_TEST_SUITE_P(Separators, NumberTextTest, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& param) { return param.param == ',' ? "Comma" : "FullStop"; });

TEST_F(SeparatorTest, OnlyCommaAndFullStopAreSeparators)
{
    setDecimalSeparator(',');
    EXPECT_EQ(decimalSeparator(), ',');
    // The ',' set just before shows that ';' really selects '.' and does not leave the old
    // separator standing.
    setDecimalSeparator(';');
    EXPECT_EQ(decimalSeparator(), '.');
}

} // namespace
} // namespace runtime
