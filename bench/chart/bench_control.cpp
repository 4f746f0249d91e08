// The whole chart control as a host drives it: created by ProgID, called by
// DISPID and through the dual interfaces. A 1920 x 1080 chart with the grid
// on, two X and two Y axes and ten curves of one sample per column.
//   DrawGraphics          redraw from the stored samples
//   Resize                layout, resampling of all ten curves, drawing
//   FormulaPutAutoDraw    one Formula put: sample one curve, then draw

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRegisteredServer(argc, argv, GRAPHICS_LIBRARY, [] { fullChart() = Chart{}; });
}
