#pragma once
// Measured traces on the Smith chart: a host's sweep of impedances drawn
// as a polyline through its points in order, with markers on points by
// index. A trace of a million points draws at the cost of its pixels: runs
// of consecutive points inside one pixel are merged down to the points
// that bound them.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/common/keyed_list.h"
#include "chart/common/drawing_units.h"
#include "chart/smith/smith_map.h"
#include "runtime/automation_types.h"

namespace chart {

// A dot on a trace's point, by its 0-based index in the trace's arrays,
// with a caption beside it. An index past the trace's end (after its data
// was replaced by a shorter sweep) draws nothing.
struct SmithMarker {
    std::int32_t index = 0;
    runtime::Colour color = 0;
    std::string caption;
};

// Gamma of a trace's point as it is drawn: a float places a point within
// a thousandth of a pixel on any picture the chart can have, and a million
// of them take half the memory (and its bandwidth, which drawing is bound
// by) that doubles would.
using TraceReflection = std::complex<float>;

class SmithTrace {
public:
    // The points R[i] + jX[i] in ohms; R and X of equal length.
    SmithTrace(std::string key, std::span<const double> R, std::span<const double> X, runtime::Colour colour);

    // New points (equal lengths); the colour and the markers stay.
    void setData(std::span<const double> R, std::span<const double> X);
    // Gamma of every point at the reference impedance z0, computed again
    // only when z0 or the data changed.
    void useReferenceImpedance(double z0);

    const std::string& key() const noexcept { return m_key; }
    runtime::Colour color() const noexcept { return m_colour; }
    std::size_t size() const noexcept { return m_impedances.size(); }
    // As of the last useReferenceImpedance.
    std::span<const TraceReflection> reflections() const noexcept { return m_reflections; }
    KeyedList<SmithMarker>& markers() noexcept { return m_markers; }
    const KeyedList<SmithMarker>& markers() const noexcept { return m_markers; }

private:
    std::string m_key;
    runtime::Colour m_colour;
    std::vector<std::complex<double>> m_impedances;
    std::vector<TraceReflection> m_reflections;
    double m_reflectionsZ0 = 0;
    KeyedList<SmithMarker> m_markers;
};

// A trace's points on the picture as polylines: runs of consecutive points
// within half a pixel of the run's first one are merged down to that
// first point, the run's last and the points of its extreme left, right,
// top and bottom, in their order; a point without a place (R or X not a
// number) ends one polyline and the next point starts another.
struct TracePolylines {
    std::vector<PointF> points;
    // Where each polyline begins in points; it ends where the next begins.
    std::vector<std::size_t> starts;

    std::size_t count() const noexcept { return starts.size(); }
    std::span<const PointF> polyline(std::size_t i) const noexcept
    {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : points.size();
        return std::span<const PointF>(points).subspan(starts[i], end - starts[i]);
    }
};
void ReduceTrace(const SmithMap& map, std::span<const TraceReflection> reflections, TracePolylines& polylines);

// The trace point nearest to pointer on the picture, or none for a trace
// without a point that has a place.
std::optional<std::size_t> NearestTracePoint(const SmithMap& map, std::span<const TraceReflection> reflections,
                                             PixelPoint pointer, double* distance = nullptr);

} // namespace chart
