// The Smith chart's texts: values that never run together on small
// charts, captions kept inside the picture, the admittance grid's values
// in their own colour, and texts that grow with the chart.

#include <string>
#include <vector>

#include "chart/smith/smith_drawing.h"
#include "chart/smith/smith_image.h"
#include "fixture.h"
#include "smith_fixture.h"

namespace chart_test {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Box {
    double left, top, right, bottom;
};

std::vector<Box> TextBoxes(const RecordingCanvas& canvas)
{
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < canvas.texts.size(); ++i) {
        const chart::PointF at = canvas.textPlaces[i];
        boxes.push_back({at.x, at.y, at.x + canvas.textWidth(canvas.texts[i]), at.y + canvas.textHeight(canvas.texts[i])});
    }
    return boxes;
}

bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Draws a chart of the given size with the picture's own fonts and
// records it.
struct RecordedChart {
    RecordedChart(int width, int height, chart::SmithSettings settings, std::span<const chart::SmithPoint> points = {})
        : canvas(&metrics)
    {
        metrics.setTextPixels(chart::SmithTextPixels(width, height));
        layout = chart::LayOutSmithChart(width, height, 50, metrics);
        chart::DrawSmithChart(canvas, layout, {settings, points, {}, {}});
    }
    chart::SmithImage metrics;
    RecordingCanvas canvas;
    chart::SmithLayout layout;
};

TEST(SmithTexts, ValuesNeverRunTogether)
{
    struct Case {
        int width, height;
        runtime::VBool admittance;
    };
    for (const Case c : {Case{150, 150, runtime::VFalse}, Case{300, 150, runtime::VFalse},
                         Case{150, 150, runtime::VTrue}, Case{200, 170, runtime::VTrue},
                         Case{400, 400, runtime::VTrue}, Case{1000, 800, runtime::VTrue}}) {
        const RecordedChart chart(c.width, c.height, {runtime::VTrue, c.admittance, 0xFFFFFF});
        ASSERT_TRUE(chart.layout.valueTexts) << c.width << "x" << c.height;
        const std::vector<Box> boxes = TextBoxes(chart.canvas);
        // The ends of the axis keep their values at every size.
        EXPECT_GE(boxes.size(), 12u) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                    << c.width << "x" << c.height << ": " << chart.canvas.texts[i] << " and " << chart.canvas.texts[j];
    }
    // Where there is room, every value of both grids is there.
    EXPECT_EQ(RecordedChart(800, 800, {runtime::VTrue, runtime::VTrue, 0xFFFFFF}).canvas.texts.size(), 32u);
}

TEST(SmithTexts, TheAdmittanceValuesHaveTheirOwnColour)
{
    const RecordedChart chart(600, 600, {runtime::VTrue, runtime::VTrue, 0xFFFFFF});
    ASSERT_EQ(chart.canvas.texts.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(chart.canvas.textColours[i] == runtime::rgb(0, 0, 0), i < 16) << chart.canvas.texts[i];
    // The conductances stand below the axis, the resistances above it.
    const double axis = chart.layout.map.centreY();
    EXPECT_LT(chart.canvas.textPlaces[15].y, axis);
    EXPECT_GT(chart.canvas.textPlaces[31].y, axis);
}

TEST(SmithTexts, CaptionsStayInsideThePicture)
{
    const chart::SmithPoint rimPoints[] = {{{kInfinity, 0}, 0, "open circuit"},
                                           {{0, 0}, 0, "short circuit"},
                                           {{0, 50}, 0, "+j Z0 at the top"},
                                           {{0, -50}, 0, "-j Z0 at the bottom"}};
    for (const auto& [width, height] : {std::pair{400, 400}, std::pair{100, 100}, std::pair{300, 120}}) {
        const RecordedChart chart(width, height, {runtime::VFalse, runtime::VFalse, 0xFFFFFF}, rimPoints);
        const std::vector<Box> boxes = TextBoxes(chart.canvas);
        ASSERT_EQ(boxes.size(), 4u);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].left, 0) << width << "x" << height << " " << chart.canvas.texts[i];
            EXPECT_GE(boxes[i].top, 0) << width << "x" << height << " " << chart.canvas.texts[i];
            EXPECT_LE(boxes[i].right, width) << width << "x" << height << " " << chart.canvas.texts[i];
            EXPECT_LE(boxes[i].bottom, height) << width << "x" << height << " " << chart.canvas.texts[i];
        }
    }
}

// A chart drawn again with other data over its kept background gives the
// pixels of the same chart drawn afresh.
TEST(SmithTexts, KeptBackgroundGivesTheFreshPixels)
{
    const chart::SmithSettings settings{runtime::VTrue, runtime::VTrue, 0xFFFFFF};
    const chart::SmithPoint first[] = {{{100, 50}, runtime::rgb(255, 0, 0), "Zн"}};
    const chart::SmithPoint second[] = {{{20, -30}, runtime::rgb(0, 0, 255), "Zвх"}, {{50, 0}, 0, "Z0"}};
    const chart::SmithCircle circles[] = {{0.3, runtime::rgb(0, 160, 0)}};
    chart::SmithImage kept;
    kept.resize(300, 260, 0xFFFFFF);
    kept.setTextPixels(chart::SmithTextPixels(300, 260));
    const chart::SmithLayout layout = chart::LayOutSmithChart(300, 260, 50, kept);
    chart::DrawSmithChart(kept, layout, {settings, first, {}, {}});
    chart::DrawSmithChart(kept, layout, {settings, second, circles, {}});
    chart::SmithImage fresh;
    fresh.resize(300, 260, 0xFFFFFF);
    fresh.setTextPixels(chart::SmithTextPixels(300, 260));
    chart::DrawSmithChart(fresh, chart::LayOutSmithChart(300, 260, 50, fresh), {settings, second, circles, {}});
    EXPECT_TRUE(kept.image() == fresh.image());
    // Another background (the grid turned off) is drawn, not put back.
    const chart::SmithSettings plain{runtime::VFalse, runtime::VFalse, 0xFFFFFF};
    chart::DrawSmithChart(kept, layout, {plain, second, circles, {}});
    chart::DrawSmithChart(fresh, chart::LayOutSmithChart(300, 260, 50, fresh), {plain, second, circles, {}});
    EXPECT_TRUE(kept.image() == fresh.image());
}

TEST(SmithTexts, TextsGrowWithTheChartBetweenTwoSizes)
{
    EXPECT_EQ(chart::SmithTextPixels(352, 352), 11);
    EXPECT_EQ(chart::SmithTextPixels(340, 340), 11);
    EXPECT_EQ(chart::SmithTextPixels(150, 150), chart::kSmallestTextPixels);
    EXPECT_EQ(chart::SmithTextPixels(3000, 2000), chart::kLargestTextPixels);
    EXPECT_EQ(chart::SmithTextPixels(1200, 352), 11);  // the shorter side rules
    for (int side = 50; side < 2000; side += 10)
        EXPECT_LE(chart::SmithTextPixels(side, side), chart::SmithTextPixels(side + 10, side + 10)) << side;
}

TEST_F(SmithFixture, ThePictureDrawsItsTextsAtTheChartsSize)
{
    auto heightAt = [&](int side) {
        Size(side, side);
        return impl().Widget()->picture().textHeight("0");
    };
    const float small = heightAt(200), large = heightAt(800), larger = heightAt(1600);
    EXPECT_LT(small, large);
    EXPECT_EQ(large, larger);
}

} // namespace
} // namespace chart_test
