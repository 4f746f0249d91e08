#pragma once
// Plot layout: the margins around the plot area and its size, from the
// axes, their texts and the surface size; the axes as measured for it; and
// the scale-to-pixel mapping that sampling, grid and axes share.

#include <cstdint>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/plot/plot_model.h"
#include "chart/plot/surface.h"

namespace chart {

// The text that stands for v on an axis: the plain number text, then, when
// textFormat is not empty, that text read back and formatted with it.
std::string ValueText(double v, const std::string& textFormat);

// A measured or computed pixel value as a 16-bit integer, ties to even; the
// overflow error outside -32768..32767.
std::int16_t RoundPixel(double v);

// Columns one vertical axis takes left of its axis line; the division and
// overflow errors of its value-text count.
std::int16_t AxisYWidth(const AxisSettings& axis, const TextMetrics& metrics);
// Least left margin the first value texts of the horizontal axes need.
std::int16_t LeftMarginForXAxes(std::span<const AxisSettings> xAxes, const TextMetrics& metrics);
void ComputeRightMargin(PlotLayout& layout, std::span<const AxisSettings> xAxes, const TextMetrics& metrics);

// Rows each horizontal axis takes below the plot area.
inline constexpr std::int16_t kRowsPerXAxis = 18;

// An axis as the layout measured it: its value texts, low value first, and
// for a vertical axis the columns it takes. Drawing writes these texts and
// places the axis by these columns; it uses a measure only for the very
// settings (and decimal separator) it was made from.
struct AxisMeasure {
    AxisSettings settings;
    char decimalSeparator = '.';
    std::vector<std::string> texts;
    std::int16_t width = 0;  // vertical axes only

    bool IsOf(const AxisSettings& axis) const noexcept;
};

// One entry per axis, in list order; none where measuring met a fault:
// the layout and the drawing meet that fault themselves where they reach
// the axis, so it is raised where it always was.
struct AxisMeasures {
    std::vector<std::optional<AxisMeasure>> x;
    std::vector<std::optional<AxisMeasure>> y;
};

AxisMeasures MeasureAxes(std::span<const AxisSettings> xAxes, std::span<const AxisSettings> yAxes,
                         const TextMetrics& metrics);
// The measure of the index-th axis when there is one for these settings.
const AxisMeasure* MeasureOf(std::span<const std::optional<AxisMeasure>> measures, std::size_t index,
                             const AxisSettings& axis) noexcept;

// Measures the axes into measures, then recomputes the four margins and the
// plot size in place, field by field, so that a failure leaves the fields
// written before it. The caller resamples its curves afterwards.
void ComputeLayout(PlotLayout& layout, AxisMeasures& measures, std::span<const AxisSettings> xAxes,
                   std::span<const AxisSettings> yAxes, const TextMetrics& metrics, float surfaceWidth,
                   float surfaceHeight);
// The same for a caller that keeps no measures.
void ComputeLayout(PlotLayout& layout, std::span<const AxisSettings> xAxes, std::span<const AxisSettings> yAxes,
                   const TextMetrics& metrics, float surfaceWidth, float surfaceHeight);

// floor((high - low) / step) + 1 as a 16-bit count: how many value texts,
// ticks or grid lines a scale has (0 or less for none). The division-by-zero
// error for a zero step, the overflow error for a quotient that is not a
// finite number or a count beyond 16 bits.
std::int16_t StepCount(double low, double high, double step);
// The value of an axis's i-th value text, i * step + low.
double AxisValue(const AxisSettings& axis, int i);
// The value texts of an axis, low value first; the errors of StepCount and
// ValueText.
std::vector<std::string> AxisTexts(const AxisSettings& axis);
// pixels / scaleSpan, the factor of a scale-to-pixel mapping: the
// division-by-zero error for equal scale ends, the overflow error for a span
// or factor that is not a finite number.
double PixelsPerUnit(double pixels, double scaleSpan);

// The plot area as the layout placed it, in pixels, which the drawing, the
// sampling and the pointer read instead of adding up margins: its first
// column and row, its size, the last column and row inside it and those
// just past it. All whole numbers, so every sum is exact.
struct PlotRect {
    double left;
    double top;
    double width;
    double height;

    double right() const noexcept { return left + width; }       // just past the last column
    double bottom() const noexcept { return top + height; }      // just past the last row
    double lastColumn() const noexcept { return left + width - 1; }
    double lastRow() const noexcept { return top + height - 1; }
    // Curves, data and markers are drawn only on a plot of two pixels or more
    // each way.
    bool drawable() const noexcept { return width >= 2 && height >= 2; }
    bool contains(double column, double row) const noexcept
    {
        return column >= left && column < right() && row >= top && row < bottom();
    }
};
PlotRect PlotRectOf(const PlotLayout& layout) noexcept;

// The row just below the plot area's bottom edge as the drawing counts it:
// the surface's height less the bottom margin.
double PlotBottomEdge(const PlotLayout& layout, float surfaceHeight);
// The row of the index-th horizontal axis's line.
double XAxisRow(const PlotLayout& layout, float surfaceHeight, std::size_t index);

// Maps a scale onto the plot area's pixels: values (the rows of sampled
// curve points) and the step marks of grid lines and axis ticks, which are
// counted from the scale's low end. A scale with equal ends has no mapping
// (division by zero).
class ScaleMap {
public:
    // The pixel of the value v, and the value at a pixel: the map's two ways.
    double operator()(double v) const noexcept { return m_p1 + (v - m_s1) * m_factor; }
    double valueAt(double pixel) const noexcept { return m_s1 + (pixel - m_p1) / m_factor; }
    // The pixel of the i-th step mark of the given step from the low end.
    double stepMark(int i, double step) const noexcept
    {
        return m_upwards ? m_markOrigin - i * m_markFactor * step - 1 : m_markOrigin + i * m_markFactor * step;
    }
    double factor() const noexcept { return m_factor; }

private:
    friend ScaleMap HorizontalMap(const PlotLayout& layout, double left, double right);
    friend ScaleMap VerticalMap(const PlotLayout& layout, double bottom, double top, double bottomEdge);
    friend ScaleMap CurveRowMap(const PlotLayout& layout, double bottom, double top);
    ScaleMap(double s1, double s2, double p1, double p2);
    ScaleMap(double s1, double p1, double factor) noexcept : m_s1(s1), m_p1(p1), m_factor(factor) {}

    double m_s1;
    double m_p1;
    double m_factor;
    // Step marks go from the low end's pixel, leftwards-to-right or, for a
    // vertical scale, upwards from the row above bottom edge.
    double m_markOrigin = 0;
    double m_markFactor = 0;
    bool m_upwards = false;
};

// Horizontal scale from left to right onto the plot area's columns, and a
// vertical one from bottom to top onto its rows (bottom row for bottom);
// the vertical step marks stand on the given bottom edge (PlotBottomEdge).
ScaleMap HorizontalMap(const PlotLayout& layout, double left, double right);
ScaleMap VerticalMap(const PlotLayout& layout, double bottom, double top, double bottomEdge);
inline ScaleMap VerticalMap(const PlotLayout& layout, double bottom, double top)
{
    return VerticalMap(layout, bottom, top, static_cast<double>(layout.m_MarginTop) + layout.m_PlotHeight);
}
// The x value of each plot column for the sampling of a curve: the
// column's index (0 for the first) times the curve's step per column plus
// its left end, the step taken with the checked arithmetic of a curve's
// scale.
struct ColumnValues {
    double left;
    double step;
    double operator()(int column) const noexcept { return column * step + left; }
};
ColumnValues CurveColumnValues(const PlotLayout& layout, double left, double right);

// The rows of a curve's values for its sampling: the rows of VerticalMap,
// with the checked arithmetic of a curve's own scale (the invalid-argument
// error for a scale end that is not a number, the division error for equal
// ends, raised before anything is sampled).
ScaleMap CurveRowMap(const PlotLayout& layout, double bottom, double top);

} // namespace chart
