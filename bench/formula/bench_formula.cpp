// The formula evaluator over whole sample vectors, against the same formula
// written as a plain C++ loop (the limit) and, where available, muparser's
// bulk mode. Run muparser on one thread: OMP_NUM_THREADS=1.
#include "chart/formula/formula.h"

#include <benchmark/benchmark.h>

#ifdef VELMORA_BENCH_MUPARSER
#include <muParser.h>
#endif

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr double kFourPi = 4 * 3.14159265358979;

struct BenchFormula {
    const char* name;
    const char* text;
    const char* muparserText;
    double left;
    double right;
    double (*hand)(double);
};

const BenchFormula kFormulas[] = {
    {"F1", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", -kFourPi, kFourPi,
     [](double x) { return std::sqrt(1 + 2 * 0.33 * std::cos(x - 1.57) + 0.33 * 0.33); }},
    {"F2", "sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)", -10.0, 10.0,
     [](double x) { return std::sin(x) * std::exp(-x / 10); }},
    {"F3", "1/x", "1/x", -kFourPi, kFourPi, [](double x) { return 1 / x; }},
    {"F4", "x*x*x-2*x+1", "x*x*x-2*x+1", -kFourPi, kFourPi, [](double x) { return x * x * x - 2 * x + 1; }},
    {"F5", "tan(x)", "tan(x)", -kFourPi, kFourPi, [](double x) { return std::tan(x); }},
    {"F6", "log(x*x+1)+atn(x)", "ln(x*x+1)+atan(x)", -kFourPi, kFourPi,
     [](double x) { return std::log(x * x + 1) + std::atan(x); }},
};

// One sample shows the fixed cost of a call (compiling and preparing the
// formula); 406 and 4095 are plot widths, the million the bulk rate.
constexpr int kSampleCounts[] = {1, 406, 4095, 1000000};

std::vector<double> evenlySpread(double left, double right, int count)
{
    std::vector<double> x(static_cast<std::size_t>(count));
    const double step = count > 1 ? (right - left) / (count - 1) : 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = left + static_cast<double>(i) * step;
    return x;
}

void reportPerSample(benchmark::State& state, int count)
{
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void evaluator(benchmark::State& state, const BenchFormula& f, int count)
{
    chart::g_XValues = evenlySpread(f.left, f.right, count);
    for (auto _ : state) {
        chart::EvaluateFormula(f.text);
        benchmark::DoNotOptimize(chart::g_YValues.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state, count);
}

void handLoop(benchmark::State& state, const BenchFormula& f, int count)
{
    const std::vector<double> x = evenlySpread(f.left, f.right, count);
    std::vector<double> y(x.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = f.hand(x[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state, count);
}

void compileOnly(benchmark::State& state, const BenchFormula& f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::CompileFormula(f.text));
}

#ifdef VELMORA_BENCH_MUPARSER
void muparserBulk(benchmark::State& state, const BenchFormula& f, int count)
{
    std::vector<double> x = evenlySpread(f.left, f.right, count);
    std::vector<double> y(x.size());
    mu::Parser parser;
    parser.DefineVar("x", x.data());
    parser.SetExpr(f.muparserText);
    for (auto _ : state) {
        parser.Eval(y.data(), count);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state, count);
}
#endif

void registerAll()
{
    for (const BenchFormula& f : kFormulas) {
        const std::string name = f.name;
        benchmark::RegisterBenchmark(("compile/" + name).c_str(), compileOnly, f);
        for (const int n : kSampleCounts) {
            const std::string suffix = name + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("evaluator/" + suffix).c_str(), evaluator, f, n);
            benchmark::RegisterBenchmark(("hand/" + suffix).c_str(), handLoop, f, n);
#ifdef VELMORA_BENCH_MUPARSER
            benchmark::RegisterBenchmark(("muparser/" + suffix).c_str(), muparserBulk, f, n);
#endif
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
