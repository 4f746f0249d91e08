// The loci on the Smith chart: lines of any length and loss, sampled by
// their length on the picture (long lines as their ring, the longest ones
// refused by nothing and drawn), and the paths of single elements added to
// an impedance.

#include <cmath>
#include <complex>
#include <vector>

#include <QImage>

#include "chart/smith/smith_paths.h"
#include "fixture.h"
#include "smith_fixture.h"

namespace chart_test {
namespace {

using chart::ElementKind;
using chart::Impedance;
using chart::PixelPoint;
using chart::Reflection;
using chart::SmithMap;

double PixelDistance(const SmithMap& map, Reflection a, Reflection b)
{
    return std::abs(a - b) * map.radius();
}

// Consecutive samples stand at most a step of two pixels apart on the
// picture, so no chord can cut through what the line never reaches.
void ExpectSmoothOnThePicture(const SmithMap& map, const std::vector<Reflection>& path, const char* what)
{
    double longest = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        longest = std::max(longest, PixelDistance(map, path[i - 1], path[i]));
    EXPECT_LE(longest, 2.01) << what;
}

TEST(SmithArcShape, ArcsAreSampledByTheirLengthOnThePicture)
{
    const SmithMap map(400, 400, 350, 50);
    struct Case {
        const char* what;
        chart::SmithArc arc;
    };
    const Case cases[] = {
        {"a short lossless arc", {{25, 25}, 0.1, 0, 0}},
        {"a lossy line of a few turns", {{25, 25}, 3.3, 6, 0}},
        {"a lossy line of many widely spaced turns", {{25, 25}, 10, 6, 0}},
        {"a heavy loss that runs straight into the centre", {{25, 25}, 0.3, 1e5, 0}},
    };
    for (const Case& c : cases) {
        const chart::ArcShape shape = chart::ArcShapeOf(map, c.arc);
        ASSERT_GE(shape.path.size(), 2u) << c.what;
        EXPECT_FALSE(shape.band) << c.what;
        EXPECT_EQ(shape.path.front(), map.reflectionOf(c.arc.z)) << c.what;
        EXPECT_LT(PixelDistance(map, shape.path.back(), chart::ArcEnd(map, c.arc)), 1e-9) << c.what;
        ExpectSmoothOnThePicture(map, shape.path, c.what);
    }
    // Loss over no length at all runs straight from the load to its end.
    const chart::SmithArc lossOnly{{25, 25}, 0, 3, 0};
    EXPECT_EQ(chart::ArcPath(map, lossOnly), (std::vector<Reflection>{map.reflectionOf({25, 25}), chart::ArcEnd(map, lossOnly)}));
}

TEST(SmithArcShape, TurnsCloserThanAPixelFillTheirBand)
{
    const SmithMap map(200, 200, 174, 50);
    const double load = std::abs(map.reflectionOf({25, 25}));
    struct Case {
        const char* what;
        chart::SmithArc arc;
        double inner, outer;  // |Gamma|
    };
    const Case cases[] = {
        {"5054 wavelengths at 2 dB", {{25, 25}, 5054, 2, 0}, load * std::pow(10, -0.2), load},
        {"1000 wavelengths at 2 dB", {{25, 25}, 1000, 2, 0}, load * std::pow(10, -0.2), load},
        {"10^4 wavelengths at 0.5 dB", {{100, -50}, 1e4, 0.5, 0}, load * std::pow(10, -0.05), load},
        {"10^6 wavelengths at 3 dB", {{25, 25}, 1e6, 3, 0}, load * std::pow(10, -0.3), load},
        {"10^308 wavelengths at 1 dB", {{25, 25}, 1e308, 1, 0}, load * std::pow(10, -0.1), load},
        {"10^9 wavelengths at 10^-9 dB", {{25, 25}, 1e9, 1e-9, 0}, load * std::pow(10, -1e-10), load},
    };
    for (const Case& c : cases) {
        const chart::ArcShape shape = chart::ArcShapeOf(map, c.arc);
        ASSERT_TRUE(shape.band) << c.what;
        EXPECT_NEAR(shape.band->inner, c.inner, 1e-9) << c.what;
        // The spiral is followed while its turns are a pixel apart or more,
        // which the first turn of these already is not.
        EXPECT_NEAR(shape.band->outer, c.outer, 1 / map.radius()) << c.what;
        EXPECT_LE(shape.path.size(), 2000u) << c.what;
    }
}

TEST(SmithArcShape, LosslessLinesOfAnyLengthAreOneTurn)
{
    const SmithMap map(200, 200, 150, 50);
    for (const double length : {0.5, 5054.0, 1e6, 2e307, 1e308}) {
        const chart::ArcShape shape = chart::ArcShapeOf(map, {{100, -50}, length, 0, 0});
        EXPECT_FALSE(shape.band) << length;
        ASSERT_GE(shape.path.size(), 100u) << length;
        EXPECT_LE(shape.path.size(), 400u) << length;
        EXPECT_EQ(shape.path.front(), shape.path.back()) << length;
        for (const Reflection gamma : shape.path)
            EXPECT_NEAR(std::abs(gamma), std::abs(shape.path.front()), 1e-12) << length;
        EXPECT_TRUE(std::isfinite(std::abs(chart::ArcEnd(map, {{100, -50}, length, 0, 0})))) << length;
    }
}

// --- pictures of long lines ------------------------------------------------------

constexpr runtime::Colour kGreen = runtime::rgb(0, 160, 0);

class SmithLongLines : public SmithFixture {
protected:
    void SetUp() override
    {
        SmithFixture::SetUp();
        ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
        Size(400, 400);
    }
    // Pixels whose centres lie between inner and outer pixels from the
    // chart's centre, off the real axis the frame draws.
    template <class Check>
    void ForPixelsBetween(const QImage& picture, double inner, double outer, Check check)
    {
        const SmithMap& map = impl().Map();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const double d = std::hypot(x + 0.5 - map.centreX(), y + 0.5 - map.centreY());
                if (d >= inner && d <= outer && std::abs(y + 0.5 - map.centreY()) > 1.5)
                    check(picture.pixelColor(x, y), x, y);
            }
    }
};

TEST_F(SmithLongLines, ALongLossyLineIsTheRingItsTurnsFill)
{
    const double radius = impl().Map().radius();
    const double load = std::abs(impl().Map().reflectionOf({25, 25}));
    struct Case {
        double R, X, length, attenuation;
    };
    for (const Case c : {Case{25, 25, 5054, 2}, Case{25, 25, 1000, 2}, Case{100, -50, 1e4, 0.5},
                         Case{25, 25, 1e6, 3}}) {
        ASSERT_OK(chart->Clear());
        ASSERT_OK(chart->AddArc("a", c.R, c.X, c.length, c.attenuation, kGreen));
        const QImage picture = Picture();
        const double outer = load * radius, inner = outer * std::pow(10, -c.attenuation / 10);
        int wrong = 0;
        ForPixelsBetween(picture, inner + 1, outer - 1, [&](QColor colour, int, int) {
            wrong += colour != QColor(0, 160, 0);
        });
        EXPECT_EQ(wrong, 0) << c.length << " wavelengths at " << c.attenuation << " dB";
        wrong = 0;
        ForPixelsBetween(picture, 0, inner - 1.5, [&](QColor colour, int, int) { wrong += !IsBackground(colour); });
        ForPixelsBetween(picture, outer + 1.5, radius - 1.5,
                         [&](QColor colour, int, int) { wrong += !IsBackground(colour); });
        EXPECT_EQ(wrong, 0) << c.length << " wavelengths at " << c.attenuation << " dB";
    }
}

TEST_F(SmithLongLines, TheLongestLinesAreDrawnAndLaterDrawingsGoOn)
{
    const double radius = impl().Map().radius();
    const double load = std::abs(impl().Map().reflectionOf({100, -50}));
    struct Case {
        double length, attenuation;
    };
    for (const Case c : {Case{1e308, 0}, Case{2e307, 0}, Case{1e308, 1}, Case{1e4, 1e-9}, Case{1e6, 1e-9},
                         Case{1e9, 1e-9}}) {
        ASSERT_OK(chart->Clear());
        ASSERT_OK(chart->AddArc("A", 100, -50, c.length, c.attenuation, kGreen));
        ASSERT_OK(chart->DrawChart());
        ASSERT_OK(chart->AddPoint("", 50, 0, 0, ""));
        // The circle (or ring) the line turns on is there all round.
        const QImage picture = Picture();
        const SmithMap& map = impl().Map();
        for (int step = 0; step < 16; ++step) {
            const double angle = (step + 0.5) * M_PI / 8;
            bool coloured = false;
            for (double d = -1; d <= 1; d += 0.5) {
                const QColor colour = PixelAt(picture, map.centreX() + (load * radius + d) * std::cos(angle),
                                              map.centreY() - (load * radius + d) * std::sin(angle));
                coloured = coloured || (colour.green() > colour.red() + 40);
            }
            EXPECT_TRUE(coloured) << c.length << " wavelengths at " << c.attenuation << " dB, step " << step;
        }
    }
}

// --- paths of single elements ------------------------------------------------------

TEST(SmithElementPath, EachElementKeepsItsPartOfTheImpedance)
{
    const SmithMap map(200, 200, 180, 50);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        chart::SmithElementPath element;
        Impedance end;
    };
    const Case cases[] = {
        {"a series inductance", {{25, 25}, ElementKind::SeriesReactance, 50, 0}, {25, 75}},
        {"a series capacitance past the axis", {{25, 25}, ElementKind::SeriesReactance, -100, 0}, {25, -75}},
        // y = 1 - j (normalised); +j brings it to the centre.
        {"a shunt capacitance to the centre", {{25, 25}, ElementKind::ShuntSusceptance, 0.02, 0}, {50, 0}},
        {"a shunt inductance", {{100, 0}, ElementKind::ShuntSusceptance, -0.01, 0}, {50, 50}},
        {"a quarter-wave line inverts about Z0", {{100, 0}, ElementKind::Line, 0.25, 0}, {25, 0}},
        {"a shunt capacitance on an open circuit", {{kInf, 0}, ElementKind::ShuntSusceptance, 0.02, 0}, {0, -50}},
    };
    for (const Case& c : cases) {
        const Impedance end = chart::ElementEnd(map, c.element);
        EXPECT_NEAR(end.R, c.end.R, 1e-9) << c.what;
        EXPECT_NEAR(end.X, c.end.X, 1e-9) << c.what;
        const std::vector<Reflection> path = chart::ElementPathOf(map, c.element);
        ASSERT_GE(path.size(), 2u) << c.what;
        EXPECT_LT(std::abs(path.front() - map.reflectionOf(c.element.z)), 1e-12) << c.what;
        EXPECT_LT(std::abs(path.back() - map.reflectionOf(c.end)), 1e-9) << c.what;
        ExpectSmoothOnThePicture(map, path, c.what);
        // What the element keeps: R, G, or |Gamma|.
        const bool open = std::isinf(c.element.z.R);
        const double g = open ? 0 : std::real(1.0 / std::complex<double>(c.element.z.R, c.element.z.X));
        for (const Reflection gamma : path) {
            const Impedance z = map.impedanceOf(gamma);
            if (c.element.kind == ElementKind::SeriesReactance)
                EXPECT_NEAR(z.R, c.element.z.R, 1e-6) << c.what;
            else if (c.element.kind == ElementKind::ShuntSusceptance && !open)
                EXPECT_NEAR(std::real(1.0 / std::complex<double>(z.R, z.X)), g, 1e-9) << c.what;
            else
                EXPECT_NEAR(std::abs(gamma), std::abs(path.front()), 1e-9) << c.what;
        }
    }
}

} // namespace
} // namespace chart_test
