#include "calculator/docking.h"

#include <cmath>

namespace calculator {

float dockingDistance(WindowPosition forma, WindowPosition form1)
{
    const auto single = [](int v) { return static_cast<float>(v); };
    return std::fabs(single(form1.top) - single(forma.top) - single(kDockOffsetTop)) +
           std::fabs(single(form1.left) - single(forma.left));
}

std::optional<WindowPosition> dockedPosition(WindowPosition forma, WindowPosition form1)
{
    if (dockingDistance(forma, form1) < kDockCatchDistance)
        return WindowPosition{forma.left, forma.top + kDockOffsetTop};
    return std::nullopt;
}

WindowPosition rightEdgePlace(WindowPosition forma, int formaWidth)
{
    return {forma.left + formaWidth, forma.top};
}

std::optional<WindowPosition> snappedTo(WindowPosition place, WindowPosition window)
{
    const auto single = [](int v) { return static_cast<float>(v); };
    const float distance = std::fabs(single(window.top) - single(place.top)) +
                           std::fabs(single(window.left) - single(place.left));
    if (distance < kDockCatchDistance)
        return place;
    return std::nullopt;
}

} // namespace calculator
