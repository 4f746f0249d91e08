#pragma once
// A real line between the generator and the load: what the mismatch costs
// in decibels and how the load looks from the line's other end, for a line
// of given frequency, length, velocity factor and matched attenuation.
//
// Quantities that grow without bound (the return loss of a matched load, the
// mismatch loss and VSWR of a total reflection) are +infinity in the result,
// set on purpose where the formula would divide by zero or take the log of
// zero; the display shows them as "∞". Everything else is finite.

#include <complex>
#include <limits>
#include <optional>

#include "rf/impedance.h"

namespace calculator {

inline constexpr double kSpeedOfLight = 299792458;  // m/s
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct LineInputs {
    double frequencyMHz = 100;
    double lengthM = 1;
    double velocityFactor = 0.66;
    double attenuationDbPer100m = 0;  // matched loss at that frequency

    friend bool operator==(const LineInputs&, const LineInputs&) = default;
};

// The reflection coefficient at the load in polar form: the magnitude comes
// from the calculator as it is, so a total reflection stays exactly 1 and
// never an ulp above or below through cos^2 + sin^2.
using Reflection = rf::PolarReflection;

// Gamma given as a complex number; a magnitude a few ulps above 1 (as
// (Z - Z0) / (Z + Z0) of a pure reactance can come out) counts as 1.
Reflection reflectionOf(std::complex<double> gamma);

struct LineResult {
    // At the load.
    double returnLossDb;            // kUnbounded for |Gamma| = 0
    double mismatchLossDb;          // kUnbounded for |Gamma| = 1
    double reflectedPowerPercent;
    double deliveredPowerPercent;
    // The line.
    double wavelengthM;             // in the line
    double lengthWavelengths;
    double lengthDegrees;
    double matchedLossDb;
    double totalLossDb;             // kUnbounded for |Gamma| = 1
    // At the input, looking towards the load.
    Reflection inputReflection;
    std::optional<std::complex<double>> inputImpedance;  // absent for an open circuit
    double inputVswr;               // kUnbounded for |Gamma in| = 1
    double inputReturnLossDb;       // kUnbounded for |Gamma in| = 0
    // The standing wave, measured from the load; absent without one.
    std::optional<double> firstMaximumM;
    std::optional<double> firstMinimumM;
};

// Z0 in ohm, > 0. Inputs outside their ranges (f > 0, l >= 0, 0 < k <= 1,
// a >= 0, |Gamma| <= 1, all finite) are the invalid-argument error: the
// window's readers keep them out, so reaching one is a fault of the caller.
LineResult computeLine(double z0, Reflection load, const LineInputs& line);
inline LineResult computeLine(double z0, std::complex<double> load, const LineInputs& line)
{
    return computeLine(z0, reflectionOf(load), line);
}

} // namespace calculator
