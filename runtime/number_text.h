#pragma once
// Number texts: the locale-aware conversions the user sees and the
// locale-independent ones inside formula texts.

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The one place that holds the user's decimal separator. Set from the
// user's locale at start-up, and explicitly by tests. Defaults to '.'.
void setDecimalSeparator(char separator) noexcept;
char decimalSeparator() noexcept;

// Plain number text: the user's separator, no grouping, leading minus, a zero
// before the separator below 1, no trailing zeros, no separator for whole
// values, at most 15 significant digits; a value that is zero at 15 digits
// is "0" without sign; magnitudes >= 1e15 or < 1e-4 use an exponent form
// such as "1,5E+20" / "1E-05".
std::string plainNumberText(double v);

// Signed number text of formula texts: '.' as separator, one blank before a
// non-negative number, no zero before the point of a fraction, at most 15
// significant digits: " .33", "-.79", " 0", " 1.11".
std::string formulaNumberText(double v);

// Pattern formatting ("0.00", "#,##0.0", "0%", "0.00E+00", "\"lit\"0",
// "0;(0);zero"). The pattern's '.' and ',' stand for the locale's decimal
// separator and for grouping.
std::string formatNumber(double v, std::string_view pattern);

// Locale-aware numeric test and conversion: one parser serves both, so every
// text that passes the test converts. Accepts surrounding blanks, one leading
// or trailing sign, digits with one decimal separator, an exponent; rejects
// an empty text, a lone sign and a lone separator.
std::optional<double> parseNumber(std::string_view text);
inline bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

// Locale-independent leading-number reading of a formula word: the longest
// leading part made of digits, optionally '.' and digits, optionally an
// exponent letter 'e' or 'd' and digits; tabs and line feeds inside the word
// are skipped; 0 when there is no such part. The overflow error for a number
// too large for a double.
double leadingNumber(std::string_view word);

} // namespace runtime
