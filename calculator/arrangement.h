#pragma once
// The one rule that places the windows docked around the main window (the
// line, chart and band windows, and any that come after them): each has a
// fixed order of preferred places beside the main window, the voltage
// window beneath it, or a window placed before it; it takes the first that
// covers no other window of the program and lies on the screen the main
// window is on. When none does, it takes the place on that screen that
// covers the least. A window the user has moved away from its place stays
// where the user put it; one brought back near its place snaps into it, by
// the voltage window's rule. Twips throughout, outer frames.

#include <optional>
#include <span>
#include <vector>

#include "calculator/docking.h"

namespace calculator {

struct Frame {
    int left;
    int top;
    int width;
    int height;

    int right() const noexcept { return left + width; }
    int bottom() const noexcept { return top + height; }
    WindowPosition position() const noexcept { return {left, top}; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The docked windows in the order they are arranged: a window's preferred
// places may lean on the windows before it.
enum class DockedWindow { Line, Chart, Band, Matching };

struct DockedFrame {
    DockedWindow which;
    Frame frame;                                // where it is now
    std::optional<WindowPosition> lastPlaced;   // where this rule put it last; none when just opened
};

// Whether the user has moved the window away from where the rule put it.
bool userPlaced(const DockedFrame& window);

// The place of each window (in the order given, which must follow
// DockedWindow's order), or nothing where it stays.
std::vector<std::optional<WindowPosition>> arrangeWindows(const Frame& main, const std::optional<Frame>& voltage,
                                                          const Frame& screen, std::span<const DockedFrame> windows);

// The area two frames share, in square twips.
long long overlapArea(const Frame& a, const Frame& b);

} // namespace calculator
