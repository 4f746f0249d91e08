#pragma once
// Plot layout: the margins around the plot area and its size, from the
// axes, their texts and the surface size; and the scale-to-pixel mapping
// shared by sampling, grid and axes.

#include <cstdint>
#include <span>
#include <string>

#include "chart/plot_model.h"
#include "chart/surface.h"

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

// Recomputes the four margins and the plot size in place, field by field,
// so that a failure leaves the fields written before it. The caller
// resamples its curves afterwards.
void ComputeLayout(PlotLayout& layout, std::span<const AxisSettings> xAxes, std::span<const AxisSettings> yAxes,
                   const TextMetrics& metrics, float surfaceWidth, float surfaceHeight);

// floor((high - low) / step) + 1 as a 16-bit count: how many value texts,
// ticks or grid lines a scale has (0 or less for none). The division-by-zero
// error for a zero step, the overflow error for a quotient that is not a
// finite number or a count beyond 16 bits.
std::int16_t StepCount(double low, double high, double step);
// The value of an axis's i-th value text, i * step + low.
double AxisValue(const AxisSettings& axis, int i);
// pixels / scaleSpan, the factor of a scale-to-pixel mapping: the
// division-by-zero error for equal scale ends, the overflow error for a span
// or factor that is not a finite number.
double PixelsPerUnit(double pixels, double scaleSpan);

// Maps a scale from s1 to s2 onto pixels p1 to p2 (p1 + (v - s1) * factor);
// a scale with equal ends has no mapping (division by zero).
class ScaleMap {
public:
    ScaleMap(double s1, double s2, double p1, double p2);
    double operator()(double v) const noexcept { return m_p1 + (v - m_s1) * m_factor; }
    double factor() const noexcept { return m_factor; }

private:
    double m_s1;
    double m_p1;
    double m_factor;
};

// Horizontal scale from left to right onto the plot area's columns, and a
// vertical one from bottom to top onto its rows (bottom row for bottom).
ScaleMap HorizontalMap(const PlotLayout& layout, double left, double right);
ScaleMap VerticalMap(const PlotLayout& layout, double bottom, double top);

} // namespace chart
