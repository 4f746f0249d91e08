#pragma once
// The one conversion between an impedance and its reflection coefficient
// on a line of real wave impedance z0; everything else composes these two.
#include <complex>

namespace rf {

using Complex = std::complex<double>;

/// The reflection coefficient Γ = (z − z0) / (z + z0) of the impedance z
/// (ohms) on a line of wave impedance z0 (ohms, > 0).
Complex reflectionOf(double z0, Complex z);

/// The impedance z = z0 (1 + Γ) / (1 − Γ) (ohms) whose reflection
/// coefficient on a line of wave impedance z0 is gamma. At Γ = 1 (an open
/// circuit) the result is not finite.
Complex impedanceOf(double z0, Complex gamma);

}  // namespace rf
