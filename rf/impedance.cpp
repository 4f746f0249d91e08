#include "rf/impedance.h"

#include <cmath>

#include "runtime/checked_math.h"

namespace rf {

namespace m = runtime::checked;

Complex reflectionOf(double z0, Complex z) noexcept { return (z - z0) / (z + z0); }

Complex impedanceOf(double z0, Complex gamma) noexcept { return z0 * (1.0 + gamma) / (1.0 - gamma); }

std::optional<Complex> impedanceOf(double z0, PolarReflection gamma)
{
    const double g = gamma.magnitude;
    const double gg = m::mul(g, g);
    const double denominator = 1 - 2 * g * m::cos(gamma.phase) + gg;
    if (!(denominator > 0))
        return std::nullopt;
    return Complex(m::div(m::mul(z0, 1 - gg), denominator),
                   m::div(m::mul(z0, 2 * g * m::sin(gamma.phase)), denominator));
}

}  // namespace rf
