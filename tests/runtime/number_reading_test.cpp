#include "runtime/number_text.h"

#include "runtime/error.h"
#include "separator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace runtime {
namespace {

using test_support::SeparatorTest;

// Written with ',' as the user's separator and '.' as the other one; the
// full-stop run swaps the two.
struct ParseCase {
    std::string text;
    std::optional<double> value;
};

std::string swapSeparators(std::string text)
{
    for (char& c : text)
        c = c == ',' ? '.' : c == '.' ? ',' : c;
    return text;
}

const ParseCase parseCases[] = {
    {"0", 0.0},
    {"5", 5.0},
    {"-5", -5.0},
    {"+5", 5.0},
    {"007", 7.0},
    {"1,5", 1.5},
    {",5", 0.5},
    {"5,", 5.0},
    {"-,5", -0.5},
    {"+,25", 0.25},
    {"  12,25  ", 12.25},
    {"\t3\t", 3.0},
    {"1e3", 1000.0},
    {"1E3", 1000.0},
    {"1,5e-3", 0.0015},
    {"2E+2", 200.0},
    {",5e1", 5.0},
    {"1e-400", 0.0},
    {"0e999999999999", 0.0},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"1,7976931348623157e308", 1.7976931348623157e308},
    // Not numbers.
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {",", std::nullopt},
    {"-,", std::nullopt},
    {" , ", std::nullopt},
    {"1,2,3", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5.", std::nullopt},
    {"abc", std::nullopt},
    {"1a", std::nullopt},
    {"1 000", std::nullopt},
    {"- 5", std::nullopt},
    {"5-", std::nullopt},
    {"--5", std::nullopt},
    {"+-5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e3", std::nullopt},
    {",e3", std::nullopt},
    {"1e3,5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
    {std::string("1\0", 2), std::nullopt},
    // Too large for a double.
    {"1e400", std::nullopt},
    {"-1,8e308", std::nullopt},
    {std::string(400, '9'), std::nullopt},
};

void expectParseTable(char separator)
{
    setDecimalSeparator(separator);
    for (const auto& c : parseCases) {
        const std::string text = separator == ',' ? c.text : swapSeparators(c.text);
        SCOPED_TRACE("\"" + text + "\"");
        const auto value = parseNumber(text);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(isNumeric(text), c.value.has_value());
    }
}

TEST_F(SeparatorTest, ParseNumberUnderComma)
{
    expectParseTable(',');
}

TEST_F(SeparatorTest, ParseNumberUnderFullStop)
{
    expectParseTable('.');
}

TEST_F(SeparatorTest, ParseNumberKeepsTheSignOfZero)
{
    useComma();
    EXPECT_TRUE(std::signbit(parseNumber("-0").value()));
    EXPECT_FALSE(std::signbit(parseNumber("0,0").value()));
}

struct WordCase {
    std::string word;
    double value;
};

TEST_F(SeparatorTest, LeadingNumberIgnoresTheUserSeparator)
{
    const WordCase cases[] = {
        {"0.5", 0.5},    {".5", 0.5},      {".33", 0.33},   {"0,5", 0.0},     {"2x", 2.0},
        {"1e3", 1000.0}, {"1d3", 1000.0},  {"2E3", 2000.0}, {"1D2", 100.0},   {"1.e3", 1000.0},
        {"2\t5", 25.0},  {"1\n2.5", 12.5}, {"\t7", 7.0},    {"abc", 0.0},     {"", 0.0},
        {"x", 0.0},      {".", 0.0},       {".e3", 0.0},    {",", 0.0},       {"1e", 1.0},
        {"1ex", 1.0},    {"1e-3", 1.0},    {"1e3e4", 1000.0}, {"12.5.6", 12.5}, {"00012", 12.0},
        {"5.", 5.0},     {"1e308", 1e308}, {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"1e-" + std::string(400, '9'), 1.0},
        {"0e" + std::string(400, '9'), 0.0},
    };
    for (const char separator : {',', '.'}) {
        setDecimalSeparator(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE("'" + c.word + "'");
            EXPECT_EQ(leadingNumber(c.word), c.value);
        }
    }
}

TEST_F(SeparatorTest, LeadingNumberTooLargeForADoubleIsAnOverflow)
{
    useFullStop();
    for (const std::string& word : {std::string("1e999"), std::string("1.8e308"), std::string(400, '9'),
                                   std::string(400, '1') + "x", "1e" + std::string(30, '9')}) {
        SCOPED_TRACE(word.substr(0, 20));
        try {
            leadingNumber(word);
            ADD_FAILURE() << "no overflow";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        }
    }
}

} // namespace
} // namespace runtime
