// The band model: renormalising a measured reflection, the quantities, the
// view through the line, the marker and the VSWR analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "calculator/band.h"
#include "calculator/line_physics.h"

namespace calculator {
namespace {

using C = std::complex<double>;

Measurement measurementOf(std::vector<double> hz, std::vector<C> gamma, double reference = 50)
{
    Measurement m;
    m.referenceOhms = reference;
    m.frequencyHz = std::move(hz);
    m.reflection = std::move(gamma);
    return m;
}

C gammaOf(C z, double z0)
{
    return (z - z0) / (z + z0);
}

TEST(Band, SameLoadWhateverTheFilesReference)
{
    // The load is 30 + 40j ohm; the file gives it against 75 ohm, the user
    // chose 50: the impedance shown is the load, the reflection is for 50.
    const C z(30, 40);
    for (const double reference : {50.0, 75.0, 300.0}) {
        const C g = renormalised(gammaOf(z, reference), reference, 50);
        EXPECT_NEAR(std::abs(g - gammaOf(z, 50)), 0, 1e-15) << reference;
        const BandPoint p = bandPoint(1e6, g, 50);
        EXPECT_NEAR(p.z.R, 30, 1e-12);
        EXPECT_NEAR(p.z.X, 40, 1e-12);
    }
    EXPECT_EQ(renormalised(C(1, 0), 75, 50), C(1, 0)) << "an open circuit stays exactly open";
    EXPECT_EQ(renormalised(C(-1, 0), 75, 50), C(-1, 0));
}

TEST(Band, QuantitiesOfAPoint)
{
    const BandPoint p = bandPoint(145e6, C(0.2, 0), 50);  // 75 ohm on 50
    EXPECT_DOUBLE_EQ(p.vswr, 1.5);
    EXPECT_NEAR(p.returnLossDb, 13.979400086720377, 1e-12);
    EXPECT_DOUBLE_EQ(p.magnitude, 0.2);
    EXPECT_NEAR(p.z.R, 75, 1e-12);
    EXPECT_NEAR(p.impedanceMagnitude, 75, 1e-12);
    EXPECT_EQ(p.phaseDegrees, 0);

    const BandPoint matched = bandPoint(1e6, C(0, 0), 50);
    EXPECT_EQ(matched.returnLossDb, kUnbounded);
    EXPECT_EQ(matched.vswr, 1);
    const BandPoint open = bandPoint(1e6, C(1, 0), 50);
    EXPECT_EQ(open.vswr, kUnbounded);
    EXPECT_EQ(open.z.R, kUnbounded);
    EXPECT_EQ(open.impedanceMagnitude, kUnbounded);
    EXPECT_NEAR(bandPoint(1e6, C(0, 1), 50).phaseDegrees, 90, 1e-12);
}

TEST(Band, LineInputAgreesWithTheLineWindow)
{
    // The same load, line and frequency as the line window computes them.
    const C z(20, -35);
    const LineInputs inputs{430, 2.7, 0.66, 8.5};
    const Measurement m = measurementOf({430e6}, {gammaOf(z, 50)});
    const BandView view = viewOf(m, 50, BandPlace::AtLineInput, bandLineOf(inputs));
    const LineResult expected = computeLine(50, gammaOf(z, 50), inputs);
    const C g = view.gamma[0];
    EXPECT_NEAR(std::abs(g), expected.inputReflection.magnitude, 1e-13);
    EXPECT_NEAR(std::remainder(std::arg(g) - expected.inputReflection.phase, 2 * std::numbers::pi), 0, 1e-9);

    // The loss at each frequency comes from the line's loss model.
    BandLine lossy = bandLineOf(inputs);
    lossy.lossDbPer100m = [](double hz) { return hz / 1e8; };  // 1 dB/100 m per 100 MHz
    const Measurement two = measurementOf({100e6, 200e6}, {C(1, 0), C(1, 0)});
    const BandView through = viewOf(two, 50, BandPlace::AtLineInput, lossy);
    EXPECT_NEAR(std::abs(through.gamma[0]), std::pow(10, -2 * 0.027 / 20), 1e-14);
    EXPECT_NEAR(std::abs(through.gamma[1]), std::pow(10, -2 * 0.054 / 20), 1e-14);
    const BandView atLoad = viewOf(two, 50, BandPlace::AtLoad, lossy);
    EXPECT_EQ(atLoad.gamma[1], C(1, 0));

    // A catalogue cable: its velocity factor and its model's loss at each
    // frequency, whatever the typed inputs say.
    rf::Cable cable;
    cable.name = "test";
    cable.velocityFactor = 0.8;
    cable.k1 = 1;
    cable.k2 = 0.01;
    const BandLine throughCable = bandLineOf(inputs, cable);
    EXPECT_EQ(throughCable.velocityFactor, 0.8);
    EXPECT_DOUBLE_EQ(throughCable.lossDbPer100m(400e6), cable.lossDbPer100m(400));
    EXPECT_EQ(bandLineOf(inputs, std::nullopt).lossDbPer100m(400e6), 8.5) << "one's own line: the typed loss";
}

TEST(Band, CurvesHaveASampleAtEveryFrequency)
{
    const Measurement m = measurementOf({1e6, 2e6, 3e6}, {C(0.2, 0), C(1, 0), C(0, 0)});
    const BandView view = viewOf(m, 50, BandPlace::AtLoad, {});
    const auto vswr = curvesOf(view, BandQuantity::Vswr);
    ASSERT_EQ(vswr.size(), 1u);
    EXPECT_EQ(vswr[0].x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(vswr[0].y[1], kUnbounded) << "the chart runs it to its edge";
    EXPECT_EQ(curvesOf(view, BandQuantity::ReturnLoss)[0].y[2], kUnbounded);
    const auto rx = curvesOf(view, BandQuantity::ResistanceReactance);
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[0].key, "R");
    EXPECT_EQ(rx[1].key, "X");
    EXPECT_TRUE(std::isnan(rx[1].y[1])) << "an open circuit has no reactance: a gap";
    for (const BandQuantity q : kBandQuantities)
        for (std::size_t i = 0; i < 3; ++i) {
            const double y = curvesOf(view, q)[0].y[i];
            if (!std::isnan(y)) {
                EXPECT_DOUBLE_EQ(y, valueOf(pointOf(view, i), q));
            }
        }
    EXPECT_NEAR(axisRangeOf(vswr).maximum, 1.5, 1e-12) << "the range holds the finite values";
}

TEST(Band, MarkerMoves)
{
    const struct {
        std::size_t marker, count;
        MarkerMove move;
        std::size_t expected;
    } cases[] = {
        {5, 100, MarkerMove::NextPoint, 6},   {99, 100, MarkerMove::NextPoint, 99},
        {0, 100, MarkerMove::PreviousPoint, 0}, {50, 100, MarkerMove::PageUp, 60},
        {95, 100, MarkerMove::PageUp, 99},    {5, 100, MarkerMove::PageDown, 0},
        {50, 100, MarkerMove::PageDown, 40},  {50, 100, MarkerMove::First, 0},
        {50, 100, MarkerMove::Last, 99},      {0, 5, MarkerMove::PageUp, 1},
        {0, 1, MarkerMove::NextPoint, 0},     {0, 1, MarkerMove::Last, 0},
        {0, 0, MarkerMove::Last, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movedMarker(c.marker, c.count, c.move), c.expected) << c.marker << " of " << c.count;

    const std::vector<double> f{1, 2, 4};
    EXPECT_EQ(nearestPoint(f, 0), 0u);
    EXPECT_EQ(nearestPoint(f, 1.5), 0u) << "a tie goes to the lower";
    EXPECT_EQ(nearestPoint(f, 3.1), 2u);
    EXPECT_EQ(nearestPoint(f, 9), 2u);
}

// A measurement whose VSWR at each frequency (MHz) is given.
BandView vswrView(const std::vector<double>& mhz, const std::vector<double>& vswr)
{
    Measurement m;
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        m.frequencyHz.push_back(mhz[i] * 1e6);
        m.reflection.push_back(std::isinf(vswr[i]) ? C(1, 0) : C((vswr[i] - 1) / (vswr[i] + 1), 0));
    }
    return viewOf(m, 50, BandPlace::AtLoad, {});
}

TEST(Band, VswrAnalysisFindsEveryBand)
{
    // Two dips under 2 with the edges where the straight lines cross 2.
    const BandView view = vswrView({100, 110, 120, 130, 140, 150, 160}, {3, 1.5, 1.2, 3, 2.5, 1.8, kUnbounded});
    const VswrAnalysis a = analyseVswr(view, 2);
    EXPECT_NEAR(a.minimumVswr, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(a.minimumFrequencyMHz, 120);
    ASSERT_EQ(a.bands.size(), 2u);
    EXPECT_NEAR(a.bands[0].lowerMHz, 106.66666666666667, 1e-9);
    EXPECT_NEAR(a.bands[0].upperMHz, 120 + 10 * 0.8 / 1.8, 1e-9);
    EXPECT_NEAR(a.bands[0].widthMHz, a.bands[0].upperMHz - a.bands[0].lowerMHz, 1e-12);
    EXPECT_NEAR(a.bands[0].widthPercent,
                100 * a.bands[0].widthMHz / ((a.bands[0].upperMHz + a.bands[0].lowerMHz) / 2), 1e-12);
    EXPECT_NEAR(a.bands[1].lowerMHz, 140 + 10 * 0.5 / 0.7, 1e-9);
    EXPECT_DOUBLE_EQ(a.bands[1].upperMHz, 150) << "the next point reflects totally";

    // Inside from the first point to the last.
    const VswrAnalysis whole = analyseVswr(vswrView({1, 2, 3}, {1.1, 1.2, 1.3}), 2);
    ASSERT_EQ(whole.bands.size(), 1u);
    EXPECT_EQ(whole.bands[0].lowerMHz, 1);
    EXPECT_EQ(whole.bands[0].upperMHz, 3);
    EXPECT_TRUE(analyseVswr(vswrView({1, 2}, {3, 4}), 2).bands.empty());
    // One point: a minimum, no band.
    const VswrAnalysis one = analyseVswr(vswrView({7}, {1.4}), 2);
    EXPECT_TRUE(one.bands.empty());
    EXPECT_NEAR(one.minimumVswr, 1.4, 1e-12);
    EXPECT_EQ(one.minimumFrequencyMHz, 7);
}

TEST(Band, AxisRangesHoldTheValuesInRoundSteps)
{
    const struct {
        double lo, hi, min, max, step;
    } cases[] = {
        {144, 146, 144, 146, 0.5}, {1.02, 3.7, 1, 4, 1}, {0, 0.93, 0, 1, 0.2},
        {-180, 180, -200, 200, 100}, {50, 50, 44, 56, 2}, {1e6, 3e9, 0, 3e9, 1e9},
    };
    for (const auto& c : cases) {
        const AxisRange r = axisRangeOf(c.lo, c.hi);
        EXPECT_NEAR(r.minimum, c.min, 1e-9 * c.step) << c.lo << " " << c.hi;
        EXPECT_NEAR(r.maximum, c.max, 1e-9 * c.step) << c.lo << " " << c.hi;
        EXPECT_NEAR(r.step, c.step, 1e-12 * c.step) << c.lo << " " << c.hi;
    }
    EXPECT_EQ(axisRangeOf(std::vector<BandCurve>{}).maximum, 1);
}

} // namespace
} // namespace calculator
