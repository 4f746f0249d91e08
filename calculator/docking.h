#pragma once
// The rule that keeps the voltage window docked beneath the main window:
// it snaps into its place when it comes near enough and stays where the user
// leaves it when dragged further away.

#include <optional>

namespace calculator {

// The docking place: this far below the main window's top, at its left edge.
inline constexpr int kDockOffsetTop = 5370;
// Manhattan distance in twips, strictly below which the window snaps.
inline constexpr float kDockCatchDistance = 1000;

struct WindowPosition {
    int left;
    int top;

    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Distance from the voltage window's position to its docking place, in
// single precision as the rule has always measured it.
float dockingDistance(WindowPosition forma, WindowPosition form1);

// Where the voltage window goes on this tick, or nothing when it stays.
std::optional<WindowPosition> dockedPosition(WindowPosition forma, WindowPosition form1);

// The line window's place: against the main window's right edge (its outer
// width from its left), tops level.
WindowPosition rightEdgePlace(WindowPosition forma, int formaWidth);
// Where a window with that place goes on this tick, by the voltage window's
// rule: it snaps when the Manhattan distance, in single precision, is
// strictly below kDockCatchDistance; nothing when it stays.
std::optional<WindowPosition> snappedTo(WindowPosition place, WindowPosition window);

} // namespace calculator
