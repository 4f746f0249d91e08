// Plots two curves with the Tarvic.Graphics chart control and a load, a
// sweep and a matching network on a Tarvic.SmithChart beside it, and a
// measured sweep read from a text file (sweep.txt, beside the program) as
// a data curve on a second Tarvic.Graphics, and saves the pictures as PNG:
//   two_curves [picture.png] [--show]
// The Smith chart's picture goes beside the first, as <name>-smith.png, the
// sweep's as <name>-sweep.png.
// Both controls come from the class registry, where installing velmora
// registered them, whatever the prefix.

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <velmora/automation/dispatch.h>
#include <velmora/automation/hresult.h>
#include <velmora/chart/tarvic_graphics.h>
#include <velmora/qthost/control_widget.h>

namespace {

using automation::ComPtr;
using automation::Variant;
using automation::throwIfFailed;
namespace chart = tarvic::graphics_dispid;

// The curve a name stands for, through its dual interface.
ComPtr<tarvic::Graphic> curve(automation::IDispatch* graphics, const char* name)
{
    const Variant object = automation::getProperty(graphics, chart::Graphic, {Variant(name)});
    return ComPtr<automation::IDispatch>(object.dispatch()).as<tarvic::Graphic>(tarvic::IID_Graphic);
}

void addCurve(automation::IDispatch* graphics, const char* name, const char* formula, std::int32_t colour)
{
    automation::invokeMethod(graphics, chart::AddGraphic, {Variant(name)});
    const ComPtr<tarvic::Graphic> g = curve(graphics, name);
    throwIfFailed(g->GraphicScale(-6, -1.25, 6, 1.25));
    throwIfFailed(g->put_Color(colour));
    throwIfFailed(g->put_Formula(formula));
}

void plot(automation::IDispatch* graphics)
{
    // Everything at once: one drawing at the end instead of one per change.
    automation::putProperty(graphics, chart::AutoDraw, Variant::boolean(false));
    automation::putProperty(graphics, chart::FrameVisible, Variant::boolean(true));
    automation::invokeMethod(graphics, chart::AddAxisX, {Variant(-6.0), Variant(6.0), Variant(2.0)});
    automation::invokeMethod(graphics, chart::AddAxisY, {Variant(-1.25), Variant(1.25), Variant(0.5)});
    addCurve(graphics, "sine", "sin(x)", 0x0000FF);                   // red (0x00BBGGRR)
    // A sign binds tighter than "^": -x^2 would be (-x)^2.
    addCurve(graphics, "damped", "exp(0-x*x/8)*cos(3*x)", 0xFF0000);  // blue
    automation::invokeMethod(graphics, chart::DrawGraphics);
}

void save(automation::IDispatch* graphics, const std::string& file)
{
    const Variant image = automation::getProperty(graphics, chart::Image);
    const auto picture =
        ComPtr<automation::IDispatch>(image.dispatch()).as<automation::IPictureDisp>(automation::IID_IPictureDisp);
    throwIfFailed(picture->SaveAsFile(file));
}

// 75 + j50 ohms on a 50-ohm chart, its constant-|Gamma| circle, and the path
// it takes along a tenth of a wavelength of line, through the dual interface.
void plotLoad(automation::IDispatch* smithDispatch)
{
    const auto smith = ComPtr<automation::IDispatch>(smithDispatch).as<tarvic::SmithChartDual>(tarvic::IID_SmithChartDual);
    throwIfFailed(smith->put_AutoDraw(runtime::VFalse));
    throwIfFailed(smith->put_Z0(50));
    throwIfFailed(smith->AddPoint("load", 75, 50, 0x0000FF, "load"));
    throwIfFailed(smith->AddCircle("vswr", 0.4, 0xFF0000));
    throwIfFailed(smith->AddArc("line", 75, 50, 0.1, 0, 0x008000));
    throwIfFailed(smith->DrawChart());
}

// A measured-looking sweep on the same chart through its data interface:
// a series-resonant load (30 ohms, resonant at 1 GHz) from 0.8 to 1.2 GHz
// as a trace with a marker at resonance, and the two elements that match
// 75 + j50 to the centre as paths: a shunt inductance onto the r = 1
// circle, then a series capacitance along it.
void plotSweepAndMatch(automation::IDispatch* smithDispatch)
{
    const auto smith = ComPtr<automation::IDispatch>(smithDispatch).as<tarvic::SmithChartDual>(tarvic::IID_SmithChartDual);
    const auto data = smith.as<tarvic::SmithChartData>(tarvic::IID_SmithChartData);
    constexpr int kPoints = 201;
    constexpr double kPi = 3.14159265358979323846;
    const double inductance = 40e-9, resonance = 1e9;
    const double capacitance = 1 / (std::pow(2 * kPi * resonance, 2) * inductance);
    std::vector<double> R(kPoints), X(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double omega = 2 * kPi * (0.8e9 + 0.4e9 * i / (kPoints - 1));
        R[i] = 30;
        X[i] = omega * inductance - 1 / (omega * capacitance);
    }
    throwIfFailed(data->AddTrace("sweep", R, X, 0x800080));
    throwIfFailed(data->AddMarker(Variant("sweep"), "f0", kPoints / 2, 0x800080, "1 GHz"));

    namespace kind = tarvic::smith_path_kind;
    const std::complex<double> load(75, 50), y = 1.0 / load;
    // The susceptance that puts the load on the r = 1 circle: |y|^2 = G / Z0.
    const double onCircle = -std::sqrt(y.real() / 50 - y.real() * y.real());
    const std::complex<double> middle = 1.0 / std::complex<double>(y.real(), onCircle);
    throwIfFailed(data->AddPath("shunt L", load.real(), load.imag(), kind::ShuntSusceptance, onCircle - y.imag(), 0x0000C0));
    throwIfFailed(data->AddPath("series C", middle.real(), middle.imag(), kind::SeriesReactance, -middle.imag(), 0xC00000));
    throwIfFailed(smith->DrawChart());
}

struct Sweep {
    std::vector<double> frequency;  // MHz
    std::vector<double> level;      // dB
};

// "frequency level" a line, '#' starting a comment line; a line that is
// neither is an error naming it.
Sweep readSweep(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot open " + file);
    Sweep sweep;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        double f = 0, level = 0;
        if (!(fields >> f >> level))
            throw std::runtime_error(file + ", line " + std::to_string(number) + ": not two numbers");
        sweep.frequency.push_back(f);
        sweep.level.push_back(level);
    }
    if (sweep.frequency.size() < 2)
        throw std::runtime_error(file + " holds fewer than two samples");
    return sweep;
}

// The sweep as a data curve on the grid's scale, two axes that show it, and
// a marker at its deepest point, through the data interface.
void plotSweep(automation::IDispatch* graphics, const Sweep& sweep)
{
    const auto data = ComPtr<automation::IDispatch>(graphics).as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
    if (!data)
        throw std::runtime_error("Tarvic.Graphics has no data interface");
    const double low = sweep.frequency.front(), high = sweep.frequency.back();
    automation::putProperty(graphics, chart::AutoDraw, Variant::boolean(false));
    automation::putProperty(graphics, chart::GridVisible, Variant::boolean(true));
    automation::invokeMethod(graphics, chart::AddAxisX, {Variant(low), Variant(high), Variant(100.0)});
    automation::invokeMethod(graphics, chart::AddAxisY, {Variant(-30.0), Variant(0.0), Variant(5.0)});
    automation::invokeMethod(graphics, chart::SetGridScaleAsFirstAxis);
    throwIfFailed(data->AddDataCurve("S11", sweep.frequency, sweep.level, 0x808000));  // teal (0x00BBGGRR)
    throwIfFailed(data->SetCurveStyle(Variant("S11"), 0x808000, 2, tarvic::DataLine));
    std::size_t deepest = 0;
    for (std::size_t i = 1; i < sweep.level.size(); ++i)
        if (sweep.level[i] < sweep.level[deepest])
            deepest = i;
    char caption[64];
    std::snprintf(caption, sizeof caption, "%.1f MHz", sweep.frequency[deepest]);
    throwIfFailed(data->SetMarker("min", sweep.frequency[deepest], 0x0000C0, caption));
    automation::invokeMethod(graphics, chart::DrawGraphics);
}

std::string besideFile(const std::string& file, const std::string& suffix)
{
    const std::string::size_type dot = file.rfind('.');
    const std::string::size_type slash = file.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? file.substr(0, dot) + suffix + file.substr(dot) : file + suffix;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool show = args.contains("--show");
    std::string file = "two_curves.png";
    for (const QString& arg : args.mid(1))
        if (arg != "--show")
            file = arg.toStdString();

    QWidget window;
    window.setWindowTitle("Two curves");
    auto* layout = new QVBoxLayout(&window);
    try {
        // Created, sited, embedded and sized by the helper; released with the window.
        auto* chart = new qthost::ControlWidget(tarvic::kProgId);
        layout->addWidget(chart);
        QObject::connect(chart, &qthost::ControlWidget::clicked, [] { std::puts("clicked"); });
        auto* smith = new qthost::ControlWidget(tarvic::kSmithChartProgId);
        layout->addWidget(smith);
        window.resize(480, 720);
        window.show();
        QApplication::processEvents();  // the first sizing lays the charts out

        plot(chart->dispatch());
        save(chart->dispatch(), file);
        std::printf("saved %s\n", file.c_str());
        plotLoad(smith->dispatch());
        plotSweepAndMatch(smith->dispatch());
        const std::string smithFile = besideFile(file, "-smith");
        save(smith->dispatch(), smithFile);
        std::printf("saved %s\n", smithFile.c_str());

        auto* measured = new qthost::ControlWidget(tarvic::kProgId);
        layout->addWidget(measured);
        QApplication::processEvents();
        const Sweep sweep = readSweep(QDir(QApplication::applicationDirPath()).filePath("sweep.txt").toStdString());
        plotSweep(measured->dispatch(), sweep);
        const std::string sweepFile = besideFile(file, "-sweep");
        save(measured->dispatch(), sweepFile);
        std::printf("saved %s\n", sweepFile.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "two_curves: %s\n", error.what());
        return 1;
    }
    return show ? QApplication::exec() : 0;
}
