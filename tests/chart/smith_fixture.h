#pragma once
// What the Smith chart's tests share: a canvas that records what the
// drawing asks of it, a control made directly and initialised as a host
// would, and reading its picture.

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>

#include "chart/smith/smith_control.h"
#include "fixture.h"

namespace chart_test {

using tarvic::SmithChartDual;

struct RecordedArc {
    chart::PointF centre;
    float radius, start, span;
};

struct RecordedRing {
    chart::PointF centre;
    float inner, outer;
};

class RecordingCanvas final : public chart::SmithCanvas {
public:
    // Texts 6 pixels a character and 13 high, or as metrics measures them.
    explicit RecordingCanvas(const chart::TextMetrics* metrics = nullptr) : m_metrics(metrics) {}
    float textWidth(std::string_view text) const override
    {
        return m_metrics ? m_metrics->textWidth(text) : 6.0f * static_cast<float>(text.size());
    }
    float textHeight(std::string_view text) const override { return m_metrics ? m_metrics->textHeight(text) : 13; }
    void clear(runtime::Colour) override {}
    void circle(chart::PointF centre, float radius, runtime::Colour colour) override
    {
        circles.push_back({centre, radius, 0, 360});
        circleColours.push_back(colour);
    }
    void arc(chart::PointF centre, float radius, float start, float span, runtime::Colour) override
    {
        arcs.push_back({centre, radius, start, span});
    }
    void line(chart::PointF, chart::PointF, runtime::Colour) override {}
    void polyline(std::span<const chart::PointF> points, runtime::Colour colour) override
    {
        polylines.emplace_back(points.begin(), points.end());
        polylineColours.push_back(colour);
    }
    void dot(chart::PointF centre, float, runtime::Colour) override { dots.push_back(centre); }
    void ring(chart::PointF centre, float inner, float outer, runtime::Colour) override
    {
        rings.push_back({centre, inner, outer});
    }
    void text(chart::PointF at, std::string_view text, runtime::Colour colour) override
    {
        texts.emplace_back(text);
        textPlaces.push_back(at);
        textColours.push_back(colour);
    }

    std::vector<RecordedArc> circles;
    std::vector<runtime::Colour> circleColours;
    std::vector<RecordedArc> arcs;
    std::vector<std::vector<chart::PointF>> polylines;
    std::vector<runtime::Colour> polylineColours;
    std::vector<chart::PointF> dots;
    std::vector<RecordedRing> rings;
    std::vector<std::string> texts;
    std::vector<chart::PointF> textPlaces;
    std::vector<runtime::Colour> textColours;

private:
    const chart::TextMetrics* m_metrics;
};

class SmithFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = ComPtr<SmithChartDual>(new chart::SmithChartControl());
        host = chart.as<automation::IControl>(automation::IID_IControl);
        ASSERT_TRUE(host);
        ASSERT_OK(host->InitNew());
    }
    chart::SmithChartControl& impl() { return *static_cast<chart::SmithChartControl*>(chart.get()); }
    void Size(int width, int height) { ASSERT_OK(host->SetBounds(0, 0, width, height)); }
    QImage Picture() { return impl().Widget()->picture().image(); }

    template <class T>
    T Read(HRESULT (SmithChartDual::*getter)(T*))
    {
        T value{};
        EXPECT_OK((chart.get()->*getter)(&value));
        return value;
    }

    ComPtr<SmithChartDual> chart;
    ComPtr<automation::IControl> host;
};

inline QColor PixelAt(const QImage& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

inline bool IsBackground(const QColor& colour)
{
    return colour == QColor(255, 255, 255);
}

} // namespace chart_test
