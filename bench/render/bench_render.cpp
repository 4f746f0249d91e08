// Drawing a full-screen chart: DrawGraphics onto the QImage surface against
// QCustomPlot replotting the same content, and against a bare QPainter loop
// that draws each curve as one polyline (the limit). Presenting: a frame
// drawn and repainted into its shown window, against QCustomPlot's replot
// with its immediate repaint, and one blit of the picture (the limit of
// presenting), at the full-screen width and at 4038 columns. A data curve
// of 10^3, 10^5 and 10^6 samples against QCustomPlot's replot of one graph
// of the same samples with its adaptive sampling on, in ns per sample; the
// blocks of extremes that the control finds when the samples arrive are
// found here before the runs, as QCustomPlot's setData is. The picture
// surface puts back the frame, grid and axes it kept when a drawing shows
// the same scales again, as a refresh that changes only curves does;
// PresentedFrame also times frames whose scales change every time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "chart/plot/chart_widget.h"
#include "chart/plot/data_drawing.h"
#include "chart/plot/layout.h"
#include "chart/plot/qimage_surface.h"
#include "chart/plot/shown_surface.h"
#include "chart/plot/rendering.h"

#ifdef VELMORA_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The widest plot that a curve can still be drawn in (4095 columns).
constexpr int kWideWidth = 4038;
// The calculator's own voltage chart.
constexpr int kSmallWidth = 406;
constexpr int kSmallHeight = 122;
constexpr int kCurves = 10;

runtime::Colour CurveColour(int index)
{
    return runtime::rgb(40 + 20 * index, 200 - 15 * index, 60 + 17 * index);
}

QColor ToQColor(runtime::Colour colour)
{
    return QColor(runtime::redOf(colour), runtime::greenOf(colour), runtime::blueOf(colour));
}

double CurveValue(int curve, double x)
{
    return std::sin(x + curve * std::numbers::pi / kCurves);
}

// A measured sweep over the first X axis's scale: a resonance with noise
// and now and then a spike, many samples to a column.
struct Sweep {
    std::vector<double> x;
    std::vector<double> y;
    explicit Sweep(std::size_t count)
    {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 0.02);
        x.reserve(count);
        y.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double at = 3.0 * static_cast<double>(i) / static_cast<double>(count - 1);
            const double resonance = 0.8 / (1 + 40 * (at - 1.7) * (at - 1.7)) - 0.6;
            x.push_back(at);
            y.push_back(resonance + noise(random) + (random() % 5000 == 0 ? 0.5 : 0.0));
        }
    }
};

// ns per sample, from the time of one iteration.
void PerSample(benchmark::State& state, std::size_t count)
{
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(count) / 1e9, benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
}

// Each figure is the median of its repetitions, the value a user meets
// most; the fastest one stands beside it, the floor load cannot lower.
void Figures(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
}

class Curves final : public chart::CurveSource {
public:
    std::vector<std::vector<double>> points;
    std::size_t curveCount() const override { return points.size(); }
    bool hasFormula(std::size_t) const override { return true; }
    runtime::Colour curveColor(std::size_t index) const override { return CurveColour(static_cast<int>(index)); }
    std::span<const double> curvePoints(std::size_t index) const override { return points[index]; }
};

// Two X and two Y axes, the grid on the first axes' scales, ten sines over
// three periods filling the plot, one sample per column.
struct Chart {
    std::vector<chart::AxisSettings> xAxes{{0, 3, 0.25, {}, "x"}, {0, 1000, 100, {}, "f"}};
    std::vector<chart::AxisSettings> yAxes{{-1, 1, 0.2, {}, "y"}, {-10, 10, 2.5, "0.0", "U"}};
    chart::PlotLayout layout;
    chart::AxisMeasures measures;
    chart::GridSettings grid;
    Curves curves;
    double xRight = 6 * std::numbers::pi;

    explicit Chart(const chart::TextMetrics& metrics, int width = kWidth, int height = kHeight)
    {
        chart::ComputeLayout(layout, measures, xAxes, yAxes, metrics, static_cast<float>(width),
                             static_cast<float>(height));
        grid.m_FrameVisible = runtime::VTrue;
        grid.m_GridVisible = runtime::VTrue;
        grid.m_GridScaleLeft = 0;
        grid.m_GridScaleRight = 3;
        grid.m_Griddx = 0.25;
        grid.m_GridScaleBottom = -1;
        grid.m_GridScaleTop = 1;
        grid.m_Griddy = 0.2;
        const chart::ScaleMap rows = chart::VerticalMap(layout, -1, 1);
        for (int c = 0; c < kCurves; ++c) {
            std::vector<double> samples;
            for (int j = 0; j < layout.m_PlotWidth; ++j)
                samples.push_back(rows(CurveValue(c, j * xRight / (layout.m_PlotWidth - 1))));
            curves.points.push_back(std::move(samples));
        }
    }
    chart::ChartView view() const { return {layout, measures, grid, xAxes, yAxes, curves}; }
};

void DrawGraphicsOnQImage(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    chart::QImageSurface surface;
    surface.resize(width, kHeight);
    const Chart content(surface, width);
    for (auto _ : state) {
        chart::DrawGraphics(surface, content.view());
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(DrawGraphicsOnQImage)->Arg(kWidth)->Arg(kWideWidth)->Apply(Figures);

// The parts of the cost: the curves alone (0), and everything but the
// curves (1), full screen and at the calculator's size.
void DrawGraphicsParts(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    chart::QImageSurface surface;
    surface.resize(width, height);
    Chart content(surface, width, height);
    if (state.range(0) == 0) {
        content.xAxes.clear();
        content.yAxes.clear();
        content.grid.m_GridVisible = runtime::VFalse;
        content.grid.m_FrameVisible = runtime::VFalse;
    } else {
        content.curves.points.clear();
    }
    for (auto _ : state) {
        chart::DrawGraphics(surface, content.view());
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(DrawGraphicsParts)
    ->Args({0, kWidth, kHeight})
    ->Args({1, kWidth, kHeight})
    ->Args({0, kSmallWidth, kSmallHeight})
    ->Args({1, kSmallWidth, kSmallHeight})
    ->Apply(Figures);

template <typename DrawCurve>
void PaintCurves(benchmark::State& state, DrawCurve drawCurve)
{
    chart::QImageSurface metrics;
    const Chart content(metrics);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<std::vector<QPointF>> polylines;
    for (const std::vector<double>& samples : content.curves.points) {
        std::vector<QPointF> points;
        for (std::size_t j = 0; j < samples.size(); ++j)
            points.emplace_back(content.layout.m_MarginLeft + static_cast<double>(j), samples[j]);
        polylines.push_back(std::move(points));
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(image.rect());
        for (std::size_t c = 0; c < polylines.size(); ++c) {
            painter.setPen(QPen(ToQColor(CurveColour(static_cast<int>(c))), 0));
            drawCurve(painter, polylines[c]);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PolylinePainterLimit(benchmark::State& state)
{
    PaintCurves(state, [](QPainter& painter, const std::vector<QPointF>& points) {
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    });
}
BENCHMARK(PolylinePainterLimit)->Apply(Figures);

void LinePerColumnPainter(benchmark::State& state)
{
    PaintCurves(state, [](QPainter& painter, const std::vector<QPointF>& points) {
        for (std::size_t j = 1; j < points.size(); ++j)
            painter.drawLine(points[j - 1], points[j]);
    });
}
BENCHMARK(LinePerColumnPainter)->Apply(Figures);

// The chart of DrawGraphicsOnQImage without its formula curves, and one
// data curve on the first axes' scales.
void DataCurveOnQImage(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    chart::QImageSurface surface;
    surface.resize(kWidth, kHeight);
    Chart content(surface);
    content.curves.points.clear();
    const Sweep sweep(count);
    // What the control finds once when the samples arrive.
    const std::vector<chart::SampleBlock> blocks = chart::SummariseSamples(sweep.y);
    const chart::DataCurveView curve{sweep.x,     sweep.y, CurveColour(0), 1, chart::DataStyle::Line, -1, 1,
                                     chart::IsSweep(sweep.x), blocks};
    const chart::DataView data{0, 3, std::span<const chart::DataCurveView>(&curve, 1), {}};
    chart::ChartView view = content.view();
    view.data = &data;
    for (auto _ : state) {
        chart::DrawGraphics(surface, view);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    PerSample(state, count);
}
BENCHMARK(DataCurveOnQImage)->Arg(1000)->Arg(100000)->Arg(1000000)->Apply(Figures);

// The data curve alone, without the chart around it, on a picture kept
// from the last run (0) or cleared first (1), which leaves the samples
// out of the caches as a whole drawing does.
void DataCurveAlone(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    chart::QImageSurface surface;
    surface.resize(kWidth, kHeight);
    const Chart content(surface);
    const Sweep sweep(count);
    // What the control finds once when the samples arrive.
    const std::vector<chart::SampleBlock> blocks = chart::SummariseSamples(sweep.y);
    const chart::DataCurveView curve{sweep.x,     sweep.y, CurveColour(0), 1, chart::DataStyle::Line, -1, 1,
                                     chart::IsSweep(sweep.x), blocks};
    for (auto _ : state) {
        if (state.range(1) == 1)
            surface.clear();
        chart::DrawDataCurve(surface, content.layout, 0, 3, curve);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    PerSample(state, count);
}
BENCHMARK(DataCurveAlone)->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})->Apply(Figures);

#ifdef VELMORA_HAVE_QCUSTOMPLOT
// The same chart and sweep in QCustomPlot: two X and two Y axes, the grid,
// one graph with adaptive sampling, replotted into a QImage kept between
// runs.
void QCustomPlotDataCurve(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    QCustomPlot plot;
    plot.resize(kWidth, kHeight);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.setAntialiasedElements(QCP::aeNone);
    QCPAxisRect* rect = plot.axisRect();
    QCPAxis* secondX = rect->addAxis(QCPAxis::atBottom);
    QCPAxis* secondY = rect->addAxis(QCPAxis::atLeft);
    plot.xAxis->setRange(0, 3);
    plot.yAxis->setRange(-1, 1);
    secondX->setRange(0, 1000);
    secondY->setRange(-10, 10);
    plot.xAxis->setLabel("x");
    plot.yAxis->setLabel("y");
    secondX->setLabel("f");
    secondY->setLabel("U");
    const Sweep sweep(count);
    QVector<double> xs(sweep.x.begin(), sweep.x.end());
    QVector<double> ys(sweep.y.begin(), sweep.y.end());
    QCPGraph* graph = plot.addGraph();
    graph->setData(xs, ys, true);
    graph->setPen(QPen(ToQColor(CurveColour(0)), 0));
    graph->setAdaptiveSampling(true);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QCPPainter painter(&image);
        painter.setClipRect(image.rect());
        plot.toPainter(&painter, kWidth, kHeight);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    PerSample(state, count);
}
BENCHMARK(QCustomPlotDataCurve)->Arg(1000)->Arg(100000)->Arg(1000000)->Apply(Figures);

// 0: toPainter into a QImage kept between runs; 1: toPixmap, which replots
// into a new pixmap every time.
void SetUpQCustomPlot(QCustomPlot& plot, const Chart& content, int width, int height = kHeight)
{
    plot.resize(width, height);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.setAntialiasedElements(QCP::aeNone);
    QCPAxisRect* rect = plot.axisRect();
    QCPAxis* secondX = rect->addAxis(QCPAxis::atBottom);
    QCPAxis* secondY = rect->addAxis(QCPAxis::atLeft);
    plot.xAxis->setRange(0, content.xRight);
    plot.yAxis->setRange(-1, 1);
    secondX->setRange(0, 1000);
    secondY->setRange(-10, 10);
    plot.xAxis->setLabel("x");
    plot.yAxis->setLabel("y");
    secondX->setLabel("f");
    secondY->setLabel("U");
    const int columns = content.layout.m_PlotWidth;
    QVector<double> xs(columns);
    for (int j = 0; j < columns; ++j)
        xs[j] = j * content.xRight / (columns - 1);
    for (int c = 0; c < kCurves; ++c) {
        QVector<double> ys(columns);
        for (int j = 0; j < columns; ++j)
            ys[j] = CurveValue(c, xs[j]);
        QCPGraph* graph = plot.addGraph();
        graph->setData(xs, ys, true);
        graph->setPen(QPen(ToQColor(CurveColour(c)), 0));
        graph->setAdaptiveSampling(false);
    }
}

void QCustomPlotReplot(benchmark::State& state)
{
    chart::QImageSurface metrics;
    const Chart content(metrics);
    QCustomPlot plot;
    SetUpQCustomPlot(plot, content, kWidth);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        if (state.range(0) == 1) {
            const QPixmap pixmap = plot.toPixmap(kWidth, kHeight);
            benchmark::DoNotOptimize(pixmap.cacheKey());
            continue;
        }
        QCPPainter painter(&image);
        painter.setClipRect(image.rect());
        plot.toPainter(&painter, kWidth, kHeight);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(QCustomPlotReplot)->Arg(0)->Arg(1)->Apply(Figures);

void QCustomPlotPresentedFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    chart::QImageSurface metrics;
    const Chart content(metrics, width, height);
    QCustomPlot plot;
    SetUpQCustomPlot(plot, content, width, height);
    plot.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        plot.replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(QCustomPlotPresentedFrame)
    ->Args({kWidth, kHeight})
    ->Args({kWideWidth, kHeight})
    ->Args({kSmallWidth, kSmallHeight})
    ->Apply(Figures);
#endif

// The finer picture a window shows on a screen of device pixel ratio 2: the
// same view again, all through QPainter at twice the pixels each way. At
// ratio 1 nothing of this is drawn.
void DrawGraphicsShownAtRatio2(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    chart::QImageSurface surface;
    surface.resize(width, kHeight);
    const Chart content(surface, width);
    chart::ShownSurface shown;
    shown.resize(width, kHeight, 2);
    for (auto _ : state) {
        chart::DrawGraphics(shown, content.view());
        benchmark::DoNotOptimize(shown.image().constBits());
    }
}
BENCHMARK(DrawGraphicsShownAtRatio2)->Arg(kWidth)->Arg(kWideWidth)->Apply(Figures);

// The window's backing store of the offscreen and the X11 platforms is a
// plain image of the window's size, which the widget repaints into. With 0
// each frame shows the same scales, as a refresh that changes a curve does
// (the kept background is put back); with 1 the grid's step changes every
// frame, so the frame, grid and axes are drawn every time.
void PresentedFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool newScales = state.range(2) == 1;
    chart::ChartWidget widget;
    widget.resize(width, height);
    widget.show();
    QCoreApplication::processEvents();
    Chart content(widget.surface(), width, height);
    const double step = content.grid.m_Griddx;
    bool other = false;
    for (auto _ : state) {
        if (newScales) {
            other = !other;
            content.grid.m_Griddx = other ? step / 2 : step;
        }
        chart::DrawGraphics(widget.surface(), content.view());
        widget.repaint();
    }
}
BENCHMARK(PresentedFrame)
    ->Args({kWidth, kHeight, 0})
    ->Args({kWideWidth, kHeight, 0})
    ->Args({kSmallWidth, kSmallHeight, 0})
    ->Args({kWidth, kHeight, 1})
    ->Args({kSmallWidth, kSmallHeight, 1})
    ->Apply(Figures);

// The limit of presenting: the picture copied once into an image like a
// backing store.
void OneBlit(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    chart::QImageSurface surface;
    surface.resize(width, kHeight);
    QImage backingStore(width, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&backingStore);
        painter.drawImage(QPoint(0, 0), surface.image());
        painter.end();
        benchmark::DoNotOptimize(backingStore.constBits());
    }
}
BENCHMARK(OneBlit)->Arg(kWidth)->Arg(kWideWidth)->Apply(Figures);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
