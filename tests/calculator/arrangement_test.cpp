// The one arrangement rule of the docked windows.
#include <gtest/gtest.h>

#include <vector>

#include "calculator/arrangement.h"

namespace calculator {
namespace {

// The main window at its designed place and its outer sizes at 96 dpi, the
// voltage window beneath it, and the docked windows' sizes.
const Frame kMain{2700, 900, 6180, 5370};
const Frame kVoltage{2700, 900 + kDockOffsetTop, 6180, 2400};
const Frame kWide{0, 0, 28800, 18000};  // 1920 x 1200
constexpr int kLineW = 5160, kLineH = 7680;
constexpr int kChartW = 5490, kChartH = 5700;
constexpr int kBandW = 9000, kBandH = 5400;
constexpr int kMatchingW = 11700, kMatchingH = 3200;

DockedFrame fresh(DockedWindow which, int w, int h)
{
    return {which, {0, 0, w, h}, std::nullopt};
}

std::vector<WindowPosition> placesOf(const Frame& screen, const std::vector<DockedFrame>& windows)
{
    std::vector<WindowPosition> out;
    const auto places = arrangeWindows(kMain, kVoltage, screen, windows);
    for (std::size_t i = 0; i < places.size(); ++i)
        out.push_back(places[i].value_or(windows[i].frame.position()));
    return out;
}

TEST(Arrangement, EachWindowInItsPlaceCoveringNoOther)
{
    const auto line = placesOf(kWide, {fresh(DockedWindow::Line, kLineW, kLineH)});
    EXPECT_EQ(line[0], (WindowPosition{kMain.right(), kMain.top})) << "against the main window's right edge";
    const auto chart = placesOf(kWide, {fresh(DockedWindow::Chart, kChartW, kChartH)});
    EXPECT_EQ(chart[0], (WindowPosition{kMain.right(), kVoltage.top})) << "level with the voltage window";

    // The line window is taller than the main window: the chart goes beside
    // it instead of under its lower part.
    const auto both = placesOf(kWide, {fresh(DockedWindow::Line, kLineW, kLineH),
                                       fresh(DockedWindow::Chart, kChartW, kChartH)});
    EXPECT_EQ(both[0], (WindowPosition{kMain.right(), kMain.top}));
    EXPECT_EQ(both[1], (WindowPosition{kMain.right() + kLineW, kMain.top}));

    const auto band = placesOf(kWide, {fresh(DockedWindow::Band, kBandW, kBandH)});
    EXPECT_EQ(band[0], (WindowPosition{kVoltage.left, kVoltage.bottom()})) << "below the voltage window";
    const auto all = placesOf(kWide, {fresh(DockedWindow::Line, kLineW, kLineH),
                                      fresh(DockedWindow::Chart, kChartW, kChartH),
                                      fresh(DockedWindow::Band, kBandW, kBandH)});
    EXPECT_EQ(all[2], (WindowPosition{kMain.right(), kMain.top + kLineH})) << "below the line window";
    std::vector<Frame> frames{kMain, kVoltage, {all[0].left, all[0].top, kLineW, kLineH},
                              {all[1].left, all[1].top, kChartW, kChartH}, {all[2].left, all[2].top, kBandW, kBandH}};
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_EQ(overlapArea(frames[i], frames[j]), 0) << i << " and " << j;
}

// The matching window is wide and low: beneath the voltage window, or
// beneath the chart beside it when the band window is open there already.
TEST(Arrangement, TheMatchingWindowBeneathTheOthers)
{
    const auto alone = placesOf(kWide, {fresh(DockedWindow::Matching, kMatchingW, kMatchingH)});
    EXPECT_EQ(alone[0], (WindowPosition{kVoltage.left, kVoltage.bottom()}));
    const auto withChart = placesOf(kWide, {fresh(DockedWindow::Chart, kChartW, kChartH),
                                            fresh(DockedWindow::Matching, kMatchingW, kMatchingH)});
    EXPECT_EQ(withChart[1], (WindowPosition{kVoltage.left, kVoltage.top + kChartH}))
        << "beneath the chart, which stands level with the voltage window and reaches lower";
    const auto withBand = placesOf(kWide, {fresh(DockedWindow::Chart, kChartW, kChartH),
                                           fresh(DockedWindow::Band, kBandW, kBandH),
                                           fresh(DockedWindow::Matching, kMatchingW, kMatchingH)});
    const Frame matching{withBand[2].left, withBand[2].top, kMatchingW, kMatchingH};
    const Frame band{withBand[1].left, withBand[1].top, kBandW, kBandH};
    const Frame chart{withBand[0].left, withBand[0].top, kChartW, kChartH};
    for (const Frame& other : {kMain, kVoltage, chart, band})
        EXPECT_EQ(overlapArea(matching, other), 0);
}

TEST(Arrangement, NoWindowLeavesTheMainWindowsScreen)
{
    // 1600 x 1200 at scale 2: 800 x 600 logical pixels; and a screen right
    // of another one.
    for (const Frame screen : {Frame{0, 0, 12000, 9000}, Frame{28800, 0, 24000, 18000}}) {
        const Frame main{screen.left + 2700, screen.top + 900, 6180, 5370};
        const Frame voltage{main.left, main.top + kDockOffsetTop, 6180, 2400};
        const std::vector<DockedFrame> windows{fresh(DockedWindow::Line, kLineW, kLineH),
                                               fresh(DockedWindow::Chart, kChartW, kChartH),
                                               fresh(DockedWindow::Band, kBandW, kBandH)};
        const auto places = arrangeWindows(main, voltage, screen, windows);
        for (std::size_t i = 0; i < places.size(); ++i) {
            ASSERT_TRUE(places[i]);
            const Frame f{places[i]->left, places[i]->top, windows[i].frame.width, windows[i].frame.height};
            EXPECT_GE(f.left, screen.left) << i;
            EXPECT_GE(f.top, screen.top) << i;
            EXPECT_LE(f.right(), screen.right()) << i;
            EXPECT_LE(f.bottom(), screen.bottom()) << i;
        }
    }
    // Room on the left only: the line window goes there.
    const Frame narrow{0, 0, 16000, 18000};
    const Frame main{kLineW + 300, 900, 6180, 5370};
    const auto places = arrangeWindows(main, std::nullopt, narrow, std::vector{fresh(DockedWindow::Line, kLineW, kLineH)});
    EXPECT_EQ(places[0], (WindowPosition{300, 900}));
}

TEST(Arrangement, AnEarlierWindowMakesRoomForALaterOne)
{
    // 1920 x 1200 at 96 dpi with a wide, low matching window: the band window
    // below the line window would leave it no room; beside the chart's lower
    // part it does.
    const Frame main{2775, 1185, 6090, 4980};
    const Frame voltage{2775, 6555, 6090, 1830};
    const std::vector<DockedFrame> windows{fresh(DockedWindow::Line, 5055, 7200),
                                           fresh(DockedWindow::Chart, 5400, 5400),
                                           fresh(DockedWindow::Band, 9000, 8145),
                                           fresh(DockedWindow::Matching, 13110, 2835)};
    const auto places = arrangeWindows(main, voltage, kWide, windows);
    std::vector<Frame> frames{main, voltage};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_TRUE(places[i]) << i;
        frames.push_back({places[i]->left, places[i]->top, windows[i].frame.width, windows[i].frame.height});
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].left >= 0 && frames[i].top >= 0 && frames[i].right() <= kWide.right() &&
                    frames[i].bottom() <= kWide.bottom())
            << i;
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_EQ(overlapArea(frames[i], frames[j]), 0) << i << " and " << j;
    }
    EXPECT_EQ(places[0], (WindowPosition{main.right(), main.top})) << "the line window keeps its first place";
}

TEST(Arrangement, AWindowTheUserMovedStaysAndIsNotCovered)
{
    const WindowPosition linePlace{kMain.right(), kMain.top};
    // Moved by less than the catch distance: back into its place.
    DockedFrame line{DockedWindow::Line, {linePlace.left + 990, linePlace.top, kLineW, kLineH}, linePlace};
    EXPECT_EQ(placesOf(kWide, {line})[0], linePlace);
    // Further: it stays, and the chart does not go under it.
    line.frame.left = linePlace.left + 3000;
    const auto places = arrangeWindows(kMain, kVoltage, kWide,
                                       std::vector{line, fresh(DockedWindow::Chart, kChartW, kChartH)});
    EXPECT_FALSE(places[0]);
    ASSERT_TRUE(places[1]);
    EXPECT_EQ(overlapArea(line.frame, {places[1]->left, places[1]->top, kChartW, kChartH}), 0);
    // A window where the rule put it follows the main window.
    const DockedFrame followed{DockedWindow::Line, {100, 100, kLineW, kLineH}, WindowPosition{100, 100}};
    EXPECT_EQ(placesOf(kWide, {followed})[0], linePlace);
}

} // namespace
} // namespace calculator
