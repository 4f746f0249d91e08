#pragma once
// Conversions of an n-port's matrices to scattering parameters referred to
// one real reference per port (power waves, which on real references are
// the travelling waves of the lines).
#include "rf/impedance.h"

#include <cstddef>

namespace rf {

/// Which matrix: impedance (ohms), admittance (siemens), hybrid h (h11 in
/// ohms, h22 in siemens) and inverse hybrid g (g11 in siemens, g22 in ohms);
/// the last two only for 2-ports.
enum class NetworkMatrix { Impedance, Admittance, Hybrid, InverseHybrid };

/// Converts the n × n matrix m (row by row) into s (row by row, may not
/// alias m), referred to references[0..n) (ohms, > 0). scratch holds 2 n²
/// values. False where the scattering matrix does not exist (the network
/// is not defined on these references, e.g. Z = −R).
bool scatteringFrom(
    NetworkMatrix kind, const Complex* m, std::size_t n, const double* references, Complex* s, Complex* scratch);

/// magnitude ∠ degrees, exact where the angle is a multiple of 90°.
Complex fromPolarDegrees(double magnitude, double degrees);

/// The impedance seen into a port of reflection s11 whose reference is z0
/// (power waves: z0* + z0 S over 1 − S; for a real z0 that is
/// z0 (1 + S) / (1 − S)). Not finite where S = 1.
Complex portImpedance(Complex z0, Complex s11);

}  // namespace rf
