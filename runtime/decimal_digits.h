#pragma once
// The decimal digits of a double, rounded to the 15 significant digits that
// every number text shows, and the pieces of text the number texts share.
// Internal to the run-time library.

#include <cstddef>
#include <string>

namespace runtime::decimal {

// A finite value written as 0.d1d2d3... x 10^(exponent + 1), that is with the
// first digit standing for 10^exponent. No leading or trailing zeros in
// digits; digits is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const noexcept { return digits.empty(); }
};

// The value rounded to 15 significant digits, which is all that any of the
// number texts shows.
Decimal decimalOf(double v);

// Rounds to the digit that stands for 10^-decimals, an exact half away from
// zero (on the decimal digits, so 2.675 written as 2.675 is a half).
void roundToDecimals(Decimal& d, int decimals);
// Rounds to a number of significant digits, an exact half away from zero.
void roundToSignificant(Decimal& d, int count);

// "-5", "+05", "12": the exponent with at least minimumDigits digits.
std::string exponentText(int exponent, std::size_t minimumDigits, bool plusSign);
// "NaN", "Infinity", "-Infinity".
std::string nonFiniteText(double v);

// Digits of the unsigned magnitude, without sign: "1234,5", "0,25", "1,5E+20".
// A fraction below 1 gets its zero before the separator only when asked.
// The exponent form is used where 15 significant digits cannot be written
// out plainly (from 1e15 on) and for small magnitudes below 1e-4, the same
// limits as the "%.15g" conversion.
std::string magnitudeText(const Decimal& d, char separator, bool zeroBeforeFraction);

} // namespace runtime::decimal
