// The formula evaluator over whole sample vectors, against the same formula
// written as a plain C++ loop the compiler inlines (the limit), the same
// loop calling the formula through a pointer, and, where available, muparser's
// bulk mode. Run muparser on one thread: OMP_NUM_THREADS=1.
#include "chart/formula/formula.h"
#include "chart/formula/formula_runner.h"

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

// The formulas written as C++, which the compiler inlines into the loop of
// inlinedLoop (the limit), and calls through a pointer in pointerLoop.
double handF1(double x) { return std::sqrt(1 + 2 * 0.33 * std::cos(x - 1.57) + 0.33 * 0.33); }
double handF2(double x) { return std::sin(x) * std::exp(-x / 10); }
double handF3(double x) { return 1 / x; }
double handF4(double x) { return x * x * x - 2 * x + 1; }
double handF5(double x) { return std::tan(x); }
double handF6(double x) { return std::log(x * x + 1) + std::atan(x); }

using Loop = void (*)(const double* x, double* y, std::size_t count);

template <double (*F)(double)>
void inlinedLoop(const double* x, double* y, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        y[i] = F(x[i]);
}

struct BenchFormula {
    const char* name;
    const char* text;
    const char* muparserText;
    double left;
    double right;
    double (*hand)(double);
    Loop inlined;
};

const BenchFormula kFormulas[] = {
    {"F1", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", -kFourPi, kFourPi, handF1,
     inlinedLoop<handF1>},
    {"F2", "sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)", -10.0, 10.0, handF2, inlinedLoop<handF2>},
    {"F3", "1/x", "1/x", -kFourPi, kFourPi, handF3, inlinedLoop<handF3>},
    {"F4", "x*x*x-2*x+1", "x*x*x-2*x+1", -kFourPi, kFourPi, handF4, inlinedLoop<handF4>},
    {"F5", "tan(x)", "tan(x)", -kFourPi, kFourPi, handF5, inlinedLoop<handF5>},
    {"F6", "log(x*x+1)+atn(x)", "ln(x*x+1)+atan(x)", -kFourPi, kFourPi, handF6, inlinedLoop<handF6>},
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

// A formula compiled once and run over the samples, as a curve that keeps
// its program samples it at every drawing.
void compiledRun(benchmark::State& state, const BenchFormula& f, int count)
{
    const std::vector<double> x = evenlySpread(f.left, f.right, count);
    std::vector<double> y;
    std::vector<chart::Step> program;
    chart::CompileProgram(f.text, program);
    chart::FormulaWorkspace workspace;
    for (auto _ : state) {
        chart::RunProgram(program, x, y, workspace);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state, count);
}

// The peer: the formula's loop as the compiler writes it with the formula
// inlined, under the same flags.
void inlined(benchmark::State& state, const BenchFormula& f, int count)
{
    const std::vector<double> x = evenlySpread(f.left, f.right, count);
    std::vector<double> y(x.size());
    for (auto _ : state) {
        f.inlined(x.data(), y.data(), x.size());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state, count);
}

// A second column: the formula called through a pointer for every sample,
// as a host with a table of functions would.
void pointerLoop(benchmark::State& state, const BenchFormula& f, int count)
{
    const std::vector<double> x = evenlySpread(f.left, f.right, count);
    std::vector<double> y(x.size());
    double (*const volatile hand)(double) = f.hand;
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = hand(x[i]);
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
            benchmark::RegisterBenchmark(("run/" + suffix).c_str(), compiledRun, f, n);
            benchmark::RegisterBenchmark(("inlined/" + suffix).c_str(), inlined, f, n);
            benchmark::RegisterBenchmark(("pointer/" + suffix).c_str(), pointerLoop, f, n);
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
