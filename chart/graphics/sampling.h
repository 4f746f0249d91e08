#pragma once
// A curve's sampling as a function of the layout: one x value for each
// column of the plot area from the curve's horizontal scale, the curve's
// formula over them, and each value's row on the curve's vertical scale.

#include "chart/graphics/curve.h"
#include "chart/plot/layout.h"

namespace chart {

// The rows of the curve's points, in g_YValues (one per plot column), or
// false and nothing changed for a plot area narrower or lower than two
// pixels. The scales are checked before anything is sampled; a fault of
// the scales, of the formula or of a row is raised before the curve
// changes: the caller stores the rows only on success.
bool SampleCurveRows(const PlotLayout& layout, Curve& curve);

} // namespace chart
