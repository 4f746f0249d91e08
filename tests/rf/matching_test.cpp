#include "rf/matched_band.h"
#include "rf/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "rf/impedance.h"
#include "runtime/error.h"

namespace {

using rf::Complex;
using rf::ElementKind;
using rf::MatchKind;
using rf::MatchState;
using LongComplex = std::complex<long double>;

// The input impedance of a network at ratio times its design frequency,
// element by element from the load in long double, by the textbook formulas
// rather than through the chain matrices the library uses.
LongComplex inputImpedance(const rf::Network& network, Complex zl, long double ratio = 1)
{
    LongComplex z(zl.real(), zl.imag());
    for (const rf::Element& e : network.parts()) {
        const long double tanTheta = std::tan(2 * std::numbers::pi_v<long double> * e.value * ratio);
        const long double zs = e.impedance;
        switch (e.kind) {
        case ElementKind::SeriesInductor:
            z += LongComplex(0, e.value * ratio);
            break;
        case ElementKind::SeriesCapacitor:
            z += LongComplex(0, e.value / ratio);
            break;
        case ElementKind::ShuntCapacitor:
            z = 1.0L / (1.0L / z + LongComplex(0, e.value * ratio));
            break;
        case ElementKind::ShuntInductor:
            z = 1.0L / (1.0L / z + LongComplex(0, e.value / ratio));
            break;
        case ElementKind::Line:
            z = zs * (z + LongComplex(0, zs * tanTheta)) / (zs + z * LongComplex(0, tanTheta));
            break;
        case ElementKind::OpenStub:
            z = 1.0L / (1.0L / z + LongComplex(0, tanTheta / zs));
            break;
        case ElementKind::ShortStub:
            z = 1.0L / (1.0L / z + LongComplex(0, -1 / (tanTheta * zs)));
            break;
        }
    }
    return z;
}

// |Zin − Z0| / Z0.
double mismatch(const rf::Network& network, Complex zl)
{
    const long double z0 = network.z0;
    return static_cast<double>(std::abs(inputImpedance(network, zl) - z0) / z0);
}

bool isFinite(const rf::Network& network)
{
    return std::all_of(network.parts().begin(), network.parts().end(),
                       [](const rf::Element& e) { return std::isfinite(e.value) && std::isfinite(e.impedance); });
}

bool isLNetwork(MatchKind kind)
{
    return kind == MatchKind::ShuntThenSeries || kind == MatchKind::SeriesThenShunt || kind == MatchKind::SeriesOnly ||
           kind == MatchKind::ShuntOnly;
}

std::vector<const rf::MatchSolution*> ofKind(const rf::MatchResult& result, MatchKind kind)
{
    std::vector<const rf::MatchSolution*> found;
    for (const rf::MatchSolution& s : result.solutions)
        if (s.kind == kind)
            found.push_back(&s);
    return found;
}

// Every solution is finite, needs its elements, brings the load to Z0 within
// the tolerance, and an L-network's standard parts are real parts with a
// VSWR of at least 1.
void expectSound(const rf::MatchResult& result, Complex zl, double tolerance)
{
    ASSERT_EQ(result.state, MatchState::Solutions) << zl;
    for (const rf::MatchSolution& s : result.solutions) {
        ASSERT_TRUE(isFinite(s.network)) << zl;
        EXPECT_LE(mismatch(s.network, zl), tolerance) << zl << " on " << s.network.z0 << ", kind "
                                                       << static_cast<int>(s.kind);
        if (isLNetwork(s.kind)) {
            ASSERT_EQ(s.standard.size(), 2u) << zl;
            for (const rf::StandardParts& parts : s.standard) {
                EXPECT_TRUE(isFinite(parts.network)) << zl;
                EXPECT_GE(parts.vswr, 1) << zl;
                EXPECT_TRUE(std::isfinite(parts.vswr)) << zl;
            }
        } else {
            EXPECT_TRUE(s.standard.empty());
        }
    }
}

// Part values as the window shows them: the reference rows of Pozar's
// examples, to the digits given there.
TEST(Matching, LNetworksOfTheReferenceLoad)
{
    // 100 Ω, 200 − j100 at 500 MHz: only the shunt element can face a load
    // inside the r = 1 circle. Pozar's worked example rounds x to 1,22
    // before dividing by ω and prints 38,8 nH; the series inductor that
    // brings the input to Z0 is 38,98 nH.
    const rf::MatchResult result = rf::matchLoad(100, {200, -100}, 500e6);
    const auto l = ofKind(result, MatchKind::ShuntThenSeries);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_TRUE(ofKind(result, MatchKind::SeriesThenShunt).empty());
    struct Part { ElementKind kind; double value; };
    const Part expected[2][2] = {
        {{ElementKind::ShuntCapacitor, 0.923e-12}, {ElementKind::SeriesInductor, 38.98e-9}},
        {{ElementKind::ShuntInductor, 46.14e-9}, {ElementKind::SeriesCapacitor, 2.599e-12}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const auto parts = l[i]->network.parts();
        ASSERT_EQ(parts.size(), 2u);
        for (std::size_t j = 0; j < 2; ++j) {
            EXPECT_EQ(parts[j].kind, expected[i][j].kind);
            EXPECT_NEAR(rf::partValue(parts[j], 500e6), expected[i][j].value, 5e-4 * expected[i][j].value);
        }
    }
    // E12 / E24: 1 pF and 39 nH, 47 nH and 2,7 pF; the VSWR they leave.
    EXPECT_NEAR(rf::partValue(l[0]->standard[0].network.parts()[0], 500e6), 1e-12, 1e-24);
    EXPECT_NEAR(rf::partValue(l[0]->standard[1].network.parts()[1], 500e6), 39e-9, 1e-20);
    EXPECT_NEAR(rf::partValue(l[1]->standard[0].network.parts()[0], 500e6), 47e-9, 1e-20);
    EXPECT_NEAR(rf::partValue(l[1]->standard[1].network.parts()[1], 500e6), 2.7e-12, 1e-24);
    for (const auto* s : l)
        for (const rf::StandardParts& parts : s->standard)
            EXPECT_DOUBLE_EQ(parts.vswr, rf::inputVswr(parts.network, 500e6, {200, -100}));
    EXPECT_GT(l[0]->standard[0].vswr, 1.05);
    EXPECT_LT(l[0]->standard[0].vswr, 1.5);
}

TEST(Matching, StubsAndTransformersOfTheReferenceLoads)
{
    struct Row { MatchKind kind; double first, second; };  // d and l, or d and the section's Zt
    struct Case { double z0; Complex zl; std::vector<Row> rows; };
    const Case cases[] = {
        {50, {60, -80},
         {{MatchKind::OpenStub, 0.110, 0.345}, {MatchKind::OpenStub, 0.259, 0.155},
          {MatchKind::ShortStub, 0.110, 0.095}, {MatchKind::ShortStub, 0.259, 0.405}}},
        {50, {100, 0}, {{MatchKind::QuarterWaveAtLoad, 0, 70.71}}},
        {50, {25, 25}, {{MatchKind::QuarterWaveAtMaximum, 0.162, 80.90}, {MatchKind::QuarterWaveAtMinimum, 0.412, 30.90}}},
    };
    for (const Case& c : cases) {
        const rf::MatchResult result = rf::matchLoad(c.z0, c.zl, 1e9);
        for (const MatchKind kind : {MatchKind::OpenStub, MatchKind::ShortStub, MatchKind::QuarterWaveAtLoad,
                                     MatchKind::QuarterWaveAtMaximum, MatchKind::QuarterWaveAtMinimum}) {
            std::vector<Row> expected;
            std::copy_if(c.rows.begin(), c.rows.end(), std::back_inserter(expected),
                         [&](const Row& r) { return r.kind == kind; });
            const auto found = ofKind(result, kind);
            if (expected.empty())
                continue;
            ASSERT_EQ(found.size(), expected.size()) << c.zl << " kind " << static_cast<int>(kind);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto parts = found[i]->network.parts();
                if (kind == MatchKind::QuarterWaveAtLoad) {
                    ASSERT_EQ(parts.size(), 1u);
                    EXPECT_EQ(parts[0].value, 0.25);
                    EXPECT_NEAR(parts[0].impedance, expected[i].second, 0.005) << c.zl;
                } else if (kind == MatchKind::OpenStub || kind == MatchKind::ShortStub) {
                    EXPECT_NEAR(parts[0].value, expected[i].first, 5e-4) << c.zl;
                    EXPECT_NEAR(parts[1].value, expected[i].second, 5e-4) << c.zl;
                    EXPECT_EQ(parts[1].impedance, c.z0);
                } else {
                    EXPECT_NEAR(parts[0].value, expected[i].first, 5e-4) << c.zl;
                    EXPECT_EQ(parts[1].value, 0.25);
                    EXPECT_NEAR(parts[1].impedance, expected[i].second, 0.005) << c.zl;
                }
            }
        }
        expectSound(result, c.zl, 1e-12);
    }
}

// How near a solution can bring a load to Z0. Near the rim the place on
// the line where a stub or a transformer goes moves with 1 / (1 − |Γ|²): a
// distance held in a double of wavelengths lands within half an ulp of the
// exact one, which there moves the input by up to about 7e-16 / (1 − |Γ|²)
// of Z0 for each length, and so does the last bit of arg Γ; no double lands
// closer. Loads beyond a VSWR of about 10⁶ get that; every other load, and
// every L-network, 1e-9.
double tolerance(MatchKind kind, double z0, Complex zl)
{
    const double unmatched = 4 * zl.real() * z0 / std::norm(zl + z0);
    return isLNetwork(kind) ? 1e-9 : std::max(1e-9, 5e-15 / unmatched);
}

void expectRandomLoadsMatched(std::uniform_real_distribution<double> resistance, bool logarithmic, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> reactance(-1e4, 1e4);
    for (int i = 0; i < 10000; ++i) {
        const double r = logarithmic ? std::exp(resistance(random)) : resistance(random);
        const Complex zl(r, reactance(random));
        for (const double z0 : {50.0, 75.0, 100.0, 150.0, 300.0}) {
            const rf::MatchResult result = rf::matchLoad(z0, zl, 1e8);
            ASSERT_EQ(result.state, MatchState::Solutions) << zl;
            for (const rf::MatchSolution& s : result.solutions) {
                ASSERT_TRUE(isFinite(s.network)) << zl;
                ASSERT_LE(mismatch(s.network, zl), tolerance(s.kind, z0, zl))
                    << zl << " on " << z0 << ", kind " << static_cast<int>(s.kind);
            }
            // Outside both circles four L-networks, inside either two; four
            // stubs and two transformers always.
            const double rNormalised = zl.real() / z0, gNormalised = zl.real() * z0 / std::norm(zl);
            const std::size_t lNetworks = (rNormalised < 1 ? 2 : 0) + (gNormalised < 1 ? 2 : 0);
            ASSERT_EQ(std::count_if(result.solutions.begin(), result.solutions.end(),
                                    [](const rf::MatchSolution& s) { return isLNetwork(s.kind); }),
                      lNetworks) << zl;
            ASSERT_EQ(result.solutions.size(), lNetworks + 4 + 2) << zl;
        }
    }
}

// The whole ranges a user meets: R from 0,1 to 10⁴ Ω, X from −10⁴ to 10⁴ Ω,
// on the five lines of the main window's list; then R spread evenly over
// its decades, which reaches the rim far more often.
TEST(Matching, RandomLoadsAreBroughtToZ0)
{
    expectRandomLoadsMatched(std::uniform_real_distribution<double>(0.1, 1e4), false, 26);
    expectRandomLoadsMatched(std::uniform_real_distribution<double>(std::log(0.1), std::log(1e4)), true, 29);
}

TEST(Matching, LoadsOnTheUnitCirclesNeedOneElement)
{
    struct Case { double z0; Complex zl; MatchKind single; ElementKind element; double value; std::size_t lNetworks; };
    const Case cases[] = {
        // g = 1: a shunt element cancels B; of the series-first pair one is
        // a genuine network, the other's series element does nothing and
        // leaves that shunt element.
        {50, {25, 25}, MatchKind::ShuntOnly, ElementKind::ShuntCapacitor, 0.02, 2},
        {50, {25, -25}, MatchKind::ShuntOnly, ElementKind::ShuntInductor, -0.02, 2},
        // r = 1: the same with a series element.
        {50, {50, 30}, MatchKind::SeriesOnly, ElementKind::SeriesCapacitor, -30, 2},
        {75, {75, -120}, MatchKind::SeriesOnly, ElementKind::SeriesInductor, 120, 2},
    };
    for (const Case& c : cases) {
        // As the calculator hands it over: through Γ and back.
        const Complex zl = rf::impedanceOf(c.z0, rf::reflectionOf(c.z0, c.zl));
        const rf::MatchResult result = rf::matchLoad(c.z0, zl, 1e8);
        const auto single = ofKind(result, c.single);
        ASSERT_EQ(single.size(), 1u) << c.zl;
        ASSERT_EQ(single[0]->network.parts().size(), 1u);
        EXPECT_EQ(single[0]->network.parts()[0].kind, c.element);
        EXPECT_NEAR(single[0]->network.parts()[0].value, c.value, 1e-12 * std::abs(c.value));
        EXPECT_EQ(std::count_if(result.solutions.begin(), result.solutions.end(),
                                [](const rf::MatchSolution& s) { return isLNetwork(s.kind); }),
                  c.lNetworks) << c.zl;
        for (const rf::MatchSolution& s : result.solutions)
            for (const rf::Element& e : s.network.parts()) {
                if (rf::isLumped(e.kind)) {
                    EXPECT_GT(rf::partValue(e, 1e8), 1e-15) << c.zl << ": a vanishing part left in";
                }
            }
        expectSound(result, zl, 1e-10);
    }
}

TEST(Matching, MatchedAndUnmatchableLoads)
{
    struct Case { Complex zl; MatchState state; rf::NoMatchReason reason; };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{50, 0}, MatchState::Matched, rf::NoMatchReason::None},
        {{50.000001, 0}, MatchState::Matched, rf::NoMatchReason::None},  // the main window's nudge
        {{50, 1e-6}, MatchState::Matched, rf::NoMatchReason::None},
        {{50.00001, 0}, MatchState::Solutions, rf::NoMatchReason::None},
        {{0, 0}, MatchState::Impossible, rf::NoMatchReason::Reactive},
        {{0, -35}, MatchState::Impossible, rf::NoMatchReason::Reactive},
        {{inf, 0}, MatchState::Impossible, rf::NoMatchReason::OpenCircuit},
        {{10, inf}, MatchState::Impossible, rf::NoMatchReason::OpenCircuit},
        {{-10, 5}, MatchState::Impossible, rf::NoMatchReason::NegativeResistance},
        {{-inf, 0}, MatchState::Impossible, rf::NoMatchReason::NegativeResistance},
    };
    for (const Case& c : cases) {
        const rf::MatchResult result = rf::matchLoad(50, c.zl, 1e8);
        EXPECT_EQ(result.state, c.state) << c.zl;
        EXPECT_EQ(result.reason, c.reason) << c.zl;
        if (c.state != MatchState::Solutions) {
            EXPECT_TRUE(result.solutions.empty());
        }
    }
}

TEST(Matching, BadArgumentsAreTheInvalidArgumentError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto invalid = [](double z0, Complex zl, double f) {
        try {
            rf::matchLoad(z0, zl, f);
        } catch (const runtime::RuntimeError& e) {
            return e.kind() == runtime::ErrorKind::InvalidArgument;
        }
        return false;
    };
    EXPECT_TRUE(invalid(0, {10, 0}, 1e8));
    EXPECT_TRUE(invalid(-50, {10, 0}, 1e8));
    EXPECT_TRUE(invalid(nan, {10, 0}, 1e8));
    EXPECT_TRUE(invalid(50, {nan, 0}, 1e8));
    EXPECT_TRUE(invalid(50, {10, nan}, 1e8));
    EXPECT_TRUE(invalid(50, {10, 0}, 0));
    EXPECT_TRUE(invalid(50, {10, 0}, std::numeric_limits<double>::infinity()));
}

// Loads no field can hold, at frequencies from hertz to terahertz: rows
// that cannot be written in doubles are left out, never written as NaN.
TEST(Matching, ExtremeLoadsGiveOnlyFiniteRows)
{
    for (const double r : {1e-300, 1e-30, 1e-6, 1.0, 1e6, 1e30, 1e300})
        for (const double x : {-1e300, -1e30, -1e3, 0.0, 1e-300, 1e3, 1e30, 1e300})
            for (const double f : {1.0, 1e8, 1e12}) {
                const rf::MatchResult result = rf::matchLoad(50, {r, x}, f);
                for (const rf::MatchSolution& s : result.solutions) {
                    EXPECT_TRUE(isFinite(s.network)) << r << " " << x;
                    for (const rf::Element& e : s.network.parts()) {
                        if (rf::isLumped(e.kind)) {
                            EXPECT_TRUE(std::isfinite(rf::partValue(e, f)) && rf::partValue(e, f) > 0) << r << " " << x;
                        }
                    }
                    for (const rf::StandardParts& p : s.standard)
                        EXPECT_FALSE(std::isnan(p.vswr)) << r << " " << x;
                }
            }
}

// Over a band every kind of network is what its elements make of each
// frequency's load: parts keep their values, lines their lengths.
TEST(MatchedBand, VswrOfEveryKindOverABand)
{
    const double f0 = 144e6;
    const Complex design(30, -40);
    const rf::MatchResult result = rf::matchLoad(50, design, f0);
    ASSERT_EQ(result.solutions.size(), 10u);
    std::vector<double> frequencies;
    std::vector<Complex> loads;
    for (int i = 0; i <= 40; ++i) {
        const double f = f0 * (0.6 + 0.02 * i);
        frequencies.push_back(f);
        // A series RC load, as a measurement would find it.
        loads.push_back({30, -40 * f0 / f});
    }
    std::vector<double> vswr(frequencies.size());
    for (const rf::MatchSolution& s : result.solutions) {
        std::vector<const rf::Network*> networks{&s.network};
        for (const rf::StandardParts& p : s.standard)
            networks.push_back(&p.network);
        for (const rf::Network* network : networks) {
            rf::matchedVswr(*network, frequencies, loads, vswr);
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const LongComplex zin = inputImpedance(*network, loads[i], frequencies[i] / f0);
                const long double gamma = std::abs((zin - 50.0L) / (zin + 50.0L));
                const double expected = static_cast<double>((1 + gamma) / (1 - gamma));
                EXPECT_NEAR(vswr[i], expected, 1e-9 * expected) << frequencies[i] << " kind " << static_cast<int>(s.kind);
            }
        }
        // Matched at the design frequency (the 21st point).
        rf::matchedVswr(s.network, frequencies, loads, vswr);
        EXPECT_NEAR(vswr[20], 1, 1e-12);
    }
}

// The input's reflection is the same whether the load is given by its
// impedance or by its reflection; the open circuit, which only a
// reflection holds, goes to the rim.
TEST(MatchedBand, InputReflectionOfAnImpedanceOrAReflection)
{
    const rf::MatchResult result = rf::matchLoad(50, {30, -40}, 144e6);
    for (const rf::MatchSolution& s : result.solutions) {
        for (const double f : {100e6, 144e6, 200e6}) {
            for (const Complex zl : {Complex(30, -40), Complex(5, 200), Complex(500, 0), Complex(0, 0)}) {
                const Complex a = rf::inputReflection(s.network, f, zl);
                const Complex b = rf::inputReflectionOfReflection(s.network, f, rf::reflectionOf(50, zl));
                EXPECT_LT(std::abs(a - b), 1e-12) << zl << " at " << f;
            }
            EXPECT_NEAR(std::abs(rf::inputReflectionOfReflection(s.network, f, 1.0)), 1, 1e-12);
        }
        EXPECT_LT(std::abs(rf::inputReflectionOfReflection(s.network, 144e6, rf::reflectionOf(50, {30, -40}))), 1e-12);
    }
    // Over a band, as point by point.
    std::vector<double> frequencies;
    std::vector<Complex> loads;
    for (int i = 0; i < 600; ++i) {
        frequencies.push_back(100e6 + 1e5 * i);
        loads.push_back(std::polar(0.999 * (i % 7) / 6, 0.01 * i));
    }
    std::vector<Complex> through(frequencies.size());
    for (const rf::MatchSolution& s : result.solutions) {
        rf::matchedReflection(s.network, frequencies, loads, through);
        for (std::size_t i = 0; i < frequencies.size(); ++i)
            EXPECT_LT(std::abs(through[i] - rf::inputReflectionOfReflection(s.network, frequencies[i], loads[i])), 1e-12);
    }
    EXPECT_THROW(rf::matchedReflection(result.solutions[0].network, frequencies, loads, std::span(through).first(5)),
                 runtime::RuntimeError);
}

TEST(MatchedBand, TotalReflectionsAndMismatchedSpans)
{
    const rf::MatchResult result = rf::matchLoad(50, {10, 20}, 1e8);
    const rf::Network& network = result.solutions.front().network;
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> frequencies{1e8, 1e8, 1e8, 1e8};
    const std::vector<Complex> loads{{0, 20}, {inf, 0}, {-5, 3}, {0, 0}};
    std::vector<double> vswr(4);
    rf::matchedVswr(network, frequencies, loads, vswr);
    for (const double v : vswr)
        EXPECT_EQ(v, inf);
    std::vector<double> tooShort(3);
    EXPECT_THROW(rf::matchedVswr(network, frequencies, loads, tooShort), runtime::RuntimeError);
    EXPECT_THROW(rf::matchedVswr(network, frequencies, std::span(loads).first(2), vswr), runtime::RuntimeError);
    EXPECT_TRUE(std::isinf(rf::inputVswr(network, 1e8, {inf, 0})));
}

TEST(StandardValues, NearestByRatio)
{
    struct Case { double value; double e12; double e24; };
    const Case cases[] = {
        {0.923e-12, 1e-12, 0.91e-12},
        {38.98e-9, 39e-9, 39e-9},
        {46.14e-9, 47e-9, 47e-9},
        {2.599e-12, 2.7e-12, 2.7e-12},
        {1.0, 1.0, 1.0},
        {9.6, 10, 10},
        {9.4, 10, 9.1},          // E12: 9,4 is nearer to 10 than to 8,2 by ratio
        {9.05, 8.2, 9.1},
        {1.095, 1.0, 1.1},       // √(1,0 · 1,2) = 1,095...: below it 1,0
        {1e-15, 1e-15, 1e-15},
        {999.99, 1000, 1000},
        {3.3e5, 3.3e5, 3.3e5},
        {4.9e-320, 4.7e-320, 5.1e-320},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rf::nearestStandardValue(c.value, rf::StandardSeries::E12), c.e12, 1e-12 * c.e12) << c.value;
        EXPECT_NEAR(rf::nearestStandardValue(c.value, rf::StandardSeries::E24), c.e24, 1e-12 * c.e24) << c.value;
    }
    // The decade's own values come back as the doubles nearest to them.
    EXPECT_EQ(rf::nearestStandardValue(4.7e-12, rf::StandardSeries::E12), 4.7e-12);
    EXPECT_EQ(rf::nearestStandardValue(68e-9, rf::StandardSeries::E24), 68e-9);
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(rf::nearestStandardValue(bad, rf::StandardSeries::E12), runtime::RuntimeError);
}

}  // namespace
