#pragma once
// The one conversion between an impedance and its reflection coefficient
// on a line of real wave impedance z0; everything else composes these two.
#include <complex>
#include <optional>

namespace rf {

using Complex = std::complex<double>;

/// The reflection coefficient Γ = (z − z0) / (z + z0) of the impedance z
/// (ohms) on a line of wave impedance z0 (ohms, > 0).
Complex reflectionOf(double z0, Complex z) noexcept;

/// The impedance z = z0 (1 + Γ) / (1 − Γ) (ohms) whose reflection
/// coefficient on a line of wave impedance z0 is gamma. At Γ = 1 (an open
/// circuit) the result is not finite.
Complex impedanceOf(double z0, Complex gamma) noexcept;

/// Γ in polar form, as the calculator computes it: a total reflection keeps
/// its magnitude exactly 1 instead of passing through cos² + sin².
struct PolarReflection {
    double magnitude;  ///< 0 ... 1 for a passive load
    double phase;      ///< radians, any value
};

/// The same conversion for Γ in polar form, split into R and X over the
/// common |1 − Γ|² = 1 − 2|Γ| cos φ + |Γ|², which keeps R exactly 0 on the
/// rim (a lossless reactive load) instead of a rounding residue. None at the
/// open circuit, where |1 − Γ|² is 0 (or below it through rounding).
/// Overflow and a phase that is not a number are run-time errors.
std::optional<Complex> impedanceOf(double z0, PolarReflection gamma);

}  // namespace rf
