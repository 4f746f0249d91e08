#include "chart/smith/smith_paths.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace chart {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;
// A path is followed until it is this close to the centre of the chart.
constexpr double kCentrePixels = 0.25;
// The longest step along a path, and the farthest a step's chord may stand
// off the curve it cuts short: far below what antialiasing can show.
constexpr double kLongestStepPixels = 2;
constexpr double kChordOffsetPixels = 0.05;
// Beyond this decay per radian a lossy line's path is a straight run into
// the centre; the cap keeps the steps along it finite.
constexpr double kSteepestDecay = 1e12;

// The step along a curve whose radius of curvature is radiusPixels.
double StepPixels(double radiusPixels)
{
    return std::min(kLongestStepPixels, std::sqrt(8 * kChordOffsetPixels * radiusPixels));
}

// A spiral about the centre: |Gamma| = start * exp(-decay * psi) after psi
// radians turned clockwise from the load.
struct Spiral {
    Reflection load;
    double decay = 0;

    Reflection at(double psi) const { return load * std::exp(-decay * psi) * std::polar(1.0, -psi); }
};

// Samples the spiral from psi = 0 to turned, each step at most a chord
// that stays within a twentieth of a pixel of the curve; stops early
// (returning false) where the spiral comes within a quarter pixel of the
// centre.
bool SampleSpiral(const Spiral& spiral, double turned, double radius, std::vector<Reflection>& path)
{
    const double start = std::abs(spiral.load);
    const double stretch = std::sqrt(1 + spiral.decay * spiral.decay);
    path.push_back(spiral.load);
    double psi = 0;
    while (psi < turned) {
        const double pixels = radius * start * std::exp(-spiral.decay * psi);
        if (pixels < kCentrePixels)
            return false;
        // The radius of curvature of a logarithmic spiral is its radius
        // times the stretch; so is its length per radian.
        const double curvature = pixels * stretch;
        psi = std::min(turned, psi + StepPixels(curvature) / curvature);
        path.push_back(spiral.at(psi));
    }
    return true;
}

// Ends a sampled path exactly at its last point: the sample taken at the
// end is replaced by the exact value, a path stopped near the centre or of
// a single sample is joined to it.
void EndPathAt(std::vector<Reflection>& path, Reflection last, bool stoppedEarly)
{
    if (stoppedEarly || path.size() == 1)
        path.push_back(last);
    else
        path.back() = last;
}

// Gamma of the normalised impedance r + jx; 1 (the open circuit) where r
// or x is infinite.
Reflection NormalisedReflection(double r, double x)
{
    if (std::isinf(r) || std::isinf(x))
        return {1, 0};
    const std::complex<double> z(r, x);
    return (z - 1.0) / (z + 1.0);
}

// The normalised admittance of an impedance in ohms, Z0 / Z; an open
// circuit is 0, a short circuit infinite conductance.
std::complex<double> NormalisedAdmittance(const SmithMap& map, Impedance z)
{
    if (std::isinf(z.R) || std::isinf(z.X))
        return 0;
    if (z.R == 0 && z.X == 0)
        return {std::numeric_limits<double>::infinity(), 0};
    return map.z0() / std::complex<double>(z.R, z.X);
}

// The path of r + jx as x runs from x0 to x1 along the circle of constant
// r (centre r / (1 + r), radius 1 / (1 + r)), in steps by its length at
// radius pixels per unit of Gamma.
std::vector<Reflection> ConstantRealPartPath(double r, double x0, double x1, double radius)
{
    const Reflection from = NormalisedReflection(r, x0);
    const Reflection to = NormalisedReflection(r, x1);
    if (std::isinf(r))
        return {from, to};
    const Reflection centre(r / (1 + r), 0);
    const double circle = 1 / (1 + r);
    // Angles about the circle's centre, from 0 at the open circuit round
    // to 2 pi: the reactance grows as the angle falls, and no finite
    // reactance reaches the open circuit, so the path never wraps.
    auto angleOf = [&](Reflection gamma) {
        const double angle = std::arg(gamma - centre);
        return angle < 0 ? angle + kTurn : angle;
    };
    const double start = angleOf(from);
    const double span = angleOf(to) - start;
    const double pixels = circle * radius;
    const double steps = std::ceil(std::abs(span) * pixels / std::max(StepPixels(pixels), 1e-3));
    // At least one step, even for a span that is no number.
    const auto count = static_cast<std::size_t>(steps >= 1 ? std::min(steps, 1e6) : 1);
    std::vector<Reflection> path;
    path.reserve(count + 1);
    path.push_back(from);
    for (std::size_t i = 1; i < count; ++i)
        path.push_back(centre + std::polar(circle, start + span * static_cast<double>(i) / static_cast<double>(count)));
    path.push_back(to);
    return path;
}

} // namespace

Reflection ArcEnd(const SmithMap& map, const SmithArc& arc)
{
    // Whole turns (half wavelengths) are taken off first, so that long
    // lines keep the angle's precision; fmod is exact, and 2 * length
    // would overflow for the longest lengths a double holds.
    const double turns = 2 * std::fmod(arc.length, 0.5);
    return map.reflectionOf(arc.z) * std::pow(10.0, -arc.attenuation / 10) * std::polar(1.0, -kTurn * turns);
}

ArcShape ArcShapeOf(const SmithMap& map, const SmithArc& arc)
{
    ArcShape shape;
    const Reflection load = map.reflectionOf(arc.z);
    const Reflection end = ArcEnd(map, arc);
    const double radius = map.radius();
    // The whole angle of the line; infinite for lines of more than about
    // 1e307 wavelengths, which the rules below read as "many turns".
    const double angle = 4 * kPi * arc.length;
    if (arc.attenuation == 0) {
        // One turn repeats the load: a longer line is drawn as that turn.
        const bool wholeTurn = angle >= kTurn;
        const bool stopped = !SampleSpiral({load, 0}, wholeTurn ? kTurn : angle, radius, shape.path);
        EndPathAt(shape.path, wholeTurn ? load : end, stopped);
        return shape;
    }
    // The decay of ln |Gamma| per radian: twice the loss, in nepers.
    const double nepers = arc.attenuation * std::numbers::ln10 / 10;
    const double decay = std::min(nepers / angle, kSteepestDecay);
    const Spiral spiral{load, decay};
    // Turns closer than a pixel fill a band: from the radius where one
    // turn's shrinking is less than a pixel, down to the end of the line.
    const double startPixels = std::abs(load) * radius;
    const double bandStartPixels = 1 / -std::expm1(-kTurn * decay);
    const double bandFrom = startPixels > bandStartPixels ? std::log(startPixels / bandStartPixels) / decay : 0;
    const bool banded = angle - bandFrom >= kTurn;
    const double turned = banded ? bandFrom : angle;
    const bool stopped = !SampleSpiral(spiral, turned, radius, shape.path);
    if (banded)
        shape.band = SmithBand{std::abs(end), std::abs(spiral.at(bandFrom))};
    else
        EndPathAt(shape.path, end, stopped);
    return shape;
}

std::vector<Reflection> ArcPath(const SmithMap& map, const SmithArc& arc)
{
    return ArcShapeOf(map, arc).path;
}

Impedance ElementEnd(const SmithMap& map, const SmithElementPath& element)
{
    switch (element.kind) {
    case ElementKind::SeriesReactance:
        return {element.z.R, element.z.X + element.amount};
    case ElementKind::ShuntSusceptance: {
        const std::complex<double> y = NormalisedAdmittance(map, element.z) + std::complex<double>(0, element.amount * map.z0());
        if (std::isinf(y.real()))
            return {0, 0};
        if (y == 0.0)
            return {std::numeric_limits<double>::infinity(), 0};
        const std::complex<double> z = map.z0() / y;
        return {std::max(z.real(), 0.0), z.imag()};
    }
    case ElementKind::Line:
        break;
    }
    return map.impedanceOf(ArcEnd(map, {element.z, element.amount, 0, element.color}));
}

std::vector<Reflection> ElementPathOf(const SmithMap& map, const SmithElementPath& element)
{
    const double z0 = map.z0();
    switch (element.kind) {
    case ElementKind::SeriesReactance: {
        const double r = element.z.R / z0;
        return ConstantRealPartPath(r, element.z.X / z0, (element.z.X + element.amount) / z0, map.radius());
    }
    case ElementKind::ShuntSusceptance: {
        // The admittance grid is the impedance grid turned half round:
        // Gamma = -(y - 1) / (y + 1).
        const std::complex<double> y = NormalisedAdmittance(map, element.z);
        std::vector<Reflection> path =
            ConstantRealPartPath(y.real(), y.imag(), y.imag() + element.amount * z0, map.radius());
        for (Reflection& gamma : path)
            gamma = -gamma;
        return path;
    }
    case ElementKind::Line:
        break;
    }
    return ArcPath(map, {element.z, element.amount, 0, element.color});
}

} // namespace chart
