#include "calculator/line_physics.h"

#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/rounding.h"

namespace calculator {
namespace {

using Quantity = double (*)(const LineResult&);

// The quantities the reference rows name.
const Quantity RL = [](const LineResult& r) { return r.returnLossDb; };
const Quantity ML = [](const LineResult& r) { return r.mismatchLossDb; };
const Quantity Reflected = [](const LineResult& r) { return r.reflectedPowerPercent; };
const Quantity Lambda = [](const LineResult& r) { return r.wavelengthM; };
const Quantity Wavelengths = [](const LineResult& r) { return r.lengthWavelengths; };
const Quantity Degrees = [](const LineResult& r) { return r.lengthDegrees; };
const Quantity Matched = [](const LineResult& r) { return r.matchedLossDb; };
const Quantity Total = [](const LineResult& r) { return r.totalLossDb; };
const Quantity RinOhm = [](const LineResult& r) { return r.inputImpedance.value().real(); };
const Quantity XinOhm = [](const LineResult& r) { return r.inputImpedance.value().imag(); };
const Quantity GammaIn = [](const LineResult& r) { return r.inputReflection.magnitude; };
const Quantity VswrIn = [](const LineResult& r) { return r.inputVswr; };
const Quantity RLin = [](const LineResult& r) { return r.inputReturnLossDb; };
const Quantity DMax = [](const LineResult& r) { return r.firstMaximumM.value(); };
const Quantity DMin = [](const LineResult& r) { return r.firstMinimumM.value(); };
const Quantity GammaLoad = [](const LineResult& r) {
    return std::sqrt(r.reflectedPowerPercent / 100);
};

struct Expected {
    const char* name;
    Quantity quantity;
    double value;  // kUnbounded for "∞"
    int decimals;  // as the reference gives it
};

struct ReferenceRow {
    double z0, r, x;
    LineInputs line;
    std::initializer_list<Expected> expected;
};

std::complex<double> gammaOf(double z0, double r, double x)
{
    const std::complex<double> z(r, x);
    return (z - z0) / (z + z0);
}

void expectRow(const ReferenceRow& row)
{
    const LineResult result = computeLine(row.z0, gammaOf(row.z0, row.r, row.x), row.line);
    for (const Expected& e : row.expected) {
        const double actual = e.quantity(result);
        if (std::isinf(e.value))
            EXPECT_EQ(actual, kUnbounded) << e.name;
        else
            EXPECT_EQ(runtime::round(actual, e.decimals), e.value) << e.name << " = " << actual;
    }
}

TEST(LinePhysics, ReferenceRows)
{
    const ReferenceRow rows[] = {
        {50, 100, 0, {100, 0.75, 1, 0},
         {{"RL", RL, 9.54, 2}, {"ML", ML, 0.51, 2}, {"lambda", Lambda, 2.998, 3},
          {"length", Wavelengths, 0.25, 3}, {"degrees", Degrees, 90.1, 1}, {"R in", RinOhm, 25, 2},
          {"X in", XinOhm, 0.041, 3}, {"VSWR in", VswrIn, 2, 3}}},
        {50, 25, 25, {145, 1, 0.66, 0},
         {{"|G|", GammaLoad, 0.447, 3}, {"RL", RL, 6.99, 2}, {"ML", ML, 0.97, 2},
          {"reflected", Reflected, 20, 1}, {"R in", RinOhm, 62.70, 2}, {"X in", XinOhm, -54.53, 2},
          {"d max", DMax, 0.221, 3}, {"d min", DMin, 0.562, 3}}},
        {75, 50, -30, {14.2, 10, 0.66, 1.2},
         {{"RL", RL, 10.35, 2}, {"matched", Matched, 0.12, 2}, {"total", Total, 0.14, 2},
          {"R in", RinOhm, 64.82, 2}, {"X in", XinOhm, 41.91, 2}, {"VSWR in", VswrIn, 1.839, 3},
          {"RL in", RLin, 10.59, 2}}},
        {50, 150, 0, {7.1, 30, 0.66, 2},
         {{"ML", ML, 1.25, 2}, {"matched", Matched, 0.6, 2}, {"total", Total, 0.94, 2},
          {"R in", RinOhm, 58.63, 2}, {"X in", XinOhm, -51.67, 2}, {"|G| in", GammaIn, 0.435, 3}}},
        {50, 50, 0, {100, 1, 0.66, 3},
         {{"RL", RL, kUnbounded, 0}, {"ML", ML, 0, 2}, {"total", Total, 0.03, 2}, {"R in", RinOhm, 50, 2},
          {"X in", XinOhm, 0, 3}, {"RL in", RLin, kUnbounded, 0}}},
        {50, 0, 50, {100, 0.375, 1, 0},
         {{"ML", ML, kUnbounded, 0}, {"VSWR in", VswrIn, kUnbounded, 0}, {"total", Total, kUnbounded, 0},
          {"R in", RinOhm, 0, 3}}},
    };
    for (const ReferenceRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "Z0 " << row.z0 << ", Z " << row.r << " + j" << row.x);
        expectRow(row);
    }
}

TEST(LinePhysics, PublishedVswrTable)
{
    const struct {
        double vswr, gamma, rl, ml;
    } table[] = {{1.5, 0.2, 13.98, 0.18}, {2, 0.333, 9.54, 0.51}, {3, 0.5, 6.02, 1.25}, {5, 0.667, 3.52, 2.55}};
    for (const auto& t : table) {
        const double gamma = (t.vswr - 1) / (t.vswr + 1);
        // A line of no length and no loss hands the load's VSWR back.
        const LineResult r = computeLine(50, Reflection{gamma, 0}, {100, 0, 0.66, 0});
        EXPECT_EQ(runtime::round(gamma, 3), t.gamma) << t.vswr;
        EXPECT_EQ(runtime::round(r.returnLossDb, 2), t.rl) << t.vswr;
        EXPECT_EQ(runtime::round(r.mismatchLossDb, 2), t.ml) << t.vswr;
        EXPECT_NEAR(r.inputVswr, t.vswr, 1e-12);
    }
}

TEST(LinePhysics, LosslessHalfWaveRepeatsTheLoadAndLossReducesTheReflection)
{
    const std::complex<double> gamma = gammaOf(50, 25, 25);
    const double halfWave = 0.5 * kSpeedOfLight / 100e6;
    const LineResult lossless = computeLine(50, gamma, {100, halfWave, 1, 0});
    EXPECT_NEAR(lossless.inputImpedance->real(), 25, 1e-9);
    EXPECT_NEAR(lossless.inputImpedance->imag(), 25, 1e-9);
    EXPECT_DOUBLE_EQ(lossless.totalLossDb, 0);

    // 10 dB one way: the reflection comes back 20 dB down.
    const LineResult lossy = computeLine(50, gamma, {100, halfWave, 1, 1000 / halfWave});
    EXPECT_NEAR(lossy.inputReturnLossDb, lossy.returnLossDb + 20, 1e-9);
    EXPECT_NEAR(lossy.inputReflection.magnitude, std::abs(gamma) / 10, 1e-12);
    EXPECT_GT(lossy.totalLossDb, lossy.matchedLossDb);
}

TEST(LinePhysics, ExtremeLinesStayFinite)
{
    // 1000 dB/100 m over 100 km: no power of ten may overflow on the way.
    const LineResult longest = computeLine(50, Reflection{0.5, 1}, {1e6, 1e5, 1, 1000});
    EXPECT_EQ(longest.matchedLossDb, 1e6);
    EXPECT_NEAR(longest.totalLossDb, 1e6 + longest.mismatchLossDb, 1e-3);
    EXPECT_EQ(longest.inputReflection.magnitude, 0);
    EXPECT_EQ(longest.inputReturnLossDb, longest.returnLossDb + 2e6);
    ASSERT_TRUE(longest.inputImpedance);
    EXPECT_NEAR(longest.inputImpedance->real(), 50, 1e-9);

    // An open circuit at no length has no input impedance at all.
    const LineResult open = computeLine(50, Reflection{1, 0}, {100, 0, 0.66, 0});
    EXPECT_FALSE(open.inputImpedance);
    EXPECT_EQ(open.inputVswr, kUnbounded);

    // A matched load has no standing wave to measure.
    const LineResult matched = computeLine(50, Reflection{0, 0}, {100, 1, 0.66, 0});
    EXPECT_FALSE(matched.firstMaximumM);
    EXPECT_FALSE(matched.firstMinimumM);
    EXPECT_EQ(matched.inputVswr, 1);
}

TEST(LinePhysics, FirstMaximumAndMinimumFollowThePhase)
{
    const double lambda = 0.66 * kSpeedOfLight / 100e6;
    const struct {
        double phase;
        double maximum, minimum;  // in wavelengths from the load
    } cases[] = {
        {0, 0, 0.25},                             // open end: maximum at the load
        {std::numbers::pi, 0.25, 0},              // short: minimum at the load
        {-std::numbers::pi / 2, 0.375, 0.125},    // a negative phase wraps round
        {3 * std::numbers::pi / 2, 0.375, 0.125}, // the same angle, once more round
        // A short or an open as the chains deliver them, a few ulps off the
        // half turn: the minimum or maximum stays at the load, not λ/2 away.
        {std::nextafter(std::numbers::pi, 0.0), 0.25, 0},
        {std::numbers::pi - 4e-15, 0.25, 0},
        {std::numbers::pi + 4e-15, 0.25, 0},
        {2 * std::numbers::pi - 4e-15, 0, 0.25},
        {-4e-15, 0, 0.25},
        {-std::numbers::pi - 4e-15, 0.25, 0},
        // Beyond the tolerance the phase counts as it is.
        {std::numbers::pi - 1e-6, 0.25 - 1e-6 / (4 * std::numbers::pi), 0.5 - 1e-6 / (4 * std::numbers::pi)},
    };
    for (const auto& c : cases) {
        const LineResult r = computeLine(50, Reflection{0.5, c.phase}, {100, 1, 0.66, 0});
        EXPECT_NEAR(*r.firstMaximumM / lambda, c.maximum, 1e-12) << c.phase;
        EXPECT_NEAR(*r.firstMinimumM / lambda, c.minimum, 1e-12) << c.phase;
    }
}

TEST(LinePhysics, InputsOutsideTheirRangesAreInvalidArguments)
{
    const LineInputs good;
    const auto fails = [](double z0, Reflection load, LineInputs line) {
        try {
            computeLine(z0, load, line);
        } catch (const runtime::RuntimeError& error) {
            return error.kind() == runtime::ErrorKind::InvalidArgument;
        }
        return false;
    };
    const double nan = std::nan("");
    EXPECT_TRUE(fails(0, {0.5, 0}, good));
    EXPECT_TRUE(fails(50, {1.001, 0}, good));
    EXPECT_TRUE(fails(50, {0.5, nan}, good));
    EXPECT_TRUE(fails(50, {0.5, 0}, {0, 1, 0.66, 0}));
    EXPECT_TRUE(fails(50, {0.5, 0}, {100, -1, 0.66, 0}));
    EXPECT_TRUE(fails(50, {0.5, 0}, {100, 1, 0, 0}));
    EXPECT_TRUE(fails(50, {0.5, 0}, {100, 1, 1.01, 0}));
    EXPECT_TRUE(fails(50, {0.5, 0}, {100, 1, 0.66, -0.1}));
    EXPECT_TRUE(fails(50, {0.5, 0}, {kUnbounded, 1, 0.66, 0}));
}

TEST(LinePhysics, AReactanceJustAboveTotalReflectionCountsAsTotal)
{
    const Reflection r = reflectionOf(std::polar(1.0, std::numbers::pi / 4) * (1 + 4e-16));
    EXPECT_EQ(r.magnitude, 1);
    EXPECT_EQ(reflectionOf({1.01, 0}).magnitude, 1.01) << "a real excess is left for the range check";
}

} // namespace
} // namespace calculator
