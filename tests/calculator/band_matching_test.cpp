// The band after matching: the measurement seen through the matching
// window's selected network, with ideal and with standard parts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "calculator/band.h"
#include "calculator/band_state.h"
#include "calculator/line_state.h"
#include "rf/impedance.h"
#include "rf/matching.h"

namespace calculator {
namespace {

// A resistor in series with a capacitor, 20 − j60 Ω at 100 MHz, measured
// against 75 Ω from 50 to 150 MHz.
Measurement seriesRc()
{
    Measurement m;
    m.referenceOhms = 75;
    for (int i = 0; i <= 100; ++i) {
        const double f = 50e6 + 1e6 * i;
        m.frequencyHz.push_back(f);
        m.reflection.push_back(rf::reflectionOf(75, {20, -60 * 100e6 / f}));
    }
    return m;
}

BandMatching matchingOf(const rf::MatchSolution& solution)
{
    BandMatching matching{solution.network, {}};
    for (const rf::StandardParts& parts : solution.standard)
        matching.standard.emplace_back(parts.series == rf::StandardSeries::E12 ? "E12" : "E24", parts.network);
    return matching;
}

TEST(BandMatching, TheViewGoesThroughTheNetworkAtEveryFrequency)
{
    const Measurement m = seriesRc();
    const rf::MatchResult result = rf::matchLoad(50, {20, -60}, 100e6);
    const BandLine line = bandLineOf(LineInputs{});
    for (const rf::MatchSolution& solution : result.solutions) {
        const BandMatching matching = matchingOf(solution);
        const BandView view = viewOf(m, 50, BandPlace::AfterMatching, line, matching);
        ASSERT_EQ(view.gamma.size(), m.size());
        // Matched where it was designed (the 51st point), not elsewhere.
        EXPECT_LT(std::abs(view.gamma[50]), 1e-9) << static_cast<int>(solution.kind);
        EXPECT_GT(std::abs(view.gamma[0]), 0.05);
        for (std::size_t i = 0; i < m.size(); i += 10) {
            const std::complex<double> zl(20, -60 * 100e6 / m.frequencyHz[i]);
            EXPECT_LT(std::abs(view.gamma[i] - rf::inputReflection(solution.network, m.frequencyHz[i], zl)), 1e-12);
        }
        ASSERT_EQ(view.variants.size(), solution.standard.size());
        for (std::size_t v = 0; v < view.variants.size(); ++v) {
            const std::complex<double> zl(20, -60);
            EXPECT_NEAR(std::abs(view.variants[v].gamma[50]),
                        std::abs(rf::inputReflection(solution.standard[v].network, 100e6, zl)), 1e-12);
        }
        // VSWR: the ideal curve and one for each series; R and X: just two.
        const auto vswr = curvesOf(view, BandQuantity::Vswr);
        ASSERT_EQ(vswr.size(), 1 + solution.standard.size());
        if (solution.standard.size() == 2) {
            EXPECT_EQ(vswr[1].key, "E12");
            EXPECT_EQ(vswr[2].key, "E24");
            EXPECT_NEAR(vswr[1].y[50], solution.standard[0].vswr, 1e-9);
        }
        EXPECT_EQ(curvesOf(view, BandQuantity::ResistanceReactance).size(), 2u);
    }
}

TEST(BandMatching, WithoutANetworkTheViewIsTheLoads)
{
    const Measurement m = seriesRc();
    const BandLine line = bandLineOf(LineInputs{});
    const BandView load = viewOf(m, 50, BandPlace::AtLoad, line);
    const BandView after = viewOf(m, 50, BandPlace::AfterMatching, line);
    EXPECT_EQ(after.gamma, load.gamma);
    EXPECT_TRUE(after.variants.empty());
}

TEST(BandMatching, ANewNetworkRenewsOnlyTheViewAfterMatching)
{
    BandState state;
    state.open(seriesRc());
    const LineState line;
    const rf::MatchResult result = rf::matchLoad(50, {20, -60}, 100e6);
    state.view(50, line);
    const std::uint64_t atLoad = state.generation();
    state.setMatching(matchingOf(result.solutions[0]));
    state.view(50, line);
    EXPECT_EQ(state.generation(), atLoad) << "the view at the load does not hang on the network";

    state.settings.place = BandPlace::AfterMatching;
    EXPECT_LT(std::abs(state.view(50, line).gamma[50]), 1e-9);
    const std::uint64_t first = state.generation();
    state.setMatching(matchingOf(result.solutions[1]));
    EXPECT_LT(std::abs(state.view(50, line).gamma[50]), 1e-9);
    EXPECT_GT(state.generation(), first);
    state.setMatching(std::nullopt);
    EXPECT_GT(std::abs(state.view(50, line).gamma[50]), 0.5) << "no network: the load itself";
}

} // namespace
} // namespace calculator
