// The surface writes curve segments and straight lines into the image
// itself; these tests hold its pixels to those of Qt's aliased cosmetic pen.
#include "chart/plot/qimage_surface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

namespace chart {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
const runtime::Colour kInk = runtime::rgb(20, 90, 200);

QImage QtDrawn(const std::function<void(QPainter&)>& draw)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const runtime::Colour background = WindowBackgroundColour();
    image.fill(QColor(runtime::redOf(background), runtime::greenOf(background), runtime::blueOf(background)));
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    QPen pen(QColor(runtime::redOf(kInk), runtime::greenOf(kInk), runtime::blueOf(kInk)));
    pen.setWidth(0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    draw(painter);
    painter.end();
    return image;
}

QImage QtSegments(const std::vector<PointF>& points)
{
    return QtDrawn([&](QPainter& p) {
        for (std::size_t i = 1; i < points.size(); ++i)
            p.drawLine(QPointF(points[i - 1].x, points[i - 1].y), QPointF(points[i].x, points[i].y));
    });
}

QImage SurfacePolyline(QImageSurface& surface, const std::vector<PointF>& points)
{
    surface.resize(kWidth, kHeight);
    surface.setDrawColor(kInk);
    surface.polyline(points);
    return surface.image();
}

std::string Describe(const std::vector<PointF>& points)
{
    std::ostringstream text;
    for (const PointF& p : points)
        text << '(' << p.x << ", " << p.y << ") ";
    return text.str();
}

// Samples of the chart's kind: whole columns, rows on the 1/64 grid, on
// half and whole rows, or anywhere, since ties of Qt's fixed-point walk
// fall on the grid values.
class Points {
public:
    explicit Points(unsigned seed) : m_random(seed) {}

    float row(float low, float high)
    {
        const float value = std::uniform_real_distribution<float>(low, high)(m_random);
        switch (m_random() % 4) {
        case 0:
            return std::floor(value);
        case 1:
            return std::floor(value * 2) / 2;
        case 2:
            return std::floor(value * 64) / 64;
        default:
            return value;
        }
    }

    // One sample per column, rows anywhere on the image or close to the
    // previous one, where the segments run flat.
    std::vector<PointF> curve()
    {
        std::vector<PointF> points;
        auto column = static_cast<float>(m_random() % (kWidth - 8));
        float y = row(0, kHeight);
        const std::size_t count = 2 + m_random() % 7;
        for (std::size_t i = 0; i < count && column < kWidth; ++i, ++column) {
            points.push_back({column, y});
            const float next = m_random() % 2 == 0 ? row(0, kHeight) : y + row(-1.5F, 1.5F);
            if (next >= 0 && next < kHeight)
                y = next;
        }
        return points;
    }

    // Any direction and length, the ends inside the image or up to half of
    // it outside.
    std::vector<PointF> segments(float margin)
    {
        std::vector<PointF> points;
        const std::size_t count = 2 + m_random() % 3;
        for (std::size_t i = 0; i < count; ++i)
            points.push_back({row(-margin, kWidth + margin), row(-margin, kHeight + margin)});
        if (m_random() % 4 == 0)
            points.back().x = points.front().x;
        return points;
    }

private:
    std::mt19937 m_random;
};

TEST(QImageSurfaceRaster, CurveSegmentsCoverQtsPixelsForEachSegment)
{
    QImageSurface surface;
    Points points(1);
    for (int i = 0; i < 4000; ++i) {
        const std::vector<PointF> curve = points.curve();
        ASSERT_EQ(SurfacePolyline(surface, curve), QtSegments(curve)) << Describe(curve);
    }
}

// A formula curve's run of columns: the pixels of polyline() of its points,
// so Qt's on whole columns inside the image, and also where a row leaves the
// image, is not a number or the columns are not whole.
TEST(QImageSurfaceRaster, ColumnRunsDrawThePixelsOfTheirPolyline)
{
    QImageSurface surface;
    Points points(5);
    std::mt19937 random(6);
    for (int i = 0; i < 4000; ++i) {
        std::vector<PointF> curve = points.curve();
        PointF& some = curve[random() % curve.size()];
        switch (i % 4) {
        case 1:
            some.y = random() % 2 == 0 ? -2.5F : kHeight + 1.5F;
            break;
        case 2:
            some.y = std::numeric_limits<float>::quiet_NaN();
            break;
        case 3:
            for (PointF& point : curve)
                point.x += 0.5F;
            break;
        default:
            break;
        }
        std::vector<float> rows;
        for (const PointF& point : curve)
            rows.push_back(point.y);
        surface.resize(kWidth, kHeight);
        surface.setDrawColor(kInk);
        surface.columnPolyline(curve.front().x, rows);
        const QImage run = surface.image();
        ASSERT_EQ(run, SurfacePolyline(surface, curve)) << Describe(curve);
        if (i % 4 == 0) {
            ASSERT_EQ(run, QtSegments(curve)) << Describe(curve);
        }
    }
}

TEST(QImageSurfaceRaster, GeneralSegmentsCoverQtsPixels)
{
    QImageSurface surface;
    Points points(2);
    struct Case {
        float margin;
        const char* what;
    };
    const Case cases[] = {{0, "inside the image"}, {kHeight / 2.0F, "across its edges"}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3000; ++i) {
            const std::vector<PointF> run = points.segments(c.margin);
            ASSERT_EQ(SurfacePolyline(surface, run), QtSegments(run)) << c.what << ": " << Describe(run);
        }
    }
}

// Qt's own polyline leaves the square caps out at the joints; a curve drawn
// segment by segment may differ from it only next to a vertex.
TEST(QImageSurfaceRaster, CurveDiffersFromQtsPolylineOnlyNextToVertices)
{
    QImageSurface surface;
    Points points(3);
    int differing = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::vector<PointF> curve = points.curve();
        const QImage drawn = SurfacePolyline(surface, curve);
        const QImage qt = QtDrawn([&](QPainter& p) {
            std::vector<QPointF> qpoints;
            for (const PointF& point : curve)
                qpoints.emplace_back(point.x, point.y);
            p.drawPolyline(qpoints.data(), static_cast<int>(qpoints.size()));
        });
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (drawn.pixel(x, y) == qt.pixel(x, y))
                    continue;
                ++differing;
                const bool nextToVertex = std::any_of(curve.begin(), curve.end(), [&](const PointF& v) {
                    return std::abs(x - static_cast<int>(std::floor(v.x))) <= 1 &&
                           std::abs(y - static_cast<int>(std::floor(v.y))) <= 1;
                });
                ASSERT_TRUE(nextToVertex) << x << ", " << y << " in " << Describe(curve);
            }
        }
    }
    EXPECT_GT(differing, 0) << "the two rules are known to differ at some joints";
}

TEST(QImageSurfaceRaster, StraightLinesCoverQtsPixelsWithOrWithoutAnOpenPainter)
{
    constexpr float kHuge = 1e20F;
    struct Case {
        PointF from;
        PointF to;
    };
    const Case cases[] = {
        {{10, 5}, {10, 40}},         {{10.7F, 40.2F}, {10.7F, 5.9F}}, {{3, 7.5F}, {60.25F, 7.5F}},
        {{60.25F, 7.99F}, {3.5F, 7.99F}}, {{-0.004F, 2}, {-0.004F, 30}}, {{5, -0.004F}, {30, -0.004F}},
        {{20, 10}, {20, 10.3F}},      {{20, 10}, {20, 10.001F}},      {{21.5F, 12}, {21.5F, 12}},
        {{21.5F, 12.5F}, {21.5F, 12.5F}}, {{0, 0}, {0, 0}},           {{63.9F, 47.9F}, {63.9F, 47.9F}},
        {{12, -kHuge}, {12, kHuge}},  {{-kHuge, 30}, {kHuge, 30}},    {{30, 20}, {30, kHuge}},
        {{12, 47}, {12, 48}},         {{-5, 47}, {70, 47}},           {{64, 3}, {64, 40}},
        {{-2, -2}, {-2, 60}},         {{2, 50}, {40, 50}},
    };
    QImageSurface surface;
    for (const bool painterOpen : {false, true}) {
        for (const Case& c : cases) {
            surface.resize(kWidth, kHeight);
            if (painterOpen)
                surface.text({-200, -200}, "0");
            surface.line(c.from, c.to, kInk);
            const QImage expected = QtDrawn(
                [&](QPainter& p) { p.drawLine(QPointF(c.from.x, c.from.y), QPointF(c.to.x, c.to.y)); });
            ASSERT_EQ(surface.image(), expected)
                << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")"
                << (painterOpen ? " with the painter open" : "");
        }
    }
}

TEST(QImageSurfaceRaster, SegmentsWithCoordinatesThatAreNotFiniteDrawNothing)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const PointF bad[] = {{kNaN, 10}, {20, kNaN}, {kInf, 10}, {20, -kInf}, {-kInf, kInf}};
    QImageSurface surface;
    for (const PointF& p : bad) {
        const std::vector<PointF> run{{5, 5}, {6, 9}, p, {8, 20}, {9, 22}};
        const QImage finite = QtDrawn([](QPainter& q) {
            q.drawLine(QPointF(5, 5), QPointF(6, 9));
            q.drawLine(QPointF(8, 20), QPointF(9, 22));
        });
        ASSERT_EQ(SurfacePolyline(surface, run), finite) << p.x << ", " << p.y;
        surface.resize(kWidth, kHeight);
        surface.line({10, 10}, p, kInk);
        surface.line(p, p, kInk);
        EXPECT_EQ(surface.image(), QtSegments({})) << p.x << ", " << p.y;
    }
}

TEST(QImageSurfaceRaster, NeverWritesIntoAPictureAlreadyHandedOut)
{
    QImageSurface surface;
    surface.resize(kWidth, kHeight);
    const QImage handedOut = surface.image();
    surface.setDrawColor(kInk);
    const std::vector<PointF> curve{{1, 1}, {2, 30}, {3, 2}};
    surface.polyline(curve);
    surface.line({40, 0}, {40, 47}, kInk);
    EXPECT_EQ(handedOut, QtSegments({}));
    EXPECT_NE(surface.image(), QtSegments({}));
}

} // namespace
} // namespace chart
