#include "calculator/line_physics.h"

#include <cmath>
#include <numbers>
#include <string>

#include "runtime/checked_math.h"
#include "runtime/error.h"

namespace calculator {

namespace m = runtime::checked;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Ten over ln 10: turns a natural log of a power ratio into decibels.
constexpr double kDbPerNeper = 10 / std::numbers::ln10;
// (Z - Z0) / (Z + Z0) of a pure reactance lands within a few ulps of 1.
constexpr double kTotalReflectionSlack = 8 * std::numeric_limits<double>::epsilon();

void require(bool holds, const char* what)
{
    if (!holds)
        runtime::raise(runtime::ErrorKind::InvalidArgument, what);
}

void checkInputs(double z0, Reflection load, const LineInputs& line)
{
    require(std::isfinite(z0) && z0 > 0, "the wave impedance must be above 0");
    require(std::isfinite(load.magnitude) && load.magnitude >= 0 && load.magnitude <= 1,
            "the reflection magnitude must lie in 0 ... 1");
    require(std::isfinite(load.phase), "the reflection phase must be a number");
    require(std::isfinite(line.frequencyMHz) && line.frequencyMHz > 0, "the frequency must be above 0");
    require(std::isfinite(line.lengthM) && line.lengthM >= 0, "the line length must not be negative");
    require(std::isfinite(line.velocityFactor) && line.velocityFactor > 0 && line.velocityFactor <= 1,
            "the velocity factor must lie in (0, 1]");
    require(std::isfinite(line.attenuationDbPer100m) && line.attenuationDbPer100m >= 0,
            "the attenuation must not be negative");
}

// -10 log10(1 - |G|^2): log1p keeps the small losses of small reflections.
double lossOfReflectedPower(double magnitude)
{
    if (magnitude >= 1)
        return kUnbounded;
    return -kDbPerNeper * std::log1p(-m::mul(magnitude, magnitude));
}

double returnLoss(double magnitude)
{
    if (magnitude <= 0)
        return kUnbounded;
    return m::mul(-20, std::log10(magnitude));
}

double vswr(double magnitude)
{
    if (magnitude >= 1)
        return kUnbounded;
    return m::div(1 + magnitude, 1 - magnitude);
}

// The angle brought into [0, 2 pi).
double principalAngle(double radians)
{
    double angle = std::fmod(radians, kTwoPi);
    if (angle < 0)
        angle += kTwoPi;
    // A tiny negative angle comes back as 2 pi itself after the addition.
    return angle >= kTwoPi ? 0 : angle;
}

// A load typed as a short or an open (180° or 0°/360°) reaches the line a
// few 1e-15 rad off that angle through the chains' arithmetic; taken as it
// is, a phase just below 180° puts the minimum half a wavelength out instead
// of at the load. Within this tolerance the phase is the multiple of 180°;
// 1e-9 rad moves a maximum by less than 1e-10 wavelengths, far below the
// three decimals the window shows.
constexpr double kHalfTurnSnap = 1e-9;

double snappedToHalfTurns(double radians)
{
    const double halfTurns = std::round(radians / std::numbers::pi);
    const double nearest = halfTurns * std::numbers::pi;
    return std::abs(radians - nearest) <= kHalfTurnSnap ? nearest : radians;
}

} // namespace

Reflection reflectionOf(std::complex<double> gamma)
{
    double magnitude = std::abs(gamma);
    if (magnitude > 1 && magnitude <= 1 + kTotalReflectionSlack)
        magnitude = 1;
    return {magnitude, std::arg(gamma)};
}

LineResult computeLine(double z0, Reflection load, const LineInputs& line)
{
    checkInputs(z0, load, line);
    LineResult r{};
    const double g = load.magnitude;

    r.returnLossDb = returnLoss(g);
    r.mismatchLossDb = lossOfReflectedPower(g);
    r.reflectedPowerPercent = 100 * g * g;
    r.deliveredPowerPercent = 100 * (1 - g * g);

    r.wavelengthM = m::div(m::mul(line.velocityFactor, kSpeedOfLight), m::mul(line.frequencyMHz, 1e6));
    r.lengthWavelengths = m::div(line.lengthM, r.wavelengthM);
    r.lengthDegrees = m::mul(360, r.lengthWavelengths);
    r.matchedLossDb = m::mul(line.attenuationDbPer100m, line.lengthM) / 100;

    // Going and coming back, the wave loses the matched loss twice (as a
    // voltage ratio, 10^(-A/10)) and turns by twice the electrical length.
    const double roundTrip = std::pow(10.0, -r.matchedLossDb / 10);
    r.inputReflection = {g * roundTrip, load.phase - m::mul(2 * kTwoPi, r.lengthWavelengths)};
    r.inputImpedance = rf::impedanceOf(z0, r.inputReflection);
    r.inputVswr = vswr(r.inputReflection.magnitude);
    // RL + 2A rather than from |G in|, which underflows on a long lossy line.
    r.inputReturnLossDb = g <= 0 ? kUnbounded : m::add(r.returnLossDb, 2 * r.matchedLossDb);

    // Total loss 10 log10((g^2 - |G|^2) / (g (1 - |G|^2))), g = 10^(A/10),
    // written as A + ML - ML(in) so that no power of ten overflows.
    if (g >= 1)
        r.totalLossDb = kUnbounded;
    else
        r.totalLossDb = m::sub(m::add(r.matchedLossDb, r.mismatchLossDb),
                               lossOfReflectedPower(r.inputReflection.magnitude));

    if (g > 0) {
        const double maximum = principalAngle(snappedToHalfTurns(load.phase)) / (2 * kTwoPi) * r.wavelengthM;
        const double quarter = r.wavelengthM / 4;
        r.firstMaximumM = maximum;
        r.firstMinimumM = maximum - quarter >= 0 ? maximum - quarter : maximum + quarter;
    }
    return r;
}

} // namespace calculator
