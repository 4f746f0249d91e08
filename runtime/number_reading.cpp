// Reading numbers: the locale-aware numeric test and conversion of what the
// user types, and the leading number of a formula word.

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "runtime/error.h"
#include "runtime/number_text.h"

namespace runtime {

namespace {

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// Reads the digits of an exponent, saturating far beyond any double's range.
int exponentValue(std::string_view digits)
{
    constexpr int saturated = 100000;
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > saturated)
            return saturated;
    }
    return value;
}

// The decimal exponent of the first non-zero digit of mantissa digits
// "whole.fraction" scaled by 10^exponent; only used to tell an overflow from
// an underflow.
long leadingExponent(std::string_view whole, std::string_view fraction, int exponent)
{
    const auto firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos)
        return static_cast<long>(whole.size() - firstWhole) - 1 + exponent;
    const auto firstFraction = fraction.find_first_not_of('0');
    return -static_cast<long>(firstFraction) - 1 + exponent;
}

bool allZeros(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Converts validated parts to a double; nullopt on overflow, zero on underflow.
std::optional<double> convert(bool negative, std::string_view whole, std::string_view fraction, int exponent)
{
    const double zero = negative ? -0.0 : 0.0;
    if (allZeros(whole) && allZeros(fraction))
        return zero;
    std::string text;
    text.reserve(whole.size() + fraction.size() + 16);
    if (negative)
        text += '-';
    text += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    text += 'e';
    text += std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent(whole, fraction, exponent) > 0)
            return std::nullopt;
        return zero;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    std::size_t i = 0;
    auto digitsFrom = [&text, &i]() {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return text.substr(start, i - start);
    };

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view whole = digitsFrom();
    std::string_view fraction;
    if (i < text.size() && text[i] == decimalSeparator()) {
        ++i;
        fraction = digitsFrom();
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::string_view exponentDigits = digitsFrom();
        if (exponentDigits.empty())
            return std::nullopt;
        exponent = exponentValue(exponentDigits);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    return convert(negative, whole, fraction, exponent);
}

double leadingNumber(std::string_view word)
{
    // Tabs and line feeds do not count inside a word.
    std::string text;
    text.reserve(word.size());
    for (const char c : word)
        if (c != '\t' && c != '\n')
            text += c;

    const std::string_view t(text);
    std::size_t i = 0;
    auto digitsFrom = [&t, &i]() {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return t.substr(start, i - start);
    };
    const std::string_view whole = digitsFrom();
    std::string_view fraction;
    if (i < t.size() && t[i] == '.') {
        const std::size_t point = i++;
        fraction = digitsFrom();
        if (whole.empty() && fraction.empty())
            i = point;
    }
    if (whole.empty() && fraction.empty())
        return 0.0;
    int exponent = 0;
    if (i + 1 < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D') && isDigit(t[i + 1])) {
        ++i;
        exponent = exponentValue(digitsFrom());
    }
    const auto value = convert(false, whole, fraction, exponent);
    if (!value) {
        constexpr std::size_t shownLength = 40;
        raise(ErrorKind::Overflow,
              word.size() > shownLength ? std::string(word.substr(0, shownLength)) + "..." : std::string(word));
    }
    return *value;
}

} // namespace runtime
