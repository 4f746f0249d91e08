#include "rf/matching.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "rf/impedance.h"
#include "runtime/error.h"

namespace rf {

namespace {

// How near a load may come to the r = 1 or g = 1 circle and still count as
// on it, relative to Z0 or Y0: the calculator hands over loads that went
// through Γ and back, a few ulps off the circle a user typed them on, and the
// square roots of the two-element formulas would turn those ulps into parts
// of 1e-6 of Z0. Treating such a load as on the circle leaves the input
// within this of Z0.
constexpr double kOnCircle = 1e-10;

// An element this small beside the impedance level it acts at changes the
// input by no more than that fraction of Z0: a one-element solution that a
// two-element formula reached.
constexpr double kNegligible = 1e-10;

double turnsOf(double radians) { return radians / (2 * std::numbers::pi); }

// A distance or length on a lossless line, which repeats every half
// wavelength, in [0, 0.5).
double halfWaveTurns(double wavelengths)
{
    double folded = std::fmod(wavelengths, 0.5);
    if (folded < 0)
        folded += 0.5;
    return folded < 0.5 ? folded : 0;
}

Network networkOf(double z0, double frequency, std::initializer_list<Element> elements)
{
    Network network{z0, frequency, {}, 0};
    for (const Element& element : elements)
        network.add(element);
    return network;
}

bool isFinite(const Network& network)
{
    for (const Element& element : network.parts())
        if (!std::isfinite(element.value) || !std::isfinite(element.impedance))
            return false;
    return true;
}

class Solutions {
public:
    Solutions(double z0, Complex zl, double frequency) : m_z0(z0), m_zl(zl), m_frequency(frequency) {}

    void add(MatchKind kind, const Network& network)
    {
        // A part too large or too small for a double (the load beyond any
        // field's reach) is no solution anyone could build.
        if (isFinite(network))
            m_solutions.push_back(solutionOf(kind, network));
    }

    // A two-element L-network, or the one-element network it comes to when
    // one of its elements does nothing.
    void addLNetwork(MatchKind kind, const Element& nearLoad, const Element& nearSource, bool negligibleNearLoad,
                     bool negligibleNearSource)
    {
        if (negligibleNearLoad || negligibleNearSource)
            addSingle(negligibleNearLoad ? nearSource : nearLoad, false);
        else
            add(kind, networkOf(m_z0, m_frequency, {nearLoad, nearSource}));
    }

    // A one-element network comes once: the one a load on a circle has by
    // its own formula takes the place of one a two-element formula reached.
    void addSingle(const Element& element, bool onCircle)
    {
        const MatchKind kind = isShunt(element.kind) ? MatchKind::ShuntOnly : MatchKind::SeriesOnly;
        for (MatchSolution& solution : m_solutions) {
            if (solution.kind == kind) {
                if (onCircle)
                    solution = solutionOf(kind, networkOf(m_z0, m_frequency, {element}));
                return;
            }
        }
        add(kind, networkOf(m_z0, m_frequency, {element}));
    }

    std::vector<MatchSolution> take() { return std::move(m_solutions); }

    double z0() const { return m_z0; }
    Complex zl() const { return m_zl; }
    double frequency() const { return m_frequency; }

private:
    MatchSolution solutionOf(MatchKind kind, const Network& network) const
    {
        MatchSolution solution{kind, network, {}};
        if (isLNetwork(kind) && hasStandardParts(network)) {
            for (const StandardSeries series : {StandardSeries::E12, StandardSeries::E24}) {
                const Network parts = withStandardParts(network, series);
                solution.standard.push_back({series, parts, inputVswr(parts, m_frequency, m_zl)});
            }
        }
        return solution;
    }

    static bool hasStandardParts(const Network& network)
    {
        for (const Element& element : network.parts()) {
            const double part = partValue(element, network.designFrequency);
            if (!(part > 0) || !std::isfinite(part))
                return false;
        }
        return true;
    }

    static bool isLNetwork(MatchKind kind)
    {
        return kind == MatchKind::ShuntThenSeries || kind == MatchKind::SeriesThenShunt ||
               kind == MatchKind::SeriesOnly || kind == MatchKind::ShuntOnly;
    }

    double m_z0;
    Complex m_zl;
    double m_frequency;
    std::vector<MatchSolution> m_solutions;
};

// The shunt element brings the load's conductance G onto the circle
// G² + B'² = G·Y0, where its impedance is Z0 − jB'·Z0/G; the series element
// cancels that reactance. Only loads with G <= Y0 reach the circle.
void addShuntThenSeries(Solutions& out)
{
    const double z0 = out.z0(), y0 = 1 / z0;
    const Complex yl = 1.0 / out.zl();
    const double g = yl.real(), bl = yl.imag();
    if (std::abs(g - y0) <= kOnCircle * y0) {
        out.addSingle(shuntElement(-bl), true);
        return;
    }
    if (!(g < y0))
        return;
    const double zl2 = std::norm(out.zl());
    for (const double sign : {1.0, -1.0}) {
        const double onCircle = sign * std::sqrt(g * (y0 - g));
        const double b = onCircle - bl;
        const double x = onCircle * z0 / g;
        // Left out, the shunt would leave the series element facing zl
        // instead of 1 / (yl + jb), a change of about |b|·|zl|².
        out.addLNetwork(MatchKind::ShuntThenSeries, shuntElement(b), seriesElement(x),
                        std::abs(b) * zl2 <= kNegligible * z0, std::abs(x) <= kNegligible * z0);
    }
}

// The dual: the series element brings the load's resistance R onto the
// circle R² + X'² = R·Z0, where its admittance is Y0 − jX'·Y0/R; the shunt
// element cancels that susceptance. Only loads with R <= Z0 reach it.
void addSeriesThenShunt(Solutions& out)
{
    const double z0 = out.z0(), y0 = 1 / z0;
    const double r = out.zl().real(), xl = out.zl().imag();
    if (std::abs(r - z0) <= kOnCircle * z0) {
        out.addSingle(seriesElement(-xl), true);
        return;
    }
    if (!(r < z0))
        return;
    const double yl2 = 1 / std::norm(out.zl());
    for (const double sign : {1.0, -1.0}) {
        const double onCircle = sign * std::sqrt(r * (z0 - r));
        const double x = onCircle - xl;
        const double b = onCircle * y0 / r;
        out.addLNetwork(MatchKind::SeriesThenShunt, seriesElement(x), shuntElement(b),
                        std::abs(x) * yl2 <= kNegligible * y0, std::abs(b) <= kNegligible * y0);
    }
}

// What the stub and transformer solutions read of the load: its reflection
// and 1 − |Γ|². Near the rim the place where Γ meets the g = 1 circle turns
// with |Γ| at the rate 1 / √(1 − |Γ|²), so there |Γ| is taken from
// 1 − |Γ|² = 4·R·Z0 / |zl + Z0|², which keeps its relative precision, rather
// than from Γ, whose last bit would move the place by far more.
struct Standing {
    double magnitude;
    double phase;      // radians
    double unmatched;  // 1 − |Γ|²
};

Standing standingOf(double z0, Complex zl)
{
    const Complex gamma = reflectionOf(z0, zl);
    const double unmatched = 4 * zl.real() * z0 / std::norm(zl + z0);
    const double magnitude = unmatched < 0.5 ? std::sqrt(1 - unmatched) : std::abs(gamma);
    return {magnitude, std::arg(gamma), unmatched};
}

// Towards the generator Γ turns clockwise, Γ(d) = Γ·e^(−j4πd/λ), and meets
// the g = 1 circle where cos(arg Γ(d)) = −|Γ|. There the normalised
// susceptance is −2|Γ|·sin(arg Γ(d)) / (1 − |Γ|²), which the stub cancels.
void addStubs(Solutions& out, const Standing& s)
{
    const double z0 = out.z0();
    const double root = std::sqrt(s.unmatched);
    struct Place {
        double distance;     // from the load, wavelengths
        double susceptance;  // normalised, what the stub adds there
    };
    std::array<Place, 2> places{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double sign = i == 0 ? 1.0 : -1.0;
        const double onCircle = std::atan2(sign * root, -s.magnitude);
        places[i] = {halfWaveTurns(turnsOf(s.phase - onCircle) / 2), 2 * sign * s.magnitude / root};
    }
    // The nearer place first.
    if (places[1].distance < places[0].distance)
        std::swap(places[0], places[1]);
    for (const MatchKind kind : {MatchKind::OpenStub, MatchKind::ShortStub}) {
        for (const Place& place : places) {
            // An open stub adds j·tan βl, a shorted one −j·cot βl.
            const bool open = kind == MatchKind::OpenStub;
            const double length = open ? halfWaveTurns(turnsOf(std::atan2(place.susceptance, 1.0)))
                                       : halfWaveTurns(turnsOf(std::atan2(1.0, -place.susceptance)));
            out.add(kind, networkOf(z0, out.frequency(),
                                    {{ElementKind::Line, place.distance, z0},
                                     {open ? ElementKind::OpenStub : ElementKind::ShortStub, length, z0}}));
        }
    }
}

// A quarter-wave section of Zt turns the real R it ends in into Zt² / R.
// The line shows Z0·VSWR at its voltage maxima and Z0 / VSWR at its minima.
void addQuarterWave(Solutions& out, const Standing& s)
{
    const double z0 = out.z0();
    const Complex zl = out.zl();
    if (std::abs(zl.imag()) <= kOnCircle * zl.real()) {
        out.add(MatchKind::QuarterWaveAtLoad,
                networkOf(z0, out.frequency(), {{ElementKind::Line, 0.25, std::sqrt(z0 * zl.real())}}));
        return;
    }
    // (1 + |Γ|) / (1 − |Γ|) without the difference that vanishes at the rim.
    const double rootVswr = (1 + s.magnitude) / std::sqrt(s.unmatched);
    const double toMaximum = halfWaveTurns(turnsOf(s.phase) / 2);
    const double toMinimum = halfWaveTurns(toMaximum + 0.25);
    out.add(MatchKind::QuarterWaveAtMaximum,
            networkOf(z0, out.frequency(), {{ElementKind::Line, toMaximum, z0}, {ElementKind::Line, 0.25, z0 * rootVswr}}));
    out.add(MatchKind::QuarterWaveAtMinimum,
            networkOf(z0, out.frequency(), {{ElementKind::Line, toMinimum, z0}, {ElementKind::Line, 0.25, z0 / rootVswr}}));
}

}  // namespace

MatchResult matchLoad(double z0, Complex zl, double frequency)
{
    if (!(z0 > 0) || !std::isfinite(z0) || !(frequency > 0) || !std::isfinite(frequency))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "a match needs Z0 > 0 and a frequency > 0");
    if (std::isnan(zl.real()) || std::isnan(zl.imag()))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the load to match is not a number");
    if (std::isinf(zl.real()) || std::isinf(zl.imag()))
        return {MatchState::Impossible, zl.real() < 0 ? NoMatchReason::NegativeResistance : NoMatchReason::OpenCircuit, {}};
    if (zl.real() < 0)
        return {MatchState::Impossible, NoMatchReason::NegativeResistance, {}};
    if (zl.real() == 0)
        return {MatchState::Impossible, NoMatchReason::Reactive, {}};
    const Standing standing = standingOf(z0, zl);
    if (standing.magnitude < kMatchedReflection)
        return {MatchState::Matched, NoMatchReason::None, {}};
    if (!(standing.unmatched > 0))
        return {MatchState::Impossible, NoMatchReason::Reactive, {}};

    Solutions solutions(z0, zl, frequency);
    addShuntThenSeries(solutions);
    addSeriesThenShunt(solutions);
    addStubs(solutions, standing);
    addQuarterWave(solutions, standing);
    return {MatchState::Solutions, NoMatchReason::None, solutions.take()};
}

Network withStandardParts(const Network& network, StandardSeries series)
{
    Network standard = network;
    standard.count = 0;
    for (const Element& element : network.parts()) {
        if (!isLumped(element.kind)) {
            standard.add(element);
            continue;
        }
        const double part = nearestStandardValue(partValue(element, network.designFrequency), series);
        standard.add(elementOfPart(element.kind, part, network.designFrequency));
    }
    return standard;
}

}  // namespace rf
