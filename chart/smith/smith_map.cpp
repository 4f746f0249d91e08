#include "chart/smith/smith_map.h"

#include <algorithm>
#include <cmath>

#include "rf/impedance.h"

namespace chart {

SmithMap SmithMap::forPicture(int width, int height, double margin, double z0) noexcept
{
    const double radius = std::min(width, height) / 2.0 - margin;
    if (!(radius >= 1))
        return SmithMap();
    return SmithMap(width / 2.0, height / 2.0, radius, z0);
}

Reflection SmithMap::reflectionOf(Impedance z) const noexcept
{
    if (std::isinf(z.R) || std::isinf(z.X))
        return {1, 0};
    return rf::reflectionOf(m_z0, {z.R, z.X});
}

Impedance SmithMap::impedanceOf(Reflection gamma) const noexcept
{
    const std::complex<double> impedance = rf::impedanceOf(m_z0, gamma);
    return {impedance.real(), impedance.imag()};
}

} // namespace chart
