#include "chart/plot/data_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "chart/plot/layout.h"

namespace chart {

namespace {

// Finite pixel positions are held within this distance of the origin, so
// that clipping never overflows; a segment that reaches that far is steep
// or flat enough that where it crosses the plot moves by far less than a
// pixel.
constexpr double kFar = 1e12;
// A sample's position is taken at the centre of its pixel: the first value
// of a scale in the middle of the plot's first column, the last in the
// middle of its last. Clipped there, a line's square cap (half a pixel past
// its ends) stays inside the plot.
constexpr double kCentre = 0.5;
// The surface snaps end points to 1/64 of a pixel.
constexpr double kSubpixel = 1.0 / 64;

PointF At(double x, double y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Floor without a library call: positions are within kFar.
double Floor(double v)
{
    const double t = static_cast<double>(static_cast<std::int64_t>(v));
    return t > v ? t - 1 : t;
}

// The plot area in pixel positions, both ends inclusive.
struct Box {
    double left;
    double top;
    double right;
    double bottom;

    bool contains(double x, double y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The centres of the plot's outer pixels, moved inwards by half of a wide
// pen's further width.
Box PlotBox(const PlotLayout& layout, int penWidth = 1)
{
    const double inset = kCentre + (penWidth - 1) / 2.0;
    const double left = layout.m_MarginLeft;
    const double top = layout.m_MarginTop;
    // A line's walk may end a hair past its last centre on the minor axis;
    // one subpixel less keeps that inside the last column and row too.
    return {left + inset, top + inset, left + layout.m_PlotWidth - inset - kSubpixel,
            top + layout.m_PlotHeight - inset - kSubpixel};
}

// A coordinate's pixel position along one scale.
class Placer {
public:
    Placer(const ScaleMap& map, double lowEdge, double highEdge) : m_map(map), m_low(lowEdge), m_high(highEdge) {}

    // False for a coordinate that is not a number (a gap).
    bool place(double v, double& pixel) const noexcept
    {
        const double p = m_map(v) + kCentre;
        if (p >= -kFar && p <= kFar) {
            pixel = p;
            return true;
        }
        if (std::isnan(v))
            return false;
        // An infinite value stands one pixel past the plot's edge; a finite
        // one that far out, at the far distance on its side.
        if (std::isinf(v))
            pixel = p > 0 ? m_high + 1 : m_low - 1;
        else
            pixel = p > 0 ? kFar : -kFar;
        return true;
    }

private:
    ScaleMap m_map;
    double m_low;
    double m_high;
};

// The end of every path: segments clipped to the plot area, joined into
// runs that the surface draws in one call each. A sample with no segment
// on either side (between two gaps) is drawn as a dot.
class ClippedRuns {
public:
    ClippedRuns(Surface& surface, const Box& box, int width) : m_surface(surface), m_box(box), m_width(width) {}

    void point(double x, double y)
    {
        if (m_open)
            segment(m_x, m_y, x, y);
        else
            m_segments = 0;
        m_open = true;
        m_x = x;
        m_y = y;
    }
    void gap()
    {
        if (m_open && m_segments == 0 && m_box.contains(m_x, m_y)) {
            flush();
            m_run.push_back(At(m_x, m_y));
            m_run.push_back(At(m_x, m_y));
        }
        flush();
        m_open = false;
    }
    void finish() { gap(); }

private:
    // One side of the Liang-Barsky clip: narrows [t0, t1] to where
    // p * t <= q holds; false when nothing is left.
    static bool clipSide(double p, double q, double& t0, double& t1) noexcept
    {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    }

    void segment(double x0, double y0, double x1, double y1)
    {
        ++m_segments;
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        double t0 = 0;
        double t1 = 1;
        if (!clipSide(-dx, x0 - m_box.left, t0, t1) || !clipSide(dx, m_box.right - x0, t0, t1)
            || !clipSide(-dy, y0 - m_box.top, t0, t1) || !clipSide(dy, m_box.bottom - y0, t0, t1)) {
            flush();
            return;
        }
        if (t0 > 0 || m_run.empty()) {
            flush();
            m_run.push_back(t0 > 0 ? At(x0 + t0 * dx, y0 + t0 * dy) : At(x0, y0));
        }
        m_run.push_back(t1 < 1 ? At(x0 + t1 * dx, y0 + t1 * dy) : At(x1, y1));
        if (t1 < 1)
            flush();
    }

    void flush()
    {
        if (m_run.size() >= 2) {
            if (m_width <= 1)
                m_surface.polyline(m_run);
            else
                m_surface.widePolyline(m_run, m_width);
        }
        m_run.clear();
    }

    Surface& m_surface;
    Box m_box;
    int m_width;
    std::vector<PointF> m_run;
    bool m_open = false;
    std::size_t m_segments = 0;
    double m_x = 0;
    double m_y = 0;
};

// Merges the samples that follow one another in one pixel column into the
// first, the lowest, the highest and the last of them, in their order. The
// segments between those stay inside the column and cover its rows from
// the lowest to the highest, as all the segments between the samples do;
// the segments into and out of the column are the very ones.
template <class Next>
class ColumnMerge {
public:
    ColumnMerge(Next& next, const Box& box) : m_next(next), m_box(box) {}

    void point(double x, double y)
    {
        // The plot's first and last columns are cut by the clip in their
        // middle: the samples on either side of the cut merge apart.
        const double column = x >= m_box.left && x <= m_box.right ? Floor(x) : Floor(x) + 0.25;
        if (m_count > 0 && column == m_column) {
            ++m_count;
            m_last = {x, y};
            if (y < m_low.y) {
                m_low = {x, y};
                m_lowAt = m_count;
            } else if (y > m_high.y) {
                m_high = {x, y};
                m_highAt = m_count;
            }
            return;
        }
        emit();
        m_column = column;
        m_count = 1;
        m_first = m_last = m_low = m_high = {x, y};
        m_lowAt = m_highAt = 1;
    }
    void gap()
    {
        emit();
        m_next.gap();
    }
    void finish()
    {
        emit();
        m_next.finish();
    }

private:
    struct Sample {
        double x;
        double y;
    };

    void emit()
    {
        if (m_count == 0)
            return;
        m_next.point(m_first.x, m_first.y);
        if (m_count > 1) {
            const bool lowFirst = m_lowAt < m_highAt;
            inner(lowFirst ? m_low : m_high, lowFirst ? m_lowAt : m_highAt);
            inner(lowFirst ? m_high : m_low, lowFirst ? m_highAt : m_lowAt);
            m_next.point(m_last.x, m_last.y);
        }
        m_count = 0;
    }
    void inner(const Sample& sample, std::size_t at)
    {
        if (at != 1 && at != m_count)
            m_next.point(sample.x, sample.y);
    }

    Next& m_next;
    Box m_box;
    std::size_t m_count = 0;
    double m_column = 0;
    Sample m_first{}, m_last{}, m_low{}, m_high{};
    std::size_t m_lowAt = 0;
    std::size_t m_highAt = 0;
};

// Square dots of 2 * width + 1 pixels, one per pixel reached, cut to the
// plot area.
class Dots {
public:
    Dots(Surface& surface, const Box& box, int width) : m_surface(surface), m_box(box), m_reach(width) {}

    void point(double x, double y)
    {
        if (!m_box.contains(x, y))
            return;
        const double column = Floor(x);
        const double row = Floor(y);
        if (column == m_lastColumn && row == m_lastRow)
            return;
        m_lastColumn = column;
        m_lastRow = row;
        const double left = std::max(column - m_reach, Floor(m_box.left));
        const double right = std::min(column + m_reach, Floor(m_box.right));
        const double top = std::max(row - m_reach, Floor(m_box.top));
        const double bottom = std::min(row + m_reach, Floor(m_box.bottom));
        for (double r = top; r <= bottom; ++r)
            m_surface.line(At(left, r), At(right, r));
    }
    void gap() {}
    void finish() {}

private:
    Surface& m_surface;
    Box m_box;
    double m_reach;
    double m_lastColumn = -1;
    double m_lastRow = -1;
};

// Walks the samples in order, turning each into its pixel position (and,
// for steps, the corner before it).
template <class Sink>
void Trace(const DataCurveView& curve, const Placer& columns, const Placer& rows, Sink& sink)
{
    const std::size_t count = std::min(curve.x.size(), curve.y.size());
    const double* xs = curve.x.data();
    const double* ys = curve.y.data();
    const bool steps = curve.style == DataStyle::Steps;
    bool previous = false;
    double previousRow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0;
        double y = 0;
        if (!columns.place(xs[i], x) || !rows.place(ys[i], y)) {
            sink.gap();
            previous = false;
            continue;
        }
        if (steps && previous)
            sink.point(x, previousRow);
        sink.point(x, y);
        previous = true;
        previousRow = y;
    }
    sink.finish();
}

} // namespace

void DrawDataCurve(Surface& surface, const PlotLayout& layout, double left, double right, const DataCurveView& curve,
                   bool mergeColumns)
{
    if (layout.m_PlotWidth < 2 || layout.m_PlotHeight < 2)
        return;
    const int width = std::max(curve.width, 1);
    const Box box = PlotBox(layout, curve.style == DataStyle::Points ? 1 : width);
    const Placer columns(HorizontalMap(layout, left, right), box.left, box.right);
    const Placer rows(VerticalMap(layout, curve.bottom, curve.top), box.top, box.bottom);
    surface.setDrawColor(curve.colour);
    if (curve.style == DataStyle::Points) {
        Dots dots(surface, box, width);
        Trace(curve, columns, rows, dots);
        return;
    }
    ClippedRuns runs(surface, box, width);
    if (!mergeColumns) {
        Trace(curve, columns, rows, runs);
        return;
    }
    ColumnMerge<ClippedRuns> merged(runs, box);
    Trace(curve, columns, rows, merged);
}

void DrawMarkers(Surface& surface, const PlotLayout& layout, double left, double right,
                 std::span<const MarkerView> markers)
{
    if (markers.empty() || layout.m_PlotWidth < 2 || layout.m_PlotHeight < 2)
        return;
    const Box box = PlotBox(layout);
    const ScaleMap columns = HorizontalMap(layout, left, right);
    constexpr double kCaptionGap = 3;
    for (const MarkerView& marker : markers) {
        const double x = columns(marker.x) + kCentre;
        if (!(x >= box.left - kCentre && x < box.right + kCentre))
            continue;
        const double column = Floor(x);
        surface.line(At(column, Floor(box.top)), At(column, Floor(box.bottom)), marker.colour);
        if (marker.caption.empty())
            continue;
        surface.setDrawColor(marker.colour);
        const double width = surface.textWidth(marker.caption);
        double at = column + kCaptionGap;
        if (at + width > box.right)
            at = std::max(box.left, column - kCaptionGap - width);
        surface.text(At(at, box.top + kCentre), marker.caption);
    }
}

} // namespace chart
