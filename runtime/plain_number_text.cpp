// The user's decimal separator and the plain number text written with it.

#include <atomic>
#include <cmath>

#include "runtime/decimal_digits.h"
#include "runtime/number_text.h"

namespace runtime {

namespace {

// Atomic so that one thread may read the separator while another sets it; relaxed order is enough,
// as no other data is published through it.
std::atomic<char> g_decimalSeparator{'.'};

} // namespace

void setDecimalSeparator(char separator) noexcept
{
    g_decimalSeparator.store(separator == ',' ? ',' : '.', std::memory_order_relaxed);
}

char decimalSeparator() noexcept
{
    return g_decimalSeparator.load(std::memory_order_relaxed);
}

std::string plainNumberText(double v)
{
    // Infinities and NaN have no decimal digits, so they leave before decimalOf.
    if (!std::isfinite(v))
        return decimal::nonFiniteText(v);
    const decimal::Decimal d = decimal::decimalOf(v);
    std::string text = decimal::magnitudeText(d, decimalSeparator(), true);
    // With ',' set, -1.5 becomes "-1,5" here.
    if (d.negative && !d.isZero())
        text.insert(text.begin(), '-');
    return text;
}

} // namespace runtime
