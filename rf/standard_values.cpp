#include "rf/standard_values.h"

#include <array>
#include <cmath>
#include <span>

#include "runtime/error.h"

namespace rf {

namespace {

// One decade of each series in its two digits, with the next decade's first
// value at the end so that a value just below it finds its neighbour. Whole
// numbers, so that a value and its power of ten make one rounding.
constexpr std::array<double, 13> kE12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82, 100};
constexpr std::array<double, 25> kE24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33,
                                      36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91, 100};

std::span<const double> decadeOf(StandardSeries series)
{
    return series == StandardSeries::E12 ? std::span<const double>(kE12) : std::span<const double>(kE24);
}

// v * 10^exponent, rounded once where the power is exact (|exponent| <= 22),
// so that 4.7 in the decade of picofarads is the double nearest to 4.7e-12;
// in steps where 10^exponent alone would leave the double range.
double scaled(double v, int exponent)
{
    for (; exponent > 300; exponent -= 300)
        v *= 1e300;
    for (; exponent < -300; exponent += 300)
        v /= 1e300;
    if (exponent < 0 && exponent >= -22)
        return v / std::pow(10.0, -exponent);
    return v * std::pow(10.0, exponent);
}

}  // namespace

double nearestStandardValue(double value, StandardSeries series)
{
    if (!(value > 0) || !std::isfinite(value))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "a standard value is found for a positive value");
    // value = mantissa * 10^exponent with the mantissa in [10, 100).
    int exponent = static_cast<int>(std::floor(std::log10(value))) - 1;
    double mantissa = scaled(value, -exponent);
    // log10 may land one decade off next to a power of ten.
    if (mantissa < 10)
        mantissa = scaled(value, -(--exponent));
    else if (mantissa >= 100)
        mantissa = scaled(value, -(++exponent));
    const std::span<const double> decade = decadeOf(series);
    double best = decade.front();
    double bestRatio = mantissa / best;
    for (const double candidate : decade.subspan(1)) {
        const double ratio = candidate > mantissa ? candidate / mantissa : mantissa / candidate;
        if (ratio < bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return scaled(best, exponent);
}

}  // namespace rf
