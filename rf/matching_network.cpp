#include "rf/matching_network.h"

#include <cmath>
#include <numbers>

#include "rf/detail/lossless_chain.h"

namespace rf {

using detail::chainOf;
using detail::vswrOf;
using detail::Waves;
using detail::wavesAt;

bool isLumped(ElementKind kind) noexcept
{
    return kind == ElementKind::SeriesInductor || kind == ElementKind::SeriesCapacitor ||
           kind == ElementKind::ShuntCapacitor || kind == ElementKind::ShuntInductor;
}

bool isShunt(ElementKind kind) noexcept
{
    return kind == ElementKind::ShuntCapacitor || kind == ElementKind::ShuntInductor ||
           kind == ElementKind::OpenStub || kind == ElementKind::ShortStub;
}

Element seriesElement(double reactance) noexcept
{
    return {reactance > 0 ? ElementKind::SeriesInductor : ElementKind::SeriesCapacitor, reactance, 0};
}

Element shuntElement(double susceptance) noexcept
{
    return {susceptance > 0 ? ElementKind::ShuntCapacitor : ElementKind::ShuntInductor, susceptance, 0};
}

double partValue(const Element& element, double designFrequency) noexcept
{
    const double omega = 2 * std::numbers::pi * designFrequency;
    switch (element.kind) {
    case ElementKind::SeriesInductor:    // X = ωL
        return element.value / omega;
    case ElementKind::SeriesCapacitor:   // X = −1 / (ωC)
        return -1 / (omega * element.value);
    case ElementKind::ShuntCapacitor:    // B = ωC
        return element.value / omega;
    case ElementKind::ShuntInductor:     // B = −1 / (ωL)
        return -1 / (omega * element.value);
    default:
        return 0;
    }
}

Element elementOfPart(ElementKind kind, double part, double designFrequency) noexcept
{
    const double omega = 2 * std::numbers::pi * designFrequency;
    switch (kind) {
    case ElementKind::SeriesInductor:
    case ElementKind::ShuntCapacitor:
        return {kind, omega * part, 0};
    case ElementKind::SeriesCapacitor:
    case ElementKind::ShuntInductor:
        return {kind, -1 / (omega * part), 0};
    default:
        return {kind, 0, 0};
    }
}

Complex inputReflection(const Network& network, double frequency, Complex zl) noexcept
{
    const Waves waves = wavesAt(chainOf(network, frequency), network.z0, zl);
    return waves.reflected / waves.incident;
}

Complex inputReflectionOfReflection(const Network& network, double frequency, Complex loadReflection) noexcept
{
    // V and I at the input per unit incident wave at the load: the load's
    // voltage Z0 (1 + Γ) and current 1 − Γ, through the chain.
    const detail::LosslessChain m = chainOf(network, frequency);
    const double z0 = network.z0;
    const Complex voltage = z0 * (1.0 + loadReflection), current = 1.0 - loadReflection;
    const Complex v = m.a * voltage + Complex(0, m.b) * current;
    const Complex i = Complex(0, m.c) * voltage + m.d * current;
    return (v - z0 * i) / (v + z0 * i);
}

double inputVswr(const Network& network, double frequency, Complex zl) noexcept
{
    return vswrOf(wavesAt(chainOf(network, frequency), network.z0, zl));
}

}  // namespace rf
