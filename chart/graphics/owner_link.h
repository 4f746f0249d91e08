#pragma once
// The back reference of a curve or axis to the control that created it.
//
// It is a plain pointer shared through one anchor per control, not a
// counted reference, so the control and its objects form no cycle. When
// the control closes or is destroyed it clears the anchor; an object that a
// host still holds then fails cleanly instead of reaching freed memory.

#include <memory>

namespace chart {

class GraphicsControl;

using ControlAnchor = std::shared_ptr<GraphicsControl*>;

class OwnerLink {
public:
    OwnerLink() = default;
    explicit OwnerLink(ControlAnchor anchor) noexcept : m_anchor(std::move(anchor)) {}

    // The automation error when the control this object belonged to no
    // longer exists; nothing when no control was ever set.
    void requireAlive() const;
    // The control; the automation error when there is none (any more).
    GraphicsControl& control() const;

private:
    ControlAnchor m_anchor;
};

} // namespace chart
