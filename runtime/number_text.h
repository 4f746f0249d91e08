#pragma once
// Number texts: the locale-aware conversions the user sees and the
// locale-independent ones inside formula texts.

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The one place that holds the user's decimal separator. Set from the
// user's locale at start-up, and explicitly by tests. Defaults to '.'; only
// ',' and '.' are separators, any other character sets '.'.
void setDecimalSeparator(char separator) noexcept;
char decimalSeparator() noexcept;

// Plain number text: the user's separator, no grouping, leading minus, a zero
// before the separator below 1, no trailing zeros, no separator for whole
// values, at most 15 significant digits; zero and -0 are "0" without sign.
// The exponent form "1,5E+20" / "1E-05" (sign and at least two digits) is
// used where the value, rounded to 15 digits, is >= 1e15 (15 digits cannot
// show it plainly) or < 1e-4: the limits of "%.15g". Infinities and NaN,
// which the checked math never lets through, read "Infinity", "-Infinity",
// "NaN".
// The 15-digit texts of the few doubles within 5e293 of the largest one lie
// above the double range and do not read back with parseNumber.
std::string plainNumberText(double v);

// Signed number text of formula texts: '.' as separator, one blank before a
// non-negative number, no zero before the point of a fraction, at most 15
// significant digits: " .33", "-.79", " 0", " 1.11"; the same exponent form
// as the plain text (" 1E+20", "-1.5E-07").
std::string formulaNumberText(double v);

// Pattern formatting ("0.00", "#,##0.0", "0%", "0.00E+00", "\"lit\"0",
// "0;(0);zero"). The pattern's '.' and ',' stand for the locale's decimal
// separator and for grouping; the grouping mark is a blank when the
// separator is ',' and ',' when it is '.'.
//   '0' a digit always shown, '#' a digit shown when needed; the leftmost
//       integer placeholder takes all the leading digits;
//   '.' the decimal point, shown whenever the pattern has it ("#.##" gives
//       "3." for 3);
//   ',' between integer placeholders: grouping by threes; right after the
//       last integer or fraction placeholder: the value divided by 1000;
//   '%' the value multiplied by 100, shown as '%';
//   "E+0" "E-0" "e+0" "e-0" scientific: the integer placeholders set the
//       mantissa's whole digits, the '0's after the sign the least number of
//       exponent digits, "E-" shows only a minus;
//   "text" in double quotes, and a backslash with the character after it,
//       are literal text; any other character stands for itself;
//   ';' separates up to three sections: positive (and the default), negative
//       (formats the magnitude, no sign of its own), exact zero; an empty
//       section falls back to the first, further sections are ignored.
// Rounding is on the value's 15-significant-digit decimal digits (the ones
// plainNumberText shows), an exact half away from zero: 0.125 with "0.00" is
// "0.13", 2.675 is "2.68". A negative value whose shown digits are all zero
// gets no minus sign. The empty pattern and "General Number" give
// plainNumberText; "Fixed", "Standard", "Percent" and "Scientific" stand for
// "0.00", "#,##0.00", "0.00%" and "0.00E+00".
std::string formatNumber(double v, std::string_view pattern);

// Locale-aware numeric test and conversion: one parser serves both, so every
// text that passes the test converts. Accepted: blanks (space, tab) around;
// an optional '+' or '-' directly before the digits; digits with at most one
// decimal separator (decimalSeparator()), at least one digit in all ("5,"
// and ",5" are numbers); an optional exponent 'e' or 'E' with an optional
// sign and at least one digit. Rejected: an empty or blank text, a lone sign
// or separator, a second separator, the other separator ('.' under ','),
// grouping, inner blanks, a sign after the digits, letters, and a value too
// large for a double. A value too small for a double reads as zero.
std::optional<double> parseNumber(std::string_view text);
inline bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

// Locale-independent leading-number reading of a formula word: the longest
// leading part made of digits, optionally '.' and digits, optionally an
// exponent letter 'e' or 'd' (either case) and digits; tabs and line feeds
// inside the word are skipped; 0 when there is no such part. An exponent
// letter without digits after it is not part of the number ("1e" is 1). The
// overflow error for a number too large for a double; a number too small
// for one reads as 0.
double leadingNumber(std::string_view word);

} // namespace runtime
