#pragma once
// What the network functions and the band share (not installed: the
// installed headers are rf/*.h): a lossless network as its
// chain matrix at one frequency, and the reflection it gives a load.

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "rf/matching_network.h"

namespace rf::detail {

// The chain matrix [a, jb; jc, d] of a lossless two-port: a and d are real,
// its off-diagonal entries imaginary. Only its ratios matter for what the
// network does to a load, so a stub's matrix is kept multiplied by cos or
// sin of its length and stays finite where its susceptance is not.
struct LosslessChain {
    double a = 1, b = 0, c = 0, d = 1;
};

// outer × inner: the network outer with inner between it and the load.
inline LosslessChain cascade(const LosslessChain& outer, const LosslessChain& inner) noexcept
{
    return {outer.a * inner.a - outer.b * inner.c, outer.a * inner.b + outer.b * inner.d,
            outer.c * inner.a + outer.d * inner.c, outer.d * inner.d - outer.c * inner.b};
}

// The element at ratio = f / f0 (inverse = f0 / f, passed so that a band
// pays one division a point).
inline LosslessChain chainOf(const Element& element, double ratio, double inverse) noexcept
{
    switch (element.kind) {
    case ElementKind::SeriesInductor:
        return {1, element.value * ratio, 0, 1};
    case ElementKind::SeriesCapacitor:
        return {1, element.value * inverse, 0, 1};
    case ElementKind::ShuntCapacitor:
        return {1, 0, element.value * ratio, 1};
    case ElementKind::ShuntInductor:
        return {1, 0, element.value * inverse, 1};
    case ElementKind::Line:
    case ElementKind::OpenStub:
    case ElementKind::ShortStub:
        break;
    }
    const double theta = 2 * std::numbers::pi * element.value * ratio;
    const double cos = std::cos(theta), sin = std::sin(theta);
    if (element.kind == ElementKind::Line)
        return {cos, element.impedance * sin, sin / element.impedance, cos};
    if (element.kind == ElementKind::OpenStub)  // susceptance tan θ / Zs, times cos θ
        return {cos, 0, sin / element.impedance, cos};
    return {sin, 0, -cos / element.impedance, sin};  // −cot θ / Zs, times sin θ
}

inline LosslessChain chainOf(const Network& network, double frequency) noexcept
{
    const double ratio = frequency / network.designFrequency;
    const double inverse = network.designFrequency / frequency;
    LosslessChain chain;
    for (const Element& element : network.parts())
        chain = cascade(chainOf(element, ratio, inverse), chain);
    return chain;
}

// Γ = (V − Z0 I) / (V + Z0 I) at the input, for the voltage V = a zl + jb and
// the current I = jc zl + d the chain needs at its input per unit current
// into the load; the open circuit drives no current into it: V = a, I = jc.
struct Waves {
    Complex reflected, incident;
};

inline Waves wavesAt(const LosslessChain& m, double z0, Complex zl) noexcept
{
    double vr, vi, ir, ii;
    if (std::isinf(zl.real()) || std::isinf(zl.imag())) {
        vr = m.a, vi = 0, ir = 0, ii = m.c;
    } else {
        const double r = zl.real(), x = zl.imag();
        vr = m.a * r, vi = m.a * x + m.b, ir = m.d - m.c * x, ii = m.c * r;
    }
    return {{vr - z0 * ir, vi - z0 * ii}, {vr + z0 * ir, vi + z0 * ii}};
}

// (1 + |Γ|) / (1 − |Γ|) = (|i| + |r|)² / (|i|² − |r|²) for the reflected wave
// r and the incident i: one root and one division where nothing overflows
// (every measured load); the magnitudes themselves where something does.
inline double vswrOf(const Waves& waves) noexcept
{
    const double reflected2 = std::norm(waves.reflected), incident2 = std::norm(waves.incident);
    const double excess = incident2 - reflected2;
    const double cross = incident2 * reflected2;
    if (std::isfinite(cross) && std::isfinite(incident2)) {
        if (!(excess > 0))
            return std::numeric_limits<double>::infinity();
        return (incident2 + reflected2 + 2 * std::sqrt(cross)) / excess;
    }
    const double magnitude = std::abs(waves.reflected) / std::abs(waves.incident);
    if (!(magnitude < 1))
        return std::numeric_limits<double>::infinity();
    return (1 + magnitude) / (1 - magnitude);
}

}  // namespace rf::detail
