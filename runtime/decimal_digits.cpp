#include "runtime/decimal_digits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace runtime::decimal {

namespace {

constexpr int significantDigits = 15;

void stripTrailingZeros(std::string& digits)
{
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// Where 15 significant digits cannot be written out plainly, and below the
// small magnitudes "%.15g" writes plainly.
constexpr int firstExponentFormAbove = 15;
constexpr int lastPlainExponentBelow = -4;

bool needsExponentForm(const Decimal& d)
{
    return d.exponent >= firstExponentFormAbove || d.exponent < lastPlainExponentBelow;
}

} // namespace

Decimal decimalOf(double v)
{
    Decimal d;
    if (v == 0.0)
        return d;
    d.negative = v < 0.0;
    // "d.dddddddddddddde+XXX" at most
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                      std::chars_format::scientific, significantDigits - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), d.exponent);
    stripTrailingZeros(d.digits);
    return d;
}

void roundToDecimals(Decimal& d, int decimals)
{
    if (d.isZero())
        return;
    const long keptLong = static_cast<long>(d.exponent) + 1 + decimals;
    if (keptLong >= static_cast<long>(d.digits.size()))
        return;
    if (keptLong < 0) {
        d.digits.clear();
        return;
    }
    const auto kept = static_cast<std::size_t>(keptLong);
    const bool up = d.digits[kept] >= '5';
    d.digits.erase(kept);
    if (up) {
        std::size_t i = kept;
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
    }
    stripTrailingZeros(d.digits);
}

void roundToSignificant(Decimal& d, int count)
{
    roundToDecimals(d, count - 1 - d.exponent);
}

std::string exponentText(int exponent, std::size_t minimumDigits, bool plusSign)
{
    std::string text;
    if (exponent < 0)
        text += '-';
    else if (plusSign)
        text += '+';
    std::string digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
    if (digits.size() < minimumDigits)
        text.append(minimumDigits - digits.size(), '0');
    return text + digits;
}

std::string nonFiniteText(double v)
{
    if (std::isnan(v))
        return "NaN";
    return v < 0.0 ? "-Infinity" : "Infinity";
}

std::string magnitudeText(const Decimal& d, char separator, bool zeroBeforeFraction)
{
    if (d.isZero())
        return "0";
    const std::string& digits = d.digits;
    std::string text;
    if (needsExponentForm(d)) {
        text += digits.front();
        if (digits.size() > 1) {
            text += separator;
            text.append(digits, 1);
        }
        text += 'E';
        text += exponentText(d.exponent, 2, true);
        return text;
    }
    if (d.exponent >= 0) {
        const auto whole = static_cast<std::size_t>(d.exponent) + 1;
        if (digits.size() <= whole) {
            text = digits;
            text.append(whole - digits.size(), '0');
        } else {
            text.assign(digits, 0, whole);
            text += separator;
            text.append(digits, whole);
        }
        return text;
    }
    if (zeroBeforeFraction)
        text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    text += digits;
    return text;
}

} // namespace runtime::decimal
