#include "calculator/band.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "rf/matched_band.h"
#include "runtime/error.h"

namespace calculator {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

std::complex<double> renormalised(std::complex<double> gamma, double reference, double z0)
{
    if (reference == z0)
        return gamma;
    // (z - z0) / (z + z0) with z = r (1 + G) / (1 - G), multiplied out.
    const double sum = reference + z0;
    const double difference = reference - z0;
    return (difference + gamma * sum) / (sum + gamma * difference);
}

BandLine bandLineOf(const LineInputs& inputs)
{
    const double loss = inputs.attenuationDbPer100m;
    return {inputs.lengthM, inputs.velocityFactor, [loss](double) { return loss; }};
}

BandLine bandLineOf(const LineInputs& inputs, const std::optional<rf::Cable>& cable)
{
    if (!cable)
        return bandLineOf(inputs);
    return {inputs.lengthM, cable->velocityFactor,
            [model = *cable](double hz) { return model.lossDbPer100m(hz / 1e6); }};
}

BandPoint bandPoint(double frequencyHz, std::complex<double> gamma, double z0)
{
    BandPoint p{};
    p.frequencyHz = frequencyHz;
    p.gamma = gamma;
    p.magnitude = std::abs(gamma);
    p.vswr = p.magnitude >= 1 ? kUnbounded : (1 + p.magnitude) / (1 - p.magnitude);
    p.returnLossDb = p.magnitude > 0 ? -20 * std::log10(p.magnitude) : kUnbounded;
    const double phase = std::arg(gamma);
    p.z = smithImpedance(z0, {p.magnitude, phase});
    p.impedanceMagnitude = finite(p.z.R) ? std::hypot(p.z.R, p.z.X) : kUnbounded;
    p.phaseDegrees = phase * kDegreesPerRadian;
    return p;
}

namespace {

// Each frequency's load through the network: the reflections renormalised
// to the network's Z0 where it differs, through it, and back.
std::vector<std::complex<double>> throughNetwork(const rf::Network& network, const std::vector<double>& frequencyHz,
                                                 const std::vector<std::complex<double>>& atLoad, double z0)
{
    std::vector<std::complex<double>> gamma(atLoad.size());
    if (network.z0 == z0) {
        rf::matchedReflection(network, frequencyHz, atLoad, gamma);
        return gamma;
    }
    std::vector<std::complex<double>> onNetwork(atLoad.size());
    for (std::size_t i = 0; i < atLoad.size(); ++i)
        onNetwork[i] = renormalised(atLoad[i], z0, network.z0);
    rf::matchedReflection(network, frequencyHz, onNetwork, gamma);
    for (std::complex<double>& g : gamma)
        g = renormalised(g, network.z0, z0);
    return gamma;
}

void matchView(BandView& view, const Measurement& measurement, const BandMatching& matching)
{
    const std::vector<std::complex<double>> atLoad = std::move(view.gamma);
    view.gamma = throughNetwork(matching.ideal, measurement.frequencyHz, atLoad, view.z0);
    for (const auto& [key, network] : matching.standard)
        view.variants.push_back({key, throughNetwork(network, measurement.frequencyHz, atLoad, view.z0)});
}

} // namespace

BandView viewOf(const Measurement& measurement, double z0, BandPlace place, const BandLine& line,
                const std::optional<BandMatching>& matching)
{
    if (!(z0 > 0))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the wave impedance must be positive");
    if (measurement.reflection.size() != measurement.size())
        runtime::raise(runtime::ErrorKind::InvalidArgument, "a reflection for every frequency");
    const std::size_t n = measurement.size();
    BandView view{z0, place, std::vector<double>(n), std::vector<std::complex<double>>(n)};
    // The round trip along the line: the phase turns by 4 pi l / lambda and
    // the magnitude falls by twice the matched loss.
    const bool throughLine = place == BandPlace::AtLineInput && line.lengthM > 0;
    const double turnsPerHz = throughLine ? 4 * std::numbers::pi * line.lengthM / (line.velocityFactor * kSpeedOfLight) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = measurement.frequencyHz[i];
        view.frequencyMHz[i] = f / 1e6;
        std::complex<double> g = renormalised(measurement.reflection[i], measurement.referenceOhms, z0);
        if (throughLine) {
            const double matchedLossDb = line.lossDbPer100m ? line.lossDbPer100m(f) * line.lengthM / 100 : 0;
            g *= std::polar(std::pow(10.0, -matchedLossDb / 10), -turnsPerHz * f);
        }
        view.gamma[i] = g;
    }
    if (place == BandPlace::AfterMatching && matching)
        matchView(view, measurement, *matching);
    return view;
}

BandPoint pointOf(const BandView& view, std::size_t index)
{
    if (index >= view.gamma.size())
        runtime::raise(runtime::ErrorKind::OutOfRange, "no such point of the measurement");
    return bandPoint(view.frequencyMHz[index] * 1e6, view.gamma[index], view.z0);
}

double valueOf(const BandPoint& point, BandQuantity quantity)
{
    switch (quantity) {
    case BandQuantity::Vswr:
        return point.vswr;
    case BandQuantity::ReturnLoss:
        return point.returnLossDb;
    case BandQuantity::ReflectionMagnitude:
        return point.magnitude;
    case BandQuantity::ResistanceReactance:
        return point.z.R;
    case BandQuantity::ImpedanceMagnitude:
        return point.impedanceMagnitude;
    case BandQuantity::Phase:
        return point.phaseDegrees;
    }
    return point.vswr;
}

std::vector<BandCurve> curvesOf(const BandView& view, BandQuantity quantity)
{
    const std::size_t n = view.gamma.size();
    const bool twoCurves = quantity == BandQuantity::ResistanceReactance;
    std::vector<BandCurve> curves(twoCurves ? 2 : 1);
    curves[0].key = twoCurves ? "R" : "Y";
    if (twoCurves)
        curves[1].key = "X";
    for (BandCurve& curve : curves) {
        curve.x.reserve(n);
        curve.y.reserve(n);
    }
    const auto add = [](BandCurve& curve, double x, double y) {
        curve.x.push_back(x);
        curve.y.push_back(y);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double x = view.frequencyMHz[i];
        const std::complex<double> g = view.gamma[i];
        // |G| <= a little over 1: the square root of the norm cannot
        // overflow, and costs less than hypot.
        const double m = std::sqrt(std::norm(g));
        switch (quantity) {
        case BandQuantity::Vswr:
            add(curves[0], x, m >= 1 ? kUnbounded : (1 + m) / (1 - m));
            break;
        case BandQuantity::ReturnLoss:
            add(curves[0], x, m > 0 ? -20 * std::log10(m) : kUnbounded);
            break;
        case BandQuantity::ReflectionMagnitude:
            add(curves[0], x, m);
            break;
        case BandQuantity::ResistanceReactance:
        case BandQuantity::ImpedanceMagnitude: {
            const Impedance z = smithImpedance(view.z0, {m, std::arg(g)});
            if (twoCurves) {
                add(curves[0], x, z.R);
                add(curves[1], x, finite(z.R) ? z.X : std::numeric_limits<double>::quiet_NaN());
            } else {
                add(curves[0], x, finite(z.R) ? std::hypot(z.R, z.X) : kUnbounded);
            }
            break;
        }
        case BandQuantity::Phase:
            add(curves[0], x, std::arg(g) * kDegreesPerRadian);
            break;
        }
    }
    if (!twoCurves) {
        for (const BandVariant& variant : view.variants) {
            BandCurve curve = curvesOf({view.z0, view.place, view.frequencyMHz, variant.gamma}, quantity).front();
            curve.key = variant.key;
            curves.push_back(std::move(curve));
        }
    }
    return curves;
}

std::size_t movedMarker(std::size_t marker, std::size_t count, MarkerMove move)
{
    if (count == 0)
        return 0;
    const std::size_t last = count - 1;
    marker = std::min(marker, last);
    const std::size_t page = std::max<std::size_t>(1, count / 10);
    switch (move) {
    case MarkerMove::PreviousPoint:
        return marker > 0 ? marker - 1 : 0;
    case MarkerMove::NextPoint:
        return std::min(marker + 1, last);
    case MarkerMove::PageDown:
        return marker > page ? marker - page : 0;
    case MarkerMove::PageUp:
        return last - marker > page ? marker + page : last;
    case MarkerMove::First:
        return 0;
    case MarkerMove::Last:
        return last;
    }
    return marker;
}

std::size_t nearestPoint(const std::vector<double>& frequencies, double frequency)
{
    if (frequencies.empty())
        return 0;
    const auto above = std::lower_bound(frequencies.begin(), frequencies.end(), frequency);
    if (above == frequencies.begin())
        return 0;
    if (above == frequencies.end())
        return frequencies.size() - 1;
    const auto below = above - 1;
    const bool lowerIsNearer = frequency - *below <= *above - frequency;
    return static_cast<std::size_t>((lowerIsNearer ? below : above) - frequencies.begin());
}

AxisRange axisRangeOf(double lo, double hi)
{
    if (!finite(lo) || !finite(hi) || lo > hi)
        return {0, 1, 0.2};
    // Values that differ only past the sixth digit (an analyser's rounding
    // of a flat trace) are one value: a division either side of it, not
    // a plot of the noise.
    if (hi - lo <= 1e-6 * std::max(std::fabs(hi), std::fabs(lo))) {
        const double half = lo == 0 ? 1 : std::fabs(lo) * 0.1;
        lo -= half;
        hi += half;
    }
    const double rough = (hi - lo) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

AxisRange axisRangeOf(const std::vector<BandCurve>& curves)
{
    double lo = kUnbounded, hi = -kUnbounded;
    for (const BandCurve& c : curves)
        for (const double y : c.y)
            if (finite(y)) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
    return lo <= hi ? axisRangeOf(lo, hi) : AxisRange{0, 1, 0.2};
}

VswrAnalysis analyseVswr(const BandView& view, double threshold)
{
    const std::size_t n = view.gamma.size();
    VswrAnalysis analysis;
    std::vector<double> vswr(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double m = std::sqrt(std::norm(view.gamma[i]));
        vswr[i] = m >= 1 ? kUnbounded : (1 + m) / (1 - m);
        if (vswr[i] < analysis.minimumVswr) {
            analysis.minimumVswr = vswr[i];
            analysis.minimumFrequencyMHz = view.frequencyMHz[i];
        }
    }
    if (n > 0 && !finite(analysis.minimumVswr))
        analysis.minimumFrequencyMHz = view.frequencyMHz[0];
    const auto& f = view.frequencyMHz;
    // Where the straight line from point a (outside) to point b (inside), or
    // back, meets the threshold.
    const auto crossing = [&](std::size_t a, std::size_t b) {
        if (!finite(vswr[a]) || !finite(vswr[b]) || vswr[a] == vswr[b])
            return f[finite(vswr[a]) && vswr[a] <= threshold ? a : b];
        return f[a] + (threshold - vswr[a]) * (f[b] - f[a]) / (vswr[b] - vswr[a]);
    };
    std::optional<double> lower;
    for (std::size_t i = 0; i < n; ++i) {
        const bool inside = vswr[i] <= threshold;
        if (inside && !lower)
            lower = i == 0 ? f[0] : crossing(i - 1, i);
        const bool closes = lower && (!inside || i + 1 == n);
        if (!closes)
            continue;
        const double upper = inside ? f[i] : crossing(i - 1, i);
        if (upper > *lower) {
            const double width = upper - *lower;
            analysis.bands.push_back({*lower, upper, width, 100 * width / ((upper + *lower) / 2)});
        }
        lower.reset();
    }
    return analysis;
}

} // namespace calculator
