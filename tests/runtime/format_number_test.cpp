#include "runtime/number_text.h"

#include "separator_fixture.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

using test_support::SeparatorTest;

struct FormatCase {
    double value;
    const char* pattern;
    const char* underComma;    // separator ',', grouping blank
    const char* underFullStop; // separator '.', grouping ','
};

const FormatCase formatCases[] = {
    {0.5, "0.00", "0,50", "0.50"},
    {4, "0.00", "4,00", "4.00"},
    {-1.5, "0.0", "-1,5", "-1.5"},
    {0, "0.00", "0,00", "0.00"},
    {1234567.891, "#,##0.00", "1 234 567,89", "1,234,567.89"},
    {-1234567.891, "#,##0.00", "-1 234 567,89", "-1,234,567.89"},
    {123, "#,##0", "123", "123"},
    {1234, "#,##0", "1 234", "1,234"},
    {1234, "0", "1234", "1234"},
    {12, "000", "012", "012"},
    {1e20, "0", "100000000000000000000", "100000000000000000000"},
    // Halves go away from zero on the decimal digits the value shows.
    {0.125, "0.00", "0,13", "0.13"},
    {-0.125, "0.00", "-0,13", "-0.13"},
    {2.675, "0.00", "2,68", "2.68"},
    {1234.5, "0", "1235", "1235"},
    {9.995, "0.00", "10,00", "10.00"},
    {0.004, "0.00", "0,00", "0.00"},
    {-0.004, "0.00", "0,00", "0.00"},
    {1e-5, "0.00", "0,00", "0.00"},
    // Optional digits.
    {1.5, "0.0#", "1,5", "1.5"},
    {1.25, "0.0#", "1,25", "1.25"},
    {1, "0.0#", "1,0", "1.0"},
    {0.5, "#.##", ",5", ".5"},
    {3, "#.##", "3,", "3."},
    {0.4, "#", "", ""},
    {12.345, ".00", "12,35", "12.35"},
    // Percent and scaling.
    {0.256, "0%", "26%", "26%"},
    {1.5, "0.00%", "150,00%", "150.00%"},
    {1234567, "#,##0,", "1 235", "1,235"},
    {1234567, "0.0,,", "1,2", "1.2"},
    // Scientific.
    {12345, "0.00E+00", "1,23E+04", "1.23E+04"},
    {99999, "0.00E+00", "1,00E+05", "1.00E+05"},
    {0.000123, "0.00E+00", "1,23E-04", "1.23E-04"},
    {0.000123, "0.0e-0", "1,2e-4", "1.2e-4"},
    {12345, "0.0E-00", "1,2E04", "1.2E04"},
    {0, "0.00E+00", "0,00E+00", "0.00E+00"},
    {-1e-5, "0.00E+00", "-1,00E-05", "-1.00E-05"},
    {1.5e300, "0.0E+0", "1,5E+300", "1.5E+300"},
    // Literal text.
    {5, "\"U=\"0.0\" V\"", "U=5,0 V", "U=5.0 V"},
    {5, "\\$0", "$5", "$5"},
    {5, "0 \"kHz\"", "5 kHz", "5 kHz"},
    {5, "0\"abc", "5abc", "5abc"},
    {123, "0-0", "12-3", "12-3"},
    {7, "\"a;b\"0", "a;b7", "a;b7"},
    {7, "0\\;", "7;", "7;"},
    // Sections: positive; negative without its own sign; zero.
    {5, "0;(0)", "5", "5"},
    {-5, "0;(0)", "(5)", "(5)"},
    {0, "0;(0);\"zero\"", "zero", "zero"},
    {-5, "0;;zero", "-5", "-5"},
    {-0.0, "0;(0);zero", "zero", "zero"},
    // Named formats and the empty pattern.
    {1234.567, "Fixed", "1234,57", "1234.57"},
    {1234.567, "standard", "1 234,57", "1,234.57"},
    {0.5, "Percent", "50,00%", "50.00%"},
    {12345, "Scientific", "1,23E+04", "1.23E+04"},
    {1.5, "", "1,5", "1.5"},
    {1e20, "", "1E+20", "1E+20"},
};

TEST_F(SeparatorTest, FormatNumberUnderComma)
{
    useComma();
    for (const auto& c : formatCases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.pattern);
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.underComma);
    }
}

TEST_F(SeparatorTest, FormatNumberUnderFullStop)
{
    useFullStop();
    for (const auto& c : formatCases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.pattern);
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.underFullStop);
    }
}

} // namespace
} // namespace runtime
