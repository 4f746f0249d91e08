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
// or X) is 1, as SmithMap::reflectionOf has it.
Reflection ReflectionAt(std::complex<double> z, double z0)
{
    const double r = z.real(), x = z.imag();
    if (std::isinf(r) || std::isinf(x))
        return {1, 0};
    const double denominator = (r + z0) * (r + z0) + x * x;
    return {((r - z0) * (r + z0) + x * x) / denominator, 2 * x * z0 / denominator};
}

// Qt's raster engine leaves the upper halves of the AVX registers in use
// after it paints, and on processors that keep track of them every SSE
// instruction after that waits on them: the merging loop ran 2.5 times
// slower after a drawing than before one. Clearing them first costs a
// cycle; the lower halves, which the loop's values live in, are kept.
void ClearVectorUpperHalves() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        __asm__ volatile("vzeroupper");
#endif
}

// Writes the polylines of ReduceTrace: the points kept of each run, in
// their order, placed on the picture.
class PolylineWriter {
public:
    PolylineWriter(const SmithMap& map, std::span<const TraceReflection> reflections, TracePolylines& polylines)
        : m_map(map), m_reflections(reflections), m_out(polylines)
    {
        m_out.points.clear();
        m_out.starts.clear();
    }

    // The run's points at these indices (some may repeat), in any order.
    void run(std::array<std::size_t, 6> kept)
    {
        if (!m_lineOpen) {
            m_out.starts.push_back(m_out.points.size());
            m_lineOpen = true;
        }
        if (kept[0] == kept[5]) {
            emit(kept[0]);
            return;
        }
        std::sort(kept.begin(), kept.end());
        emit(kept[0]);
        for (std::size_t k = 1; k < kept.size(); ++k)
            if (kept[k] != kept[k - 1])
                emit(kept[k]);
    }

    void gap() { m_lineOpen = false; }

private:
    void emit(std::size_t index)
    {
        const PixelPoint at = m_map.toPixel(Reflection(m_reflections[index]));
        m_out.points.push_back({PictureCoordinate(at.x), PictureCoordinate(at.y)});
    }

    const SmithMap& m_map;
    std::span<const TraceReflection> m_reflections;
    TracePolylines& m_out;
    bool m_lineOpen = false;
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
    // Stale until the next drawing converts them; the memory is kept for
    // the next sweep, which is mostly as long.
    m_reflections.clear();
    m_reflectionsZ0 = 0;
}

void SmithTrace::useReferenceImpedance(double z0)
{
    if (z0 == m_reflectionsZ0 && m_reflections.size() == m_impedances.size())
        return;
    m_reflections.resize(m_impedances.size());
    for (std::size_t i = 0; i < m_impedances.size(); ++i)
        m_reflections[i] = TraceReflection(ReflectionAt(m_impedances[i], z0));
    m_reflectionsZ0 = z0;
}

void ReduceTrace(const SmithMap& map, std::span<const TraceReflection> reflections, TracePolylines& polylines)
{
    // Half a pixel on the reflection plane: runs are found there, and only
    // the points kept are placed on the picture.
    const float half = static_cast<float>(0.5 / map.radius());
    PolylineWriter writer(map, reflections, polylines);
    ClearVectorUpperHalves();
    const std::size_t count = reflections.size();
    std::size_t i = 0;
    while (i < count) {
        const float anchorX = reflections[i].real(), anchorY = reflections[i].imag();
        if (!std::isfinite(anchorX) || !std::isfinite(anchorY)) {
            writer.gap();
            ++i;
            continue;
        }
        float left = anchorX, right = anchorX, low = anchorY, high = anchorY;
        std::size_t leftmost = i, rightmost = i, lowest = i, highest = i;
        std::size_t j = i + 1;
        for (; j < count; ++j) {
            const float x = reflections[j].real(), y = reflections[j].imag();
            // A point that is no number fails this too and ends the run.
            if (!(std::abs(x - anchorX) <= half && std::abs(y - anchorY) <= half))
                break;
            if (x < left) {
                left = x;
                leftmost = j;
            }
            if (x > right) {
                right = x;
                rightmost = j;
            }
            if (y < low) {
                low = y;
                lowest = j;
            }
            if (y > high) {
                high = y;
                highest = j;
            }
        }
        writer.run({i, leftmost, rightmost, lowest, highest, j - 1});
        i = j;
    }
}

std::optional<std::size_t> NearestTracePoint(const SmithMap& map, std::span<const TraceReflection> reflections,
                                             PixelPoint pointer, double* distance)
{
    // Compared on the reflection plane, where the picture's distances are
    // the same up to the radius.
    const Reflection target = map.toReflection(pointer);
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < reflections.size(); ++i) {
        const double d = std::norm(Reflection(reflections[i]) - target);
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
