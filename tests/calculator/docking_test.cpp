#include "calculator/docking.h"

#include <gtest/gtest.h>

namespace calculator {
namespace {

struct DockCase {
    WindowPosition form1;  // the main window stands at left 3000, top 2000
    bool snaps;
};

TEST(Docking, SnapsStrictlyBelow1000Twips)
{
    const WindowPosition forma{3000, 2000};
    const DockCase cases[] = {
        {{3000, 7370}, true},  {{3999, 7370}, true},  {{4000, 7370}, false}, {{2000, 7370}, false},
        {{2001, 7370}, true},  {{3000, 8369}, true},  {{3000, 8370}, false}, {{3000, 6371}, true},
        {{3000, 6370}, false}, {{3499, 7870}, true},  {{3500, 7870}, false}, {{-500, -300}, false},
    };
    for (const DockCase& c : cases) {
        const auto docked = dockedPosition(forma, c.form1);
        EXPECT_EQ(docked.has_value(), c.snaps) << c.form1.left << ", " << c.form1.top;
        if (docked) {
            EXPECT_EQ(*docked, (WindowPosition{3000, 7370}));
        }
    }
}

TEST(Docking, MeasuresInSinglePrecision)
{
    // 2^24 + 1 twips has no float: the distance is measured on the rounded
    // coordinates.
    const WindowPosition forma{16777217, 0};
    EXPECT_EQ(dockingDistance(forma, {16777216, kDockOffsetTop}), 0.0f);
}

} // namespace
} // namespace calculator
