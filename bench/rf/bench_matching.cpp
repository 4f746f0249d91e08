// What the matching window costs: every solution for one load (up to four
// L-networks with their E12 and E24 parts and the VSWR those give, four stubs,
// two quarter-wave transformers), and the VSWR after matching over a
// measured band of 10^5 points with the ideal parts and with both series of
// standard parts, for each kind of network; and the reflection there, which
// the band window's view after matching is made of.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "rf/matched_band.h"
#include "rf/matching.h"

namespace {

// Loads outside both unit circles: all ten solutions exist.
std::vector<rf::Complex> loadsWithTenSolutions()
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> resistance(1, 45), reactance(30, 300);
    std::vector<rf::Complex> loads;
    for (int i = 0; i < 256; ++i)
        loads.push_back({resistance(random), i % 2 ? reactance(random) : -reactance(random)});
    return loads;
}

void BM_AllSolutionsForOneLoad(benchmark::State& state)
{
    const std::vector<rf::Complex> loads = loadsWithTenSolutions();
    std::size_t i = 0;
    for (auto _ : state) {
        rf::MatchResult result = rf::matchLoad(50, loads[i++ % loads.size()], 100e6);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AllSolutionsForOneLoad);

// A sweep of 10^5 points around the design frequency of a load that is a
// resistor in series with a capacitor.
struct Band {
    std::vector<double> frequencies;
    std::vector<rf::Complex> loads;
};

Band measuredBand(std::size_t points, double f0)
{
    Band band;
    for (std::size_t i = 0; i < points; ++i) {
        const double f = f0 * (0.5 + static_cast<double>(i) / static_cast<double>(points));
        band.frequencies.push_back(f);
        band.loads.push_back({20, -60 * f0 / f});
    }
    return band;
}

// state.range(0): the solution's place among the load's solutions.
void BM_MatchedBand(benchmark::State& state)
{
    constexpr double f0 = 100e6;
    const Band band = measuredBand(100000, f0);
    const rf::MatchResult result = rf::matchLoad(50, {20, -60}, f0);
    const rf::MatchSolution& solution = result.solutions.at(static_cast<std::size_t>(state.range(0)));
    std::vector<const rf::Network*> networks{&solution.network};
    for (const rf::StandardParts& parts : solution.standard)
        networks.push_back(&parts.network);
    std::vector<double> vswr(band.frequencies.size());
    for (auto _ : state) {
        for (const rf::Network* network : networks) {
            rf::matchedVswr(*network, band.frequencies, band.loads, vswr);
            benchmark::DoNotOptimize(vswr.data());
        }
    }
    state.SetLabel(solution.standard.empty() ? "ideal" : "ideal, E12 and E24");
    state.counters["ns per point and network"] = benchmark::Counter(
        static_cast<double>(band.frequencies.size() * networks.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// An L-network (three networks), an open stub, a quarter-wave transformer.
BENCHMARK(BM_MatchedBand)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The band window's view after matching: the reflection at the input for
// every point, with the ideal parts and both series of standard parts.
void BM_MatchedBandReflection(benchmark::State& state)
{
    constexpr double f0 = 100e6;
    const Band band = measuredBand(100000, f0);
    std::vector<rf::Complex> gamma;
    for (const rf::Complex z : band.loads)
        gamma.push_back((z - 50.0) / (z + 50.0));
    const rf::MatchResult result = rf::matchLoad(50, {20, -60}, f0);
    const rf::MatchSolution& solution = result.solutions.at(static_cast<std::size_t>(state.range(0)));
    std::vector<const rf::Network*> networks{&solution.network};
    for (const rf::StandardParts& parts : solution.standard)
        networks.push_back(&parts.network);
    std::vector<rf::Complex> through(band.frequencies.size());
    for (auto _ : state) {
        for (const rf::Network* network : networks) {
            rf::matchedReflection(*network, band.frequencies, gamma, through);
            benchmark::DoNotOptimize(through.data());
        }
    }
    state.SetLabel(solution.standard.empty() ? "ideal" : "ideal, E12 and E24");
    state.counters["ns per point and network"] = benchmark::Counter(
        static_cast<double>(band.frequencies.size() * networks.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchedBandReflection)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
