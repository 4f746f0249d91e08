#pragma once
// Drawing a Smith chart: the grid of constant resistance and reactance
// normalised to Z0, its values at the rim and on the axis, then the host's
// circles, arcs, element paths, traces with their markers and points, all
// placed through one SmithMap.

#include <span>
#include <string>
#include <vector>

#include "chart/smith/smith_canvas.h"
#include "chart/smith/smith_map.h"
#include "chart/smith/smith_paths.h"
#include "chart/smith/smith_traces.h"
#include "runtime/automation_types.h"

namespace chart {

struct SmithSettings {
    runtime::VBool m_GridVisible = runtime::VFalse;
    runtime::VBool m_AdmittanceGrid = runtime::VFalse;
    runtime::Colour m_BackColor = 0;
};

// An impedance drawn as a dot, with its caption beside it.
struct SmithPoint {
    Impedance z;
    runtime::Colour color = 0;
    std::string caption;
};

// A circle of constant |Gamma| (constant VSWR) about the centre.
struct SmithCircle {
    double magnitude = 0;
    runtime::Colour color = 0;
};

struct SmithView {
    const SmithSettings& settings;
    std::span<const SmithPoint> points;
    std::span<const SmithCircle> circles;
    std::span<const SmithArc> arcs;
    std::span<const SmithElementPath> paths = {};
    // Their reflections brought to the map's Z0 (useReferenceImpedance).
    std::span<const SmithTrace> traces = {};
};

// The grid values: constant-resistance circles (besides r = 0, the rim)
// and constant-reactance arcs, each drawn for x and -x.
inline constexpr double kSmithGridValues[] = {0.2, 0.5, 1, 2, 5};

// The map for a picture: room for the rim's value texts around the unit
// circle, or, when that leaves a chart too small to read, a chart without
// them filling the picture. Captions are kept inside the picture.
struct SmithLayout {
    SmithMap map;
    bool valueTexts = false;
    double width = 0;
    double height = 0;
};
SmithLayout LayOutSmithChart(int width, int height, double z0, const TextMetrics& metrics);

// The pixel size of the chart's texts for a picture: they grow with the
// chart, 11 pixels (the interface font's) at 352 x 352, and stay between a size still read at a
// glance and one that no longer crowds the grid.
inline constexpr int kSmallestTextPixels = 9;
inline constexpr int kLargestTextPixels = 18;
int SmithTextPixels(int width, int height);

// Clears to the back colour and draws everything; an empty map draws only
// the background.
void DrawSmithChart(SmithCanvas& canvas, const SmithLayout& layout, const SmithView& view);

} // namespace chart
