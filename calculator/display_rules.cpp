#include "calculator/display_rules.h"

#include <cmath>

#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace calculator {

std::string threeDecimals(double v)
{
    return runtime::plainNumberText(runtime::round(v, 3));
}

double roundrx(double v)
{
    const double a = std::fabs(v);
    if (a > 99999)
        return std::copysign(99999.0, v);
    if (a > 9999)
        return runtime::round(v, 0);
    if (a > 99.99)
        return runtime::round(v, 1);
    if (a > 9.999)
        return runtime::round(v, 2);
    return runtime::round(v, 3);
}

std::string rxText(double v)
{
    return runtime::plainNumberText(roundrx(v));
}

std::string showks(double v)
{
    if (v > 9999)
        return runtime::plainNumberText(9999);
    if (v > 999.9)
        return runtime::plainNumberText(runtime::round(v, 0));
    if (v > 99.99)
        return runtime::plainNumberText(runtime::round(v, 1));
    if (v > 9.999)
        return runtime::plainNumberText(runtime::round(v, 2));
    return runtime::plainNumberText(runtime::round(v, 3));
}

std::string showphi(double phi, double pi1)
{
    double deg = phi * 180 / pi1;
    // Folding first: 180.5 degrees must read -180, not 181.
    if (deg > 180)
        deg -= 360;
    return runtime::plainNumberText(runtime::round(deg, 0));
}

} // namespace calculator
