// The whole chart control as a host drives it: created by ProgID, called by
// DISPID and through the dual interfaces. A 1920 x 1080 chart with the grid
// on, two X and two Y axes and ten curves of one sample per column.
//   DrawGraphics          redraw from the stored samples
//   Resize                layout, resampling of all ten curves, drawing
//   FormulaPutAutoDraw    one Formula put: sample one curve, then draw
//   SetCurveData          new samples for a data curve (10^5, 10^6), without
//                         drawing: through the function table (the host's
//                         vectors read in place), through Invoke with arrays
//                         of doubles handed over, and with arrays of Variants
//                         (converted once)
//   MoveMarkerAutoDraw    a marker moved over a data curve of 10^5 samples,
//                         drawn at once, as a band window does while dragging

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/hosting.h"
#include "bench/registered_server.h"
#include "chart/tarvic_graphics.h"

namespace {

using automation::ComPtr;
using automation::Variant;
namespace id = tarvic::graphics_dispid;

struct Chart : bench::HostedControl {
    ComPtr<tarvic::Graphic> curve(int position) const
    {
        const Variant v = automation::getProperty(dispatch.get(), id::Graphic, {Variant(std::int16_t(position))});
        return ComPtr<automation::IDispatch>(v.dispatch()).as<tarvic::Graphic>(tarvic::IID_Graphic);
    }
};

Chart& fullChart()
{
    static Chart chart = [] {
        Chart c{bench::HostedControl::create(tarvic::kProgId, 1920, 1080)};
        automation::IDispatch* g = c.dispatch.get();
        automation::putProperty(g, id::AutoDraw, Variant::boolean(false));
        automation::putProperty(g, id::GridVisible, Variant::boolean(true));
        automation::putProperty(g, id::FrameVisible, Variant::boolean(true));
        automation::invokeMethod(g, id::GridScale, {Variant(-10.0), Variant(-1.5), Variant(10.0), Variant(1.5),
                                                    Variant(1.0), Variant(0.25)});
        for (int i = 0; i < 2; ++i) {
            automation::invokeMethod(g, id::AddAxisX, {Variant(-10.0), Variant(10.0), Variant(1.0)});
            automation::invokeMethod(g, id::AddAxisY, {Variant(-1.5), Variant(1.5), Variant(0.5)});
        }
        for (int i = 1; i <= 10; ++i) {
            std::string name = "C";
            name += std::to_string(i);
            automation::invokeMethod(g, id::AddGraphic, {Variant(name)});
            const auto curve = c.curve(i);
            automation::throwIfFailed(curve->GraphicScale(-10, -1.5, 10, 1.5));
            automation::throwIfFailed(curve->put_Color(0x10 * i));
            std::string formula = "sin(x+";
            formula += std::to_string(i);
            formula += "*0.3)";
            automation::throwIfFailed(curve->put_Formula(formula));
        }
        automation::invokeMethod(g, id::DrawGraphics);
        return c;
    }();
    return chart;
}

void DrawGraphics(benchmark::State& state)
{
    Chart& chart = fullChart();
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(false));
    for (auto _ : state)
        automation::invokeMethod(chart.dispatch.get(), id::DrawGraphics);
}
BENCHMARK(DrawGraphics)->Unit(benchmark::kMillisecond);

void Resize(benchmark::State& state)
{
    Chart& chart = fullChart();
    bool wide = false;
    for (auto _ : state) {
        // Alternate by one column so that every iteration is a real resize.
        automation::throwIfFailed(chart.host->SetBounds(0, 0, wide ? 1920 : 1919, 1080));
        wide = !wide;
    }
    automation::throwIfFailed(chart.host->SetBounds(0, 0, 1920, 1080));
}
BENCHMARK(Resize)->Unit(benchmark::kMillisecond);

void FormulaPutAutoDraw(benchmark::State& state)
{
    Chart& chart = fullChart();
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(true));
    const auto curve = chart.curve(1);
    const std::string formulas[2] = {"sin(x+0.3)", "sin(x+0.31)"};
    int i = 0;
    for (auto _ : state)
        automation::throwIfFailed(curve->put_Formula(formulas[i++ & 1]));
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(false));
}
BENCHMARK(FormulaPutAutoDraw)->Unit(benchmark::kMillisecond);

std::vector<double> Ramp(std::size_t count, double scale)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = scale * std::sin(static_cast<double>(i) * 1e-3);
    return values;
}

ComPtr<tarvic::GraphicsDataDual> DataInterface(Chart& chart)
{
    return chart.dispatch.as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
}

// 0: the function table; 1: Invoke, arrays of doubles; 2: Invoke, arrays of
// Variants.
void SetCurveData(benchmark::State& state)
{
    Chart& chart = fullChart();
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(false));
    const auto data = DataInterface(chart);
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = Ramp(count, 10);
    const std::vector<double> y = Ramp(count, 1);
    automation::throwIfFailed(data->AddDataCurve("bench", x, y, 0x00C000));
    const Variant xs(automation::Array{std::vector<double>(x)});
    const Variant ys(automation::Array{std::vector<double>(y)});
    const auto variants = [](const std::vector<double>& values) {
        return Variant(automation::Array(std::vector<Variant>(values.begin(), values.end())));
    };
    const Variant xv = state.range(1) == 2 ? variants(x) : Variant();
    const Variant yv = state.range(1) == 2 ? variants(y) : Variant();
    for (auto _ : state) {
        if (state.range(1) == 0)
            automation::throwIfFailed(data->SetCurveData(Variant("bench"), x, y));
        else if (state.range(1) == 1)
            automation::invokeMethod(chart.dispatch.get(), tarvic::graphics_data_dispid::SetCurveData, {"bench", xs, ys});
        else
            automation::invokeMethod(chart.dispatch.get(), tarvic::graphics_data_dispid::SetCurveData, {"bench", xv, yv});
    }
    automation::throwIfFailed(data->DeleteDataCurve(Variant("bench")));
}
BENCHMARK(SetCurveData)->ArgsProduct({{100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void MoveMarkerAutoDraw(benchmark::State& state)
{
    Chart& chart = fullChart();
    const auto data = DataInterface(chart);
    automation::throwIfFailed(data->AddDataCurve("band", Ramp(100000, 10), Ramp(100000, 1), 0x00C000));
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(true));
    double at = -5;
    for (auto _ : state) {
        automation::throwIfFailed(data->SetMarker("f", at, 0x0000C0, "f"));
        at = at > 5 ? -5 : at + 0.01;
    }
    automation::putProperty(chart.dispatch.get(), id::AutoDraw, Variant::boolean(false));
    automation::throwIfFailed(data->ClearData());
}
BENCHMARK(MoveMarkerAutoDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRegisteredServer(argc, argv, GRAPHICS_LIBRARY, [] { fullChart() = Chart{}; });
}
