#include "chart/smith/smith_map.h"

#include <algorithm>
#include <cmath>

namespace chart {

SmithMap SmithMap::ForPicture(int width, int height, double margin, double z0) noexcept
{
    const double radius = std::min(width, height) / 2.0 - margin;
    if (!(radius >= 1))
        return SmithMap();
    return SmithMap(width / 2.0, height / 2.0, radius, z0);
}

Reflection SmithMap::ReflectionOf(Impedance z) const noexcept
{
    if (std::isinf(z.R) || std::isinf(z.X))
        return {1, 0};
    const std::complex<double> impedance(z.R, z.X);
    return (impedance - m_z0) / (impedance + m_z0);
}

Impedance SmithMap::ImpedanceOf(Reflection gamma) const noexcept
{
    const std::complex<double> impedance = m_z0 * (1.0 + gamma) / (1.0 - gamma);
    return {impedance.real(), impedance.imag()};
}

} // namespace chart
