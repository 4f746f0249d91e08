#include "chart/plot/layout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "recording_surface.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

namespace chart {
namespace {

using test_support::Axis;
using test_support::FixedMetrics;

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

// Texts "0", "0.25", "0.5", "0.75", "1": the widest is 24 pixels.
const AxisSettings kQuarterAxis = Axis(0, 1, 0.25);
const AxisSettings kLabelledQuarterAxis = Axis(0, 1, 0.25, "Volts");
const AxisSettings kTenAxis = Axis(0, 10, 2, "f");
const AxisSettings kWideAxis = Axis(-100, 100, 50, "Hz");

// A layout left over from earlier axes: every field must be recomputed.
constexpr PlotLayout kStale{99, 99, 99, 99, 99, 99};

TEST(StepCount, CountsTheStepsThatFitIncludingTheFirst)
{
    EXPECT_EQ(StepCount(0, 1, 0.25), 5);
    EXPECT_EQ(StepCount(0, 1, 0.3), 4);
    EXPECT_EQ(StepCount(-10, 10, 3), 7);
    EXPECT_EQ(StepCount(0, 1, -0.25), -3);
    EXPECT_EQ(StepCount(5, 5, 1), 1);
    EXPECT_EQ(StepCount(0, 32766, 1), 32767);
}

TEST(StepCount, RaisesForAZeroStepAndForCountsBeyondSixteenBits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double low, high, step;
        runtime::ErrorKind kind;
    };
    const Case cases[] = {
        {0, 1, 0, runtime::ErrorKind::DivisionByZero},
        {0, 0, 0, runtime::ErrorKind::DivisionByZero},
        {nan, 1, 1, runtime::ErrorKind::Overflow},
        {0, inf, 1, runtime::ErrorKind::Overflow},
        {-1e308, 1e308, 1, runtime::ErrorKind::Overflow},
        {0, 1, 1e-5, runtime::ErrorKind::Overflow},
        {0, 32767, 1, runtime::ErrorKind::Overflow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { StepCount(c.low, c.high, c.step); }), c.kind)
            << c.low << " .. " << c.high << " step " << c.step;
}

class ValueTextTest : public ::testing::Test {
protected:
    void TearDown() override { runtime::setDecimalSeparator('.'); }
};

TEST_F(ValueTextTest, FormatsThePlainTextReadBackInTheUsersSeparator)
{
    struct Case {
        char separator;
        double value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {'.', 0.5, "", "0.5"},
        {',', 0.5, "", "0,5"},
        {',', 0.5, "0.00", "0,50"},
        {'.', 0.1 + 0.2, "0.00", "0.30"},
        {'.', -3, "0.0", "-3.0"},
    };
    for (const Case& c : cases) {
        runtime::setDecimalSeparator(c.separator);
        EXPECT_EQ(ValueText(c.value, c.format), c.expected) << c.value << " with '" << c.format << "'";
    }
}

TEST(AxisYWidth, TakesTheWidestValueTextOrTheLabelWhenItIsMoreThanFivePixelsWider)
{
    FixedMetrics metrics;
    metrics.widths["L29"] = 29;
    metrics.widths["L29.5"] = 29.5F;
    metrics.widths["L30.5"] = 30.5F;
    struct Case {
        AxisSettings axis;
        std::int16_t expected;
    };
    const Case cases[] = {
        {kQuarterAxis, 31},
        {Axis(0, 1, 0.25, "Volt"), 31},   // label 24: narrower
        {Axis(0, 1, 0.25, "L29"), 31},    // label - 5 equals the widest text
        {kLabelledQuarterAxis, 32},       // label 30: 25 > 24
        {Axis(0, 1, 0.25, "L29.5"), 31},  // 24.5 rounds to even
        {Axis(0, 1, 0.25, "L30.5"), 33},  // 25.5 rounds to 26
        {Axis(0, 1, 0.3), 25},            // "0.9" is the widest of 4 texts
        {Axis(0, 1, -0.25), 7},           // no value texts
        {Axis(0, 1, 0.25, {}, "0.000"), 37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxisYWidth(c.axis, metrics), c.expected) << "label '" << c.axis.label << "' step " << c.axis.step;
}

TEST(LeftMarginForXAxes, HalvesTheWidestFirstTextWithTiesToEven)
{
    FixedMetrics metrics;
    const AxisSettings axes[] = {Axis(7, 8, 1)};
    EXPECT_EQ(LeftMarginForXAxes({}, metrics), 0);
    metrics.widths["7"] = 25;
    EXPECT_EQ(LeftMarginForXAxes(axes, metrics), 14);
    metrics.widths["7"] = 27;
    EXPECT_EQ(LeftMarginForXAxes(axes, metrics), 16);
}

struct LayoutCase {
    const char* name;
    std::vector<AxisSettings> xAxes;
    std::vector<AxisSettings> yAxes;
    PlotLayout expected;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ComputeLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ComputeLayoutTest, SetsMarginsAndPlotSize)
{
    const LayoutCase& c = GetParam();
    FixedMetrics metrics;
    PlotLayout layout = kStale;
    ComputeLayout(layout, c.xAxes, c.yAxes, metrics, 200, 150);
    EXPECT_EQ(layout, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ComputeLayoutTest,
    ::testing::Values(
        LayoutCase{"NoAxes", {}, {}, {0, 0, 0, 0, 200, 150}},
        LayoutCase{"OneYAxis", {}, {kQuarterAxis}, {31, 10, 0, 5, 169, 135}},
        LayoutCase{"TwoYAxesOneLabelled", {}, {kQuarterAxis, kLabelledQuarterAxis}, {63, 20, 0, 5, 137, 125}},
        LayoutCase{"OneXAxis", {kTenAxis}, {}, {5, 0, 16, 18, 179, 132}},
        // First texts "0" and "-100", last "10" and "100", labels "f" and "Hz".
        LayoutCase{"TwoXAxes", {kTenAxis, kWideAxis}, {}, {14, 0, 25, 36, 161, 114}},
        LayoutCase{"BothKinds", {kTenAxis}, {kQuarterAxis}, {31, 10, 16, 18, 153, 122}},
        // Measured as "0.00" and "10.00", not "0" and "10".
        LayoutCase{"FormattedXTexts", {Axis(0, 10, 2, {}, "0.00")}, {}, {14, 0, 19, 18, 167, 132}},
        // The first X text needs more than the Y axes take.
        LayoutCase{"XTextWiderThanYAxes", {Axis(-1000000, 0, 1)}, {Axis(0, 1, -1)}, {26, 10, 7, 18, 167, 122}}),
    test_support::CaseName<LayoutCase>);

TEST(ComputeLayout, ReturnsToTheXOnlyMarginsWhenTheYAxesAreDeleted)
{
    FixedMetrics metrics;
    PlotLayout layout;
    const AxisSettings xAxes[] = {kTenAxis};
    const AxisSettings yAxes[] = {kLabelledQuarterAxis};
    ComputeLayout(layout, xAxes, yAxes, metrics, 200, 150);
    ComputeLayout(layout, xAxes, {}, metrics, 200, 150);
    EXPECT_EQ(layout, (PlotLayout{5, 0, 16, 18, 179, 132}));
    ComputeLayout(layout, {}, {}, metrics, 200, 150);
    EXPECT_EQ(layout, (PlotLayout{0, 0, 0, 0, 200, 150}));
}

TEST(ComputeLayout, GivesANegativePlotSizeWithoutErrorWhenTheControlIsSmall)
{
    FixedMetrics metrics;
    PlotLayout layout;
    const AxisSettings xAxes[] = {kTenAxis};
    const AxisSettings yAxes[] = {kQuarterAxis};
    ComputeLayout(layout, xAxes, yAxes, metrics, 20, 10);
    EXPECT_EQ(layout.m_PlotWidth, 20 - 31 - 16);
    EXPECT_EQ(layout.m_PlotHeight, 10 - 18 - 10);
}

TEST(ComputeLayout, StopsAtAZeroStepKeepingTheFieldsWrittenBefore)
{
    FixedMetrics metrics;
    PlotLayout layout = kStale;
    layout.m_PlotWidth = 77;
    layout.m_PlotHeight = 66;
    const AxisSettings xAxes[] = {kTenAxis};
    const AxisSettings yAxes[] = {kLabelledQuarterAxis, Axis(0, 1, 0, "second"), kQuarterAxis};
    EXPECT_EQ(ErrorOf([&] { ComputeLayout(layout, xAxes, yAxes, metrics, 200, 150); }),
              runtime::ErrorKind::DivisionByZero);
    EXPECT_EQ(layout, (PlotLayout{32, 20, 16, 0, 77, 66}));
}

TEST(ComputeLayout, RaisesOverflowForTooManyValueTexts)
{
    FixedMetrics metrics;
    PlotLayout layout;
    const AxisSettings yAxes[] = {Axis(0, 1, 1e-5)};
    EXPECT_EQ(ErrorOf([&] { ComputeLayout(layout, {}, yAxes, metrics, 200, 150); }), runtime::ErrorKind::Overflow);
    EXPECT_EQ(layout.m_PlotWidth, 0);
}

TEST(ScaleMap, SpansThePlotAreaEdgeToEdge)
{
    const PlotLayout layout{10, 20, 0, 0, 101, 51};
    const ScaleMap horizontal = HorizontalMap(layout, 0, 10);
    EXPECT_EQ(horizontal(0), 10);
    EXPECT_EQ(horizontal(10), 110);
    EXPECT_EQ(horizontal(5), 60);
    const ScaleMap vertical = VerticalMap(layout, -1, 1);
    EXPECT_EQ(vertical(-1), 70);
    EXPECT_EQ(vertical(1), 20);
    EXPECT_EQ(vertical(0), 45);
}

TEST(ScaleMap, GivesTheRowsTheCurveSamplingComputes)
{
    const PlotLayout layout{3, 17, 0, 0, 640, 333};
    const double bottom = -1.3;
    const double top = 2.7;
    const double k = (layout.m_PlotHeight - 1) / (top - bottom);
    const ScaleMap vertical = VerticalMap(layout, bottom, top);
    const ScaleMap sampling = CurveRowMap(layout, bottom, top);
    for (double y : {-1.3, -0.77, 0.123, 1.9999, 2.7}) {
        EXPECT_EQ(vertical(y), (top - y) * k + layout.m_MarginTop) << y;
        EXPECT_EQ(sampling(y), vertical(y)) << y;
    }
    const ColumnValues columns = CurveColumnValues(layout, -0.3, 6.1);
    EXPECT_EQ(columns(0), -0.3);
    EXPECT_EQ(columns(639), 639 * ((6.1 - -0.3) / 639) + -0.3);
}

// Grid lines and ticks stand i steps from the scale's low end: from the
// plot's left column rightwards, and upwards from the row above the given
// bottom edge.
TEST(ScaleMap, PlacesStepMarksFromTheLowEnd)
{
    const PlotLayout layout{10, 20, 0, 0, 101, 51};
    EXPECT_EQ(HorizontalMap(layout, 0, 10).stepMark(3, 2), 10 + 3 * 10.0 * 2);
    EXPECT_EQ(VerticalMap(layout, -1, 1, 71).stepMark(0, 0.5), 70);
    EXPECT_EQ(VerticalMap(layout, -1, 1, 71).stepMark(4, 0.5), 71 - 4 * 25.0 * 0.5 - 1);
}

// The plot area and each axis's map as the drawing and the pointer read
// them: the map's two ways meet at the plot's corners.
TEST(ScaleMap, ThePlotRectAndTheMapsBothWays)
{
    const PlotLayout layout{10, 20, 5, 30, 101, 51};
    const PlotRect plot = PlotRectOf(layout);
    EXPECT_EQ(plot.left, 10);
    EXPECT_EQ(plot.lastColumn(), 110);
    EXPECT_EQ(plot.right(), 111);
    EXPECT_EQ(plot.lastRow(), 70);
    EXPECT_TRUE(plot.contains(110, 70));
    EXPECT_FALSE(plot.contains(111, 70));
    EXPECT_FALSE(plot.contains(9, 20));
    EXPECT_FALSE(PlotRectOf(PlotLayout{0, 0, 0, 0, 1, 50}).drawable());

    const ScaleMap columns = HorizontalMap(layout, -2, 8);
    const ScaleMap rows = VerticalMap(layout, -1, 1);
    EXPECT_EQ(columns(-2), plot.left);
    EXPECT_EQ(columns.valueAt(plot.left), -2);
    EXPECT_EQ(columns.valueAt(plot.lastColumn()), 8);
    EXPECT_EQ(rows(1), plot.top);
    EXPECT_EQ(rows.valueAt(plot.top), 1);
    EXPECT_EQ(rows.valueAt(plot.lastRow()), -1);
}

TEST(ScaleMap, SamplingMapsUseTheCheckedArithmeticOfACurvesScale)
{
    const PlotLayout layout{0, 0, 0, 0, 100, 100};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ErrorOf([&] { CurveRowMap(layout, 2, 2); }), runtime::ErrorKind::DivisionByZero);
    EXPECT_EQ(ErrorOf([&] { CurveRowMap(layout, nan, 1); }), runtime::ErrorKind::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { CurveColumnValues(layout, -1e308, 1e308); }), runtime::ErrorKind::Overflow);
}

TEST(ScaleMap, HasNoMappingForEqualEnds)
{
    const PlotLayout layout{0, 0, 0, 0, 100, 100};
    EXPECT_EQ(ErrorOf([&] { HorizontalMap(layout, 3, 3); }), runtime::ErrorKind::DivisionByZero);
    EXPECT_EQ(ErrorOf([&] { VerticalMap(layout, -1e308, 1e308); }), runtime::ErrorKind::Overflow);
}

} // namespace
} // namespace chart
