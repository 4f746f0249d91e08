// The picture surface keeps the frame, grid and axes it drew and puts them
// back when the next drawing shows the same; these tests hold every drawing
// to the pixels of a fresh surface, whatever changed in between.
#include "chart/plot/qimage_surface.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/plot/data_drawing.h"
#include "chart/plot/layout.h"
#include "chart/plot/rendering.h"
#include "recording_surface.h"

namespace chart {
namespace {

using test_support::Axis;
using test_support::CurveList;

struct Chart {
    int width = 300;
    int height = 200;
    GridSettings grid;
    std::vector<AxisSettings> xAxes{Axis(0, 3, 0.5, "x"), Axis(0, 1000, 250, "f")};
    std::vector<AxisSettings> yAxes{Axis(-1, 1, 0.5, "y"), Axis(-10, 10, 5, "U", "0.0")};
    double phase = 0;

    Chart()
    {
        grid.m_FrameVisible = runtime::VTrue;
        grid.m_GridVisible = runtime::VTrue;
        grid.m_GridScaleLeft = 0;
        grid.m_GridScaleRight = 3;
        grid.m_Griddx = 0.5;
        grid.m_GridScaleBottom = -1;
        grid.m_GridScaleTop = 1;
        grid.m_Griddy = 0.25;
    }
};

// Lays the chart out on the surface, samples a sine in every column and
// draws it; returns the tolerant drawing's first fault.
std::string Draw(QImageSurface& surface, const Chart& chart)
{
    if (surface.width() != static_cast<float>(chart.width) || surface.height() != static_cast<float>(chart.height))
        surface.resize(chart.width, chart.height);
    PlotLayout layout;
    AxisMeasures measures;
    ComputeLayout(layout, measures, chart.xAxes, chart.yAxes, surface, static_cast<float>(chart.width),
                  static_cast<float>(chart.height));
    CurveList curves;
    std::vector<double> rows;
    for (int j = 0; j < layout.m_PlotWidth; ++j)
        rows.push_back(layout.m_MarginTop + layout.m_PlotHeight / 2.0 +
                       layout.m_PlotHeight / 3.0 * std::sin(chart.phase + j / 20.0));
    curves.curves = {{true, runtime::rgb(200, 0, 0), rows}};
    return DrawGraphicsTolerant(surface, {layout, measures, chart.grid, chart.xAxes, chart.yAxes, curves});
}

QImage Fresh(const Chart& chart)
{
    QImageSurface surface;
    Draw(surface, chart);
    return surface.image();
}

struct Change {
    const char* name;
    std::function<void(Chart&)> apply;
};

const Change kChanges[] = {
    {"curve_only", [](Chart& c) { c.phase = 1.5; }},
    {"size", [](Chart& c) { c.width = 320; }},
    {"height", [](Chart& c) { c.height = 180; }},
    {"frame_hidden", [](Chart& c) { c.grid.m_FrameVisible = runtime::VFalse; }},
    {"grid_hidden", [](Chart& c) { c.grid.m_GridVisible = runtime::VFalse; }},
    {"grid_dx", [](Chart& c) { c.grid.m_Griddx = 0.75; }},
    {"grid_dy", [](Chart& c) { c.grid.m_Griddy = 0.5; }},
    {"grid_left", [](Chart& c) { c.grid.m_GridScaleLeft = -0.25; }},
    {"grid_right", [](Chart& c) { c.grid.m_GridScaleRight = 2; }},
    {"grid_top", [](Chart& c) { c.grid.m_GridScaleTop = 2; }},
    {"grid_bottom", [](Chart& c) { c.grid.m_GridScaleBottom = -0.5; }},
    {"y_low", [](Chart& c) { c.yAxes[0].low = -2; }},
    {"y_high", [](Chart& c) { c.yAxes[1].high = 20; }},
    {"y_step", [](Chart& c) { c.yAxes[0].step = 0.25; }},
    {"y_label", [](Chart& c) { c.yAxes[1].label = "V"; }},
    {"y_format", [](Chart& c) { c.yAxes[1].textFormat = "0.00"; }},
    {"x_low", [](Chart& c) { c.xAxes[1].low = 100; }},
    {"x_step", [](Chart& c) { c.xAxes[0].step = 1; }},
    {"x_label", [](Chart& c) { c.xAxes[0].label = "t"; }},
    {"axis_added", [](Chart& c) { c.yAxes.push_back(Axis(0, 5, 1, "I")); }},
    {"axis_removed", [](Chart& c) { c.xAxes.pop_back(); }},
    {"no_axes", [](Chart& c) { c.xAxes.clear(), c.yAxes.clear(); }},
};

class KeptBackground : public ::testing::TestWithParam<Change> {};

TEST_P(KeptBackground, EveryDrawingHasTheFreshPixels)
{
    const Chart before;
    Chart after;
    GetParam().apply(after);
    QImageSurface surface;
    // The third drawing of each puts back the background the second kept,
    // which a change of scales must not.
    const Chart* const order[] = {&before, &before, &before, &after, &after, &after, &before};
    for (const Chart* chart : order) {
        Draw(surface, *chart);
        ASSERT_EQ(surface.image(), Fresh(*chart)) << (chart == &before ? "before" : "after");
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptBackground, ::testing::ValuesIn(kChanges), test_support::CaseName<Change>);

// Measured data, markers and their captions change at every drawing on a
// picture of many tiles: each drawing puts back the tiles the one before
// wrote, and shows what a fresh surface shows.
TEST(KeptBackgroundData, EveryDrawingOfNewDataHasTheFreshPixels)
{
    Chart chart;
    chart.width = 700;
    chart.height = 420;
    std::mt19937 random(11);
    const auto draw = [&](QImageSurface& surface, int frame) {
        std::mt19937 frameRandom(static_cast<unsigned>(frame));
        std::vector<std::vector<double>> xs;
        std::vector<std::vector<double>> ys;
        std::vector<DataCurveView> curves;
        for (int c = 0; c < 3; ++c) {
            const std::size_t count = 2 + frameRandom() % 60;
            std::vector<double> x;
            std::vector<double> y;
            // Now and then beyond the scales, not a number or endless.
            for (std::size_t i = 0; i < count; ++i) {
                x.push_back(std::uniform_real_distribution<double>(-0.5, 3.5)(frameRandom));
                const auto kind = frameRandom() % 20;
                y.push_back(kind == 0   ? std::numeric_limits<double>::quiet_NaN()
                            : kind == 1 ? std::numeric_limits<double>::infinity()
                                        : std::uniform_real_distribution<double>(-1.3, 1.3)(frameRandom));
            }
            xs.push_back(std::move(x));
            ys.push_back(std::move(y));
        }
        for (std::size_t c = 0; c < xs.size(); ++c)
            curves.push_back({xs[c], ys[c], runtime::rgb(0, 80 * static_cast<int>(c), 200), 1 + 2 * (frame % 2),
                              static_cast<DataStyle>((frame + static_cast<int>(c)) % 3), -1, 1, false});
        const std::string captions[] = {"M1", "резонанс", ""};
        std::vector<MarkerView> markers;
        for (const std::string& caption : captions)
            markers.push_back({std::uniform_real_distribution<double>(0, 3)(frameRandom), runtime::rgb(0, 150, 0),
                               caption});
        const DataView data{0, 3, curves, markers};
        if (surface.width() != static_cast<float>(chart.width))
            surface.resize(chart.width, chart.height);
        PlotLayout layout;
        AxisMeasures measures;
        ComputeLayout(layout, measures, chart.xAxes, chart.yAxes, surface, static_cast<float>(chart.width),
                      static_cast<float>(chart.height));
        const CurveList none;
        ChartView view{layout, measures, chart.grid, chart.xAxes, chart.yAxes, none};
        view.data = &data;
        DrawGraphicsTolerant(surface, view);
        return surface.image();
    };
    QImageSurface kept;
    for (int frame = 0; frame < 40; ++frame) {
        const int shown = static_cast<int>(random() % 1000);
        const QImage drawn = draw(kept, shown);
        QImageSurface fresh;
        ASSERT_EQ(drawn, draw(fresh, shown)) << "frame " << frame;
    }
}

TEST(KeptBackgroundFaults, AGridThatFailsFailsAtEveryDrawing)
{
    Chart chart;
    chart.grid.m_Griddx = 0;
    QImageSurface surface;
    const std::string first = Draw(surface, chart);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Draw(surface, chart), first);
    EXPECT_EQ(surface.image(), Fresh(chart));
}

TEST(KeptBackgroundFaults, NeverWritesIntoAPictureAlreadyHandedOut)
{
    const Chart before;
    Chart after;
    after.phase = 2;
    QImageSurface surface;
    Draw(surface, before);
    Draw(surface, before);
    const QImage handedOut = surface.image();
    const QImage copy = handedOut.copy();
    Draw(surface, after);
    EXPECT_EQ(handedOut, copy);
    EXPECT_EQ(surface.image(), Fresh(after));
}

} // namespace
} // namespace chart
