// A measured trace on an 800 x 800 Smith chart (a lossy line's sweep with a
// measurement's ripple), of 10^3 to 10^6 points:
//   TraceDrawChart       the control from the registry, the trace passed
//                        once through _SmithChartData's function table,
//                        DrawChart called by DISPID (rim, axis and trace)
//   TraceNewDataEachFrame  the same with new data before each drawing, as
//                        a live sweep gives them (copy and conversion)
//   TraceDrawing         the chart's drawing alone on its picture
//   TraceMerging         merging the points of one pixel alone
//   PlainPolyline        a plain QPainter program drawing the rim, the axis
//                        and the same polyline through every point, with
//                        antialiasing: the limit (the goal is at most 1.5
//                        times it at 10^5 points, and under 16 ms at 10^6)
// Each reports points per second (items_per_second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "automation/dispatch.h"
#include "bench/registered_server.h"
#include "chart/smith/smith_drawing.h"
#include "chart/smith/smith_image.h"
#include "chart/tarvic_graphics.h"

namespace {

using automation::Variant;

constexpr int kSize = 800;
constexpr double kZ0 = 50;
constexpr runtime::Colour kWhite = 0xFFFFFF;

struct Sweep {
    std::vector<double> R, X;
};

// Five turns of a lossy line towards the centre, with a ripple of a
// thousandth of |Gamma|.
Sweep MakeSweep(std::size_t count)
{
    Sweep sweep{std::vector<double>(count), std::vector<double>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const std::complex<double> gamma =
            std::polar(0.85 - 0.5 * t, -2 * M_PI * 5 * t) * (1 + 1e-3 * std::sin(0.01 * static_cast<double>(i)));
        const std::complex<double> z = kZ0 * (1.0 + gamma) / (1.0 - gamma);
        sweep.R[i] = z.real();
        sweep.X[i] = z.imag();
    }
    return sweep;
}

const chart::SmithSettings kSettings{runtime::VFalse, runtime::VFalse, kWhite};

// Points drawn per second (items_per_second; 1e9 over it is ns a point).
void SetPointsPerItem(benchmark::State& state)
{
    state.SetItemsProcessed(state.range(0) * static_cast<std::int64_t>(state.iterations()));
}

void TraceDrawChart(benchmark::State& state)
{
    const Sweep sweep = MakeSweep(static_cast<std::size_t>(state.range(0)));
    bench::HostedControl control = bench::HostedControl::create(tarvic::kSmithChartProgId, kSize, kSize);
    automation::IDispatch* chart = control.dispatch.get();
    automation::putProperty(chart, tarvic::smith_dispid::AutoDraw, Variant::boolean(false));
    automation::putProperty(chart, tarvic::smith_dispid::GridVisible, Variant::boolean(false));
    const auto data = control.object.as<tarvic::SmithChartData>(tarvic::IID_SmithChartData);
    automation::throwIfFailed(data->AddTrace("S11", sweep.R, sweep.X, runtime::rgb(0, 0, 255)));
    for (auto _ : state)
        automation::invokeMethod(chart, tarvic::smith_dispid::DrawChart);
    SetPointsPerItem(state);
    automation::throwIfFailed(control.host->Close());
}
BENCHMARK(TraceDrawChart)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// A live sweep: new data every frame, then the drawing (the copy into the
// chart and the conversion to reflections included).
void TraceNewDataEachFrame(benchmark::State& state)
{
    const Sweep sweep = MakeSweep(static_cast<std::size_t>(state.range(0)));
    bench::HostedControl control = bench::HostedControl::create(tarvic::kSmithChartProgId, kSize, kSize);
    const auto smith = control.object.as<tarvic::SmithChartDual>(tarvic::IID_SmithChartDual);
    automation::throwIfFailed(smith->put_AutoDraw(runtime::VFalse));
    automation::throwIfFailed(smith->put_GridVisible(runtime::VFalse));
    const auto data = control.object.as<tarvic::SmithChartData>(tarvic::IID_SmithChartData);
    automation::throwIfFailed(data->AddTrace("S11", {}, {}, runtime::rgb(0, 0, 255)));
    for (auto _ : state) {
        automation::throwIfFailed(data->SetTraceData(Variant("S11"), sweep.R, sweep.X));
        automation::throwIfFailed(smith->DrawChart());
    }
    SetPointsPerItem(state);
    automation::throwIfFailed(control.host->Close());
}
BENCHMARK(TraceNewDataEachFrame)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void TraceDrawing(benchmark::State& state)
{
    const Sweep sweep = MakeSweep(static_cast<std::size_t>(state.range(0)));
    chart::SmithTrace trace("S11", sweep.R, sweep.X, runtime::rgb(0, 0, 255));
    trace.useReferenceImpedance(kZ0);
    chart::SmithImage picture;
    picture.resize(kSize, kSize, kWhite);
    const chart::SmithView view{kSettings, {}, {}, {}, {}, std::span<const chart::SmithTrace>(&trace, 1)};
    for (auto _ : state) {
        const chart::SmithLayout layout = chart::LayOutSmithChart(kSize, kSize, kZ0, picture);
        chart::DrawSmithChart(picture, layout, view);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    SetPointsPerItem(state);
}
BENCHMARK(TraceDrawing)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// The merging alone, which the drawing's cost beyond the painter's is.
void TraceMerging(benchmark::State& state)
{
    const Sweep sweep = MakeSweep(static_cast<std::size_t>(state.range(0)));
    chart::SmithTrace trace("S11", sweep.R, sweep.X, 0);
    trace.useReferenceImpedance(kZ0);
    chart::SmithImage metrics;
    const chart::SmithMap map = chart::LayOutSmithChart(kSize, kSize, kZ0, metrics).map;
    chart::TracePolylines polylines;
    for (auto _ : state) {
        chart::ReduceTrace(map, trace.reflections(), polylines);
        benchmark::DoNotOptimize(polylines.points.data());
    }
    state.counters["kept"] = static_cast<double>(polylines.points.size());
    SetPointsPerItem(state);
}
BENCHMARK(TraceMerging)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void PlainPolyline(benchmark::State& state)
{
    const Sweep sweep = MakeSweep(static_cast<std::size_t>(state.range(0)));
    // The same places as the chart's map, worked out once beforehand.
    chart::SmithImage metrics;
    const chart::SmithMap map = chart::LayOutSmithChart(kSize, kSize, kZ0, metrics).map;
    QPolygonF polyline;
    polyline.reserve(static_cast<qsizetype>(sweep.R.size()));
    for (std::size_t i = 0; i < sweep.R.size(); ++i) {
        const chart::PixelPoint at = map.pixelOf({sweep.R[i], sweep.X[i]});
        polyline.append(QPointF(at.x, at.y));
    }
    const QPointF centre(map.centreX(), map.centreY());
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(centre, map.radius(), map.radius());
        painter.drawLine(centre - QPointF(map.radius(), 0), centre + QPointF(map.radius(), 0));
        painter.setPen(QPen(Qt::blue, 1));
        painter.drawPolyline(polyline);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    SetPointsPerItem(state);
}
BENCHMARK(PlainPolyline)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRegisteredServer(argc, argv, GRAPHICS_LIBRARY, [] {});
}
