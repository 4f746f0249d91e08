#pragma once
// The control's state as its layout and drawing read it. The control keeps
// its own objects; before laying out or drawing it hands these plain views
// over, so the geometry code is tested with small fixtures.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/automation_types.h"

namespace chart {

// One axis. For a horizontal axis low/high are ScaleLeft/ScaleRight and
// step is dx; for a vertical one low/high are ScaleBottom/ScaleTop and step
// is dy. low is the value of the first value text.
struct AxisSettings {
    double low = 0;
    double high = 0;
    double step = 0;
    std::string textFormat;
    std::string label;
};

// The six geometry fields of the control, written only by the layout.
struct PlotLayout {
    std::int16_t m_MarginLeft = 0;
    std::int16_t m_MarginTop = 0;
    std::int16_t m_MarginRight = 0;
    std::int16_t m_MarginBottom = 0;
    std::int16_t m_PlotWidth = 0;
    std::int16_t m_PlotHeight = 0;
};

struct GridSettings {
    runtime::VBool m_FrameVisible = runtime::VFalse;
    runtime::VBool m_GridVisible = runtime::VFalse;
    double m_GridScaleLeft = -10;
    double m_GridScaleTop = 10;
    double m_GridScaleRight = 10;
    double m_GridScaleBottom = -10;
    double m_Griddx = 1;
    double m_Griddy = 1;
};

// The curves in collection order, as the drawing reads them.
class CurveSource {
public:
    virtual std::size_t curveCount() const = 0;
    virtual bool hasFormula(std::size_t index) const = 0;
    virtual runtime::Colour curveColor(std::size_t index) const = 0;
    // The curve's points (GetPoints): one row per plot column; the
    // out-of-range error for a curve that has none.
    virtual std::span<const double> curvePoints(std::size_t index) const = 0;

protected:
    ~CurveSource() = default;
};

} // namespace chart
