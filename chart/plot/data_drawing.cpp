#include "chart/plot/data_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Floor without a library call or a branch: positions are within kFar.
double Floor(double v)
{
    const double t = static_cast<double>(static_cast<std::int64_t>(v));
    return t - static_cast<double>(t > v);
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

    // The position of a finite value, before the far clamp.
    double pixel(double v) const noexcept { return m_map(v) + kCentre; }
    bool increasing() const noexcept { return m_map.factor() > 0; }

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
    void finish()
    {
        gap();
        flushPairs();
    }
    // A column's span from top to bottom at x, with the short runs.
    void span(double x, double top, double bottom)
    {
        if (m_width > 1) {
            m_surface.line(At(x, top), At(x, bottom));
            return;
        }
        m_pairs.push_back(At(x, top));
        m_pairs.push_back(At(x, bottom));
        if (m_pairs.size() >= kPairsAtOnce)
            flushPairs();
    }
    // Goes on from (x, y) as after a segment that ended there, without
    // drawing to it: what was drawn before stands on its own.
    void restartAt(double x, double y)
    {
        flush();
        m_open = true;
        m_segments = 1;
        m_x = x;
        m_y = y;
    }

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
        // Most segments of a plot lie inside it.
        if (m_box.contains(x0, y0) && m_box.contains(x1, y1)) {
            if (m_run.empty())
                m_run.push_back(At(x0, y0));
            m_run.push_back(At(x1, y1));
            return;
        }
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
            if (m_width > 1) {
                m_surface.widePolyline(m_run, m_width);
            } else if (m_run.size() == 2) {
                // Short runs wait, to go to the surface together.
                m_pairs.push_back(m_run[0]);
                m_pairs.push_back(m_run[1]);
                if (m_pairs.size() >= kPairsAtOnce)
                    flushPairs();
            } else {
                m_surface.polyline(m_run);
            }
        }
        m_run.clear();
    }
    void flushPairs()
    {
        if (!m_pairs.empty())
            m_surface.segments(m_pairs);
        m_pairs.clear();
    }

    static constexpr std::size_t kPairsAtOnce = 4096;

    Surface& m_surface;
    Box m_box;
    int m_width;
    std::vector<PointF> m_run;
    std::vector<PointF> m_pairs;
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
    // Hands on what is merged so far, the run going on.
    void flush() { emit(); }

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

// A line's samples, merged by pixel column as ColumnMerge does, in one
// pass: within a column it only keeps the indexes of the lowest and the
// highest sample, in registers and without a branch that the noise of
// measured data would make unpredictable, and places those samples again
// when the column ends.
class MergedLine {
public:
    MergedLine(const DataCurveView& curve, const Placer& columns, const Placer& rows, const Box& box,
               ClippedRuns& runs)
        : m_xs(curve.x.data()), m_ys(curve.y.data()), m_count(std::min(curve.x.size(), curve.y.size())),
          m_columns(columns), m_rows(rows), m_box(box), m_runs(runs)
    {
    }

    void run()
    {
        std::size_t i = 0;
        while (i < m_count) {
            double x = 0;
            double y = 0;
            if (!m_columns.place(m_xs[i], x) || !m_rows.place(m_ys[i], y)) {
                m_runs.gap();
                ++i;
                continue;
            }
            i = column(i, x, y);
        }
        m_runs.finish();
    }

private:
    // The plot's first and last columns are cut by the clip in their
    // middle: the samples on either side of the cut merge apart.
    double columnOf(double x) const noexcept
    {
        return Floor(x) + (x >= m_box.left && x <= m_box.right ? 0.0 : 0.25);
    }

    // Merges the samples from first on that fall into its column; returns
    // the index after them.
    std::size_t column(std::size_t first, double x, double y)
    {
        const double column = columnOf(x);
        std::size_t low = first;
        std::size_t high = first;
        double lowRow = y;
        double highRow = y;
        std::size_t next = first + 1;
        for (; next < m_count; ++next) {
            double nx = 0;
            double ny = 0;
            if (!m_columns.place(m_xs[next], nx) || !m_rows.place(m_ys[next], ny) || columnOf(nx) != column)
                break;
            low = ny < lowRow ? next : low;
            lowRow = std::min(ny, lowRow);
            high = ny > highRow ? next : high;
            highRow = std::max(ny, highRow);
        }
        emit(first, next - 1, low, high);
        return next;
    }

    void emit(std::size_t first, std::size_t last, std::size_t low, std::size_t high)
    {
        sample(first);
        if (last == first)
            return;
        const std::size_t earlier = std::min(low, high);
        const std::size_t later = std::max(low, high);
        if (earlier != first && earlier != last)
            sample(earlier);
        if (later != earlier && later != first && later != last)
            sample(later);
        sample(last);
    }

    void sample(std::size_t i)
    {
        double x = 0;
        double y = 0;
        (void)m_columns.place(m_xs[i], x);
        (void)m_rows.place(m_ys[i], y);
        m_runs.point(x, y);
    }

    const double* m_xs;
    const double* m_ys;
    std::size_t m_count;
    Placer m_columns;
    Placer m_rows;
    Box m_box;
    ClippedRuns& m_runs;
};

// The first lowest and the first highest of y[first, end), and whether
// every value there is finite.
struct Extremes {
    std::size_t lowest;
    std::size_t highest;
    bool finite;
};

#if defined(__SSE2__)
// One lane of the scan: the value where v is below (above) the kept one.
struct ExtremeLane {
    __m128d least;
    __m128d leastAt;
    __m128d most;
    __m128d mostAt;

    [[gnu::always_inline]] inline void take(__m128d v, __m128d at) noexcept
    {
        const __m128d below = _mm_cmplt_pd(v, least);
        least = _mm_or_pd(_mm_and_pd(below, v), _mm_andnot_pd(below, least));
        leastAt = _mm_or_pd(_mm_and_pd(below, at), _mm_andnot_pd(below, leastAt));
        const __m128d above = _mm_cmpgt_pd(v, most);
        most = _mm_or_pd(_mm_and_pd(above, v), _mm_andnot_pd(above, most));
        mostAt = _mm_or_pd(_mm_and_pd(above, at), _mm_andnot_pd(above, mostAt));
    }
};

// Two values at a time in each of two lanes, the positions as doubles
// (exact below 2^53), so that no comparison waits for the one before.
Extremes ScanExtremes(const double* y, std::size_t first, std::size_t end)
{
    const auto position = [](std::size_t i) { return static_cast<double>(i); };
    // The first four values start the lanes; end - first is at least 3, so
    // the fourth may repeat the third.
    const std::size_t fourth = std::min(first + 3, end - 1);
    const __m128d firstPair = _mm_loadu_pd(y + first);
    const __m128d secondPair = _mm_set_pd(y[fourth], y[first + 2]);
    const __m128d firstAt = _mm_set_pd(position(first + 1), position(first));
    const __m128d secondAt = _mm_set_pd(position(fourth), position(first + 2));
    ExtremeLane one{firstPair, firstAt, firstPair, firstAt};
    ExtremeLane two{secondPair, secondAt, secondPair, secondAt};
    __m128d check = _mm_setzero_pd();
    const __m128d four = _mm_set1_pd(4);
    __m128d atOne = firstAt;
    __m128d atTwo = _mm_set_pd(position(first + 3), position(first + 2));
    std::size_t i = first;
    for (; i + 4 <= end; i += 4) {
        const __m128d a = _mm_loadu_pd(y + i);
        const __m128d b = _mm_loadu_pd(y + i + 2);
        check = _mm_add_pd(check, _mm_add_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)));
        one.take(a, atOne);
        two.take(b, atTwo);
        atOne = _mm_add_pd(atOne, four);
        atTwo = _mm_add_pd(atTwo, four);
    }
    alignas(16) double values[8];
    alignas(16) double positions[8];
    _mm_store_pd(values, one.least);
    _mm_store_pd(values + 2, two.least);
    _mm_store_pd(values + 4, one.most);
    _mm_store_pd(values + 6, two.most);
    _mm_store_pd(positions, one.leastAt);
    _mm_store_pd(positions + 2, two.leastAt);
    _mm_store_pd(positions + 4, one.mostAt);
    _mm_store_pd(positions + 6, two.mostAt);
    alignas(16) double checks[2];
    _mm_store_pd(checks, check);
    bool finite = checks[0] == 0 && checks[1] == 0;
    std::size_t lowest = static_cast<std::size_t>(positions[0]);
    double lowValue = values[0];
    std::size_t highest = static_cast<std::size_t>(positions[4]);
    double highValue = values[4];
    // Equal values: the first position, as one scan in order finds it.
    const auto takeLow = [&](double value, std::size_t at) {
        if (value < lowValue || (value == lowValue && at < lowest)) {
            lowValue = value;
            lowest = at;
        }
    };
    const auto takeHigh = [&](double value, std::size_t at) {
        if (value > highValue || (value == highValue && at < highest)) {
            highValue = value;
            highest = at;
        }
    };
    for (int lane = 1; lane < 4; ++lane) {
        takeLow(values[lane], static_cast<std::size_t>(positions[lane]));
        takeHigh(values[4 + lane], static_cast<std::size_t>(positions[4 + lane]));
    }
    for (; i < end; ++i) {
        finite = finite && y[i] - y[i] == 0;
        takeLow(y[i], i);
        takeHigh(y[i], i);
    }
    return {lowest, highest, finite};
}
#else
Extremes ScanExtremes(const double* y, std::size_t first, std::size_t end)
{
    std::size_t lowest = first;
    std::size_t highest = first;
    double check = 0;
    for (std::size_t i = first; i < end; ++i) {
        check += y[i] - y[i];
        lowest = y[i] < y[lowest] ? i : lowest;
        highest = y[i] > y[highest] ? i : highest;
    }
    return {lowest, highest, check == 0};
}
#endif

// The extremes of a run too short for the lanes.
Extremes ScanFew(const double* y, std::size_t first, std::size_t end)
{
    std::size_t lowest = first;
    std::size_t highest = first;
    double low = y[first];
    double high = low;
    double check = 0;  // stays 0 unless an infinity or a NaN passes
    for (std::size_t i = first; i < end; ++i) {
        const double v = y[i];
        check += v - v;
        const bool below = v < low;
        const bool above = v > high;
        lowest = below ? i : lowest;
        low = below ? v : low;
        highest = above ? i : highest;
        high = above ? v : high;
    }
    return {lowest, highest, check == 0};
}

// The lanes pay off from a few dozen values on.
Extremes ScanAny(const double* y, std::size_t first, std::size_t end)
{
    return end - first >= 32 ? ScanExtremes(y, first, end) : ScanFew(y, first, end);
}

// The extremes of y[first, end) from the blocks that lie wholly inside it
// and a scan of the samples before and after them; in order, so that the
// first of equal values is kept.
Extremes FindExtremes(const double* y, std::span<const SampleBlock> blocks, std::size_t first, std::size_t end)
{
    const std::size_t firstBlock = (first + kSamplesPerBlock - 1) / kSamplesPerBlock;
    const std::size_t endBlock = std::min(end / kSamplesPerBlock, blocks.size());
    if (firstBlock >= endBlock)
        return ScanAny(y, first, end);
    Extremes found = ScanAny(y, first, std::max(first + 1, firstBlock * kSamplesPerBlock));
    if (firstBlock * kSamplesPerBlock == first) {
        // No samples before the blocks: the first block starts the search.
        const SampleBlock& b = blocks[firstBlock];
        found = {first + b.lowestAt, first + b.highestAt, b.finite};
    }
    double low = y[found.lowest];
    double high = y[found.highest];
    for (std::size_t k = firstBlock; k < endBlock; ++k) {
        const SampleBlock& b = blocks[k];
        found.finite = found.finite && b.finite;
        const std::size_t start = k * kSamplesPerBlock;
        if (b.lowest < low) {
            low = b.lowest;
            found.lowest = start + b.lowestAt;
        }
        if (b.highest > high) {
            high = b.highest;
            found.highest = start + b.highestAt;
        }
    }
    const std::size_t tail = endBlock * kSamplesPerBlock;
    if (tail < end) {
        const Extremes after = ScanAny(y, tail, end);
        found.finite = found.finite && after.finite;
        if (y[after.lowest] < low)
            found.lowest = after.lowest;
        if (y[after.highest] > high)
            found.highest = after.highest;
    }
    return found;
}

// The same merged line for x that never decreases, on a horizontal scale
// that grows to the right: the samples left and right of the plot are
// passed over but for the one on each side whose segment enters it, and
// each column's samples are found by a search on x and read as one run of
// y values, the lowest and highest found on the values themselves. A column
// with a value that is not finite goes sample by sample, as MergedLine.
class SweptLine {
    static constexpr double kColumnsAhead = 8;

public:
    SweptLine(const DataCurveView& curve, const Placer& columns, const Placer& rows, const Box& box,
              ClippedRuns& runs)
        : m_blocks(curve.blocks.size() == curve.y.size() / kSamplesPerBlock ? curve.blocks
                                                                                                : std::span<const SampleBlock>()),
          m_xs(curve.x.data()), m_ys(curve.y.data()), m_count(std::min(curve.x.size(), curve.y.size())),
          m_columns(columns), m_rows(rows), m_box(box), m_runs(runs),
          m_upwards(!rows.increasing())  // the highest value is the lowest row
    {
    }

    void run()
    {
        const std::size_t begin = firstFrom(0, m_count, m_box.left);
        const std::size_t end = firstBeyond(begin, m_count, m_box.right);
        if (begin > 0)
            sample(begin - 1);
        // Samples per pixel over the plot: where the next column starts is
        // looked for first where an even sweep would put it, so that the
        // search reads x only near that place.
        const double span = end > begin + 1 ? m_columns.pixel(m_xs[end - 1]) - m_columns.pixel(m_xs[begin]) : 0;
        const double density = span > 0 ? static_cast<double>(end - begin - 1) / span : 0;
        // The search reads x a column's width apart, too far for the
        // processor to see it coming: the lines a few columns ahead are
        // asked for early.
        // Where a column's values come from blocks, those are asked for
        // instead of the values.
        const auto ahead = static_cast<std::size_t>(kColumnsAhead * density);
        const bool fromBlocks = !m_blocks.empty() && density >= 4 * kSamplesPerBlock;
        for (std::size_t i = begin; i < end;) {
            const std::size_t later = std::min(i + ahead, end - 1);
            __builtin_prefetch(m_xs + later);
            if (fromBlocks)
                __builtin_prefetch(m_blocks.data() + later / kSamplesPerBlock);
            else
                __builtin_prefetch(m_ys + later);
            const double at = m_columns.pixel(m_xs[i]);
            const double edge = Floor(at) + 1;
            const double guess = std::min((edge - at) * density, static_cast<double>(end - i));
            const std::size_t next = firstFromNear(i + 1, end, edge, i + static_cast<std::size_t>(guess) + 1);
            column(i, next);
            i = next;
        }
        if (end < m_count)
            sample(end);
        m_runs.finish();
    }

private:
    // The first index in [from, to) whose position is at least edge: a
    // gallop from the start, then a binary search, so that a column of few
    // samples costs few steps.
    std::size_t firstFrom(std::size_t from, std::size_t to, double edge) const noexcept
    {
        std::size_t low = from;
        std::size_t step = 1;
        while (low < to && m_columns.pixel(m_xs[low]) < edge) {
            const std::size_t probe = low + step;
            if (probe >= to || m_columns.pixel(m_xs[probe]) >= edge) {
                std::size_t high = std::min(probe, to);
                ++low;
                while (low < high) {
                    const std::size_t middle = low + (high - low) / 2;
                    if (m_columns.pixel(m_xs[middle]) < edge)
                        low = middle + 1;
                    else
                        high = middle;
                }
                return low;
            }
            low = probe;
            step *= 2;
        }
        return low;
    }
    // The same, looked for from a guess: forwards when the guess is still
    // before edge, else backwards by doubling steps, then a binary search.
    std::size_t firstFromNear(std::size_t from, std::size_t to, double edge, std::size_t guess) const noexcept
    {
        guess = std::clamp(guess, from, to);
        if (guess < to && m_columns.pixel(m_xs[guess]) < edge)
            return firstFrom(guess + 1, to, edge);
        // Every index from guess on is at or past edge.
        std::size_t high = guess;
        std::size_t step = 1;
        while (high > from) {
            const std::size_t probe = high - std::min(step, high - from);
            if (m_columns.pixel(m_xs[probe]) < edge) {
                std::size_t low = probe + 1;
                while (low < high) {
                    const std::size_t middle = low + (high - low) / 2;
                    if (m_columns.pixel(m_xs[middle]) < edge)
                        low = middle + 1;
                    else
                        high = middle;
                }
                return low;
            }
            high = probe;
            step *= 2;
        }
        return from;
    }

    // The first index in [from, to) whose position is beyond edge.
    std::size_t firstBeyond(std::size_t from, std::size_t to, double edge) const noexcept
    {
        return firstFrom(from, to, std::nextafter(edge, kFar));
    }

    void sample(std::size_t i)
    {
        double x = 0;
        double y = 0;
        if (m_columns.place(m_xs[i], x) && m_rows.place(m_ys[i], y))
            m_runs.point(x, y);
        else
            m_runs.gap();
    }

    void column(std::size_t first, std::size_t end)
    {
        const std::size_t last = end - 1;
        if (end - first <= 2) {
            for (std::size_t i = first; i < end; ++i)
                sample(i);
            return;
        }
        const Extremes extremes = FindExtremes(m_ys, m_blocks, first, end);
        if (!extremes.finite) {
            sampleBySample(first, end);
            return;
        }
        const std::size_t lowest = extremes.lowest;
        const std::size_t highest = extremes.highest;
        // The segments between the column's samples stay in the column and
        // cover its rows from the lowest sample's to the highest's: one
        // straight fill paints those rows once. The line comes in to the
        // first sample and goes on from the last.
        sample(first);
        double x = 0;
        double top = 0;
        double bottom = 0;
        (void)m_columns.place(m_xs[first], x);
        (void)m_rows.place(m_ys[m_upwards ? highest : lowest], top);
        (void)m_rows.place(m_ys[m_upwards ? lowest : highest], bottom);
        top = std::max(top, m_box.top);
        bottom = std::min(bottom, m_box.bottom);
        if (top <= bottom)
            m_runs.span(x, top, bottom);
        double lastX = 0;
        double lastY = 0;
        (void)m_columns.place(m_xs[last], lastX);
        (void)m_rows.place(m_ys[last], lastY);
        m_runs.restartAt(lastX, lastY);
    }

    void sampleBySample(std::size_t first, std::size_t end)
    {
        ColumnMerge<ClippedRuns> merge(m_runs, m_box);
        for (std::size_t i = first; i < end; ++i) {
            double x = 0;
            double y = 0;
            if (m_columns.place(m_xs[i], x) && m_rows.place(m_ys[i], y))
                merge.point(x, y);
            else
                merge.gap();
        }
        merge.flush();
    }

    std::span<const SampleBlock> m_blocks;
    const double* m_xs;
    const double* m_ys;
    std::size_t m_count;
    Placer m_columns;
    Placer m_rows;
    Box m_box;
    ClippedRuns& m_runs;
    bool m_upwards;
};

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
    if (curve.style == DataStyle::Line) {
        // Sparse samples gain nothing from the search.
        if (curve.xIncreasing && columns.increasing() && curve.x.size() >= 4 * static_cast<std::size_t>(layout.m_PlotWidth))
            SweptLine(curve, columns, rows, box, runs).run();
        else
            MergedLine(curve, columns, rows, box, runs).run();
        return;
    }
    ColumnMerge<ClippedRuns> merged(runs, box);
    Trace(curve, columns, rows, merged);
}

std::vector<SampleBlock> SummariseSamples(std::span<const double> y)
{
    std::vector<SampleBlock> blocks;
    blocks.reserve(y.size() / kSamplesPerBlock);
    for (std::size_t start = 0; start + kSamplesPerBlock <= y.size(); start += kSamplesPerBlock) {
        const Extremes e = ScanAny(y.data(), start, start + kSamplesPerBlock);
        blocks.push_back({y[e.lowest], y[e.highest], static_cast<std::uint8_t>(e.lowest - start),
                          static_cast<std::uint8_t>(e.highest - start), e.finite});
    }
    return blocks;
}

bool IsSweep(std::span<const double> x) noexcept
{
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || (i > 0 && x[i] < x[i - 1]))
            return false;
    return true;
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
