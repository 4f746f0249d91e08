#include "calculator/matching_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calculator {

namespace {

double turnsToRadians(double wavelengths)
{
    return 2 * std::numbers::pi * wavelengths;
}

// What a lossless line of zs and that length makes of z.
rf::Complex throughLine(rf::Complex z, double zs, double wavelengths)
{
    const rf::Complex jt(0, std::tan(turnsToRadians(wavelengths)));
    return zs * (z + zs * jt) / (zs + z * jt);
}

rf::Complex withShunt(rf::Complex z, double susceptance)
{
    return 1.0 / (1.0 / z + rf::Complex(0, susceptance));
}

// Along a line of zs from z, as far as wavelengths: Zs (z cos θ + jZs sin θ)
// / (Zs cos θ + jz sin θ), finite at θ = 90°.
std::vector<rf::Complex> locusAlong(rf::Complex z, double zs, double wavelengths)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(wavelengths * 128)));
    std::vector<rf::Complex> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double theta = turnsToRadians(wavelengths * i / steps);
        const double c = std::cos(theta), s = std::sin(theta);
        points.push_back(zs * (z * c + rf::Complex(0, zs * s)) / (zs * c + z * rf::Complex(0, s)));
    }
    return points;
}

double stubSusceptance(const rf::Element& stub)
{
    const double t = std::tan(turnsToRadians(stub.value));
    return stub.kind == rf::ElementKind::OpenStub ? t / stub.impedance : -1 / (t * stub.impedance);
}

} // namespace

MatchingPath matchingPath(const rf::MatchSolution& solution, rf::Complex load)
{
    MatchingPath path;
    rf::Complex z = load;
    const double z0 = solution.network.z0;
    for (const rf::Element& element : solution.network.parts()) {
        switch (element.kind) {
        case rf::ElementKind::SeriesInductor:
        case rf::ElementKind::SeriesCapacitor:
            path.steps.push_back({z, PathKind::SeriesReactance, element.value});
            z += rf::Complex(0, element.value);
            break;
        case rf::ElementKind::ShuntCapacitor:
        case rf::ElementKind::ShuntInductor:
            path.steps.push_back({z, PathKind::ShuntSusceptance, element.value});
            z = withShunt(z, element.value);
            break;
        case rf::ElementKind::OpenStub:
        case rf::ElementKind::ShortStub: {
            const double b = stubSusceptance(element);
            path.steps.push_back({z, PathKind::ShuntSusceptance, b});
            z = withShunt(z, b);
            break;
        }
        case rf::ElementKind::Line:
            if (element.impedance == z0) {
                if (element.value > 0)
                    path.steps.push_back({z, PathKind::Line, element.value});
                z = throughLine(z, z0, element.value);
            } else {
                path.transformer = Transformer{z, element.impedance, locusAlong(z, element.impedance, element.value)};
                z = throughLine(z, element.impedance, element.value);
            }
            break;
        }
    }
    return path;
}

} // namespace calculator
