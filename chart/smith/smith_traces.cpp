#include "chart/smith/smith_traces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace chart {

namespace {

// Points far off the picture are drawn towards where they lie, no farther
// than this: a float keeps the place, and the painter clips the line.
constexpr double kFarthestPixels = 1e6;

float PictureCoordinate(double value)
{
    return static_cast<float>(std::clamp(value, -kFarthestPixels, kFarthestPixels));
}

// Gamma of R + jX at z0, written out so that a million points convert
// without the general complex division; the open circuit (an infinite R
// or X) is 1, as SmithMap::ReflectionOf has it.
Reflection ReflectionAt(std::complex<double> z, double z0)
{
    const double r = z.real(), x = z.imag();
    if (std::isinf(r) || std::isinf(x))
        return {1, 0};
    const double denominator = (r + z0) * (r + z0) + x * x;
    return {((r - z0) * (r + z0) + x * x) / denominator, 2 * x * z0 / denominator};
}

struct Sample {
    std::size_t index;
    double x, y;
};

// Merges runs of consecutive points that stay within half a pixel of the
// run's first point, and writes the polylines.
class RunMerger {
public:
    explicit RunMerger(TracePolylines& polylines) : m_out(polylines) {}

    void add(std::size_t index, double x, double y)
    {
        if (m_running && std::abs(x - m_first.x) <= 0.5 && std::abs(y - m_first.y) <= 0.5) {
            const Sample sample{index, x, y};
            m_last = sample;
            if (x < m_left.x)
                m_left = sample;
            if (x > m_right.x)
                m_right = sample;
            if (y < m_top.y)
                m_top = sample;
            if (y > m_bottom.y)
                m_bottom = sample;
            return;
        }
        flush();
        m_first = m_last = m_left = m_right = m_top = m_bottom = {index, x, y};
        m_running = true;
    }

    // A point without a place: the polyline ends here.
    void gap()
    {
        flush();
        m_lineOpen = false;
    }

    void finish() { gap(); }

private:
    void flush()
    {
        if (!m_running)
            return;
        m_running = false;
        if (!m_lineOpen) {
            m_out.starts.push_back(m_out.points.size());
            m_lineOpen = true;
        }
        if (m_first.index == m_last.index) {
            emit(m_first);
            return;
        }
        std::array<Sample, 6> kept{m_first, m_left, m_right, m_top, m_bottom, m_last};
        std::sort(kept.begin(), kept.end(), [](const Sample& a, const Sample& b) { return a.index < b.index; });
        std::size_t previous = static_cast<std::size_t>(-1);
        for (const Sample& sample : kept)
            if (sample.index != previous) {
                emit(sample);
                previous = sample.index;
            }
    }

    void emit(const Sample& sample) { m_out.points.push_back({PictureCoordinate(sample.x), PictureCoordinate(sample.y)}); }

    TracePolylines& m_out;
    bool m_running = false;
    bool m_lineOpen = false;
    Sample m_first{}, m_last{}, m_left{}, m_right{}, m_top{}, m_bottom{};
};

} // namespace

SmithTrace::SmithTrace(std::string key, std::span<const double> R, std::span<const double> X,
                       runtime::Colour colour)
    : m_key(std::move(key)), m_colour(colour)
{
    setData(R, X);
}

void SmithTrace::setData(std::span<const double> R, std::span<const double> X)
{
    const std::size_t count = std::min(R.size(), X.size());
    m_impedances.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_impedances[i] = {R[i], X[i]};
    m_reflections.clear();
    m_reflections.shrink_to_fit();
    m_reflectionsZ0 = 0;
}

void SmithTrace::useReferenceImpedance(double z0)
{
    if (z0 == m_reflectionsZ0 && m_reflections.size() == m_impedances.size())
        return;
    m_reflections.resize(m_impedances.size());
    for (std::size_t i = 0; i < m_impedances.size(); ++i)
        m_reflections[i] = ReflectionAt(m_impedances[i], z0);
    m_reflectionsZ0 = z0;
}

void ReduceTrace(const SmithMap& map, std::span<const Reflection> reflections, TracePolylines& polylines)
{
    polylines.points.clear();
    polylines.starts.clear();
    const double cx = map.centreX(), cy = map.centreY(), radius = map.radius();
    RunMerger merger(polylines);
    for (std::size_t i = 0; i < reflections.size(); ++i) {
        const double x = cx + reflections[i].real() * radius;
        const double y = cy - reflections[i].imag() * radius;
        if (std::isfinite(x) && std::isfinite(y))
            merger.add(i, x, y);
        else
            merger.gap();
    }
    merger.finish();
}

std::optional<std::size_t> NearestTracePoint(const SmithMap& map, std::span<const Reflection> reflections,
                                             PixelPoint pointer, double* distance)
{
    // Compared on the reflection plane, where the picture's distances are
    // the same up to the radius.
    const Reflection target = map.ToReflection(pointer);
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < reflections.size(); ++i) {
        const double d = std::norm(reflections[i] - target);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (distance)
        *distance = nearest ? std::sqrt(best) * map.radius() : best;
    return nearest;
}

} // namespace chart
