#pragma once
// A surface with fixed text metrics that records every call, so layout and
// drawing can be checked call by call without a screen.

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "chart/plot/plot_model.h"
#include "chart/plot/surface.h"

namespace chart {

inline bool operator==(PointF a, PointF b)
{
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, PointF p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

inline bool operator==(const PlotLayout& a, const PlotLayout& b)
{
    return a.m_MarginLeft == b.m_MarginLeft && a.m_MarginTop == b.m_MarginTop && a.m_MarginRight == b.m_MarginRight &&
           a.m_MarginBottom == b.m_MarginBottom && a.m_PlotWidth == b.m_PlotWidth && a.m_PlotHeight == b.m_PlotHeight;
}

inline std::ostream& operator<<(std::ostream& out, const PlotLayout& l)
{
    return out << "ML " << l.m_MarginLeft << " MT " << l.m_MarginTop << " MR " << l.m_MarginRight << " MB "
               << l.m_MarginBottom << " PW " << l.m_PlotWidth << " PH " << l.m_PlotHeight;
}

} // namespace chart

namespace chart::test_support {

// Names the cases of a parameterised test after their name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

// 6 pixels per character and 13 rows per line, unless a text's width is
// given explicitly.
class FixedMetrics final : public TextMetrics {
public:
    static constexpr float kCharWidth = 6;
    static constexpr float kHeight = 13;

    std::map<std::string, float, std::less<>> widths;

    float textWidth(std::string_view text) const override
    {
        if (auto found = widths.find(text); found != widths.end())
            return found->second;
        return kCharWidth * static_cast<float>(text.size());
    }
    float textHeight(std::string_view) const override { return kHeight; }
};

enum class CallKind { Clear, SetColour, Line, Polyline, Rectangle, Text };

struct Call {
    CallKind kind;
    std::vector<PointF> points;
    runtime::Colour colour = 0;
    std::string text;
};

class RecordingSurface final : public Surface {
public:
    RecordingSurface(float width, float height) : m_width(width), m_height(height) {}

    FixedMetrics metrics;
    std::vector<Call> calls;

    float width() const override { return m_width; }
    float height() const override { return m_height; }
    float textWidth(std::string_view text) const override { return metrics.textWidth(text); }
    float textHeight(std::string_view text) const override { return metrics.textHeight(text); }
    void clear() override { calls.push_back({CallKind::Clear, {}, 0, {}}); }
    void setDrawColor(runtime::Colour colour) override
    {
        m_colour = colour;
        calls.push_back({CallKind::SetColour, {}, colour, {}});
    }
    runtime::Colour drawColor() const override { return m_colour; }
    void line(PointF from, PointF to) override { line(from, to, m_colour); }
    void line(PointF from, PointF to, runtime::Colour colour) override
    {
        calls.push_back({CallKind::Line, {from, to}, colour, {}});
    }
    void polyline(std::span<const PointF> points) override
    {
        calls.push_back({CallKind::Polyline, {points.begin(), points.end()}, m_colour, {}});
    }
    void rectangle(PointF corner1, PointF corner2, runtime::Colour colour) override
    {
        calls.push_back({CallKind::Rectangle, {corner1, corner2}, colour, {}});
    }
    void text(PointF position, std::string_view text) override
    {
        calls.push_back({CallKind::Text, {position}, m_colour, std::string(text)});
    }

    std::vector<Call> callsOf(CallKind kind) const
    {
        std::vector<Call> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [kind](const Call& call) { return call.kind == kind; });
        return found;
    }
    // Every segment drawn, with a polyline split into its segments: the
    // pixels a curve covers do not depend on how the calls were grouped.
    std::vector<std::pair<PointF, PointF>> drawnSegments() const
    {
        std::vector<std::pair<PointF, PointF>> found;
        for (const Call& call : calls)
            if (call.kind == CallKind::Line || call.kind == CallKind::Polyline)
                for (std::size_t i = 1; i < call.points.size(); ++i)
                    found.emplace_back(call.points[i - 1], call.points[i]);
        return found;
    }

private:
    float m_width;
    float m_height;
    runtime::Colour m_colour = 0;
};

// Curves given as plain point vectors.
class CurveList final : public CurveSource {
public:
    struct Curve {
        bool formula = true;
        runtime::Colour colour = 0;
        std::vector<double> points;
    };
    std::vector<Curve> curves;

    std::size_t curveCount() const override { return curves.size(); }
    bool hasFormula(std::size_t index) const override { return curves[index].formula; }
    runtime::Colour curveColor(std::size_t index) const override { return curves[index].colour; }
    std::span<const double> curvePoints(std::size_t index) const override { return curves[index].points; }
};

inline AxisSettings Axis(double low, double high, double step, std::string label = {}, std::string format = {})
{
    return {low, high, step, std::move(format), std::move(label)};
}

} // namespace chart::test_support
