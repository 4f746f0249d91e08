#pragma once
// Drawing the whole chart anew: frame, grid, axes, then every curve from
// its sampled points. Drawing never changes the layout and evaluates no
// formula.

#include <span>
#include <string>

#include "chart/plot/data_drawing.h"
#include "chart/plot/layout.h"
#include "chart/plot/plot_model.h"
#include "chart/plot/surface.h"

namespace chart {

struct ChartView {
    const PlotLayout& layout;
    // The axes as the layout measured them (chart/layout.h).
    const AxisMeasures& measures;
    const GridSettings& grid;
    std::span<const AxisSettings> xAxes;
    std::span<const AxisSettings> yAxes;
    const CurveSource& curves;
    // Data curves and markers, drawn over the formula curves.
    const DataView* data = nullptr;
};

// Raises the division and overflow errors of a faulty step or scale at the
// point where it is met; what was drawn before stays on the surface.
void DrawGraphics(Surface& surface, const ChartView& chart);
void DrawCurve(Surface& surface, const PlotLayout& layout, runtime::Colour colour, std::span<const double> points);

// For a resize, where no caller waits for an error: draws what can be
// drawn, skipping a faulty grid direction or axis, and returns the first
// fault's text (empty when there was none) for the developer log.
std::string DrawGraphicsTolerant(Surface& surface, const ChartView& chart);

} // namespace chart
