#include "calculator/arrangement.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace calculator {

namespace {

struct Anchors {
    const Frame& main;
    const std::optional<Frame>& voltage;
    // The windows placed before this one, by kind.
    const std::vector<std::pair<DockedWindow, Frame>>& placed;

    std::optional<Frame> of(DockedWindow which) const
    {
        for (const auto& [w, frame] : placed)
            if (w == which)
                return frame;
        return std::nullopt;
    }
    // The voltage window's frame, or where it stands when it is shown.
    Frame beneathMain() const
    {
        return voltage ? *voltage : Frame{main.left, main.top + kDockOffsetTop, main.width, 0};
    }
};

WindowPosition rightOf(const Frame& a, int top) { return {a.right(), top}; }
WindowPosition leftOf(const Frame& a, int width, int top) { return {a.left - width, top}; }
WindowPosition below(const Frame& a, int left) { return {left, a.bottom()}; }
WindowPosition above(const Frame& a, int height, int left) { return {left, a.top - height}; }

// The places a window of that kind and size prefers, best first.
std::vector<WindowPosition> preferredPlaces(DockedWindow which, int width, int height, const Anchors& anchors)
{
    const Frame& main = anchors.main;
    const Frame voltage = anchors.beneathMain();
    std::vector<WindowPosition> places;
    switch (which) {
    case DockedWindow::Line:
        places = {rightOf(main, main.top), leftOf(main, width, main.top)};
        break;
    case DockedWindow::Chart:
        places = {rightOf(main, voltage.top)};
        if (const auto line = anchors.of(DockedWindow::Line))
            places.push_back(rightOf(*line, main.top));
        places.push_back(leftOf(main, width, voltage.top));
        break;
    case DockedWindow::Band:
        if (const auto line = anchors.of(DockedWindow::Line))
            places.push_back(below(*line, line->left));
        places.push_back(below(voltage, voltage.left));
        break;
    case DockedWindow::Matching:
        // Wide and low: beneath the voltage window, else beneath the chart
        // or the band window.
        places.push_back(below(voltage, voltage.left));
        for (const DockedWindow under : {DockedWindow::Chart, DockedWindow::Band})
            if (const auto window = anchors.of(under))
                places.push_back(below(*window, voltage.left));
        break;
    }
    // Then around every window already there, in their order.
    std::vector<Frame> around{main};
    if (anchors.voltage)
        around.push_back(*anchors.voltage);
    for (const auto& [w, frame] : anchors.placed)
        around.push_back(frame);
    for (const Frame& a : around) {
        places.push_back(rightOf(a, a.top));
        places.push_back(below(a, a.left));
        places.push_back(leftOf(a, width, a.top));
        places.push_back(above(a, height, a.left));
    }
    return places;
}

bool inside(const Frame& f, const Frame& screen)
{
    return f.left >= screen.left && f.top >= screen.top && f.right() <= screen.right() &&
           f.bottom() <= screen.bottom();
}

// The frame moved the least distance to lie on the screen (its top-left
// corner on it when the window is larger than the screen).
Frame onScreen(Frame f, const Frame& screen)
{
    f.left = std::max(screen.left, std::min(f.left, screen.right() - f.width));
    f.top = std::max(screen.top, std::min(f.top, screen.bottom() - f.height));
    return f;
}

long long coveredArea(const Frame& f, const std::vector<Frame>& others)
{
    long long area = 0;
    for (const Frame& o : others)
        area += overlapArea(f, o);
    return area;
}

// A place for every window the rule moves where each covers nothing and
// lies on the screen, each window taking the first of its places that
// leaves room for the windows after it; the windows that stay (the user's)
// are ground already covered. A bounded search: none when it finds nothing
// within its budget.
class FullFit {
public:
    FullFit(const Frame& main, const std::optional<Frame>& voltage, const Frame& screen,
            std::span<const DockedFrame> windows, const std::vector<bool>& stays)
        : m_main(main), m_voltage(voltage), m_screen(screen), m_windows(windows), m_stays(stays)
    {
    }

    std::optional<std::vector<Frame>> find()
    {
        m_placed.clear();
        if (!place(0))
            return std::nullopt;
        std::vector<Frame> frames;
        for (const auto& [which, frame] : m_placed)
            frames.push_back(frame);
        return frames;
    }

private:
    bool place(std::size_t i)
    {
        if (i == m_windows.size())
            return true;
        const DockedFrame& window = m_windows[i];
        if (m_stays[i]) {
            m_placed.emplace_back(window.which, window.frame);
            if (place(i + 1))
                return true;
            m_placed.pop_back();
            return false;
        }
        std::vector<Frame> others{m_main};
        if (m_voltage)
            others.push_back(*m_voltage);
        for (const auto& [w, frame] : m_placed)
            others.push_back(frame);
        for (std::size_t j = i + 1; j < m_windows.size(); ++j)
            if (m_stays[j])
                others.push_back(m_windows[j].frame);
        const int width = window.frame.width;
        const int height = window.frame.height;
        std::vector<WindowPosition> tried;
        for (const WindowPosition p :
             preferredPlaces(window.which, width, height, Anchors{m_main, m_voltage, m_placed})) {
            if (std::find(tried.begin(), tried.end(), p) != tried.end())
                continue;
            tried.push_back(p);
            if (--m_budget < 0)
                return false;
            const Frame candidate{p.left, p.top, width, height};
            if (!inside(candidate, m_screen) || coveredArea(candidate, others) != 0)
                continue;
            m_placed.emplace_back(window.which, candidate);
            if (place(i + 1))
                return true;
            m_placed.pop_back();
        }
        return false;
    }

    const Frame& m_main;
    const std::optional<Frame>& m_voltage;
    const Frame& m_screen;
    std::span<const DockedFrame> m_windows;
    const std::vector<bool>& m_stays;
    std::vector<std::pair<DockedWindow, Frame>> m_placed;
    int m_budget = 20000;
};

} // namespace

long long overlapArea(const Frame& a, const Frame& b)
{
    const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool userPlaced(const DockedFrame& window)
{
    return window.lastPlaced && *window.lastPlaced != window.frame.position();
}

std::vector<std::optional<WindowPosition>> arrangeWindows(const Frame& main, const std::optional<Frame>& voltage,
                                                          const Frame& screen, std::span<const DockedFrame> windows)
{
    std::vector<std::optional<WindowPosition>> result(windows.size());
    std::vector<std::pair<DockedWindow, Frame>> placed;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const DockedFrame& window = windows[i];
        // What this window must not cover: the main and voltage windows, the
        // windows placed before it and those the user has put somewhere.
        std::vector<Frame> others{main};
        if (voltage)
            others.push_back(*voltage);
        for (const auto& [w, frame] : placed)
            others.push_back(frame);
        for (std::size_t j = i + 1; j < windows.size(); ++j)
            if (userPlaced(windows[j]))
                others.push_back(windows[j].frame);

        const Anchors anchors{main, voltage, placed};
        const int width = window.frame.width;
        const int height = window.frame.height;
        // Where nothing fits, the main window is what the user needs most:
        // the place covering the least of it, then the least of the others.
        std::optional<Frame> best;
        std::pair<long long, long long> bestCovered{std::numeric_limits<long long>::max(), 0};
        for (const WindowPosition p : preferredPlaces(window.which, width, height, anchors)) {
            const Frame candidate{p.left, p.top, width, height};
            if (inside(candidate, screen) && coveredArea(candidate, others) == 0) {
                best = candidate;
                break;
            }
            const Frame moved = onScreen(candidate, screen);
            const std::pair<long long, long long> covered{overlapArea(moved, main), coveredArea(moved, others)};
            if (covered < bestCovered) {
                best = moved;
                bestCovered = covered;
            }
        }
        const WindowPosition place = best->position();

        if (!userPlaced(window)) {
            result[i] = place;
        } else if (const auto snapped = snappedTo(place, window.frame.position())) {
            result[i] = *snapped;
        }
        const WindowPosition at = result[i].value_or(window.frame.position());
        placed.emplace_back(window.which, Frame{at.left, at.top, width, height});
    }

    // Each window taking its first free place can leave no room for a later
    // one where another choice for an earlier one would: then the first
    // arrangement in the order of preference where all fit, if there is one
    // (the windows that stay, and those that snapped, held where they are).
    const auto fits = [&](std::size_t i) {
        std::vector<Frame> others{main};
        if (voltage)
            others.push_back(*voltage);
        for (std::size_t j = 0; j < placed.size(); ++j)
            if (j != i)
                others.push_back(placed[j].second);
        return inside(placed[i].second, screen) && coveredArea(placed[i].second, others) == 0;
    };
    bool allFit = true;
    for (std::size_t i = 0; i < placed.size(); ++i)
        allFit = allFit && fits(i);
    if (allFit)
        return result;
    std::vector<bool> stays(windows.size());
    std::vector<DockedFrame> held(windows.begin(), windows.end());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        stays[i] = userPlaced(windows[i]);
        held[i].frame = placed[i].second;
    }
    if (const auto frames = FullFit(main, voltage, screen, held, stays).find())
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (!stays[i])
                result[i] = (*frames)[i].position();
    return result;
}

} // namespace calculator
