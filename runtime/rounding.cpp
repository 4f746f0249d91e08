#include "runtime/rounding.h"

#include "runtime/error.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace runtime {

namespace {

constexpr std::array<double, 16> powersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
};

// From 2^52 on every double is a whole number, so there is nothing left to round.
constexpr double firstUnroundable = 4503599627370496.0;

// Nearest integer with an exact half going to the even neighbour; the
// process never leaves the default rounding mode, in which nearbyint does
// exactly that without raising the inexact exception.
double nearestEven(double v) noexcept
{
    return std::nearbyint(v);
}

template <typename Int>
Int checkedNearest(double v)
{
    const double r = nearestEven(v);
    // Written so that NaN fails the test as well.
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min())
          && r <= static_cast<double>(std::numeric_limits<Int>::max())))
        raise(ErrorKind::Overflow);
    return static_cast<Int>(r);
}

} // namespace

double round(double v, int n)
{
    if (n < 0 || n >= static_cast<int>(powersOfTen.size()))
        raise(ErrorKind::InvalidArgument, "decimals " + std::to_string(n));
    const double scale = powersOfTen[static_cast<std::size_t>(n)];
    const double scaled = v * scale;
    // Already whole at this scale (or not finite): scaling back would only
    // add an error, or turn a huge value into an infinity.
    if (!(std::fabs(scaled) < firstUnroundable))
        return v;
    // The product as a double is what is rounded: 0.45^2 * 1000 comes out as
    // exactly 202.5 and goes to 202, although the exact product lies above.
    const double whole = nearestEven(scaled);
    const double rounded = whole / scale;
    // A negative value that rounds to zero must not come back as -0.
    return rounded == 0.0 ? 0.0 : rounded;
}

std::int16_t toInt16(double v)
{
    return checkedNearest<std::int16_t>(v);
}

std::int32_t toInt32(double v)
{
    return checkedNearest<std::int32_t>(v);
}

std::int16_t toInt16(std::int32_t v)
{
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        raise(ErrorKind::Overflow);
    return static_cast<std::int16_t>(v);
}

std::int16_t addInt16(std::int16_t a, std::int16_t b)
{
    return toInt16(static_cast<std::int32_t>(a) + static_cast<std::int32_t>(b));
}

std::int16_t subInt16(std::int16_t a, std::int16_t b)
{
    return toInt16(static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b));
}

} // namespace runtime
