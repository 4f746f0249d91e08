// Data curves and markers on the QImage surface, checked by their pixels:
// merging the samples of a pixel column draws what every segment draws, a
// spike inside one column survives, gaps and infinities, the styles and
// markers.
#include "chart/plot/data_drawing.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/plot/qimage_surface.h"
#include "runtime/error.h"

namespace chart {
namespace {

constexpr int kImageWidth = 240;
constexpr int kImageHeight = 130;
const runtime::Colour kInk = runtime::rgb(200, 30, 40);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The plot area: columns 10..209, rows 5..104; x from 0 to 100, y from -1
// to 1.
PlotLayout Plot()
{
    PlotLayout layout;
    layout.m_MarginLeft = 10;
    layout.m_MarginTop = 5;
    layout.m_PlotWidth = 200;
    layout.m_PlotHeight = 100;
    return layout;
}
constexpr double kLeft = 0;
constexpr double kRight = 100;

// The column and row a value falls into: the nearest to its exact place.
int ColumnOf(double x)
{
    return 10 + static_cast<int>(std::floor(x * 199 / 100 + 0.5));
}
int RowOf(double y)
{
    return 5 + static_cast<int>(std::floor((1 - y) * 99 / 2 + 0.5));
}

struct Samples {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<SampleBlock> blocks;
    // With the blocks of the samples' extremes, as the control draws them,
    // unless told otherwise.
    DataCurveView view(DataStyle style = DataStyle::Line, int width = 1, bool withBlocks = true)
    {
        blocks = withBlocks ? SummariseSamples(y) : std::vector<SampleBlock>();
        return {x, y, kInk, width, style, -1, 1, IsSweep(x), blocks};
    }
};

QImage Drawn(const DataCurveView& curve, bool merge = true)
{
    QImageSurface surface;
    surface.resize(kImageWidth, kImageHeight);
    DrawDataCurve(surface, Plot(), kLeft, kRight, curve, merge);
    return surface.image().copy();
}

bool Inked(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(200, 30, 40);
}

// The rows inked in one column, top to bottom.
std::vector<int> InkedRows(const QImage& image, int column)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (Inked(image, column, y))
            rows.push_back(y);
    return rows;
}

int InkedCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Inked(image, x, y) ? 1 : 0;
    return count;
}

// Many samples to a column: noise, sweeps and jumps, now and then a gap or
// an infinity, some of it outside the scale.
Samples Noisy(unsigned seed, std::size_t count, bool sorted)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Samples s;
    double y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = sorted ? -5 + 110.0 * static_cast<double>(i) / static_cast<double>(count) : unit(random) * 110 - 5;
        switch (random() % 64) {
        case 0:
            y = unit(random) * 4 - 2;  // a jump, maybe out of the scale
            break;
        case 1:
            s.x.push_back(x);
            s.y.push_back(random() % 2 ? kNaN : (random() % 2 ? kInf : -kInf));
            continue;
        default:
            y += (unit(random) - 0.5) * 0.05;
        }
        s.x.push_back(x);
        s.y.push_back(y);
    }
    return s;
}

// Every pixel one drawing inks and the other does not has an inked
// neighbour in the other; returns how many there are.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (Inked(a, x, y) == Inked(b, x, y))
                continue;
            ++differing;
            const QImage& other = Inked(a, x, y) ? b : a;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbour = neighbour || (other.valid(x + dx, y + dy) && Inked(other, x + dx, y + dy));
            EXPECT_TRUE(neighbour) << x << "," << y;
        }
    }
    return differing;
}

// The merged drawing covers each column from its lowest to its highest
// sample, as the segments do; what may differ is where a lone segment's
// walk ends half a pixel past its end point into the next column, which
// the merged drawing, with fewer segments, does less often: a pixel
// beside the line, never a gap or a lost extreme.
TEST(DataCurve, MergedColumnsDrawWhatEverySegmentDraws)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Counts that end inside a block of extremes too.
        Samples sorted = Noisy(seed, 20000 * seed + seed % 16, true);
        const QImage merged = Drawn(sorted.view());
        const QImage every = Drawn(sorted.view(), false);
        const int inked = InkedCount(every);
        EXPECT_GT(inked, 10000);
        EXPECT_LE(DifferingPixels(merged, every), inked / 500);
        // The blocks of extremes only spare reading every sample.
        EXPECT_EQ(Drawn(sorted.view(DataStyle::Line, 1, false)), merged);
        // Samples in any order: only neighbours in one column merge.
        Samples shuffled = Noisy(seed, 300, false);
        EXPECT_EQ(DifferingPixels(Drawn(shuffled.view()), Drawn(shuffled.view(), false)), 0);
    }
}

TEST(DataCurve, ASpikeInsideOneColumnSurvives)
{
    // 10^5 samples over 200 columns, flat at 0 but for one sample that
    // reaches 0.9 in the middle of column 110.
    Samples s;
    for (int i = 0; i < 100000; ++i) {
        s.x.push_back(i * (kRight / 100000));
        s.y.push_back(i == 50123 ? 0.9 : 0.0);
    }
    const QImage image = Drawn(s.view());
    const int spikeColumn = ColumnOf(50123 * (kRight / 100000));
    const std::vector<int> rows = InkedRows(image, spikeColumn);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), RowOf(0.9));
    EXPECT_EQ(rows.back(), RowOf(0));
    EXPECT_EQ(InkedRows(image, spikeColumn - 2), std::vector<int>{RowOf(0)});
    EXPECT_EQ(InkedRows(image, spikeColumn + 2), std::vector<int>{RowOf(0)});
}

TEST(DataCurve, NotANumberLeavesAGapAndInfinityRunsToTheEdge)
{
    Samples s;
    for (int i = 0; i <= 100; ++i) {
        s.x.push_back(i);
        s.y.push_back(i >= 40 && i < 60 ? kNaN : 0.0);
    }
    s.y[20] = kInf;
    s.y[80] = -kInf;
    const QImage image = Drawn(s.view());
    // x 40 .. 59 is a gap: the line ends at 39 and starts again at 60.
    for (int column = ColumnOf(39) + 1; column < ColumnOf(60); ++column)
        EXPECT_TRUE(InkedRows(image, column).empty()) << column;
    EXPECT_EQ(InkedRows(image, ColumnOf(39)), std::vector<int>{RowOf(0)});
    EXPECT_EQ(InkedRows(image, ColumnOf(60)), std::vector<int>{RowOf(0)});
    // The infinite samples reach the plot's top and bottom rows at their
    // x, and nothing is drawn outside the plot area.
    EXPECT_EQ(InkedRows(image, ColumnOf(20)).front(), 5);
    EXPECT_EQ(InkedRows(image, ColumnOf(80)).back(), 104);
    for (int x = 0; x < kImageWidth; ++x) {
        EXPECT_FALSE(Inked(image, x, 4));
        EXPECT_FALSE(Inked(image, x, 105));
    }
}

TEST(DataCurve, NothingLeavesThePlotArea)
{
    Samples s{{-1e300, -50, 50, 150, 1e300, 50, 50}, {0.5, 3, -3, 0.2, -1e300, kInf, -kInf}, {}};
    const QImage image = Drawn(s.view(DataStyle::Line, 3));
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            if (Inked(image, x, y)) {
                ASSERT_TRUE(x >= 9 && x <= 210 && y >= 4 && y <= 105) << x << "," << y;  // a wide pen's half
            }
    EXPECT_GT(InkedCount(image), 0);
}

TEST(DataCurve, StepsAndPoints)
{
    Samples s{{10, 20, 30}, {0.0, 0.5, 0.0}, {}};
    // Steps: level at 0 from x 10 to 20, up to 0.5, level to 30, down.
    const QImage steps = Drawn(s.view(DataStyle::Steps));
    EXPECT_EQ(InkedRows(steps, ColumnOf(15)), std::vector<int>{RowOf(0)});
    EXPECT_EQ(InkedRows(steps, ColumnOf(20)).front(), RowOf(0.5));
    EXPECT_EQ(InkedRows(steps, ColumnOf(20)).back(), RowOf(0));
    EXPECT_EQ(InkedRows(steps, ColumnOf(25)), std::vector<int>{RowOf(0.5)});
    // Points: a 3 x 3 dot at each sample, nothing between.
    const QImage points = Drawn(s.view(DataStyle::Points));
    EXPECT_EQ(InkedCount(points), 27);
    EXPECT_TRUE(InkedRows(points, ColumnOf(15)).empty());
    EXPECT_EQ(InkedRows(points, ColumnOf(20)), (std::vector<int>{RowOf(0.5) - 1, RowOf(0.5), RowOf(0.5) + 1}));
}

TEST(DataCurve, ASampleBetweenTwoGapsIsADot)
{
    Samples s{{10, 20, 30}, {kNaN, 0.0, kNaN}, {}};
    EXPECT_EQ(InkedCount(Drawn(s.view())), 1);
}

TEST(DataCurve, EqualScaleEndsAreTheDivisionError)
{
    QImageSurface surface;
    surface.resize(kImageWidth, kImageHeight);
    Samples s{{1, 2}, {0, 1}, {}};
    EXPECT_THROW(DrawDataCurve(surface, Plot(), 5, 5, s.view()), runtime::RuntimeError);
    DataCurveView flat = s.view();
    flat.top = flat.bottom;
    EXPECT_THROW(DrawDataCurve(surface, Plot(), kLeft, kRight, flat), runtime::RuntimeError);
}

TEST(Markers, LineAtTheirXCaptionAtTheTopInsideThePlot)
{
    QImageSurface surface;
    surface.resize(kImageWidth, kImageHeight);
    const MarkerView markers[] = {{50, kInk, "M1"}, {99.5, kInk, "M2"}, {-1, kInk, "gone"}};
    DrawMarkers(surface, Plot(), kLeft, kRight, markers);
    const QImage image = surface.image();
    const int column = ColumnOf(50);
    EXPECT_EQ(InkedRows(image, column).size(), 100u);
    EXPECT_EQ(InkedRows(image, column).front(), 5);
    // Caption right of the first line; the second, near the right edge,
    // stands left of its line.
    int rightOfFirst = 0;
    int leftOfSecond = 0;
    const int second = ColumnOf(99.5);
    for (int y = 5; y < 25; ++y) {
        for (int x = column + 1; x < column + 30; ++x)
            rightOfFirst += image.pixel(x, y) != image.pixel(0, 0);
        for (int x = second - 30; x < second; ++x)
            leftOfSecond += image.pixel(x, y) != image.pixel(0, 0);
        for (int x = second + 1; x < kImageWidth; ++x)
            EXPECT_EQ(image.pixel(x, y), image.pixel(0, 0));
    }
    EXPECT_GT(rightOfFirst, 5);
    EXPECT_GT(leftOfSecond, 5);
    for (int x = 0; x < 10; ++x)
        EXPECT_TRUE(InkedRows(image, x).empty());
}

} // namespace
} // namespace chart
