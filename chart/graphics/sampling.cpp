#include "chart/graphics/sampling.h"

#include <cstddef>

#include "chart/formula/formula.h"
#include "runtime/checked_math.h"

namespace chart {

bool SampleCurveRows(const PlotLayout& layout, Curve& curve)
{
    namespace checked = runtime::checked;
    if (!PlotRectOf(layout).drawable())
        return false;
    const int width = layout.m_PlotWidth;
    // Both maps are checked before anything changes.
    const ColumnValues columns = CurveColumnValues(layout, curve.ScaleLeft(), curve.ScaleRight());
    const ScaleMap rows = CurveRowMap(layout, curve.ScaleBottom(), curve.ScaleTop());

    g_XValues.assign(static_cast<std::size_t>(width), 0.0);
    for (int c = 0; c < width; ++c)
        g_XValues[static_cast<std::size_t>(c)] = checked::checkFinite(columns(c));
    EvaluateFormula(curve.Formula(), curve.Compiled());
    for (double& y : g_YValues)
        y = checked::checkFinite(rows(y));
    return true;
}

} // namespace chart
