// The band with a measurement of 10^5 points as the user feels it, on the
// real windows offscreen (main, voltage, line, chart and band windows all
// open): a marker move with every window refreshed (limit: one 60 Hz frame,
// 16 ms), switching the plotted quantity (16 ms), and opening the file to
// the first drawn band (200 ms). The Qt-free stages are measured apart, so
// that the share of each is known.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include "automation/registry.h"
#include "calculator/band.h"
#include "calculator/band_csv.h"
#include "calculator/windows/band_window.h"
#include "calculator/windows/data_menu.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/smith_window.h"
#include "toolkit/application.h"
#include "toolkit/handler.h"

namespace {

using calculator::FormaWindow;

constexpr std::size_t kPoints = 100000;

void Figures(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

void failOnMessage(const std::string& prompt, int, const std::string&)
{
    std::cerr << "unexpected message box: " << prompt << '\n';
    std::abort();
}

std::filesystem::path g_folder;
std::string g_file;
std::string g_millionFile;

// A dipole's reflection from 100 to 200 MHz on 50 ohm, as an analyser
// writes it: one line per frequency, real and imaginary parts.
std::string writeMeasurement(const char* name, std::size_t points)
{
    const std::string path = (g_folder / name).string();
    std::ofstream out(path);
    out << "! " << points << " points\n# MHz S RI R 50\n";
    char line[96];
    for (std::size_t i = 0; i < points; ++i) {
        const double f = 100 + 100 * static_cast<double>(i) / static_cast<double>(points - 1);
        const std::complex<double> z(40 + 0.2 * (f - 150), 3 * (f - 150));
        const std::complex<double> g = (z - 50.0) / (z + 50.0);
        std::snprintf(line, sizeof line, "%.6f %.9f %.9f\n", f, g.real(), g.imag());
        out << line;
    }
    return path;
}

calculator::Measurement measurementInMemory()
{
    calculator::Measurement m;
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double f = 100e6 + 100e6 * static_cast<double>(i) / (kPoints - 1);
        const std::complex<double> z(40 + 0.2e-6 * (f - 150e6), 3e-6 * (f - 150e6));
        m.frequencyHz.push_back(f);
        m.reflection.push_back((z - 75.0) / (z + 75.0));
    }
    m.referenceOhms = 75;
    return m;
}

void openEverything()
{
    calculator::Forma& main = FormaWindow();
    calculator::Form3Window().Show();
    calculator::Form4Window().Show();
    if (!calculator::openMeasurement(main, g_file)) {
        std::cerr << "the measurement did not open\n";
        std::abort();
    }
    QApplication::processEvents();
}

// The marker one point on (alternately back), with everything it moves:
// the chain of the main window, the voltage plot, the line window, the
// Smith chart's marker, the band's fields and marker line, and the
// windows' repaint.
void MarkerMove(benchmark::State& state)
{
    openEverything();
    calculator::Forma& main = FormaWindow();
    std::size_t i = kPoints / 2;
    for (auto _ : state) {
        main.moveMarkerTo(++i % 2 ? kPoints / 2 : kPoints / 2 + 1);
        QApplication::processEvents();
    }
}
BENCHMARK(MarkerMove)->Apply(Figures);

// Another quantity: the curves of 10^5 points made, sent and drawn.
void SwitchQuantity(benchmark::State& state)
{
    openEverything();
    calculator::Forma& main = FormaWindow();
    std::size_t i = 0;
    for (auto _ : state) {
        calculator::BandSettings settings = main.band.settings;
        settings.quantity = ++i % 2 ? calculator::BandQuantity::ReturnLoss : calculator::BandQuantity::Vswr;
        main.setBandSettings(settings);
        QApplication::processEvents();
    }
}
BENCHMARK(SwitchQuantity)->Apply(Figures);

// Opening the file through the menu's road: read on its thread, the
// reflection taken, the band window's curves and every window drawn.
void OpenFile(benchmark::State& state)
{
    calculator::Form3Window().Show();
    calculator::Form4Window().Show();
    for (auto _ : state) {
        if (!calculator::openMeasurement(FormaWindow(), g_file))
            std::abort();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenFile)->Apply(Figures);

// The same for 10^6 points, beyond what the limits name: how long the
// windows wait once the reading (with its progress dialog) is done.
void OpenFileOfAMillionPoints(benchmark::State& state)
{
    for (auto _ : state) {
        if (!calculator::openMeasurement(FormaWindow(), g_millionFile))
            std::abort();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenFileOfAMillionPoints)->Apply(Figures)->Iterations(3);

// The Qt-free stages on 10^5 points.
void ViewThroughTheLine(benchmark::State& state)
{
    const calculator::Measurement m = measurementInMemory();
    const calculator::BandLine line = calculator::bandLineOf({150, 12, 0.66, 8});
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator::viewOf(m, 50, calculator::BandPlace::AtLineInput, line));
}
BENCHMARK(ViewThroughTheLine)->Apply(Figures);

void CurvesAndAnalysis(benchmark::State& state)
{
    const calculator::BandView view =
        calculator::viewOf(measurementInMemory(), 50, calculator::BandPlace::AtLoad, {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator::curvesOf(view, calculator::BandQuantity::Vswr));
        benchmark::DoNotOptimize(calculator::analyseVswr(view, 2));
    }
}
BENCHMARK(CurvesAndAnalysis)->Apply(Figures);

void TableForSpreadsheets(benchmark::State& state)
{
    const calculator::BandView view =
        calculator::viewOf(measurementInMemory(), 50, calculator::BandPlace::AtLoad, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator::bandCsv(view, ','));
}
BENCHMARK(TableForSpreadsheets)->Apply(Figures);

std::filesystem::path makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-band-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot create a temporary folder\n";
        std::exit(2);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_folder = makeFolder();
    setenv("VELMORA_REGISTRY", g_folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
    g_file = writeMeasurement("sweep.s1p", kPoints);
    g_millionFile = writeMeasurement("long-sweep.s1p", 10 * kPoints);
    int status = 0;
    {
        toolkit::Application app(argc, argv);
        automation::registerServerLibrary(GRAPHICS_LIBRARY);
        toolkit::setMessageBoxHandler(failOnMessage);
        FormaWindow.Load();
        QApplication::processEvents();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        FormaWindow.Unload();
        QApplication::processEvents();
        status = FormaWindow.isLoaded() ? 1 : 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    return status;
}
