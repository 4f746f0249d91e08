// One recalculation as the user feels it: Enter in the resistance field
// with a new value, through the readers, the conversions, the voltage
// window's refresh (formula, sampling, drawing) and the field updates, on
// the real windows on Qt's offscreen platform. The stages are measured
// apart as well, so that the share of each is known. Beside it, the line
// window's recalculation: Enter in one of its fields, and the main chain
// while it is open.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <QtGlobal>

#include "automation/dispatch.h"
#include "automation/hresult.h"
#include "automation/registry.h"
#include "automation/variant.h"
#include "calculator/band.h"
#include "calculator/conversions.h"
#include "calculator/line_physics.h"
#include "calculator/windows/band_window.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/matching_window.h"
#include "calculator/windows/smith_window.h"
#include "calculator/windows/voltage_window.h"
#include "chart/tarvic_graphics.h"
#include "toolkit/application.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/list_box.h"
#include "toolkit/text_box.h"

namespace {

using calculator::Field;
using calculator::FormaWindow;
using calculator::Form1Window;
using calculator::Form3Window;
using calculator::Form4Window;
using calculator::Form5Window;
using calculator::Form6Window;
using calculator::LineField;

// Two loads that give different results in every field, so that each
// recalculation changes what the fields and the plot show.
constexpr std::array<const char*, 2> kResistances{"100", "75"};

// Each figure is the median of its repetitions, the value a user meets
// most; the fastest one stands beside it, the floor load cannot lower.
void Figures(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
}

// A message box during a run means the figures measure the wrong road.
void failOnMessage(const std::string& prompt, int, const std::string&)
{
    std::cerr << "unexpected message box: " << prompt << '\n';
    std::abort();
}

void pressEnter(Field field)
{
    QTest::keyClick(FormaWindow().textField(field).widget(), Qt::Key_Return);
}

// The whole chain behind Enter in Text1, as the key handler runs it.
void EnterInText1(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        FormaWindow().textField(Field::Text1).setText(kResistances[i++ % 2]);
        pressEnter(Field::Text1);
    }
}
BENCHMARK(EnterInText1)->Apply(Figures);

// The same, and the windows repainted afterwards, up to what reaches the
// screen.
void EnterInText1AndRepaint(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        FormaWindow().textField(Field::Text1).setText(kResistances[i++ % 2]);
        pressEnter(Field::Text1);
        QApplication::processEvents();
    }
}
BENCHMARK(EnterInText1AndRepaint)->Apply(Figures);

// The chain with the plot refresh left out: the real fields, a refresh that
// does nothing.
class FieldsWithoutPlot final : public calculator::FormaFields {
public:
    std::string text(Field field) const override { return FormaWindow().textField(field).Text(); }
    void setText(Field field, const std::string& text) override { FormaWindow().textField(field).setText(text); }
    std::int32_t selectedImpedance() const override
    {
        const toolkit::ComboBox& list = FormaWindow().impedanceList();
        return list.ItemData(list.ListIndex());
    }
    void showMessage(const std::string& prompt) override { failOnMessage(prompt, 0, {}); }
    void gr(double, double) override {}
};

void ChainWithoutPlot(benchmark::State& state)
{
    calculator::ParameterSet parameters = FormaWindow().parameters;
    FieldsWithoutPlot fields;
    calculator::Conversions conversions(parameters, fields);
    std::size_t i = 0;
    for (auto _ : state) {
        fields.setText(Field::Text1, kResistances[i++ % 2]);
        conversions.fromrx();
    }
}
BENCHMARK(ChainWithoutPlot)->Apply(Figures);

// The results of the two loads, written as the chain writes them.
void FieldUpdates(benchmark::State& state)
{
    const Field results[] = {Field::Text7, Field::Text5, Field::Text6, Field::Text4, Field::Text3};
    std::array<std::vector<std::string>, 2> shown;
    for (std::size_t load = 0; load < 2; ++load) {
        FormaWindow().textField(Field::Text1).setText(kResistances[load]);
        pressEnter(Field::Text1);
        for (Field field : results)
            shown[load].push_back(FormaWindow().textField(field).Text());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::vector<std::string>& texts = shown[i++ % 2];
        for (std::size_t f = 0; f < std::size(results); ++f)
            FormaWindow().textField(results[f]).setText(texts[f]);
    }
}
BENCHMARK(FieldUpdates)->Apply(Figures);

// The voltage window's refresh: the formula put with its sampling, and the
// drawing.
void Refresh(benchmark::State& state)
{
    calculator::ParameterSet& parameters = FormaWindow().parameters;
    const std::array<double, 2> reflections{1.0 / 3, 1.0 / 7};
    std::size_t i = 0;
    for (auto _ : state) {
        parameters.ku = reflections[i++ % 2];
        Form1Window().gr(parameters.ku, parameters.phi);
    }
}
BENCHMARK(Refresh)->Apply(Figures);

// The formula put alone, through the Graphic interface of curve "G1",
// fetched by DISPID as the refresh does it.
void FormulaPut(benchmark::State& state)
{
    automation::IDispatch* chart = Form1Window().Graphics1();
    const std::array<std::string, 2> formulas{calculator::voltageFormula(1.0 / 3, 0),
                                              calculator::voltageFormula(1.0 / 7, 0)};
    std::size_t i = 0;
    for (auto _ : state) {
        const automation::Variant curve =
            automation::getProperty(chart, tarvic::graphics_dispid::Graphic, {automation::Variant("G1")});
        automation::ComPtr<tarvic::Graphic> graphic =
            automation::ComPtr<automation::IDispatch>(curve.dispatch()).as<tarvic::Graphic>(tarvic::IID_Graphic);
        automation::throwIfFailed(graphic->put_Formula(formulas[i++ % 2]));
    }
}
BENCHMARK(FormulaPut)->Apply(Figures);

// The drawing alone, by DISPID.
void DrawGraphics(benchmark::State& state)
{
    automation::IDispatch* chart = Form1Window().Graphics1();
    for (auto _ : state)
        automation::invokeMethod(chart, tarvic::graphics_dispid::DrawGraphics);
}
BENCHMARK(DrawGraphics)->Apply(Figures);

// The main chain with the line window open: the line is recomputed and its
// sixteen results written after every Enter.
void EnterInText1WithLineWindow(benchmark::State& state)
{
    Form3Window.Load();
    std::size_t i = 0;
    for (auto _ : state) {
        FormaWindow().textField(Field::Text1).setText(kResistances[i++ % 2]);
        pressEnter(Field::Text1);
    }
    Form3Window.Unload();
}
BENCHMARK(EnterInText1WithLineWindow)->Apply(Figures);

// Every window the program has open at once (line, Smith chart, band,
// matching), the heaviest refresh behind one Enter, as a user has them: the
// band window with a measurement open, the matching window with a network
// chosen, so that its path is drawn on the chart and the band follows it.
constexpr std::size_t kMeasuredPoints = 1001;

// A dipole's reflection from 100 to 200 MHz against 50 ohm, one analyser
// sweep.
calculator::Measurement dipoleSweep()
{
    calculator::Measurement m;
    m.path = "dipole.s1p";
    for (std::size_t i = 0; i < kMeasuredPoints; ++i) {
        const double f = 100e6 + 100e6 * static_cast<double>(i) / (kMeasuredPoints - 1);
        const std::complex<double> z(40 + 0.2e-6 * (f - 150e6), 3e-6 * (f - 150e6));
        m.frequencyHz.push_back(f);
        m.reflection.push_back((z - 50.0) / (z + 50.0));
    }
    return m;
}

enum class Open { WindowsOnly, AsUsed };

void openEveryWindow(Open how)
{
    Form3Window().Show();
    Form4Window().Show();
    if (how == Open::AsUsed)
        FormaWindow().openMeasurement(dipoleSweep());
    else
        Form5Window().Show();
    Form6Window().Show();
    if (how == Open::AsUsed) {
        toolkit::ListBox& solutions = Form6Window().solutionList();
        if (solutions.ListCount() < 2) {
            std::cerr << "the matching window offers no network\n";
            std::abort();
        }
        solutions.setListIndex(0);
    }
    // The user types in the main window, which is the active one.
    FormaWindow().widget()->activateWindow();
    FormaWindow().textField(Field::Text1).SetFocus();
    QApplication::processEvents();
}

void closeEveryWindow()
{
    if (FormaWindow().band.measurement())
        FormaWindow().closeMeasurement();
    Form6Window.Unload();
    Form5Window.Unload();
    Form4Window.Unload();
    Form3Window.Unload();
    QApplication::processEvents();
}

void enterInText1WithEveryWindow(benchmark::State& state, Open how, bool repaint)
{
    openEveryWindow(how);
    std::size_t i = 0;
    for (auto _ : state) {
        FormaWindow().textField(Field::Text1).setText(kResistances[i++ % 2]);
        pressEnter(Field::Text1);
        if (repaint)
            QApplication::processEvents();
    }
    closeEveryWindow();
}

void EnterInText1WithEveryWindow(benchmark::State& state)
{
    enterInText1WithEveryWindow(state, Open::AsUsed, false);
}
BENCHMARK(EnterInText1WithEveryWindow)->Apply(Figures);

void EnterInText1WithEveryWindowAndRepaint(benchmark::State& state)
{
    enterInText1WithEveryWindow(state, Open::AsUsed, true);
}
BENCHMARK(EnterInText1WithEveryWindowAndRepaint)->Apply(Figures);

// The same windows just opened: no measurement, no network chosen.
void EnterInText1WithEveryWindowEmpty(benchmark::State& state)
{
    enterInText1WithEveryWindow(state, Open::WindowsOnly, false);
}
BENCHMARK(EnterInText1WithEveryWindowEmpty)->Apply(Figures);

void EnterInText1WithEveryWindowEmptyAndRepaint(benchmark::State& state)
{
    enterInText1WithEveryWindow(state, Open::WindowsOnly, true);
}
BENCHMARK(EnterInText1WithEveryWindowEmptyAndRepaint)->Apply(Figures);

// Opening the Smith chart window, the slowest of the program's windows to
// show: created, laid out, its chart drawn and painted, then closed again.
void OpenSmithWindow(benchmark::State& state)
{
    for (auto _ : state) {
        Form4Window().Show();
        QApplication::processEvents();
        state.PauseTiming();
        Form4Window.Unload();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenSmithWindow)->Apply(Figures);

// Enter in the line window: its four readers, the line recomputed, its
// results written.
void EnterInLineWindow(benchmark::State& state)
{
    calculator::Form3& window = Form3Window();
    FormaWindow().textField(Field::Text1).setText("25");
    pressEnter(Field::Text1);
    const std::array<const char*, 2> frequencies{"145", "14"};
    std::size_t i = 0;
    for (auto _ : state) {
        window.inputField(LineField::Text1).setText(frequencies[i++ % 2]);
        QTest::keyClick(window.inputField(LineField::Text4).widget(), Qt::Key_Return);
    }
    Form3Window.Unload();
}
BENCHMARK(EnterInLineWindow)->Apply(Figures);

// The line's physics alone.
void LineComputation(benchmark::State& state)
{
    const std::array<calculator::LineInputs, 2> lines{calculator::LineInputs{145, 1, 0.66, 0},
                                                      calculator::LineInputs{14.2, 10, 0.66, 1.2}};
    std::size_t i = 0;
    for (auto _ : state) {
        const calculator::LineResult result = calculator::computeLine(50, calculator::Reflection{0.447, 2.03},
                                                                      lines[i++ % 2]);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(LineComputation)->Apply(Figures);

std::filesystem::path makePrivateRegistry()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot create a temporary registry folder\n";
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
    const std::filesystem::path registry = makePrivateRegistry();
    setenv("VELMORA_REGISTRY", registry.c_str(), 1);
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
    std::filesystem::remove_all(registry, ignored);
    return status;
}
