#pragma once
// Measured data in the plot: curves through (x, y) samples on the plot's
// horizontal scale and a vertical scale of their own, and vertical markers
// at an x with a caption at the top. Where many samples fall into one pixel
// column, the curve draws that column's first, lowest, highest and last
// sample only: the same pixels as every segment, at the cost of the columns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "chart/plot/plot_model.h"
#include "chart/plot/surface.h"
#include "runtime/automation_types.h"

namespace chart {

enum class DataStyle : std::int16_t {
    Line = 0,    // the samples joined in their order
    Points = 1,  // a square dot at each sample
    Steps = 2,   // level from each sample to the next x, then up or down
};

// One data curve as the drawing reads it. A sample with a coordinate that
// is not a number is a gap: the line stops before it and starts again after
// it. An infinite coordinate stands just past the plot's edge on its side,
// so the line runs to the edge there.
// The lowest and the highest of a block of kSamplesPerBlock samples' y (the
// first of equal ones) and whether all of them are finite, found once when
// the samples arrive: a column of many samples then reads these instead of
// every value, which keeps a drawing of 10^6 samples from streaming them
// all through memory.
inline constexpr std::size_t kSamplesPerBlock = 16;
struct SampleBlock {
    double lowest;
    double highest;
    std::uint8_t lowestAt;  // within the block
    std::uint8_t highestAt;
    bool finite;
};
std::vector<SampleBlock> SummariseSamples(std::span<const double> y);

struct DataCurveView {
    std::span<const double> x;
    std::span<const double> y;  // as many as x
    runtime::Colour colour = 0;
    int width = 1;  // pixels
    DataStyle style = DataStyle::Line;
    double bottom = 0;  // the vertical scale the curve is drawn on
    double top = 0;
    // x is finite and never decreases (IsSweep): the drawing may search it.
    bool xIncreasing = false;
    // SummariseSamples(y), or nothing.
    std::span<const SampleBlock> blocks = {};
};

// Whether every x is finite and none is less than the one before it.
bool IsSweep(std::span<const double> x) noexcept;

struct MarkerView {
    double x;
    runtime::Colour colour;
    std::string_view caption;
};

// The data of a chart: the plot's horizontal scale (left to right), the
// curves and the markers, in the order they are drawn.
struct DataView {
    double left = 0;
    double right = 0;
    std::span<const DataCurveView> curves;
    std::span<const MarkerView> markers;
};

// Draws one curve clipped to the plot area; the division-by-zero and
// overflow errors of a scale with equal or unbounded ends, before anything
// is drawn. mergeColumns false draws every segment as it is (for the tests
// that hold the merged drawing to it).
void DrawDataCurve(Surface& surface, const PlotLayout& layout, double left, double right,
                   const DataCurveView& curve, bool mergeColumns = true);
// Markers outside the horizontal scale are left out; a caption that would
// leave the plot on the right stands left of its line.
void DrawMarkers(Surface& surface, const PlotLayout& layout, double left, double right,
                 std::span<const MarkerView> markers);

} // namespace chart
