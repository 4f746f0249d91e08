#include "chart/plot/rendering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "chart/plot/layout.h"
#include "runtime/error.h"
#include "runtime/rounding.h"

namespace chart {

namespace {

constexpr runtime::Colour kLightGrey = runtime::rgb(192, 192, 192);
constexpr runtime::Colour kBlack = runtime::rgb(0, 0, 0);
constexpr double kTickLength = 4;
constexpr double kYTickLength = 3;
constexpr double kYTextGap = 5;
// A jump between neighbouring samples must exceed this many rows to be
// taken for a pole.
constexpr double kPoleJumpRows = 10;

PointF At(double x, double y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Runs the drawing steps either strictly (the first fault ends the drawing
// and reaches the caller) or, where no caller waits for the fault, skipping
// the step that failed and keeping the first fault's text.
class FaultPolicy {
public:
    explicit FaultPolicy(bool tolerant) : m_tolerant(tolerant) {}

    template <typename Step>
    void run(Step&& step)
    {
        if (!m_tolerant) {
            step();
            return;
        }
        try {
            step();
        } catch (const runtime::RuntimeError& error) {
            if (!m_firstFault)
                m_firstFault = error.what();
        }
    }

    std::string firstFault() const { return m_firstFault.value_or(std::string()); }
    bool hasFault() const noexcept { return m_firstFault.has_value(); }

private:
    bool m_tolerant;
    std::optional<std::string> m_firstFault;
};

void DrawFrame(Surface& surface, const PlotLayout& layout)
{
    const PlotRect plot = PlotRectOf(layout);
    surface.rectangle(At(plot.left, plot.top), At(plot.lastColumn(), plot.lastRow()), kLightGrey);
}

void DrawVerticalGridLines(Surface& surface, const ChartView& chart)
{
    const GridSettings& grid = chart.grid;
    const PlotLayout& layout = chart.layout;
    // Both the count and the map are checked before the first line.
    const std::int16_t count = StepCount(grid.m_GridScaleLeft, grid.m_GridScaleRight, grid.m_Griddx);
    const ScaleMap columns = HorizontalMap(layout, grid.m_GridScaleLeft, grid.m_GridScaleRight);
    const PlotRect plot = PlotRectOf(layout);
    for (int i = 0; i < count; ++i) {
        const double x = columns.stepMark(i, grid.m_Griddx);
        surface.line(At(x, plot.top), At(x, plot.bottom()), kLightGrey);
    }
}

void DrawHorizontalGridLines(Surface& surface, const ChartView& chart)
{
    const GridSettings& grid = chart.grid;
    const PlotLayout& layout = chart.layout;
    const std::int16_t count = StepCount(grid.m_GridScaleBottom, grid.m_GridScaleTop, grid.m_Griddy);
    const ScaleMap rows = VerticalMap(layout, grid.m_GridScaleBottom, grid.m_GridScaleTop,
                                      PlotBottomEdge(layout, surface.height()));
    const PlotRect plot = PlotRectOf(layout);
    for (int i = 0; i < count; ++i) {
        const double y = rows.stepMark(i, grid.m_Griddy);
        surface.line(At(plot.left, y), At(plot.right(), y), kLightGrey);
    }
}

void DrawGrid(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    if (!runtime::isTrue(chart.grid.m_GridVisible))
        return;
    policy.run([&] { DrawVerticalGridLines(surface, chart); });
    policy.run([&] { DrawHorizontalGridLines(surface, chart); });
}

// The value texts of an axis as the layout measured them. Where it could
// not, each is made as it is drawn, so that the drawing meets the fault
// itself, after the texts before it.
class AxisTextsToDraw {
public:
    AxisTextsToDraw(const AxisMeasure* measure, const AxisSettings& axis)
        : m_measure(measure)
        , m_axis(axis)
        , m_count(measure ? static_cast<int>(measure->texts.size()) : StepCount(axis.low, axis.high, axis.step))
    {
    }
    int count() const noexcept { return m_count; }
    std::string operator[](int i) const
    {
        if (m_measure)
            return m_measure->texts[static_cast<std::size_t>(i)];
        return ValueText(AxisValue(m_axis, i), m_axis.textFormat);
    }

private:
    const AxisMeasure* m_measure;
    const AxisSettings& m_axis;
    int m_count;
};

// lastText is the most recent value text drawn on any axis; an X axis's
// label is placed after it.
void DrawYAxis(Surface& surface, const ChartView& chart, std::size_t index, std::int16_t column,
               std::string& lastText)
{
    const AxisSettings& axis = chart.yAxes[index];
    const PlotLayout& layout = chart.layout;
    // The count's fault comes before the axis line, the map's after it.
    const AxisTextsToDraw texts(MeasureOf(chart.measures.y, index, axis), axis);
    const double xa = column;
    const double bottom = PlotBottomEdge(layout, surface.height());
    surface.line(At(xa, layout.m_MarginTop), At(xa, bottom));
    const ScaleMap rows = VerticalMap(layout, axis.low, axis.high, bottom);
    for (int i = 0; i < texts.count(); ++i) {
        lastText = texts[i];
        const float w = surface.textWidth(lastText);
        const int halfHeight = RoundPixel(surface.textHeight(lastText)) / 2;
        const double y = rows.stepMark(i, axis.step);
        surface.text(At(xa - w - kYTextGap, y - halfHeight), lastText);
        surface.line(At(xa - kYTickLength, y), At(xa, y));
    }
    surface.text(At(xa - surface.textWidth(axis.label), 2), axis.label);
}

void DrawXAxis(Surface& surface, const ChartView& chart, std::size_t index, std::string& lastText)
{
    const AxisSettings& axis = chart.xAxes[index];
    const PlotLayout& layout = chart.layout;
    const AxisTextsToDraw texts(MeasureOf(chart.measures.x, index, axis), axis);
    const double ya = XAxisRow(layout, surface.height(), index);
    const double left = layout.m_MarginLeft;
    surface.line(At(left, ya), At(static_cast<double>(surface.width()) - layout.m_MarginRight, ya));
    const ScaleMap columns = HorizontalMap(layout, axis.low, axis.high);
    for (int i = 0; i < texts.count(); ++i) {
        lastText = texts[i];
        const int halfWidth = RoundPixel(surface.textWidth(lastText)) / 2;
        const double x = columns.stepMark(i, axis.step);
        surface.text(At(x - halfWidth - 1, ya + kTickLength), lastText);
        surface.line(At(x, ya), At(x, ya + kTickLength));
    }
    const double labelX = left + layout.m_PlotWidth + surface.textWidth(lastText) / 2.0 + 2;
    surface.text(At(labelX, ya - kTickLength), axis.label);
}

void DrawAxes(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    surface.setDrawColor(kBlack);
    std::string lastText;
    std::int16_t taken = 0;
    for (std::size_t i = 0; i < chart.yAxes.size(); ++i) {
        policy.run([&] { DrawYAxis(surface, chart, i, runtime::subInt16(chart.layout.m_MarginLeft, taken), lastText); });
        // A skipped axis still keeps its columns when they can be measured,
        // so the next axes stay where the layout put them.
        policy.run([&] {
            const AxisSettings& axis = chart.yAxes[i];
            const AxisMeasure* measure = MeasureOf(chart.measures.y, i, axis);
            taken = runtime::addInt16(taken, measure ? measure->width : AxisYWidth(axis, surface));
        });
    }
    for (std::size_t i = 0; i < chart.xAxes.size(); ++i)
        policy.run([&] { DrawXAxis(surface, chart, i, lastText); });
}

// A difference of rows, with the overflow error where it leaves the double
// range. NaN passes: it fails every comparison and so draws as an ordinary
// segment.
double RowDifference(double later, double earlier)
{
    const double difference = later - earlier;
    if (std::isinf(difference))
        runtime::raise(runtime::ErrorKind::Overflow, "difference of curve points");
    return difference;
}

void DrawCurves(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    const PlotLayout& layout = chart.layout;
    if (!PlotRectOf(layout).drawable())
        return;
    for (std::size_t i = 0; i < chart.curves.curveCount(); ++i) {
        if (!chart.curves.hasFormula(i))
            continue;
        policy.run([&] { DrawCurve(surface, layout, chart.curves.curveColor(i), chart.curves.curvePoints(i)); });
    }
}

void DrawData(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    const DataView& data = *chart.data;
    for (const DataCurveView& curve : data.curves)
        policy.run([&] { DrawDataCurve(surface, chart.layout, data.left, data.right, curve); });
    policy.run([&] { DrawMarkers(surface, chart.layout, data.left, data.right, data.markers); });
}

// Names everything the frame, the grid and the axes show, apart from what
// the surface adds (its size, font and background colour), or is empty where that cannot be
// named: an axis the layout could not measure makes its texts as it draws
// them.
std::string BackgroundKey(const ChartView& chart)
{
    std::string key;
    const auto addNumber = [&key](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%a ", value);
        key += text;
    };
    const auto addText = [&key](const std::string& text) {
        key += std::to_string(text.size());
        key += ':';
        key += text;
    };
    const PlotLayout& layout = chart.layout;
    for (const std::int16_t field : {layout.m_MarginLeft, layout.m_MarginTop, layout.m_MarginRight,
                                     layout.m_MarginBottom, layout.m_PlotWidth, layout.m_PlotHeight})
        addNumber(field);
    const GridSettings& grid = chart.grid;
    addNumber(runtime::isTrue(grid.m_FrameVisible) ? 1 : 0);
    addNumber(runtime::isTrue(grid.m_GridVisible) ? 1 : 0);
    for (const double field : {grid.m_GridScaleLeft, grid.m_GridScaleTop, grid.m_GridScaleRight,
                               grid.m_GridScaleBottom, grid.m_Griddx, grid.m_Griddy})
        addNumber(field);
    const auto addAxes = [&](char kind, std::span<const AxisSettings> axes,
                             std::span<const std::optional<AxisMeasure>> measures) {
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const AxisMeasure* measure = MeasureOf(measures, i, axes[i]);
            if (measure == nullptr)
                return false;
            key += kind;
            for (const double field : {axes[i].low, axes[i].high, axes[i].step})
                addNumber(field);
            addNumber(measure->width);
            addText(axes[i].label);
            for (const std::string& text : measure->texts)
                addText(text);
        }
        return true;
    };
    if (!addAxes('y', chart.yAxes, chart.measures.y) || !addAxes('x', chart.xAxes, chart.measures.x))
        return {};
    return key;
}

void DrawBackground(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    surface.clear();
    if (runtime::isTrue(chart.grid.m_FrameVisible))
        DrawFrame(surface, chart.layout);
    DrawGrid(surface, chart, policy);
    DrawAxes(surface, chart, policy);
}

// A refresh that changes only curves, data or markers puts back the
// background the surface kept; a background that met a fault is drawn
// again every time, so the fault is met again.
void DrawAll(Surface& surface, const ChartView& chart, FaultPolicy& policy)
{
    const std::string background = BackgroundKey(chart);
    if (!background.empty() && surface.restoreBackground(background)) {
        // The colour the axes leave.
        surface.setDrawColor(kBlack);
    } else {
        DrawBackground(surface, chart, policy);
        if (!background.empty() && !policy.hasFault())
            surface.keepBackground(background);
    }
    DrawCurves(surface, chart, policy);
    if (chart.data)
        DrawData(surface, chart, policy);
}

} // namespace

void DrawGraphics(Surface& surface, const ChartView& chart)
{
    FaultPolicy strict(false);
    DrawAll(surface, chart, strict);
}

namespace {

// Whether two neighbouring samples differ by more than the double range,
// which RowDifference refuses: one plain pass over the samples.
bool HasOverflowingDifference(const double* rows, std::size_t count)
{
    bool overflows = false;
    for (std::size_t k = 1; k < count; ++k)
        overflows |= std::isinf(rows[k] - rows[k - 1]);
    return overflows;
}

} // namespace

void DrawCurve(Surface& surface, const PlotLayout& layout, runtime::Colour colour, std::span<const double> points)
{
    surface.setDrawColor(colour);
    const int width = layout.m_PlotWidth;
    if (width < 2)
        return;
    if (points.size() < static_cast<std::size_t>(width))
        runtime::raise(runtime::ErrorKind::OutOfRange, "curve has fewer points than the plot has columns");
    const PlotRect plot = PlotRectOf(layout);
    const double top = plot.top;
    const double bottom = plot.lastRow();
    const double* a = points.data();
    // Each sample's row on the plot; one that is not a number is taken as
    // above the top.
    std::vector<float> rows(static_cast<std::size_t>(width));
    for (std::size_t j = 0; j < rows.size(); ++j)
        rows[j] = static_cast<float>(!(a[j] >= top) ? top : std::min(a[j], bottom));
    // Without a difference beyond the double range (the usual case) a
    // segment is a pole candidate only when it jumps; otherwise every
    // candidate computes its three differences in order, so the overflow is
    // raised at the segment where it always was.
    const bool checkEverySegment = HasOverflowingDifference(a, rows.size());

    // Ordinary segments join into runs from point runStart on, which the
    // surface draws in one call; a segment beside the plot or a pole ends
    // the run before it.
    int runStart = 0;
    const auto drawRunTo = [&](int last) {
        if (last > runStart)
            surface.columnPolyline(static_cast<float>(plot.left + runStart),
                                   std::span<const float>(rows.data() + runStart,
                                                          static_cast<std::size_t>(last - runStart + 1)));
    };
    for (int j = 1; j < width; ++j) {
        const double y0 = a[j - 1];
        const double y1 = a[j];
        if ((y0 < top && y1 < top) || (y0 > bottom && y1 > bottom)) {
            drawRunTo(j - 1);
            runStart = j;
            continue;
        }
        // The first and last segments lack a neighbour on one side and are
        // always ordinary. NaN fails every comparison and so draws as an
        // ordinary segment.
        if (j == 1 || j == width - 1 || !(checkEverySegment || std::abs(y1 - y0) > kPoleJumpRows))
            continue;
        const double dp = RowDifference(y0, a[j - 2]);
        const double dc = RowDifference(y1, y0);
        const double dn = RowDifference(a[j + 1], y1);
        const bool poleUpwards = dp > 0 && dc < -kPoleJumpRows && dn > 0;
        const bool poleDownwards = dp < 0 && dc > kPoleJumpRows && dn < 0;
        if (poleUpwards || poleDownwards) {
            drawRunTo(j - 1);
            runStart = j;
            const double column = plot.left + j;
            const auto point = static_cast<std::size_t>(j);
            surface.line(At(column - 1, rows[point - 1]), At(column - 1, poleUpwards ? bottom : top));
            surface.line(At(column, rows[point]), At(column, poleUpwards ? top : bottom));
        }
    }
    drawRunTo(width - 1);
}

std::string DrawGraphicsTolerant(Surface& surface, const ChartView& chart)
{
    FaultPolicy tolerant(true);
    DrawAll(surface, chart, tolerant);
    return tolerant.firstFault();
}

} // namespace chart
