#include "chart/plot/rendering.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "chart/plot/layout.h"
#include "recording_surface.h"
#include "runtime/error.h"

namespace chart {
namespace {

using test_support::Axis;
using test_support::Call;
using test_support::CallKind;
using test_support::CurveList;
using test_support::RecordingSurface;

constexpr runtime::Colour kGrey = runtime::rgb(192, 192, 192);
constexpr runtime::Colour kBlack = 0;
constexpr runtime::Colour kRed = runtime::rgb(255, 0, 0);
constexpr runtime::Colour kBlue = runtime::rgb(0, 0, 255);

template <typename Action>
runtime::ErrorKind ErrorOf(Action&& action)
{
    try {
        action();
    } catch (const runtime::RuntimeError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no run-time error";
    return runtime::ErrorKind::InvalidArgument;
}

// A plot area of 101 x 101 pixels at (31, 10) with room for one Y and one X
// axis: the surface is 31 + 101 + 16 pixels wide and 10 + 101 + 18 high.
// The bottom row is 110.
class ChartFixture : public ::testing::Test {
protected:
    PlotLayout layout{31, 10, 16, 18, 101, 101};
    GridSettings grid;
    std::vector<AxisSettings> xAxes;
    std::vector<AxisSettings> yAxes;
    CurveList curves;
    RecordingSurface surface{148, 129};

    // The axes measured as the layout measures them.
    mutable AxisMeasures measures;

    ChartView view() const
    {
        measures = MeasureAxes(xAxes, yAxes, surface);
        return {layout, measures, grid, xAxes, yAxes, curves};
    }
    void draw() { DrawGraphics(surface, view()); }

    std::vector<Call> textsDrawn() const { return surface.callsOf(CallKind::Text); }
    std::vector<Call> linesIn(runtime::Colour colour) const
    {
        std::vector<Call> found;
        for (const Call& call : surface.callsOf(CallKind::Line))
            if (call.colour == colour)
                found.push_back(call);
        return found;
    }
    // One letter per layer in drawing order: C clear, F frame, G grid, A axes,
    // then the curves' colours as r or b.
    std::string layers() const
    {
        std::string order;
        for (const Call& call : surface.calls) {
            char layer = 0;
            if (call.kind == CallKind::Clear)
                layer = 'C';
            else if (call.kind == CallKind::Rectangle)
                layer = 'F';
            else if (call.kind == CallKind::SetColour)
                continue;
            else if (call.colour == kGrey)
                layer = 'G';
            else if (call.colour == kBlack)
                layer = 'A';
            else
                layer = call.colour == kRed ? 'r' : 'b';
            if (order.empty() || order.back() != layer)
                order += layer;
        }
        return order;
    }
};

TEST_F(ChartFixture, LeavesAClearedSurfaceWithoutFrameGridAxesOrCurves)
{
    draw();
    EXPECT_EQ(layers(), "C");
}

TEST_F(ChartFixture, DrawsTheLayersInFixedOrder)
{
    grid.m_FrameVisible = runtime::VTrue;
    grid.m_GridVisible = runtime::VTrue;
    xAxes = {Axis(0, 10, 2)};
    yAxes = {Axis(0, 1, 0.25)};
    curves.curves = {{true, kRed, std::vector<double>(101, 50)}, {true, kBlue, std::vector<double>(101, 60)}};
    draw();
    EXPECT_EQ(layers(), "CFGArb");
    const Call frame = surface.callsOf(CallKind::Rectangle).at(0);
    EXPECT_EQ(frame.points[0], (PointF{31, 10}));
    EXPECT_EQ(frame.points[1], (PointF{131, 110}));
    EXPECT_EQ(frame.colour, kGrey);
    // The last curve's colour stays current.
    EXPECT_EQ(surface.drawColor(), kBlue);
}

TEST_F(ChartFixture, SkipsCurvesWithoutFormula)
{
    curves.curves = {{false, kRed, std::vector<double>(101, 50)}, {true, kBlue, std::vector<double>(101, 60)}};
    draw();
    EXPECT_EQ(layers(), "Cb");
}

TEST_F(ChartFixture, PutsYValueTextsCentredOnTheirTicksRightOfTheAxisLine)
{
    yAxes = {Axis(0, 1, 0.25, "U")};
    draw();
    const std::vector<Call> texts = textsDrawn();
    ASSERT_EQ(texts.size(), 6U);
    const char* expectedTexts[] = {"0", "0.25", "0.5", "0.75", "1", "U"};
    // Tick rows 110, 85, 60, 35, 10; a text 13 high is raised by 6.
    const PointF expectedAt[] = {{20, 104}, {2, 79}, {8, 54}, {2, 29}, {20, 4}, {25, 2}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, expectedTexts[i]);
        EXPECT_EQ(texts[i].points[0], expectedAt[i]) << texts[i].text;
        EXPECT_EQ(texts[i].colour, kBlack);
    }
    const std::vector<Call> lines = linesIn(kBlack);
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0].points[0], (PointF{31, 10}));
    EXPECT_EQ(lines[0].points[1], (PointF{31, 111}));
    EXPECT_EQ(lines[1].points[0], (PointF{28, 110}));
    EXPECT_EQ(lines[1].points[1], (PointF{31, 110}));
    EXPECT_EQ(lines[5].points[0], (PointF{28, 10}));
}

TEST_F(ChartFixture, CountsYValueTextsThatFitTheRange)
{
    yAxes = {Axis(0, 1, 0.3)};
    draw();
    std::vector<std::string> texts;
    for (const Call& call : textsDrawn())
        if (!call.text.empty())
            texts.push_back(call.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.3", "0.6", "0.9"}));
}

TEST_F(ChartFixture, EndsFormattedYTextsAtTheSameColumnAsPlainOnes)
{
    yAxes = {Axis(0, 1, 0.5, {}, "0.00")};
    draw();
    const Call first = textsDrawn().at(0);
    EXPECT_EQ(first.text, "0.00");
    EXPECT_EQ(first.points[0].x + 24, 31 - 5);
}

TEST_F(ChartFixture, PutsXTicksOnEveryStepUpToTheRightEdge)
{
    xAxes = {Axis(0, 10, 2, "f")};
    draw();
    const std::vector<Call> lines = linesIn(kBlack);
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_EQ(lines[0].points[0], (PointF{31, 110}));
    EXPECT_EQ(lines[0].points[1], (PointF{132, 110}));
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(31 + 20 * i);
        EXPECT_EQ(lines[1 + static_cast<std::size_t>(i)].points[0], (PointF{x, 110}));
        EXPECT_EQ(lines[1 + static_cast<std::size_t>(i)].points[1], (PointF{x, 114}));
    }
    const std::vector<Call> texts = textsDrawn();
    ASSERT_EQ(texts.size(), 7U);
    EXPECT_EQ(texts[0].points[0], (PointF{27, 114}));
    EXPECT_EQ(texts[5].text, "10");
    EXPECT_EQ(texts[5].points[0], (PointF{124, 114}));
    // The label follows half the last value text.
    EXPECT_EQ(texts[6].text, "f");
    EXPECT_EQ(texts[6].points[0], (PointF{132 + 6 + 2, 106}));
}

TEST_F(ChartFixture, PlacesAnXLabelAfterTheLastTextOfAnEarlierAxis)
{
    yAxes = {Axis(0, 1, 0.25)};
    xAxes = {Axis(0, 10, -2, "f")};
    draw();
    const Call label = textsDrawn().back();
    EXPECT_EQ(label.text, "f");
    EXPECT_EQ(label.points[0], (PointF{132 + 3 + 2, 106}));
}

TEST_F(ChartFixture, DrawsOnlyLineAndLabelForANegativeStep)
{
    yAxes = {Axis(0, 1, -0.25, "U")};
    xAxes = {Axis(0, 10, -2, "f")};
    draw();
    EXPECT_EQ(linesIn(kBlack).size(), 2U);
    const std::vector<Call> texts = textsDrawn();
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].text, "U");
    EXPECT_EQ(texts[1].text, "f");
}

TEST_F(ChartFixture, StandsFurtherAxesBesideAndBelowTheFirst)
{
    yAxes = {Axis(0, 1, -1), Axis(0, 1, -1)};
    xAxes = {Axis(0, 1, -1), Axis(0, 1, -1)};
    yAxes[0].label = std::string(10, 'w');  // 60 wide: the axis takes 62
    draw();
    const std::vector<Call> lines = linesIn(kBlack);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0].points[0].x, 31);
    EXPECT_EQ(lines[1].points[0].x, 31 - 62);
    EXPECT_EQ(lines[2].points[0].y, 110);
    EXPECT_EQ(lines[3].points[0].y, 110 + 18);
}

TEST_F(ChartFixture, StartsGridLinesAtTheLeftAndBottomEdges)
{
    grid.m_GridVisible = runtime::VTrue;
    grid.m_Griddx = 3;
    draw();
    const std::vector<Call> lines = linesIn(kGrey);
    ASSERT_EQ(lines.size(), 7U + 21U);
    // -10, -7, ..., 8 at 5 columns per unit; none on the right edge.
    for (std::size_t i = 0; i < 7; ++i) {
        const float x = 31 + 15 * static_cast<float>(i);
        EXPECT_EQ(lines[i].points[0], (PointF{x, 10}));
        EXPECT_EQ(lines[i].points[1], (PointF{x, 111}));
    }
    EXPECT_EQ(lines[7].points[0], (PointF{31, 110}));
    EXPECT_EQ(lines[7].points[1], (PointF{132, 110}));
    EXPECT_EQ(lines.back().points[0], (PointF{31, 10}));
}

TEST_F(ChartFixture, IgnoresAZeroGridStepWhileTheGridIsHidden)
{
    grid.m_Griddx = 0;
    EXPECT_NO_THROW(draw());
}

struct FaultCase {
    const char* name;
    GridSettings grid;
    std::vector<AxisSettings> yAxes;
    std::vector<AxisSettings> xAxes;
    runtime::ErrorKind kind;
    // The layers on the surface when the error arrives.
    const char* layers;
    std::size_t blackLines;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

GridSettings VisibleGrid(double left, double right, double dx, double dy)
{
    GridSettings grid;
    grid.m_GridVisible = runtime::VTrue;
    grid.m_GridScaleLeft = left;
    grid.m_GridScaleRight = right;
    grid.m_Griddx = dx;
    grid.m_Griddy = dy;
    return grid;
}

class DrawingFaultTest : public ChartFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DrawingFaultTest, StopsWhereTheFaultIsMetKeepingWhatWasDrawn)
{
    const FaultCase& c = GetParam();
    grid = c.grid;
    yAxes = c.yAxes;
    xAxes = c.xAxes;
    curves.curves = {{true, kRed, std::vector<double>(101, 50)}};
    EXPECT_EQ(ErrorOf([&] { draw(); }), c.kind);
    EXPECT_EQ(layers(), c.layers);
    EXPECT_EQ(linesIn(kBlack).size(), c.blackLines);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DrawingFaultTest,
    ::testing::Values(
        FaultCase{"ZeroGriddx", VisibleGrid(-10, 10, 0, 1), {Axis(0, 1, 1)}, {}, runtime::ErrorKind::DivisionByZero,
                  "C", 0},
        // The vertical lines are drawn before the horizontal direction fails.
        FaultCase{"ZeroGriddy", VisibleGrid(-10, 10, 1, 0), {}, {}, runtime::ErrorKind::DivisionByZero, "CG", 0},
        FaultCase{"EqualGridEnds", VisibleGrid(4, 4, 1, 1), {}, {}, runtime::ErrorKind::DivisionByZero, "C", 0},
        FaultCase{"ZeroDy", {}, {Axis(0, 1, 0)}, {Axis(0, 1, 1)}, runtime::ErrorKind::DivisionByZero, "C", 0},
        FaultCase{"NaNStep", {}, {Axis(0, 1, std::numeric_limits<double>::quiet_NaN())}, {},
                  runtime::ErrorKind::Overflow, "C", 0},
        // Equal ends fail right after the axis line.
        FaultCase{"EqualYEnds", {}, {Axis(1, 1, 1)}, {Axis(0, 1, 1)}, runtime::ErrorKind::DivisionByZero, "CA", 1},
        FaultCase{"ZeroDxAfterAGoodYAxis", {}, {Axis(0, 1, 1)}, {Axis(0, 1, 0)}, runtime::ErrorKind::DivisionByZero,
                  "CA", 3},
        FaultCase{"EqualXEnds", {}, {}, {Axis(2, 2, 1), Axis(0, 1, 1)}, runtime::ErrorKind::DivisionByZero, "CA", 1}),
    test_support::CaseName<FaultCase>);

TEST_F(ChartFixture, DrawsAxesButNoCurvesOnADegeneratePlot)
{
    for (std::int16_t size : {std::int16_t{1}, std::int16_t{0}, std::int16_t{-5}}) {
        SCOPED_TRACE(size);
        for (bool narrow : {true, false}) {
            layout = {31, 10, 16, 18, narrow ? size : std::int16_t{101}, narrow ? std::int16_t{101} : size};
            surface.calls.clear();
            yAxes = {Axis(0, 1, 1)};
            curves.curves = {{true, kRed, {}}};
            draw();
            EXPECT_EQ(layers(), "CA");
        }
    }
}

TEST_F(ChartFixture, DrawsCurvesOnAPlotWiderThan4095Columns)
{
    layout = {0, 0, 0, 0, 5000, 100};
    surface = RecordingSurface(5000, 100);
    curves.curves = {{true, kRed, std::vector<double>(5000, 50)}};
    draw();
    const std::vector<Call> runs = surface.callsOf(CallKind::Polyline);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].points.size(), 5000U);
    EXPECT_EQ(runs[0].points.back(), (PointF{4999, 50}));
}

TEST_F(ChartFixture, ReportsACurveWithTooFewPoints)
{
    curves.curves = {{true, kRed, std::vector<double>(100, 50)}};
    EXPECT_EQ(ErrorOf([&] { draw(); }), runtime::ErrorKind::OutOfRange);
}

TEST_F(ChartFixture, ToleratesFaultsBySkippingTheFaultyParts)
{
    grid = VisibleGrid(-10, 10, 0, 1);
    yAxes = {Axis(0, 1, 0, "bad"), Axis(0, 1, 1)};
    xAxes = {Axis(0, 1, 1)};
    curves.curves = {{true, kRed, {}}, {true, kBlue, std::vector<double>(101, 50)}};
    const std::string fault = DrawGraphicsTolerant(surface, view());
    EXPECT_EQ(fault.rfind("Division by zero", 0), 0U) << fault;
    EXPECT_EQ(layers(), "CGAb");
    EXPECT_EQ(linesIn(kGrey).size(), 21U);
    // The good Y axis stands where the layout would have put it had the bad one
    // no columns: on the plot's left edge.
    const std::vector<Call> lines = linesIn(kBlack);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].points[0], (PointF{31, 10}));
    EXPECT_EQ(lines.size(), 3U + 3U);
}

TEST_F(ChartFixture, KeepsTheColumnsOfAnAxisThatFailsAfterItsLine)
{
    yAxes = {Axis(1, 1, 1), Axis(0, 1, 1)};
    EXPECT_FALSE(DrawGraphicsTolerant(surface, view()).empty());
    const std::vector<Call> lines = linesIn(kBlack);
    ASSERT_EQ(lines.size(), 1U + 3U);
    EXPECT_EQ(lines[1].points[0].x, 31 - AxisYWidth(yAxes[0], surface));
}

// Drawing writes the texts and takes the columns the layout measured, and
// only for the settings they were measured from: without them (or with
// measures of other settings) it measures the axes itself, to the same
// picture.
TEST_F(ChartFixture, DrawsFromTheMeasuresOfTheseAxesOnly)
{
    yAxes = {Axis(0, 1, 0.25, "U"), Axis(-5, 5, 2.5, {}, "0.0")};
    xAxes = {Axis(0, 10, 2, "f"), Axis(0, 1, 0.5)};
    draw();
    const std::vector<Call> measured = surface.calls;

    AxisMeasures none;
    AxisMeasures stale = MeasureAxes(xAxes, yAxes, surface);
    stale.y[0]->settings.step = 0.5;
    stale.x[1]->settings.label = "t";
    for (const AxisMeasures* other : {&none, &stale}) {
        surface.calls.clear();
        DrawGraphics(surface, {layout, *other, grid, xAxes, yAxes, curves});
        ASSERT_EQ(surface.calls.size(), measured.size());
        for (std::size_t i = 0; i < measured.size(); ++i) {
            EXPECT_EQ(surface.calls[i].text, measured[i].text) << i;
            EXPECT_EQ(surface.calls[i].points, measured[i].points) << i;
        }
    }

    // A measure is what the drawing shows, whatever it holds.
    AxisMeasures marked = MeasureAxes(xAxes, yAxes, surface);
    marked.y[0]->texts[0] = "zero";
    surface.calls.clear();
    DrawGraphics(surface, {layout, marked, grid, xAxes, yAxes, curves});
    EXPECT_EQ(textsDrawn().at(0).text, "zero");
}

TEST_F(ChartFixture, ReportsNoFaultWhenTolerantDrawingSucceeds)
{
    yAxes = {Axis(0, 1, 0.25)};
    EXPECT_EQ(DrawGraphicsTolerant(surface, view()), "");
}

// A plot area of 8 columns from column 10 and rows 10 (top) to 30 (bottom).
class CurveTest : public ::testing::Test {
protected:
    PlotLayout layout{10, 10, 0, 0, 8, 21};
    RecordingSurface surface{18, 31};

    void drawCurve(const std::vector<double>& points)
    {
        layout.m_PlotWidth = static_cast<std::int16_t>(points.size());
        DrawCurve(surface, layout, kRed, points);
    }
    // The segments an ordinary drawing of these clamped rows gives.
    static std::vector<std::pair<PointF, PointF>> Ordinary(const std::vector<float>& rows)
    {
        std::vector<std::pair<PointF, PointF>> segments;
        for (std::size_t j = 1; j < rows.size(); ++j)
            segments.push_back({{static_cast<float>(9 + j), rows[j - 1]}, {static_cast<float>(10 + j), rows[j]}});
        return segments;
    }
};

TEST_F(CurveTest, DrawsAnOrdinaryCurveAsOneRunInItsColour)
{
    drawCurve({12, 14.5, 16, 20, 25, 22, 18, 15});
    const std::vector<Call> runs = surface.callsOf(CallKind::Polyline);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].colour, kRed);
    EXPECT_EQ(surface.drawnSegments(), Ordinary({12, 14.5, 16, 20, 25, 22, 18, 15}));
}

TEST_F(CurveTest, DrawsNothingForACurveAboveOrBelowThePlot)
{
    drawCurve({9, 5, -100, 9.99});
    drawCurve({31, 40, 1e9, 30.5});
    EXPECT_TRUE(surface.drawnSegments().empty());
}

TEST_F(CurveTest, CutsACurveAtTheEdges)
{
    drawCurve({20, 15, 5, 0, 5, 20, 40, 50});
    const std::vector<std::pair<PointF, PointF>> expected = {
        {{10, 20}, {11, 15}}, {{11, 15}, {12, 10}}, {{14, 10}, {15, 20}}, {{15, 20}, {16, 30}}};
    EXPECT_EQ(surface.drawnSegments(), expected);
}

TEST_F(CurveTest, TakesANaNSampleForAboveTheTop)
{
    drawCurve({20, std::numeric_limits<double>::quiet_NaN(), 20, 20});
    EXPECT_EQ(surface.drawnSegments(), Ordinary({20, 10, 20, 20}));
}

TEST_F(CurveTest, ShowsAPoleOnlyForAJumpOfMoreThanTenRows)
{
    struct Case {
        std::vector<double> points;
        bool pole;
        float leftEnd, rightEnd;
    };
    const Case cases[] = {
        // Falling, jumping up, falling again.
        {{20, 22, 24, 14, 16, 18}, false, 0, 0},
        {{20, 22, 24, 13.5, 15.5, 17.5}, true, 30, 10},
        // Rising, jumping down, rising again.
        {{20, 18, 16, 26, 24, 22}, false, 0, 0},
        {{20, 18, 16, 26.5, 24.5, 22.5}, true, 10, 30},
        // A jump up after a rise is no pole.
        {{28, 26, 24, 12, 14, 16}, false, 0, 0},
    };
    for (const Case& c : cases) {
        surface.calls.clear();
        drawCurve(c.points);
        const std::vector<Call> lines = surface.callsOf(CallKind::Line);
        const std::vector<float> rows(c.points.begin(), c.points.end());
        if (!c.pole) {
            EXPECT_TRUE(lines.empty()) << c.points[3];
            EXPECT_EQ(surface.drawnSegments(), Ordinary(rows)) << c.points[3];
            continue;
        }
        ASSERT_EQ(lines.size(), 2U) << c.points[3];
        EXPECT_EQ(lines[0].points[0], (PointF{12, rows[2]}));
        EXPECT_EQ(lines[0].points[1], (PointF{12, c.leftEnd}));
        EXPECT_EQ(lines[1].points[0], (PointF{13, rows[3]}));
        EXPECT_EQ(lines[1].points[1], (PointF{13, c.rightEnd}));
        EXPECT_EQ(surface.drawnSegments().size(), 2U + 2U + 2U) << "two ordinary segments each side";
    }
}

TEST_F(CurveTest, ShowsTheBranchesOfOneOverXInNeighbouringColumns)
{
    // y = 1/x over -1 .. 1 on a scale of -20 .. 20, sampled across x = 0.
    layout = {10, 10, 0, 0, 20, 41};
    const ScaleMap rows = VerticalMap(layout, -20, 20);
    std::vector<double> points;
    for (int c = 0; c < 20; ++c)
        points.push_back(rows(1 / (-1 + (c + 0.5) / 10)));
    DrawCurve(surface, layout, kRed, points);
    const std::vector<Call> lines = surface.callsOf(CallKind::Line);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].points[0].x, 19);
    EXPECT_EQ(lines[0].points[1], (PointF{19, 50}));
    EXPECT_EQ(lines[1].points[0].x, 20);
    EXPECT_EQ(lines[1].points[1], (PointF{20, 10}));
    for (const auto& [from, to] : surface.drawnSegments())
        EXPECT_EQ(from.x == 19 && to.x == 20, false) << "a stroke across the pole";
}

TEST_F(CurveTest, DrawsTheFirstAndLastSegmentsAsOrdinaryAcrossAJump)
{
    drawCurve({28, 12, 14, 16, 18, 20, 22, 10});
    EXPECT_TRUE(surface.callsOf(CallKind::Line).empty());
    EXPECT_EQ(surface.drawnSegments(), Ordinary({28, 12, 14, 16, 18, 20, 22, 10}));
}

TEST_F(CurveTest, RaisesOverflowForADifferenceBeyondTheDoubleRange)
{
    EXPECT_EQ(ErrorOf([&] { drawCurve({0, 1e308, -1e308, 0, 0}); }), runtime::ErrorKind::Overflow);
}

} // namespace
} // namespace chart
