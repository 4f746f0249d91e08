// The locale-independent signed number text inside formula texts.

#include <cmath>

#include "runtime/decimal_digits.h"
#include "runtime/number_text.h"

namespace runtime {

std::string formulaNumberText(double v)
{
    if (!std::isfinite(v))
        return decimal::nonFiniteText(v);
    const decimal::Decimal d = decimal::decimalOf(v);
    const bool minus = d.negative && !d.isZero();
    // Built in place: g++ 12 at -O3 reports a false -Wrestrict for
    // const char* + std::string&&.
    std::string text(1, minus ? '-' : ' ');
    text += decimal::magnitudeText(d, '.', false);
    return text;
}

} // namespace runtime
