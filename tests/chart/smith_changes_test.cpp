// The Smith chart's picture drawn again and again over its kept background,
// which it puts back only where the last drawing wrote: every frame gives
// the pixels of the same chart drawn afresh, and the region it reports as
// changed holds every pixel that differs from the frame before.

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QRegion>

#include "chart/smith/smith_drawing.h"
#include "chart/smith/smith_image.h"
#include "chart/smith/smith_paths.h"
#include "chart/smith/smith_traces.h"
#include "fixture.h"

namespace chart_test {
namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 360;

// One frame's marks, all of them moved by the frame's number.
struct Frame {
    std::vector<chart::SmithPoint> points;
    std::vector<chart::SmithCircle> circles;
    std::vector<chart::SmithArc> arcs;
    std::vector<chart::SmithElementPath> paths;
    std::vector<chart::SmithTrace> traces;
};

Frame FrameNumber(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> resistance(2, 400), reactance(-300, 300);
    Frame frame;
    const double r = resistance(random), x = reactance(random);
    frame.points.push_back({{r, x}, runtime::rgb(255, 0, 0), "Zн " + std::to_string(n)});
    if (n % 3 != 0)
        frame.points.push_back({{resistance(random), reactance(random)}, runtime::rgb(0, 0, 255), "Zвх"});
    frame.circles.push_back({std::abs((std::complex<double>(r, x) - 50.0) / (std::complex<double>(r, x) + 50.0)),
                             runtime::rgb(0, 160, 0)});
    // A lossless arc, and every other frame a lossy one long enough to fill
    // a ring.
    frame.arcs.push_back({{r, x}, 0.05 + 0.01 * n, 0, runtime::rgb(200, 0, 200)});
    if (n % 2 == 1)
        frame.arcs.push_back({{r, x}, 40, 0.2, runtime::rgb(120, 120, 0)});
    frame.paths.push_back({{r, x}, chart::ElementKind::ShuntSusceptance, -0.004 * (n % 4 + 1), runtime::rgb(255, 128, 0)});
    frame.paths.push_back({{r / 2, x / 3}, chart::ElementKind::SeriesReactance, 30.0 - 7 * n, runtime::rgb(0, 128, 255)});
    // A sweep that stays the same in some frames and moves in others, with a
    // gap and a marker.
    std::vector<double> R, X;
    const double shift = n % 4 < 2 ? 0 : n;
    for (int i = 0; i < 300; ++i) {
        R.push_back(i == 150 ? NAN : 30 + 0.2 * i + shift);
        X.push_back(-80 + 0.5 * i);
    }
    frame.traces.emplace_back("sweep", R, X, runtime::rgb(0, 0, 0));
    frame.traces.back().markers().append({40 + n, runtime::rgb(255, 0, 0), "M1"}, "M1");
    for (chart::SmithTrace& trace : frame.traces)
        trace.useReferenceImpedance(50);
    return frame;
}

void Draw(chart::SmithImage& picture, const chart::SmithSettings& settings, const Frame& frame)
{
    const chart::SmithLayout layout = chart::LayOutSmithChart(picture.width(), picture.height(), 50, picture);
    chart::DrawSmithChart(picture, layout,
                          {settings, frame.points, frame.circles, frame.arcs, frame.paths, frame.traces});
}

QImage Fresh(const chart::SmithSettings& settings, const Frame& frame)
{
    chart::SmithImage fresh;
    fresh.resize(kWidth, kHeight, settings.m_BackColor);
    fresh.setTextPixels(chart::SmithTextPixels(kWidth, kHeight));
    Draw(fresh, settings, frame);
    return fresh.image().copy();
}

TEST(SmithChanges, EveryFrameOverTheKeptBackgroundIsTheFreshChartAndItsChangesAreReported)
{
    const chart::SmithSettings settings{runtime::VTrue, runtime::VTrue, 0xFFFFFF};
    std::mt19937 random(7);
    chart::SmithImage kept;
    kept.resize(kWidth, kHeight, settings.m_BackColor);
    kept.setTextPixels(chart::SmithTextPixels(kWidth, kHeight));
    QImage before = kept.image().copy();
    (void)kept.takeChangedRegion();
    int framesChangedInPart = 0;
    for (int n = 0; n < 24; ++n) {
        const Frame frame = FrameNumber(n, random);
        // Now and then a host holds the picture while the next one is drawn.
        const QImage held = n % 7 == 3 ? kept.image() : QImage();
        Draw(kept, settings, frame);
        const QImage shown = kept.image().copy();
        ASSERT_TRUE(shown == Fresh(settings, frame)) << "frame " << n;
        const QRegion changed = kept.takeChangedRegion();
        framesChangedInPart += changed != QRegion(0, 0, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (shown.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(changed.contains(QPoint(x, y))) << "frame " << n << " at " << x << "," << y;
                }
            }
        }
        if (n > 2 && !held.isNull()) {
            EXPECT_TRUE(held == before) << "a picture handed out keeps what it showed";
        }
        before = shown;
    }
    EXPECT_GT(framesChangedInPart, 12) << "the kept background is put back where the frame before wrote";
}

// Each kind of mark, small and lying across the edges of the tiles the
// picture notes its writing in, drawn over a kept plain background: what
// the mark's antialiased edge reaches beyond its line is put back as well.
TEST(SmithChanges, MarksAcrossTileEdgesArePutBackWithTheirEdges)
{
    using Mark = std::function<void(chart::SmithCanvas&, float, float)>;
    const std::vector<Mark> marks{
        [](chart::SmithCanvas& c, float x, float y) { c.circle({x, y}, 1.5f, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.arc({x, y}, 2, 10, 300, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.line({x, y}, {x + 0.3f, y}, 0); },
        [](chart::SmithCanvas& c, float x, float y) {
            const chart::PointF points[] = {{x, y}, {x + 0.4f, y + 0.2f}, {x, y + 0.3f}};
            c.polyline(points, 0);
        },
        [](chart::SmithCanvas& c, float x, float y) { c.dot({x, y}, 1, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.ring({x, y}, 0.5f, 1.5f, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.text({x, y}, "Wj", 0); },
        // Outlines whose tiles are noted along the circle, not over its box.
        [](chart::SmithCanvas& c, float x, float y) { c.circle({x + 90, y + 100}, 90.3f, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.circle({x + 150, y + 120}, 140 + y / 7, 0); },
        [](chart::SmithCanvas& c, float x, float y) { c.ring({x + 120, y + 110}, 100, 101.5f, 0); },
    };
    chart::SmithImage kept;
    kept.resize(kWidth, kHeight, 0xFFFFFF);
    kept.clear(0xFFFFFF);
    kept.keepBackground("plain");
    chart::SmithImage fresh;
    fresh.resize(kWidth, kHeight, 0xFFFFFF);
    for (const Mark& mark : marks) {
        for (const float x : {63.0f, 63.5f, 64.0f, 64.5f, 127.8f}) {
            for (const float y : {15.0f, 15.5f, 16.0f, 16.5f, 47.9f}) {
                ASSERT_TRUE(kept.restoreBackground("plain"));
                mark(kept, x, y);
                fresh.clear(0xFFFFFF);
                mark(fresh, x, y);
                ASSERT_TRUE(kept.image() == fresh.image()) << "mark at " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace chart_test
