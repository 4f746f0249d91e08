#include "chart/plot/layout.h"

#include <algorithm>
#include <cmath>

#include "runtime/checked_math.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace chart {

namespace {

constexpr std::int16_t kTopMarginForYAxes = 10;
constexpr std::int16_t kTopMarginForYLabels = 20;
constexpr std::int16_t kBottomMarginWithoutXAxes = 5;
// 5 columns between a value text and its axis line, 2 to the next axis.
constexpr std::int16_t kYAxisSpacing = 7;
constexpr float kYLabelAllowance = 5;

std::int16_t RoundedWidth(const TextMetrics& metrics, std::string_view text)
{
    return RoundPixel(metrics.textWidth(text));
}

// The widest of the axes' texts chosen by textOf, 0 without axes.
template <typename TextOf>
std::int16_t WidestRounded(std::span<const AxisSettings> axes, const TextMetrics& metrics, TextOf textOf)
{
    std::int16_t widest = 0;
    for (const AxisSettings& axis : axes)
        widest = std::max(widest, RoundedWidth(metrics, textOf(axis)));
    return widest;
}

} // namespace

std::int16_t StepCount(double low, double high, double step)
{
    if (step == 0)
        runtime::raise(runtime::ErrorKind::DivisionByZero, "step of 0");
    const double quotient = (high - low) / step;
    if (!std::isfinite(quotient))
        runtime::raise(runtime::ErrorKind::Overflow, "number of steps");
    return runtime::toInt16(std::floor(quotient) + 1);
}

double AxisValue(const AxisSettings& axis, int i)
{
    return i * axis.step + axis.low;
}

double PixelsPerUnit(double pixels, double scaleSpan)
{
    if (scaleSpan == 0)
        runtime::raise(runtime::ErrorKind::DivisionByZero, "scale with equal ends");
    const double factor = pixels / scaleSpan;
    if (!std::isfinite(scaleSpan) || !std::isfinite(factor))
        runtime::raise(runtime::ErrorKind::Overflow, "scale factor");
    return factor;
}

std::string ValueText(double v, const std::string& textFormat)
{
    std::string plain = runtime::plainNumberText(v);
    if (textFormat.empty())
        return plain;
    // The pattern is applied to the number that the plain text reads back
    // as, so an axis shows no more digits than the plain text would.
    const std::optional<double> readBack = runtime::parseNumber(plain);
    if (!readBack)
        runtime::raise(runtime::ErrorKind::TypeMismatch, plain);
    return runtime::formatNumber(*readBack, textFormat);
}

std::int16_t RoundPixel(double v)
{
    return runtime::toInt16(v);
}

namespace {

std::int16_t YAxisWidthOf(const AxisSettings& axis, std::span<const std::string> texts, const TextMetrics& metrics)
{
    std::int16_t widestValue = 0;
    for (const std::string& text : texts)
        widestValue = std::max(widestValue, RoundedWidth(metrics, text));
    const float labelWidth = metrics.textWidth(axis.label) - kYLabelAllowance;
    if (labelWidth > static_cast<float>(widestValue))
        return runtime::addInt16(RoundPixel(labelWidth), kYAxisSpacing);
    return runtime::addInt16(widestValue, kYAxisSpacing);
}

// The measure of one axis, or none where measuring it fails.
std::optional<AxisMeasure> Measured(const AxisSettings& axis, const TextMetrics* yMetrics)
{
    try {
        AxisMeasure measure{axis, runtime::decimalSeparator(), AxisTexts(axis), 0};
        if (yMetrics)
            measure.width = YAxisWidthOf(axis, measure.texts, *yMetrics);
        return measure;
    } catch (const runtime::RuntimeError&) {
        return std::nullopt;
    }
}

// The width of the index-th vertical axis from its measure, or measured now,
// which raises the fault that kept it from being measured.
std::int16_t MeasuredYAxisWidth(const AxisMeasures& measures, std::size_t index, const AxisSettings& axis,
                                const TextMetrics& metrics)
{
    if (const AxisMeasure* measure = MeasureOf(measures.y, index, axis))
        return measure->width;
    return AxisYWidth(axis, metrics);
}

} // namespace

std::vector<std::string> AxisTexts(const AxisSettings& axis)
{
    const std::int16_t count = StepCount(axis.low, axis.high, axis.step);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    for (std::int16_t i = 0; i < count; ++i)
        texts.push_back(ValueText(AxisValue(axis, i), axis.textFormat));
    return texts;
}

std::int16_t AxisYWidth(const AxisSettings& axis, const TextMetrics& metrics)
{
    return YAxisWidthOf(axis, AxisTexts(axis), metrics);
}

bool AxisMeasure::IsOf(const AxisSettings& axis) const noexcept
{
    return settings.low == axis.low && settings.high == axis.high && settings.step == axis.step
           && settings.textFormat == axis.textFormat && settings.label == axis.label
           && decimalSeparator == runtime::decimalSeparator();
}

AxisMeasures MeasureAxes(std::span<const AxisSettings> xAxes, std::span<const AxisSettings> yAxes,
                         const TextMetrics& metrics)
{
    AxisMeasures measures;
    measures.x.reserve(xAxes.size());
    for (const AxisSettings& axis : xAxes)
        measures.x.push_back(Measured(axis, nullptr));
    measures.y.reserve(yAxes.size());
    for (const AxisSettings& axis : yAxes)
        measures.y.push_back(Measured(axis, &metrics));
    return measures;
}

const AxisMeasure* MeasureOf(std::span<const std::optional<AxisMeasure>> measures, std::size_t index,
                             const AxisSettings& axis) noexcept
{
    if (index >= measures.size() || !measures[index] || !measures[index]->IsOf(axis))
        return nullptr;
    return &*measures[index];
}

std::int16_t LeftMarginForXAxes(std::span<const AxisSettings> xAxes, const TextMetrics& metrics)
{
    if (xAxes.empty())
        return 0;
    const std::int16_t firstWidth = WidestRounded(
        xAxes, metrics, [](const AxisSettings& axis) { return ValueText(axis.low, axis.textFormat); });
    return RoundPixel(firstWidth / 2.0 + 2);
}

void ComputeRightMargin(PlotLayout& layout, std::span<const AxisSettings> xAxes, const TextMetrics& metrics)
{
    layout.m_MarginRight = 0;
    if (xAxes.empty())
        return;
    const std::int16_t labelWidth =
        WidestRounded(xAxes, metrics, [](const AxisSettings& axis) -> const std::string& { return axis.label; });
    const std::int16_t lastWidth = WidestRounded(
        xAxes, metrics, [](const AxisSettings& axis) { return ValueText(axis.high, axis.textFormat); });
    layout.m_MarginRight = RoundPixel(lastWidth / 2.0 + labelWidth + 4);
}

void ComputeLayout(PlotLayout& layout, AxisMeasures& measures, std::span<const AxisSettings> xAxes,
                   std::span<const AxisSettings> yAxes, const TextMetrics& metrics, float surfaceWidth,
                   float surfaceHeight)
{
    measures = MeasureAxes(xAxes, yAxes, metrics);
    // Every field is written where its step stands, so a failing axis
    // leaves the fields of the earlier steps with their new values.
    layout.m_MarginTop = yAxes.empty() ? std::int16_t{0} : kTopMarginForYAxes;
    ComputeRightMargin(layout, xAxes, metrics);
    layout.m_MarginLeft = 0;
    layout.m_MarginBottom = 0;
    for (std::size_t i = 0; i < yAxes.size(); ++i) {
        const AxisSettings& axis = yAxes[i];
        layout.m_MarginLeft = runtime::addInt16(layout.m_MarginLeft, MeasuredYAxisWidth(measures, i, axis, metrics));
        if (!axis.label.empty())
            layout.m_MarginTop = kTopMarginForYLabels;
    }
    layout.m_MarginLeft = std::max(layout.m_MarginLeft, LeftMarginForXAxes(xAxes, metrics));
    for (std::size_t i = 0; i < xAxes.size(); ++i)
        layout.m_MarginBottom = runtime::addInt16(layout.m_MarginBottom, kRowsPerXAxis);
    if (!yAxes.empty() && layout.m_MarginBottom == 0)
        layout.m_MarginBottom = kBottomMarginWithoutXAxes;
    layout.m_PlotWidth =
        RoundPixel(static_cast<double>(surfaceWidth) - layout.m_MarginLeft - layout.m_MarginRight);
    layout.m_PlotHeight =
        RoundPixel(static_cast<double>(surfaceHeight) - layout.m_MarginBottom - layout.m_MarginTop);
}

void ComputeLayout(PlotLayout& layout, std::span<const AxisSettings> xAxes, std::span<const AxisSettings> yAxes,
                   const TextMetrics& metrics, float surfaceWidth, float surfaceHeight)
{
    AxisMeasures measures;
    ComputeLayout(layout, measures, xAxes, yAxes, metrics, surfaceWidth, surfaceHeight);
}

PlotRect PlotRectOf(const PlotLayout& layout) noexcept
{
    return {static_cast<double>(layout.m_MarginLeft), static_cast<double>(layout.m_MarginTop),
            static_cast<double>(layout.m_PlotWidth), static_cast<double>(layout.m_PlotHeight)};
}

double PlotBottomEdge(const PlotLayout& layout, float surfaceHeight)
{
    return static_cast<double>(surfaceHeight) - layout.m_MarginBottom;
}

double XAxisRow(const PlotLayout& layout, float surfaceHeight, std::size_t index)
{
    const double firstRow = PlotBottomEdge(layout, surfaceHeight) - 1;
    return firstRow + kRowsPerXAxis * static_cast<double>(index);
}

ScaleMap::ScaleMap(double s1, double s2, double p1, double p2)
    : m_s1(s1), m_p1(p1), m_factor(PixelsPerUnit(p2 - p1, s2 - s1))
{
}

ScaleMap HorizontalMap(const PlotLayout& layout, double left, double right)
{
    const PlotRect plot = PlotRectOf(layout);
    ScaleMap map(left, right, plot.left, plot.lastColumn());
    map.m_markOrigin = plot.left;
    map.m_markFactor = map.m_factor;
    return map;
}

ScaleMap VerticalMap(const PlotLayout& layout, double bottom, double top, double bottomEdge)
{
    // Mapped from the top so that the row of v is the top margin plus
    // (top - v) times the rows per unit: the very value the sampling of a
    // curve computes.
    const PlotRect plot = PlotRectOf(layout);
    ScaleMap map(top, bottom, plot.top, plot.lastRow());
    map.m_markOrigin = bottomEdge;
    map.m_markFactor = -map.m_factor;
    map.m_upwards = true;
    return map;
}

ColumnValues CurveColumnValues(const PlotLayout& layout, double left, double right)
{
    namespace checked = runtime::checked;
    return {left, checked::div(checked::sub(right, left), layout.m_PlotWidth - 1)};
}

ScaleMap CurveRowMap(const PlotLayout& layout, double bottom, double top)
{
    namespace checked = runtime::checked;
    const double rowsPerUnit = checked::div(layout.m_PlotHeight - 1, checked::sub(top, bottom));
    // The top margin plus (top - v) rows per unit, written as the map writes
    // it: the same double for every v.
    return ScaleMap(top, layout.m_MarginTop, -rowsPerUnit);
}

} // namespace chart
