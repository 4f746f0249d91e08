#include "calculator/matching_path.h"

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
                path.transformer = Transformer{z, element.impedance};
                z = throughLine(z, element.impedance, element.value);
            }
            break;
        }
    }
    return path;
}

} // namespace calculator
